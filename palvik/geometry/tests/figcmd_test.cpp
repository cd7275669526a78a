// The figure commands run on a job with their decoded fields: the figure
// transform and the area adjustment, their stored points against values
// worked out by hand, their report lines from the layouts, and their
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/areafix.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/figdiv.h"
#include "palvik/geometry/plane.h"
#include "palvik/geometry/transform.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;

class FigureCommands : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        new_screen_lines();
    }
    // Commands that refuse their fields: each prints its message lines.
    struct Refusal {
        const char* name;
        std::vector<double> fields;
        Lines lines;
    };
    void expect_refusals(void (*routine)(), std::int16_t command, const std::vector<Refusal>& cases) {
        for (const auto& c : cases) {
            run(routine, command, c.fields);
            EXPECT_EQ(new_screen_lines(), c.lines) << c.name;
        }
    }
    bool defined(std::int16_t n) {
        double px = 0, py = 0;
        KZGET(static_cast<std::int16_t>(-n), px, py);
        return px < kNullValue;
    }
};

// The transform: list 1, list 2, base 1, base 2, the angle, a placeholder,
// the scale.
TEST_F(FigureCommands, TransformTurnsAndMovesOntoTheSecondList) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(11, 100, 100, 55.0);
    const std::int16_t list1 = working_list({1, 2, 3}), list2 = working_list({11, 12, 13});
    run(KZMER, cmd::kTransformFigure, {double(list1), double(list2), 1, 11, kPi / 2});
    expect_point(11, 100, 100);
    expect_point(12, 100, 110);
    expect_point(13, 90, 110);
    // The azimuth from 1 to 11 is 45 degrees clockwise from north, the
    // distance 100 sqrt 2; a quarter turn counter-clockwise is 270 degrees
    // in the user's clockwise sense.
    EXPECT_EQ(new_screen_lines(),
              (Lines{"                                     SHIFT =  45- 0- 0.00        141.4214",
                     "                          CONVERSION ANGLE = 270- 0- 0.00",
                     "                              SCALE FACTOR =     1.000000000", " "}));
    PNTCM = {};
    PNTCM.NBF = 11;
    std::int16_t iex = 0;
    PALPD(1, 1, 1, iex);
    EXPECT_EQ(PNTCM.elevation, kNullValue) << "a stored point loses its elevation";
}

TEST_F(FigureCommands, TransformPairsTheBasePoints) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(12, 100, 100);
    // Base 2 is the second entry of list 2: 1 -> 12, 2 -> 13, 3 -> 11.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3})), double(working_list({11, 12, 13})), 1, 12,
                                       kPi / 2});
    expect_point(12, 100, 100);
    expect_point(13, 100, 110);
    expect_point(11, 90, 110);
    // Scaled by 2 and turned by 30 degrees: (10, 0) becomes 20 (cos 30,
    // sin 30) from the base.
    new_screen_lines();
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({21, 22})), 1, 12,
                                       kPi / 6, kNullValue, 2});
    expect_point(21, 100, 100);
    expect_point(22, 100 + 20 * std::cos(kPi / 6), 100 + 10);
    EXPECT_EQ(new_screen_lines().at(2), "                              SCALE FACTOR =     2.000000000");
}

TEST_F(FigureCommands, TransformSkipsRepeatedPointsAndNullsUndefinedOnes) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(11, 0, 0);
    put_point(14, 7, 7);
    // The closed list: the repeated 1 is passed over and 14 is left alone.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3, 1})), double(working_list({11, 12, 13, 14})),
                                       1, 11, 0});
    expect_point(12, 10, 0);
    expect_point(13, 10, 10);
    expect_point(14, 7, 7);
    // Point 50 lies beyond the highest point, 4 is not defined: their
    // partners are stored null.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 50, 4})), double(working_list({31, 32, 33})), 1, 11,
                                       0});
    EXPECT_TRUE(defined(31));
    EXPECT_FALSE(defined(32));
    EXPECT_FALSE(defined(33));
    EXPECT_EQ(coordinate_record("KZ001KZC", 33).x, kNullValue);
}

