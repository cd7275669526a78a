// The map window on the ground and on the sheet, the window tests, and the
// kernel's views of the sheet and of the map frame. Expected values come from
// the geometry itself: a map's "right" is its up direction turned a quarter
// turn clockwise, the frame lies XMIN inches right of and YMIN inches above
// the sheet's corner, and so on.
#include <cmath>
#include <cstring>
#include <random>

#include "contour/tests/fixture.h"
#include "graphics/kernel.h"
#include "graphics/picwriter.h"

namespace {

using namespace contour;

constexpr double kDegree = 0.0174533;  // the run's degrees-to-radians factor

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

// The map's directions for an up angle (radians from the ground X axis).
Vec up_of(double u) { return {std::cos(u), std::sin(u)}; }
Vec right_of(double u) { return {std::sin(u), -std::cos(u)}; }

// A map set up as the questions leave it: up angle and azimuth in degrees as
// the quadrant table gives them, scale, lower-left corner relative to the
// origin, a 17 by 11 sheet with the frame 1 inch in (15 by 9).
void set_map(double up_deg, double azimuth_deg, float scale, Vec corner0) {
    MAPWCM.up_angle = static_cast<float>(up_deg) * static_cast<float>(kDegree);
    MAPWCM.up_azimuth = static_cast<float>(azimuth_deg) * static_cast<float>(kDegree);
    MAPWCM.scale = scale;
    MAPWCM.corner_x[0] = static_cast<float>(corner0.x);
    MAPWCM.corner_y[0] = static_cast<float>(corner0.y);
    FRAMCM.xmin = 1.0f;
    FRAMCM.ymin = 1.0f;
    FRAMCM.xmax = 16.0f;
    FRAMCM.ymax = 10.0f;
    SHETCM.width = 17.0f;
    SHETCM.height = 11.0f;
    window_corners();
}

struct Orientation {
    const char* what;
    double up_deg, azimuth_deg;  // from the quadrant table
};
const Orientation kOrientations[] = {
    {"north up (NE 0)", 90.0, 0.0},
    {"west up (SW 90)", 180.0, 270.0},
    {"NE 30", 60.0, 30.0},
    {"NW 45", 135.0, -45.0},
    {"SE 10", 280.0, 170.0},
};

using Corners = ctest::JobFolder;

TEST_F(Corners, WindowAndSheetCornersFollowTheMapsDirections) {
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.what);
        const Vec c0{123.0, -45.0};
        const double s = 20.0;
        set_map(o.up_deg, o.azimuth_deg, static_cast<float>(s), c0);
        const double u = o.up_deg * kDegree;
        const Vec up = up_of(u), right = right_of(u);
        const Vec window[4] = {c0, c0 + (15 * s) * right, c0 + (15 * s) * right + (9 * s) * up, c0 + (9 * s) * up};
        const Vec sheet0 = c0 + (-1 * s) * right + (-1 * s) * up;
        const Vec sheet[4] = {sheet0, sheet0 + (17 * s) * right, sheet0 + (17 * s) * right + (11 * s) * up,
                              sheet0 + (11 * s) * up};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(MAPWCM.corner_x[k], window[k].x, 0.01) << "window corner " << k;
            EXPECT_NEAR(MAPWCM.corner_y[k], window[k].y, 0.01) << "window corner " << k;
            EXPECT_NEAR(SHETCM.corner_x[k], sheet[k].x, 0.01) << "sheet corner " << k;
            EXPECT_NEAR(SHETCM.corner_y[k], sheet[k].y, 0.01) << "sheet corner " << k;
        }
    }
}

// Points one unit inside and one unit outside each side of the rectangle
// that the window test should hold: the map window grown (or shrunk) by g
// ground units on every side.
void expect_rectangle(double up_deg, double grow) {
    const double u = up_deg * kDegree;
    const Vec up = up_of(u), right = right_of(u);
    const Vec c0{MAPWCM.corner_x[0], MAPWCM.corner_y[0]};
    const double w = 15 * MAPWCM.scale + 2 * grow, h = 9 * MAPWCM.scale + 2 * grow;
    const Vec origin = c0 + (-grow) * right + (-grow) * up;
    struct Probe {
        double along, across;
        bool inside;
    };
    const Probe probes[] = {
        {1, h / 2, true},      {-1, h / 2, false},     // left side
        {w - 1, h / 2, true},  {w + 1, h / 2, false},  // right side
        {w / 2, 1, true},      {w / 2, -1, false},     // bottom
        {w / 2, h - 1, true},  {w / 2, h + 1, false},  // top
        {1, 1, true},          {w - 1, h - 1, true},   // near the corners
    };
    for (const Probe& p : probes) {
        Vec at = origin + p.along * right + p.across * up;
        EXPECT_EQ(INWNDO(static_cast<float>(at.x), static_cast<float>(at.y)), p.inside)
            << "along " << p.along << " across " << p.across;
    }
}

