/*
 * Plays a byte stream onto a fixed grid of characters with a parallel grid of attributes. play()
 * is a small state machine: while pending_ is empty a byte is a control or a character to place,
 * otherwise it extends an escape sequence. Cursor, attributes and pending_ last between calls, so
 * a sequence may be split across them. Positions count from 1 and are lowered by 1 to index the
 * grids.
 */
#include "tools/testkit/terminal.h"

#include <algorithm>
#include <cctype>

namespace testkit {

// Also gives each row its full 80 characters, which the indexing elsewhere depends on. The cursor
// and the current attributes stay as they are.
void Terminal::clear() {
    for (auto& l : text_) l.assign(kColumns, ' ');
    for (auto& a : attributes_) a.fill(0);
}

void Terminal::down() {
    if (line_ < kLines) {
        ++line_;
        return;
    }
    // On the last line the screen scrolls: the top row rotates to the bottom and is blanked there,
    // and line_ stays at 24.
    std::rotate(text_.begin(), text_.begin() + 1, text_.end());
    std::rotate(attributes_.begin(), attributes_.begin() + 1, attributes_.end());
    text_.back().assign(kColumns, ' ');
    attributes_.back().fill(0);
}

void Terminal::put(char c) {
    // The wrap waits for the next character. After 80 characters column_ is 81, and a new line
    // then moves down one line, not two.
    if (column_ > kColumns) {
        column_ = 1;
        down();
    }
    text_[static_cast<std::size_t>(line_ - 1)][static_cast<std::size_t>(column_ - 1)] = c;
    attributes_[static_cast<std::size_t>(line_ - 1)][static_cast<std::size_t>(column_ - 1)] = current_;
    ++column_;
}

void Terminal::play(std::string_view bytes) {
    for (char c : bytes) {
        if (!pending_.empty()) {
            pending_.push_back(c);
            // A two-byte sequence ends here. ESC D moves down and keeps the column; others are
            // dropped.
            if (pending_.size() == 2 && c != '[') {
                if (c == 'D') down();
                pending_.clear();
            } else if (pending_.size() > 2 && std::isalpha(static_cast<unsigned char>(c))) {
                // Drops ESC and [ in front and the final letter: for ESC [ 22 m the size is 5, so
                // two characters from index 2 give "22".
                const std::string args = pending_.substr(2, pending_.size() - 3);
                if (c == 'H') {
                    line_ = 1;
                    column_ = 1;
                } else if (c == 'J' && args == "2") {
                    clear();
                } else if (c == 'K') {
                    auto& l = text_[static_cast<std::size_t>(line_ - 1)];
                    // Erases from the cursor to the end of the row. With a wrap waiting at column
                    // 81 nothing is erased.
                    for (int k = std::min(column_, kColumns + 1); k <= kColumns; ++k) {
                        l[static_cast<std::size_t>(k - 1)] = ' ';
                        attributes_[static_cast<std::size_t>(line_ - 1)][static_cast<std::size_t>(k - 1)] = 0;
                    }
                } else if (c == 'm') {
                    const int n = args.empty() ? 0 : std::stoi(args);
                    switch (n) {
                        case 0: current_ = 0; break;
                        case 1: current_ |= kBold; break;
                        case 4: current_ |= kUnderline; break;
                        case 5: current_ |= kBlink; break;
                        case 7: current_ |= kReverse; break;
                        // The codes from 22 up clear one bit and keep the rest: bold with reverse
                        // is 9, and 22 leaves 8.
                        case 22: current_ &= ~static_cast<unsigned>(kBold); break;
                        case 24: current_ &= ~static_cast<unsigned>(kUnderline); break;
                        case 25: current_ &= ~static_cast<unsigned>(kBlink); break;
                        case 27: current_ &= ~static_cast<unsigned>(kReverse); break;
                        default: break;
                    }
                }
                pending_.clear();
            }
            continue;
        }
        switch (c) {
            case '\x1b': pending_ = "\x1b"; break;
            case '\r': column_ = 1; break;
            case '\n': column_ = 1; down(); break;
            case '\b': column_ = std::max(1, column_ - 1); break;
            case '\a': ++bells_; break;
            default: put(c); break;
        }
    }
}

std::string Terminal::line(int n) const {
    if (n < 1 || n > kLines) return {};
    std::string l = text_[static_cast<std::size_t>(n - 1)];
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
}

std::string Terminal::text(int n, int c, std::size_t length) const {
    if (n < 1 || n > kLines || c < 1 || c > kColumns) return {};
    // The row's end cuts the length short: 10 characters from column 78 come back as 3.
    return text_[static_cast<std::size_t>(n - 1)].substr(static_cast<std::size_t>(c - 1), length);
}

unsigned Terminal::attributes(int n, int c) const {
    if (n < 1 || n > kLines || c < 1 || c > kColumns) return 0;
    return attributes_[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(c - 1)];
}

// Each row is searched by itself, so text that wraps onto the next row is not found.
std::pair<int, int> Terminal::find(std::string_view text) const {
    for (int n = 1; n <= kLines; ++n) {
        const std::size_t at = text_[static_cast<std::size_t>(n - 1)].find(text);
        if (at != std::string::npos) return {n, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

std::string Terminal::dump() const {
    std::string s;
    for (int n = 1; n <= kLines; ++n) s += std::to_string(n) + "|" + line(n) + "\n";
    return s;
}

}  // namespace testkit
