// The figure intersection commands run on a job with their decoded fields:
// figures crossed with lines, circles and other figures, the corners of
// offset figures and the strips' crossings, corners and fillet tangent
// points against values worked out by hand, and their reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/figcross.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;

class FigureCrossings : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        // B: east along y = 0 to 2, then north to 3.
        put_point(1, 0, 0);
        put_point(2, 100, 0);
        put_point(3, 100, 100);
        new_screen_lines();
    }
    std::int16_t figure_b() { return working_list({1, 2, 3}); }
    // East from N to N + 1 (100, 0), a quarter circle to the right of
    // radius 25 about N + 2 (100, -25) to N + 3 (125, -25), south to N + 4
    // (125, -125): a bend whose arc an offset of 25 or more to the right
    // leaves no radius.
    std::int16_t tight_bend(std::int16_t n) {
        const double xy[5][2] = {{0, 0}, {100, 0}, {100, -25}, {125, -25}, {125, -125}};
        for (int k = 0; k < 5; ++k) put_point(static_cast<std::int16_t>(n + k), xy[k][0], xy[k][1]);
        return working_list({n, static_cast<std::int16_t>(n + 1), static_cast<std::int16_t>(n + 2), kAttributeRight,
                             static_cast<std::int16_t>(n + 3), static_cast<std::int16_t>(n + 4)});
    }
    // North-west from 81 (50, 50) to 82 (0, 100), then a quarter circle to
    // the right of radius 100 about 80 (0, 0) to 83, south to 84. Offset 20
    // to the right, the line lies 50 sqrt 2 + 20 from the centre and the arc
    // has radius 80: they never meet, so the offset fails at 82.
    std::int16_t broken_bend() {
        put_point(81, 50, 50);
        put_point(82, 0, 100);
        put_point(80, 0, 0);
        put_point(83, 100, 0);
        put_point(84, 100, -100);
        return working_list({81, 82, 80, kAttributeRight, 83, 84});
    }
};

TEST_F(FigureCrossings, AFigureAndALine) {
    put_point(5, 50, -10);
    put_point(6, 50, -20);
    // The new point, B, the line's point and azimuth, the reference, then
    // (after placeholders) the offsets of B and of the line.
    run(KZFNT, cmd::kFigureAzimuthIntersection, {7, double(figure_b()), 5, kPi / 2, 6, kNullValue, 0, kNullValue, 0});
    expect_point(7, 50, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{"          INTERSECTION IS ON SEGMENT    1    2", xy_line(7, 50, 0), ""}));
    // The line moved 10 to its right (east) and B 5 to its right (south).
    run(KZFNT, cmd::kFigureAzimuthIntersection, {7, double(figure_b()), 5, kPi / 2, 6, kNullValue, 5, kNullValue, 10});
    expect_point(7, 60, -5);
    // The farthest from 6: the line x = 50 meets only B's first segment; the
    // line y = 50 (azimuth 0 through (0, 50)) meets the second beyond its
    // start, and B's open start on the left.
    put_point(8, 0, 50);
    new_screen_lines();
    run(KZFNT, cmd::kFigureAzimuthIntersection, {9, double(figure_b()), 8, 0, -6});
    expect_point(9, 100, 50);
    EXPECT_EQ(new_screen_lines().front(), "          INTERSECTION IS ON SEGMENT    2    3");
}

TEST_F(FigureCrossings, AFigureAndACircle) {
    // The circle of radius 10 about (50, 5) cuts B's first segment at
    // 50 -+ sqrt 75; the one nearer to 1 is kept.
    put_point(5, 50, 5);
    run(KZFNT, cmd::kFigureCircleIntersection, {7, double(figure_b()), 5, 10, 1});
    expect_point(7, 50 - std::sqrt(75.0), 0);
    run(KZFNT, cmd::kFigureCircleIntersection, {7, double(figure_b()), 5, 10, -1});
    expect_point(7, 50 + std::sqrt(75.0), 0);
    // B moved 10 to its right leaves the circle untouched: no intersection,
    // and the new point is cleared (the point store says what it held).
    new_screen_lines();
    run(KZFNT, cmd::kFigureCircleIntersection, {7, double(figure_b()), 5, 10, 1, kNullValue, 10});
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{" -------- WARNING", "  NO INTERSECTION", " -------- WARNING", "  POINT     7 CHANGED  "}));
    expect_cleared(7);
    run(KZFNT, cmd::kFigureCircleIntersection, {8, double(figure_b()), 19, 10, 1});
    EXPECT_EQ(new_screen_lines(),
              (Lines{" ---------- ERROR", "  POINT    19 UNDEFINED", " -------- WARNING", "  NO INTERSECTION"}));
}

