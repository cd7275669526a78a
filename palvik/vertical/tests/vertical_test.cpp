// The vertical routines run on a job with their decoded fields: profile
// elevations against hand values (the crest curve of PVI 10+00 at 100,
// +2 % to -1 %, L 200: at 9+50 the tangent 99 less A/2L 50^2 = 0.1875), the
// walk stations and the points they store, the point-number lists in their
// columns, point listings, the arc distance, and the faults mended: two
// profile points at one station, a profile of one point, walk stations that
// do not drift, a link path refused before it passes point 9999, and the
// template hook that the reset puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/vertical/blocks.h"
#include "palvik/vertical/link.h"
#include "palvik/vertical/listings.h"
#include "palvik/vertical/profile.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

class Vertical : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        new_screen_lines();
    }
    void profile_point(std::int16_t n, double sta, double el, double vcl, double off = 0.0) {
        std::int16_t ier = 0;
        PALPP(n, 0.0, 0.0, el, sta, off, vcl, ier);
    }
    // The crest: 1 at 8+00 (96), 2 at 10+00 (100, L 200), 3 at 12+00 (98).
    std::int16_t crest() {
        profile_point(1, 800, 96, 0);
        profile_point(2, 1000, 100, 200);
        profile_point(3, 1200, 98, 0);
        new_screen_lines();
        return working_list({1, 2, 3});
    }
    double elevation_at(std::int16_t list, double sta, std::int16_t& ier) {
        double prel = -1.0;
        CPRF3(list, sta, prel, ier);
        return prel;
    }
    Lines nonblank() {
        Lines out;
        for (auto l : new_screen_lines()) {
            while (!l.empty() && l.back() == ' ') l.pop_back();
            if (!l.empty()) out.push_back(l);
        }
        return out;
    }
};

TEST_F(Vertical, ProfileElevationsOnTangentsAndCurves) {
    const std::int16_t list = crest();
    struct Case {
        double station, elevation;
    } cases[] = {
        {700, 94.0},     // before the first point: the first grade extended
        {900, 98.0},     // the PVC
        {950, 98.8125},  // tangent 99 less 0.1875
        {1000, 99.25},   // the PVI less 0.75
        {1100, 99.0},    // the PVT
        {1150, 98.5},    // on the outgoing tangent
        {1300, 97.0},    // beyond the last point
    };
    for (const auto& c : cases) {
        std::int16_t ier = 0;
        EXPECT_NEAR(elevation_at(list, c.station, ier), c.elevation, 1e-9) << c.station;
        EXPECT_EQ(ier, 1);
    }
    // The same profile listed the other way.
    const std::int16_t reversed = working_list({3, 2, 1});
    std::int16_t ier = 0;
    EXPECT_NEAR(elevation_at(reversed, 950, ier), 98.8125, 1e-9);
    EXPECT_NEAR(elevation_at(reversed, 1033.3333333333, ier), 99.3333333333, 1e-9);
}

TEST_F(Vertical, AProfileThatCannotGiveAnElevationSaysWhy) {
    profile_point(1, 800, 96, 0);
    profile_point(2, 800, 97, 0);
    profile_point(3, 900, 98, 0, 0.001);
    put_point(4, 0, 0, 99);  // no station
    new_screen_lines();
    struct Case {
        std::vector<std::int16_t> entries;
        std::string message;
    } cases[] = {
        {{1, 2}, " POINT    2 IS AT THE STATION OF THE POINT BEFORE IT"},
        {{1}, " PROFILE HAS FEWER THAN TWO POINTS"},
        {{1, 3}, " POINT    3 HAS NO 0-OFFSET"},
        {{4, 1}, " POINT    4 HAS NO STATION"},
    };
    for (const auto& c : cases) {
        std::int16_t ier = 0;
        const double was = elevation_at(working_list(c.entries), 850, ier);
        EXPECT_EQ(ier, 2) << c.message;
        EXPECT_EQ(was, -1.0) << c.message;  // left as it was
        const Lines shown = nonblank();
        ASSERT_FALSE(shown.empty()) << c.message;
        EXPECT_NE(shown.back().find(c.message), std::string::npos) << shown.back();
    }
}

