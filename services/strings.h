// Small routines every program uses: the last non-blank position of a text,
// upper-casing, removal of leading blanks, logical shifts and bit masks of
// 16-bit and 32-bit integers, and the date and time of the clock.
//
// Texts are fixed-length and blank-padded. An out text keeps the length the
// caller gave it (its fixed length); an empty one takes the input's length.
// Input and out text may be the same string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/clock.h"

namespace svc {

// Position (from 1) of the last non-blank character; 0 for an all-blank text.
void ENDSTR(std::string_view text, std::int16_t& position);
std::int16_t ENDSTR(std::string_view text);

// The first n characters (n the shorter length) with "a" to "z" upper-cased,
// the rest of the result blank.
void CVCASE(std::string_view text, std::string& result);

// The text from its first non-blank character on, cut or blank-padded to the
// result's length; an all-blank text gives a blank result.
void RMVBNK(std::string_view text, std::string& result);

// Logical shifts: zeros come in at either end. ILS shifts left by count
// (right by -count), IRS right by count (left by -count); a shift of 16 or
// more places (32 for the 32-bit forms) gives 0.
std::int16_t ILS(std::int16_t value, std::int16_t count);
std::int16_t IRS(std::int16_t value, std::int16_t count);
std::int32_t ILS4(std::int32_t value, std::int32_t count);
std::int32_t IRS4(std::int32_t value, std::int32_t count);

// Masks: ILT keeps the leftmost n of the 16 bits in place, IRT the rightmost
// n; the other bits are 0. n below 0 counts as 0 (gives 0), above 16 as 16
// (the value itself).
std::int16_t ILT(std::int16_t value, std::int16_t n);
std::int16_t IRT(std::int16_t value, std::int16_t n);

// Date (four-digit year, month 1-12, day 1-31) and time (hour 0-23, minute,
// second; hundredths dropped). The plain forms read the clock; the forms
// with a reading split one clock reading, so that a date and a time taken
// together come from the same moment.
void DATE(std::int16_t& year, std::int16_t& month, std::int16_t& day);
void TIME(std::int16_t& hour, std::int16_t& minute, std::int16_t& second);
void DATE(const rt::DateTime& reading, std::int16_t& year, std::int16_t& month, std::int16_t& day);
void TIME(const rt::DateTime& reading, std::int16_t& hour, std::int16_t& minute, std::int16_t& second);

}  // namespace svc
