// Blended curves: the derivative and expansion functions on parabolas, the
// spans drawn as points arrive, the sampled points against an independent
// blend of the two parabolas, and the errors.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "graphics/curves.h"
#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/tests/support.h"

namespace {

using gfxtest::calls;
using gfxtest::errors_of;
using gfxtest::Pen;
using gfxtest::pen_path;

struct P2d {
    double x, y;
};

class Curves : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        start_kernel();
        // World 0..10 on the whole device; the tests compare world points.
        gfx::SWINDO(0, 0, 10, 10);
        gfx::NUVU3();
        calls.clear();
    }
    // The curve through the points, as world points drawn (device * 10).
    std::vector<Pen> curve(const std::vector<P2d>& pts) {
        calls.clear();
        gfx::BEGCRV(float(pts[0].x), float(pts[0].y), 0);
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) gfx::CRVAB3(float(pts[i].x), float(pts[i].y), 0);
        gfx::ENDCRV(float(pts.back().x), float(pts.back().y), 0);
        std::vector<Pen> path = pen_path();
        for (Pen& p : path) p.x *= 10, p.y *= 10;
        return path;
    }
};

double dist(P2d a, P2d b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The parabola through (t0, a), (t1, b), (t2, c) at t, in Lagrange form.
double lagrange(double t, double t0, double a, double t1, double b, double t2, double c) {
    return a * (t - t1) * (t - t2) / ((t0 - t1) * (t0 - t2)) + b * (t - t0) * (t - t2) / ((t1 - t0) * (t1 - t2)) +
           c * (t - t0) * (t - t1) / ((t2 - t0) * (t2 - t1));
}

// The blended point at chord distance s from p2 on the span p2-p3: the
// parabola through p1, p2, p3 and the one through p2, p3, p4, each over
// chord length, weighted by (D2 - s) / D2 and s / D2.
P2d blend(P2d p1, P2d p2, P2d p3, P2d p4, double s) {
    const double d1 = dist(p1, p2), d2 = dist(p2, p3), d3 = dist(p3, p4);
    const double w = (d2 - s) / d2;
    auto fa = [&](double a, double b, double c) { return lagrange(s, -d1, a, 0, b, d2, c); };
    auto fb = [&](double a, double b, double c) { return lagrange(s - d2, -d2, a, 0, b, d3, c); };
    return {w * fa(p1.x, p2.x, p3.x) + (1 - w) * fb(p2.x, p3.x, p4.x),
            w * fa(p1.y, p2.y, p3.y) + (1 - w) * fb(p2.y, p3.y, p4.y)};
}

void expect_points(const std::vector<Pen>& got, const std::vector<P2d>& want, double tolerance,
                   char first_op = 'M') {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].op, i == 0 ? first_op : 'D') << i;
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << i;
    }
}

TEST(CurveFunctions, DerivativesOfParabolas) {
    struct Case {
        double a, b, c;  // f(s) = a s^2 + b s + c
        double h1, h2;
    };
    const std::vector<Case> cases = {{2, 3, 1, 1, 2}, {0, -1, 4, 0.5, 0.5}, {-1, 0, 0, 3, 1}, {0.25, 2, -7, 2, 5}};
    for (const Case& c : cases) {
        auto f = [&](double s) { return float(c.a * s * s + c.b * s + c.c); };
        const float f1 = f(-c.h1), f2 = f(0), f3 = f(c.h2);
        const float h1 = float(c.h1), h2 = float(c.h2);
        EXPECT_NEAR(gfx::DRV1(f1, f2, f3, h1, h2), c.b, 1e-4);
        EXPECT_NEAR(gfx::DRV2(f1, f2, f3, h1, h2), 2 * c.a, 1e-4);
        // The forward expansion from 0 reaches f(h2); the backward one from h2 reaches f(0).
        const float d1_at_h2 = float(2 * c.a * c.h2 + c.b);
        EXPECT_NEAR(gfx::FVAL(f2, float(c.b), float(2 * c.a), 0, h2), f3, 1e-4);
        EXPECT_NEAR(gfx::FVAL(f3, d1_at_h2, float(2 * c.a), h2, 0), f2, 1e-4);
    }
}

