// The spiral commands end to end, typed by their words: the published
// spiral-curve-spiral of R 300, spirals of 200 and a deflection of
// 77-47-44.8 (X 197.79, Y 22.05, LT 134.12, ST 67.38, Ts 346.15, Es 92.58,
// curve 207.34), its report lines and its points in the coordinate file
// against the Fresnel integrals worked out here, and degenerate data
// refused with their messages, leaving no point that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "palvik/geometry/tests/clothoid_reference.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::blocks;
using palvik_session::palvik;
using palvik_session::text;

constexpr double kPi = 3.141592653589793;

using clothoid_reference::Exact;

std::string format(const char* layout, double v) {
    char b[64];
    std::snprintf(b, sizeof b, layout, v);
    return b;
}

// Point n of the coordinate file (records of 32 bytes, point n in record
// n + 1: X east and Y north at 0 and 8).
Exact coordinates(const std::string& file, int n) {
    const std::size_t at = static_cast<std::size_t>(n) * 32;
    return {testkit::le_f64(file, at), testkit::le_f64(file, at + 8)};
}

bool all_finite(const std::string& file) {
    for (std::size_t at = 32; at + 24 <= file.size(); at += 32) {
        for (std::size_t f = 0; f < 24; f += 8) {
            if (!std::isfinite(testkit::le_f64(file, at + f))) return false;
        }
    }
    return true;
}

// B (N 5000, E 4000) and the PI (N 5000, E 5000): the back tangent heads east.
const std::string kStart = text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1", "POINT 1 5000 4000", "POINT 2 5000 5000"});

