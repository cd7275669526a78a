// End-to-end test runner: runs a built program in a fresh temporary folder
// with given files and typed input, and returns what it printed, its exit
// status and the files it left there.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

struct RunSpec {
    std::string program;                        // a name in the programs' folder, or a path with "/"
    std::vector<std::string> args;
    std::string input;                          // typed input; standard input ends after it
    std::map<std::string, std::string> files;   // job-folder files: relative name -> bytes
    std::vector<std::string> read_only;         // of those, the files made read-only (mode 0444)
    std::map<std::string, std::string> links;   // job-folder symbolic links: relative name -> target
    std::map<std::string, std::string> env;     // extra settings; DOS_ROOT defaults to the prepared data folder
    int timeout_seconds = 30;                   // the program is killed after this
    int signal_after_ms = -1;                   // when >= 0: send a signal this long after the start
    int signal_number = SIGINT;                 // the signal sent
    long file_size_limit = -1;                  // when >= 0: the largest file the program may write
                                                // (RLIMIT_FSIZE, bytes), with SIGXFSZ ignored
    std::string output_path;                    // when set: standard output goes to this file or
                                                // device (such as /dev/full) instead of `output`
};

struct RunResult {
    int exit_status = -1;    // the exit code, or 128 + signal number
    bool timed_out = false;
    std::string output;      // standard output
    std::string errors;      // standard error
    std::map<std::string, std::string> files;  // every regular file left: relative path -> bytes
    std::string folder;      // the job folder (removed when the process ends unless KEEP_TEST_DIRS is set)
};

RunResult run(const RunSpec& spec);

// A program started as run() starts it, then driven step by step: typed
// input given as the test goes, its output looked at while it runs. The
// program is killed when the object goes before it has ended.
class Process {
public:
    explicit Process(const RunSpec& spec);   // spec.input is typed at once; the keyboard stays open
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void type(std::string_view text);        // more typed input
    void end_input();                        // the keyboard ends after what was typed
    // Waits at most `milliseconds` for the program: writes typed input,
    // takes its output. One more descriptor can be watched alongside;
    // `ready` is set when it can be read.
    void pump(int milliseconds, int extra_fd = -1, bool* ready = nullptr);
    const std::string& output() const { return result_.output; }
    bool running() const { return out_open_ || err_open_; }
    pid_t pid() const { return pid_; }
    const std::string& folder() const { return result_.folder; }
    void signal(int number);
    // Lets the program end (killing it after timeout_seconds from its start)
    // and collects its status and files.
    RunResult finish(int timeout_seconds);

private:
    RunResult result_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string pending_;       // typed, not yet written
    bool out_open_ = true, err_open_ = true, end_input_ = false;
    long long started_ms_ = 0;
    bool waited_ = false;
};

// The folder of the built programs, and the prepared data folder.
std::string bin_dir();
std::string dos_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A fresh empty temporary folder, removed at process end (unless KEEP_TEST_DIRS).
std::string make_temp_dir();

// The read and write system calls process PID (0: this process) has made
// so far, as the kernel counts them, or -1 where the system keeps no count.
long io_system_calls(pid_t pid = 0);

}  // namespace testkit