TEST_F(Curves, DefaultStepDrawsThePolylineOfTheInnerPoints) {
    const std::vector<P2d> pts = {{1, 1}, {2, 3}, {4, 4}, {6, 3}, {8, 5}};
    expect_points(curve(pts), {{2, 3}, {2, 3}, {4, 4}, {6, 3}}, 1e-5);
}

TEST_F(Curves, FourPointsWithAQuarterStep) {
    const std::vector<P2d> pts = {{0, 0}, {1, 1}, {3, 1.5}, {4, 3}};
    const double d2 = dist(pts[1], pts[2]);
    gfx::SDELTA(float(d2 / 4));
    const double ds = d2 / 4 + 0.01;
    std::vector<P2d> want = {pts[1], pts[1]};
    for (int k = 1; k <= 3; ++k) want.push_back(blend(pts[0], pts[1], pts[2], pts[3], k * ds));
    want.push_back(pts[2]);
    expect_points(curve(pts), want, 2e-4);
}

TEST_F(Curves, CollinearEquallySpacedPointsStayOnTheLine) {
    gfx::SDELTA(0.3f);
    const std::vector<P2d> pts = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    std::vector<Pen> path = curve(pts);
    // d2 = sqrt 2, n = 5 pieces, ds = d2 / 5 + 0.01: four inner points.
    const double d2 = std::sqrt(2.0), ds = d2 / 5 + 0.01;
    std::vector<P2d> want = {{2, 3}, {2, 3}};
    for (int k = 1; k <= 4; ++k) want.push_back({2 + k * ds / d2, 3 + k * ds / d2});
    want.push_back({3, 4});
    expect_points(path, want, 1e-4);
}

TEST_F(Curves, PointsOnACircle) {
    // Eight points around a circle of radius 4, and the first three again,
    // with a fine step: every point drawn lies close to the circle, much
    // closer than the chords between the given points (sagitta 0.30).
    std::vector<P2d> pts;
    for (int k = 0; k < 11; ++k) {
        double a = k * M_PI / 4;
        pts.push_back({5 + 4 * std::cos(a), 5 + 4 * std::sin(a)});
    }
    gfx::SDELTA(0.1f);
    std::vector<Pen> path = curve(pts);
    ASSERT_GT(path.size(), 100u);
    double worst = 0;
    for (const Pen& p : path) worst = std::max(worst, std::fabs(std::hypot(double(p.x) - 5, double(p.y) - 5) - 4));
    EXPECT_LT(worst, 0.05);
    // The curve runs from the second point to the next-to-last.
    EXPECT_NEAR(path.front().x, pts[1].x, 1e-4);
    EXPECT_NEAR(path.back().x, pts[9].x, 1e-4);
    EXPECT_NEAR(path.back().y, pts[9].y, 1e-4);
}

TEST_F(Curves, FourPointsDrawTheMiddleSpanThreeAreTooFew) {
    // Three points: the end comes after only two, error 53; the pen went to
    // the second point and nothing more is drawn.
    std::vector<Pen> path;
    EXPECT_EQ(errors_of([&] { path = curve({{1, 1}, {2, 2}, {4, 2}}); }), std::vector<int>{53});
    expect_points(path, {{2, 2}}, 1e-5);
    EXPECT_FALSE(gfx::CRVECM.open);
    // Four: the span from the second to the third point.
    expect_points(curve({{1, 1}, {2, 2}, {4, 2}, {5, 4}}), {{2, 2}, {2, 2}, {4, 2}}, 1e-5);
}

TEST_F(Curves, RepeatedPointIsSkipped) {
    const std::vector<Pen> plain = curve({{1, 1}, {2, 3}, {4, 4}, {6, 3}, {8, 5}});
    const std::vector<Pen> repeated = curve({{1, 1}, {2, 3}, {2, 3}, {4, 4}, {4.0005, 4}, {6, 3}, {8, 5}});
    ASSERT_EQ(repeated.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(repeated[i].op, plain[i].op);
        EXPECT_FLOAT_EQ(repeated[i].x, plain[i].x);
        EXPECT_FLOAT_EQ(repeated[i].y, plain[i].y);
    }
}

