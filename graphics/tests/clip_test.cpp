// The clipping pipeline: lines crossing each edge of the window, lines wholly
// outside, polylines leaving and re-entering, points on the planes, markers
// and text anchors, clipping off, the depth planes, degenerate windows, and
// values that are no finite numbers.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "graphics/tests/support.h"

namespace {

using gfxtest::calls;
using gfxtest::errors_of;
using gfxtest::only;
using gfxtest::Pen;
using gfxtest::pen_path;
using gfxtest::expect_path;

class Clipping : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        start_kernel();
        // World 0..10 on the whole device: device = world / 10.
        gfx::SWINDO(0, 0, 10, 10);
        gfx::NUVU3();
        calls.clear();
    }
    // A segment on its own: fresh stage memory, the move to its start, and
    // what the draw to its end sends.
    std::vector<Pen> segment(float x0, float y0, float x1, float y1) {
        gfx::CLPMCM = {};
        gfx::MOVAB2(x0, y0);
        calls.clear();
        gfx::LINAB2(x1, y1);
        return pen_path();
    }
};

TEST_F(Clipping, SegmentsAgainstEveryEdge) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        std::vector<Pen> path;
    };
    const std::vector<Case> cases = {
        {"inside", 2, 2, 8, 8, {{'D', .8f, .8f}}},
        {"leaves left", 5, 5, -5, 5, {{'D', 0, .5f}}},
        {"enters left", -5, 5, 5, 5, {{'M', 0, .5f}, {'D', .5f, .5f}}},
        {"leaves right", 5, 5, 15, 5, {{'D', 1, .5f}}},
        {"enters right", 15, 5, 5, 5, {{'M', 1, .5f}, {'D', .5f, .5f}}},
        {"leaves bottom", 5, 5, 5, -5, {{'D', .5f, 0}}},
        {"enters bottom", 5, -5, 5, 5, {{'M', .5f, 0}, {'D', .5f, .5f}}},
        {"leaves top", 5, 5, 5, 15, {{'D', .5f, 1}}},
        {"enters top", 5, 15, 5, 5, {{'M', .5f, 1}, {'D', .5f, .5f}}},
        {"slanted through left", 4, 6, -4, 2, {{'D', 0, .4f}}},
        {"slanted through top", 2, 8, 4, 12, {{'D', .3f, 1}}},
        {"across left and right", -5, 5, 15, 5, {{'M', 0, .5f}, {'D', 1, .5f}}},
        {"across bottom and top", 5, -5, 5, 15, {{'M', .5f, 0}, {'D', .5f, 1}}},
        // y = 1.5x + 7: in through the left edge at y = 7, out through the top at x = 2.
        {"in left, out top", -2, 4, 6, 16, {{'M', 0, .7f}, {'D', .2f, 1}}},
        // y = -x + 12: in through the top at x = 2, out through the right at y = 2.
        {"in top, out right", 0, 12, 12, 0, {{'M', .2f, 1}, {'D', 1, .2f}}},
        // Through the corner (10, 10): it reaches the top plane there, so the
        // top stage passes the crossing and then the point on its plane.
        {"corner to corner", -5, -5, 15, 15, {{'M', 0, 0}, {'D', 1, 1}, {'D', 1, 1}}},
        {"wholly left", -5, 1, -1, 9, {}},
        {"wholly right", 11, 1, 20, 9, {}},
        {"wholly below", 1, -5, 9, -1, {}},
        {"wholly above", 1, 11, 9, 20, {}},
        // y = x + 13 passes above the top-left corner.
        {"past a corner", -5, 8, 3, 16, {}},
        {"along the left edge", 0, 5, 0, 8, {{'D', 0, .8f}}},
        {"from the edge outwards", 0, 5, -5, 5, {}},
        {"onto the edge from inside", 5, 5, 10, 5, {{'D', 1, .5f}, {'D', 1, .5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_path(segment(c.x0, c.y0, c.x1, c.y1), c.path);
    }
}

TEST_F(Clipping, PolylineLeavingAndReentering) {
    gfx::MOVAB2(5, 5);
    gfx::LINAB2(-5, 5);  // ends on the left edge
    gfx::LINAB2(-5, 8);  // outside
    gfx::LINAB2(5, 8);   // starts again with a move to the re-entry point
    expect_path(pen_path(), {{'M', .5f, .5f}, {'D', 0, .5f}, {'M', 0, .8f}, {'D', .5f, .8f}});
}

TEST_F(Clipping, MovesOutsideStayOutside) {
    gfx::MOVAB2(5, 5);
    gfx::MOVAB2(20, 5);  // the move leaves: the pen stops on the edge
    gfx::MOVAB2(30, 5);
    gfx::LINAB2(40, 5);
    expect_path(pen_path(), {{'M', .5f, .5f}, {'M', 1, .5f}});
}

TEST_F(Clipping, MarkersAndTextAnchors) {
    gfx::SMARKR(4);
    gfx::MRKAB3(5, 5, 0);
    auto inside = only({"DOMOVE", "DOMRKR"});
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[1].i[0], 4);
    calls.clear();

    gfx::MRKAB3(20, 5, 0);  // outside: at most a move to the edge, no marker
    EXPECT_TRUE(only({"DOMRKR", "DOLINE"}).empty());
    calls.clear();

    // A text whose start lies inside is drawn whole though it runs out.
    gfx::SCHPRC("STRING");
    gfx::SCHSIZ(1, 1);
    gfx::MOVAB2(8, 5);
    calls.clear();
    gfx::TEXT("FAR BEYOND THE EDGE");
    auto strings = only({"DOSTRG"});
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "FAR BEYOND THE EDGE");
    calls.clear();

    gfx::MOVAB2(12, 5);
    gfx::TEXT("GONE");
    EXPECT_TRUE(only({"DOSTRG"}).empty());
}

