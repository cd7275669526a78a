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