TEST_F(Corners, CuttingTestHoldsTheWindowGrownByOneInch) {
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.what);
        set_map(o.up_deg, o.azimuth_deg, 100.0f, {500.0, 700.0});
        TRIWND();
        expect_rectangle(o.up_deg, 100.0);
    }
}

TEST_F(Corners, LabelTestHoldsTheWindowShrunkByTheMargin) {
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(o.what);
        set_map(o.up_deg, o.azimuth_deg, 100.0f, {500.0, 700.0});
        LABLCM.margin = 0.5f;
        ANNWND();
        expect_rectangle(o.up_deg, -50.0);
    }
}

TEST_F(Corners, TheTestIsTheRectangleSetLast) {
    set_map(90.0, 0.0, 100.0f, {0.0, 0.0});
    LABLCM.margin = 0.5f;
    TRIWND();
    EXPECT_TRUE(INWNDO(-50.0f, -50.0f));
    ANNWND();
    EXPECT_FALSE(INWNDO(-50.0f, -50.0f));
    EXPECT_FALSE(INWNDO(25.0f, 500.0f));
    EXPECT_TRUE(INWNDO(75.0f, 500.0f));
}

// The kernel's views after the graphics start. The device is 166 cm square:
// 65.354 inches.
class Views : public ctest::JobFolder {
protected:
    void start(float sheet_w, float sheet_h, bool turned) {
        set_map(90.0, 0.0, 10.0f, {100.0, 200.0});
        SHETCM.width = sheet_w;
        SHETCM.height = sheet_h;
        SHETCM.turned = turned;
        FRAMCM.xmax = sheet_w - 1.0f;
        FRAMCM.ymax = sheet_h - 1.0f;
        window_corners();
        gfx::MFSTCM = {};
        GRFNIT(unit::picture, "VIEW.PIC", unit::font);
    }
};

struct SheetCase {
    float w, h;
    double ex, ey;  // viewport extent
};

TEST_F(Views, SheetViewportKeepsTheSheetsProportions) {
    const double device = 166.0 / 2.54;
    const SheetCase cases[] = {
        {40.0f, 30.0f, 40 / device, 30 / device},  // fits
        {65.0f, 65.0f, 65 / device, 65 / device},  // just fits
        {100.0f, 50.0f, 1.0, 0.5},                 // too wide: scaled down to the device's width
        {50.0f, 100.0f, 0.5, 1.0},                 // too tall
        {70.0f, 30.0f, 1.0, 30.0 / 70.0},          // wider than the device, not taller
    };
    for (const SheetCase& c : cases) {
        for (bool turned : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << " by " << c.h << (turned ? " turned" : ""));
            start(c.w, c.h, turned);
            EXPECT_NEAR(SHETCM.extent_x, c.ex, 1e-5);
            EXPECT_NEAR(SHETCM.extent_y, c.ey, 1e-5);
            EXPECT_EQ(gfx::VPRTCM.xmin, 0.0f);
            EXPECT_EQ(gfx::VPRTCM.ymin, 0.0f);
            EXPECT_NEAR(gfx::VPRTCM.xmax, turned ? c.ey : c.ex, 1e-5);
            EXPECT_NEAR(gfx::VPRTCM.ymax, turned ? c.ex : c.ey, 1e-5);
            gfx::G3END();
        }
    }
}

// View coordinates of a ground point: the view's up vector is the map's up
// (a quarter turn more, 1.570596, on a turned sheet), and it points along +Y.
Vec view_of(Vec g, bool turned) {
    double a = 90 * kDegree + (turned ? 1.570596 : 0.0);
    return {g.x * std::sin(a) - g.y * std::cos(a), g.x * std::cos(a) + g.y * std::sin(a)};
}

