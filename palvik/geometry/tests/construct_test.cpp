// The computations of the dividing, intersection, tangent and arc-area
// commands on their own, against values worked out by hand: equal parts of
// a line and of an arc (the points at the equal angles), a point at an arc
// length (L / r radians), offset lines and their intersections, the
// circle-line and circle-circle choice by a reference point, common
// tangents (perpendicular to both radii, length sqrt(d^2 - (r1 - r2)^2)),
// perpendicular feet, and sectors over a chord (delta = 2 asin(c / 2r)).
#include <gtest/gtest.h>

#include <cmath>

#include "palvik/geometry/circleint.h"
#include "palvik/geometry/curvearea.h"
#include "palvik/geometry/divide.h"
#include "palvik/geometry/lineint.h"
#include "palvik/geometry/tangents.h"

namespace {

using namespace palvik;

constexpr double kPi = 3.141592653589793;
constexpr double kNull = 1.0E20;
double deg(double d) { return d * kPi / 180.0; }

void expect_at(Point2 p, double x, double y, const std::string& what) {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

TEST(Divide, EqualPartsOfALine) {
    auto p = divide_line({0, 0}, {90, 0}, 3);
    ASSERT_EQ(p.size(), 2u);
    expect_at(p[0], 30, 0, "one part from P1");
    expect_at(p[1], 60, 0, "two parts");
    p = divide_line({10, 20}, {-30, 100}, 4);
    ASSERT_EQ(p.size(), 3u);
    expect_at(p[0], 0, 40, "a quarter");
    expect_at(p[2], -20, 80, "three quarters");
    EXPECT_TRUE(divide_line({0, 0}, {90, 0}, 1).empty());
}

TEST(Divide, EqualPartsOfAnArcInEitherSense) {
    std::vector<Point2> p;
    // From azimuth 0 to pi/2: the quarter arc counter-clockwise, the three
    // quarters clockwise.
    ASSERT_TRUE(divide_arc({0, 0}, {10, 0}, {0, 10}, 2, 1, p));
    ASSERT_EQ(p.size(), 1u);
    expect_at(p[0], 10 * std::cos(deg(45)), 10 * std::sin(deg(45)), "quarter arc");
    ASSERT_TRUE(divide_arc({0, 0}, {10, 0}, {0, 10}, 2, -1, p));
    expect_at(p[0], 10 * std::cos(deg(-135)), 10 * std::sin(deg(-135)), "three-quarter arc");
    // Three parts of a half circle of radius 50 about (100, 100): 60 and 120 degrees.
    ASSERT_TRUE(divide_arc({100, 100}, {150, 100}, {50, 100}, 3, 1, p));
    ASSERT_EQ(p.size(), 2u);
    expect_at(p[0], 100 + 50 * std::cos(deg(60)), 100 + 50 * std::sin(deg(60)), "60");
    expect_at(p[1], 100 + 50 * std::cos(deg(120)), 100 + 50 * std::sin(deg(120)), "120");
    // The radius is that of the start point.
    ASSERT_TRUE(divide_arc({0, 0}, {10, 0}, {0, 20}, 2, 1, p));
    expect_at(p[0], 10 * std::cos(deg(45)), 10 * std::sin(deg(45)), "at the start's radius");
    EXPECT_FALSE(divide_arc({0, 0}, {0, 0}, {0, 10}, 2, 1, p)) << "no radial direction";
}

TEST(Divide, APointAtAnArcLength) {
    // A quarter of the circle of radius 100 is 50 pi long.
    expect_at(point_on_arc({100, 0}, {0, 0}, 50 * kPi, 1), 0, 100, "counter-clockwise");
    expect_at(point_on_arc({100, 0}, {0, 0}, 50 * kPi, -1), 0, -100, "clockwise");
    expect_at(point_on_arc({100, 0}, {0, 0}, -50 * kPi, -1), 0, 100, "a negative length goes back");
    // A circle of no radius is its centre, never a point that is not a number.
    Point2 p = point_on_arc({5, 5}, {5, 5}, 10, 1);
    expect_at(p, 5, 5, "no radius");
}

TEST(Divide, AnOffsetLine) {
    Point2 a, b;
    ASSERT_TRUE(offset_line({0, 0}, {100, 0}, 10, a, b));
    expect_at(a, 0, -10, "off P1");
    expect_at(b, 100, -10, "off P2");
    ASSERT_TRUE(offset_line({0, 0}, {0, 100}, -5, a, b));
    expect_at(a, -5, 0, "a negative offset, the other side");
    EXPECT_FALSE(offset_line({3, 3}, {3, 3}, 10, a, b));
}

TEST(LineCrossing, DirectionsWithOffsetsAndTheirAngle) {
    Crossing c = cross_direction_lines({0, 0}, 0, 0, {50, -50}, kPi / 2, 0);
    ASSERT_TRUE(c.found());
    EXPECT_NEAR(c.x, 50, 1e-9);
    EXPECT_NEAR(c.y, 0, 1e-9);
    EXPECT_NEAR(c.angle, kPi / 2, 1e-12);
    c = cross_direction_lines({0, 0}, 0, 10, {50, -50}, kPi / 2, 0);
    EXPECT_NEAR(c.y, -10, 1e-9);
    // 3 degrees apart: y = 0 meets y = (x - 100) tan 3 at x = 100.
    c = cross_direction_lines({0, 0}, 0, 0, {100, 0}, deg(183), 0);
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.angle, deg(3), 1e-12);
    EXPECT_FALSE(cross_direction_lines({0, 0}, 0, 0, {0, 10}, kPi, 0).found());
}

TEST(LineCrossing, PointPairsWithOffsets) {
    // The diagonals of the square 0..10 meet at its centre; the first moved
    // by sqrt(2) to its right (towards (1, -1)) meets the second at (6, 4).
    Crossing c = cross_point_lines({0, 0}, {10, 10}, 0, {0, 10}, {10, 0}, 0);
    ASSERT_TRUE(c.found());
    EXPECT_NEAR(c.x, 5, 1e-9);
    EXPECT_NEAR(c.y, 5, 1e-9);
    EXPECT_NEAR(c.angle, kPi / 2, 1e-12);
    c = cross_point_lines({0, 0}, {10, 10}, std::sqrt(2.0), {0, 10}, {10, 0}, 0);
    EXPECT_NEAR(c.x, 6, 1e-9);
    EXPECT_NEAR(c.y, 4, 1e-9);
    EXPECT_FALSE(cross_point_lines({4, 4}, {4, 4}, 0, {0, 10}, {10, 0}, 0).found()) << "a line of no length";
}

TEST(CircleCrossing, LineAndCircleChosenByTheReference) {
    CirclePair p = cross_circle_line({0, 0}, 5, {-10, 3}, 0, 0);
    ASSERT_TRUE(p.found());
    expect_at(p.a, -4, 3, "A");
    expect_at(p.b, 4, 3, "B");
    // The tangent at (-4, 3) runs along (3, 4): 53.13 degrees from the line.
    EXPECT_NEAR(p.angle, std::atan2(4.0, 3.0), 1e-12);
    // From (10, 3) A is 14 away and B 6: the nearer is B, the farther A.
    EXPECT_TRUE(keep_second(p, {10, 3}, 1));
    EXPECT_FALSE(keep_second(p, {10, 3}, -1));
    EXPECT_FALSE(keep_second(p, {0, 100}, 1)) << "equal distances keep A";
    // The line moved by its offset: y = 3 moved 1 to the right of east is y = 2.
    p = cross_circle_line({0, 0}, 5, {-10, 3}, 0, 1);
    expect_at(p.b, std::sqrt(21.0), 2, "offset line");
    // A tangent line crosses at no angle.
    p = cross_circle_line({0, 0}, 5, {-10, 5}, 0, 0);
    ASSERT_TRUE(p.found());
    EXPECT_NEAR(p.angle, 0.0, 1e-7);
    EXPECT_FALSE(cross_circle_line({0, 0}, 5, {-10, 6}, 0, 0).found());
}

TEST(CircleCrossing, TwoCirclesAndTheAngleOfTheirRadii) {
    CirclePair p = cross_circles({0, 0}, 5, {8, 0}, 5);
    ASSERT_TRUE(p.found());
    expect_at(p.a, 4, -3, "A");
    expect_at(p.b, 4, 3, "B");
    // The radii (4, -3) and (-4, -3) meet at acos(-7 / 25) = 106.26 degrees: 73.74.
    EXPECT_NEAR(p.angle, kPi - std::acos(-7.0 / 25.0), 1e-12);
    EXPECT_GE(p.angle, 0.0);
    EXPECT_FALSE(cross_circles({0, 0}, 5, {0, 0}, 5).found());
    EXPECT_FALSE(cross_circles({0, 0}, 1, {8, 0}, 1).found());
}

TEST(CircleCrossing, TheCrossingAngleIsNeverNegative) {
    // Every quadrant of the line's direction and of the centre: the angle
    // stays within a quarter turn, whatever the sum before folding.
    for (int a = 0; a < 360; a += 15) {
        for (double cx : {-3.0, 3.0}) {
            CirclePair p = cross_circle_line({cx, 1}, 5, {0, 0}, deg(a), 0);
            ASSERT_TRUE(p.found()) << a;
            EXPECT_GE(p.angle, 0.0) << a << " " << cx;
            EXPECT_LE(p.angle, kPi / 2) << a << " " << cx;
        }
    }
}

TEST(Tangents, CommonTangentsOfTwoCircles) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    KZNGN(0, 0, 10, 100, 0, 10, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 0, 1e-9);
    EXPECT_NEAR(y1, -10, 1e-9);
    EXPECT_NEAR(x2, 100, 1e-9);
    EXPECT_NEAR(y2, -10, 1e-9);
    // Radii of opposite signs: the crossing tangent, the second point on
    // the other side; each radius is perpendicular to the tangent, and the
    // tangent's length is sqrt(100^2 - 20^2).
    KZNGN(0, 0, 10, 100, 0, -10, x1, y1, x2, y2);
    EXPECT_LT(y1, 0);
    EXPECT_GT(y2, 0);
    EXPECT_NEAR(std::hypot(x1, y1), 10, 1e-9);
    EXPECT_NEAR(std::hypot(x2 - 100, y2), 10, 1e-9);
    EXPECT_NEAR(x1 * (x2 - x1) + y1 * (y2 - y1), 0, 1e-7);
    EXPECT_NEAR((x2 - 100) * (x2 - x1) + y2 * (y2 - y1), 0, 1e-7);
    EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1), std::sqrt(9600.0), 1e-9);
    // From a point: C1 radius 3, the point (5, 0): the touching point is
    // (1.8, -2.4), 4 from the point.
    KZNGN(0, 0, 3, 5, 0, 0, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 1.8, 1e-12);
    EXPECT_NEAR(y1, -2.4, 1e-12);
    EXPECT_NEAR(x2, 5, 1e-12);
    EXPECT_NEAR(y2, 0, 1e-12);
    // The point on the circle: both touching points are the point.
    KZNGN(0, 0, 5, 3, 4, 0, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 3, 1e-12);
    EXPECT_NEAR(y1, 4, 1e-12);
    EXPECT_NEAR(x2, 3, 1e-12);
    // Inside the circle, or equal centres: none.
    KZNGN(0, 0, 5, 3, 0, 0, x1, y1, x2, y2);
    EXPECT_EQ(x1, kNull);
    EXPECT_EQ(x2, kNull);
    KZNGN(0, 0, 5, 0, 0, 1, x1, y1, x2, y2);
    EXPECT_EQ(x1, kNull);
}

