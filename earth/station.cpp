/*
 * Rounds stations to 0.01 and splits or compares them in that rounded form, except in lies_below,
 * which takes its values unrounded.
 */
#include "earth/station.h"

#include <algorithm>
#include <cmath>

namespace earth {

float round_station(float station) {
    return static_cast<float>(std::round(static_cast<double>(station) * 100.0) / 100.0);
}

void STAT(float station, std::int16_t& hundreds, float& rest) {
    const float rounded = round_station(station);
    // Held at the 16-bit range, so that a station beyond it prints as stars.
    const float whole = std::isnan(rounded) ? 0.0f : std::trunc(rounded / 100.0f);
    hundreds = static_cast<std::int16_t>(std::clamp(whole, -32768.0f, 32767.0f));
    // For -150 the hundreds are -1, so the rest is |-100 + 150| = 50.
    rest = std::fabs(static_cast<float>(hundreds) * 100.0f - rounded);
}

bool station_before(float a, float b) { return round_station(a) < round_station(b); }

bool lies_below(float a, float b) { return static_cast<double>(a) + 0.01 < static_cast<double>(b); }

StationText station_items(float station) {
    std::int16_t hundreds = 0;
    float rest = 0.0f;
    STAT(station, hundreds, rest);
    // The sign comes from the rounded station: -0.004 rounds to zero and prints without a minus.
    return {rt::Item::whole_part(hundreds, round_station(station) < 0.0f), rest};
}

}  // namespace earth