TEST(SpiralSession, ThePublishedSpiralCurveSpiral) {
    auto r = palvik(kStart + text({"SPIRAL FIT 10 1 2 19.098593171 200 200 77-47-44.8 1", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const double R = 300, L = 200, theta = L / (2 * R), I = (77 + 47 / 60.0 + 44.8 / 3600) * kPi / 180;
    const Exact e = clothoid_reference::fresnel(L, L, theta);
    const double p = e.y - R * (1 - std::cos(theta)), k = e.x - R * std::sin(theta);
    const double ts = (R + p) * std::tan(I / 2) + k, es = (R + p) / std::cos(I / 2) - R;
    const double lt = e.x - e.y / std::tan(theta), st = e.y / std::sin(theta);
    EXPECT_NEAR(ts, 346.15, 0.005);
    EXPECT_NEAR(es, 92.58, 0.005);
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 4u);
    const std::string& fit = b[4];
    for (const std::string& line : std::vector<std::string>{
             "   LONG TAN L=" + format("%15.4f", lt) + " AZ=  90- 0- 0.00",
             "   SHORT TAN L =" + format("%14.4f", st) + " AZ= 109- 5-54.94",
             "        TAN LENGTH =" + format("%15.4f", R * std::tan((I - 2 * theta) / 2)) + "     CURVE LENGTH =" +
                 format("%15.4f", R * (I - 2 * theta)),
             "   FROM PT   11 TO PT    2 DIST =" + format("%14.4f", ts),
             "   FROM PT    2 TO PT   17 DIST =" + format("%14.4f", ts),
             "      DEFLECTION ANGLE =  77-47-44.80",
             "   CURVE CENTRAL ANGLE =  39-35-54.93",
             "   RADIAL FROM PT    2 INTERSECTS ALIGNMENT AT PT   18",
             "   OFFSET =" + format("%14.4f", es),
         }) {
        EXPECT_NE(fit.find(line + "\n"), std::string::npos) << line << "\nin\n" << fit;
    }
    // The points: the TS Ts back from the PI, the SC X on and Y right of the
    // back tangent, the ST Ts along the forward tangent (azimuth 90 + I,
    // clockwise from north), the radial point Es from the PI towards the
    // centre, on the bisector (azimuth 180 + I/2).
    const std::string& c = r.files["KZ001KZC"];
    ASSERT_TRUE(all_finite(c));
    struct Want {
        int n;
        double east, north;
    } wants[] = {
        {11, 5000 - ts, 5000},
        {13, 5000 - ts + e.x, 5000 - e.y},
        {17, 5000 + ts * std::sin(kPi / 2 + I), 5000 + ts * std::cos(kPi / 2 + I)},
        {18, 5000 + es * std::sin(kPi + I / 2), 5000 + es * std::cos(kPi + I / 2)},
    };
    // The file holds them from the job's origin: B, typed at E 4000, N 5000,
    // shows where it lies.
    const Exact b1 = coordinates(c, 1);
    for (const auto& w : wants) {
        const Exact got = coordinates(c, w.n);
        EXPECT_NEAR(got.x - b1.x, w.east - 4000, 1e-4) << "point " << w.n;
        EXPECT_NEAR(got.y - b1.y, w.north - 5000, 1e-4) << "point " << w.n;
    }
}

TEST(SpiralSession, ACompoundSpiralEndsOnItsClothoidAndDefinesNoSpiral) {
    // From the PI heading east, turning right from a curve of 5 degrees into
    // one of 6 over 300: its end against the curve integrated here. After
    // it the spiral laid out before is no longer the defined spiral.
    auto r = palvik(kStart + text({"SPIRAL FROM TANGENT 10 1 2 11 12 200 19.098593171 1",
                                   "COMPOUND SPIRAL 20 1 2 21 22 300 5.0 6.0 1", "POINT ON SPIRAL 23 100",
                                   "FOOT ON SPIRAL 24 1", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const double k1 = 5 * kPi / 180 / 100, k2 = 6 * kPi / 180 / 100;
    const Exact e = clothoid_reference::linear_curvature(300, k1, k2);
    const std::string& c = r.files["KZ001KZC"];
    const Exact pi = coordinates(c, 2), end = coordinates(c, 22);
    EXPECT_NEAR(end.x - pi.x, e.x, 1e-3);
    EXPECT_NEAR(end.y - pi.y, -e.y, 1e-3);
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 7u);
    EXPECT_NE(b[5].find("   COMPOUND SPIRAL   20\n"), std::string::npos) << b[5];
    EXPECT_EQ(b[6], text({" POINT ON SPIRAL", " ---------- ERROR", "  NO SPIRAL DEFINED"}));
    EXPECT_EQ(b[7], text({" FOOT ON SPIRAL", " ---------- ERROR", "  NO SPIRAL DEFINED"}));
}

TEST(SpiralSession, DegenerateDataAreRefusedWithTheirMessages) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"POINT ON SPIRAL 20 10", "  NO SPIRAL DEFINED"},
        {"SPIRAL FROM TANGENT 10 1 2 11 12 0 19.1 1", "  INVALID SPIRAL LENGTH"},
        {"SPIRAL FROM TANGENT 10 1 2 11 12 200 0.0 1", "  INVALID DEGREE OF CURVE"},
        {"SPIRAL FIT 9995 1 2 19.1 200 200 77.8 1", "  INVALID POINT RANGE  9996 TO 10003"},
        {"SPIRAL FIT 10 1 2 19.1 -200 200 77.8 1", "  INVALID SPIRAL LENGTH"},
        {"SPIRAL FIT 10 1 2 19.1 200 200 0.0 1", "  INVALID DEFLECTION ANGLE"},
        {"SPIRAL FIT 10 1 2 19.1 200 200 180.0 1", "  INVALID DEFLECTION ANGLE"},
        {"SPIRAL FIT 10 1 2 19.1 200 200 38.0 1", "  CURVE ANGLE IS ZERO OR LESS"},
        {"SPIRAL FROM ENDS 10 2 1 11 90.0 1", "  SC IS NOT AHEAD OF TS"},
        {"COMPOUND SPIRAL 10 1 2 11 12 100 0.0 10.0 1", "  INVALID DEGREE OF CURVE"},
    };
    std::string typed = kStart;
    for (const auto& c : cases) typed += text({c.typed});
    auto r = palvik(typed + text({"E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 4 + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(b[4 + i].find(std::string(" ---------- ERROR\n") + cases[i].message + "\n"), std::string::npos)
            << cases[i].typed << "\n" << b[4 + i];
    }
    // Nothing stored past the two points typed, and every value a number.
    const std::string& c = r.files["KZ001KZC"];
    EXPECT_TRUE(all_finite(c));
    for (int n = 10; n <= 20; ++n) {
        if (static_cast<std::size_t>(n + 1) * 32 > c.size()) break;
        EXPECT_EQ(coordinates(c, n).x, 1.0E20) << "point " << n;
    }
}

}  // namespace
