// PALVIK's text forms: characters held one per 16-bit word with a blank in
// the high byte (A1 form), or two per word with the first in the low byte
// (A2 form, packed text). Load values of the blocks are built from C++
// strings through these helpers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/fixtext.h"

namespace palvik {

// The blank in both forms: one blank character with a blank high byte, or
// two blank characters.
constexpr std::int16_t kBlankWord = 0x2020;

// A text packed two characters a word, blank padded, into N words.
template <std::size_t N>
std::array<std::int16_t, N> packed(std::string_view s) {
    std::array<std::int16_t, N> w{};
    rt::fixtext::pack2(s, w);
    return w;
}

// A text one character a word, blank padded, into N words.
template <std::size_t N>
std::array<std::int16_t, N> a1_words(std::string_view s) {
    std::array<std::int16_t, N> w{};
    for (std::size_t i = 0; i < N; ++i) w[i] = rt::fixtext::word1(i < s.size() ? s[i] : ' ');
    return w;
}

// The characters of A1 words.
inline std::string a1_text(std::span<const std::int16_t> words) {
    std::string s;
    s.reserve(words.size());
    for (auto w : words) s.push_back(rt::fixtext::char1(w));
    return s;
}

}  // namespace palvik