TEST_F(FigureCommands, TransformReadsTheFirstListBeforeStoringAnyPoint) {
    // 1, 2, 3 along the X axis turned a half turn onto 2, 3, 4 with 2 as the
    // second base: the shape as it was, even though 2 and 3 are stored over.
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 20, 0);
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3})), double(working_list({2, 3, 4})), 1, 2, kPi});
    expect_point(2, 10, 0);
    expect_point(3, 0, 0);
    expect_point(4, -10, 0);
}

TEST_F(FigureCommands, TransformRefusesASmallerSecondList) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(11, 5, 5);
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({11})), 1, 11, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SECOND FIGURE SMALLER THAN FIRST"}));
    EXPECT_EQ(JOBCM.LCDAD, 11) << "nothing stored";
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({11, 12})), 1, 19, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    19 UNDEFINED"}));
    EXPECT_FALSE(defined(12));
}

// The area adjustment: the figure, the area, P1, P2, the two mode points, a
// placeholder and the further points that move.
class AreaAdjustment : public FigureCommands {
protected:
    // The square 1 (0, 0), 2 (100, 0), 3 (100, 100), 4 (0, 100) as a closed
    // list.
    std::int16_t square() {
        put_point(1, 0, 0);
        put_point(2, 100, 0);
        put_point(3, 100, 100);
        put_point(4, 0, 100);
        return working_list({1, 2, 3, 4, 1});
    }
    void adjust(std::int16_t list, double area, std::int16_t p1, std::int16_t p2, std::int16_t m5 = 0,
                std::int16_t m6 = 0, std::vector<std::int16_t> more = {}) {
        std::vector<double> fields = {double(list), area, double(p1), double(p2), double(m5), double(m6)};
        if (!more.empty()) {
            fields.push_back(kNullValue);
            fields.push_back(double(working_list(more)));
        }
        run(KZJAR, cmd::kAdjustArea, fields);
    }
    // No point of the job holds a value that is not a number.
    void expect_all_finite() {
        for (int n = 1; n <= JOBCM.LCDAD; ++n) {
            CoordinateBytes r = coordinate_record("KZ001KZC", n + 1);
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << "point " << n;
        }
    }
};

TEST_F(AreaAdjustment, AParallelSideOfARectangle) {
    adjust(square(), 12000, 2, 3);
    expect_point(2, 120, 0);
    expect_point(3, 120, 100);
    expect_point(1, 0, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{"     ORIGINAL AREA=    10000.000 SQ.FT.",
                                         "        FINAL AREA=    12000.000 SQ.FT.", ""}));
}

TEST_F(AreaAdjustment, AParallelSideOfATrapezoid) {
    // 1 (0, 0), 2 (100, 0), 3 (60, 80), 4 (0, 80): 6400 square feet. The
    // side 2-3 moved parallel keeps both bases 80 apart, so 1600 more is a
    // shift of 20 along each base.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 60, 80);
    put_point(4, 0, 80);
    adjust(working_list({1, 2, 3, 4, 1}), 8000, 2, 3);
    expect_point(2, 120, 0, 1e-6);
    expect_point(3, 80, 80, 1e-6);
    EXPECT_EQ(new_screen_lines(), (Lines{"     ORIGINAL AREA=     6400.000 SQ.FT.",
                                         "        FINAL AREA=     8000.000 SQ.FT.", ""}));
}

TEST_F(AreaAdjustment, ASideTurnedAboutAPivot) {
    // Turning 2-3 about 2 cuts the triangle 2, 3, 3' off the square: 500
    // less is 100 tan(a) 100 / 2, so tan(a) = 0.1 and 3 slides to (90, 100).
    adjust(square(), 9500, 2, 3, 2);
    expect_point(2, 100, 0, 1e-6);
    expect_point(3, 90, 100, 1e-5);
    EXPECT_EQ(new_screen_lines().back(), "");
}

