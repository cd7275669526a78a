// The commands that divide, offset, intersect, touch and measure arcs, run
// on a job with their decoded fields: the stored points against hand
// values, their report lines from the layouts, the failures that clear the
// new point, and the faults mended (a zero-length line, a zero radius, a
// point run past 9999 in 16 bits, an undefined area value).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/circleint.h"
#include "palvik/geometry/curvearea.h"
#include "palvik/geometry/divide.h"
#include "palvik/geometry/lineint.h"
#include "palvik/geometry/tangents.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
constexpr double kSecond = kPi / 648000.0;
double deg(double d) { return d * kPi / 180.0; }

class CogoCommands : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        new_screen_lines();
    }
    void expect_finite(std::int16_t n) {
        CoordinateBytes r = coordinate_record("KZ001KZC", n + 1);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << "point " << n;
    }
};

// Dividing and offsetting.
TEST_F(CogoCommands, OffsetLine) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    run(KZMDP, cmd::kOffsetLine, {1, 2, 10, 3, 4});
    expect_point(3, 0, -10);
    expect_point(4, 100, -10);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(3, 0, -10), "", xy_line(4, 100, -10), ""}));
    run(KZMDP, cmd::kOffsetLine, {1, 2, -10, 5, 6});
    expect_point(5, 0, 10);
    new_screen_lines();
    run(KZMDP, cmd::kOffsetLine, {1, 1, 10, 7, 8});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO LINE"}));
    expect_cleared(7);
    expect_cleared(8);
    run(KZMDP, cmd::kOffsetLine, {1, 99, 10, 7, 8});  // reported by the point store, nothing of its own
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    99 UNDEFINED"}));
}

TEST_F(CogoCommands, DivideLine) {
    put_point(10, 0, 0);
    put_point(20, 90, 0);
    run(KZMDP, cmd::kDivideLine, {10, 20, 3});  // the first new number is 11
    expect_point(11, 30, 0);
    expect_point(12, 60, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(11, 30, 0), "", xy_line(12, 60, 0), ""}));
    run(KZMDP, cmd::kDivideLine, {10, 20, 4, kNullValue, 500});
    expect_point(500, 22.5, 0);
    expect_point(502, 67.5, 0);
    EXPECT_EQ(JOBCM.LCDAD, 502);
    new_screen_lines();
    run(KZMDP, cmd::kDivideLine, {10, 20, 1});
    EXPECT_TRUE(new_screen_lines().empty()) << "one part: nothing";
    run(KZMDP, cmd::kDivideLine, {10, 20, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID NUMBER OF PARTS     0"}));
    run(KZMDP, cmd::kDivideLine, {10, 20, 5, kNullValue, 9998});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE  9998 TO 10001"}));
    // 5000 + 32767 - 2 wraps in 16 bits to a negative number that would pass
    // the test; the range is refused before any point is stored.
    run(KZMDP, cmd::kDivideLine, {10, 20, 32767, kNullValue, 5000});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE  5000 TO 37765"}));
    EXPECT_EQ(JOBCM.LCDAD, 502);
    run(KZMDP, cmd::kDivideLine, {10, 20, 2, kNullValue, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE     0 TO     0"}));
}

TEST_F(CogoCommands, DivideArcInTheUsersSense) {
    put_point(1, 10, 0);
    put_point(2, 0, 10);
    put_point(3, 0, 0);
    CONVCM.angle_sense = 1;
    run(KZMDP, cmd::kDivideArc, {1, 2, 3, 2, kNullValue, 50});
    expect_point(50, 10 * std::cos(deg(45)), 10 * std::sin(deg(45)));
    CONVCM.angle_sense = -1;  // clockwise: the three-quarter arc in three parts
    new_screen_lines();
    run(KZMDP, cmd::kDivideArc, {1, 2, 3, 3, kNullValue, 60});
    expect_point(60, 10 * std::cos(deg(-90)), 10 * std::sin(deg(-90)));
    expect_point(61, 10 * std::cos(deg(-180)), 10 * std::sin(deg(-180)));
    new_screen_lines();
    run(KZMDP, cmd::kDivideArc, {1, 3, 3, 2});  // the end on the centre
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO ANGLE"}));
}

TEST_F(CogoCommands, PointOnArc) {
    put_point(1, 100, 0);
    put_point(2, 0, 0);
    run(KZMDP, cmd::kPointOnArc, {1, 2, 30, 50 * kPi});  // clockwise by the conventions
    expect_point(30, 0, -100);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(30, 0, -100), ""}));
    // On a circle of no radius: the error, and the centre is stored.
    put_point(3, 7, 8);
    run(KZMDP, cmd::kPointOnArc, {3, 3, 31, 25});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  DISTANCE IS ZERO", xy_line(31, 7, 8), ""}));
    expect_finite(31);
    expect_point(31, 7, 8);
    run(KZMDP, cmd::kPointOnArc, {1, 99, 32, 25});
    expect_cleared(32);
}

