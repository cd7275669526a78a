// The small text and number conversions used everywhere: characters between
// packed text (two a word, the first in the low byte) and A1 words (one a
// word, blank high byte) and C++ strings, whole and real numbers into A1
// digits, and the time and date in PALVIK's form.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace palvik {

// Positions count from 1.
void LDBT(std::span<const std::int16_t> packed_text, int BYTE, std::int16_t& CHAR);
void STBT(std::span<std::int16_t> packed_text, int BYTE, std::int16_t CHAR);
void PACK(std::span<const std::int16_t> a1, int FIRST, int LAST, std::span<std::int16_t> packed_text, int WORD);
void UNPAC(std::span<const std::int16_t> packed_text, int FIRST, int LAST, std::span<std::int16_t> a1, int POS);
void A1TOA2(std::span<const std::int16_t> a1, int COUNT, std::span<std::int16_t> packed_text, int BYTE);
void A1STRN(std::span<const std::int16_t> a1, std::string& text, int COUNT);
void A2STRN(std::span<const std::int16_t> packed_text, int COUNT, std::string& text);
void INTA1(std::int16_t INUM, std::span<std::int16_t> IARAY, std::int16_t N1, std::int16_t& N2);
void RLTA1(double VALUE, std::int16_t N1, std::int16_t N2, std::span<std::int16_t> a1, int J);
void GTIME(std::int16_t& HOUR, std::int16_t& MINUTE, std::int16_t& SECOND, std::int16_t& unused);
void GDATE(std::int16_t& MONTH, std::int16_t& DAY, std::int16_t& YEAR);

}  // namespace palvik
