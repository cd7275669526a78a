// The figure transform: the shape of one point list copied onto the point
// numbers of a second list, turned by an angle and scaled about a base point
// of the first list and moved so that this base point falls on a base point
// of the second list (command 71).
#pragma once

#include <cstdint>
#include <span>

#include "palvik/geometry/plane.h"

namespace palvik {

// Where list 2 is entered so that the first occurrence of B1 in list 1
// meets the first occurrence of B2 in list 2: their positions' difference,
// plus the length of list 2 when it is negative; 0 when either is missing.
// Entry j of list 1 then pairs with entry (offset + j) mod N2 of list 2.
int pairing_offset(std::span<const std::int16_t> list1, std::span<const std::int16_t> list2, std::int16_t B1,
                   std::int16_t B2);

// P turned by THETA (radians, X towards Y) and scaled by K about BASE1, then
// moved so that BASE1 falls on BASE2.
Point2 conformal(Point2 p, Point2 base1, Point2 base2, double theta, double k);

// The figure transform on the decoded command: list 1 (field 1), list 2
// (field 2), the base points (fields 3 and 4), the angle (field 5) and, when
// more than five fields were given, the scale factor (field 7).
void KZMER();

}  // namespace palvik
