/*
 * Reads a tablet definition into a TabletFormat and builds the tablet's reports from it.
 * read_format takes the file line by line: parse_card turns a line into a slot and numbers, and
 * the current block decides which word list is searched and what the slot means. report then lays
 * out a text record by columns or a binary one by bit pieces, and short_report cuts that result.
 * The switch cases are line numbers in the word files, so the two must stay in step. Faults found
 * while reading come back as an error string, while report throws.
 */
#include "tools/tabletsim/format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tabletsim {

namespace {

// A word's position is its slot number, so empty lines in the middle are kept and only those at
// the end dropped. A file that cannot be opened gives an empty list, which read_format refuses by
// its count.
std::vector<std::string> read_words(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        words.push_back(line);
    }
    while (!words.empty() && words.back().empty()) words.pop_back();
    return words;
}

struct Card {
    int slot = 0;
    std::vector<double> values;
};

// The slot of the first word that begins the card, and the numbers after it.
bool parse_card(const std::string& raw, const std::vector<std::string>& words, Card& card, bool& blank) {
    std::string line = raw.substr(0, raw.find('!'));
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t start = line.find_first_not_of(" \t\r");
    blank = start == std::string::npos;
    if (blank) return true;
    card = {};
    std::size_t after = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // An empty word would match any line, so it is skipped. The match is by prefix and the
        // first word wins: where one word begins another, the earlier in the file is taken. Only
        // the card was put in capitals; the words are compared as they stand.
        if (!words[k].empty() && line.compare(start, words[k].size(), words[k]) == 0) {
            card.slot = static_cast<int>(k) + 1;
            after = start + words[k].size();
            break;
        }
    }
    if (card.slot == 0) return false;
    std::string rest = line.substr(after);
    std::replace(rest.begin(), rest.end(), ',', ' ');
    std::istringstream in(rest);
    std::string token;
    while (in >> token) {
        try {
            std::size_t used = 0;
            card.values.push_back(std::stod(token, &used));
            // stod stops at the first character it cannot use, so a token such as 12X is caught
            // here by its length.
            if (used != token.size()) return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}

int whole(double v) { return static_cast<int>(std::trunc(v)); }

std::string codes(const std::vector<double>& values, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < values.size(); ++i) s.push_back(static_cast<char>(whole(values[i])));
    return s;
}

// The sign counts in the width: at width 5, 42 gives 00042 and -42 gives -0042, while 123456
// throws.
std::string field(long value, int width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*ld", width, value);
    std::string s = buf;
    if (static_cast<int>(s.size()) > width) throw std::runtime_error("value " + std::to_string(value) + " does not fit");
    return s;
}

// Both ends are included: 0 to 6 gives 0x7F. A last below first gives 0, which is how the default
// header of 0 to -1 sets no bits.
std::uint32_t bits_of(int first, int last) {
    std::uint32_t m = 0;
    for (int b = first; b <= last; ++b) m |= 1u << b;
    return m;
}

// The byte bits that give a piece's part of the value, and back.
std::uint32_t to_byte(std::uint32_t value, const TabletFormat::Piece& p) {
    // first and last are positions in the byte, so the mask follows the shift. With bits 0 to 6,
    // the value 1000 gives 104 at shift 0 and 7 at shift 7, and 7 * 128 + 104 = 1000. A negative
    // shift moves the value up instead.
    const std::uint32_t moved = p.shift >= 0 ? value >> p.shift : value << -p.shift;
    return moved & bits_of(p.first, p.last);
}
std::uint32_t from_byte(std::uint32_t byte, const TabletFormat::Piece& p) {
    const std::uint32_t kept = byte & bits_of(p.first, p.last);
    return p.shift >= 0 ? kept << p.shift : kept >> -p.shift;
}

