/*
 * Starts a program in a fresh folder with its standard streams on pipes, and collects what it
 * prints and leaves behind. The Process constructor sets up the folder and forks; after that
 * pump() does the moving of bytes, and type() and end_input() only change what it will do next.
 * finish() pumps until both output pipes close or time runs out, then reaps the child and reads
 * its files. run() is the same path in one call, with an optional signal on the way.
 */
#include "tools/testkit/testkit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testkit {

namespace {

std::vector<std::string>& temp_dirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

// The process that made the folders; a child forked by a death test that
// ends through exit() must not remove them from under its parent.
const pid_t owner = getpid();

void remove_temp_dirs() {
    if (std::getenv("KEEP_TEST_DIRS") || getpid() != owner) return;
    // With an error code a folder that cannot be removed is passed over; an exception leaving an
    // exit handler would end the process abnormally.
    std::error_code ec;
    for (auto& d : temp_dirs()) fs::remove_all(d, ec);
}

void set_nonblock(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

std::string bin_dir() { return SUITE_BIN_DIR; }
std::string dos_dir() { return SUITE_DOS_DIR; }

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string make_temp_dir() {
    static std::once_flag once;
    std::call_once(once, [] {
        temp_dirs();  // the list must outlive the clean-up registered after it
        std::atexit(remove_temp_dirs);
    });
    std::string templ = (fs::temp_directory_path() / "suite-e2e-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so templ holds the real path afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    temp_dirs().push_back(templ);
    return templ;
}

namespace {

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Process::Process(const RunSpec& spec) {
    result_.folder = make_temp_dir();
    for (auto& [name, bytes] : spec.files) write_file(result_.folder + "/" + name, bytes);
    // Done after the writing, since a file already read-only could refuse its contents.
    for (auto& name : spec.read_only)
        fs::permissions(result_.folder + "/" + name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (auto& [name, target] : spec.links) fs::create_symlink(target, result_.folder + "/" + name);

    // A bare name is looked up in bin_dir(). A relative path with a slash is resolved by execv
    // after the child's chdir, so it counts from the job folder.
    std::string program = spec.program.find('/') == std::string::npos ? bin_dir() + "/" + spec.program : spec.program;

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe failed");

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // Opened before the chdir, so a relative path counts from the test's own folder. The
        // output pipe then has no writer, and result_.output stays empty.
        if (!spec.output_path.empty()) {
            int out = open(spec.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0) _exit(126);
            dup2(out, 1);
            close(out);
        }
        if (spec.file_size_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
            rlimit limit{static_cast<rlim_t>(spec.file_size_limit), static_cast<rlim_t>(spec.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // A child that kept the write end of its own input pipe would never see its input end.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        if (chdir(result_.folder.c_str()) != 0) _exit(126);
        // Defaults come first so that spec.env, applied last, can override them or set the removed
        // names again.
        setenv("DOS_ROOT", dos_dir().c_str(), 1);
        setenv("TZ", "UTC", 1);
        unsetenv("DOS_PRN");
        unsetenv("SOURCE_DATE_EPOCH");
        for (auto& [k, v] : spec.env) setenv(k.c_str(), v.c_str(), 1);
        ::signal(SIGINT, SIG_DFL);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent by fork.
        _exit(127);
    }
    // While the parent held the write ends of the output pipes, its reads would never report the
    // end and running() would stay true.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
    // A blocking write of long input could deadlock with a program that is itself waiting for its
    // output to be read.
    set_nonblock(in_);
    set_nonblock(out_);
    set_nonblock(err_);
    ::signal(SIGPIPE, SIG_IGN);
    started_ms_ = now_ms();
    // Only queued here; pump() does the writing.
    pending_ = spec.input;
}

Process::~Process() {
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) close(fd);
}

void Process::type(std::string_view text) { pending_.append(text); }

void Process::end_input() { end_input_ = true; }

void Process::signal(int number) {
    // Once the child is reaped its number may belong to another process, so no signal is sent
    // after that.
    if (pid_ > 0 && !waited_) kill(pid_, number);
}

void Process::pump(int milliseconds, int extra_fd, bool* ready) {
    if (ready) *ready = false;
    // The pipe closes only when all typed text is written, so the call that writes the last bytes
    // leaves the closing to the next one.
    if (in_ >= 0 && pending_.empty() && end_input_) {
        close(in_);
        in_ = -1;
    }
    pollfd fds[4];
    int n = 0;
    // Places in fds, or -1 for a descriptor not watched. With errors closed and nothing to write,
    // output has place 0, the extra descriptor 1, and n is 2.
    int out_i = -1, err_i = -1, in_i = -1, extra_i = -1;
    if (out_open_) { fds[n] = {out_, POLLIN, 0}; out_i = n++; }
    if (err_open_) { fds[n] = {err_, POLLIN, 0}; err_i = n++; }
    if (in_ >= 0 && !pending_.empty()) { fds[n] = {in_, POLLOUT, 0}; in_i = n++; }
    if (extra_fd >= 0) { fds[n] = {extra_fd, POLLIN, 0}; extra_i = n++; }
    if (n == 0) return;
    poll(fds, static_cast<nfds_t>(n), milliseconds);
    char buf[65536];
    // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the read
    // that returns 0 is what marks the stream as ended.
    if (out_i >= 0 && fds[out_i].revents) {
        ssize_t r = read(out_, buf, sizeof buf);
        if (r > 0) result_.output.append(buf, static_cast<std::size_t>(r));
        else if (r == 0 || errno != EAGAIN) out_open_ = false;
    }
    if (err_i >= 0 && fds[err_i].revents) {
        ssize_t r = read(err_, buf, sizeof buf);
        if (r > 0) result_.errors.append(buf, static_cast<std::size_t>(r));
        else if (r == 0 || errno != EAGAIN) err_open_ = false;
    }
    if (in_i >= 0 && fds[in_i].revents) {
        // The program has closed its input, so the rest of the typed text can't be delivered and
        // is dropped.
        if (fds[in_i].revents & (POLLERR | POLLHUP)) {
            pending_.clear();
            close(in_);
            in_ = -1;
        } else {
            ssize_t w = write(in_, pending_.data(), pending_.size());
            // The pipe may take only part of the text; the rest waits for a later call.
            if (w > 0) pending_.erase(0, static_cast<std::size_t>(w));
            if (w < 0 && errno != EAGAIN) pending_.clear();
        }
    }
    if (extra_i >= 0 && ready) *ready = fds[extra_i].revents != 0;
}

RunResult Process::finish(int timeout_seconds) {
    end_input();
    while (running()) {
        // Time counts from the start of the program, not from this call, so earlier pumping uses
        // it up too.
        if (now_ms() - started_ms_ > timeout_seconds * 1000L) {
            kill(pid_, SIGKILL);
            result_.timed_out = true;
            break;
        }
        pump(20);
    }
    if (in_ >= 0) { close(in_); in_ = -1; }
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    // A program ended by SIGKILL, signal 9, gives 128 + 9 = 137, as it does after a timeout here.
    if (WIFEXITED(status)) result_.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result_.exit_status = 128 + WTERMSIG(status);

    // Read after the child is reaped, so its own writes are complete. Keys are relative to the job
    // folder, such as "sub/a.txt".
    for (auto& entry : fs::recursive_directory_iterator(result_.folder)) {
        if (!entry.is_regular_file()) continue;
        result_.files[fs::relative(entry.path(), result_.folder).string()] = read_file(entry.path().string());
    }
    return result_;
}

long io_system_calls(pid_t pid) {
    std::ifstream in(pid == 0 ? std::string("/proc/self/io") : "/proc/" + std::to_string(pid) + "/io");
    long total = -1;
    for (std::string key; in >> key;) {
        long n = 0;
        in >> n;
        // The first count replaces the -1: 10 reads and 5 writes go from -1 to 10 to 15. If the
        // file can't be opened the loop never runs and -1 remains.
        if (key == "syscr:" || key == "syscw:") total = (total < 0 ? 0 : total) + n;
    }
    return total;
}

RunResult run(const RunSpec& spec) {
    Process p(spec);
    p.end_input();
    if (spec.signal_after_ms >= 0) {
        // Output is still taken while waiting, in steps of at most 20 ms and shorter near the end:
        // with 7 ms left the step is 7. The lower bound of 1 matters because poll takes a negative
        // time as no limit.
        const long long at = now_ms() + spec.signal_after_ms;
        while (p.running() && now_ms() < at) p.pump(std::max(1, static_cast<int>(std::min<long long>(20, at - now_ms()))));
        p.signal(spec.signal_number);
    }
    return p.finish(spec.timeout_seconds);
}

}  // namespace testkit
