// The pen-plotter layer written into a real picture file and read back by
// the tests' own reader: the opening records, moves and draws with the
// origin and the kept coordinates, the paper edges, symbols and texts, and
// the pictures of several plots on one file. And the arcs of the pen
// operations, whose points are checked against the circle they must follow.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/picwriter.h"
#include "palvik/vertical/blocks.h"
#include "palvik/vertical/penplot.h"
#include "palvik/vertical/plotpen.h"
#include "palvik/vertical/tests/plotfile.h"
#include "runtime/units.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace palvik;
using plot_test::near;
using plot_test::PenStep;

constexpr int kUnit = 40;

class PenLayer : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        reset_vertical_blocks();
        gfx::MFSTCM = {};
        bool error = true;
        MFOPEN(kUnit, "PLOT.PIC", error);
        ASSERT_FALSE(error);
    }
    void TearDown() override {
        if (rt::is_open(kUnit)) {
            EXPECT_EQ(rt::close(kUnit), rt::IOS_OK);
        }
        TempFolderTest::TearDown();
    }
    // The file as the plots left it.
    plot_test::PlotFile written() {
        EXPECT_EQ(rt::close(kUnit), rt::IOS_OK);
        auto f = plot_test::read_plot_file(testkit::read_file(folder_ + "/PLOT.PIC"));
        EXPECT_EQ(f.error, "");
        return f;
    }
    // One plot: the opening, the drawing, the end.
    plot_test::Picture plot(const std::function<void()>& draw) {
        PLOTS(0.0f, 0.0f, kUnit);
        draw();
        PLOT(0.0f, 0.0f, 999);
        auto f = written();
        EXPECT_EQ(f.pictures.size(), 1u);
        return f.pictures.empty() ? plot_test::Picture{} : f.pictures[0];
    }
};

void expect_step(const PenStep& s, PenStep::Kind kind, double x, double y) {
    EXPECT_EQ(s.kind, kind);
    EXPECT_TRUE(near(s.x, x) && near(s.y, y)) << s.x << ", " << s.y << " for " << x << ", " << y;
}

TEST_F(PenLayer, EachPlotBeginsWithTheOpeningRecordAndItsPictureRecord) {
    PLOTS(0.0f, 0.0f, kUnit);
    PLOT(1.0f, 1.0f, 2);
    PLOT(0.0f, 0.0f, 999);
    PLOTS(0.0f, 0.0f, kUnit);  // the next plot on the same file
    PLOT(0.0f, 0.0f, 999);
    auto f = written();
    ASSERT_EQ(f.records.size(), 4u);
    for (int r : {0, 2}) {
        EXPECT_EQ(f.records[r][0], 0x8001);
        EXPECT_EQ(f.records[r][1], 0x0001);
        EXPECT_EQ(f.records[r][2], 0xA000);
        for (std::size_t i = 3; i < 360; ++i) ASSERT_EQ(f.records[r][i], 0x8400) << r << " " << i;
    }
    // Picture 1 and 2, each from word 1 of its record, the pen selected,
    // ended by 0x9100 after the move to the origin; no 0x8100.
    ASSERT_EQ(f.pictures.size(), 2u);
    EXPECT_EQ(f.pictures[0].number, 1);
    EXPECT_EQ(f.pictures[1].number, 2);
    EXPECT_EQ(f.pictures[0].first_record, 2);
    EXPECT_EQ(f.pictures[1].first_record, 4);
    EXPECT_EQ(f.records[1][2], 0xC501);
    EXPECT_EQ(f.records[1][3], 1);
    EXPECT_TRUE(f.pictures[0].ended && f.pictures[1].ended);
    EXPECT_FALSE(f.file_end);
}

TEST_F(PenLayer, APlotNeverEndedIsDroppedByTheNextOpening) {
    PLOTS(0.0f, 0.0f, kUnit);
    PLOT(3.0f, 3.0f, 2);
    PLOTS(0.0f, 0.0f, kUnit);
    PLOT(0.0f, 0.0f, 999);
    auto f = written();
    ASSERT_EQ(f.pictures.size(), 1u);
    EXPECT_EQ(f.pictures[0].number, 2);  // the numbers go on all the same
}

TEST_F(PenLayer, AnOriginMovesWhatFollows) {
    auto p = plot([] {
        PLOT(2.0f, 3.0f, -3);
        PLOT(1.0f, 0.0f, 2);
    });
    ASSERT_GE(p.steps.size(), 3u);
    expect_step(p.steps[0], PenStep::kMove, 2.0, 3.0);
    expect_step(p.steps[1], PenStep::kDraw, 3.0, 3.0);
    expect_step(p.steps[2], PenStep::kMove, 2.0, 3.0);  // the end moves to the origin
}

TEST_F(PenLayer, CoordinatesKeptAndCutAtThePaperEdges) {
    auto p = plot([] {
        PLOT(1.0f, 1.0f, 3);
        PLOT(999.0f, 5.0f, 2);   // vertically from the last point
        PLOT(-1.0f, 1.0f, 2);    // left of the paper: at its edge
        PLOT(70.0f, 80.0f, 2);   // beyond the device: at its side
    });
    ASSERT_GE(p.steps.size(), 4u);
    expect_step(p.steps[1], PenStep::kDraw, 1.0, 5.0);
    expect_step(p.steps[2], PenStep::kDraw, 0.0, 1.0);
    expect_step(p.steps[3], PenStep::kDraw, 65.354, 65.354);
}

