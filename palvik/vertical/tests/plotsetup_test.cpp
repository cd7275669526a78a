// The plot set-up: one fitting pass on its own (the rotated extremes, the
// centre, the paper needed and the points that do not fit), then the
// fitting command on a job with its reports: one pass when all fits, the
// search through the angles when nothing fits, the grid's rules, and the
// refusals that leave no plot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/vertical/plotrequests.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/tests/plot_fixture.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

TEST(FitPass, ExtremesCentreNeededPaperAndPointsOutside) {
    const std::vector<PlotPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
    // Ample paper at scale 10: all fit about the middle.
    FitPass p = fit_pass(square, 0.0, nullptr, 500.0, 500.0, 10.0);
    EXPECT_EQ(p.outside, 0);
    EXPECT_DOUBLE_EQ(p.cx, 50.0);
    EXPECT_DOUBLE_EQ(p.cy, 50.0);
    EXPECT_DOUBLE_EQ(p.needed_width, 11.0);  // 100 / 10 + 1
    EXPECT_DOUBLE_EQ(p.needed_height, 11.0);
    // A paper of 1 by 1 inch leaves no room: every point off the centre is
    // outside.
    p = fit_pass(square, 0.0, nullptr, 0.0, 0.0, 10.0);
    EXPECT_EQ(p.outside, 4);
    // About a centre point given: the paper needed is measured from it.
    const PlotPoint corner{0, 0};
    p = fit_pass(square, 0.0, &corner, 500.0, 500.0, 10.0);
    EXPECT_DOUBLE_EQ(p.cx, 0.0);
    EXPECT_DOUBLE_EQ(p.needed_width, 21.0);
    // A strip 300 wide and 50 high on tall paper (half sizes 90 and 190):
    // off at 0, all on at a quarter turn.
    const std::vector<PlotPoint> strip = {{0, 0}, {300, 0}, {300, 50}, {0, 50}};
    EXPECT_EQ(fit_pass(strip, 0.0, nullptr, 90.0, 190.0, 20.0).outside, 4);
    p = fit_pass(strip, M_PI / 2, nullptr, 90.0, 190.0, 20.0);
    EXPECT_EQ(p.outside, 0);
    EXPECT_NEAR(p.cx, -25.0, 1e-9);
    EXPECT_NEAR(p.cy, 150.0, 1e-9);
}

class FittingTest : public PlotJobTest {
protected:
    // The square 1 to 4 as requested points.
    static void request_square() {
        decode(cmd::kPlotPoints, {double(working_list({1, -4}))});
        KZPFL();
    }
    static void fit(const std::vector<double>& fields) {
        decode(cmd::kPlotStart, fields);
        KZPFT();
    }
    static std::string angle_line(const std::string& dms, int outside) {
        char b[80];
        std::snprintf(b, sizeof b, "          AT ANGLE%s%6d POINTS DO NOT FIT", dms.c_str(), outside);
        return b;
    }
    static Lines result(const std::string& size, const std::string& angle, double north, double east) {
        char b[80];
        std::snprintf(b, sizeof b, "         %14.4f %14.4f = CENTER OF PAPER", north, east);
        return {"          PAPER SIZE USED =" + size + " INCHES", "          ROTATION ANGLE =" + angle, b, ""};
    }
};

Lines joined(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(FittingTest, OnePassAtAngleZeroWhenAllFits) {
    request_square();
    fit({10, 24, 18});
    EXPECT_EQ(new_screen_lines(), joined({{angle_line("   0- 0- 0.0", 0)},
                                          result("  24.00  18.00", "   0- 0- 0.0", 50.0, 50.0)}));
    EXPECT_EQ(PLOTCM.scale, 10.0);
    EXPECT_EQ(PLOTCM.grid, 10.0);
    EXPECT_EQ(PLOTCM.theta, 0.0);
    // The centre lands in the middle of the paper.
    double px = 0, py = 0;
    std::int16_t on = 0;
    KZPFM(50.0, 50.0, px, py, on);
    EXPECT_DOUBLE_EQ(px, 12.0);
    EXPECT_DOUBLE_EQ(py, 9.0);
    EXPECT_EQ(on, 1);
    KZPFM(0.0, 0.0, px, py, on);
    EXPECT_DOUBLE_EQ(px, 7.0);
    EXPECT_DOUBLE_EQ(py, 4.0);
    KZPFM(-120.0, 0.0, px, py, on);  // 5 inches left of the paper
    EXPECT_EQ(on, 0);
}

TEST_F(FittingTest, NothingFitsTheSearchTriesTenAnglesAndKeepsTheBest) {
    request_square();
    fit({10, 1, 1});  // no room at all
    // 0 and a quarter turn, then the best (0) less and plus an eighth, a
    // sixteenth, a 32nd and a 64th of a turn; in the user's clockwise sense.
    const char* angles[] = {"   0- 0- 0.0",  " 270- 0- 0.0", "  45- 0- 0.0",  " 315- 0- 0.0", "  22-30- 0.0",
                            " 337-30- 0.0", "  11-15- 0.0", " 348-45- 0.0", "   5-37-30.0", " 354-22-30.0"};
    Lines want;
    for (const char* a : angles) want.push_back(angle_line(a, 4));
    // The largest paper needed, at an eighth of a turn: the square's
    // diagonal 141.42 / 10 + 1.
    want.push_back("          IF PAPER SIZE WERE   15.14   15.14 IN, ALL POINTS WOULD FIT");
    want.push_back("             BUT SINCE IT IS    1.00    1.00 IN");
    want.push_back("             4 POINTS DO NOT FIT");
    want = joined({want, result("   1.00   1.00", "   0- 0- 0.0", 50.0, 50.0)});
    EXPECT_EQ(new_screen_lines(), want);
    EXPECT_EQ(PLOTCM.scale, 10.0);  // the plot is set up all the same
}

TEST_F(FittingTest, AGivenAngleAndCentreTakeOnePass) {
    request_square();
    // 30 degrees clockwise about point 5.
    fit({10, 24, 18, kNullValue, 0, kNullValue, -30.0 * M_PI / 180.0, kNullValue, 5});
    EXPECT_EQ(new_screen_lines(), joined({{angle_line("  30- 0- 0.0", 0)},
                                          result("  24.00  18.00", "  30- 0- 0.0", 50.0, 50.0)}));
    EXPECT_NEAR(PLOTCM.theta, 2 * M_PI - M_PI / 6, 1e-12);
}

TEST_F(FittingTest, AtAGivenAngleThePaperNeededIsItsWidthAndHeight) {
    // A strip 40 wide and 200 high about its middle (20, 100), at angle 0 on
    // paper 12 wide and 8 high, scale 10: it needs 2 x 20 / 10 + 1 = 5 by
    // 2 x 100 / 10 + 1 = 21 inches, in that order, as it cannot be turned.
    put_point(11, 0, 0);
    put_point(12, 40, 0);
    put_point(13, 40, 200);
    put_point(14, 0, 200);
    put_point(15, 20, 100);
    decode(cmd::kPlotPoints, {double(working_list({11, -14}))});
    KZPFL();
    new_screen_lines();
    fit({10, 12, 8, kNullValue, 0, kNullValue, 0.0, kNullValue, 15});
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{angle_line("   0- 0- 0.0", 4), "          IF PAPER SIZE WERE    5.00   21.00 IN, ALL POINTS WOULD FIT",
                     "             BUT SINCE IT IS   12.00    8.00 IN", "             4 POINTS DO NOT FIT"}));
}

