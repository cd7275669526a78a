// A station as EARTH prints it: whole hundreds and the rest, as in 12+34.50.
// The one station routine of the reports and of the numbered messages.
#pragma once

#include <cstdint>

namespace earth {

// A station rounded to 0.01, as it is printed.
float round_station(float station);

// A station as whole hundreds (truncated toward zero) and the rest, the
// rest never negative; the station is first rounded to 0.01 as it prints,
// so 1299.996 is 13+00.00 and -150 is -1+50.00.
void STAT(float station, std::int16_t& hundreds, float& rest);

}  // namespace earth
