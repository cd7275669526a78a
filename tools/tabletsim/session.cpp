/*
 * Runs a program against a pseudo-terminal and gathers its screen output and its line bytes in two
 * growing strings. The waits search these from a mark of their own, pumping in between until the
 * text comes, time runs out or the program has ended and the line is drained.
 */
#include "tools/tabletsim/session.h"

#include <chrono>

namespace tabletsim {

namespace {

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

testkit::RunSpec Session::pointed(testkit::RunSpec spec, const std::string& line) {
    spec.env["DOS_COM1"] = line;
    return spec;
}

// Members initialise in declaration order: pty_ must exist before its path enters the environment,
// and before_ must be read before process_ starts a program that may change the line.
Session::Session(testkit::RunSpec spec, TabletFormat format, int wait_ms)
    : pty_(), before_(pty_.settings()), format_(std::move(format)), wait_ms_(wait_ms),
      process_(pointed(std::move(spec), pty_.slave_path())) {}

void Session::type(std::string_view text) {
    echoes_.emplace_back(process_.output().size(), std::string(text));
    process_.type(text);
}

std::string Session::terminal() const {
    std::string shown;
    std::size_t from = 0;
    const std::string& out = process_.output();
    // With "Name? " printed, "Bob" typed at offset 6 and "Hi" printed next, the result is "Name?
    // BobHi". Output only grows, so the offsets never run backwards.
    for (const auto& [at, text] : echoes_) {
        shown.append(out, from, at - from);
        shown += text;
        from = at;
    }
    shown.append(out, from, std::string::npos);
    return shown;
}

void Session::pump(int milliseconds) {
    bool ready = false;
    process_.pump(milliseconds, pty_.master(), &ready);
    if (ready) port_ += pty_.take();
}

// A match moves the mark past itself: finding "A?" in "A?B?" takes it from 0 to 2. A failed wait
// leaves it where it was.
bool Session::wait_for(const std::string& (Session::*text)() const, std::size_t& mark, std::string_view wanted) {
    const long long until = now_ms() + wait_ms_;
    for (;;) {
        const std::string& seen = (this->*text)();
        const std::size_t at = seen.find(wanted, mark);
        if (at != std::string::npos) {
            mark = at + wanted.size();
            return true;
        }
        if (now_ms() > until) return false;
        if (!process_.running()) {
            // What the program sent before it ended is still on the line.
            const std::size_t before = port_.size();
            port_ += pty_.take();
            if (port_.size() == before) return false;
            continue;
        }
        pump(20);
    }
}

bool Session::wait_screen(std::string_view text) { return wait_for(&Session::screen, screen_mark_, text); }

bool Session::wait_port(std::string_view bytes) { return wait_for(&Session::port, port_mark_, bytes); }

testkit::RunResult Session::finish(int timeout_seconds) {
    process_.end_input();
    // Process::finish() does not watch the line, so it is drained here while the program ends; a
    // program blocked on a full line could not end.
    const long long until = now_ms() + timeout_seconds * 1000LL;
    while (process_.running() && now_ms() < until) pump(20);
    port_ += pty_.take();
    return process_.finish(timeout_seconds);
}

}  // namespace tabletsim
