// The spiral transition curves: the clothoid series against the Fresnel
// integrals computed here by Simpson's rule, the published worked examples
// of equal and unequal spirals, the spiral commands run on a job with
// their decoded fields (points on the spiral checked against the integrals
// at their arc lengths), and the degenerate data each refused with its
// message before anything is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/tests/clothoid_reference.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
double deg(double d) { return d * kPi / 180.0; }

using clothoid_reference::Exact;
using clothoid_reference::fresnel;

// The shift p and the tangent distance k of a spiral on a curve of radius R.
struct Shift {
    double p, k;
};
Shift shift(double R, double L) {
    const double theta = L / (2.0 * R);
    const Exact e = fresnel(L, L, theta);
    return {e.y - R * (1.0 - std::cos(theta)), e.x - R * std::sin(theta)};
}

TEST(ClothoidSeries, AgreesWithTheFresnelIntegralsWithinItsTruncation) {
    // The first neglected terms: l tau^8 / 685440 in x, l tau^9 / 6894720 in
    // y, l tau^7 / 75600 in the three-term y.
    for (double angle : {10.0, 20.0, 30.0}) {
        const double L = 300.0, t = deg(angle);
        const Exact e = fresnel(L, L, t);
        const Clothoid c = clothoid(L, t);
        EXPECT_NEAR(c.x, e.x, 1.5 * L * std::pow(t, 8) / 685440 + 1e-9) << angle;
        EXPECT_NEAR(c.y, e.y, 1.5 * L * std::pow(t, 9) / 6894720 + 1e-9) << angle;
        EXPECT_NEAR(c.y3, e.y, 1.5 * L * std::pow(t, 7) / 75600 + 1e-9) << angle;
        // And not by luck: four terms are better than three.
        EXPECT_LT(std::fabs(c.y - e.y), std::fabs(c.y3 - e.y)) << angle;
    }
}

TEST(ClothoidSeries, SummedToTheEndItHoldsFarFromTheOrigin) {
    // Turned by up to two full turns from the origin, where four terms are
    // feet off; near the origin it is the four-term series within its
    // truncation.
    for (double turned : {0.0, 0.3, 1.0, 2.5, 6.0, 12.5}) {
        const double L = 1500.0;
        const Exact e = fresnel(L, L, turned);
        const Clothoid c = clothoid_summed(L, turned);
        EXPECT_NEAR(c.x, e.x, 1e-6) << turned;
        EXPECT_NEAR(c.y, e.y, 1e-6) << turned;
        const Clothoid m = clothoid_summed(L, -turned);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, -c.y) << "turning the other way";
    }
    const Clothoid four = clothoid(300, 0.2), summed = clothoid_summed(300, 0.2);
    EXPECT_NEAR(four.x, summed.x, 300 * std::pow(0.2, 8) / 685440 * 1.5);
    EXPECT_NEAR(four.y, summed.y, 300 * std::pow(0.2, 9) / 6894720 * 1.5);
}

TEST(SpiralElements, ThePublishedEqualSpirals) {
    // R 300, Ls 200, I 77-47-44.8: X 197.79, Y 22.05, LT 134.12, ST 67.38,
    // p 5.53, k 99.63, Ts 346.15, curve 207.34.
    const double R = 300, L = 200, I = deg(77 + 47 / 60.0 + 44.8 / 3600);
    const SpiralElements e = spiral_elements(L, 100 / R);
    EXPECT_NEAR(e.X, 197.79, 0.005);
    EXPECT_NEAR(e.Y, 22.05, 0.005);
    EXPECT_NEAR(e.long_tangent, 134.12, 0.005);
    EXPECT_NEAR(e.short_tangent, 67.38, 0.005);
    const Shift s = shift(R, L);
    EXPECT_NEAR(s.p, 5.53, 0.005);
    EXPECT_NEAR(s.k, 99.63, 0.005);
    const SpiralFit f = spiral_fit(100 / R, L, L, I);
    EXPECT_NEAR(f.pi_to_ts, 346.15, 0.005);
    EXPECT_NEAR(f.pi_to_ts, (R + s.p) * std::tan(I / 2) + s.k, 1e-4) << "the closed form";
    EXPECT_NEAR(R * f.curve_angle, 207.34, 0.005);
    // R 3000, Ls 210, I 15: Ts 500.03, p 0.612, k 104.996.
    const Shift s2 = shift(3000, 210);
    EXPECT_NEAR(s2.p, 0.612, 0.0005);
    EXPECT_NEAR(s2.k, 104.996, 0.0005);
    EXPECT_NEAR(spiral_fit(100.0 / 3000, 210, 210, deg(15)).pi_to_ts, 500.03, 0.005);
}

