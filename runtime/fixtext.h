// Fixed-length, blank-padded texts: the names of 16, 20, 32 and 40
// characters, one- and two-character words. Cut, pad, trim, compare without
// trailing blanks, and pack to 16-bit words (two characters a word, the first
// in the low byte; or one character a word padded with a blank).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt::fixtext {

// The text cut or blank-padded to exactly n characters.
inline std::string fit(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
}

// The text without its trailing blanks.
inline std::string_view trim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// Equal when they differ only in trailing blanks.
inline bool same(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

// Two characters a word, first character in the low byte; words past the
// text are filled with blanks.
inline void pack2(std::string_view s, std::span<std::int16_t> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        unsigned lo = 2 * i < s.size() ? static_cast<unsigned char>(s[2 * i]) : ' ';
        unsigned hi = 2 * i + 1 < s.size() ? static_cast<unsigned char>(s[2 * i + 1]) : ' ';
        words[i] = static_cast<std::int16_t>(lo | (hi << 8));
    }
}
inline std::string unpack2(std::span<const std::int16_t> words, std::size_t nchars) {
    std::string r;
    r.reserve(nchars);
    for (std::size_t i = 0; i < nchars && i / 2 < words.size(); ++i) {
        auto w = static_cast<std::uint16_t>(words[i / 2]);
        r.push_back(static_cast<char>(i % 2 == 0 ? (w & 0xFF) : (w >> 8)));
    }
    return r;
}

// One character a word, padded with a blank in the high byte.
inline std::int16_t word1(char c) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(c) | (0x20 << 8));
}
inline char char1(std::int16_t w) { return static_cast<char>(static_cast<std::uint16_t>(w) & 0xFF); }

}  // namespace rt::fixtext
