// Grades, vertical curves and station equations, run end to end: the grade
// elevations stored in the section records against an independent working
// of the equal-tangent (parabolic) vertical curve.
#include <gtest/gtest.h>

#include <cmath>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;
using et::error_line;
using et::has_lines;

struct Point {
    double distance, elevation, length;  // a point of intersection and its curve
};

// The elevation at a continuous distance on a grade through the points
// (begin, PI 1, ..., PI n, end): on the tangents, or within a curve on the
// parabola from its beginning, y = y_BVC + g1 x + (g2 - g1) x^2 / 2L.
double textbook(const std::vector<Point>& points, double d) {
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const auto &a = points[i - 1], &p = points[i], &b = points[i + 1];
        const double g1 = (p.elevation - a.elevation) / (p.distance - a.distance);
        const double g2 = (b.elevation - p.elevation) / (b.distance - p.distance);
        const double bvc = p.distance - p.length / 2, evc = p.distance + p.length / 2;
        if (d < bvc && i == 1) return a.elevation + g1 * (d - a.distance);
        if (d >= bvc && d <= evc) {
            const double x = d - bvc;
            return p.elevation - g1 * p.length / 2 + g1 * x + (g2 - g1) * x * x / (2 * p.length);
        }
        if (d > evc && (i + 2 == points.size() || d < points[i + 1].distance - points[i + 1].length / 2))
            return p.elevation + g2 * (d - p.distance);
    }
    return points.back().elevation;
}

// Sections every `step` from `first` to `last` under one template.
std::string road(int first, int last, int step) {
    std::string cards = "TEMPLATE 0 -10 0 0 0 10 0\n";
    for (int s = first; s <= last; s += step) cards += "EXIST " + std::to_string(s) + " -40 100 40 100\n";
    return cards;
}

struct Graded {
    testkit::RunResult result;
    et::Database db;
    std::string report;
};

Graded graded(const std::string& cards) {
    Graded g;
    g.result = et::run_cards(cards + "END\nEND\n");
    g.db = et::decode_database(et::database_of(g.result));
    g.report = et::report_of(g.result);
    return g;
}

TEST(VerticalCurves, TwoCurvesOnAProfileCardAndItsContinuation) {
    Graded g = graded(road(0, 1000, 50) + "GRADE 0 100 1000 100\nPROFILE 300 106 200\n* 700 98 300\n");
    const std::vector<Point> points = {{0, 100, 0}, {300, 106, 200}, {700, 98, 300}, {1000, 100, 0}};
    ASSERT_EQ(g.db.sections.size(), 21u);
    for (const auto& s : g.db.sections)
        EXPECT_NEAR(s.grade_elevation, textbook(points, s.station), 2e-3) << "station " << s.station;
    // A few worked by hand: 2+50 lies 50 into the first curve,
    // 100 + 0.02 x 250 - 0.04 x 50^2 / 400 = 104.75; 6+00 lies 50 into the
    // second, 101 - 0.02 x 50 + (0.02 + 0.02/3) x 50^2 / 600 = 100.1111.
    EXPECT_NEAR(g.db.sections[5].grade_elevation, 104.75, 1e-3);
    EXPECT_NEAR(g.db.sections[12].grade_elevation, 100.1111, 1e-3);
    EXPECT_NEAR(g.db.sections[6].grade_elevation, 105.0, 1e-3);  // at the first point: 106 - 0.04 x 200/8
    EXPECT_FALSE(g.db.header.error);
    // The profile record: the grade and both points.
    EXPECT_EQ(g.db.profile_count, 11);
    const std::vector<float> want = {0, 100, 1000, 100, 300, 106, 200, 700, 98, 300};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(g.db.profile[i], want[i]) << i;
    // Templates are stored relative to the grade.
    for (const auto& s : g.db.sections) EXPECT_FLOAT_EQ(s.finished_elevations[1], 0.0f);
}

TEST(StationEquations, AreAppliedToEveryDistanceAlongTheGrade) {
    // Station 3+00 ahead is 2+50 back, 6+00 ahead is 5+80 back: a straight
    // grade rising 2 in 100 of continuous distance.
    Graded g = graded("EQUATION 250 300\nEQUATION 580 600\n" + road(0, 800, 100) +
                      "GRADE 0 100 800 114.6\nPROFILE 400 107 0\n");
    ASSERT_EQ(g.db.sections.size(), 9u);
    for (const auto& s : g.db.sections) {
        const double distance = s.station < 300 ? s.station : s.station < 600 ? s.station - 50 : s.station - 70;
        EXPECT_NEAR(s.grade_elevation, 100 + 0.02 * distance, 1e-3) << "station " << s.station;
    }
    EXPECT_EQ(g.db.header.equations, 2);
}