TEST(SpiralElements, UnequalSpiralsFollowTheClosedForm) {
    // T1 = (R + p1) tan(I/2) + k1 - (p1 - p2) / sin I, and its mirror.
    struct Case {
        double R, L1, L2, I;
    } cases[] = {{300, 200, 120, 77.5}, {500, 80, 160, 40}, {3000, 210, 300, 15}};
    for (const auto& c : cases) {
        const double I = deg(c.I);
        const Shift s1 = shift(c.R, c.L1), s2 = shift(c.R, c.L2);
        const double t1 = (c.R + s1.p) * std::tan(I / 2) + s1.k - (s1.p - s2.p) / std::sin(I);
        const double t2 = (c.R + s2.p) * std::tan(I / 2) + s2.k - (s2.p - s1.p) / std::sin(I);
        EXPECT_NEAR(spiral_fit(100 / c.R, c.L1, c.L2, I).pi_to_ts, t1, 1e-4) << c.L1 << " " << c.L2;
        EXPECT_NEAR(spiral_fit(100 / c.R, c.L2, c.L1, I).pi_to_ts, t2, 1e-4) << c.L1 << " " << c.L2;
    }
}

// A job with the spiral of R 300 and L 200 laid out forwards from the TS
// (E 1000, N 1000) heading east and turning right (turn 1: clockwise, as
// the azimuths count).
class SpiralCommands : public JobTest {
protected:
    static constexpr double kL = 200, kDC = 1.0 / 3.0, kTheta = 1.0 / 3.0;
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        put_point(1, 900, 1000);
        put_point(2, 1000, 1000);
        new_screen_lines();
    }
    static double typed(double radians) { return KZNRM(CONVCM.angle_sense * radians); }
    void run(void (*routine)(), std::int16_t command, const std::vector<double>& fields) {
        decode(command, fields);
        routine();
    }
    void the_spiral() { run(KZSIM, cmd::kSpiralFromTangent, {7, 1, 2, 3, 4, kL, typed(kDC), 1}); }
    // The exact point at arc ell (internal x east, y north).
    static Exact on_spiral(double ell) {
        const Exact e = fresnel(ell, kL, kTheta);
        return {1000 + e.x, 1000 - e.y};
    }
    Exact point(std::int16_t n) {
        double x = 0, y = 0;
        KZGET(static_cast<std::int16_t>(-n), x, y);
        return {x, y};
    }
    void expect_at(std::int16_t n, const Exact& want, double tolerance = 1e-4) {
        const Exact p = point(n);
        EXPECT_NEAR(p.x, want.x, tolerance) << "point " << n;
        EXPECT_NEAR(p.y, want.y, tolerance) << "point " << n;
    }
    void expect_undefined(std::int16_t n) {
        CoordinateBytes r = coordinate_record("KZ001KZC", n + 1);
        EXPECT_EQ(r.x, kNullValue) << "point " << n;
        EXPECT_EQ(r.y, kNullValue) << "point " << n;
    }
    // Every coordinate in the job's coordinate file is a number.
    void expect_all_finite() {
        const std::string b = job_file("KZ001KZC");
        for (std::size_t at = 32; at + 24 <= b.size(); at += 32) {
            for (std::size_t f = 0; f < 24; f += 8) EXPECT_TRUE(std::isfinite(le_f64(b, at + f))) << "record at " << at;
        }
    }
    // The number printed at the end of a report line.
    static double last_number(const std::string& line) { return std::stod(line.substr(line.rfind(' '))); }
};

