// Point-number lists, point listings and the arc distance.
#pragma once

#include <cstdint>

namespace palvik {

// Lists the numbers of the undefined points (NCDSW 1) or of the defined
// points (2) among those of the figure list of field 2 (every number 1 to
// 9999 without it), runs of numbers as first-last.
void PALUP(std::int16_t& NCDSW);

// Lists the points of the figure list of field 1: command 149 into the save
// file, 150 with coordinates, elevation, station and offset, 151 with
// station, offset, elevation and vertical-curve length.
void PALLD();

// The length of the arc about the centre point of field 2 from the point
// of field 1 to the point of field 3.
void PALAD();

// The point N of the current job read silently into PNTCM; whether it is
// defined.
bool read_point_silently(std::int16_t N);

}  // namespace palvik
