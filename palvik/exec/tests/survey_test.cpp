// A small survey typed at PALVIK end to end: a run on a table, points
// entered and located by azimuth, bearing, angle, deflection and along a
// line, listed, the run ended and started again; the job files decoded with
// the test's own offsets; bad data, missing fields, edit mode, commands
// outside a run; a short job file. The expected coordinates were worked out
// apart from the program (plane trigonometry from the typed data).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "palvik/exec/tests/job_fixture.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

constexpr long kNineOClock = 1709596800 + 9 * 3600;  // 2024-03-05 09:00:00 UTC

testkit::RunResult palvik(const std::string& typed, std::map<std::string, std::string> files = {}) {
    testkit::RunSpec spec;
    spec.program = "palvik";
    spec.input = typed;
    spec.files = std::move(files);
    spec.env["SOURCE_DATE_EPOCH"] = std::to_string(kNineOClock);
    spec.env["TZ"] = "UTC";
    return testkit::run(spec);
}

std::string text(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

const std::string kGreeting =
    text({" ", " Good Morning...   ", " ",
          "           Enter HELP for a list of commands and additional information", " ", " >"});
const std::string kFarewell = text({" ", " ", " END OF SESSION", "      TOTAL SESSION TIME =  0 HR(S),  0 MIN,  0 SEC",
                                    " ", " ", " ", " ", " ", "  Good-bye...", "             Have a Nice Morning!      ",
                                    " ", " ", " ", " ", " ", " ", "Execution terminated : 0"});

// The surveyed points, north and east, as the point lines show them.
const std::map<int, std::string> kPoint = {
    {1, "       1       5000.0000       2000.0000"},  {2, "       2       5000.0000       2150.0000"},
    {3, "       3       5104.0863       2060.7149"},  {4, "       4       4943.9273       2207.0600"},
    {5, "       5       4941.0047       2139.0659"},  {6, "       6       5075.2500       2150.0000"},
    {7, "       7       5025.0000       2193.3013"},  {8, "       8       5052.0431       2030.3574"},
    {9, "       9       5083.9320       2095.2663      102.5000"},
    {10, "      10       4953.0930       1982.6873"},
};

std::string points(std::initializer_list<int> numbers) {
    std::string s;
    for (int n : numbers) s += kPoint.at(n) + "\n \n";
    return s;
}

std::string run_end(int highest, int figure_records, int errors = 0) {
    char buf[3][80];
    std::snprintf(buf[0], sizeof buf[0], "        %d ERROR(S) DURING RUN", errors);
    std::snprintf(buf[1], sizeof buf[1], " FOR TABLE    7: HIGHEST NUMBERED PT =    %2d", highest);
    std::snprintf(buf[2], sizeof buf[2], "                 NUMBER OF FIGURE FILE RECORDS =     %d", figure_records);
    return text({"  RUN FOR JOB  1024     3 COMPLETED", buf[0], "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", buf[1], buf[2],
                 "  ...TABLE    7 CLOSED"});
}

const std::string kSurvey =
    "START OF RUN 1024 3 7 * SMITH FARM\n"
    "POINT 1 5000.000 2000.000\n"
    " 2 5000.000 2150.000\n"
    "LOCATE AZIMUTH 1 3 30-15-20 120.50\n"
    "LOCATE BEARING 2 4 S45-30-00E 80\n"
    "LOC BEARING 2 5 3 10.5 60\n"
    "LOCATE ANGLE 1 2 6 90-00-00 75.25\n"
    "LOCATE DEFLECTION 1 2 7 -30.0 50\n"
    "LOCATE ON LINE 1 3 8 60.25\n"
    "LOC AZ 3 9 (B 1 3 + 90) 40 0.0 102.5\n"
    "DISTANCE BEFORE DIRECTION\n"
    "LOCATE AZIMUTH 1 10 SR(30 + 40) 200 15 30\n"
    "LIST POINTS 1 20\n"
    "LIST FIGURE POINTS 1-3 9\n"
    "END OF RUN\n";

TEST(SurveyTest, ASmallSurveyIsLocatedListedAndFoundAgain) {
    auto r = palvik(kSurvey + "START OF RUN 1024 3 7\nLIST POINTS 1 10\nE O S\n");
    EXPECT_EQ(r.exit_status, 0);
    std::string expected = kGreeting +
                           text({" START OF RUN FOR JOB  1024     3", "  ...TABLE    7 CREATED", " >", " POINT", "       1",
                                 " >", "       2", " >", " LOCATE AZIMUTH"}) +
                           points({3}) + text({" >", " LOCATE BEARING"}) + points({4}) +
                           text({" >", " LOCATE BEARING"}) + points({5}) + text({" >", " LOCATE ANGLE"}) + points({6}) +
                           text({" >", " LOCATE DEFLECTION"}) + points({7}) + text({" >", " LOCATE ON LINE"}) +
                           points({8}) + text({" >", " LOCATE AZIMUTH"}) + points({9}) +
                           text({" >", " DISTANCE BEFORE DIRECTION", " >", " LOCATE AZIMUTH"}) + points({10}) +
                           text({" >", " LIST POINTS"}) + points({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) +
                           text({" >", " LIST FIGURE POINTS"}) + points({1, 2, 3, 9}) + text({" >", " END OF RUN"}) +
                           run_end(10, 4) +
                           text({" >", " START OF RUN FOR JOB  1024     3",
                                 "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS   10)", " >", " LIST POINTS"}) +
                           points({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + text({" >", " END OF SESSION"}) + run_end(10, 4) +
                           kFarewell;
    EXPECT_EQ(r.output, expected);
    // The log holds the typed lines.
    EXPECT_EQ(r.files["PALVIK.LOG"], kSurvey + "START OF RUN 1024 3 7\nLIST POINTS 1 10\nE O S\n");
}

TEST(SurveyTest, TheJobFilesHoldTheRecordsAtTheirOffsets) {
    auto r = palvik(kSurvey + "E O S\n");
    ASSERT_EQ(r.exit_status, 0);
    ASSERT_TRUE(r.files.count("KZ007KZF") && r.files.count("KZ007KZC"));
    EXPECT_FALSE(r.files.count("KZ007KZS")) << "no station data beyond the origin's: the station file is deleted";
    const std::string& f = r.files["KZ007KZF"];
    ASSERT_EQ(f.size(), (11u + 4u) * 2u);  // nine records of state (10 and 11 unwritten), four entries
    struct Word {
        int record, value;
    } words[] = {{2, 1024}, {3, 3}, {4, 0}, {5, 4}, {6, 10}, {7, 0}, {8, 0}, {9, 0}, {12, 1}, {13, -3}, {14, 9}, {15, 10000}};
    for (const auto& w : words) EXPECT_EQ(le_i16(f, static_cast<std::size_t>(w.record - 1) * 2), w.value) << "record " << w.record;
    const std::string& c = r.files["KZ007KZC"];
    ASSERT_EQ(c.size(), 11u * 32u);
    // Point 0 is the origin: the whole parts of the first coordinates typed.
    EXPECT_EQ(le_f64(c, 0), 2000.0);
    EXPECT_EQ(le_f64(c, 8), 5000.0);
    EXPECT_EQ(le_i16(c, 24), -1);
    // The points relative to it: X east, Y north, elevation, four words.
    struct Point {
        int n;
        double x, y, elevation;
    } pts[] = {{1, 0, 0, 1e20}, {2, 150, 0, 1e20}, {3, 60.7148570110385, 104.086291787771, 1e20},
               {6, 150, 75.25, 1e20}, {9, 95.2663231646557, 83.931982406513, 102.5}, {10, -17.312675390734, -46.907049265703, 1e20}};
    for (const auto& p : pts) {
        std::size_t at = static_cast<std::size_t>(p.n) * 32;
        EXPECT_NEAR(le_f64(c, at), p.x, 1e-9) << p.n;
        EXPECT_NEAR(le_f64(c, at + 8), p.y, 1e-9) << p.n;
        EXPECT_EQ(le_f64(c, at + 16), p.elevation) << p.n;
        for (int w = 0; w < 4; ++w) EXPECT_EQ(le_i16(c, at + 24 + 2 * static_cast<std::size_t>(w)), -1) << p.n;
    }
    // Another session on the same files finds the points.
    auto again = palvik("START OF RUN 1024 3 7\nLIST POINTS 9 10\nE O S\n", r.files);
    EXPECT_NE(again.output.find("  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS   10)\n >\n LIST POINTS\n" + points({9, 10})),
              std::string::npos)
        << again.output;
}

TEST(SurveyTest, BadDataMissingFieldsEditModeAndCommandsOutsideARun) {
    auto r = palvik(
        "POINT 1 100 200\n"
        "START OF RUN 1024 3 7\n"
        "POINT 1 1000.5 2000.25\n"
        "POINT 5\n"
        "LOCATE AZIMUTH 1 2 N45E ?\n"
        "LIST POINTS 1 5 ?\n"
        "COPY POINT 1\n"
        " 6\n"
        "LOCATE AZIMUTH 9 3 N45E 10\n"
        "POINT 4 1 1\n"
        "E O R\n"
        "E O R\n"
        "SET MAXIMUM ERRORS 2\n"
        "S O R 1024 3 7\n"
        "LOCATE AZIMUTH 9 3 N45E 10\n"
        "POINT 4 1 1\n"
        "E O S\n");
    EXPECT_EQ(r.exit_status, 0);
    const std::string warning_outside = text({" -------- WARNING", " ...A RUN WAS NOT STARTED"});
    std::string expected =
        kGreeting + warning_outside +
        text({" >", " START OF RUN FOR JOB  1024     3", "  ...TABLE    7 CREATED", " >", " POINT", "       1", " >",
              " POINT",  // too few fields: nothing stored or shown
              // the echo of the line whose command words the expansion has blanked
              " >", " LOCATE AZIMUTH", "                1 2 N45E ?", "                        --", " ---------- ERROR",
              "  BAD DATA",  // the previous command itself: not executed
              " >", " LIST POINTS", "             1 5 ?", "                --", " ---------- ERROR", "  BAD DATA",
              // after the placeholder the command runs with the bad field zero
              "       1       1000.5000       2000.2500", " ", " >", " COPY POINT", " >",
              "       6       1000.5000       2000.2500", " ", " >", " LOCATE AZIMUTH", " ---------- ERROR",
              "  POINT     9 UNDEFINED",
              // the first counted error of the run: from now on commands are only checked
              " ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >", " POINT",
              " ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >", " END OF RUN",
              "  RUN FOR JOB  1024     3 COMPLETED", "        1 ERROR(S) DURING RUN",
              "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " FOR TABLE    7: HIGHEST NUMBERED PT =     6",
              "                 NUMBER OF FIGURE FILE RECORDS =     0", "  ...TABLE    7 CLOSED", " >"}) +
        warning_outside +
        text({" >", " ", "          MAXIMUM ERRORS =     2", " ", " >", " START OF RUN FOR JOB  1024     3",
              "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    6)", " >", " LOCATE AZIMUTH", " ---------- ERROR",
              "  POINT     9 UNDEFINED", " >", " POINT", "       4", " >", " END OF SESSION",
              "  RUN FOR JOB  1024     3 COMPLETED", "        1 ERROR(S) DURING RUN",
              "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " FOR TABLE    7: HIGHEST NUMBERED PT =     6",
              "                 NUMBER OF FIGURE FILE RECORDS =     0", "  ...TABLE    7 CLOSED"}) +
        kFarewell;
    EXPECT_EQ(r.output, expected);
}

TEST(SurveyTest, StartingARunDuringARunEndsTheFirstOne) {
    auto r = palvik("S O R 1024 3 5\nPOINT 1 10 20\nSTART OF RUN 1024 3 6 * SECOND\nPOINT 1 30 40\nE O S\n");
    EXPECT_EQ(r.exit_status, 0);
    const std::string expected = text({" >", " START OF RUN", " END OF RUN", "  RUN FOR JOB  1024     3 COMPLETED",
                                       "        0 ERROR(S) DURING RUN", "    TIME USED =  0 HR(S),  0 MIN,  0 SEC",
                                       " FOR TABLE    5: HIGHEST NUMBERED PT =     1",
                                       "                 NUMBER OF FIGURE FILE RECORDS =     0", "  ...TABLE    5 CLOSED",
                                       " START OF RUN FOR JOB  1024     3", "  ...TABLE    6 CREATED", " >", " POINT"});
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    EXPECT_EQ(le_f64(r.files["KZ005KZC"], 32 + 8), 0.0) << "point 1 of table 5, relative to its origin";
    EXPECT_EQ(le_f64(r.files["KZ005KZC"], 8), 10.0) << "table 5's origin";
    EXPECT_EQ(le_f64(r.files["KZ006KZC"], 8), 30.0) << "table 6's origin";
}

TEST(SurveyTest, AShortOrUnreadableJobFileEndsTheProgramWithItsName) {
    auto first = palvik(kSurvey + "E O S\n");
    ASSERT_EQ(first.exit_status, 0);
    struct Case {
        const char* file;
        std::size_t keep;
        const char* typed;
        const char* message;
    } cases[] = {
        {"KZ007KZF", 8, "START OF RUN 1024 3 7\n",
         "Execution terminated : ***ERROR*** job file KZ007KZF record 5 cannot be read: record beyond end of file\n"},
        {"KZ007KZC", 3 * 32 + 10, "START OF RUN 1024 3 7\nLIST POINTS 1 10\n",
         "Execution terminated : ***ERROR*** job file KZ007KZC record 4 cannot be read: record beyond end of file\n"},
    };
    for (const auto& c : cases) {
        auto files = first.files;
        files[c.file] = files[c.file].substr(0, c.keep);
        auto r = palvik(c.typed, files);
        EXPECT_NE(r.exit_status, 0) << c.file;
        ASSERT_GE(r.output.size(), std::string(c.message).size()) << c.file;
        EXPECT_EQ(r.output.substr(r.output.size() - std::string(c.message).size()), c.message) << r.output;
        EXPECT_EQ(r.files[c.file], files[c.file]) << "nothing written over the short file";
    }
}

}  // namespace
}  // namespace palvik_test