TEST(Tangents, PerpendicularFeet) {
    struct Case {
        const char* name;
        Point2 p, a, b;
        double fx, fy, along, offset;
        bool behind, beyond, left;
    } cases[] = {
        {"beyond B, to the left", {150, 20}, {0, 0}, {100, 0}, 150, 0, 150, 20, false, true, true},
        {"between, to the right", {40, -7}, {0, 0}, {100, 0}, 40, 0, 40, 7, false, false, false},
        {"behind A", {-30, 5}, {0, 0}, {100, 0}, -30, 0, 30, 5, true, false, true},
        // On a line running south-west the foot on A itself is on the line.
        {"on A", {10, -10}, {0, 0}, {-100, -100}, 0, 0, 0, std::sqrt(200.0), false, false, true},
        // (3, 4) on the line from (0, 0) to (6, 8) turned: P = (3, 4) + 5 (-0.8, 0.6).
        {"slanted, left", {-1, 7}, {0, 0}, {6, 8}, 3, 4, 5, 5, false, false, true},
    };
    for (const auto& c : cases) {
        Perpendicular r = perpendicular(c.p, c.a, c.b);
        ASSERT_TRUE(r.found()) << c.name;
        expect_at(r.foot, c.fx, c.fy, c.name);
        EXPECT_NEAR(r.along, c.along, 1e-9) << c.name;
        EXPECT_NEAR(r.offset, c.offset, 1e-9) << c.name;
        EXPECT_EQ(r.behind_a, c.behind) << c.name;
        EXPECT_EQ(r.beyond_b, c.beyond) << c.name;
        EXPECT_EQ(r.left, c.left) << c.name;
    }
    EXPECT_FALSE(perpendicular({1, 1}, {5, 5}, {5, 5}).found());
}

TEST(ArcArea, SectorsOverAChord) {
    ChordArc a = chord_arc(100, 50);  // a half circle
    ASSERT_TRUE(a.possible);
    EXPECT_DOUBLE_EQ(a.delta, kPi);
    EXPECT_NEAR(a.length, 157.0796, 5e-5);
    EXPECT_NEAR(a.area, 3926.991, 5e-4);
    // A chord of 100 under a radius of 100: delta = 2 asin(1/2) = 60 degrees.
    a = chord_arc(100, 100);
    EXPECT_NEAR(a.delta, deg(60), 1e-12);
    EXPECT_NEAR(a.area, 100.0 * 100.0 * deg(60) / 2, 1e-9) << "the whole sector";
    EXPECT_FALSE(chord_arc(100, 49.99).possible);
}

TEST(ArcArea, AnglesAtAPointInEitherSense) {
    EXPECT_NEAR(angle_at(0, 0, 100, 0, 100, 100, 1), deg(270), 1e-12);
    EXPECT_NEAR(angle_at(0, 0, 100, 0, 100, 100, -1), deg(90), 1e-12);
    EXPECT_NEAR(angle_at(0, 0, 100, 0, 200, 0, 1), deg(180), 1e-12);
}

}  // namespace
