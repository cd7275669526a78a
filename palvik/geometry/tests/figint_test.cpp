// The figure intersection engine on figures stored in a job: the offset
// segments against values worked out by hand (shifted lines, radii grown by
// the offset, joins solved as a line and a circle by the quadratic formula),
// the candidate keeper, the chord test of arcs, and whole figures crossed
// with lines, circles and other figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/figint.h"

namespace palvik_test {
namespace {

using namespace palvik;

constexpr double kRootHalf = 0.7071067811865476;

struct Seg {
    double sx, sy, ex, ey;
    int turn;
};

class FigureEngine : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        FNTCM = {};
        new_screen_lines();
    }
    // Every offset segment of the list, and whether the walk ended well.
    bool segments(std::int16_t list, double d, std::vector<Seg>& out) {
        out.clear();
        std::int16_t nloc = list, npt = 0, kt = 0, kn = 0;
        double xs = 0, ys = 0, xe = 0, ye = 0, xc = 0, yc = 0, xn = 0, yn = 0;
        do {
            KZFSG(nloc, npt, d, xs, ys, xe, ye, kt, xc, yc, kn, xn, yn);
            if (xs >= kNullValue) return false;
            out.push_back({xs, ys, xe, ye, kt});
        } while (npt != 0);
        return true;
    }
    void expect_segments(const std::vector<Seg>& got, const std::vector<Seg>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].sx, want[i].sx, 1e-9) << "segment " << i + 1;
            EXPECT_NEAR(got[i].sy, want[i].sy, 1e-9) << "segment " << i + 1;
            EXPECT_NEAR(got[i].ex, want[i].ex, 1e-9) << "segment " << i + 1;
            EXPECT_NEAR(got[i].ey, want[i].ey, 1e-9) << "segment " << i + 1;
            EXPECT_EQ(got[i].turn, want[i].turn) << "segment " << i + 1;
        }
    }
    // Figure B against the line through (X, Y) at AZ, both ends open.
    void line_against(std::int16_t list_b, double x, double y, double az, double rx, double ry, int mode) {
        FNTCM = {};
        FNTCM.list_b = list_b;
        FNTCM.a_start_x = x;
        FNTCM.a_start_y = y;
        FNTCM.a_end_x = x + kRayLength * std::cos(az);
        FNTCM.a_end_y = y + kRayLength * std::sin(az);
        FNTCM.ref_x = rx;
        FNTCM.ref_y = ry;
        FNTCM.mode = static_cast<std::int16_t>(mode);
        KZFIN();
    }
    void expect_best(double x, double y, int seg_b, int seg_a = 1) {
        ASSERT_NE(FNTCM.best_b, 0) << "nothing found";
        EXPECT_NEAR(FNTCM.best_x, x, 1e-9);
        EXPECT_NEAR(FNTCM.best_y, y, 1e-9);
        EXPECT_EQ(FNTCM.best_b, seg_b);
        EXPECT_EQ(FNTCM.best_a, seg_a);
    }
};

TEST_F(FigureEngine, AClosedFigureOffsetHasItsInnerJoinsTrimmed) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(4, 0, 10);
    std::vector<Seg> s;
    ASSERT_TRUE(segments(working_list({1, 2, 3, 4, 1}), 1, s));
    // The first start and the last end are only shifted, not joined.
    expect_segments(s, {{0, -1, 11, -1, 0}, {11, -1, 11, 11, 0}, {11, 11, -1, 11, 0}, {-1, 11, -1, 0, 0}});
    ASSERT_TRUE(segments(working_list({1, 2, 3, 4, 1}), -1, s));  // inside
    expect_segments(s, {{0, 1, 9, 1, 0}, {9, 1, 9, 9, 0}, {9, 9, 1, 9, 0}, {1, 9, 1, 0, 0}});
    ASSERT_TRUE(segments(working_list({1, -3}), 0, s));  // a run: the figure's own segments
    expect_segments(s, {{0, 0, 10, 0, 0}, {10, 0, 10, 10, 0}});
}

