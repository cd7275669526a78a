// The figure commands end to end: typed by their words, short forms and
// numbers in a run, with their reports, the stored points read back from
// the coordinate file with the test's own offsets (point n in record n + 1
// of 32 bytes, X and Y at bytes 0 and 8) and the stored figures through
// SHOW FIGURES. Expected values are worked out apart from the program:
// areas of rectangles and trapezoids cut by a parallel side in closed form,
// the transform's rotation and scale, the points along a straight and a
// half circle at equal lengths, and strip corners where offset lines meet
// offset circles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/bytes.h"

namespace {

using palvik_session::blocks;
using palvik_session::palvik;
using palvik_session::text;

constexpr double kPi = 3.141592653589793;

// X and Y of point N as the coordinate file holds them.
struct XY {
    double x, y;
};
XY stored(const std::string& file, int n) {
    const std::size_t at = static_cast<std::size_t>(n) * 32;
    return {testkit::le_f64(file, at), testkit::le_f64(file, at + 8)};
}

// The point line of point N at (X, Y) (the northing first), and the blank
// line after it.
std::string point(int n, double x, double y) {
    char b[80];
    std::snprintf(b, sizeof b, "    %4d %15.4f %15.4f\n\n", n, y, x);
    return b;
}

// POINT lines from (number, X, Y): the northing is typed first.
std::string points(std::initializer_list<std::tuple<int, double, double>> list) {
    std::string s;
    for (auto [n, x, y] : list) {
        char b[80];
        std::snprintf(b, sizeof b, "POINT %d %.4f %.4f\n", n, y, x);
        s += b;
    }
    return s;
}

void expect_stored(const std::string& file, int n, double x, double y, double tolerance = 1e-6) {
    const XY p = stored(file, n);
    EXPECT_NEAR(p.x, x, tolerance) << "point " << n;
    EXPECT_NEAR(p.y, y, tolerance) << "point " << n;
}

TEST(FigureSession, AreaAdjustment) {
    const std::string typed =
        text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"}) +
        points({{1, 0, 0}, {2, 100, 0}, {3, 100, 100}, {4, 0, 100}, {11, 0, 0}, {12, 100, 0}, {13, 60, 80},
                {14, 0, 80}, {21, 0, 0}, {22, 100, 0}, {23, 100, 100}, {24, 0, 100}, {31, 0, 0}, {32, 100, 0},
                {33, 0, 100}, {39, 50, 50}}) +
        text({// The rectangle: 2-3 parallel to 12000, so 100 (100 + x) = 12000.
              "ADJUST AREA (1 2 3 4 1) 12000 2 3 0 0",
              // The trapezoid 6400: moving 12-13 parallel adds 80 x (the
              // height times the shift along the bases), so 1600 is x = 20.
              "AD A (11 12 13 14 11) 8000 12 13 0 0",
              // Along the side itself nothing changes.
              "ADJUST AREA (21 22 23 24 21) 12000 22 23 22 23",
              // Turning the hypotenuse about its middle cuts off 5000 at
              // the least: 4000 is never reached.
              "ADJUST AREA (31 32 33 31) 4000 32 33 39 0", "E O R", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    const std::size_t first = 18;  // the start, the error ceiling and the points
    ASSERT_GE(b.size(), first + 4) << r.output;
    EXPECT_EQ(b[first], text({" ADJUST AREA", "     ORIGINAL AREA=    10000.000 SQ.FT.",
                              "        FINAL AREA=    12000.000 SQ.FT.", ""}));
    EXPECT_EQ(b[first + 1], text({" ADJUST AREA", "     ORIGINAL AREA=     6400.000 SQ.FT.",
                                  "        FINAL AREA=     8000.000 SQ.FT.", ""}));
    EXPECT_EQ(b[first + 2], text({" ADJUST AREA", "     ORIGINAL AREA=    10000.000 SQ.FT.", " ---------- ERROR",
                                  "  AREA NOT FOUND AFTER  1 TRIES", "        FINAL AREA=    10000.000 SQ.FT.", ""}));
    EXPECT_NE(b[first + 3].find(" ---------- ERROR\n  AREA NOT FOUND AFTER 20 TRIES\n"), std::string::npos)
        << b[first + 3];

    const std::string& c = r.files["KZ001KZC"];
    expect_stored(c, 2, 120, 0);
    expect_stored(c, 3, 120, 100);
    expect_stored(c, 12, 120, 0);
    expect_stored(c, 13, 80, 80);
    expect_stored(c, 22, 100, 0);
    expect_stored(c, 23, 100, 100);
    // No point of the job is left at infinity or not a number.
    ASSERT_EQ(c.size(), 40u * 32);
    for (int n = 1; n < 40; ++n) {
        const XY p = stored(c, n);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "point " << n;
    }
}

TEST(FigureSession, AreaAdjustmentsThatFailMoveNothing) {
    // The lot of an R 250.05 frontage: 46 (120, 0), 41 (100, 100), the arc
    // to the right about 50 (50, 345) to 43 (0, 100), 45 (-20, 0), so
    // r^2 = 50^2 + 245^2. Moved north by 20 the circle about (50, k),
    // k = 365, meets the side x = 120 - y / 5 at the lower root of
    // 1.04 y^2 - (28 + 2 k) y + k^2 + 4900 - r^2 = 0, the other side at its
    // mirror; the area is the trapezoid under the chord less the circle's
    // segment over it.
    const double r = std::sqrt(62525.0), c = 345, k = c + 20;
    const double bq = 28 + 2 * k, y = (bq - std::sqrt(bq * bq - 4 * 1.04 * (k * k + 4900 - r * r))) / (2 * 1.04);
    const double x = 120 - y / 5, chord = 2 * x - 100, theta = 2 * std::asin(chord / (2 * r));
    const double target = (140 + chord) / 2 * y - r * r / 2 * (theta - std::sin(theta));
    char lot[120];
    std::snprintf(lot, sizeof lot, "ADJUST AREA (46 41 C50R 43 45 46) %.6f 41 43 0 0", target);
    const std::string typed =
        text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"}) +
        points({{1, 0, 0}, {2, 100, 0}, {3, 100, 100}, {4, 0, 100}, {21, 1000, 1000}, {22, 1000, 1300},
                {23, 1250, 1350}, {24, 1280, 950}, {46, 120, 0}, {41, 100, 100}, {50, 50, c}, {43, 0, 100},
                {45, -20, 0}}) +
        text({// Turning 2-3 about 1 does not find a million in 20 tries.
              "ADJUST AREA (1 2 3 4 1) 1000000 2 3 1 0", "ADJUST AREA (1 2 3 4 1) -5000 2 3 1 0",
              // Turning 23-24 about 24 cannot leave less than the triangle
              // 21, 22, 24 (42000) without taking 23 past 22.
              "ADJUST AREA (21 22 23 24 21) 40000 23 24 24 0", lot, "AREA (46 41 C50R 43 45 46)", "E O R",
              "E O S"});
    auto res = palvik(typed);
    ASSERT_EQ(res.exit_status, 0) << res.output;
    auto b = blocks(res.output);
    const std::size_t first = 15;  // the start, the error ceiling and the points
    ASSERT_GE(b.size(), first + 5) << res.output;
    EXPECT_EQ(b[first], text({" ADJUST AREA", "     ORIGINAL AREA=    10000.000 SQ.FT.", " ---------- ERROR",
                              "  AREA NOT FOUND AFTER 20 TRIES", "        FINAL AREA=    10000.000 SQ.FT.", ""}));
    EXPECT_EQ(b[first + 1], text({" ADJUST AREA", " ---------- ERROR", "  INVALID AREA      -5000.000"}));
    EXPECT_EQ(b[first + 2], text({" ADJUST AREA", "     ORIGINAL AREA=    92750.000 SQ.FT.", " ---------- ERROR",
                                  "  ADJUSTED FIGURE CROSSES ITSELF", "        FINAL AREA=    92750.000 SQ.FT.", ""}));
    // The arc keeps its radius: the area walk finds no mismatch.
    EXPECT_EQ(b[first + 4].find("RADIUS"), std::string::npos) << b[first + 4];
    EXPECT_NE(b[first + 4].find("AREA="), std::string::npos) << b[first + 4];
    EXPECT_NE(res.output.find("        3 ERROR(S) DURING RUN"), std::string::npos) << res.output;

    const std::string& f = res.files["KZ001KZC"];
    expect_stored(f, 2, 100, 0);
    expect_stored(f, 3, 100, 100);
    expect_stored(f, 23, 1250, 1350);
    expect_stored(f, 50, 50, k, 1e-5);
    expect_stored(f, 41, x, y, 1e-5);
    expect_stored(f, 43, 100 - x, y, 1e-5);
}

TEST(FigureSession, OffsetFiguresWithTightArcsRepeatedPointsAndBreaks) {
    const std::string typed =
        text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"}) +
        points({{1, 0, 0}, {2, 100, 0}, {3, 100, 100}, {31, 0, 0}, {32, 100, 0}, {33, 100, -25}, {34, 125, -25},
                {35, 125, -125}, {81, 50, 50}, {82, 0, 100}, {80, 0, 0}, {83, 100, 0}, {84, 100, -100},
                {85, 0, 80}}) +
        text({// Offset 30 to the inside of the R 25 arc leaves it no radius:
              // the shifted lines y = -30 and x = 95 meet at a corner.
              "OFFSET FIGURE (31 32 C33R 34 35) 30 50",
              // The repeated 2 adds no corner.
              "OFFSET FIGURE (1 2 2 3) 10 60",
              // 20 to the right of 81-82 and of the arc about 80 (radius 80
              // then) never meet: the line lies 50 sqrt 2 + 20 from 80.
              "OFFSET FIGURE (81 82 C80R 83 84) 20 70", "FIGURE AZIMUTH INTERSECTION 90 (81 82 C80R 83 84) 85 90.0 85 20",
              "E O R", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    const std::size_t first = 16;  // the start, the error ceiling and the points
    ASSERT_GE(b.size(), first + 4) << r.output;
    EXPECT_EQ(b[first], " OFFSET FIGURE\n" + point(50, 0, -30) + point(51, 95, -30) + point(52, 95, -125));
    EXPECT_EQ(b[first + 1], " OFFSET FIGURE\n" + point(60, 0, -10) + point(61, 110, -10) + point(62, 110, 100));
    EXPECT_EQ(b[first + 2], text({" OFFSET FIGURE", " ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT   82"}));
    EXPECT_EQ(b[first + 3],
              text({" FIGURE AZIMUTH INTERSECTION", " ---------- ERROR", "  NO OFFSET POSSIBLE AT POINT   82"}));
    EXPECT_NE(r.output.find("        2 ERROR(S) DURING RUN"), std::string::npos) << r.output;
    // Nothing stored under 53, 63, 70 or 90: the coordinate file ends
    // with point 85.
    EXPECT_EQ(r.files["KZ001KZC"].size(), 86u * 32);
}

TEST(FigureSession, TransformDivisionAndIntersections) {
    // The figure 41 -> 42 east, then the half circle to the right about 46
    // over the top to 44: 100 + 50 pi long.
    const std::string figure = "(41 42 C46R 44)";
    const std::string typed =
        text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"}) +
        points({{1, 0, 0}, {2, 10, 0}, {3, 10, 10}, {11, 100, 100}, {41, 0, 0}, {42, 100, 0}, {46, 150, 0},
                {44, 200, 0}, {45, 150, -10}, {47, 50, 0}, {48, 120, -100}, {49, 180, 100}, {51, 150, -100},
                {52, 150, 200}}) +
        text({"TRANSFORM FIGURE (1 2 3) (11 12 13) 1 11 30.0 2", "LIST POINTS 12 13",
              "DIVIDE FIGURE " + figure + " 3 70 9", "SHOW FIGURES (9)",
              "FIGURE AZIMUTH INTERSECTION 80 " + figure + " 45 0.0 45",
              "F AZ I 81 " + figure + " 45 0.0 45 10",
              "FIGURE CIRCLE INTERSECTION 82 " + figure + " 47 30 41",
              "FIGURE INTERSECTION 83 " + figure + " (48 49) 41",
              "OFFSET FIGURE " + figure + " 10 90",
              "STRIP INTERSECTION 5 " + figure + " 20 (51 52) 30 46 60 61 64 67 70",
              "E O R", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    const std::size_t first = 16;  // the start, the error ceiling and the points
    ASSERT_GE(b.size(), first + 10) << r.output;

    // Turned 30 degrees clockwise (the sense in which angles count) and
    // doubled about 1, then moved onto 11: (10, 0) and (10, 10) become
    // 20 (cos 30, -sin 30) and 20 (cos 30 + sin 30, cos 30 - sin 30) from 11.
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    const XY p12{100 + 20 * c30, 100 - 20 * s30}, p13{100 + 20 * (c30 + s30), 100 + 20 * (c30 - s30)};
    EXPECT_EQ(b[first], text({" TRANSFORM FIGURE", "                                     SHIFT =  45- 0- 0.00        141.4214",
                              "                          CONVERSION ANGLE =  30- 0- 0.00",
                              "                              SCALE FACTOR =     2.000000000", " "}));
    EXPECT_EQ(b[first + 1], " LIST POINTS\n" + point(12, p12.x, p12.y) + point(13, p13.x, p13.y));

    // Three parts of 100 + 50 pi: the first on the straight, the second on
    // the arc, its angle from the arc's start (west of 46) turning clockwise.
    const double length = 100 + 50 * kPi, along = (2 * length / 3 - 100) / 50;
    const XY p70{length / 3, 0}, p71{150 + 50 * std::cos(kPi - along), 50 * std::sin(kPi - along)};
    char seg[2][80];
    std::snprintf(seg[0], sizeof seg[0], "      70 %14.4f %14.4f    SEG   41   42", p70.y, p70.x);
    std::snprintf(seg[1], sizeof seg[1], "      71 %14.4f %14.4f    SEG   42   44", p71.y, p71.x);
    EXPECT_EQ(b[first + 2], text({" DIVIDE FIGURE", seg[0], "", seg[1], "", "                9"}));
    EXPECT_EQ(b[first + 3], text({" SHOW FIGURES", "                 9 ( 41 70 42 C46R 71 C46R 44)", " "}));

    // The line x = 150 meets only the arc, at its top; with the figure moved
    // 10 to its right (towards the centre) the radius is 40.
    EXPECT_EQ(b[first + 4],
              " FIGURE AZIMUTH INTERSECTION\n          INTERSECTION IS ON SEGMENT   42   44\n" + point(80, 150, 50));
    EXPECT_EQ(b[first + 5],
              " FIGURE AZIMUTH INTERSECTION\n          INTERSECTION IS ON SEGMENT   42   44\n" + point(81, 150, 40));
    // The circle of radius 30 about 47 cuts the straight at 20 and 80.
    EXPECT_EQ(b[first + 6],
              " FIGURE CIRCLE INTERSECTION\n          INTERSECTION IS ON SEGMENT   41   42\n" + point(82, 20, 0));
    // The line from 48 to 49, (120 + 60 t, -100 + 200 t), meets the circle
    // (x - 150)^2 + y^2 = 50^2 where 43600 t^2 - 43600 t + 8400 = 0; the
    // larger root is on the arc.
    const double t = (1 + std::sqrt(1 - 4 * 8400.0 / 43600.0)) / 2;
    EXPECT_EQ(b[first + 7], " FIGURE INTERSECTION\n           INTERSECTION IS ON SEGMENTS   42   44 AND   48   49\n" +
                                point(83, 120 + 60 * t, -100 + 200 * t));
    // Offset 10: the straight along y = -10 meets the arc shrunk to radius
    // 40 at x = 150 - sqrt(40^2 - 10^2); the arc ends at (190, 0).
    const double join = 150 - std::sqrt(1500.0);
    EXPECT_EQ(b[first + 8], " OFFSET FIGURE\n" + point(90, 0, -10) + point(91, join, -10) + point(92, 190, 0));

    // The strips: the arc's edges at radii 50 -+ 10 and fillet 5 meet the
    // vertical strip's edges x = 150 -+ 15: the fillet centres at radii 35
    // and 65 and x = 130 and 170; the tangent points 5 back towards the
    // edges, on the radial through the centre and on the vertical edge.
    const std::string& c = r.files["KZ001KZC"];
    expect_stored(c, 60, 150, 50);
    const double h65 = std::sqrt(65.0 * 65 - 20 * 20), h35 = std::sqrt(35.0 * 35 - 20 * 20);
    struct Corner {
        int n;
        double x, r, h, edge_x;
    } corners[] = {{61, 130, 65, h65, 135}, {64, 170, 65, h65, 165}, {67, 130, 35, h35, 135}, {70, 170, 35, h35, 165}};
    for (const auto& k : corners) {
        expect_stored(c, k.n, k.x, k.h);
        const double edge_r = k.r == 65 ? 60 : 40;
        expect_stored(c, k.n + 1, 150 + (k.x - 150) * edge_r / k.r, k.h * edge_r / k.r);
        expect_stored(c, k.n + 2, k.edge_x, k.h);
    }
    EXPECT_NE(b[first + 9].find("          RR INTERSECTION IS ON SEGMENTS   42   44 AND   51   52\n"), std::string::npos);
    EXPECT_NE(r.output.find("        0 ERROR(S) DURING RUN"), std::string::npos);
}

TEST(FigureSession, ByNumbersAndTheHelpPages) {
    auto r = palvik(text({"186 1 2 1", "5 1 0 0", "5 2 0 100", "5 3 100 100", "5 4 100 0", "42 (1 2 3 4 1) 15000 2 3 0 0",
                          "103 (1 2 3 4 1) 4 10 5", "82 (5)", "HELP AD A", "HELP DI F", "3", "4"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GE(b.size(), 9u) << r.output;
    EXPECT_EQ(b[5], text({" ADJUST AREA", "     ORIGINAL AREA=    10000.000 SQ.FT.", "        FINAL AREA=    15000.000 SQ.FT.", ""}));
    // The square, 150 by 100 now, in four parts of 125: the second ends on
    // the vertex 3.
    EXPECT_EQ(b[6], text({" DIVIDE FIGURE", "      10         0.0000       125.0000    SEG    1    2", "",
                          "      11       100.0000       150.0000    SEG    2    3", "",
                          "      12       100.0000        25.0000    SEG    3    4", "", "                5"}));
    EXPECT_EQ(b[7], text({" SHOW FIGURES", "                 5 ( 1 10 2 11 3 12 4 1)", " "}));
    // The help pages by the short forms of the general page.
    EXPECT_NE(b[8].find("\nADJUST AREA                                                       (command 42)"),
              std::string::npos);
    EXPECT_NE(b[9].find("\nDIVIDE FIGURE                                                     (command 103)"),
              std::string::npos);
}

}  // namespace
