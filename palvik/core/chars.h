// PALVIK's character table and the character tests built on it: every
// character test of PALVIK compares whole A1 words against the table.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/text.h"

namespace palvik {

// Positions in the character table (from 1).
enum CharPos : int {
    kChA = 1, kChZ = 26, kChZero = 27, kChNine = 36, kChMinus = 37, kChStar = 38, kChComma = 39,
    kChShift = 40, kChSmallA = 41, kChPoint = 42, kChBang = 43, kChQuery = 44, kChBlank = 45,
    kChLParen = 46, kChRParen = 47, kChSlash = 48, kChQuote = 49, kChPlus = 50, kChDQuote = 51,
    kChEquals = 52, kChLBracket = 53, kChRBracket = 54, kChSemicolon = 55, kChSeparator = 56,
};

// The character table: every character test of PALVIK compares whole A1
// words against it. Word 40 is the case shift and word 56 the command
// separator, both 0 at load (the main unit and KZPAR set them).
struct CHARCM {
    std::array<std::int16_t, 56> words = load_values();

    std::int16_t& operator()(int pos) { return words[pos - 1]; }
    std::int16_t operator()(int pos) const { return words[pos - 1]; }

    static std::array<std::int16_t, 56> load_values() {
        auto w = a1_words<56>("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-*,?a.!? ()/'+\"=[];?");
        w[kChShift - 1] = 0;
        w[kChSeparator - 1] = 0;
        return w;
    }
};
extern struct CHARCM CHARCM;

// Character classes by the table (lower case by the case shift). Inline:
// the reader and the recogniser ask them for every character of every line.
inline bool is_capital(std::int16_t c) { return c >= CHARCM(kChA) && c <= CHARCM(kChZ); }
inline bool is_small_letter(std::int16_t c) {
    return c >= CHARCM(kChA) + CHARCM(kChShift) && c <= CHARCM(kChZ) + CHARCM(kChShift);
}
inline bool is_letter(std::int16_t c) { return is_capital(c) || is_small_letter(c); }
inline bool is_digit(std::int16_t c) { return c >= CHARCM(kChZero) && c <= CHARCM(kChNine); }
// The blank of the table, the capital letter C ('A' to 'Z') of the table,
// and whether a character is one of the two quotes (' and ").
inline std::int16_t blank() { return CHARCM(kChBlank); }
inline std::int16_t letter(char C) { return CHARCM(kChA + (C - 'A')); }
inline bool is_quote(std::int16_t c) { return c == CHARCM(kChQuote) || c == CHARCM(kChDQuote); }

}  // namespace palvik