TEST_F(PenLayer, APointBeyondTheDeviceNeverBecomesACommandWord) {
    PLOTS(0.0f, 0.0f, kUnit);
    PLOT(70.0f, 80.0f, 2);
    PLOT(0.0f, 0.0f, 999);
    auto f = written();
    ASSERT_EQ(f.records.size(), 2u);
    // 0x9001 1 0xC501 1, then the draw: X 32767, Y 32767 with the pen bit.
    EXPECT_EQ(f.records[1][4], 0x7FFF);
    EXPECT_EQ(f.records[1][5], 0xFFFF);
    EXPECT_TRUE(f.pictures[0].ended);
}

TEST_F(PenLayer, SymbolsAndTexts) {
    auto p = plot([] {
        SYMBOL(1.0f, 1.0f, 0.1f, "", 3, 0.0f, 0);        // marker 4
        SYMBOL(2.0f, 1.0f, 0.1f, "", 49, 0.0f, 0);       // the character 65
        SYMBOL(3.0f, 1.0f, 0.1f, "ABCDEFG", 0, 0.0f, 5); // five characters
        SYMBOL(4.0f, 2.0f, 0.1f, "", 0, 0.0f, -2);       // drawn to first
    });
    ASSERT_EQ(p.steps.size(), 10u);
    expect_step(p.steps[0], PenStep::kMove, 1.0, 1.0);
    EXPECT_EQ(p.steps[1].kind, PenStep::kMarker);
    EXPECT_EQ(p.steps[1].marker, 4);
    expect_step(p.steps[2], PenStep::kMove, 2.0, 1.0);
    EXPECT_EQ(p.steps[3].text, "A");
    expect_step(p.steps[4], PenStep::kMove, 3.0, 1.0);
    EXPECT_EQ(p.steps[5].text, "ABCDE");
    expect_step(p.steps[6], PenStep::kMove, 3.5, 1.0);  // one height a character
    expect_step(p.steps[7], PenStep::kDraw, 4.0, 2.0);
    EXPECT_EQ(p.steps[8].marker, 1);
    expect_step(p.steps[9], PenStep::kMove, 0.0, 0.0);
}

TEST_F(PenLayer, TheCharacterSizeIsSixSeventhsAsWideAsHigh) {
    PLOTS(0.0f, 0.0f, kUnit);
    SYMBOL(1.0f, 1.0f, 0.7f, "X", 0, 90.0f, 1);
    PLOT(0.0f, 0.0f, 999);
    auto f = written();
    const auto& w = f.records[1];
    // 0x9001 1 0xC501 1, the up vector at 180 degrees, the spacing, the size.
    ASSERT_EQ(w[4], 0xB403);
    EXPECT_EQ(static_cast<std::int16_t>(w[5]), -32767);
    EXPECT_LE(std::abs(static_cast<std::int16_t>(w[6])), 1);
    EXPECT_EQ(w[8], 0xB601);
    EXPECT_EQ(w[9], 100);
    EXPECT_EQ(w[10], 0xB202);
    EXPECT_EQ(w[11], static_cast<int>(0.6 / 65.354 * 32767));  // 300
    EXPECT_EQ(w[12], static_cast<int>(0.7 / 65.354 * 32767));  // 350
}

// Arcs: every point on the circle, the sweep as asked, and the steps equal.
struct ArcCase {
    std::string name;
    double r, px, py, ex, ey;
    int points;            // turns plus the end
    double sweep_degrees;  // signed: counter-clockwise positive
};

TEST(PenArcs, PointsOnTheCircleInEqualSteps) {
    const double eps = 1e-9;
    const ArcCase cases[] = {
        // Radius 1: the step 0.1 radian; pi/2 holds 15 of them, so 16 steps
        // of pi/32.
        {"quarter counter-clockwise", 1.0, 1.0, 0.0, 0.0, 1.0, 16, 90.0},
        {"quarter clockwise", -1.0, 0.0, 1.0, 1.0, 0.0, 16, -90.0},
        {"three quarters clockwise", -1.0, 1.0, 0.0, 0.0, 1.0, 48, -270.0},
        // An end on the start: the full circle, 62 turns of 2 pi / 63.
        {"full circle", 1.0, 1.0, 0.0, 1.0, 0.0, 63, 360.0},
        // Radius 4: the step 0.05 radian.
        {"half, radius 4", 4.0, 4.0, 0.0, -4.0, 0.0, 63, 180.0},
        // Ends straight below the centre, from or to the third quadrant:
        // a quarter turn, never a turn more.
        {"to straight down, counter-clockwise", 1.0, -1.0, -eps, 0.0, -1.0, 16, 90.0},
        {"from straight down, clockwise", -1.0, 0.0, -1.0, -1.0, -eps, 16, -90.0},
        {"from straight down, counter-clockwise", 1.0, 0.0, -1.0, 1.0, 0.0, 16, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = arc_path(c.r, 0.0, 0.0, c.px, c.py, c.ex, c.ey);
        ASSERT_EQ(static_cast<int>(path.size()), c.points);
        const double radius = std::hypot(c.px, c.py);
        double turned = 0.0, x = c.px, y = c.py;
        for (const auto& p : path) {
            EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-9);
            const double step = std::atan2(x * p.y - y * p.x, x * p.x + y * p.y);
            EXPECT_NEAR(step, c.sweep_degrees / c.points * M_PI / 180.0, 1e-6);
            turned += step;
            x = p.x;
            y = p.y;
        }
        EXPECT_NEAR(turned * 180.0 / M_PI, c.sweep_degrees, 1e-4);
        EXPECT_DOUBLE_EQ(path.back().x, c.ex);
        EXPECT_DOUBLE_EQ(path.back().y, c.ey);
    }
}

TEST(PenArcs, ATinyArcGoesStraightToItsEnd) {
    const auto path = arc_path(1.0, 0.0, 0.0, 1.0, 0.0, std::cos(0.05), std::sin(0.05));
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(arc_path(0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0).size(), 1u);  // no radius: no steps
}

}  // namespace