TEST_F(FigureEngine, ArcsChangeTheirRadiusByTheOffset) {
    // East to 2, a quarter circle to the left about 5 (radius 100), north
    // from 3: every join is tangent, so the ends stay where the shift and the
    // grown radius put them.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(5, 100, 100);
    put_point(3, 200, 100);
    put_point(4, 200, 200);
    const std::int16_t list = working_list({1, 2, 5, kAttributeLeft, 3, 4});
    std::vector<Seg> s;
    ASSERT_TRUE(segments(list, 10, s));
    expect_segments(s, {{0, -10, 100, -10, 0}, {100, -10, 210, 100, 1}, {210, 100, 210, 200, 0}});
    ASSERT_TRUE(segments(list, -10, s));
    expect_segments(s, {{0, 10, 100, 10, 0}, {100, 10, 190, 100, 1}, {190, 100, 190, 200, 0}});
    // The same path reversed turns right: the offset now shrinks the arc.
    ASSERT_TRUE(segments(working_list({4, 3, 5, kAttributeRight, 2, 1}), 10, s));
    expect_segments(s, {{190, 200, 190, 100, 0}, {190, 100, 100, 10, -1}, {100, 10, 0, 10, 0}});
}

TEST_F(FigureEngine, ALineJoinsAnArcWhereTheyCross) {
    // North-east from 1 (0, -100) to 2 (100, 0), then the quarter circle to
    // the left about 3 (0, 0) to 4 (0, 100). Offset 10: the line becomes
    // y = x - 100 - 10 sqrt 2 and the arc's radius 110. They meet where
    // x^2 + (x - c)^2 = 110^2, c = 100 + 10 sqrt 2; of the two roots the one
    // nearer the shifted end (100 + 5 sqrt 2, -5 sqrt 2).
    put_point(1, 0, -100);
    put_point(2, 100, 0);
    put_point(3, 0, 0);
    put_point(4, 0, 100);
    const double c = 100 + 10 * std::sqrt(2.0);
    const double x = (2 * c + std::sqrt(4 * c * c - 8 * (c * c - 110 * 110))) / 4;
    std::vector<Seg> s;
    ASSERT_TRUE(segments(working_list({1, 2, 3, kAttributeLeft, 4}), 10, s));
    expect_segments(s, {{10 * kRootHalf, -100 - 10 * kRootHalf, x, x - c, 0}, {x, x - c, 0, 110, 1}});
}

TEST_F(FigureEngine, ARepeatedPointAddsNoOffsetPoint) {
    // Point 2 twice: the segment of no length stays a point at the corner
    // where y = -10 meets the north-east line moved 10 to its right,
    // y = x - 100 - 10 sqrt 2; the segment after it starts there.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 200, 100);
    std::vector<Seg> s;
    ASSERT_TRUE(segments(working_list({1, 2, 2, 3}), 10, s));
    const double corner = 90 + 10 * std::sqrt(2.0);
    const double ex = 200 + 10 * kRootHalf, ey = 100 - 10 * kRootHalf;
    expect_segments(s, {{0, -10, corner, -10, 0}, {corner, -10, corner, -10, 0}, {corner, -10, ex, ey, 0}});
    // At the end of a figure the repeated point is passed over: the
    // segment before it is the last; at the start it is a point at the
    // first segment's shifted start.
    ASSERT_TRUE(segments(working_list({1, 2, 2}), 10, s));
    expect_segments(s, {{0, -10, 100, -10, 0}});
    ASSERT_TRUE(segments(working_list({1, 1, 2}), 10, s));
    expect_segments(s, {{0, -10, 0, -10, 0}, {0, -10, 100, -10, 0}});
    EXPECT_EQ(new_screen_lines(), std::vector<std::string>{});
}

