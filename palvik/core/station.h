// The station text that every PALVIK report uses for stations: the hundreds,
// "+", the two-digit remainder, "." and three decimals, right-justified in
// 16 one-character words (12345.678 prints as "      123+45.678").
#pragma once

#include <array>
#include <cstdint>

namespace palvik {

using StationText = std::array<std::int16_t, 16>;

// The text of STA (one character a word). A station whose hundreds take
// more than eight digits, or that is not a number, gives sixteen "*".
void PALST(double STA, StationText& TEXT);

// The same, as a value.
StationText station_text(double sta);

}  // namespace palvik