TEST_F(FigureCrossings, TwoFigures) {
    // A from (50, -50) north-east along y = x - 100: it crosses B at the
    // vertex (100, 0), the end of B's first segment and the start of its
    // second; the first found is kept. Moved 10 to its left A is the line
    // y = x - 100 + 10 sqrt 2, which meets both segments: the farther from
    // 1 is on the second.
    put_point(11, 50, -50);
    put_point(12, 150, 50);
    run(KZFNT, cmd::kFigureIntersection, {7, double(figure_b()), double(working_list({11, 12})), 1});
    expect_point(7, 100, 0);
    EXPECT_EQ(new_screen_lines(),
              (Lines{"           INTERSECTION IS ON SEGMENTS    1    2 AND   11   12", xy_line(7, 100, 0), ""}));
    run(KZFNT, cmd::kFigureIntersection,
        {7, double(figure_b()), double(working_list({11, 12})), -1, kNullValue, 0, kNullValue, -10});
    expect_point(7, 100, 10 * std::sqrt(2.0));
    EXPECT_EQ(new_screen_lines().front(), "           INTERSECTION IS ON SEGMENTS    2    3 AND   11   12");
}

TEST_F(FigureCrossings, TheCornersOfAnOffsetFigure) {
    // Offset 0: the figure's own points again.
    run(KZPFG, cmd::kOffsetFigure, {double(figure_b()), 0, 20});
    expect_point(20, 0, 0);
    expect_point(21, 100, 0);
    expect_point(22, 100, 100);
    EXPECT_EQ(new_screen_lines(), (Lines{xy_line(20, 0, 0), "", xy_line(21, 100, 0), "", xy_line(22, 100, 100), ""}));
    // A closed square 10 to the outside: its first point twice, shifted and
    // at the last segment's end, which are not joined.
    put_point(4, 0, 100);
    run(KZPFG, cmd::kOffsetFigure, {double(working_list({1, 2, 3, 4, 1})), 10, 30});
    expect_point(30, 0, -10);
    expect_point(31, 110, -10);
    expect_point(32, 110, 110);
    expect_point(33, -10, 110);
    expect_point(34, -10, 0);
    // The arc's centre is no corner: east, a quarter circle left about 5
    // to 6, north; offset 10 grows the radius to 110.
    put_point(5, 100, 100);
    put_point(6, 200, 100);
    put_point(7, 200, 200);
    run(KZPFG, cmd::kOffsetFigure, {double(working_list({1, 2, 5, kAttributeLeft, 6, 7})), 10, 40});
    expect_point(40, 0, -10);
    expect_point(41, 100, -10);
    expect_point(42, 210, 100);
    expect_point(43, 210, 200);
    EXPECT_EQ(JOBCM.LCDAD, 43);
    new_screen_lines();
    run(KZPFG, cmd::kOffsetFigure, {double(figure_b()), 0, 9998});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE  9998 TO 10000"}));
    EXPECT_EQ(JOBCM.LCDAD, 43) << "nothing stored";
}

// Offset figures that lose an arc, hold a repeated point, or cannot be
// formed at all.
class OffsetFigures : public FigureCrossings {};