TEST_F(Curves, Errors) {
    struct Case {
        const char* name;
        std::function<void()> calls;
        std::vector<int> errors;
    };
    const std::vector<Case> cases = {
        {"point without a curve", [] { gfx::CRVAB3(1, 1, 0); }, {45}},
        {"end without a curve", [] { gfx::ENDCRV(1, 1, 0); }, {45}},
        {"curve opened twice",
         [] {
             gfx::BEGCRV(1, 1, 0);
             gfx::BEGCRV(2, 2, 0);
         },
         {46}},
        {"two points only",
         [] {
             gfx::BEGCRV(1, 1, 0);
             gfx::CRVAB3(2, 2, 0);
             gfx::ENDCRV(3, 3, 0);
             gfx::CRVAB3(4, 4, 0);  // the curve was closed
         },
         {53, 45}},
        {"step 0", [] { gfx::SDELTA(0); }, {49}},
        {"negative step", [] { gfx::SDELTA(-1); }, {49}},
        {"step of no number", [] { gfx::SDELTA(std::numeric_limits<float>::quiet_NaN()); }, {49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::CRVECM = {};
        EXPECT_EQ(errors_of(c.calls), c.errors);
    }
    EXPECT_EQ(gfx::CRVECM.step, 9.9e9f);
    gfx::SDELTA(0.5f);
    EXPECT_EQ(gfx::CRVECM.step, 0.5f);
}

TEST_F(Curves, CurrentZForTwoDimensionalPoints) {
    gfx::MOVAB3(0, 0, 2);
    gfx::BEGCRV(1, 1, 2);
    gfx::CRVAB2(2, 2);
    EXPECT_EQ(gfx::CRVECM.p[1][2], 2.0f);
}

// The first point of a curve becomes the current point, its z included:
// points added at the current z then lie in the curve's plane, wherever the
// pen was before, and the first span is drawn as in that plane. Nothing is
// drawn to the first point itself.
TEST_F(Curves, FirstPointIsTheCurrentPoint) {
    const std::vector<P2d> pts = {{1, 5}, {3, 7}, {5, 7.5}, {7, 7}, {9, 5}};
    gfx::SDELTA(0.5f);
    auto drawn = [&](float pen_z) {
        gfx::MOVAB3(0, 0, pen_z);
        calls.clear();
        gfx::BEGCRV(float(pts[0].x), float(pts[0].y), 4);
        EXPECT_TRUE(calls.empty()) << "the first point only shapes the curve";
        EXPECT_EQ(gfx::POSNCM.x, float(pts[0].x));
        EXPECT_EQ(gfx::POSNCM.z, 4.0f);
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) gfx::CRVAB2(float(pts[i].x), float(pts[i].y));
        gfx::ENDCRV(float(pts.back().x), float(pts.back().y), 4);
        return pen_path();
    };
    const std::vector<Pen> in_plane = drawn(4), from_elsewhere = drawn(0);
    ASSERT_EQ(from_elsewhere.size(), in_plane.size());
    for (std::size_t i = 0; i < in_plane.size(); ++i) {
        EXPECT_EQ(from_elsewhere[i].x, in_plane[i].x) << i;
        EXPECT_EQ(from_elsewhere[i].y, in_plane[i].y) << i;
    }
    // And the plane's curve is the blend of its parabolas: after the move to
    // the second point and the draw that closes it, the first blended point.
    const double d2 = dist(pts[1], pts[2]);
    const P2d q = blend(pts[0], pts[1], pts[2], pts[3], d2 / std::floor(d2 / 0.5 + 1) + 0.01);
    ASSERT_GT(in_plane.size(), 3u);
    EXPECT_NEAR(in_plane[2].x * 10, q.x, 1e-4);
    EXPECT_NEAR(in_plane[2].y * 10, q.y, 1e-4);
}

}  // namespace
