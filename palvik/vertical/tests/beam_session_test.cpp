// The beam commands end to end, typed by their words: a straight beam
// stationed along a straight reference line under a vertical curve, its
// report read back line by line and checked against hand values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::has_line;
using palvik_session::palvik;
using palvik_session::text;

// The run's set-up: the reference line (points 1 and 2, station 0 at point
// 1), the profile 21-22-23 of PVI 10+00 at 100 (+2 %, -1 %, L 200), the
// closed four-lane template 'T1' at the stations 0 and 2000 (profile joint
// 3, so that a point on the line gets the profile's elevation) and the
// beam's supports 31 and 32 at the stations 9+50 and 10+50.
std::string beam_setup() {
    std::string typed = text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1", "TEMPLATE FILE 'T1' 3"});
    for (const char* sta : {"0", "2000"})
        typed += text({std::string("TEMPLATE STATION ") + sta + " 1 L 3.0 -2 2 3.6 2 3 3.6 -2 4", "LANES 3.0 -4 5"});
    typed += text({"CLOSE TEMPLATE FILE", "POINT 1 0 0; SET STATION 1 0", "POINT 2 2000 0",
                   "POINT 21 0 0; SET STATION 21 0; SET OFFSET 21 0",
                   "SET ELEVATION 21 80; SET CURVE LENGTH 21 0", "POINT 22 0 0; SET STATION 22 1000; SET OFFSET 22 0",
                   "SET ELEVATION 22 100; SET CURVE LENGTH 22 200", "POINT 23 0 0; SET STATION 23 2000; SET OFFSET 23 0",
                   "SET ELEVATION 23 90; SET CURVE LENGTH 23 0", "POINT 31 950 0", "POINT 32 1050 0"});
    return typed;
}

// A reported beam line, "(1X,I5,2X,I4,5A1,16A1,2(3X,F10.3),6X,F8.4)".
struct BeamRow {
    int point, position;
    const char* label;
    const char* station;
    double elevation, camber;
};

// The line of ROW in OUTPUT: its point, position, label and station text
// as written, its offset 0 and its elevation and camber to the last digit
// printed.
void expect_row(const std::string& output, const BeamRow& row) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, " %5d  %4d%-5s%16s", row.point, row.position, row.label, row.station);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        double offset = 1.0, elevation = 0.0, camber = 1e9;
        ASSERT_EQ(std::sscanf(line.c_str() + std::string(prefix).size(), "%lf %lf %lf", &offset, &elevation, &camber),
                  3)
            << line;
        EXPECT_NEAR(offset, 0.0, 0.0006) << line;
        EXPECT_NEAR(elevation, row.elevation, 0.0006) << line;
        EXPECT_NEAR(camber, row.camber, 0.00005) << line;
        return;
    }
    ADD_FAILURE() << "no line \"" << prefix << "\" in\n" << output;
}

// Four parts of 25 ft: the curve y = 98 + 0.02 x - 0.000075 x² (x from the
// PVC at 9+00) gives 98.8125, 99.078125, 99.25, 99.328125, 99.3125; the
// chord rises 0.005 a foot from 98.8125, so the cambers are 0.140625,
// 0.1875 and 0.140625 ft: 1.6875, 2.2500 and 1.6875 inches.
TEST(BeamSession, DividedStraightBeamUnderAVerticalCurve) {
    std::string typed = beam_setup();
    typed += text({"BEAM CAMBER (31 32) 4 41 5 (1 2) (21 22 23) 'T1'", "E O R", "E O S"});
    const auto r = palvik(typed);
    EXPECT_TRUE(has_line(r.output, "  BEAM (FIG) NO.    5     LENGTH= 100.0000")) << r.output;
    const BeamRow rows[] = {
        {31, 0, "/4", "9+50.000", 98.8125, 0.0},    {41, 1, "/4", "9+75.000", 99.078125, 1.6875},
        {42, 2, "/4", "10+00.000", 99.25, 2.25},    {43, 3, "/4", "10+25.000", 99.328125, 1.6875},
        {32, 4, "/4", "10+50.000", 99.3125, 0.0},
    };
    for (const BeamRow& row : rows) expect_row(r.output, row);
}

// The second form reports every point of the figure with a blank label and
// only measures the figure: the reference figure and the profile are not
// taken for a part count and a first point number, so no point is stored
// (none of 3 to 20 is defined afterwards) and a second beam command reports
// the same.
TEST(BeamSession, EveryPointOfTheBeamOnlyMeasured) {
    std::string typed = beam_setup();
    typed += text({"POINT 42 1000 0", "STORE FIGURE 7 (31 42 32)", "STORE FIGURE 8 (1 2)",
                   "STORE FIGURE 9 (21 22 23)", "BEAM POINTS CAMBER 7 8 9 'T1'", "BEAM POINTS CAMBER 7 8 9 'T1'",
                   "DEFINED POINTS (3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20)", "E O R", "E O S"});
    const auto r = palvik(typed);
    EXPECT_TRUE(has_line(r.output, "  BEAM (FIG) NO.    7     LENGTH= 100.0000")) << r.output;
    const BeamRow rows[] = {
        {31, 0, "", "9+50.000", 98.8125, 0.0},
        {42, 1, "", "10+00.000", 99.25, 2.25},
        {32, 2, "", "10+50.000", 99.3125, 0.0},
    };
    for (const BeamRow& row : rows) expect_row(r.output, row);
    std::size_t headings = 0;
    for (std::size_t at = r.output.find("BEAM (FIG) NO."); at != std::string::npos;
         at = r.output.find("BEAM (FIG) NO.", at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u) << r.output;
    // Figures 8 and 9 start at entries 5 and 8: read as a part count and a
    // first point number they would have stored points 8 to 11.
    const std::size_t listed = r.output.find(" DEFINED POINTS");
    ASSERT_NE(listed, std::string::npos) << r.output;
    const std::string list = r.output.substr(listed, r.output.find(" >", listed) - listed);
    EXPECT_EQ(list.find_first_of("0123456789"), std::string::npos) << list;
}

}  // namespace