TEST_F(FigureEngine, AnOffsetThatReachesAnArcsRadiusOnItsInsideDropsTheArc) {
    // East from 1 to 2, a quarter circle to the right about 3 of radius 25
    // to 4, south to 5. Offset to the right (the arc's inside) by 25 or 30
    // leaves the arc no radius: the shifted lines y = -d and x = 125 - d
    // meet at (125 - d, -d), and the arc is a point there. Offset 20 keeps
    // it (radius 5, tangent to both lines); offset -30 grows it to 55.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 100, -25);
    put_point(4, 125, -25);
    put_point(5, 125, -125);
    const std::int16_t list = working_list({1, 2, 3, kAttributeRight, 4, 5});
    std::vector<Seg> s;
    for (double d : {30.0, 25.0}) {
        ASSERT_TRUE(segments(list, d, s)) << d;
        const double cx = 125 - d, cy = -d;
        expect_segments(s, {{0, -d, cx, cy, 0}, {cx, cy, cx, cy, 0}, {cx, cy, cx, -125, 0}});
    }
    ASSERT_TRUE(segments(list, 20, s));
    expect_segments(s, {{0, -20, 100, -20, 0}, {100, -20, 105, -25, -1}, {105, -25, 105, -125, 0}});
    ASSERT_TRUE(segments(list, -30, s));
    expect_segments(s, {{0, 30, 100, 30, 0}, {100, 30, 155, -25, -1}, {155, -25, 155, -125, 0}});
    // A figure that is only that arc has nothing left to offset.
    EXPECT_FALSE(segments(working_list({2, 3, kAttributeRight, 4}), 30, s));
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT    2"}));
}

TEST_F(FigureEngine, TheWalkFailsOnAnUndefinedPointOrASinglePoint) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    std::vector<Seg> s;
    EXPECT_FALSE(segments(working_list({1, 2, 9}), 5, s));
    EXPECT_EQ(s.size(), 0u) << "the first segment's join reads point 9";
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  POINT     9 UNDEFINED"}));
    EXPECT_FALSE(segments(working_list({9, 1, 2}), 5, s));
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  POINT     9 UNDEFINED"}));
    // A single point, or a point repeated, has no segment to offset.
    for (auto list : {std::vector<std::int16_t>{1}, {1, 1}}) {
        EXPECT_FALSE(segments(working_list(list), 5, s));
        EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT    1"}));
    }
}

TEST_F(FigureEngine, OffsetPiecesThatNeverMeetEndTheWalkAtTheirJoin) {
    // North-west from 1 (50, 50) to 2 (0, 100), then a quarter circle to the
    // right about 10 (0, 0), radius 100, to 3 (100, 0). Offset 20 to the
    // right moves the line away from the centre, to 50 sqrt 2 + 20 = 90.71
    // from it, and shrinks the arc to radius 80: they have no point in
    // common, and the walk fails at point 2.
    put_point(1, 50, 50);
    put_point(2, 0, 100);
    put_point(10, 0, 0);
    put_point(3, 100, 0);
    put_point(4, 100, -100);
    std::vector<Seg> s;
    EXPECT_FALSE(segments(working_list({1, 2, 10, kAttributeRight, 3, 4}), 20, s));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].sx, 50 + 20 * kRootHalf, 1e-9);
    EXPECT_NEAR(s[0].sy, 50 + 20 * kRootHalf, 1e-9);
    EXPECT_GE(s[0].ex, kNullValue) << "the end met nothing";
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT    2"}));
    // Offset 10 they still meet (80.71 from the centre, radius 90).
    EXPECT_TRUE(segments(working_list({1, 2, 10, kAttributeRight, 3, 4}), 10, s));
}

