// A program run end to end against the simulated tablet: the program is
// started as the shared runner starts it, with DOS_COM1 naming the
// simulator's pseudo-terminal; the test types at its keyboard, waits for its
// prompts on the screen and for what it sends on the line, and answers with
// the tablet's reports, paced by the prompts. Every wait is bounded; the
// program is killed by its process id when the run takes too long.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/tabletsim/format.h"
#include "tools/tabletsim/pty.h"
#include "tools/testkit/testkit.h"

namespace tabletsim {

class Session {
public:
    // spec.env gains DOS_COM1; each wait gives up after wait_ms.
    Session(testkit::RunSpec spec, TabletFormat format, int wait_ms = 10000);

    // Typed at the keyboard; a terminal would echo it where the screen
    // stands now (the test types after waiting for the prompt).
    void type(std::string_view text);
    void end_keyboard() { process_.end_input(); }

    // Waits until the screen shows the text after what the last screen wait
    // matched; false when it does not come (the program ended or the wait
    // ran out).
    bool wait_screen(std::string_view text);
    // The same for bytes the program sends on the line.
    bool wait_port(std::string_view bytes);

    // The tablet's reports.
    void pick(long x, long y, int button) { send(report(format_, x, y, button)); }
    void short_pick(long x, long y, int button) { send(short_report(format_, x, y, button)); }
    void send(std::string_view bytes) { pty_.send(bytes); }

    // The line's settings as the program has left them.
    termios line() const { return pty_.settings(); }
    // The line's settings before the program started.
    const termios& line_before() const { return before_; }

    void signal(int number) { process_.signal(number); }
    pid_t pid() const { return process_.pid(); }

    const std::string& screen() const { return process_.output(); }
    // The screen as a terminal shows it: the output with the typed lines
    // echoed where they were typed.
    std::string terminal() const;
    const std::string& port() const { return port_; }
    const TabletFormat& format() const { return format_; }

    // Lets the program end (the keyboard ends), then its status and files.
    testkit::RunResult finish(int timeout_seconds = 30);

private:
    static testkit::RunSpec pointed(testkit::RunSpec spec, const std::string& line);
    void pump(int milliseconds);
    bool wait_for(const std::string& (Session::*text)() const, std::size_t& mark, std::string_view wanted);

    Pty pty_;
    termios before_;
    TabletFormat format_;
    int wait_ms_;
    testkit::Process process_;
    std::string port_;
    std::size_t screen_mark_ = 0, port_mark_ = 0;
    std::vector<std::pair<std::size_t, std::string>> echoes_;
};

}  // namespace tabletsim
