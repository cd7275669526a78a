// The line intersection commands: two straight lines, each given by two
// points or by a point and an azimuth and each optionally shifted sideways
// by an offset, intersected into a new point (commands 19, 20, 21, 104 and
// 105).
#pragma once

#include "palvik/core/blocks.h"
#include "palvik/geometry/divide.h"

namespace palvik {

// An intersection and the acute angle at which the lines cross; X and Y are
// null when there is none.
struct Crossing {
    double x = kNull, y = kNull;
    double angle = 0.0;
    bool found() const { return x < kNull; }
};

// The line through A1 and A2 shifted by OFFSET_A, and the line through B1
// and B2 shifted by OFFSET_B (towards the line's azimuth less a quarter
// turn). A line of two equal points has no direction: nothing is found.
Crossing cross_point_lines(Point2 a1, Point2 a2, double offset_a, Point2 b1, Point2 b2, double offset_b);
// The line through A at azimuth AZ_A shifted by OFFSET_A, and the line
// through B at AZ_B shifted by OFFSET_B.
Crossing cross_direction_lines(Point2 a, double az_a, double offset_a, Point2 b, double az_b, double offset_b);

// Executes NMCMD of the decoded command (19, 20, 21, 104, 105).
void KZNTR();

}  // namespace palvik