// Line intersections.
TEST_F(CogoCommands, LineIntersectionsWithOffsetsAndFlatAngles) {
    put_point(1, 0, 0);
    put_point(2, 50, -50);
    put_point(3, 100, 0);
    put_point(4, 100, 100);
    run(KZNTR, cmd::kAzimuthIntersection, {10, 1, 0, 2, kPi / 2});
    expect_point(10, 50, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(10, 50, 0), ""}));
    run(KZNTR, cmd::kAzimuthIntersection, {11, 1, 0, 2, kPi / 2, kNullValue, 10});
    expect_point(11, 50, -10);
    new_screen_lines();
    run(KZNTR, cmd::kBearingIntersection, {12, 1, 0, 3, deg(183)});
    EXPECT_EQ(new_screen_lines(),
              (Lines{"      12 INTERSECTION ANGLE =  3- 0- 0.00", xy_line(12, 100, 0), ""}));
    run(KZNTR, cmd::kAzimuthIntersection, {13, 1, 0, 4, kPi});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    EXPECT_EQ(RUNCM.error_count, 0);
    // By two points: the line 1-4 and the line from 3 to 5 shifted 10 to
    // its right. 3-5 runs north-west, its right is north-east: the line
    // x + y = 100 + 10 sqrt 2 meets y = x at 50 + 5 sqrt 2.
    put_point(5, 0, 100);
    run(KZNTR, cmd::kLineIntersection, {14, 1, 4, 3, 5, kNullValue, 0, kNullValue, 10});
    expect_point(14, 50 + 5 * std::sqrt(2.0), 50 + 5 * std::sqrt(2.0));
    // The first line by two points, the second by an azimuth.
    run(KZNTR, cmd::kLineAzimuthIntersection, {15, 1, 4, 3, kPi / 2});
    expect_point(15, 100, 100);
    // While the distance comes before the direction the offsets are not used.
    RUNCM.distance_first = 1;
    run(KZNTR, cmd::kAzimuthIntersection, {16, 1, 0, 2, kPi / 2, kNullValue, 10});
    expect_point(16, 50, 0);
}

TEST_F(CogoCommands, TheParallelLimitOnBothSidesOfTenSeconds) {
    put_point(1, 0, 0);
    put_point(2, 0, 1);
    run(KZNTR, cmd::kAzimuthIntersection, {20, 1, 0, 2, 9.9 * kSecond});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    run(KZNTR, cmd::kAzimuthIntersection, {21, 1, 0, 2, 10.1 * kSecond});
    expect_point(21, -1 / std::tan(10.1 * kSecond), 0);
    auto lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "      21 INTERSECTION ANGLE =  0- 0-10.10");
}

