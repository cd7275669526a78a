// The circle intersection commands: a circle with a line through two points
// (command 22) or through a point at an azimuth (23, 24), the line
// optionally shifted sideways, or with another circle (25); of the two
// intersections the one nearer to (or farther from) a reference point is
// stored as the new point.
#pragma once

#include "palvik/core/blocks.h"
#include "palvik/geometry/divide.h"

namespace palvik {

// The two intersections, A and B as the intersection routines order them,
// and the acute angle at which the curves cross at A; A is null when there
// is none.
struct CirclePair {
    Point2 a{kNull, kNull}, b{kNull, kNull};
    double angle = 0.0;
    bool found() const { return a.x < kNull; }
};

// The circle about C with radius R and the line through P at azimuth AZ
// shifted by OFFSET; the angle is the one between the line and the circle's
// tangent at A.
CirclePair cross_circle_line(Point2 c, double r, Point2 p, double az, double offset);
// The circles about C1 and C2; the angle is the one between the two radii
// at A.
CirclePair cross_circles(Point2 c1, double r1, Point2 c2, double r2);
// Whether B is kept rather than A for the reference point REF: REFERENCE > 0
// keeps the nearer, < 0 the farther; equal distances keep A.
bool keep_second(const CirclePair& pair, Point2 ref, double reference);

// Executes NMCMD of the decoded command (22 to 25).
void KZNTS();

}  // namespace palvik
