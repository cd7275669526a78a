#include "runtime/stop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/checked.h"
#include "runtime/units.h"

namespace rt {

namespace {

constexpr int kMaxRestoreSteps = 16;
RestoreStep restore_steps[kMaxRestoreSteps];
volatile sig_atomic_t restore_count = 0;
volatile sig_atomic_t deferral_depth = 0;   // BreakDeferral objects alive
volatile sig_atomic_t break_pending = 0;    // the signal that came while one was held (0: none)
volatile sig_atomic_t breaking = 0;         // the break is being carried out

constexpr int kMaxStopSteps = 8;
StopStep stop_steps[kMaxStopSteps];
int stop_step_count = 0;
bool stepping = false;     // the stop steps are running
bool work_lost = false;    // note_work_lost was called

int exit_status(int number, bool normal) {
    if (normal) return work_lost ? 1 : 0;
    int status = number & 0xFF;
    return status == 0 ? 1 : status;
}

// Every file is written out and closed before the message; a record that
// could not be written makes the end a failure that names it (the first one
// becomes the stop's text, each other one a line before it). When the screen
// itself cannot be written, the message goes to standard error.
[[noreturn]] void finish(const std::string& what, int status) {
    static std::string first_text;
    static int first_status = 0;
    static IoFailure before;  // the failure a checked form stops for, if any
    if (stepping) {
        // A stop met while the steps end the run's files: its text is a line
        // of its own before the first stop's (or, after a normal end, the
        // stop's text), and the first stop ends the run.
        stepping = false;
        if (first_status == 0) {
            first_text = what;
            first_status = status == 0 ? 1 : status;
        } else {
            (void)write_line(kScreen, what);
        }
        before = last_failure();
    } else {
        first_text = what;
        first_status = status;
        before = last_failure();
        stepping = true;
        for (int i = 0; i < stop_step_count; ++i) stop_steps[i]();
        stepping = false;
    }
    std::string text = first_text;
    status = first_status;
    auto failed = [&] {
        const IoFailure& f = last_failure();
        if (status != 0 && f.status == before.status && f.file == before.file && f.record == before.record) return;
        if (status == 0) {
            text = failure_text(f, "written");
            status = 1;
        } else {
            (void)write_line(kScreen, failure_text(f, "written"));
        }
    };
    for (int unit = 0; unit <= kMaxUnit; ++unit)
        if (close(unit) != IOS_OK) failed();
    if (flush(kScreen) != IOS_OK) failed();
    const std::string line = "Execution terminated : " + text;
    if (write_line(kScreen, line) != IOS_OK || flush(kScreen) != IOS_OK) {
        const std::string shown = line + "\n";
        ssize_t ignored = ::write(STDERR_FILENO, shown.data(), shown.size());
        (void)ignored;
    }
    std::fflush(nullptr);
    std::exit(status);
}

// The signals that end a run as Ctrl-Break does.
constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Records written before the break are put on disk first; the program is
// then ended without running anything else of its own.
[[noreturn]] void carry_out_break(int signal_number) {
    breaking = 1;
    break_pending = 0;
    (void)flush_all();
    static const char ctrl_break[] = "Execution terminated because of CTRL-BREAK\n";
    static const char term[] = "Execution terminated because of SIGTERM\n";
    static const char hangup[] = "Execution terminated because of SIGHUP\n";
    const char* text = signal_number == SIGTERM ? term : signal_number == SIGHUP ? hangup : ctrl_break;
    ssize_t ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
    for (int i = restore_count - 1; i >= 0; --i) restore_steps[i]();
    _exit(128 + signal_number);
}

// The program's step for SIGTERM and SIGHUP, and the signal waiting for it.
RestoreStep hangup_step = nullptr;
volatile sig_atomic_t hangup_pending = 0;
volatile sig_atomic_t hangup_running = 0;

void on_break(int signal_number) {
    if (breaking) return;
    if (hangup_step != nullptr && !hangup_running && (signal_number == SIGTERM || signal_number == SIGHUP)) {
        hangup_pending = signal_number;
        return;
    }
    if (deferral_depth > 0) {
        break_pending = signal_number;
        return;
    }
    carry_out_break(signal_number);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Runs one typed line through the shell, handing on none of the program's
// open files; the shell's input is empty so that it cannot take the lines
// the program reads next.
void run_shell_line(const std::string& line) {
    (void)flush_all();  // a buffer that fails stays failed on its unit, for its close or the stop
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) { dup2(devnull, STDIN_FILENO); }
        long maxfd = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < (maxfd > 0 ? maxfd : 1024); ++fd) ::close(static_cast<int>(fd));
        for (int s : kBreakSignals) signal(s, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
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
    (void)flush_and_forget();  // the command may have changed the files
}

}  // namespace

void stop(std::string_view text, bool normal) { finish(std::string(text), exit_status(0, normal)); }

void stop(int number, bool normal) { finish(std::to_string(number), exit_status(number, normal)); }

void pause(std::string_view text) {
    checked::write_line(kScreen, "Execution suspended : " + std::string(text));
    std::string line;
    while (read_line(kKeyboard, line) == IOS_OK && !blank(line)) run_shell_line(line);
}

void install_break_handler() {
    struct sigaction sa{};
    sa.sa_handler = on_break;
    sigemptyset(&sa.sa_mask);
    for (int s : kBreakSignals) sigaddset(&sa.sa_mask, s);  // one break at a time
    for (int s : kBreakSignals) sigaction(s, &sa, nullptr);
    // A screen piped to a program that has gone is a write error like any
    // other, so the run ends through the stop with its files written out.
    signal(SIGPIPE, SIG_IGN);
}

void note_work_lost() { work_lost = true; }

void add_stop_step(StopStep step) {
    if (stop_step_count < kMaxStopSteps) stop_steps[stop_step_count++] = step;
}

void add_restore_step(RestoreStep step) {
    if (restore_count < kMaxRestoreSteps) {
        restore_steps[restore_count] = step;
        restore_count = restore_count + 1;
    }
}

void clear_restore_steps() { restore_count = 0; }

void set_hangup_step(RestoreStep step) { hangup_step = step; }

void act_on_hangup() {
    const int signal_number = hangup_pending;
    if (signal_number == 0 || hangup_running || deferral_depth > 0 || hangup_step == nullptr) return;
    hangup_running = 1;
    hangup_step();
    carry_out_break(signal_number);
}

void wait_for_input(int fd) {
    if (hangup_step == nullptr) return;
    // The two signals are let through only inside the wait itself, so one
    // that comes just before it ends the wait instead of being missed.
    sigset_t hangups, before;
    sigemptyset(&hangups);
    sigaddset(&hangups, SIGTERM);
    sigaddset(&hangups, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangups, &before);
    for (;;) {
        act_on_hangup();
        pollfd p{fd, POLLIN, 0};
        const int n = ::ppoll(&p, 1, nullptr, &before);
        if (n > 0 || (n < 0 && errno != EINTR)) break;
    }
    // A signal that came with the input (a hang-up closes the keyboard
    // too) is taken as the mask goes back, and carried out before the input.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    act_on_hangup();
}

void add_end_step(RestoreStep step) {
    add_restore_step(step);
    std::atexit(step);
}

void reset_stop_state() {
    sigset_t breaks, before;
    sigemptyset(&breaks);
    for (int s : kBreakSignals) sigaddset(&breaks, s);
    sigprocmask(SIG_BLOCK, &breaks, &before);
    stop_step_count = 0;
    work_lost = false;
    hangup_step = nullptr;
    hangup_pending = 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

BreakDeferral::BreakDeferral() { deferral_depth = deferral_depth + 1; }

BreakDeferral::~BreakDeferral() {
    deferral_depth = deferral_depth - 1;
    if (deferral_depth == 0 && break_pending != 0 && !breaking) carry_out_break(break_pending);
}

}  // namespace rt
