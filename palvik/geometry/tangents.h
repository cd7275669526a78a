// Common tangents and perpendicular offsets: the touching points of a
// common tangent of two circles (command 32; a circle of radius 0 is a
// point, so the same command gives the tangent from a point to a circle),
// and the foot of the perpendicular from a point on a line with where the
// foot lies and on which side the point lies (52).
#pragma once

#include "palvik/core/blocks.h"
#include "palvik/geometry/divide.h"

namespace palvik {

// The touching points T1 on the circle about (X1, Y1) with the signed
// radius R1 and T2 on the circle about (X2, Y2) with R2: with both radii
// positive the outer tangent on the side of azimuth AZ - pi/2 of the line
// of centres; a negative radius puts that circle's point on the other side.
// Four null values when there is no tangent.
void KZNGN(double X1, double Y1, double R1, double X2, double Y2, double R2, double& XT1, double& YT1, double& XT2,
           double& YT2);

// The perpendicular from P on the line A->B: the foot, its distance from A
// along the line and P's distance from it (the offset).
struct Perpendicular {
    Point2 foot{kNull, kNull};
    double along = 0.0, offset = 0.0;
    bool behind_a = false;     // the foot lies on the line behind A
    bool beyond_b = false;     // the foot lies beyond B
    bool left = false;         // P lies on the side of azimuth AZ(A->B) + pi/2
    bool found() const { return foot.x < kNull; }
};
// Nothing is found when A and B are equal.
Perpendicular perpendicular(Point2 p, Point2 a, Point2 b);

// Executes NMCMD of the decoded command (32, 52).
void KZNTF();

}  // namespace palvik
