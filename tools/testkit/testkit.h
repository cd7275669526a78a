// End-to-end test runner: runs a built program in a fresh temporary folder
// with given files and typed input, and returns what it printed, its exit
// status and the files it left there.
#pragma once

#include <csignal>
#include <map>
#include <string>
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

// The folder of the built programs, and the prepared data folder.
std::string bin_dir();
std::string dos_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A fresh empty temporary folder, removed at process end (unless KEEP_TEST_DIRS).
std::string make_temp_dir();

}  // namespace testkit
