#include "palvik/core/chars.h"

namespace palvik {

struct CHARCM CHARCM;

bool is_capital(std::int16_t c) { return c >= CHARCM(kChA) && c <= CHARCM(kChZ); }
bool is_small_letter(std::int16_t c) {
    return c >= CHARCM(kChA) + CHARCM(kChShift) && c <= CHARCM(kChZ) + CHARCM(kChShift);
}
bool is_letter(std::int16_t c) { return is_capital(c) || is_small_letter(c); }
bool is_digit(std::int16_t c) { return c >= CHARCM(kChZero) && c <= CHARCM(kChNine); }

std::int16_t blank() { return CHARCM(kChBlank); }
std::int16_t letter(char C) { return CHARCM(kChA + (C - 'A')); }
bool is_quote(std::int16_t c) { return c == CHARCM(kChQuote) || c == CHARCM(kChDQuote); }

}  // namespace palvik