TEST_F(Vertical, TheWalkListsEachStationOnceAndStoresThem) {
    // A straight profile of +2 % from 0+00 at 100.
    profile_point(1, 0, 100, 0);
    profile_point(2, 200, 104, 0);
    new_screen_lines();
    struct Case {
        double first, interval, end;
        std::vector<double> stations;
    } cases[] = {
        {0, 50, 180, {0, 50, 100, 150, 180}},
        {20, 50, 180, {0, 20, 70, 120, 170, 180}},
        {0, 0.1, 1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
    };
    for (const auto& c : cases) {
        decode(cmd::kProfileWalk, {double(working_list({1, 2})), c.first, c.interval, kNullValue, 500, kNullValue, 0,
                                   kNullValue, c.end});
        CPRF1();
        for (std::size_t k = 0; k < c.stations.size(); ++k) {
            double x, y, el, sta, off, vcl;
            std::int16_t ier = 0;
            PALPG(static_cast<std::int16_t>(500 + static_cast<int>(k)), x, y, el, sta, off, vcl, ier);
            ASSERT_EQ(ier, 1) << k;
            EXPECT_NEAR(sta, c.stations[k], 1e-9);
            EXPECT_NEAR(el, 100 + 0.02 * c.stations[k], 1e-9);
            EXPECT_EQ(off, 0.0);
            EXPECT_EQ(x, kNullValue);
        }
        // Nothing past the end station.
        EXPECT_FALSE(read_point_silently(static_cast<std::int16_t>(500 + static_cast<int>(c.stations.size()))));
        // Each station listed once: point 1's line at 0+00 stands for the walk's first.
        int end_lines = 0;
        for (auto& l : new_screen_lines()) {
            char sta[20];
            std::snprintf(sta, sizeof sta, "%16s", c.end == 1 ? "0+01.000" : "1+80.000");
            if (l.find(sta) != std::string::npos) ++end_lines;
        }
        EXPECT_EQ(end_lines, 1);
        for (int n = 500; n < 520; ++n) {
            PNTCM.NBF = static_cast<std::int16_t>(n);
            std::int16_t iex = 0;
            PALPD(3, 1, 1, iex);
        }
    }
}

TEST_F(Vertical, AListedPviWithoutACurveAndThePointsThatEndAListing) {
    profile_point(1, 0, 100, 0);
    profile_point(2, 100, 102, 0);
    profile_point(3, 200, 101, 0);
    profile_point(4, 300, 101, 0, 0.001);
    new_screen_lines();
    decode(cmd::kProfileList, {double(working_list({1, 2, 3}))});
    CPRF1();
    const Lines shown = nonblank();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[2], " * VERTICAL CURVE DATA *");
    EXPECT_EQ(shown[3], "          LC =      0.000     G1 =     2.0000     G2 =    -1.0000");
    EXPECT_EQ(shown[4], "       2 PVI         1+00.000      102.000      102.000");
    // A point off the alignment ends the listing after what was listed.
    decode(cmd::kProfileList, {double(working_list({1, 2, 3, 4}))});
    CPRF1();
    const Lines ended = nonblank();
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back(), " PT    4 HAS NO 0-OFFSET");
}

TEST_F(Vertical, OverlappingCurvesAreACountedError) {
    // 2 at 3+00 with L 300 ends at 4+50, past 3's PVC at 4+00 (L 200): the
    // listing says so, naming both, counts it and goes on to the last point.
    // A curve reaching past the last point is the same fault; curves that
    // meet end to end (2's PVT at 3's PVC, 2+00) are none.
    struct Case {
        std::vector<std::array<double, 3>> points;  // station, elevation, L
        std::string message;
    } cases[] = {
        {{{0, 100, 0}, {300, 106, 300}, {500, 103, 200}, {800, 104, 0}},
         " VERTICAL CURVES AT PT    2 AND PT    3 OVERLAP"},
        {{{0, 100, 0}, {150, 103, 100}, {300, 101, 200}, {350, 102, 0}},
         " VERTICAL CURVES AT PT    3 AND PT    4 OVERLAP"},
        {{{0, 100, 0}, {300, 106, 300}, {550, 103, 200}, {800, 104, 0}}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> numbers;
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            const auto n = static_cast<std::int16_t>(k + 1);
            profile_point(n, c.points[k][0], c.points[k][1], c.points[k][2]);
            numbers.push_back(n);
        }
        new_screen_lines();
        const int errors = RUNCM.error_count;
        decode(cmd::kProfileList, {double(working_list(numbers))});
        CPRF1();
        const Lines shown = nonblank();
        const auto at = std::find(shown.begin(), shown.end(), c.message);
        if (c.message.empty()) {
            EXPECT_EQ(RUNCM.error_count, errors);
            EXPECT_EQ(std::find(shown.begin(), shown.end(), " ---------- ERROR"), shown.end());
            continue;
        }
        EXPECT_EQ(RUNCM.error_count, errors + 1) << c.message;
        ASSERT_NE(at, shown.end()) << c.message;
        EXPECT_EQ(*(at - 1), " ---------- ERROR");
        EXPECT_NE(shown.back().find("    4 "), std::string::npos) << "the listing goes on: " << shown.back();
    }
}

