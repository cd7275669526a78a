// Traverses end to end: the program run on typed sessions. The test loop
// (four courses of 639.15, 523.69, 409.54 and 815.93 feet that miss their
// start by 0.1571 feet, 1 in 15,201) entered by azimuths, by quadrant
// bearings and by angles from a backsight; its closing report, its
// adjustment by each method, its balancing and its closing reference, held
// against the computations of traverse_reference.h and against hand
// computations, to 0.001 feet. Stored points are read back from the
// coordinate file with the test's own offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "palvik/geometry/tests/traverse_reference.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::blocks;
using palvik_session::lines_of;
using palvik_session::palvik;
using palvik_session::text;
namespace ref = traverse_reference;

// The loop's start, and its courses with their weights typed: codes 0 and
// 0, an angle of 5 seconds and a distance of 0.02 feet.
const std::string kStart = text({"START OF RUN 1 1 1", "POINT 1 5000.0 3000.0", "BEGIN TRAVERSE"});
const std::string kWeights = " 0 0 5 0.02";
const std::string kByAzimuths = text({
    "TRAVERSE AZIMUTH 1 2 26-10-00 639.15" + kWeights,
    "TRAVERSE AZIMUTH 2 3 104-35-25 523.69" + kWeights,
    "TRAVERSE AZIMUTH 3 4 176-17-06 409.54" + kWeights,
    "CLOSE BY AZIMUTH 4 1 267-40-07 815.93" + kWeights,
});
constexpr int kLoopBlocks = 7;  // the blocks of the run's start and the loop

// An azimuth in degrees from a printed quadrant bearing.
double azimuth_of(char first, double angle, char second) {
    if (first == 'N') return second == 'E' ? angle : 360.0 - angle;
    return second == 'E' ? 180.0 - angle : 180.0 + angle;
}

// The closing course's line: its length and direction.
struct Closing {
    double distance = 0, azimuth = 0;
};
Closing closing_line(const std::string& block) {
    std::smatch m;
    static const std::regex line("CLOSING COURSE  DIST= *([0-9.]+)  BRG= ([NS]) *([0-9]+)- *([0-9]+)- *([0-9.]+) ([EW])");
    EXPECT_TRUE(std::regex_search(block, m, line)) << block;
    if (m.empty()) return {};
    const double angle = std::stod(m[3]) + std::stod(m[4]) / 60 + std::stod(m[5]) / 3600;
    return {std::stod(m[1]), azimuth_of(m[2].str()[0], angle, m[6].str()[0])};
}

// The adjustment's report: the points in order and, for each course, its
// adjusted bearing (as an azimuth) and distance.
struct Report {
    std::vector<int> numbers;
    std::vector<ref::Point> points;
    std::vector<double> azimuths, distances, angle_corrections;
};
Report report_of(const std::string& block) {
    Report r;
    static const std::regex point("^    ( *[0-9]+) +(-?[0-9]+\\.[0-9]{4}) +(-?[0-9]+\\.[0-9]{4})$");
    static const std::regex bearing("^ {40}([NS]) *([0-9]+)- *([0-9]+)- *([0-9.]+) ([EW]) +([0-9.]+)$");
    static const std::regex correction("^ {34} *(-?[0-9.]+) \\( *[0-9.]+\\) / *(-?[0-9.]+) \\( *[0-9.]+\\)$");
    for (const auto& l : lines_of(block)) {
        std::smatch m;
        if (std::regex_match(l, m, point)) {
            r.numbers.push_back(std::stoi(m[1]));
            r.points.push_back({std::stod(m[2]), std::stod(m[3])});
        } else if (std::regex_match(l, m, bearing)) {
            const double angle = std::stod(m[2]) + std::stod(m[3]) / 60 + std::stod(m[4]) / 3600;
            r.azimuths.push_back(azimuth_of(m[1].str()[0], angle, m[5].str()[0]));
            r.distances.push_back(std::stod(m[6]));
        } else if (std::regex_match(l, m, correction)) {
            r.angle_corrections.push_back(std::stod(m[1]));
        }
    }
    return r;
}

