// Numbers into text without the record facility: the value rounded to the
// given number of decimals, written from the left of a blank-filled text.
// A value that does not fit sets the overflow flag and fills the text with
// "*".
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// `text` keeps its length; count receives the number of characters written.
void RENCOD(float value, std::int16_t decimals, std::string& text, std::int16_t& count, bool& overflow);
void DENCOD(double value, std::int16_t decimals, std::string& text, std::int16_t& count, bool& overflow);

}  // namespace gfx