TEST_F(Vertical, AFirstNumberAbove9999IsTakenForTheStartStation) {
    profile_point(1, 11900, 100, 0);
    profile_point(2, 12300, 104, 0);
    new_screen_lines();
    decode(cmd::kProfileWalk, {double(working_list({1, 2})), 0, 50, kNullValue, 12000, kNullValue, 12100});
    CPRF1();
    const Lines shown = nonblank();
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[1], "  PT   12000 INVALID (SET TO 0)");
    std::vector<std::string> stations;
    for (const auto& l : shown)
        if (l.size() > 30 && l.find('+') != std::string::npos) stations.push_back(l.substr(13, 16));
    EXPECT_EQ(stations, (std::vector<std::string>{"      120+00.000", "      120+50.000", "      121+00.000",
                                                  "      123+00.000"}));
    EXPECT_EQ(JOBCM.LCDAD, 2);  // nothing stored
    ASSERT_TRUE(read_point_silently(1));
    EXPECT_EQ(PNTCM.station, 11900.0);
}

TEST_F(Vertical, ProfileElevationsOnPointsWithACrossSlope) {
    const std::int16_t profile = crest();
    profile_point(10, 950, 0, 0, -10);
    profile_point(11, 1100, 0, 0, 5);
    new_screen_lines();
    decode(cmd::kProfileElevations, {double(profile), double(working_list({10, 11})), kNullValue, 2});
    std::int16_t all = 1;
    CPRF2(all);
    double x, y, el, sta, off, vcl;
    std::int16_t ier = 0;
    PALPG(10, x, y, el, sta, off, vcl, ier);
    EXPECT_NEAR(el, 98.8125 - 0.2, 1e-9);
    EXPECT_EQ(off, -10.0);
    PALPG(11, x, y, el, sta, off, vcl, ier);
    EXPECT_NEAR(el, 99.1, 1e-9);
    EXPECT_NEAR(DATACM.rdata(12), 99.1, 1e-9);
    const Lines shown = nonblank();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "    POINT           STATION      PROFILE EL    POINT EL");
    // 98.8125 - 0.2 is just below 98.6125 in binary.
    EXPECT_EQ(shown[1], "      10             9+50.000       98.813       98.612");
}

TEST_F(Vertical, UndefinedNumbersInTheirColumns) {
    for (std::int16_t n : std::initializer_list<std::int16_t>{1, 2, 3, 4, 5, 8}) put_point(n, 1, 1);
    put_point(10, 1, 1);
    PNTCM.NBF = 10;
    std::int16_t iex = 0;
    PALPD(3, 1, 1, iex);  // 10 cleared: the highest number is 10
    ASSERT_EQ(JOBCM.LCDAD, 10);
    new_screen_lines();
    decode(cmd::kUndefinedPoints, {});
    std::int16_t undefined = 1;
    PALUP(undefined);
    const Lines shown = nonblank();
    ASSERT_EQ(shown.size(), 1u);
    //                         col 7-10 11 12-16 17  19-22 23 24-28
    EXPECT_EQ(shown[0], std::string(" ") + "         6-   -7,    9--9999");
}