TEST(VerticalCurves, AGradeOfTwoValuesRunsFromTheFirstToTheLastSection) {
    Graded g = graded(road(100, 500, 100) + "GRADE 50 54\nPROFILE 300 52 0\n");
    ASSERT_EQ(g.db.sections.size(), 5u);
    for (const auto& s : g.db.sections) EXPECT_NEAR(s.grade_elevation, 50 + (s.station - 100) / 100.0, 1e-4);
    EXPECT_FLOAT_EQ(g.db.profile[0], 100.0f);
    EXPECT_FLOAT_EQ(g.db.profile[2], 500.0f);
}

TEST(VerticalCurves, ACurveOfLengthZeroIsASharpBreak) {
    Graded g = graded(road(0, 400, 50) + "GRADE 0 100 400 100\nPROFILE 200 104 0\n");
    for (const auto& s : g.db.sections) {
        const double want = s.station <= 200 ? 100 + 0.02 * s.station : 104 - 0.02 * (s.station - 200);
        EXPECT_NEAR(s.grade_elevation, want, 1e-3) << s.station;
    }
    EXPECT_FALSE(g.db.header.error);
}

// Past 262,144 a 32-bit station steps by 1/32: the grade's tolerances of
// 0.01 still hold there and up to the highest hundreds a station prints
// with (32767, a 16-bit word): the grade reaches its last section with no
// message, every section on the textbook curve, and the reports name the
// stations.
TEST(LongRoads, EveryStationTheDatabaseHoldsTakesItsGrade) {
    struct Road {
        int first, last;
        Point begin, curve, end;
    };
    const std::vector<Road> roads = {
        {0, 269900, {0, 100, 0}, {135000, 110, 10000}, {269900, 101, 0}},
        {3276300, 3276700, {3276300, 100, 0}, {3276500, 104, 200}, {3276700, 103, 0}},
    };
    auto number = [](double v) { return std::to_string(static_cast<long>(v)); };
    for (const auto& road_case : roads) {
        SCOPED_TRACE(road_case.last);
        const std::string cards = road(road_case.first, road_case.last, 100) + "GRADE " + number(road_case.begin.distance) +
                                  " " + number(road_case.begin.elevation) + " " + number(road_case.end.distance) + " " +
                                  number(road_case.end.elevation) + "\nPROFILE " + number(road_case.curve.distance) + " " +
                                  number(road_case.curve.elevation) + " " + number(road_case.curve.length) + "\n";
        Graded g = graded(cards);
        const std::vector<Point> points = {road_case.begin, road_case.curve, road_case.end};
        ASSERT_EQ(g.db.sections.size(), static_cast<std::size_t>((road_case.last - road_case.first) / 100 + 1));
        for (const auto& s : g.db.sections)
            ASSERT_NEAR(s.grade_elevation, textbook(points, s.station), 2e-3) << "station " << s.station;
        EXPECT_NEAR(g.db.sections.back().grade_elevation, road_case.end.elevation, 1e-3);
        EXPECT_FALSE(g.db.header.error) << g.report.substr(g.report.size() - std::min<std::size_t>(g.report.size(), 600));
        EXPECT_EQ(et::count_of(g.report, "***ERROR***"), 0);

        // The last two sections staked, named by their stations.
        const int before_last = road_case.last - 100;
        auto r = et::run_cards(cards + "END\nSTAKING " + number(before_last) + " " + number(road_case.last) + "\nEND\n");
        const std::string report = et::report_of(r);
        for (int station : {before_last, road_case.last}) {
            char line[80];
            std::snprintf(line, sizeof line, " STATION%6d+ 0.00 ---", station / 100);
            EXPECT_EQ(et::count_of(report, line), 1) << line;
        }
        EXPECT_TRUE(r.output.ends_with(">>> UPDATES SAVED <<<\n" + et::kOk)) << r.output;
    }
}

struct ProfileFault {
    std::string cards;           // after the sections 0 to 400
    std::vector<int> messages;   // numbers expected in the listing
    bool applied;                // whether any grade elevation was set
};