TEST_F(AreaAdjustment, AnEndSlidesAlongAnArc) {
    // The quarter disc about 5 (0, 0) of radius 100: 2 (100, 0), the arc to
    // 3 (0, 100), 4 (0, 0), back to 2. Its side 3-4 moved east to x = t
    // leaves r^2 pi / 4 - (t sqrt(r^2 - t^2) / 2 + r^2 asin(t / r) / 2); for
    // t = 50 that is the target below, with 3 on the arc at (50, 50 sqrt 3).
    put_point(2, 100, 0);
    put_point(5, 0, 0);
    put_point(3, 0, 100);
    put_point(4, 0, 0);
    const double r = 100, t = 50;
    const double target = r * r * kPi / 4 - (t * std::sqrt(r * r - t * t) / 2 + r * r * std::asin(t / r) / 2);
    adjust(working_list({2, 5, kAttributeLeft, 3, 4, 2}), target, 3, 4);
    expect_point(3, 50, 50 * std::sqrt(3.0), 1e-5);
    expect_point(4, 50, 0, 1e-5);
    expect_point(5, 0, 0);
}

TEST_F(AreaAdjustment, FurtherPointsMoveOnceEach) {
    // 7 is on the side and in the further list twice, 8 is off the figure:
    // each moves once, by the 20 of the parallel shift.
    square();
    put_point(7, 100, 50);
    put_point(8, 150, 50);
    adjust(working_list({1, 2, 7, 3, 4, 1}), 12000, 2, 3, 0, 0, {7, 8, 7});
    expect_point(7, 120, 50, 1e-9);
    expect_point(8, 170, 50, 1e-9);
}

TEST_F(AreaAdjustment, ASidePushedPastItsNeighboursEnd) {
    // The square 1 to 4 joined on its left to the rectangle x from -300 to
    // 0, y from -100 to 200, through 4, 5 (0, 200), 6 (-300, 200),
    // 7 (-300, -100), 8 (0, -100): 100000 in all. With 2-3 at x the area is
    // 90000 + 100 x, so 88000 puts the side at x = -20, past 1 and 4: both
    // ends have slid past their neighbours, and the figure, notched, does
    // not cross itself.
    square();
    put_point(5, 0, 200);
    put_point(6, -300, 200);
    put_point(7, -300, -100);
    put_point(8, 0, -100);
    adjust(working_list({1, 2, 3, 4, 5, 6, 7, 8, 1}), 88000, 2, 3);
    expect_point(2, -20, 0, 1e-6);
    expect_point(3, -20, 100, 1e-6);
    EXPECT_EQ(new_screen_lines(),
              (Lines{"     ORIGINAL AREA=   100000.000 SQ.FT.", " -------- WARNING", "  SIDE AT    3 HAS CHANGED DIRECTION",
                     "        FINAL AREA=    88000.000 SQ.FT.", ""}));
}

TEST_F(AreaAdjustment, AResultThatCrossesItselfMovesNothing) {
    // The pentagon 1 (0, 0), 2 (100, 0), 3 (100, 100), 4 (0, 100),
    // 5 (-100, 50) holds 15000; with 2-3 at x the signed sum is 100 x + 5000,
    // so 3000 would put the side at x = -20, across the sides 4-5 and 5-1.
    square();
    put_point(5, -100, 50);
    const std::int16_t errors = RUNCM.error_count;
    adjust(working_list({1, 2, 3, 4, 5, 1}), 3000, 2, 3);
    EXPECT_EQ(new_screen_lines(),
              (Lines{"     ORIGINAL AREA=    15000.000 SQ.FT.", " ---------- ERROR", "  ADJUSTED FIGURE CROSSES ITSELF",
                     "        FINAL AREA=    15000.000 SQ.FT.", ""}));
    EXPECT_EQ(RUNCM.error_count, errors + 1);
    expect_point(2, 100, 0);
    expect_point(3, 100, 100);

    // The quadrilateral 21 (1000, 1000), 22 (1000, 1300), 23 (1250, 1350),
    // 24 (1280, 950) holds 92750; 23-24 turned about 24 slides 23 along
    // 22-23 to 23' = 22 + s (250, 50), and the area is the triangle
    // 21, 22, 24 (300 * 280 / 2 = 42000) and the triangle 22, 23', 24,
    // which grows with s: 42000 + 50750 s. 60000 is s = 18000 / 50750;
    // 40000 would take 23 past 22, and the figure across itself.
    put_point(21, 1000, 1000);
    put_point(22, 1000, 1300);
    put_point(23, 1250, 1350);
    put_point(24, 1280, 950);
    const std::int16_t quad = working_list({21, 22, 23, 24, 21});
    adjust(quad, 40000, 23, 24, 24);
    const Lines lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], " ---------- ERROR");
    EXPECT_EQ(lines[2], "  ADJUSTED FIGURE CROSSES ITSELF");
    EXPECT_EQ(lines[3], "        FINAL AREA=    92750.000 SQ.FT.");
    expect_point(23, 1250, 1350);
    expect_point(24, 1280, 950);
    adjust(quad, 60000, 23, 24, 24);
    const double s = 18000.0 / 50750.0;
    expect_point(23, 1000 + 250 * s, 1300 + 50 * s, 1e-5);
    expect_point(24, 1280, 950, 1e-9);
    EXPECT_EQ(new_screen_lines().at(1), "        FINAL AREA=    60000.000 SQ.FT.");
}