TEST_F(CogoCommands, ALineOfNoLengthGivesNoIntersection) {
    put_point(1, 0, 0);
    put_point(2, 10, 10);
    put_point(3, 5, 5);
    put_point(4, 0, 10);
    // Command 19 with the first line's two points equal: no direction, no
    // point (not a value that is not a number).
    run(KZNTR, cmd::kLineIntersection, {30, 3, 3, 4, 2});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    expect_cleared(30);
    run(KZNTR, cmd::kLineIntersection, {31, 1, 2, 4, 4, kNullValue, 5});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    expect_cleared(31);
    run(KZNTR, cmd::kLineAzimuthIntersection, {32, 3, 3, 4, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    run(KZNTR, cmd::kAzimuthIntersection, {33, 1, 0, 99, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    99 UNDEFINED", " -------- WARNING",
                                         "  NO INTERSECTION"}));
}

// Circle intersections.
TEST_F(CogoCommands, CircleAndLineByTheReferencePoint) {
    put_point(1, 0, 0);
    put_point(5, -10, 3);
    put_point(6, 10, 3);
    put_point(7, -10, 5);
    run(KZNTS, cmd::kCircleAzimuthIntersection, {20, 1, 5, 5, 0, 6});
    expect_point(20, 4, 3);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(20, 4, 3), ""}));
    run(KZNTS, cmd::kCircleBearingIntersection, {21, 1, 5, 5, 0, -6});
    expect_point(21, -4, 3);
    run(KZNTS, cmd::kCircleLineIntersection, {22, 1, 5, 5, 6, 6});
    expect_point(22, 4, 3);
    run(KZNTS, cmd::kCircleAzimuthIntersection, {23, 1, 5, 5, 0, 6, kNullValue, 1});  // the line y = 2
    expect_point(23, std::sqrt(21.0), 2);
    new_screen_lines();
    run(KZNTS, cmd::kCircleAzimuthIntersection, {24, 1, 5, 7, 0, 6});  // a tangent
    EXPECT_EQ(new_screen_lines(), (Lines{"      24 INTERSECTION ANGLE =  0- 0- 0.00", xy_line(24, 0, 5), ""}));
    run(KZNTS, cmd::kCircleLineIntersection, {25, 1, 5, 5, 5, 6});  // a line of no length
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    run(KZNTS, cmd::kCircleAzimuthIntersection, {26, 1, 5, 5, 0, 99});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    99 UNDEFINED", " -------- WARNING",
                                         "  NO INTERSECTION"}));
    expect_cleared(26);
}

TEST_F(CogoCommands, TheCrossingAngleOfALineAndACircleIsReducedIntoOneTurn) {
    // The line y = -5 cos 3 runs west, its azimuth given as minus a half
    // turn, and crosses the circle of radius 5 about the origin at 3 degrees
    // at A = (5 sin 3, -5 cos 3), where the radius points 3 degrees past
    // south (273 degrees). Folded without the reduction, the sum of 273 - 90
    // + 180 = 363 degrees gives -3.
    put_point(1, 0, 0);
    const double y0 = -5 * std::cos(deg(3));
    put_point(2, 10, y0);
    run(KZNTS, cmd::kCircleAzimuthIntersection, {20, 1, 5, 2, -kPi, 2});
    EXPECT_EQ(new_screen_lines(), (Lines{"      20 INTERSECTION ANGLE =  3- 0- 0.00",
                                         xy_line(20, 5 * std::sin(deg(3)), y0), ""}));
}

TEST_F(CogoCommands, TwoCircles) {
    put_point(1, 0, 0);
    put_point(2, 8, 0);
    put_point(3, 4, 10);
    run(KZNTS, cmd::kCircleIntersection, {30, 1, 5, 2, 5, 3});
    expect_point(30, 4, 3);
    run(KZNTS, cmd::kCircleIntersection, {31, 1, 5, 2, 5, -3});
    expect_point(31, 4, -3);
    new_screen_lines();
    run(KZNTS, cmd::kCircleIntersection, {32, 1, 1, 2, 1, 3});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    run(KZNTS, cmd::kCircleIntersection, {33, 1, 5, 1, 5, 3});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  NO INTERSECTION"}));
    expect_cleared(33);
}

// Tangents and perpendiculars.
TEST_F(CogoCommands, TangentsBySignedRadiiAndBySideAndKind) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    run(KZNTF, cmd::kTangentLine, {11, 1, 10, 12, 2, 10});
    expect_point(11, 0, -10);
    expect_point(12, 100, -10);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(11, 0, -10), "", xy_line(12, 100, -10), "",
                                         "     FROM PT   11 TO PT   12  AZ=  90- 0- 0.00  DIST=      100.0000", " "}));
    // Side 1 with angles clockwise: the left of the line from 1 to 2; kind
    // -1 the crossing tangent.
    run(KZNTF, cmd::kTangentLine, {13, 1, 10, 14, 2, 10, kNullValue, 1, 1});
    expect_point(13, 0, 10);
    expect_point(14, 100, 10);
    run(KZNTF, cmd::kTangentLine, {15, 1, 10, 16, 2, 10, kNullValue, 1, -1});
    expect_point(15, 2, std::sqrt(96.0));
    expect_point(16, 98, -std::sqrt(96.0));
    new_screen_lines();
    run(KZNTF, cmd::kTangentLine, {17, 1, 5, 18, 2, 10, kNullValue, 1, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  LARGER RADIUS MUST BE FIRST",
                                         "     FROM PT   17 TO PT   18  AZ=   0- 0- 0.00  DIST=        0.0000", " "}));
    expect_cleared(17);
    expect_cleared(18);
    run(KZNTF, cmd::kTangentLine, {17, 1, 200, 18, 2, 10});
    EXPECT_EQ(new_screen_lines()[1], "  NO TANGENT POSSIBLE");
    // From a point: the circle of radius 3 about 1 and the point (5, 0).
    put_point(3, 5, 0);
    run(KZNTF, cmd::kTangentLine, {19, 1, 3, 20, 3, 0});
    expect_point(19, 1.8, -2.4);
    expect_point(20, 5, 0);
}