TEST(VerticalCurves, FaultsAreReportedAndStopOnlyWhatTheyConcern) {
    const std::vector<ProfileFault> cases = {
        // A negative curve length becomes 0.01: a sharp break.
        {"GRADE 0 100 400 100\nPROFILE 200 104 -50\n", {msg::kNegativeCurve}, true},
        // Curves that overlap are reported and applied all the same.
        {"GRADE 0 100 400 100\nPROFILE 150 104 200\n* 260 100 200\n", {msg::kCurvesOverlap}, true},
        // A grade end before the last point leaves the profile unapplied at the end.
        {"GRADE 0 100 100 100\nPROFILE 200 104 0\n", {msg::kGradeEnd, msg::kProfileNotRead}, false},
        {"PROFILE 200 104 0\n", {msg::kNoOpenProfile, msg::kNoOpenProfile}, false},
        {"GRADE 0 100 400 100\nPROFILE 200 104\n", {msg::kValueCount}, false},
        {"GRADE 0 100 400 100\nGRADE 0 100 400 100\nPROFILE 200 104 0\n", {msg::kSecondGrade}, false},
        {"GRADE 100 100 400 100\nPROFILE 200 104 0\n", {msg::kGradeBegin}, false},
    };
    for (const auto& c : cases) {
        Graded g = graded(road(0, 400, 100) + c.cards);
        for (int number : c.messages) {
            const std::string text = et::message_text(number);
            EXPECT_NE(g.report.find(error_line(text)), std::string::npos) << c.cards << number << "\n" << g.report;
        }
        EXPECT_TRUE(g.db.header.error) << c.cards;
        bool any = false;
        for (const auto& s : g.db.sections) any = any || s.grade_elevation != 0.0f;
        EXPECT_EQ(any, c.applied) << c.cards;
        EXPECT_EQ(g.db.sections.size(), 5u) << c.cards;
    }
}

TEST(VerticalCurves, AnEarlierErrorKeepsTheProfileFromBeingApplied) {
    Graded g = graded("* 1 2\n" + road(0, 400, 100) + "GRADE 0 100 400 100\nPROFILE 200 104 0\n");
    EXPECT_NE(g.report.find(error_line("keyword out of place")), std::string::npos);
    for (const auto& s : g.db.sections) EXPECT_EQ(s.grade_elevation, 0.0f) << s.station;
}

// A profile point at the grade's own begin leaves a tangent of no length:
// it is refused, nothing is divided by zero, and no section takes a grade.
TEST(VerticalCurves, AProfileSegmentOfZeroLengthIsRefused) {
    for (const std::string profile : {"PROFILE 0 100 50\n", "PROFILE 200 104 0\n* 200 103 0\n"}) {
        Graded g = graded(road(0, 400, 100) + "GRADE 0 100 400 104\n" + profile);
        EXPECT_NE(g.report.find(error_line("profile segment of zero length at distance")), std::string::npos)
            << profile << g.report;
        EXPECT_TRUE(g.db.header.error);
        for (const auto& s : g.db.sections) {
            EXPECT_TRUE(std::isfinite(s.grade_elevation)) << s.station;
            EXPECT_EQ(s.grade_elevation, 0.0f) << s.station;
        }
    }
}

TEST(OpenProfile, CardsBeforeTheProfileAreReportedAndCarriedOut) {
    Graded g = graded(road(0, 400, 100) + "GRADE 0 100 400 100\nSHIFT 1 0 0 0\nECHO\nLEFTCUT 2 10\n" +
                      "PROFILE 200 104 0\n");
    EXPECT_EQ(et::count_of(g.report, et::message_text(msg::kProfileNotRead).substr(0, 30)), 3);
    EXPECT_NE(g.report.find(" LEFTCUT 2 10"), std::string::npos);
}