TEST_F(SpiralCommands, TheSpiralFromItsTangentEnd) {
    the_spiral();
    EXPECT_EQ(SPIRCM.spiral_number, 7);
    EXPECT_EQ(SPIRCM.turn, -1.0) << "turn 1 turns the way the user's angles count";
    EXPECT_NEAR(SPIRCM.theta, kTheta, 1e-15);
    expect_at(4, on_spiral(kL));
    // The spiral PI lies LT along the tangent, and ST from the SC back along
    // the curve end's tangent, X - Y cot theta and Y / sin theta.
    const Exact e = fresnel(kL, kL, kTheta);
    expect_at(3, {1000 + e.x - e.y / std::tan(kTheta), 1000}, 1e-3);
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "   SPIRAL     7");
    EXPECT_EQ(lines[2], "   DIR= 1.    L=      200.0000    DC=  19- 5-54.94    DEF ANG=  19- 5-54.94");
    EXPECT_EQ(lines[4], "   LONG TAN L=       134.1177 AZ=  90- 0- 0.00");
    EXPECT_EQ(lines[6], "   SHORT TAN L =       67.3803 AZ= 109- 5-54.94");
}

TEST_F(SpiralCommands, BackwardsFromTheCurveEndAndFromBothEnds) {
    the_spiral();
    const Exact sc = point(4);
    const Exact pi = point(3);
    // The tangent at the SC, from the spiral PI: laid out backwards with the
    // same turn, the spiral comes back to the TS, and the spiral held is the
    // one travelled from that end: turn and tangent direction reversed.
    put_point(9, sc.x + 50 * (sc.x - pi.x), sc.y + 50 * (sc.y - pi.y));
    run(KZSIM, cmd::kSpiralFromTangent, {8, 9, 10, 11, 4, -kL, typed(kDC), -1});
    expect_at(10, {1000, 1000}, 1e-6);
    expect_at(11, pi, 1e-6);
    EXPECT_EQ(SPIRCM.turn, -1.0);
    EXPECT_NEAR(std::sin(SPIRCM.tangent_direction), 0.0, 1e-9);
    EXPECT_GT(std::cos(SPIRCM.tangent_direction), 0.0) << "east, into the spiral";
    EXPECT_EQ(SPIRCM.tangent_end, 10);
    // From its two ends and the tangent direction: the chord's deflection
    // gives the spiral angle, and with it the length and the PI.
    run(KZSPL, cmd::kSpiralFromEnds, {12, 2, 4, 13, 0.0, 1});
    EXPECT_NEAR(SPIRCM.theta, kTheta, 2e-4);
    EXPECT_NEAR(SPIRCM.length, kL, 0.05);
    expect_at(13, pi, 0.05);
}