TEST_F(Views, SheetWindowRunsFromSheetCornerZeroToTwo) {
    // North up, scale 10, corner (100, 200): the sheet runs from (90, 190)
    // to (260, 300) on the ground.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "normal");
        start(17.0f, 11.0f, turned);
        Vec v0 = view_of({90, 190}, turned), v2 = view_of({260, 300}, turned);
        EXPECT_NEAR(gfx::WNDWCM.xmin, v0.x, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.xmax, v2.x, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.ymin, turned ? v2.y : v0.y, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.ymax, turned ? v0.y : v2.y, 0.01);
        EXPECT_LT(gfx::WNDWCM.ymin, gfx::WNDWCM.ymax);
        gfx::G3END();
    }
}

TEST_F(Views, FrameViewIsTheMapWindowInTheFramesPartOfTheSheet) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "normal");
        start(17.0f, 11.0f, turned);
        WNDCLP();
        const double ex = 17 / (166.0 / 2.54), ey = 11 / (166.0 / 2.54);
        // The frame, 1 to 16 by 1 to 10 inches, as fractions of the sheet.
        double vx0 = 1 * ex / 17, vy0 = 1 * ey / 11, vx1 = 16 * ex / 17, vy1 = 10 * ey / 11;
        if (turned) {
            std::swap(vx0, vy0);
            std::swap(vx1, vy1);
        }
        EXPECT_NEAR(gfx::VPRTCM.xmin, vx0, 1e-5);
        EXPECT_NEAR(gfx::VPRTCM.ymin, vy0, 1e-5);
        EXPECT_NEAR(gfx::VPRTCM.xmax, vx1, 1e-5);
        EXPECT_NEAR(gfx::VPRTCM.ymax, vy1, 1e-5);
        // The map window, (100, 200) to (250, 290) on the ground, widened by
        // a thousandth of its extent on each side.
        Vec w0 = view_of({100, 200}, turned), w2 = view_of({250, 290}, turned);
        double lo_x = std::min(w0.x, w2.x), hi_x = std::max(w0.x, w2.x);
        double lo_y = std::min(w0.y, w2.y), hi_y = std::max(w0.y, w2.y);
        double gx = 0.001 * (hi_x - lo_x), gy = 0.001 * (hi_y - lo_y);
        EXPECT_NEAR(gfx::WNDWCM.xmin, lo_x - gx, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.xmax, hi_x + gx, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.ymin, lo_y - gy, 0.01);
        EXPECT_NEAR(gfx::WNDWCM.ymax, hi_y + gy, 0.01);
        gfx::G3END();
    }
}

}  // namespace

// The smoothing's chord lengths are those of std::hypot for two reals, bit
// for bit: edge cases, then reals of every magnitude drawn at random.
TEST(ChordLength, IsTheLibrarysHypotBitForBit) {
    auto same = [](float dx, float dy) {
        const float mine = contour::chord_length(dx, dy), library = std::hypot(dx, dy);
        return std::memcmp(&mine, &library, sizeof mine) == 0 || (std::isnan(mine) && std::isnan(library));
    };
    const float cases[][2] = {{0, 0},         {3, 4},          {-3, 4},       {1e-45f, 0},     {1e-38f, 1e-38f},
                              {3e38f, 3e38f}, {-3e38f, 1},     {INFINITY, 0}, {0, -INFINITY},  {INFINITY, NAN},
                              {NAN, 1},       {NAN, -INFINITY}, {0.1f, 0.2f}, {1e19f, 1e-19f}, {-0.0f, -0.0f}};
    for (const auto& c : cases) EXPECT_TRUE(same(c[0], c[1])) << c[0] << " " << c[1];
    std::mt19937 draw(7);
    std::uniform_real_distribution<float> map_sized(-3000.0f, 3000.0f);  // and differences of a map's size
    for (int i = 0; i < 1000000; ++i) {
        const auto a = static_cast<std::uint32_t>(draw()), b = static_cast<std::uint32_t>(draw());
        float dx, dy;
        std::memcpy(&dx, &a, sizeof dx);
        std::memcpy(&dy, &b, sizeof dy);
        if (!std::isnan(dx) && !std::isnan(dy)) {
            ASSERT_TRUE(same(dx, dy)) << dx << " " << dy;
        }
        const float mx = map_sized(draw), my = map_sized(draw);
        ASSERT_TRUE(same(mx, my)) << mx << " " << my;
    }
}
