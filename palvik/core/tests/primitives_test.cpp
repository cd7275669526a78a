// The plane primitives: point at a direction and distance, inverse, angle
// reduction, degrees-minutes-seconds, the perpendicular foot and quadrant
// bearings, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/primitives.h"
#include "runtime/fixtext.h"

namespace {

using namespace palvik;

constexpr double kPi = 3.141592653589793;
double deg(double d) { return d * kPi / 180.0; }
constexpr double kSecond = 4.84813681109536E-6;  // one second of arc, in radians

TEST(Primitives, InverseGivesAzimuthFromXAxisAndDistance) {
    struct Case {
        double x2, y2, az, d;
    } cases[] = {
        {0, -5, 3 * kPi / 2, 5}, {-1, 0, kPi, 1}, {1, -1, 7 * kPi / 4, std::sqrt(2.0)},
        {0, 0, kPi / 2, 0},      {3, 4, std::atan2(4.0, 3.0), 5}, {-3, 4, kPi - std::atan2(4.0, 3.0), 5},
        {0, 7, kPi / 2, 7},      {2, 0, 0, 2},
    };
    for (const auto& c : cases) {
        double az = -1, d = -1;
        KZINV(0, 0, c.x2, c.y2, az, d);
        EXPECT_NEAR(az, c.az, 1e-12) << c.x2 << "," << c.y2;
        EXPECT_NEAR(d, c.d, 1e-12) << c.x2 << "," << c.y2;
        EXPECT_GE(az, 0.0);
        EXPECT_LT(az, 2 * kPi);
    }
}

TEST(Primitives, PointAtDirectionAndDistance) {
    double x = 0, y = 0;
    KZXTL(100, 100, 0, 50, x, y);
    EXPECT_NEAR(x, 150, 1e-12);
    EXPECT_NEAR(y, 100, 1e-12);
    KZXTL(10, 20, deg(90), 5, x, y);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 25, 1e-12);
    KZXTL(0, 0, deg(210), 2, x, y);  // cos 210 = -sqrt(3)/2, sin 210 = -1/2
    EXPECT_NEAR(x, -std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
}

TEST(Primitives, ReductionIntoOneTurnByWholeTurns) {
    EXPECT_DOUBLE_EQ(KZNRM(-0.5), 2 * kPi - 0.5);
    EXPECT_DOUBLE_EQ(KZNRM(2 * kPi), 0.0);
    EXPECT_NEAR(KZNRM(13), 13 - 4 * kPi, 1e-12);
    EXPECT_NEAR(KZNRM(-13), 6 * kPi - 13, 1e-12);
    EXPECT_DOUBLE_EQ(KZNRM(1.25), 1.25);
}

// The reduction as the stepping rule gives it: whole turns of 2 pi added
// while the angle is negative, then taken off while it is a turn or more.
double stepped(double a) {
    const double turn = 6.283185307179586;
    while (a < 0.0) a += turn;
    while (a >= turn) a -= turn;
    return a;
}

TEST(Primitives, OrdinaryAnglesAreSteppedBitForBit) {
    const double angles[] = {-0.5,       0.0,  -0.0, 1.25,    6.283185307179586, 6.283185307179585,
                             -6.283185307179586, 13.0, -13.0, 100.1,   -250.75,         6000.0,
                             -6400.0,    1.0E-300, -1.0E-300};
    for (double a : angles) EXPECT_EQ(KZNRM(a), stepped(a)) << a;
}

TEST(Primitives, ReductionIsTotal) {
    const double turn = 6.283185307179586;
    // Angles of very many turns come back within one turn, and as the same
    // direction: the turns taken off are a whole number.
    for (double a : {1.0E12, -1.0E12, 1.0E20, -1.0E20, 1.0E300}) {
        double r = KZNRM(a);
        EXPECT_GE(r, 0.0) << a;
        EXPECT_LT(r, turn) << a;
        if (std::fabs(a) < 1.0E15) {
            double turns = (a - r) / turn;
            EXPECT_NEAR(turns, std::round(turns), 1.0E-3) << a;
        }
    }
    // Not a number and the infinities are returned unchanged, so that the
    // caller's null checks see them.
    EXPECT_TRUE(std::isnan(KZNRM(std::nan(""))));
    EXPECT_EQ(KZNRM(INFINITY), INFINITY);
    EXPECT_EQ(KZNRM(-INFINITY), -INFINITY);
}

TEST(Primitives, DegreesMinutesSecondsRoundToHundredths) {
    const double second = kPi / 648000.0;
    struct Case {
        double a;
        int d, m;
        double s;
    } cases[] = {
        {deg(30.5), 30, 30, 0.0},
        {deg(31) - 0.004 * second, 31, 0, 0.0},
        {deg(31) - 0.006 * second, 30, 59, 59.99},
        {deg(45) + 12.34 * second, 45, 0, 12.34},
        {deg(359) + (59 * 60 + 59.5) * second, 359, 59, 59.5},
        {0.0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        std::int16_t d = -1, m = -1;
        double s = -1;
        KZDMS(c.a, d, m, s);
        EXPECT_EQ(d, c.d) << c.a;
        EXPECT_EQ(m, c.m) << c.a;
        EXPECT_NEAR(s, c.s, 1e-9) << c.a;
    }
}

TEST(Primitives, PerpendicularFoot) {
    double xf = 0, yf = 0;
    KZFST(0, 0, 10, 0, 3, 4, xf, yf);
    EXPECT_NEAR(xf, 3, 1e-12);
    EXPECT_NEAR(yf, 0, 1e-12);
    KZFST(0, 0, 1, 1, 2, 0, xf, yf);  // on the line y = x: (1, 1)
    EXPECT_NEAR(xf, 1, 1e-12);
    EXPECT_NEAR(yf, 1, 1e-12);
    KZFST(5, 5, 5, 5, 1, 2, xf, yf);
    EXPECT_EQ(xf, 1.0E20);
    EXPECT_EQ(yf, 1.0E20);
    KZCLR(xf, yf);
    EXPECT_EQ(xf, 1.0E20);
    EXPECT_EQ(yf, 1.0E20);
}

TEST(Primitives, AzimuthsAsReportsPrintThem) {
    struct Case {
        double az, printed;
    } cases[] = {
        {2 * kPi - 0.004 * kSecond, 0.0},  // never 360-0-0.00
        {0.004 * kSecond, 0.0},
        {kPi / 2 + 0.0049 * kSecond, kPi / 2},
        {kPi - 0.004 * kSecond, kPi},
        {3 * kPi / 2 - 0.004 * kSecond, 3 * (kPi / 2)},
        {kPi - 0.006 * kSecond, kPi - 0.006 * kSecond},  // prints 179-59-59.99: left as it is
        {deg(123.25), deg(123.25)},
    };
    for (const auto& c : cases) EXPECT_EQ(printed_azimuth(c.az), c.printed) << c.az;
    std::int16_t d = 0, m = 0;
    double s = 0;
    KZDMS(printed_azimuth(2 * kPi - 0.004 * kSecond), d, m, s);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(s, 0.0);
}

TEST(Primitives, QuadrantBearingsWithTheConfiguredLetters) {
    CONVCM.bearing_letters = a1_words<4>("NESW");
    struct Case {
        double az;
        const char* letters;
        int d, m;
        double s, angle;
    } cases[] = {
        {5 * kPi / 3, "NW", 60, 0, 0.0, kPi / 3},
        {0.0, "NE", 0, 0, 0.0, 0.0},
        {kPi / 2, "SE", 90, 0, 0.0, kPi / 2},
        {kPi, "SW", 0, 0, 0.0, 0.0},
        {3 * kPi / 2, "NW", 90, 0, 0.0, kPi / 2},
        {deg(30), "NE", 30, 0, 0.0, deg(30)},
        {deg(100), "SE", 80, 0, 0.0, deg(80)},
        {deg(200.5), "SW", 20, 30, 0.0, deg(20.5)},
        // Within half a hundredth of a second of a quarter turn: that quarter
        // turn's letters and angle, from either side; farther off, its own.
        {kPi - 0.004 * kSecond, "SW", 0, 0, 0.0, 0.0},
        {kPi + 0.004 * kSecond, "SW", 0, 0, 0.0, 0.0},
        {kPi - 0.006 * kSecond, "SE", 0, 0, 0.01, 0.006 * kSecond},
        {kPi / 2 - 0.004 * kSecond, "SE", 90, 0, 0.0, kPi / 2},
        {3 * kPi / 2 + 0.004 * kSecond, "NW", 90, 0, 0.0, kPi / 2},
        {2 * kPi - 0.004 * kSecond, "NE", 0, 0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        double az = c.az, s = -1;
        std::int16_t l1 = 0, l2 = 0, d = -1, m = -1;
        KZCAB(az, l1, d, m, s, l2);
        std::string letters{rt::fixtext::char1(l1), rt::fixtext::char1(l2)};
        EXPECT_EQ(letters, c.letters) << c.az;
        EXPECT_EQ(d, c.d) << c.az;
        EXPECT_EQ(m, c.m) << c.az;
        EXPECT_NEAR(s, c.s, 1e-9) << c.az;
        EXPECT_NEAR(az, c.angle, 1e-12) << c.az;
    }
    CONVCM = {};
}

}  // namespace