TEST_F(Clipping, WindowClippingOff) {
    gfx::SWCLIP("OFF");
    gfx::MOVAB2(5, 5);
    gfx::LINAB2(25, -5);
    expect_path(pen_path(), {{'M', .5f, .5f}, {'D', 2.5f, -.5f}});
    // On again: the stages remember what they saw before.
    gfx::SWCLIP("ON");
    calls.clear();
    gfx::LINAB2(5, 5);
    expect_path(pen_path(), {{'D', .5f, .5f}});
}

TEST_F(Clipping, DepthPlanes) {
    // Front and back at distances -5 and 5 from the view plane (d = 0):
    // inside is -5 <= z <= 5.
    gfx::SVUDPT(-5, 5);
    gfx::SFRCLP("ON");
    gfx::SBKCLP("ON");
    gfx::NUVU3();
    EXPECT_EQ(gfx::CLIPCM.z_front, 5.0f);
    EXPECT_EQ(gfx::CLIPCM.z_back, -5.0f);
    calls.clear();
    gfx::MOVAB3(2, 5, 0);
    gfx::LINAB3(8, 5, 10);  // leaves the front plane at z = 5, x = 5
    gfx::LINAB3(8, 5, 20);  // beyond
    gfx::LINAB3(2, 5, -10); // x = 8 - 6f, z = 20 - 30f: in through front at x = 5, out through back at x = 3
    expect_path(pen_path(), {{'M', .2f, .5f}, {'D', .5f, .5f}, {'M', .5f, .5f}, {'D', .3f, .5f}});
}

TEST_F(Clipping, DegenerateWindowsKeepThePreviousOne) {
    struct Case {
        float xmin, ymin, xmax, ymax;
    };
    const std::vector<Case> cases = {{3, 3, 3, 8}, {3, 3, 8, 3}, {5, 5, 4, 6}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(errors_of([&] { gfx::SWINDO(c.xmin, c.ymin, c.xmax, c.ymax); }), std::vector<int>{13});
        gfx::NUVU3();
        calls.clear();
        expect_path(segment(-5, 5, 15, 5), {{'M', 0, .5f}, {'D', 1, .5f}});
    }
    EXPECT_EQ(errors_of([] { gfx::SVIEW(0.5f, 0.5f, 0.5f, 0.8f); }), std::vector<int>{14});
}

TEST_F(Clipping, ThinWindow) {
    // A window a thousandth wide still clips to it.
    gfx::SWINDO(5, 0, 5.001f, 10);
    gfx::SVIEW(0, 0, 1, 1);
    gfx::NUVU3();
    auto path = segment(0, 5, 10, 5);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].op, 'M');
    EXPECT_NEAR(path[0].x, 0.0f, 1e-3);
    EXPECT_EQ(path[1].op, 'D');
    EXPECT_NEAR(path[1].x, 1.0f, 1e-3);
}

TEST_F(Clipping, NoNumberNeverReachesTheDevice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    gfx::MOVAB2(5, 5);
    gfx::LINAB2(nan, 5);
    gfx::LINAB2(5, inf);
    gfx::LINAB3(6, 6, nan);  // ignored whole: the current z stays 0
    gfx::LINAB2(8, 8);
    // Huge values whose differences overflow.
    gfx::MOVAB2(3e38f, 3e38f);
    gfx::LINAB2(-3e38f, -3e38f);
    gfx::LINAB2(-3e38f, 3e38f);
    gfx::LINAB2(5, 5);
    for (const auto& c : calls)
        for (float v : c.f) EXPECT_TRUE(std::isfinite(v)) << c.op;
    auto path = pen_path();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path[0].op, 'M');
    EXPECT_EQ(path[1].op, 'D');  // the draw to (8, 8) from (5, 5)
    EXPECT_FLOAT_EQ(path[1].x, .8f);
    EXPECT_FLOAT_EQ(path.back().x, .5f);
    // And with clipping off no number reaches it either.
    gfx::SWCLIP("OFF");
    calls.clear();
    gfx::LINAB2(nan, nan);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Clipping, IntersectionFormulas) {
    struct ZCase {
        float a1, z1, a0, z0, s, o, z;
    };
    // z of the meeting with a = s*z + o, worked by hand.
    const std::vector<ZCase> zc = {
        {5, 0, -5, 0, 0, 0, 0},     // constant z stays
        {4, 4, 0, 0, 0, 2, 2},      // a = z, plane a = 2
        {6, 2, 0, 2, 0.5f, 0, 2},   // constant z with a sloped plane
        {0, 10, 10, 0, 1, 0, 5},    // a = 10 - z meets a = z at 5
    };
    for (const ZCase& c : zc) EXPECT_NEAR(gfx::CLPZ(c.a1, c.z1, c.a0, c.z0, c.s, c.o), c.z, 1e-5);

    struct BCase {
        const char* name;
        float a, b, z, a0, b0, z0, ai, zi, bi;
    };
    const std::vector<BCase> bc = {
        {"along z", 0, 10, 10, 0, 0, 0, 0, 5, 5},
        {"along a", 10, 4, 0, 0, 2, 0, 5, 0, 3},
        {"nearly parallel: the new point's value", 1.005f, 7, 0.005f, 1, 3, 0, 1.002f, 0.002f, 7},
    };
    for (const BCase& c : bc) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(gfx::CLPXOY(c.a, c.b, c.z, c.a0, c.b0, c.z0, c.ai, c.zi), c.bi, 1e-5);
    }
}

}  // namespace
