// A 24-line, 80-column ANSI terminal as an end-to-end test sees a screen
// program's output: the bytes are played onto a grid, so that a test can
// compare what stands where on the screen (and in which attributes) with
// the positions its program is to use. It knows the sequences of the
// shipped ANSI terminal definition: ESC [ H, ESC [ 2 J, ESC [ K, ESC D,
// ESC [ n m (0, 1, 4, 5, 7 and 22, 24, 25, 27), carriage return, new line
// (as a terminal that adds the carriage return), backspace and the bell.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace testkit {

class Terminal {
public:
    static constexpr int kLines = 24;
    static constexpr int kColumns = 80;
    enum Attribute : unsigned { kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8 };

    Terminal() { clear(); }
    explicit Terminal(std::string_view bytes) : Terminal() { play(bytes); }

    void play(std::string_view bytes);

    // Line n (from 1) without its trailing blanks.
    std::string line(int n) const;
    // The characters of line n from column c (from 1), blanks included.
    std::string text(int n, int c, std::size_t length) const;
    // The attributes of the character at line n, column c (from 1).
    unsigned attributes(int n, int c) const;
    // Where text stands on the screen: the line, column of its first
    // appearance (line by line), or {0, 0}.
    std::pair<int, int> find(std::string_view text) const;
    int bells() const { return bells_; }
    int cursor_line() const { return line_; }
    int cursor_column() const { return column_; }
    // The whole screen, lines joined by new lines (for failure messages).
    std::string dump() const;

private:
    void clear();
    void down();
    void put(char c);

    std::array<std::string, kLines> text_;
    std::array<std::array<unsigned, kColumns>, kLines> attributes_{};
    int line_ = 1, column_ = 1;
    unsigned current_ = 0;
    int bells_ = 0;
    std::string pending_;   // an escape sequence not yet complete
};

}  // namespace testkit