TEST_F(SpiralCommands, PointsFoundOnTheSpiralLieOnIt) {
    the_spiral();
    // By length, at both ends and between.
    std::int16_t next = 20;
    for (double ell : {0.0, 50.0, 137.5, kL}) {
        run(KZCSP, cmd::kPointOnSpiral, {static_cast<double>(next), ell});
        expect_at(next++, on_spiral(ell));
    }
    new_screen_lines();
    run(KZCSP, cmd::kPointOnSpiral, {static_cast<double>(next), 100});
    // The tangent there has turned by a quarter of the spiral angle.
    EXPECT_EQ(new_screen_lines()[2], "   SPIRAL     7 ARC=      100.0000   AZIMUTH= 94-46-28.73");
    // The foot of a point 10 off the spiral's normal at 120.
    const Exact p = on_spiral(120), q = on_spiral(120.001);
    const double tx = (q.x - p.x) / 0.001, ty = (q.y - p.y) / 0.001;
    put_point(30, p.x - 10 * ty, p.y + 10 * tx);
    new_screen_lines();
    run(KZSPF, cmd::kFootOnSpiral, {31, 30});
    expect_at(31, p);
    Lines lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "   ARC FROM PT    2 TO PT   31 =      120.0000  OFFSET=       10.0000");
    // The crossings by marching stop within 5E-5 of the line or the circle:
    // each lies on the spiral at the arc it reports, and near the crossing.
    auto on_spiral_at_its_arc = [&](std::int16_t n, const Exact& crossing, const char* name) {
        const Lines l = new_screen_lines();
        ASSERT_EQ(l.size(), 4u) << name;
        expect_at(n, on_spiral(last_number(l[2])));
        expect_at(n, crossing, 2e-3);
    };
    // A line along that normal crosses the spiral at 120.
    new_screen_lines();
    run(KZLIN, cmd::kSpiralLineIntersection, {32, 30, 31, 30});
    on_spiral_at_its_arc(32, p, "the normal");
    // A chord crosses it twice: the crossing nearer to the choosing point.
    const Exact a = on_spiral(40), b = on_spiral(160);
    put_point(33, a.x, a.y);
    put_point(34, b.x, b.y);
    put_point(35, b.x + 1, b.y);
    new_screen_lines();
    run(KZLIN, cmd::kSpiralLineIntersection, {36, 33, 34, 35});
    on_spiral_at_its_arc(36, b, "the chord, near its end");
    put_point(35, a.x + 1, a.y);
    new_screen_lines();
    run(KZLIN, cmd::kSpiralLineIntersection, {29, 33, 34, 35});
    on_spiral_at_its_arc(29, a, "the chord, near its start");
    // A circle about the TS through the point at 150: the forward march.
    const Exact c = on_spiral(150);
    new_screen_lines();
    run(KZCUR, cmd::kSpiralCircleIntersection, {37, std::hypot(c.x - 1000, c.y - 1000), 2, 2});
    on_spiral_at_its_arc(37, c, "about the TS");
    // A circle about the SC through the point at 60: the backward march.
    const Exact d = on_spiral(60), sc = on_spiral(kL);
    put_point(38, sc.x, sc.y);
    new_screen_lines();
    run(KZCUR, cmd::kSpiralCircleIntersection, {39, std::hypot(d.x - sc.x, d.y - sc.y), 38, 38});
    on_spiral_at_its_arc(39, d, "about the SC");
}

TEST_F(SpiralCommands, TheCompoundSpiralBetweenTwoCurves) {
    // From the curve of R 1000 into the curve of R 500 over 100, from the PI
    // at (1000, 1000) heading east, turning right. Its tangents against the
    // spiral integrated here (curvature rising evenly from 1/1000 to 1/500):
    // the shift's series holds them to a few thousandths.
    const double L = 100, k1 = 1.0 / 1000, k2 = 1.0 / 500;
    const auto [x, y] = clothoid_reference::linear_curvature(L, k1, k2);
    const double turned = (k1 + k2) * L / 2;
    const double t2 = y / std::sin(turned), t1 = x - t2 * std::cos(turned);
    auto tangents = [&](double d1, double d2, double pi) {
        new_screen_lines();
        run(KZCOM, cmd::kCompoundSpiral, {30, 1, 2, pi, pi + 1, L, typed(d1), typed(d2), 1});
        for (const std::string& line : new_screen_lines()) {
            if (line.rfind("   TANGENTS T1=", 0) == 0) return std::pair{std::stod(line.substr(15, 14)), std::stod(line.substr(33))};
        }
        ADD_FAILURE() << "no tangents";
        return std::pair{0.0, 0.0};
    };
    const auto [a1, a2] = tangents(0.1, 0.2, 31);
    EXPECT_NEAR(a1, t1, 0.005);
    EXPECT_NEAR(a2, t2, 0.005);
    expect_at(31, {1000 + a1, 1000});
    expect_at(32, {1000 + a1 + a2 * std::cos(-turned), 1000 + a2 * std::sin(-turned)});
    EXPECT_EQ(SPIRCM.spiral_pi, 31);
    // The degrees the other way round: the same tangents, exchanged.
    const auto [b1, b2] = tangents(0.2, 0.1, 33);
    EXPECT_EQ(b1, a2);
    EXPECT_EQ(b2, a1);
}

