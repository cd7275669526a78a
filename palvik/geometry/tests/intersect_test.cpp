// The line and circle intersections against textbook values: two lines by
// a point and a direction (solved by hand as y = m x + c), by two points,
// a line and a circle, two circles (the common chord at (d^2 + r1^2 -
// r2^2) / 2d), the parallel limit on both sides of ten seconds of arc, and
// the two candidate filters.
#include <gtest/gtest.h>

#include <cmath>

#include "palvik/geometry/intersect.h"

namespace {

using namespace palvik;

constexpr double kPi = 3.141592653589793;
constexpr double kNull = 1.0E20;
constexpr double kSecond = kPi / 648000.0;
double deg(double d) { return d * kPi / 180.0; }

TEST(LineIntersections, ByPointAndAzimuth) {
    struct Case {
        const char* name;
        double x1, y1, az1, x2, y2, az2;
        double x, y;  // kNull: none
    } cases[] = {
        {"east from the origin, north from (5, 3)", 0, 0, 0, 5, 3, kPi / 2, 5, 0},
        // y = x tan 30 and y = -sqrt(3) (x - 10): x = 7.5, y = 7.5 / sqrt 3.
        {"30 and 120 degrees", 0, 0, deg(30), 10, 0, deg(120), 7.5, 7.5 / std::sqrt(3.0)},
        {"a reversed azimuth is the same line", 0, 0, deg(210), 10, 0, deg(300), 7.5, 7.5 / std::sqrt(3.0)},
        {"5 seconds apart: parallel", 0, 0, 0, 0, 10, 5 * kSecond, kNull, kNull},
        {"a half turn and 5 seconds: parallel", 0, 0, 0, 0, 10, kPi + 5 * kSecond, kNull, kNull},
        {"a null first point", kNull, 0, 0, 5, 3, kPi / 2, kNull, kNull},
        {"a null second point", 0, 0, 0, kNull, 3, kPi / 2, kNull, kNull},
    };
    for (const auto& c : cases) {
        double x = 0, y = 0;
        KZZIN(c.x1, c.y1, c.az1, c.x2, c.y2, c.az2, x, y);
        if (c.x == kNull) {
            EXPECT_EQ(x, kNull) << c.name;
            EXPECT_EQ(y, kNull) << c.name;
        } else {
            EXPECT_NEAR(x, c.x, 1e-9) << c.name;
            EXPECT_NEAR(y, c.y, 1e-9) << c.name;
        }
    }
}

TEST(LineIntersections, TheParallelLimitIsTenSecondsOfArc) {
    // The line y = 0 and the line through (0, 1) at a small angle t meet at
    // x = -1 / tan t.
    for (double seconds : {9.9, 10.1}) {
        const double t = seconds * kSecond;
        double x = 0, y = 0;
        KZZIN(0, 0, 0, 0, 1, t, x, y);
        double px = 0, py = 0;
        KZPIN(0, 0, 100, 0, 0, 1, 100 * std::cos(t), 1 + 100 * std::sin(t), px, py);
        if (seconds < 10) {
            EXPECT_EQ(x, kNull) << seconds;
            EXPECT_EQ(px, kNull) << seconds;
        } else {
            EXPECT_NEAR(x, -1 / std::tan(t), 1e-6) << seconds;
            EXPECT_NEAR(y, 0, 1e-9) << seconds;
            EXPECT_NEAR(px, -1 / std::tan(t), 1e-6) << seconds;
            EXPECT_NEAR(py, 0, 1e-9) << seconds;
        }
    }
}

TEST(LineIntersections, ByTwoPointsEach) {
    double x = 0, y = 0;
    KZPIN(0, 0, 1, 0, 5, -1, 5, 1, x, y);  // outside the first pair: lines are unbounded
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    KZPIN(0, 0, 10, 10, 0, 10, 10, 0, x, y);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
    KZPIN(0, 0, 10, 0, 0, 5, 20, 5, x, y);
    EXPECT_EQ(x, kNull) << "parallel";
    // A line given by two equal points has no direction: it is parallel to
    // everything, never a division by its zero length.
    KZPIN(3, 3, 3, 3, 0, 0, 0, 10, x, y);
    EXPECT_EQ(x, kNull);
    EXPECT_EQ(y, kNull);
    KZPIN(0, 0, 0, 10, 7, 7, 7, 7, x, y);
    EXPECT_EQ(x, kNull);
}

TEST(CircleIntersections, LineAndCircle) {
    double xa = 0, ya = 0, xb = 0, yb = 0;
    KZALZ(0, 0, 5, -10, 3, 0, xa, ya, xb, yb);
    EXPECT_NEAR(xa, -4, 1e-12);
    EXPECT_NEAR(ya, 3, 1e-12);
    EXPECT_NEAR(xb, 4, 1e-12);
    EXPECT_NEAR(yb, 3, 1e-12);
    KZALZ(0, 0, 5, -10, 3, kPi, xa, ya, xb, yb);  // the order follows the line's direction
    EXPECT_NEAR(xa, 4, 1e-12);
    EXPECT_NEAR(xb, -4, 1e-12);
    KZALZ(0, 0, 5, -10, 6, 0, xa, ya, xb, yb);
    EXPECT_EQ(xa, kNull);
    EXPECT_EQ(xb, kNull);
    // A tangent line: both points are the touching point.
    KZALZ(0, 0, 5, -10, 5, 0, xa, ya, xb, yb);
    EXPECT_NEAR(xa, 0, 1e-12);
    EXPECT_NEAR(ya, 5, 1e-12);
    EXPECT_EQ(xa, xb);
    // A tangent given by a point and an azimuth that rounding puts a hair
    // outside the circle (the centre's distance comes out as 5 plus a few
    // units in the last place) still touches it.
    KZALZ(0, 0, 5, 5, -10, kPi / 2, xa, ya, xb, yb);
    EXPECT_NEAR(xa, 5, 1e-9);
    EXPECT_NEAR(ya, 0, 1e-9);
    EXPECT_NEAR(xb, 5, 1e-9);
    KZALZ(0, 0, 5, 5.00001, -10, kPi / 2, xa, ya, xb, yb);
    EXPECT_EQ(xa, kNull) << "a real miss stays a miss";
    // A line at 45 degrees through the centre: (+-r / sqrt 2, +-r / sqrt 2).
    KZALZ(1, 2, 10, 1, 2, deg(45), xa, ya, xb, yb);
    EXPECT_NEAR(xa, 1 - 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(ya, 2 - 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(xb, 1 + 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(yb, 2 + 10 / std::sqrt(2.0), 1e-12);
}

TEST(CircleIntersections, TwoCircles) {
    struct Case {
        const char* name;
        double x1, y1, r1, x2, y2, r2;
        double xa, ya, xb, yb;  // xa kNull: none
    } cases[] = {
        {"two circles of 5, 8 apart", 0, 0, 5, 8, 0, 5, 4, -3, 4, 3},
        // Chord at (144 + 100 - 64) / 24 = 7.5, half chord sqrt(100 - 56.25).
        {"10 and 8, 12 apart", 0, 0, 10, 12, 0, 8, 7.5, -std::sqrt(43.75), 7.5, std::sqrt(43.75)},
        // The same turned: centres along the Y axis, A on the side of AZ - pi/2.
        {"along the Y axis", 0, 0, 10, 0, 12, 8, std::sqrt(43.75), 7.5, -std::sqrt(43.75), 7.5},
        {"touching", 0, 0, 5, 10, 0, 5, 5, 0, 5, 0},
        {"apart", 0, 0, 1, 10, 0, 1, kNull, kNull, kNull, kNull},
        {"one inside the other", 0, 0, 10, 1, 0, 2, kNull, kNull, kNull, kNull},
        {"equal centres", 3, 3, 5, 3, 3, 5, kNull, kNull, kNull, kNull},
    };
    for (const auto& c : cases) {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        KZAAI(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2, xa, ya, xb, yb);
        if (c.xa == kNull) {
            EXPECT_EQ(xa, kNull) << c.name;
            EXPECT_EQ(xb, kNull) << c.name;
            continue;
        }
        EXPECT_NEAR(xa, c.xa, 1e-7) << c.name;
        EXPECT_NEAR(ya, c.ya, 1e-7) << c.name;
        EXPECT_NEAR(xb, c.xb, 1e-7) << c.name;
        EXPECT_NEAR(yb, c.yb, 1e-7) << c.name;
    }
}

TEST(CandidateFilters, SideOfAChordAndEndsOfASegment) {
    // The chord (0, 0) -> (10, 0): (5, 5) lies to its left, (5, -5) to its right.
    struct Side {
        std::int16_t side;
        double x, y;
        bool kept;
    } sides[] = {{1, 5, -5, true}, {1, 5, 5, false}, {1, 5, 0, true}, {-1, 5, 5, true},
                 {-1, 5, -5, false}, {0, 5, 5, true}, {0, 5, -5, true}};
    for (const auto& c : sides) {
        double x = c.x, y = c.y;
        KZPOC(c.side, 0, 0, 10, 0, x, y);
        EXPECT_EQ(x != kNull, c.kept) << c.side << " " << c.y;
    }
    double x = kNull, y = kNull;
    KZPOC(1, 0, 0, 10, 0, x, y);
    EXPECT_EQ(x, kNull) << "a null point stays null";

    struct Seg {
        std::int16_t is, ie;
        double x, y;
        bool kept;
    } segs[] = {
        {1, 1, 3, 5, true},      // X is not tested: the segment runs along Y
        {1, 1, 0, 11, false},    // beyond the end
        {1, 1, 0, -1, false},    // before the start
        {1, 0, 0, 11, true},     // the end is open
        {0, 1, 0, -1, true},     // the start is open
        {1, 1, 0, 10, true},     // exactly on the end point
        {1, 1, 0, 0, true},      // exactly on the start point
    };
    for (const auto& c : segs) {
        double px = c.x, py = c.y;
        KZPOL(c.is, 0, 0, c.ie, 0.0000001, 10, px, py);
        EXPECT_EQ(px != kNull, c.kept) << c.is << c.ie << " " << c.x << "," << c.y;
    }
}

TEST(AcuteAngle, FoldsAnyDifferenceIntoAQuarterTurn) {
    struct Case {
        double angle, acute;
    } cases[] = {
        {deg(90), deg(90)},   {deg(3), deg(3)},      {deg(177), deg(3)},    {deg(183), deg(3)},
        {deg(357), deg(3)},   {deg(-3), deg(3)},     {deg(-357), deg(3)},   {deg(363), deg(3)},
        // Beyond a turn: 450 degrees is a right angle, -470 degrees 70.
        {deg(450), deg(90)},  {deg(-470), deg(70)},  {deg(0), 0.0},         {deg(180), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(acute_angle(c.angle), c.acute, 1e-12) << c.angle * 180 / kPi;
        EXPECT_GE(acute_angle(c.angle), 0.0) << c.angle * 180 / kPi;
    }
}

TEST(Offsets, MoveTowardsTheAzimuthLessAQuarterTurn) {
    double x = 0, y = 0;
    offset_sideways(0, 0, 0, 10, x, y);  // east: the right is -Y
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, -10, 1e-12);
    offset_sideways(0, 0, kPi / 2, -10, x, y);  // north, to the left: -X
    EXPECT_NEAR(x, -10, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

}  // namespace