TEST_F(FittingTest, TheGridSizeRules) {
    struct Case {
        double scale, grid, kept;
    };
    // Without a grid: 10 inches, or 1 / scale when 10 inches round to no
    // whole ground unit.
    for (const Case c : {Case{100, 0, 10}, Case{0.04, 0, 25}, Case{0.01, 0, 100}, Case{100, 1, 1}, Case{0.3, 10, 10}}) {
        PLOTCM.scale = 0.0;
        fit({c.scale, 24, 18, kNullValue, c.grid, kNullValue, 0, kNullValue, 5});  // no requests: the centre alone
        EXPECT_EQ(PLOTCM.scale, c.scale) << c.scale;
        EXPECT_DOUBLE_EQ(PLOTCM.grid, c.kept) << c.scale << " " << c.grid;
    }
    new_screen_lines();
    fit({100, 24, 18, kNullValue, 0.001, kNullValue, 0, kNullValue, 5});  // 0.1 + 0.5 cuts to 0
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  INVALID GRID SIZE    0.0010"}));
    EXPECT_EQ(PLOTCM.scale, 0.0);
}

TEST_F(FittingTest, RefusalsLeaveNoPlot) {
    struct Case {
        std::string name;
        std::vector<double> fields;
        Lines lines;
    };
    const Case cases[] = {
        {"no scale", {0, 24, 18}, {" -------- WARNING", "  INVALID SCALE    0.0000"}},
        {"negative scale", {-5, 24, 18}, {" -------- WARNING", "  INVALID SCALE   -5.0000"}},
        {"paper below an inch", {10, 0.5, 18}, {" -------- WARNING", "  INVALID PAPER SIZE    0.50   18.00"}},
        // Wider than the picture device's 65.354 inches: its far edge could
        // not be written.
        {"paper beyond the device", {10, 70, 18}, {" -------- WARNING", "  INVALID PAPER SIZE   70.00   18.00"}},
        {"undefined centre", {10, 24, 18, kNullValue, 0, kNullValue, 0, kNullValue, 9},
         {" ---------- ERROR", "  POINT     9 UNDEFINED"}},
        {"nothing to fit", {10, 24, 18}, {" -------- WARNING", "  NO FITTING DATA SUPPLIED"}},
    };
    for (const auto& c : cases) {
        PLOTCM.scale = 1.0;
        fit(c.fields);
        EXPECT_EQ(PLOTCM.scale, 0.0) << c.name;
        EXPECT_EQ(new_screen_lines(), c.lines) << c.name;
    }
}

TEST_F(FittingTest, WithoutAPlotterThePlotIsNotBegun) {
    request_square();
    fit({10, 24, 18});
    new_screen_lines();
    PLOTCM.scale = 0.0;
    DATACM.ND = 3;
    set_line("PLOT START 10 24 18");
    LINECM.NCOL = 20;
    KZPST();
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"          PALV READY TO PLOT - PAPER SIZE =  24.00  18.00", " -------- WARNING",
                     "  NO PLOTTER AVAILABLE"}));
    EXPECT_EQ(PLOTCM.scale, 0.0);
    // A second start while a plot is set up is refused.
    PLOTCM.scale = 10.0;
    KZPST();
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  PLOTTER ALREADY STARTED"}));
}

}  // namespace
}  // namespace palvik_test