TEST_F(SpiralCommands, TheCompoundSpiralEndsWhereItsClothoidEnds) {
    // From the PI at (1000, 1000) heading east: the end point and the PI
    // against the curve integrated here, its curvature running evenly from
    // the first degree to the second (degrees in the arc definition,
    // curvature D / 100), held to 0.001.
    struct Case {
        double d1, d2, L;
    } cases[] = {{2, 4, 200},  {3, 8, 300},   {1, 12, 400},  {8, 3, 300},  {12, 1, 400},
                 {5, 5, 250},  {0.5, 20, 150}, {5, 6, 300},   {10, 11, 200}, {10, 10.6, 200}, {11, 10, 200}};
    const double turn = CONVCM.angle_sense;  // typed turn 1
    std::int16_t pi = 40;
    for (const auto& c : cases) {
        const double k1 = deg(c.d1) / 100, k2 = deg(c.d2) / 100;
        const Exact e = clothoid_reference::linear_curvature(c.L, k1, k2);
        const double turned = (k1 + k2) * c.L / 2;
        const double t2 = e.y / std::sin(turned), t1 = e.x - t2 * std::cos(turned);
        run(KZCOM, cmd::kCompoundSpiral, {30, 1, 2, double(pi), double(pi + 1), c.L, typed(deg(c.d1)), typed(deg(c.d2)), 1});
        expect_at(static_cast<std::int16_t>(pi + 1), {1000 + e.x, 1000 + turn * e.y}, 1e-3);
        expect_at(pi, {1000 + t1, 1000}, 1e-3);
        pi = static_cast<std::int16_t>(pi + 2);
    }
}

TEST_F(SpiralCommands, AfterACompoundSpiralNoSpiralIsDefined) {
    the_spiral();
    new_screen_lines();
    run(KZCOM, cmd::kCompoundSpiral, {30, 1, 2, 31, 32, 100, typed(0.1), typed(0.2), 1});
    const Lines report = new_screen_lines();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "   COMPOUND SPIRAL   30");
    // Its length and degree are not the compound spiral's: the spiral
    // computations refuse, storing nothing, until a spiral is defined again.
    put_point(50, 1100, 900);
    struct Case {
        void (*routine)();
        std::int16_t command;
        std::vector<double> fields;
    } cases[] = {
        {KZCSP, cmd::kPointOnSpiral, {51, 50}},
        {KZSPF, cmd::kFootOnSpiral, {51, 50}},
        {KZLIN, cmd::kSpiralLineIntersection, {51, 1, 50, 50}},
        {KZCUR, cmd::kSpiralCircleIntersection, {51, 100, 50, 50}},
        {KZSPS, cmd::kSpiralIntersection, {51, 50, deg(90), 150, 200}},
    };
    for (const auto& c : cases) {
        run(c.routine, c.command, c.fields);
        EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO SPIRAL DEFINED"})) << c.command;
        EXPECT_EQ(point(51).x, kNullValue) << c.command;
    }
    the_spiral();
    run(KZCSP, cmd::kPointOnSpiral, {51, 50});
    expect_at(51, on_spiral(50));
}