TEST_F(AreaAdjustment, AnArcOnTheSideKeepsItsRadius) {
    // The lot 6 (120, 0), 1 (100, 100), the arc to the right of radius 250
    // about 10 to 3 (0, 100), 5 (-20, 0): its frontage sags into the lot.
    // Moved north by t the circle about (50, c + t), c = 100 + sqrt(250^2 -
    // 50^2), meets the side x = 120 - y / 5 where
    // 1.04 y^2 - (28 + 2 k) y + k^2 + 4900 - 62500 = 0, k = c + t (the lower
    // root), and x = -20 + y / 5 at the mirror point. The lot is then the
    // trapezoid under the chord less the circle's segment over it.
    const double r = 250, c = 100 + std::sqrt(r * r - 50 * 50), t = 20, k = c + t;
    const double b = 28 + 2 * k, y = (b - std::sqrt(b * b - 4 * 1.04 * (k * k + 4900 - 62500))) / (2 * 1.04);
    const double x = 120 - y / 5, chord = 2 * x - 100, theta = 2 * std::asin(chord / (2 * r));
    const double target = (140 + chord) / 2 * y - r * r / 2 * (theta - std::sin(theta));
    put_point(6, 120, 0);
    put_point(1, 100, 100);
    put_point(10, 50, c);
    put_point(3, 0, 100);
    put_point(5, -20, 0);
    adjust(working_list({6, 1, 10, kAttributeRight, 3, 5, 6}), target, 1, 3);
    expect_point(10, 50, k, 1e-5);
    expect_point(1, x, y, 1e-5);
    expect_point(3, 100 - x, y, 1e-5);
    Point2 p1, p3, p10;
    KZGET(-1, p1.x, p1.y);
    KZGET(-3, p3.x, p3.y);
    KZGET(-10, p10.x, p10.y);
    EXPECT_NEAR(std::hypot(p1.x - p10.x, p1.y - p10.y), r, 1e-9);
    EXPECT_NEAR(std::hypot(p3.x - p10.x, p3.y - p10.y), r, 1e-9);

    // The same frontage between the side 5-3 and an arc to the right about
    // 7 (210, 70) from 6 to 1, of radius sqrt 13000: 1 slides along that
    // arc and 3 along the line x = -20 + y / 5, while the frontage's circle
    // moves north with its radius.
    put_point(6, 120, 0);
    put_point(1, 100, 100);
    put_point(10, 50, c);
    put_point(3, 0, 100);
    put_point(7, 210, 70);
    new_screen_lines();
    adjust(working_list({5, 6, 7, kAttributeRight, 1, 10, kAttributeRight, 3, 5}), 11500, 1, 3);
    EXPECT_EQ(new_screen_lines().at(1), "        FINAL AREA=    11500.000 SQ.FT.");
    KZGET(-1, p1.x, p1.y);
    KZGET(-3, p3.x, p3.y);
    KZGET(-10, p10.x, p10.y);
    EXPECT_NEAR(p10.x, 50, 1e-9) << "moved north";
    EXPECT_GT(p10.y, c);
    EXPECT_NEAR(std::hypot(p1.x - p10.x, p1.y - p10.y), r, 1e-9);
    EXPECT_NEAR(std::hypot(p3.x - p10.x, p3.y - p10.y), r, 1e-9);
    EXPECT_NEAR(std::hypot(p1.x - 210, p1.y - 70), std::sqrt(13000.0), 1e-9);
    EXPECT_NEAR(p3.x, -20 + p3.y / 5, 1e-9);
}