TEST_F(FigureEngine, TheKeeperTakesTheNearestOrTheFarthest) {
    struct Case {
        const char* name;
        int mode;
        std::vector<std::pair<double, double>> offered;
        double x, y;
    } cases[] = {
        {"nearest", 1, {{20, 0}, {10, 0}}, 10, 0},
        {"farthest", -1, {{10, 0}, {20, 0}}, 20, 0},
        {"a tie keeps the first", 1, {{0, 10}, {10, 0}}, 0, 10},
        {"a tie keeps the first, farthest", -1, {{0, 10}, {10, 0}}, 0, 10},
        {"a null candidate is ignored", 1, {{kNullValue, kNullValue}, {0, 30}}, 0, 30},
    };
    for (const auto& c : cases) {
        FNTCM = {};
        FNTCM.mode = static_cast<std::int16_t>(c.mode);
        FNTCM.current_b = 1;
        for (auto [x, y] : c.offered) KZCLM(x, y);
        EXPECT_EQ(FNTCM.best_b, 1) << c.name;
        EXPECT_EQ(FNTCM.best_x, c.x) << c.name;
        EXPECT_EQ(FNTCM.best_y, c.y) << c.name;
    }
    FNTCM = {};
    FNTCM.current_b = 1;
    KZCLM(kNullValue, 0);
    EXPECT_EQ(FNTCM.best_b, 0) << "nothing kept";
}

TEST_F(FigureEngine, AnArcKeepsOnlyPointsOnItsSideOfTheChord) {
    // The quarter circle from (10, 0) to (0, 10) about the origin, turning
    // left, and the line y = 5: the circle is met at (+-sqrt 75, 5); only the
    // point beyond the chord x + y = 10 is on the arc.
    FNTCM = {};
    FNTCM.current_b = 1;
    KZGCL(1, 10, 0, 1, 0, 10, 1, 0, 0, 0, -20, 5, 0, 20, 5);
    ASSERT_EQ(FNTCM.best_b, 1);
    EXPECT_NEAR(FNTCM.best_x, std::sqrt(75.0), 1e-9);
    EXPECT_NEAR(FNTCM.best_y, 5, 1e-9);
    // Bounded, the segment from (-20, 5) to (0, 5) does not reach the arc.
    FNTCM = {};
    FNTCM.current_b = 1;
    KZGCL(1, 10, 0, 1, 0, 10, 1, 0, 0, 1, -20, 5, 1, 0, 5);
    EXPECT_EQ(FNTCM.best_b, 0);
    // With the arc's end open, its forward tangent from (0, 10) runs west
    // along y = 10 and meets the line x = -5 at (-5, 10); the circle itself
    // is met there only on the centre's side of the chord.
    FNTCM = {};
    FNTCM.current_b = 1;
    KZGCL(1, 10, 0, 0, 0, 10, 1, 0, 0, 0, -5, -50, 0, -5, 50);
    ASSERT_EQ(FNTCM.best_b, 1);
    EXPECT_NEAR(FNTCM.best_x, -5, 1e-9);
    EXPECT_NEAR(FNTCM.best_y, 10, 1e-9);
}

TEST_F(FigureEngine, ALineAgainstAFigure) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    put_point(3, 100, 100);
    const std::int16_t list = working_list({1, 2, 3});
    // The first segment is parallel to the line; the second is met above
    // its bounded start.
    line_against(list, 0, 50, 0, 0, 0, 1);
    expect_best(100, 50, 2);
    // A figure of one segment is open at both ends.
    line_against(working_list({1, 2}), 150, -30, CONSCM.half_pi, 0, 0, 1);
    expect_best(150, 0, 1);
    // The line x = 50 meets the first segment; beyond the open end of the
    // second, at (100, y) it is never met again.
    line_against(list, 50, -10, CONSCM.half_pi, 50, -20, 1);
    expect_best(50, 0, 1);
    // The line y = x - 10 meets segment 1 at (10, 0) and segment 2 at
    // (100, 90): the farthest from the origin is kept.
    line_against(list, 10, 0, CONSCM.half_pi / 2, 0, 0, -1);
    expect_best(100, 90, 2);
    line_against(list, 10, 0, CONSCM.half_pi / 2, 0, 0, 1);
    expect_best(10, 0, 1);
    // A repeated first point leaves the figure's start open: the line
    // x = -50 meets the first segment with a length, the second of the
    // list, before its start.
    line_against(working_list({1, 1, 2, 3}), -50, -10, CONSCM.half_pi, 0, 0, 1);
    expect_best(-50, 0, 2);
}

