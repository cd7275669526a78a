#include "runtime/stop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/units.h"

namespace rt {

namespace {

constexpr int kMaxRestoreSteps = 16;
RestoreStep restore_steps[kMaxRestoreSteps];
volatile sig_atomic_t restore_count = 0;
volatile sig_atomic_t deferral_depth = 0;   // BreakDeferral objects alive
volatile sig_atomic_t break_pending = 0;    // a break came while one was held
volatile sig_atomic_t breaking = 0;         // the break is being carried out

int exit_status(int number, bool normal) {
    if (normal) return 0;
    int status = number & 0xFF;
    return status == 0 ? 1 : status;
}

[[noreturn]] void finish(const std::string& what, int status) {
    flush_all();
    write_line(kScreen, "Execution terminated : " + what);
    close_all();
    std::fflush(nullptr);
    std::exit(status);
}

// Records written before the break are put on disk first; the program is
// then ended without running anything else of its own.
[[noreturn]] void carry_out_break() {
    breaking = 1;
    break_pending = 0;
    flush_all();
    static const char text[] = "Execution terminated because of CTRL-BREAK\n";
    ssize_t ignored = ::write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
    for (int i = restore_count - 1; i >= 0; --i) restore_steps[i]();
    _exit(130);
}

void on_break(int) {
    if (breaking) return;
    if (deferral_depth > 0) {
        break_pending = 1;
        return;
    }
    carry_out_break();
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Runs one typed line through the shell, handing on none of the program's
// open files; the shell's input is empty so that it cannot take the lines
// the program reads next.
void run_shell_line(const std::string& line) {
    flush_all();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) { dup2(devnull, STDIN_FILENO); }
        long maxfd = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < (maxfd > 0 ? maxfd : 1024); ++fd) ::close(static_cast<int>(fd));
        signal(SIGINT, SIG_DFL);
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The program waits for the command; a Ctrl-Break meant for the command
    // must not end the program.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &previous);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &previous, nullptr);
}

}  // namespace

void stop(std::string_view text, bool normal) { finish(std::string(text), exit_status(0, normal)); }

void stop(int number, bool normal) { finish(std::to_string(number), exit_status(number, normal)); }

void pause(std::string_view text) {
    write_line(kScreen, "Execution suspended : " + std::string(text));
    std::string line;
    while (read_line(kKeyboard, line) == IOS_OK && !blank(line)) run_shell_line(line);
}

void install_break_handler() {
    struct sigaction sa{};
    sa.sa_handler = on_break;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

void add_restore_step(RestoreStep step) {
    if (restore_count < kMaxRestoreSteps) {
        restore_steps[restore_count] = step;
        restore_count = restore_count + 1;
    }
}

void clear_restore_steps() { restore_count = 0; }

void add_end_step(RestoreStep step) {
    add_restore_step(step);
    std::atexit(step);
}

BreakDeferral::BreakDeferral() { deferral_depth = deferral_depth + 1; }

BreakDeferral::~BreakDeferral() {
    deferral_depth = deferral_depth - 1;
    if (deferral_depth == 0 && break_pending && !breaking) carry_out_break();
}

}  // namespace rt
