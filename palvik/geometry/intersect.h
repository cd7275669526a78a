// The line and circle intersections that every command intersecting lines
// and circles shares: two lines by a point and an azimuth each, two lines by
// two points each, a line and a circle, two circles, and the two candidate
// filters that drop an intersection on the wrong side of a chord or outside
// a segment. A result that does not exist is the null pair (both values
// 1.0E20); callers test the X value against the null value.
#pragma once

#include <cstdint>

namespace palvik {

// The sine of ten seconds of arc: two directions closer than that to each
// other, or to a half turn apart, are parallel.
constexpr double kParallelTolerance = 4.84813681109536E-5;
// A coordinate difference along a segment smaller than this counts as zero.
constexpr double kSegmentTolerance = 1.0E-6;

// The intersection of the unbounded lines through (X1, Y1) at AZ1 and
// through (X2, Y2) at AZ2; null when a point is null or the lines are
// parallel.
void KZZIN(double X1, double Y1, double AZ1, double X2, double Y2, double AZ2, double& XI, double& YI);
// The intersection of the unbounded line through points 1 and 2 with the
// one through points 3 and 4; null when they are parallel or a line is
// given by two equal points.
void KZPIN(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4, double& XI,
           double& YI);
// The circle about (XC, YC) with radius R and the line through (XL, YL) at
// AZL: A lies behind the foot of the perpendicular from the centre and B
// ahead of it in the direction AZL (equal for a tangent line); both null
// when the line misses the circle.
void KZALZ(double XC, double YC, double R, double XL, double YL, double AZL, double& XA, double& YA, double& XB,
           double& YB);
// The two circles: A on the side of AZ - pi/2 of the line of centres (AZ
// from centre 1 to centre 2), B on the side of AZ + pi/2; both null when the
// circles do not meet or share their centre.
void KZAAI(double X1, double Y1, double R1, double X2, double Y2, double R2, double& XA, double& YA, double& XB,
           double& YB);
// P becomes null when it lies on the side of the chord A->B that ISIDE
// excludes: 1 keeps the right side and the chord, -1 the left side and the
// chord, 0 everything.
void KZPOC(std::int16_t ISIDE, double XA, double YA, double XB, double YB, double& XP, double& YP);
// P becomes null when it lies before point 1 (IS > 0) or beyond point 2
// (IE > 0) in the X or the Y direction of travel; a flag of 0 or less leaves
// that end open.
void KZPOL(std::int16_t IS, double X1, double Y1, std::int16_t IE, double X2, double Y2, double& XP, double& YP);

// The point moved sideways by OFFSET from the line through it at AZ,
// towards azimuth AZ - pi/2 (a negative offset moves it the other way).
void offset_sideways(double X, double Y, double AZ, double OFFSET, double& XO, double& YO);

// The acute angle between two lines whose directions differ by ANGLE
// (radians, any value): the difference is reduced into one turn and folded
// into [0, pi/2].
double acute_angle(double ANGLE);

}  // namespace palvik