TEST_F(FigureEngine, AFigureAgainstAFigure) {
    // B east along y = 0 and then north along x = 100; A north from
    // (50, -50) to (50, -25), then north-east along y = x - 75 in two
    // segments: its second segment crosses B's first at (75, 0); its first
    // stops short of y = 0.
    for (auto [n, x, y] : {std::tuple{1, 0, 0}, {2, 100, 0}, {3, 100, 100}, {11, 50, -50}, {12, 50, -25},
                           {13, 87.5, 12.5}, {14, 112.5, 37.5}})
        put_point(static_cast<std::int16_t>(n), x, y);
    FNTCM = {};
    FNTCM.list_b = working_list({1, 2, 3});
    FNTCM.list_a = working_list({11, 12, 13, 14});
    FNTCM.ref_x = 80;
    FNTCM.ref_y = 0;
    KZFIN();
    expect_best(75, 0, 1, 2);
    // Farthest from (80, 0): A's last segment meets B's second segment
    // where y = x - 75 meets x = 100.
    FNTCM = {};
    FNTCM.list_b = working_list({1, 2, 3});
    FNTCM.list_a = working_list({11, 12, 13, 14});
    FNTCM.ref_x = 80;
    FNTCM.ref_y = 0;
    FNTCM.mode = -1;
    KZFIN();
    expect_best(100, 25, 2, 3);
    // An undefined point of A: nothing found.
    FNTCM.list_b = working_list({1, 2, 3});
    FNTCM.list_a = working_list({11, 12, 99});
    FNTCM.a_iterator = 0;
    FNTCM.a_open_start = 0;
    FNTCM.best_b = 0;
    KZFIN();
    EXPECT_EQ(FNTCM.best_b, 0);
}

TEST_F(FigureEngine, ACircleAgainstArcsAndLines) {
    // A whole circle of radius 10 about (50, 5), closed at its ends, against
    // B (0, 0) to (100, 0): the crossings (50 -+ sqrt 75, 0); the nearer to
    // the reference (40, -20) is kept.
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    auto circle = [&](std::int16_t list, double cx, double cy, double r, double rx, double ry) {
        FNTCM = {};
        FNTCM.list_b = list;
        FNTCM.a_start_x = FNTCM.a_end_x = cx + r;
        FNTCM.a_start_y = FNTCM.a_end_y = cy;
        FNTCM.a_centre_x = cx;
        FNTCM.a_centre_y = cy;
        FNTCM.a_turn = 1;
        FNTCM.a_open_start = 1;
        FNTCM.a_iterator = 1;
        FNTCM.ref_x = rx;
        FNTCM.ref_y = ry;
        KZFIN();
    };
    circle(working_list({1, 2}), 50, 5, 10, 40, -20);
    expect_best(50 - std::sqrt(75.0), 0, 1);
    // B a half circle to the right about 6 (50, 0) from 1 to 2 over the top
    // (radius 50); the circle of radius 30 about (50, 60) meets it where the
    // common chord of the two circles lies: y = (60^2 + 50^2 - 30^2) / 120
    // = 43.333, x = 50 -+ sqrt(50^2 - y^2).
    put_point(6, 50, 0);
    const double y = (3600.0 + 2500.0 - 900.0) / 120.0;
    circle(working_list({1, 6, kAttributeRight, 2}), 50, 60, 30, 0, 60);
    expect_best(50 - std::sqrt(2500 - y * y), y, 1);
    // The same half circle under the line: nothing.
    circle(working_list({2, 6, kAttributeRight, 1}), 50, 60, 30, 0, 60);
    EXPECT_EQ(FNTCM.best_b, 0);
}

TEST_F(FigureEngine, AnInterruptRequestEndsWithNothingFound) {
    put_point(1, 0, 0);
    put_point(2, 100, 0);
    INTRCM.go_on = -1;
    line_against(working_list({1, 2}), 50, -10, CONSCM.half_pi, 0, 0, 1);
    EXPECT_EQ(FNTCM.best_b, 0);
    INTRCM.go_on = 1;
}

}  // namespace
}  // namespace palvik_test