TEST_F(SpiralCommands, TheSpiralCrossingIsStoredAtTheLengthsItPrints) {
    the_spiral();
    // The two-term series of the crossing, in its own terms: along a spiral
    // of length L and end radius R (turning left when R > 0) from (x0, y0)
    // heading a, c = 1 / (2 L R).
    struct Two {
        double x0, y0, a, c;
        Exact at(double l) const {
            const double u = l - c * c * std::pow(l, 5) / 10, v = c * l * l * l / 3 - c * c * c * std::pow(l, 7) / 42;
            return {x0 + u * std::cos(a) - v * std::sin(a), y0 + u * std::sin(a) + v * std::cos(a)};
        }
    };
    const Two first{1000, 1000, 0.0, 1.0 / (2 * kL * -300.0)};
    // One of R 400 from (1100, 900) heading north: Newton's last pass moves
    // it by some thousandths.
    put_point(40, 1100, 900);
    new_screen_lines();
    run(KZSPS, cmd::kSpiralIntersection, {41, 40, deg(90), 150, CONVCM.angle_sense * 400.0});
    const Lines lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 5u) << lines[0];
    const double arc1 = last_number(lines[2]), arc2 = last_number(lines[3]);
    const Two second{1100, 900, deg(90), 1.0 / (2 * 150 * 400.0)};
    // Printed to 0.0001: the point at the printed lengths within that.
    expect_at(41, second.at(arc2), 2e-4);
    expect_at(41, first.at(arc1), 2e-4);

    // Crossings of the curves carried beyond a spiral's length: a nearly
    // straight second spiral heading north through the first one's series
    // at 250 (past its 200), and one of 80 through the first at 150 that
    // would reach it at 100.
    struct Case {
        const char* name;
        double on_first, length;
        bool found;
    } cases[] = {{"beyond the defined spiral", 250, 150, false},
                 {"beyond the second spiral", 150, 80, false},
                 {"within both", 150, 150, true}};
    for (const auto& c : cases) {
        const Exact p = first.at(c.on_first);
        put_point(42, p.x, p.y - 100);
        run(KZSPS, cmd::kSpiralIntersection, {43, 42, deg(90), c.length, 1.0E7});
        const Lines l = new_screen_lines();
        if (c.found) {
            ASSERT_EQ(l.size(), 5u) << c.name;
            EXPECT_NEAR(last_number(l[2]), c.on_first, 1e-3) << c.name;
            expect_at(43, p, 1e-3);
        } else {
            EXPECT_EQ(l, (Lines{" ---------- ERROR", "  NO INTERSECTION"})) << c.name;
            expect_undefined(43);
        }
    }
}