// Writes the magnitude piece by piece and the sign as a separate bit. Bits are ORed in, so pieces,
// header and sign can share a byte, but the record must start zeroed. Reading each piece back
// shows whether the pieces hold the whole value: a single 7-bit piece at shift 0 turns 200 into
// 72, and that throws.
void put_value(std::string& record, long value, const std::vector<TabletFormat::Piece>& pieces, int sign_byte,
               int sign_bit) {
    if (value < 0 && sign_byte == 0) throw std::runtime_error("the tablet has no sign for " + std::to_string(value));
    const auto magnitude = static_cast<std::uint32_t>(std::labs(value));
    std::uint32_t back = 0;
    for (const auto& p : pieces) {
        auto& b = record[static_cast<std::size_t>(p.byte - 1)];
        b = static_cast<char>(static_cast<unsigned char>(b) | to_byte(magnitude, p));
        back |= from_byte(to_byte(magnitude, p), p);
    }
    if (back != magnitude) throw std::runtime_error("value " + std::to_string(value) + " does not fit the pieces");
    if (value < 0) {
        auto& b = record[static_cast<std::size_t>(sign_byte - 1)];
        b = static_cast<char>(static_cast<unsigned char>(b) | (1u << sign_bit));
    }
}

}  // namespace

bool read_format(const std::string& path, const std::string& words_folder, TabletFormat& f, std::string& error) {
    const auto top = read_words(words_folder + "/DIGDEF.CMD");
    const auto text_words = read_words(words_folder + "/DIGASC.CMD");
    const auto binary_words = read_words(words_folder + "/DIGBIN.CMD");
    if (top.size() != 14 || text_words.size() != 9 || binary_words.size() != 10) {
        error = "the word files in " + words_folder + " are not the tablet's";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Cleared only once the files are open, because pieces and button entries are added to what is
    // there. A later failure leaves the cards read so far in f.
    f = {};
    enum class Block { Top, Text, Binary } block = Block::Top;
    // Lets neighbouring cards of slot 9 or 10 build one string: the second appends, but after
    // another top card the string starts afresh. Blank and comment lines do not break the run.
    int last_top_slot = 0;
    std::vector<TabletFormat::Piece>* pieces = nullptr;   // the X or Y card before
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const auto& words = block == Block::Top ? top : block == Block::Text ? text_words : binary_words;
        Card c;
        bool blank = false;
        if (!parse_card(raw, words, c, blank)) {
            error = path + " line " + std::to_string(number) + ": not a card";
            return false;
        }
        if (blank) continue;
        const auto& v = c.values;
        // Called inside the try below, so the throw becomes the error text.
        auto need = [&](std::size_t n) {
            if (v.size() < n) throw std::runtime_error(path + " line " + std::to_string(number) + ": too few numbers");
        };
        try {
            if (block == Block::Top) {
                switch (c.slot) {
                    case 1: need(1); f.baud = whole(v[0]); break;
                    case 2: case 3: case 4: case 5: case 6: f.parity = c.slot - 2; break;
                    case 7: need(1); f.stop_bits = whole(v[0]); break;
                    case 8: need(1); f.bits = whole(v[0]); break;
                    case 9:
                        if (last_top_slot != 9) f.initialisation.clear();
                        f.initialisation += codes(v, 0);
                        break;
                    case 10:
                        if (last_top_slot != 10) f.termination.clear();
                        f.termination += codes(v, 0);
                        break;
                    // The new word list applies from the next line, where words is chosen again.
                    case 11: block = Block::Text; f.text = true; break;
                    case 12: block = Block::Binary; f.text = false; break;
                    case 14: return true;
                    default: break;
                }
                last_top_slot = c.slot;
            } else if (block == Block::Text) {
                switch (c.slot) {
                    case 1: need(1); f.record_length = whole(v[0]); break;
                    case 2: need(2); f.x_first = whole(v[0]); f.x_last = whole(v[1]); break;
                    case 3: need(2); f.y_first = whole(v[0]); f.y_last = whole(v[1]); break;
                    case 4: need(2); f.button_first = whole(v[0]); f.button_last = whole(v[1]); break;
                    case 5: need(1); f.button_texts[whole(v[0])] = codes(v, 1); break;
                    case 6: case 7: f.terminators = 1; break;
                    case 8: f.terminators = 2; break;
                    case 9: block = Block::Top; last_top_slot = 0; break;
                    default: break;
                }
            } else {
                // Four numbers make a piece: byte, first bit, last bit, shift. An incomplete group
                // at the end is left out.
                auto groups = [&](std::vector<TabletFormat::Piece>& into) {
                    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
                        into.push_back({whole(v[i]), whole(v[i + 1]), whole(v[i + 2]), whole(v[i + 3])});
                };
                switch (c.slot) {
                    case 1: need(2); f.header_first = whole(v[0]); f.header_last = whole(v[1]); break;
                    case 2: need(1); f.record_length = whole(v[0]); break;
                    case 3: groups(f.x_pieces); pieces = &f.x_pieces; break;
                    case 4: need(2); f.x_sign_byte = whole(v[0]); f.x_sign_bit = whole(v[1]); break;
                    case 5: groups(f.y_pieces); pieces = &f.y_pieces; break;
                    case 6: need(2); f.y_sign_byte = whole(v[0]); f.y_sign_bit = whole(v[1]); break;
                    case 7: need(4); f.button = {whole(v[0]), whole(v[1]), whole(v[2]), whole(v[3])}; break;
                    case 8: need(2); f.button_codes[whole(v[0])] = whole(v[1]); break;
                    case 9: if (pieces) groups(*pieces); break;
                    case 10: block = Block::Top; last_top_slot = 0; break;
                    default: break;
                }
                // Slot 9 continues the X or Y card before it and keeps the pointer, so several can
                // follow one another; another card ends the run, and a slot 9 after that adds
                // nothing.
                if (c.slot != 3 && c.slot != 5 && c.slot != 9) pieces = nullptr;
            }
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    return true;
}

std::string report(const TabletFormat& f, long x, long y, int button) {
    if (f.text) {
        const auto b = f.button_texts.find(button);
        if (b == f.button_texts.end()) throw std::runtime_error("the puck has no button " + std::to_string(button));
        // Columns outside the fields stay commas. With X in 1 to 5, Y in 7 to 11, the button in 13
        // and a length of 13, the puck at (42, 7) with button text 1 gives 00042,00007,1 and the
        // line end.
        std::string record(static_cast<std::size_t>(f.record_length), ',');
        auto place = [&](int first, int last, const std::string& text) {
            record.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), text);
        };
        place(f.x_first, f.x_last, field(x, f.x_last - f.x_first + 1));
        place(f.y_first, f.y_last, field(y, f.y_last - f.y_first + 1));
        std::string text = b->second;
        // Padded or cut to the exact width, so that replacing the columns does not change the
        // record's length.
        text.resize(static_cast<std::size_t>(f.button_last - f.button_first + 1), ' ');
        place(f.button_first, f.button_last, text);
        return record + (f.terminators == 2 ? "\r\n" : "\r");
    }
    const auto code = f.button_codes.find(button);
    if (code == f.button_codes.end()) throw std::runtime_error("the puck has no button " + std::to_string(button));
    std::string record(static_cast<std::size_t>(f.record_length), '\0');
    // This assigns the whole byte, so it must come before the put_value calls, which OR into it.
    // The record needs at least one byte.
    record[0] = static_cast<char>(bits_of(f.header_first, f.header_last) & 0xFF);
    put_value(record, x, f.x_pieces, f.x_sign_byte, f.x_sign_bit);
    put_value(record, y, f.y_pieces, f.y_sign_byte, f.y_sign_bit);
    put_value(record, code->second, {f.button}, 0, 0);
    return record;
}

// The whole report is made first, so the same values throw as in report. A cut text report keeps
// its line end, with each field one column to the left.
std::string short_report(const TabletFormat& f, long x, long y, int button) {
    std::string r = report(f, x, y, button);
    // Text: the record loses its first character; binary: its last byte.
    if (f.text) return r.substr(1);
    r.pop_back();
    return r;
}

}  // namespace tabletsim