// Point N of table 1 as the coordinate file holds it (X at byte 0 and Y at
// 8 of record N + 1, from the job's origin), as northing and easting.
ref::Point stored_point(const testkit::RunResult& r, int n) {
    const std::string& c = r.files.at("KZ001KZC");
    const std::size_t at = static_cast<std::size_t>(n) * 32;
    const double x = testkit::le_f64(c, at), y = testkit::le_f64(c, at + 8);
    const double ox = testkit::le_f64(c, 0), oy = testkit::le_f64(c, 8);
    return {oy + y, ox + x};
}

void expect_points(const std::vector<ref::Point>& got, const std::vector<ref::Point>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].n, expected[k].n, 0.001) << what << " point " << k;
        EXPECT_NEAR(got[k].e, expected[k].e, 0.001) << what << " point " << k;
    }
}

double course_azimuth(const ref::Point& a, const ref::Point& b) {
    const double az = std::atan2(b.e - a.e, b.n - a.n) * 180.0 / ref::kPi;
    return az < 0 ? az + 360.0 : az;
}

TEST(TraverseSession, TheLoopIsAdjustedByEachMethod) {
    auto r = palvik(kStart + kByAzimuths +
                    text({"COMPASS RULE 101 1 10", "TRANSIT RULE 201 1 20", "CRANDALL METHOD 301 1 30",
                          "LEAST SQUARES 401 1 40", "COMPASS RULE 101 1 10", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLoopBlocks + 5));
    const auto legs = ref::loop_legs();
    const ref::Point m = ref::misclosure(legs);
    const double misclosure = std::hypot(m.n, m.e);
    // The closing course's report: from the known point to the computed end.
    char buf[120];
    std::snprintf(buf, sizeof buf, "    CLOSING COURSE  DIST=%10.4f  BRG= ", misclosure);
    EXPECT_NE(b[kLoopBlocks - 1].find(buf), std::string::npos) << b[kLoopBlocks - 1];
    const Closing c = closing_line(b[kLoopBlocks - 1]);
    EXPECT_NEAR(c.azimuth, course_azimuth({0, 0}, m), 0.01 / 3600);
    std::snprintf(buf, sizeof buf, "    ERROR OF CLOSURE RATIO= 1 IN%14.4f", 2388.31 / misclosure);
    EXPECT_NE(b[kLoopBlocks - 1].find(buf), std::string::npos) << b[kLoopBlocks - 1];
    EXPECT_NEAR(2388.31 / misclosure, 15201, 1);

    const ref::Point s = ref::kLoopStart;
    struct Case {
        const char* method;
        std::vector<ref::Point> expected;
        int first;
    } cases[] = {
        {"COMPASS RULE", ref::compass(s, legs), 101},
        {"TRANSIT RULE", ref::transit(s, legs), 201},
        {"CRANDALL METHOD", ref::crandall(s, legs), 301},
        {"WEIGHTED LEAST SQUARES", ref::least_squares(s, legs), 401},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& block = b[kLoopBlocks + i];
        EXPECT_NE(block.find(std::string(" * COORDINATES BY ") + cases[i].method + "\n"), std::string::npos) << block;
        const Report rep = report_of(block);
        expect_points(rep.points, cases[i].expected, cases[i].method);
        const int f = cases[i].first;
        EXPECT_EQ(rep.numbers, (std::vector<int>{f, f + 1, f + 2, f + 3, f})) << cases[i].method;
        // Each course's adjusted bearing and distance are those between its
        // adjusted points.
        ASSERT_EQ(rep.azimuths.size(), 4u) << cases[i].method;
        for (std::size_t k = 0; k < 4; ++k) {
            const ref::Point& from = cases[i].expected[k];
            const ref::Point& to = cases[i].expected[k + 1];
            EXPECT_NEAR(rep.azimuths[k], course_azimuth(from, to), 0.02 / 3600) << cases[i].method << " " << k;
            EXPECT_NEAR(rep.distances[k], std::hypot(to.n - from.n, to.e - from.e), 0.0002) << cases[i].method << k;
        }
        // And they are stored.
        for (std::size_t k = 0; k < 4; ++k) {
            const ref::Point p = stored_point(r, f + static_cast<int>(k));
            EXPECT_NEAR(p.n, cases[i].expected[k].n, 0.001) << cases[i].method << " stored " << k;
            EXPECT_NEAR(p.e, cases[i].expected[k].e, 0.001) << cases[i].method << " stored " << k;
        }
    }
    // The report's head, for the compass rule: every course adjusted; the
    // closing course as the course command reported it, its length wider.
    const std::string& closing = b[kLoopBlocks - 1];
    const std::string bearing = closing.substr(closing.find("BRG= "), 20);
    char dist[40], ratio[40];
    std::snprintf(dist, sizeof dist, "%16.4f", misclosure);
    std::snprintf(ratio, sizeof ratio, "%14.4f", 2388.31 / misclosure);
    EXPECT_EQ(b[kLoopBlocks].substr(0, b[kLoopBlocks].find(" * COORDINATES")),
              text({" COMPASS RULE", " ", "    PERIMETER (ADJUSTED)=       2388.3100", "    PERIMETER (FIXED)=             0.0000",
                    "    PERIMETER (TOTAL)=          2388.3100", "",
                    std::string("    CLOSING COURSE  DIST=") + dist + "  " + bearing, "",
                    std::string("    ERROR OF CLOSURE RATIO= 1 IN") + ratio, " "}));
    EXPECT_NE(b[kLoopBlocks].find(text({" * COORDINATES BY COMPASS RULE", " ", " ",
                                        "    POINT      C O O R D I N A T E S",
                                        "    CORRECTIONS APPLIED TO --       ANGLE (STD DEV) /  DIST   (STD DEV)",
                                        "                                            BEARING        DISTANCE",
                                        "     101      5000.0000      3000.0000", " "})),
              std::string::npos)
        << b[kLoopBlocks];
    // Adjusting again gives the same report.
    EXPECT_EQ(b[kLoopBlocks + 4], b[kLoopBlocks]);
    EXPECT_EQ(r.files.count("TRAV.TMP"), 0u) << "the work file goes with the session";
}

TEST(TraverseSession, TheLoopByQuadrantBearings) {
    // The second course by its quadrant number (2: south-east).
    auto r = palvik(kStart + text({"TRAVERSE BEARING 1 2 N26-10-00E 639.15" + kWeights,
                                   "TRAVERSE BEARING 2 3 2 75-24-35 523.69" + kWeights,
                                   "TRAVERSE BEARING 3 4 S3-42-54E 409.54" + kWeights,
                                   "CLOSE BY BEARING 4 1 S87-40-07W 815.93" + kWeights, "LEAST SQUARES 401", "E O R",
                                   "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLoopBlocks + 1));
    const auto legs = ref::loop_legs();
    const ref::Point m = ref::misclosure(legs);
    const Closing c = closing_line(b[kLoopBlocks - 1]);
    EXPECT_NEAR(c.distance, std::hypot(m.n, m.e), 0.00005);
    EXPECT_NEAR(c.azimuth, course_azimuth({0, 0}, m), 0.01 / 3600);
    // The unadjusted points, then the adjusted ones stored from 401.
    const auto walked = ref::walk(ref::kLoopStart, legs);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(stored_point(r, k + 1).n, walked[static_cast<std::size_t>(k)].n, 0.0001);
        EXPECT_NEAR(stored_point(r, k + 1).e, walked[static_cast<std::size_t>(k)].e, 0.0001);
    }
    expect_points(report_of(b[kLoopBlocks]).points, ref::least_squares(ref::kLoopStart, legs), "by bearings");
}

TEST(TraverseSession, BalancingTheLoopByAnglesAgainstAHandComputation) {
    // From a backsight at azimuth 300, the angles turned clockwise from the
    // back direction: 86-10-00 at 1, 258-25-25 at 2, 251-41-41 at 3,
    // 271-23-01 at 4 (the azimuths of the loop), and the closing angle at 1
    // measured 20 seconds short of its 298-29-53: the angles of the
    // clockwise loop sum to 1079-59-40 against 6 x 180 degrees.
    auto r = palvik(kStart + text({"REFERENCE AZIMUTHS 300-00-00", "TRAVERSE ANGLE 1 2 86-10-00 639.15" + kWeights,
                                   "TRAVERSE ANGLE 2 3 258-25-25 523.69" + kWeights,
                                   "TRAVERSE ANGLE 3 4 251-41-41 409.54" + kWeights,
                                   "CLOSE BY ANGLE 4 1 271-23-01 815.93" + kWeights, "BALANCE ANGLES 1 298-29-33 1.0",
                                   "LEAST SQUARES 401", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLoopBlocks + 2));
    const std::string& balance = b[kLoopBlocks + 1];
    EXPECT_EQ(balance.substr(0, balance.find("\n", balance.find("DEVIATION")) + 1),
              text({" BALANCE ANGLES", " ", "  CLOSING ANGULAR DEVIATION (SEC) =     20.00"}));
    // The three angles of the sum (at 2, 3 and 4; the first course's angle,
    // turned from the backsight, is not summed) take 6 seconds each in whole
    // seconds and the last the 8 that remain: the first course stays, the
    // others turn clockwise by 6, 12 and 20 seconds.
    auto legs = ref::loop_legs();
    const double turned[4] = {0, 6, 12, 20};
    for (std::size_t k = 0; k < 4; ++k) legs[k].azimuth += turned[k] / 3600;
    const auto balanced = ref::walk(ref::kLoopStart, legs);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(stored_point(r, k + 1).n, balanced[static_cast<std::size_t>(k)].n, 0.001) << k;
        EXPECT_NEAR(stored_point(r, k + 1).e, balanced[static_cast<std::size_t>(k)].e, 0.001) << k;
    }
    const ref::Point m = ref::misclosure(legs);
    char buf[80];
    std::snprintf(buf, sizeof buf, "  CLOSING COURSE  DIST=%10.4f  BRG= ", std::hypot(m.n, m.e));
    EXPECT_NE(balance.find(buf), std::string::npos) << balance;
    const Closing c = closing_line(balance);
    EXPECT_NEAR(c.azimuth, course_azimuth({0, 0}, m), 0.01 / 3600);
    std::snprintf(buf, sizeof buf, "  ERROR OF CLOSURE RATIO= 1 IN%14.4f", 2388.31 / std::hypot(m.n, m.e));
    EXPECT_NE(balance.find(buf), std::string::npos) << balance;
    // The adjustment then works on the balanced courses.
    expect_points(report_of(b[kLoopBlocks + 2]).points, ref::least_squares(ref::kLoopStart, legs), "balanced");
}

TEST(TraverseSession, BalancingTwiceFindsNoDeviation) {
    // The loop by angles from the backsight, its closing angle 4 seconds
    // long, run clockwise (angles summing to 6 x 180); and the same loop
    // run the other way round (S 87-40-07 W taken back first), its angles
    // turned counter-clockwise and summing to 2 x 180, the closing angle a
    // second short. A balanced traverse has nothing left to balance.
    const std::string clockwise =
        text({"REFERENCE AZIMUTHS 300-00-00", "TRAVERSE ANGLE 1 2 86-10-00 639.15" + kWeights,
              "TRAVERSE ANGLE 2 3 258-25-25 523.69" + kWeights, "TRAVERSE ANGLE 3 4 251-41-41 409.54" + kWeights,
              "CLOSE BY ANGLE 4 1 271-23-01 815.93" + kWeights, "BALANCE ANGLES 1 298-29-57", "BALANCE ANGLES 1 298-29-57"});
    // Counter-clockwise: 1 to 4 on azimuth 87-40-07, then 3, 2 and back to 1,
    // the angles turned clockwise from the back direction (the interior
    // ones) and the closing angle at 1 given counter-clockwise (298-29-53,
    // typed a second short).
    const std::string counter =
        text({"REFERENCE AZIMUTHS 300-00-00", "TRAVERSE AZIMUTH 1 4 87-40-07 815.93" + kWeights,
              "TRAVERSE ANGLE 4 3 88-36-59 409.54" + kWeights, "TRAVERSE ANGLE 3 2 108-18-19 523.69" + kWeights,
              "CLOSE BY ANGLE 2 1 101-34-35 639.15" + kWeights, "BALANCE ANGLES -1 298-29-52",
              "BALANCE ANGLES -1 298-29-52"});
    struct Case {
        const char* name;
        const std::string& courses;
        const char* first;
    } cases[] = {{"clockwise", clockwise, "     -4.00"}, {"counter-clockwise", counter, "     -1.00"}};
    for (const auto& c : cases) {
        auto r = palvik(kStart + c.courses + text({"E O R", "E O S"}));
        ASSERT_EQ(r.exit_status, 0) << r.output;
        const auto b = blocks(r.output);
        ASSERT_GT(b.size(), static_cast<std::size_t>(kLoopBlocks + 3)) << c.name;
        const std::string deviation = "  CLOSING ANGULAR DEVIATION (SEC) =";
        EXPECT_NE(b[kLoopBlocks + 1].find(deviation + c.first + "\n"), std::string::npos) << c.name << b[kLoopBlocks + 1];
        EXPECT_NE(b[kLoopBlocks + 2].find(deviation + "      0.00\n"), std::string::npos) << c.name << b[kLoopBlocks + 2];
    }
}

TEST(TraverseSession, AClosingReferenceTurnsTheLastCourseOntoIt) {
    // The last course's reference is 267-40-00, 7 seconds from its measured
    // azimuth; given after the closing course with the backsight again.
    auto r = palvik(kStart + kByAzimuths +
                    text({"REFERENCE AZIMUTHS 0.0 267-40-00", "LEAST SQUARES 401", "CRANDALL METHOD 301", "E O R",
                          "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const auto legs = ref::loop_legs();
    const double w = ref::radians(ref::dms(267, 40, 0) - ref::dms(267, 40, 7));
    for (int first : {401, 301}) {
        const ref::Point p4 = stored_point(r, first + 3), p1 = stored_point(r, first);
        EXPECT_NEAR((course_azimuth(p4, p1) - ref::dms(267, 40, 0)) * 3600, 0.0, 0.05) << first;
        const auto expected =
            first == 401 ? ref::least_squares(ref::kLoopStart, legs, w) : ref::crandall(ref::kLoopStart, legs, w);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(stored_point(r, first + k).n, expected[static_cast<std::size_t>(k)].n, 0.001) << first << k;
            EXPECT_NEAR(stored_point(r, first + k).e, expected[static_cast<std::size_t>(k)].e, 0.001) << first << k;
        }
    }
    // The angle corrections of least squares sum to the 7 seconds.
    auto b = blocks(r.output);
    const Report rep = report_of(b[kLoopBlocks + 1]);
    double sum = 0;
    for (double a : rep.angle_corrections) sum += a;
    EXPECT_NEAR(sum, -7.0, 0.02);
}

TEST(TraverseSession, TheReferenceHelpSaysWhatTheRulesDoWithIt) {
    // With the reference 7 seconds off the last course, the compass and
    // transit rules spread it over the angles and then turn the last course
    // again by their coordinate corrections: it ends near the reference,
    // not on it; the help page says so.
    auto r = palvik(kStart + kByAzimuths +
                    text({"REFERENCE AZIMUTHS 0.0 267-40-00", "COMPASS RULE 101", "TRANSIT RULE 201",
                          "HELP REFERENCE AZIMUTHS", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    for (int first : {101, 201}) {
        const double off = (course_azimuth(stored_point(r, first + 3), stored_point(r, first)) - ref::dms(267, 40, 0)) * 3600;
        EXPECT_GT(std::fabs(off), 0.5) << first;  // least squares holds it to 0.05
        EXPECT_LT(std::fabs(off), 30.0) << first;
    }
    std::string page;
    for (const auto& line : lines_of(r.output.substr(r.output.find("REFERENCE AZIMUTHS   "))))
        page += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    EXPECT_NE(page.find("COMPASS RULE and TRANSIT RULE then correct\nthe coordinates as well, which turns the last "
                        "course again: it ends near\nthe reference, not on it."),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("The adjustment then spreads the difference over the angles, so that the"), std::string::npos);
}

TEST(TraverseSession, AFirstCourseToAPointIsWeightedByItsOwnLength) {
    // The loop's first course to its stored end point, weighted by angle
    // code 2 at its defaults and distance code 5: both sights 639.15 long
    // (not the 5 of its distance code), worked from the formula: e = 15",
    // a = b = 0.01 / 639.15, t = 5.4E-7 * 0.05 * 2 * 639.15.
    const auto walked = ref::walk(ref::kLoopStart, ref::loop_legs());
    char point2[80];
    std::snprintf(point2, sizeof point2, "POINT 2 %.6f %.6f", walked[1].n, walked[1].e);
    auto r = palvik(text({"START OF RUN 1 1 1", "POINT 1 5000.0 3000.0", point2, "BEGIN TRAVERSE",
                          "TRAVERSE TO POINT 1 2 2 5", "TRAVERSE AZIMUTH 2 3 104-35-25 523.69" + kWeights,
                          "TRAVERSE AZIMUTH 3 4 176-17-06 409.54" + kWeights,
                          "CLOSE BY AZIMUTH 4 1 267-40-07 815.93" + kWeights, "LEAST SQUARES", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const double e = 15 * ref::kArcsec, a = 0.01 / 639.15, t = 5.4E-7 * 0.05 * 2 * 639.15;
    const double sd = std::sqrt((e * e + 2 * a * a) / 2 + t * t + 4 * a * a) / ref::kArcsec;
    std::smatch m;
    static const std::regex first_course("\n {34} *-?[0-9.]+ \\( *([0-9.]+)\\) / ");
    ASSERT_TRUE(std::regex_search(r.output, m, first_course)) << r.output;
    EXPECT_NEAR(std::stod(m[1]), sd, 0.005);
    EXPECT_LT(sd, 20.0);
}

TEST(TraverseSession, CommandsTypedWrongAreRefusedWithTheirMessages) {
    auto r = palvik(kStart + text({"SET MAXIMUM ERRORS 20", "TRAVERSE AZIMUTH 1 2 45.0 0.0 1 1",
                                   "TRAVERSE AZIMUTH 1 2 45.0 100.0 1 9", "COMPASS RULE", "BALANCE ANGLES 1 90.0",
                                   "SET ANGLE CODE 20 1 2 3 4", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 9u);
    EXPECT_NE(b[4].find(" ---------- ERROR\n  DISTANCE IS ZERO\n"), std::string::npos) << b[4];
    EXPECT_NE(b[5].find("  SELECTED CODE  9 IS NOT IN VALID RANGE\n"), std::string::npos) << b[5];
    EXPECT_NE(b[6].find("  NO LAST COURSE STORED\n"), std::string::npos) << b[6];
    EXPECT_NE(b[7].find("  LAST COURSE OF TRAVERSE NOT ENTERED YET\n"), std::string::npos) << b[7];
    EXPECT_NE(b[8].find("  SELECTED CODE 20 IS NOT IN VALID RANGE\n"), std::string::npos) << b[8];
}

TEST(TraverseSession, AWorkFileThatCannotBeMadeIsSaidAndTriedAgain) {
    // A folder of the work file's name stands in the job folder.
    auto r = palvik(text({"START OF RUN 1 1 1", "POINT 1 0 0", "SET MAXIMUM ERRORS 9", "BEGIN TRAVERSE",
                          "TRAVERSE AZIMUTH 1 2 45.0 10.0 1 1", "E O R", "E O S"}),
                    {{"TRAV.TMP/KEEP", "kept"}});
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 4u);
    EXPECT_EQ(b[3], text({" BEGIN TRAVERSE", " ---------- ERROR", "  TRAV.TMP CAN NOT BE CREATED"}));
    EXPECT_EQ(b[4], text({" TRAVERSE AZIMUTH", " ---------- ERROR", "  TRAV.TMP CAN NOT BE CREATED"}));
    EXPECT_EQ(r.files.at("TRAV.TMP/KEEP"), "kept");
}

TEST(TraverseSession, TheTraverseRoutinesTraceTheirWork) {
    auto r = palvik(text({"START OF RUN 1 1 1", "POINT 1 0 0", "TRACE ON", "BEGIN TRAVERSE 5", "TRACE OFF", "E O R",
                          "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find(text({" *PALX6 ENTRY* NMCMD=147, IGOTO=  1, NAMTV=TRAV.TMP, NCTVN= 8, NBPTV= 66",
                                  " =CTVIN ENTRY=  NAMTV=TRAV.TMP, NCTVN= 8"})),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(text({" =CTVIN EXIT=", " =CTRAV ENTRY="})), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(text({" ..PALFF.. NFIG=    5, NFGAD=    0, NPRAD=    0, IFDSW= 1",
                                  " =CTRAV EXIT= ITVSW= 2", " *PALX6 EXIT*"})),
              std::string::npos)
        << r.output;
}

TEST(TraverseSession, EveryTraverseRoutineTracesThroughAWholeTraverse) {
    auto r = palvik(kStart + text({"TRACE ON"}) + kByAzimuths +
                    text({"SET ANGLE CODE 2 30 2 0.01 0.05", "SET DISTANCE CODE 2 0.01 0.03 1", "SECOND REFERENCE 10.0",
                          "BALANCE ANGLES 1 298-29-53", "COMPASS RULE 101", "TRANSIT RULE 201", "CRANDALL METHOD",
                          "LEAST SQUARES 401 1 2", "TRACE OFF", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    // The last adjustment replaces figure 2, the compass rule's, from under
    // figure 3: the lists after it move down.
    for (const char* line :
         {" =CTCRS ENTRY= NMCMD= 130, ND= 10, JPR=   1., JPN=   2.", " =CTCRS EXIT= ITVSW= 3, JPN=    1",
          " ..CTRAW.. MA= 0 SDASC= 5.00000 DSTBS=    639.1500 DSTFS=    639.1500", " ..CTRDW.. MS= 0 SDFST=      0.0200",
          " =CTRWT= CODE=  2.", " =CTRBA= ", " =CTBAL ENTRY= NMCMD= 148, ND=  2, RDAT1=    1.0000",
          " IN CTBAL     NREC=  21, LSTSW= 1", " FINAL ANGLE  ANG =", " =CTBAL EXIT= ITVSW= 3",
          " =CTRV1 ENTRY= ND=   2", " =CTRV1 EXIT=  IERSW= 1", " =CTRV2 ENTRY=", " =CTRV2 EXIT= ZN=",
          " =CTRV3 ENTRY= IERSW= 1", " =CTRV3 EXIT=", " ..PALFS.. IREC1="})
        EXPECT_NE(r.output.find(std::string("\n") + line), std::string::npos) << line;
}

}  // namespace