// Sections read while the profile is open must not overwrite the records
// being graded, and the last section the profile rewrote is not written
// again.
TEST(OpenProfile, SectionsAfterTheGradeGoToNewRecords) {
    Graded open = graded(road(0, 200, 100) + "GRADE 0 100 200 100\nEXIST 300 -40 100 40 100\n" +
                         "FINISH 300 -10 99 10 99\n");
    EXPECT_TRUE(has_lines(et::lines_of(open.report), {" EXIST 300 -40 100 40 100",
                                                      error_line("grade ending at    2+ 0.00 has no vertical profile applied")}));
    ASSERT_EQ(open.db.sections.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(open.db.sections[i].station, 100.0f * static_cast<float>(i));
    EXPECT_TRUE(open.db.header.error);  // the profile was never read

    Graded after = graded(road(0, 200, 100) + "GRADE 0 100 200 102\nPROFILE 100 101 0\n" +
                          "EXIST 300 -40 100 40 100\nFINISH 300 -10 99 10 99\n");
    ASSERT_EQ(after.db.sections.size(), 4u);
    EXPECT_NEAR(after.db.sections[2].grade_elevation, 102.0, 1e-4);
    EXPECT_FLOAT_EQ(after.db.sections[3].station, 300.0f);
    EXPECT_EQ(after.db.sections[3].grade_elevation, 0.0f);
    EXPECT_FLOAT_EQ(after.db.sections[3].finished_elevations[0], 99.0f);
    EXPECT_FALSE(after.db.header.error);
}

TEST(OpenProfile, AGradeWithoutItsProfileIsReportedAtTheEnd) {
    Graded g = graded(road(0, 200, 100) + "GRADE 0 100 200 104\n");
    EXPECT_TRUE(has_lines(et::lines_of(g.report), {" END", error_line("grade ending at    2+ 0.00 has no vertical profile applied")}));
    EXPECT_TRUE(g.db.header.error);
    EXPECT_EQ(g.db.sections.size(), 3u);
}

// Once the profile has closed, a further profile card finds no grade open:
// it is reported, by the pass and by the profile, and the run keeps the
// error; the grade keeps the first profile (104 at 2+00, a sharp break).
TEST(OpenProfile, AProfileCardAfterTheProfileHasClosedIsAnError) {
    Graded g = graded(road(0, 400, 100) + "GRADE 0 100 400 100\nPROFILE 200 104 0\nPROFILE 300 102 0\n");
    const std::string no_grade = error_line(et::message_text(msg::kNoOpenProfile));
    EXPECT_TRUE(has_lines(et::lines_of(g.report), {" PROFILE 300 102 0", no_grade, " **REPORTED BY** GOESIN", no_grade,
                                                   " **REPORTED BY** VRTPRO"}))
        << g.report;
    EXPECT_TRUE(g.db.header.error);
    EXPECT_NE(g.report.find("THERE ARE ERRORS IN THE INPUT DATA"), std::string::npos);
    const std::vector<float> grade = {100, 102, 104, 102, 100};
    ASSERT_EQ(g.db.sections.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(g.db.sections[i].grade_elevation, grade[i], 1e-3) << i;
}

// A grade refused because no section came before it opens no profile: no
// message follows for a grade never applied, a profile card after it finds
// no grade open, and a later grade is the first of the pass (no 140) and
// the one the profile record keeps.
TEST(OpenProfile, AGradeRefusedBeforeAnySectionLeavesNoGradeOpen) {
    const std::string refused = error_line(et::message_text(msg::kGradeWithoutSections));
    const std::string not_applied = et::message_text(msg::kProfileNotRead).substr(0, 15);
    for (const std::string& after : {std::string(), std::string("PROFILE 50 10 0\n")}) {
        Graded g = graded("GRADE 10 11\n" + after + road(0, 200, 100));
        EXPECT_TRUE(has_lines(et::lines_of(g.report), {" GRADE 10 11", refused})) << g.report;
        EXPECT_EQ(et::count_of(g.report, not_applied), 0) << g.report;
        EXPECT_EQ(et::count_of(g.report, et::message_text(msg::kNoOpenProfile)), after.empty() ? 0 : 2) << g.report;
        EXPECT_TRUE(g.db.header.error);
        EXPECT_FALSE(g.db.header.grade_defined);
    }
    Graded later = graded("GRADE 10 11\n" + road(0, 200, 100) + "GRADE 0 100 200 102\nPROFILE 100 101 0\n");
    EXPECT_EQ(et::count_of(later.report, et::message_text(msg::kSecondGrade)), 0) << later.report;
    EXPECT_EQ(et::count_of(later.report, not_applied), 0) << later.report;
    EXPECT_TRUE(later.db.header.grade_defined);
    EXPECT_EQ(later.db.profile_count, 8);
    et::expect_floats(std::vector<float>(later.db.profile.begin(), later.db.profile.begin() + 7),
                      {0, 100, 200, 102, 100, 101, 0.01f}, "profile");
}

// A grade card writes the section in memory before it reads the database,
// complete or not.
TEST(OpenProfile, TheSectionInMemoryIsWrittenBeforeTheGrade) {
    Graded g = graded(road(0, 100, 100) + "FINISH 200 -10 1 10 1\nGRADE 0 100 200 100\nPROFILE 100 100 0\n");
    ASSERT_EQ(g.db.sections.size(), 3u);
    EXPECT_FLOAT_EQ(g.db.sections[2].station, 200.0f);
}

}  // namespace