TEST_F(CogoCommands, PerpendicularOffsets) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 150, 20);
    put_point(4, -30, -5);
    run(KZNTF, cmd::kPerpendicularOffset, {20, 3, 1, 2});
    expect_point(20, 150, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(20, 150, 0), "",
                                         "     FROM PT    1 TO PT   20  DIST=      150.0000 FORWARD EXTENSION", " ",
                                         "     FROM PT   20 TO PT    3  DIST=       20.0000 LEFT ", " "}));
    run(KZNTF, cmd::kPerpendicularOffset, {21, 4, 1, 2});
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(21, -30, 0), "",
                                         "     FROM PT    1 TO PT   21  DIST=       30.0000 BACK EXTENSION   ", " ",
                                         "     FROM PT   21 TO PT    4  DIST=        5.0000 RIGHT", " "}));
    run(KZNTF, cmd::kPerpendicularOffset, {22, 3, 1, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO OFFSET POSSIBLE"}));
    expect_cleared(22);
}

// Arc areas and angles.
TEST_F(CogoCommands, ArcAreasAndTheRunsAreaValue) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    run(PALSG, cmd::kArcArea, {1, 2, 50});
    EXPECT_EQ(new_screen_lines(), (Lines{"      SEGMENT AREA=     3926.991 SQ.FT.=   0.09015130 ACRES R=   50.0000", " ",
                                         "                      CHORD=  100.0000 DELTA=180- 0- 0.00    L=  157.0796",
                                         " "}));
    run(PALSG, cmd::kArcArea, {1, 2, 49.99});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  RADIUS LESS THAN HALF CHORD"}));
    RUNCM.area_sum = 10000;
    run(PALSG, cmd::kAddArcArea, {1, 2, 50});
    auto lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "              AREA=    13926.991 SQ.FT.=   0.31971972 ACRES");
    run(PALSG, cmd::kSubtractArcArea, {1, 2, 50});
    EXPECT_NEAR(RUNCM.area_sum, 10000, 1e-9);
    // After an area command that found no area there is nothing to add to
    // or take from: refused, and the value stays undefined.
    RUNCM.area_sum = kNullValue;
    new_screen_lines();
    run(PALSG, cmd::kSubtractArcArea, {1, 2, 5000});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  AREA IS UNDEFINED"}));
    EXPECT_EQ(RUNCM.area_sum, kNullValue);
    run(PALSG, cmd::kAddArcArea, {1, 2, 50});
    EXPECT_EQ(RUNCM.area_sum, kNullValue);
}

TEST_F(CogoCommands, AnglesAlongAList) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 100, 100);
    auto list = [&](std::vector<std::int16_t> entries) {
        JOBCM.last_working_entry = JOBCM.last_stored_entry;
        return double(working_list(entries));
    };
    CONVCM.angle_sense = 1;
    run(PALSG, cmd::kFigureAngles, {list({1, 2, 3})});
    EXPECT_EQ(new_screen_lines(),
              (Lines{"   ANGLE    1    2    3       100.0000       270- 0- 0.00        100.0000", " "}));
    CONVCM.angle_sense = -1;
    run(PALSG, cmd::kFigureAngles, {list({1, -3, 1})});  // 1, 2, 3, 1: angles at 2 and 3
    EXPECT_EQ(new_screen_lines(),
              (Lines{"   ANGLE    1    2    3       100.0000        90- 0- 0.00        100.0000", " ",
                     "   ANGLE    2    3    1       100.0000        45- 0- 0.00        141.4214", " "}));
    run(PALSG, cmd::kFigureAngles, {list({1, 2})});
    EXPECT_TRUE(new_screen_lines().empty());
}

}  // namespace
}  // namespace palvik_test
