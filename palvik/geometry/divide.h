// Dividing and offsetting: the two ends of a line moved sideways (command
// 18), the points that divide a line (40) or a circular arc (41) into equal
// parts, and the point at an arc length along a circle (67).
#pragma once

#include <cstdint>
#include <vector>

#include "palvik/geometry/plane.h"

namespace palvik {

// The ends of the line P1-P2 moved by OFFSET towards the azimuth of the
// line less a quarter turn; false when the line has no length.
bool offset_line(Point2 p1, Point2 p2, double offset, Point2& off1, Point2& off2);
// The N - 1 points that divide P1-P2 into N equal parts, the first one part
// from P1.
std::vector<Point2> divide_line(Point2 p1, Point2 p2, int parts);
// The N - 1 points that divide the arc about C from P1 to P2 (turning in the
// angle sense SENSE, 1 or -1, between 0 and a full turn) into N equal
// parts, at the radius of P1; false when P1 or P2 lies on the centre.
bool divide_arc(Point2 centre, Point2 p1, Point2 p2, int parts, int sense, std::vector<Point2>& points);
// The point at arc length L from A on the circle about B through A, turning
// in the angle sense SENSE for a positive L. A circle of no radius is its
// centre: B.
Point2 point_on_arc(Point2 a, Point2 b, double length, int sense);

// The numbers FIRST to FIRST + PARTS - 2 for the points of an equal
// division: refused with "INVALID NUMBER OF PARTS" for PARTS < 1 and with
// "INVALID POINT RANGE" when they would leave 1 to 9999, before any point
// is stored; the coordinate file is grown to the last one.
bool division_numbers(int parts, int first);

// Executes NMCMD of the decoded command (18, 40, 41, 67).
void KZMDP();

}  // namespace palvik