TEST(AdjustedFigureCrossing, SidesAndArcsThatMeetAwayFromTheirEnds) {
    // Points by number; 5 is the centre of an arc turning left where it is
    // listed with +1.
    struct Case {
        const char* name;
        std::vector<ListPoint> list;
        bool crosses;
    } cases[] = {
        {"a square", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 0}}, false},
        {"a bow-tie: 2-4 and 3-1 cross at (50, 50)", {{1, 0}, {2, 0}, {4, 0}, {3, 0}, {1, 0}}, true},
        {"a repeated point", {{1, 0}, {2, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 0}}, false},
        // The upper half circle from 6 (100, 0) about 5 (50, 0) to 1 (0, 0):
        // the line from 1 to 7 (50, 100) meets its circle again at (20, 40),
        // on the arc; the line to 8 (50, -100) at (20, -40), below it.
        {"a side across an arc", {{6, 0}, {5, 1}, {1, 0}, {7, 0}, {6, 0}}, true},
        {"a side under an arc", {{6, 0}, {5, 1}, {1, 0}, {8, 0}, {6, 0}}, false},
    };
    const std::map<std::int16_t, Point2> at = {{1, {0, 0}},   {2, {100, 0}}, {3, {100, 100}}, {4, {0, 100}},
                                               {5, {50, 0}},  {6, {100, 0}}, {7, {50, 100}},  {8, {50, -100}}};
    for (const auto& c : cases) {
        AdjustedFigure f{c.list, at};
        EXPECT_EQ(crosses_itself(f, {1, 2, 3, 4, 5, 6, 7, 8}), c.crosses) << c.name;
        // Only the edges that hold a moved point are tried.
        EXPECT_FALSE(crosses_itself(f, {})) << c.name;
    }
}

TEST_F(AreaAdjustment, AFailureOrATargetOfNoAreaMovesNothing) {
    const std::int16_t list = square();
    // The side 2-3 turned about 1: its ends slide along y = 0 and y = 100,
    // and the secant does not find a million in 20 tries.
    struct Case {
        const char* name;
        double area;
        Lines lines;
    } cases[] = {
        {"a million, turning about 1", 1000000,
         {"     ORIGINAL AREA=    10000.000 SQ.FT.", " ---------- ERROR", "  AREA NOT FOUND AFTER 20 TRIES",
          "        FINAL AREA=    10000.000 SQ.FT.", ""}},
        {"a negative area", -5000, {" ---------- ERROR", "  INVALID AREA      -5000.000"}},
        {"no area", 0, {" ---------- ERROR", "  INVALID AREA          0.000"}},
    };
    for (const auto& k : cases) {
        const std::int16_t errors = RUNCM.error_count;
        adjust(list, k.area, 2, 3, 1, 0);
        EXPECT_EQ(new_screen_lines(), k.lines) << k.name;
        EXPECT_EQ(RUNCM.error_count, errors + 1) << k.name;
        expect_point(2, 100, 0);
        expect_point(3, 100, 100);
    }
}

TEST_F(AreaAdjustment, APassThatDoesNotChangeTheAreaStopsBeforeMovingAnything) {
    // Shifted along itself (from 2 towards 3) the side only slides back onto
    // its neighbours: the area stays 10000, and the secant step would divide
    // by zero.
    adjust(square(), 12000, 2, 3, 2, 3);
    EXPECT_EQ(new_screen_lines(), (Lines{"     ORIGINAL AREA=    10000.000 SQ.FT.", " ---------- ERROR",
                                         "  AREA NOT FOUND AFTER  1 TRIES", "        FINAL AREA=    10000.000 SQ.FT.",
                                         ""}));
    expect_point(2, 100, 0);
    expect_point(3, 100, 100);
    expect_all_finite();
}