TEST_F(OffsetFigures, AnArcWithNoRadiusLeftIsDropped) {
    // Offset 30 to the right of the bend 31 to 35 the arc has no radius
    // left, and the shifted lines y = -30 and x = 95 meet at (95, -30).
    const std::int16_t bend = tight_bend(31);
    run(KZPFG, cmd::kOffsetFigure, {double(bend), 30, 50});
    expect_point(50, 0, -30);
    expect_point(51, 95, -30);
    expect_point(52, 95, -125);
    EXPECT_EQ(JOBCM.LCDAD, 52) << "three corners";
    // The line y = x - 127 meets the offset's last segment at (95, -32),
    // not the shifted first line, which ends at 95; the segment is named
    // by the figure's own points.
    put_point(36, 200, -30);
    put_point(37, 0, -127);
    new_screen_lines();
    run(KZFNT, cmd::kFigureAzimuthIntersection,
        {53, double(bend), 37, kPi / 4, 36, kNullValue, 30});
    expect_point(53, 95, -32);
    EXPECT_EQ(new_screen_lines().front(), "          INTERSECTION IS ON SEGMENT   34   35");
}

TEST_F(OffsetFigures, ARepeatedPointAddsNoCorner) {
    // 1, 2, 2, 3 offset 10: the corners of 1, 2, 3 (to the outside of the
    // bend at 2, which the shifted lines y = -10 and x = 110 meet).
    run(KZPFG, cmd::kOffsetFigure, {double(working_list({1, 2, 2, 3})), 10, 50});
    expect_point(50, 0, -10);
    expect_point(51, 110, -10);
    expect_point(52, 110, 100);
    EXPECT_EQ(JOBCM.LCDAD, 52) << "three corners";
}

TEST_F(OffsetFigures, AnOffsetThatCannotBeFormedStoresNothing) {
    const std::int16_t list = broken_bend();
    put_point(90, 1, 1);
    new_screen_lines();
    run(KZPFG, cmd::kOffsetFigure, {double(list), 20, 90});
    const Lines failure = {" ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT   82"};
    EXPECT_EQ(new_screen_lines(), failure);
    expect_point(90, 1, 1);
    EXPECT_EQ(JOBCM.LCDAD, 90) << "nothing stored";
    // The line y = 80 crosses the offset's first segment, x + y = 100 +
    // 20 sqrt 2, but the offset has no second: the intersection commands
    // give the same error, and leave the new point as it was.
    put_point(85, 0, 80);
    new_screen_lines();
    run(KZFNT, cmd::kFigureAzimuthIntersection, {90, double(list), 85, 0, 85, kNullValue, 20});
    EXPECT_EQ(new_screen_lines(), failure);
    expect_point(90, 1, 1);
    run(KZFNT, cmd::kFigureIntersection,
        {90, double(figure_b()), double(list), 85, kNullValue, 0, kNullValue, 20});
    EXPECT_EQ(new_screen_lines(), failure);
    expect_point(90, 1, 1);
    // A figure with an undefined point: the point store's error alone.
    run(KZFNT, cmd::kFigureAzimuthIntersection, {90, double(working_list({1, 2, 19})), 85, 0, 85});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    19 UNDEFINED"}));
    expect_point(90, 1, 1);
    // Offset 10 it is formed: the line meets the first segment.
    run(KZFNT, cmd::kFigureAzimuthIntersection, {90, double(list), 85, 0, 85, kNullValue, 10});
    expect_point(90, 100 + 10 * std::sqrt(2.0) - 80, 80);
}

class Strips : public FigureCrossings {
protected:
    // Strip 1 along the X axis, strip 2 along the Y axis, both through the
    // origin.
    void crossing_strips() {
        put_point(61, -100, 0);
        put_point(62, 100, 0);
        put_point(63, 0, -100);
        put_point(64, 0, 100);
        list1_ = working_list({61, 62});
        list2_ = working_list({63, 64});
        new_screen_lines();
    }
    void strips(double r, double w1, double w2, std::vector<double> numbers) {
        std::vector<double> fields = {r, double(list1_), w1, double(list2_), w2, 1};
        fields.insert(fields.end(), numbers.begin(), numbers.end());
        run(KZSTI, cmd::kStripIntersection, fields);
    }
    std::int16_t list1_ = 0, list2_ = 0;
};

