// A test terminal for RELBOW's screen: a definition whose control sequences
// are readable tags (<H> home, <C> clear, <E> clear to the end of the line,
// <B> backspace, <R> carriage return, <L> line feed), and a reader that
// follows the cursor through them and lists every text written with the line
// and column where it stands. The banner's own lines (written by the message
// service, not through the screen buffer) end with a new line.
#pragma once

#include <string>
#include <vector>

namespace rbtest {

// "EVIRON" naming the test terminal, and the terminal definition.
inline const char* kTestEviron = "TERMINAL=TAGS.DEF\n";
inline const char* kTestTerminal =
    "MODE1\n"
    "HOME 60 72 62\n"
    "CLEAR 60 67 62\n"
    "CLREOL 60 69 62\n"
    "BACKSPACE 60 66 62\n"
    "RETURN 60 82 62\n"
    "LINEFEED 60 76 62\n"
    "START 60 83 62\n"
    "RESET 60 90 62\n"
    "END\n";

struct Placed {
    int line, column;
    std::string text;
    bool operator==(const Placed&) const = default;
};

struct Screen {
    std::vector<Placed> texts;  // in the order written
    int bells = 0;
    bool started = false;       // the start sequence came first
    bool reset = false;         // the reset sequence was sent
    std::string rest;           // what followed the last screen output (the stop's line)
};

// The questions after which the program reads the keyboard: the user's
// Enter key then moves the cursor to the start of the next line, before the
// program writes again.
inline const std::vector<std::string> kQuestions = {"Enter name of META file ?", "Enter selection ?",
                                                    "Scale to fit (Y/N) ?", "Press RETURN to continue, Q to quit ?"};

inline Screen read_screen(const std::string& out) {
    Screen s;
    int line = 1, column = 1;
    std::string run;
    int run_line = 1, run_column = 1;
    bool enter_pending = false;
    auto end_run = [&] {
        if (run.empty()) return;
        for (const std::string& q : kQuestions)
            if (run.rfind(q, 0) == 0) enter_pending = true;
        s.texts.push_back({run_line, run_column, run});
        run.clear();
    };
    auto enter = [&] {
        if (!enter_pending) return;
        enter_pending = false;
        ++line;
        column = 1;
    };
    const std::size_t stop = out.find("Execution ");
    const std::string screen = out.substr(0, stop);
    if (stop != std::string::npos) s.rest = out.substr(stop);
    s.started = screen.rfind("<S>", 0) == 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const char c = screen[i];
        if (c == '<' && i + 2 < screen.size() && screen[i + 2] == '>') {
            end_run();
            const char tag = screen[i + 1];
            if (tag != 'E') enter();
            switch (tag) {
                case 'H': line = 1; column = 1; break;
                case 'R': column = 1; break;
                case 'L': ++line; break;
                case 'B': --column; break;
                case 'Z': s.reset = true; break;
                default: break;  // clear, clear to the end of the line, start
            }
            i += 2;
        } else if (c == '\n') {
            end_run();
            enter();
            ++line;
            column = 1;
        } else if (c == '\a') {
            end_run();
            ++s.bells;
        } else {
            if (run.empty()) enter();
            if (c == ' ' && run.empty()) {
                ++column;
                continue;
            }
            if (run.empty()) {
                run_line = line;
                run_column = column;
            }
            run.push_back(c);
            ++column;
        }
    }
    end_run();
    // Texts keep their inner blanks; trailing blanks are dropped.
    for (Placed& p : s.texts)
        while (!p.text.empty() && p.text.back() == ' ') p.text.pop_back();
    return s;
}

// True when the texts hold `want` in this order (other texts may come
// between them).
inline bool shows_in_order(const Screen& s, const std::vector<Placed>& want) {
    std::size_t next = 0;
    for (const Placed& p : s.texts)
        if (next < want.size() && p == want[next]) ++next;
    return next == want.size();
}

inline int count_of(const Screen& s, const std::string& text) {
    int n = 0;
    for (const Placed& p : s.texts) n += p.text == text;
    return n;
}

}  // namespace rbtest