TEST_F(AreaAdjustment, ATargetThatCannotBeReached) {
    // A line through (50, 50) cuts at least 2 * 50 * 50 = 5000 off the
    // corner of the axes: turning the hypotenuse of the triangle 1 (0, 0),
    // 2 (100, 0), 3 (0, 100) about its middle never gives 4000.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 0, 100);
    put_point(9, 50, 50);
    adjust(working_list({1, 2, 3, 1}), 4000, 2, 3, 9);
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], " ---------- ERROR");
    EXPECT_EQ(lines[2], "  AREA NOT FOUND AFTER 20 TRIES");
    expect_all_finite();
}

TEST_F(AreaAdjustment, FaultsOfTheSetUp) {
    const std::int16_t list = square();
    expect_refusals(KZJAR, cmd::kAdjustArea, {
        {"P1 is the first entry", {double(list), 12000, 1, 2, 0, 0}, {" ---------- ERROR", "  POINT     1 OR     2 OUT OF SEQUENCE"}},
        {"P2 is the last entry", {double(list), 12000, 4, 1, 0, 0}, {" ---------- ERROR", "  POINT     4 OR     1 OUT OF SEQUENCE"}},
        {"P2 before P1", {double(list), 12000, 3, 2, 0, 0}, {" ---------- ERROR", "  POINT     3 OR     2 OUT OF SEQUENCE"}},
        {"a direction of no length", {double(list), 12000, 2, 3, 1, 1}, {" ---------- ERROR", "  UNDEFINED DIRECTION"}},
        {"an undefined pivot", {double(list), 12000, 2, 3, 9, 0}, {" ---------- ERROR", "  POINT     9 UNDEFINED"}},
        {"an open figure", {double(working_list({1, 2, 3, 4})), 12000, 2, 3, 0, 0},
         {" ---------- ERROR", "  FIRST POINT DIFFERENT FROM LAST"}},
    });
    expect_point(2, 100, 0);
    expect_point(3, 100, 100);
}

TEST_F(AreaAdjustment, TraceFrames) {
    const std::int16_t list = square();
    UNITCM.ITRSW = 1;
    adjust(list, 12000, 2, 3);
    run(KZMER, cmd::kTransformFigure, {double(list), double(list), 1, 1, 0});
    UNITCM.ITRSW = 2;
    Lines frames;
    for (const auto& l : new_screen_lines())
        if (l.rfind(" =", 0) == 0) frames.push_back(l);
    char entry[80];
    std::snprintf(entry, sizeof entry, " =KZJAR ENTRY= RDATA=%7.1f     12000.000    2.0    3.0    0.0    0.0    0.0",
                  double(list));
    EXPECT_EQ(frames, (Lines{entry, " =KZJAR EXIT= ", " =KZMER ENTRY=", " =KZMER EXIT="}));
}

// The figure division: the figure, the parts, the first new number, a
// placeholder and the new figure's number.
class FigureDivision : public FigureCommands {
protected:
    std::int16_t bend() {
        put_point(1, 0, 0);
        put_point(2, 100, 0);
        put_point(3, 100, 100);
        return working_list({1, 2, 3});
    }
    // The list that ends at the working area's last entry, read back
    // through the entries of the figure file.
    std::vector<std::int16_t> new_list() {
        std::int16_t v = 0;
        PALFA(1, 1, JOBCM.last_working_entry, v);
        EXPECT_EQ(v, kEndMark);
        std::vector<std::int16_t> e;
        for (std::int16_t at = static_cast<std::int16_t>(JOBCM.last_working_entry - 1); at > 0; --at) {
            PALFA(1, 1, at, v);
            if (v >= kEndMark) break;
            e.insert(e.begin(), v);
        }
        return e;
    }
};

TEST_F(FigureDivision, EqualPartsOfAStraightFigure) {
    const std::int16_t list = bend();
    DATACM.rdata(8) = 7;  // a key digit left in the length's field
    run([] { KZDVF(1); }, cmd::kDivideFigure, {double(list), 4, 50, kNullValue, 9});
    expect_point(50, 50, 0);
    expect_point(51, 100, 0);  // on the vertex, under its new number too
    expect_point(52, 100, 50);
    EXPECT_EQ(DATACM.rdata(8), 200);
    EXPECT_EQ(DATACM.division_start, 50);
    EXPECT_EQ(DATACM.NMCMD, cmd::kStoreFigure);
    EXPECT_EQ(DATACM.rdata(1), 9);
    EXPECT_EQ(new_list(), (std::vector<std::int16_t>{1, 50, 51, 2, 52, 3}));
    EXPECT_EQ(new_screen_lines(),
              (Lines{"      50         0.0000        50.0000    SEG    1    2", "",
                     "      51         0.0000       100.0000    SEG    1    2", "",
                     "      52        50.0000       100.0000    SEG    2    3", ""}));
}