TEST_F(Strips, CornersAtRightAngles) {
    crossing_strips();
    strips(0, 20, 30, {10, 11, 12, 13, 14});
    expect_point(10, 0, 0);
    // LL: left of east is north, left of north is west.
    expect_point(11, -15, 10);
    expect_point(12, 15, 10);
    expect_point(13, -15, -10);
    expect_point(14, 15, -10);
    const std::string segments = " INTERSECTION IS ON SEGMENTS   61   62 AND   63   64";
    EXPECT_EQ(new_screen_lines(),
              (Lines{"          CL" + segments, xy_line(10, 0, 0), "", "          LL" + segments, xy_line(11, -15, 10), "",
                     "          LR" + segments, xy_line(12, 15, 10), "", "          RL" + segments,
                     xy_line(13, -15, -10), "", "          RR" + segments, xy_line(14, 15, -10), ""}));
}

TEST_F(Strips, FilletTangentPoints) {
    crossing_strips();
    // The fillet's centre lies W / 2 + R off each centre line; its tangent
    // points on the edges, R back towards each centre line.
    strips(5, 20, 30, {0, 11, 0, 0, 41});
    expect_point(11, -20, 15);
    expect_point(12, -20, 10);  // on strip 1's left edge
    expect_point(13, -15, 15);  // on strip 2's left edge
    expect_point(41, 20, -15);
    expect_point(42, 20, -10);
    expect_point(43, 15, -15);
    EXPECT_EQ(JOBCM.LCDAD, 64) << "the crossing and the corners given as 0 are left out";
}

TEST_F(Strips, AFilletOnAnArc) {
    // Strip 1 the quarter circle of radius 100 about 70 (0, 0) turning left
    // from (100, 0), width 10; strip 2 north along x = 50, width 10. Corner
    // LL (fillet 5): on the radius 90 and the line x = 40, so
    // (40, sqrt(90^2 - 40^2)); its tangent point on the arc's left edge
    // (radius 95) on the corner's radial, the other on x = 45.
    put_point(70, 0, 0);
    put_point(71, 100, 0);
    put_point(72, 0, 100);
    put_point(73, 50, -100);
    put_point(74, 50, 200);
    list1_ = working_list({71, 70, kAttributeLeft, 72});
    list2_ = working_list({73, 74});
    strips(5, 10, 10, {10, 20, 0, 0, 0});
    expect_point(10, 50, std::sqrt(10000.0 - 2500.0));
    const double y = std::sqrt(8100.0 - 1600.0);
    expect_point(20, 40, y);
    expect_point(21, 40 * 95 / 90.0, y * 95 / 90.0);
    expect_point(22, 45, y);
}

TEST_F(Strips, NoCrossingClearsEveryPointOfTheCommand) {
    put_point(61, -100, 0);
    put_point(62, 100, 0);
    put_point(63, -100, 50);
    put_point(64, 100, 50);
    list1_ = working_list({61, 62});
    list2_ = working_list({63, 64});
    for (int n : {10, 11, 12, 13, 21, 22, 23}) put_point(static_cast<std::int16_t>(n), 1, 1);
    new_screen_lines();
    strips(5, 20, 30, {10, 11, 0, 0, 21});
    EXPECT_EQ(new_screen_lines().at(1), "  NO INTERSECTION");
    for (int n : {10, 11, 12, 13, 21, 22, 23}) expect_cleared(static_cast<std::int16_t>(n));
}

TEST_F(Strips, ACornerThatIsNotFoundIsClearedWithItsTangentPoints) {
    // Strip 2 east along y = 50, then south along x = 0 from (0, 50).
    // Offset 65 to its right (width 120, fillet 5) it runs along y = -15
    // and then south along x = -65 from (-65, -15) on: strip 1's left edge
    // line y = 15 (width 20 and the fillet) is parallel to the first and
    // lies behind the start of the second. Corner LR is not found.
    put_point(61, -100, 0);
    put_point(62, 100, 0);
    put_point(63, -100, 50);
    put_point(64, 0, 50);
    put_point(65, 0, -50);
    list1_ = working_list({61, 62});
    list2_ = working_list({63, 64, 65});
    for (int n : {12, 13, 14}) put_point(static_cast<std::int16_t>(n), 1, 1);
    new_screen_lines();
    strips(5, 20, 120, {10, 0, 12, 0, 0});
    expect_point(10, 0, 0);
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], " -------- WARNING");
    EXPECT_EQ(lines[4], "  NO INTERSECTION");
    for (int n : {12, 13, 14}) expect_cleared(static_cast<std::int16_t>(n));
}