TEST_F(Vertical, DefinedNumbersWithARunAcrossTheLineEnd) {
    for (int n = 1; n <= 17; n += 2) put_point(static_cast<std::int16_t>(n), 1, 1);
    for (std::int16_t n : std::initializer_list<std::int16_t>{19, 20, 21, 23, 25}) put_point(n, 1, 1);
    new_screen_lines();
    decode(cmd::kDefinedPoints, {kNullValue, double(working_list({1, -30}))});
    std::int16_t defined = 2;
    PALUP(defined);
    const Lines shown = nonblank();
    ASSERT_EQ(shown.size(), 2u);
    // Items every six columns from column 7; the run 19-21 closes past
    // column 65 on the line it started, 23 starts the next.
    std::string first = std::string(" ") + "     ";
    for (int n = 1; n <= 17; n += 2) {
        char b[8];
        std::snprintf(b, sizeof b, "%5d,", n);
        first += b;
    }
    first += "   19-  -21,";
    EXPECT_EQ(shown[0], first);
    EXPECT_EQ(shown[1], std::string(" ") + "        23,   25");
}

TEST_F(Vertical, PointListingsSkipWhatIsNotDefined) {
    put_point(18, 10, 20, 5.5);
    put_point(20, 30, 40, kNullValue, 1234.5);
    for (std::int16_t n : std::initializer_list<std::int16_t>{21, 22}) put_point(n, 1, 1);
    PNTCM.NBF = 22;
    std::int16_t iex = 0;
    for (std::int16_t n : std::initializer_list<std::int16_t>{21, 22}) {
        PNTCM.NBF = n;
        PALPD(3, 1, 1, iex);
    }
    new_screen_lines();
    decode(cmd::kListProfilePoints, {double(working_list({18, -25}))});
    PALLD();
    const Lines shown = nonblank();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "  POINT        STATION        OFFSET      ELEVATION     VCLEN");
    // Null values overflow their fields.
    EXPECT_EQ(shown[1], "    18  ****************   **********        5.500   **********");
    EXPECT_EQ(shown[2], "    20         12+34.500   **********   **********   **********");
}

TEST_F(Vertical, ArcDistanceBothWaysAndUnequalRadii) {
    put_point(1, 0, 0);
    put_point(2, 0, 10);
    put_point(3, 10, 0);
    put_point(4, 10.001, 0);
    new_screen_lines();
    struct Case {
        double first, second;
        std::string line;
    } cases[] = {
        {2, 3, "     FROM PT    2 TO PT    3 ARC DIST =       15.7080"},
        {3, 2, "     FROM PT    3 TO PT    2 ARC DIST =       47.1239"},
        {2, 4, "  UNEQUAL RADII"},
    };
    for (const auto& c : cases) {
        decode(cmd::kArcDistance, {c.first, 1, c.second});
        PALAD();
        const Lines shown = nonblank();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.line);
    }
}

TEST_F(Vertical, ALinkPathThatWouldPassTheLastNumberIsRefusedWhole) {
    put_point(9990, 0, 0, kNullValue, 1000);
    put_point(9991, 1000, 0);
    LINECM.save_unit = LINECM.IDSPL;  // the lines would go to the screen
    new_screen_lines();
    decode(cmd::kExportOffsetPath, {double(working_list({9990, 9991})), double(working_list({9990, 9991})), 0, 0, 10});
    std::int16_t path = 2;
    ELINK(path);
    const Lines shown = nonblank();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), " PATH OF   101 POINTS PASSES POINT 9999");
    EXPECT_FALSE(read_point_silently(9992));
    EXPECT_EQ(JOBCM.LCDAD, 9991);
}

TEST_F(Vertical, AnUndefinedPointEndsABoundaryWithoutNullLines) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    LINECM.save_unit = LINECM.IDSPL;  // the lines go to the screen
    new_screen_lines();
    decode(cmd::kExportBoundary, {double(working_list({1, 9, 2}))});
    std::int16_t boundary = 3;
    ELINK(boundary);
    const Lines shown = nonblank();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "DEFINE_BOUNDARY            0.00        0.00");
    for (const auto& l : shown) {
        EXPECT_EQ(l.find("INVERSE"), std::string::npos) << l;
        EXPECT_EQ(l.find("CLOSE"), std::string::npos) << l;
    }
}

// A case that puts its own template in place of the template file's leaves
// the file's to the next case.
TEST_F(Vertical, TheResetPutsTheTemplateFilesDifferenceBack) {
    template_difference = [](double, double, double& D) {
        D = 0.5;
        return true;
    };
    reset_vertical_blocks();
    EXPECT_EQ(template_difference, &template_file_difference);
}

}  // namespace
}  // namespace palvik_test