TEST_F(SpiralCommands, TheCrossingWithASecondSpiral) {
    the_spiral();
    new_screen_lines();
    // A second spiral of R 200 and L 150 from (1100, 900) heading north,
    // turning left: its crossing lies on both (the two-term series and
    // Newton's tolerance of 0.01 hold it to a few hundredths).
    put_point(40, 1100, 900);
    run(KZSPS, cmd::kSpiralIntersection, {41, 40, deg(90), 150, CONVCM.angle_sense * 200.0});
    const Lines lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 5u) << lines[0];
    const double arc1 = last_number(lines[2]), arc2 = last_number(lines[3]);
    expect_at(41, on_spiral(arc1), 0.05);
    const Exact e2 = fresnel(arc2, 150, 150.0 / 400);
    expect_at(41, {1100 - e2.y, 900 + e2.x}, 0.05);
    // Parallel tangents: no crossing, the point left undefined.
    run(KZSPS, cmd::kSpiralIntersection, {42, 40, 0.0, 150, 200.0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO INTERSECTION"}));
    expect_undefined(42);
}

TEST_F(SpiralCommands, CrossingsThatAreNotThere) {
    the_spiral();
    struct Case {
        const char* name;
        void (*routine)();
        std::int16_t command;
        std::vector<double> fields;
        Lines message;
    } cases[] = {
        {"the line misses", KZLIN, cmd::kSpiralLineIntersection, {50, 1, 51, 1},
         {" -------- WARNING", "  NO INTERSECTION"}},
        {"both ends inside the circle", KZCUR, cmd::kSpiralCircleIntersection, {50, 500, 2, 2},
         {" ---------- ERROR", "  NO INTERSECTION"}},
        {"a point behind the TS", KZSPF, cmd::kFootOnSpiral, {50, 1},
         {" -------- WARNING", "  OFFSET DOES NOT INTERSECT SPIRAL OR ALSO INTERSECTS TANGENT OR CURVE"}},
    };
    put_point(51, 900, 1200);
    for (const auto& c : cases) {
        new_screen_lines();
        run(c.routine, c.command, c.fields);
        EXPECT_EQ(new_screen_lines(), c.message) << c.name;
        expect_undefined(50);
    }
}

TEST_F(SpiralCommands, TheBackwardCircleMarchStopsAtTheTangentEnd) {
    // A sharp spiral (angle 90 degrees) and a small circle behind its TS on
    // the inner side: the spiral never reaches it, but the series carried
    // past the TS to negative lengths would.
    run(KZSIM, cmd::kSpiralFromTangent, {7, 1, 2, 3, 4, kL, typed(deg(90)), 1});
    put_point(60, 970, 1025);
    new_screen_lines();
    run(KZCUR, cmd::kSpiralCircleIntersection, {61, 30, 60, 60});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO INTERSECTION"}));
    expect_undefined(61);
}

TEST_F(SpiralCommands, DegenerateDataAreRefusedBeforeAnythingIsStored) {
    the_spiral();
    put_point(90, 1000, 1100);  // north of the TS
    put_point(91, 1100, 1000);  // east of the TS, on its tangent
    put_point(92, 900, 1001);   // behind it
    new_screen_lines();
    struct Case {
        const char* name;
        void (*routine)();
        std::int16_t command;
        std::vector<double> fields;
        const char* message;
    } cases[] = {
        {"spiral length 0", KZSIM, cmd::kSpiralFromTangent, {8, 1, 2, 80, 81, 0, typed(kDC), 1}, "  INVALID SPIRAL LENGTH"},
        {"degree 0", KZSIM, cmd::kSpiralFromTangent, {8, 1, 2, 80, 81, kL, 0, 1}, "  INVALID DEGREE OF CURVE"},
        {"spiral angle a half turn", KZSIM, cmd::kSpiralFromTangent, {8, 1, 2, 80, 81, kL, typed(kPi), 1},
         "  INVALID SPIRAL ANGLE"},
        {"turn 2", KZSIM, cmd::kSpiralFromTangent, {8, 1, 2, 80, 81, kL, typed(kDC), 2}, "  CURVE SIGN MUST BE 1 OR -1"},
        {"SC on the tangent", KZSPL, cmd::kSpiralFromEnds, {8, 2, 91, 80, 0.0, 1}, "  TS AND SC ON SAME TANGENT"},
        {"SC on the tangent across north", KZSPL, cmd::kSpiralFromEnds, {8, 2, 91, 80, 2 * kPi - 1e-9, 1},
         "  TS AND SC ON SAME TANGENT"},
        {"SC behind the TS", KZSPL, cmd::kSpiralFromEnds, {8, 2, 92, 80, 0.0, 1}, "  SC IS NOT AHEAD OF TS"},
        {"SC at the TS", KZSPL, cmd::kSpiralFromEnds, {8, 2, 2, 80, 0.0, 1}, "  SC IS NOT AHEAD OF TS"},
        {"compound degree 0", KZCOM, cmd::kCompoundSpiral, {8, 1, 2, 80, 81, 100, 0, typed(kDC), 1},
         "  INVALID DEGREE OF CURVE"},
        {"compound length 0", KZCOM, cmd::kCompoundSpiral, {8, 1, 2, 80, 81, 0, typed(0.1), typed(kDC), 1},
         "  INVALID SPIRAL LENGTH"},
        {"compound turning a half turn", KZCOM, cmd::kCompoundSpiral, {8, 1, 2, 80, 81, 200, typed(1.2), typed(2.0), 1},
         "  INVALID SPIRAL ANGLE"},
        {"compound degrees nearly one", KZCOM, cmd::kCompoundSpiral,
         {8, 1, 2, 80, 81, 200, typed(deg(10)), typed(deg(10.05)), 1}, "  DEGREES OF CURVE TOO CLOSE FOR A SPIRAL"},
        {"arc below 0", KZCSP, cmd::kPointOnSpiral, {80, -0.001}, "  ARC LESS THAN ZERO"},
        {"arc beyond L", KZCSP, cmd::kPointOnSpiral, {80, kL + 0.001}, "  ARC GREATER THAN SPIRAL LENGTH"},
        {"second spiral radius 0", KZSPS, cmd::kSpiralIntersection, {80, 90, 0.0, 150, 0.0}, "  RADIUS IS ZERO"},
        {"second spiral length 0", KZSPS, cmd::kSpiralIntersection, {80, 90, 0.0, 0, 200}, "  INVALID SPIRAL LENGTH"},
        {"fit numbers past 9999", KZFIT, cmd::kSpiralFit, {9992, 1, 2, typed(kDC), 100, 100, typed(deg(60)), 1},
         "  INVALID POINT RANGE  9993 TO 10000"},
        {"fit spiral length 0", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 0, 100, typed(deg(60)), 1},
         "  INVALID SPIRAL LENGTH"},
        {"fit first spiral negative", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), -100, 100, typed(deg(60)), 1},
         "  INVALID SPIRAL LENGTH"},
        {"fit exit spiral length 0", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 100, 0, typed(deg(60)), 1},
         "  INVALID SPIRAL LENGTH"},
        {"fit degree 0", KZFIT, cmd::kSpiralFit, {80, 1, 2, 0, 100, 100, typed(deg(60)), 1}, "  INVALID DEGREE OF CURVE"},
        {"fit deflection 0", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 100, 100, 0, 1}, "  INVALID DEFLECTION ANGLE"},
        {"fit deflection a half turn", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 100, 100, typed(kPi), 1},
         "  INVALID DEFLECTION ANGLE"},
        {"fit deflection beyond", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 100, 100, typed(deg(200)), 1},
         "  INVALID DEFLECTION ANGLE"},
        {"fit leaves no curve", KZFIT, cmd::kSpiralFit, {80, 1, 2, typed(kDC), 200, 200, typed(deg(38)), 1},
         "  CURVE ANGLE IS ZERO OR LESS"},
    };
    const struct SPIRCM before = SPIRCM;
    for (const auto& c : cases) {
        run(c.routine, c.command, c.fields);
        EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", c.message})) << c.name;
        EXPECT_EQ(SPIRCM.spiral_number, before.spiral_number) << c.name;
        EXPECT_EQ(SPIRCM.length, before.length) << c.name;
        EXPECT_EQ(SPIRCM.degree, before.degree) << c.name;
        EXPECT_EQ(SPIRCM.turn, before.turn) << c.name;
        for (std::int16_t n = 80; n <= 89; ++n) {
            double x = 0, y = 0;
            KZGET(static_cast<std::int16_t>(-n), x, y);
            EXPECT_EQ(x, kNullValue) << c.name << ": point " << n;
        }
    }
    expect_all_finite();
    // No spiral defined.
    SPIRCM = {};
    for (auto routine : {KZCSP, KZSPF, KZLIN, KZCUR, KZSPS}) {
        run(routine, cmd::kPointOnSpiral, {80, 10, 2, 2, 100});
        EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO SPIRAL DEFINED"}));
    }
}