TEST_F(FigureDivision, AnArcIsDividedAlongItAndEachPartKeepsTheCentre) {
    // A quarter circle of radius 100 about 5 (0, 0) from 1 (100, 0) to
    // 2 (0, 100): its middle at 45 degrees.
    put_point(1, 100, 0);
    put_point(5, 0, 0);
    put_point(2, 0, 100);
    ALNCM.radius = 123;
    ALNCM.pc_radial = 1.5;
    const struct ALNCM before = ALNCM;
    run([] { KZDVF(1); }, cmd::kDivideFigure, {double(working_list({1, 5, kAttributeLeft, 2})), 2, 60, kNullValue, 4});
    expect_point(60, 100 * std::cos(kPi / 4), 100 * std::sin(kPi / 4));
    EXPECT_NEAR(DATACM.rdata(8), 50 * kPi, 1e-9);
    EXPECT_EQ(new_list(), (std::vector<std::int16_t>{1, 5, kAttributeLeft, 60, 5, kAttributeLeft, 2}));
    EXPECT_EQ(ALNCM.radius, before.radius) << "the current curve is left as it was";
    EXPECT_EQ(ALNCM.pc_radial, before.pc_radial);
}

TEST_F(FigureDivision, AStraightAndAnArcTogether) {
    // 100 along y = 0, then the half circle to the right about 6 (150, 0)
    // over the top to 4 (200, 0): 100 + 50 pi long. Three parts end at
    // (100 + 50 pi) / 3 and twice that: the first on the straight, the
    // second on the arc, (2 (100 + 50 pi) / 3 - 100) / 50 radians on from
    // the arc's start at 180 degrees, turning right (clockwise).
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(6, 150, 0);
    put_point(4, 200, 0);
    const double length = 100 + 50 * kPi;
    run([] { KZDVF(1); }, cmd::kDivideFigure, {double(working_list({1, 2, 6, kAttributeRight, 4})), 3, 70});
    expect_point(70, length / 3, 0);
    const double a = kPi - (2 * length / 3 - 100) / 50;
    expect_point(71, 150 + 50 * std::cos(a), 50 * std::sin(a));
    EXPECT_EQ(DATACM.NMCMD, cmd::kDivideFigure) << "no new list with fewer than five fields";
}

TEST_F(FigureDivision, ItsRefusals) {
    const std::int16_t list = bend();
    expect_refusals([] { KZDVF(1); }, cmd::kDivideFigure, {
        {"one part", {double(list), 1, 50}, {}},
        {"no parts", {double(list), 0, 50}, {" ---------- ERROR", "  INVALID NUMBER OF PARTS     0"}},
        {"past 9999", {double(list), 4, 9998}, {" ---------- ERROR", "  INVALID POINT RANGE  9998 TO 10000"}},
        {"an undefined point", {double(working_list({1, 2, 8})), 2, 50}, {" ---------- ERROR", "  POINT     8 UNDEFINED"}},
        {"a single point", {double(working_list({1})), 2, 50}, {" ---------- ERROR", "  FIGURE HAS NO SEGMENT"}},
    });
    EXPECT_EQ(JOBCM.LCDAD, 3) << "nothing stored";
}

TEST_F(FigureDivision, TheBeamFormListsOnlyWhileTracing) {
    const std::int16_t list = bend();
    run([] { KZDVF(2); }, 0, {double(list), 2, 20, 8, 0});
    expect_point(20, 100, 0);
    EXPECT_TRUE(new_screen_lines().empty());
    EXPECT_EQ(DATACM.rdata(1), 8) << "the beam form's figure number is field 4";
}

}  // namespace
}  // namespace palvik_test