TEST_F(Strips, AnInnerEdgeWithNoArcLeftHasACorner) {
    // Strip 1 the tight bend 61 to 65, width 90. Its right edge,
    // 45 to the inside of the bend, is y = -45 to x = 80 and then x = 80
    // south. Strip 2 along y = x - 130, width 20: its edges
    // y = x - 130 -+ 10 sqrt 2 (left, then right). The centre lines cross on
    // the arc at (120, -10) (x^2 - 205 x + 10200 = 0); corner RL lies on
    // y = -45, corner RR on x = 80.
    list1_ = tight_bend(61);
    put_point(66, 0, -130);
    put_point(67, 200, 70);
    list2_ = working_list({66, 67});
    new_screen_lines();
    strips(0, 90, 20, {10, 0, 0, 13, 14});
    expect_point(10, 120, -10, 1e-9);
    expect_point(13, 85 - 10 * std::sqrt(2.0), -45, 1e-9);
    expect_point(14, 80, -50 - 10 * std::sqrt(2.0), 1e-9);
}

TEST_F(Strips, AnEdgeThatCannotBeFormedLeavesItsCorners) {
    // Strip 1 the broken bend of the offset figures (its right edge, 20 to
    // the inside, fails at 82), width 40; strip 2 along y = 80, width 20.
    // The left corners are found; the right ones give the error and keep
    // what their numbers held.
    list1_ = broken_bend();
    put_point(61, -200, 80);
    put_point(62, 200, 80);
    list2_ = working_list({61, 62});
    for (int n : {11, 12, 13, 14}) put_point(static_cast<std::int16_t>(n), 1, 1);
    new_screen_lines();
    strips(0, 40, 20, {10, 11, 12, 13, 14});
    // The centre lines cross on the first segment, x + y = 100.
    expect_point(10, 20, 80, 1e-9);
    // Left of north-west is south-west: the edge x + y = 100 - 20 sqrt 2,
    // met by strip 2's left edge y = 90 and its right edge y = 70.
    expect_point(11, 10 - 20 * std::sqrt(2.0), 90, 1e-9);
    expect_point(12, 30 - 20 * std::sqrt(2.0), 70, 1e-9);
    expect_point(13, 1, 1);
    expect_point(14, 1, 1);
    int errors = 0;
    for (const auto& l : new_screen_lines()) errors += l == "  NO OFFSET POSSIBLE AT POINT   82";
    EXPECT_EQ(errors, 2);
}

// The lines of LINES that begin with " =" (the routines' frames), in order.
Lines frames(const Lines& lines) {
    Lines f;
    for (const auto& l : lines)
        if (l.rfind(" =", 0) == 0) f.push_back(l);
    return f;
}

TEST_F(Strips, TraceFrames) {
    crossing_strips();
    UNITCM.ITRSW = 1;
    strips(0, 20, 30, {10, 0, 0, 0, 0});
    run(KZFNT, cmd::kFigureIntersection, {7, double(list1_), double(list2_), 1});
    UNITCM.ITRSW = 2;
    const Lines walk = {" =KZFIN ENTRY=", " =KZFSG ENTRY=", " =KZFSG EXIT=", " =KZFSG ENTRY=", " =KZFSG EXIT=",
                        " =KZFIN EXIT="};
    Lines want = {" =KZSTI ENTRY= "};
    want.insert(want.end(), walk.begin(), walk.end());
    want.push_back(" =KZSTI EXIT= ");
    want.push_back(" =KZFNT ENTRY=");
    want.insert(want.end(), walk.begin(), walk.end());
    want.push_back(" =KZFNT EXIT=");
    EXPECT_EQ(frames(new_screen_lines()), want);
}

}  // namespace
}  // namespace palvik_test