TEST_F(SpiralCommands, TheFitOfUnequalSpiralsMeetsItsTangents) {
    // B west of the PI at (1000, 1000), the forward tangent deflecting 60
    // degrees right; R 300, spirals of 150 and 90.
    const double R = 300, L1 = 150, L2 = 90, I = deg(60);
    put_point(1, 500, 1000);
    run(KZFIT, cmd::kSpiralFit, {20, 1, 2, typed(100 / R), L1, L2, typed(I), 1});
    const Shift s1 = shift(R, L1), s2 = shift(R, L2);
    const double t1 = (R + s1.p) * std::tan(I / 2) + s1.k - (s1.p - s2.p) / std::sin(I);
    const double t2 = (R + s2.p) * std::tan(I / 2) + s2.k - (s2.p - s1.p) / std::sin(I);
    // The TS on the back tangent, the ST on the forward one (azimuth -60
    // internally: east turned clockwise).
    expect_at(21, {1000 - t1, 1000});
    expect_at(27, {1000 + t2 * std::cos(-I), 1000 + t2 * std::sin(-I)});
    // The entry spiral's SC and the exit spiral's CS on their spirals.
    const Exact e1 = fresnel(L1, L1, L1 / (2 * R));
    expect_at(23, {1000 - t1 + e1.x, 1000 - e1.y});
    EXPECT_EQ(SPIRCM.spiral_number, 20);
    EXPECT_EQ(SPIRCM.tangent_end, 27) << "the exit spiral is held, from the ST";
    EXPECT_NEAR(SPIRCM.length, L2, 1e-12);
    // The radial point lies R from the curve's centre, the centre
    // R + p1 from the back tangent.
    const double cx = 1000 - t1 + s1.k, cy = 1000 - (R + s1.p);
    const Exact m = point(28);
    EXPECT_NEAR(std::hypot(m.x - cx, m.y - cy), R, 1e-3);
    expect_all_finite();
}

}  // namespace
}  // namespace palvik_test
