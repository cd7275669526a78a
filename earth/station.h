// A station as EARTH prints it: whole hundreds and the rest, as in 12+34.50.
// The one station routine of the reports and of the numbered messages.
#pragma once

#include <cstdint>

#include "runtime/format.h"

namespace earth {

// A station rounded to 0.01, as it is printed.
float round_station(float station);

// A station as whole hundreds (truncated toward zero) and the rest, the
// rest never negative; the station is first rounded to 0.01 as it prints,
// so 1299.996 is 13+00.00 and -150 is -1+50.00.
void STAT(float station, std::int16_t& hundreds, float& rest);

// Whether station a lies before station b as the two print, to 0.01.
bool station_before(float a, float b);

// Whether the station or distance a lies more than 0.01 below b. Worked in
// double: past 262,144 a 32-bit station steps by 1/32, and 0.01 added in its
// own precision would change nothing.
bool lies_below(float a, float b);

// A station as the two items of its printed text ("I5,'+',F5.2"): the whole
// hundreds and the rest. A station between -100 and 0 keeps its minus with
// the hundreds, -50 printing as "-0+50.00", never as the text of +50.
struct StationText {
    rt::Item hundreds;
    float rest;
};
StationText station_items(float station);

}  // namespace earth
