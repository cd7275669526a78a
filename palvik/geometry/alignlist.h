// The alignment listing: an alignment figure walked from its start station
// with a line per vertex (coordinates, station, deflection), the azimuth or
// bearing of every course, the data of every arc (radius point, radius,
// central angle, degree of curve by chord and by arc, length, PI with
// tangent and external distance), and the points at every multiple of a
// station interval.
#pragma once

#include <cstdint>

namespace palvik {

// IERSW 2 makes the listing of the figure at RDATA(1) from the station
// RDATA(3) (stored there by the stationing command), with the interval
// RDATA(5) and, with more than six data values, the range RDATA(7) to
// RDATA(8); any other value does nothing.
void KZDAL(std::int16_t IERSW);

// The interval point lines of one course (KTURN 0; X, Y its end point, AZ
// its azimuth) or arc (KTURN its turn; X, Y its radius point, AZ the
// direction from there to the arc's end, R its radius) between the
// stations STA_A and STA_B of its ends.
void PALES(double STA_A, double STA_B, double X, double Y, double AZ, std::int16_t KTURN, double R);

// One direction line: the azimuth, or (commands above 107) the bearing.
void KZPZB(double AZ);

}  // namespace palvik
