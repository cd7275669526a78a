// A small survey typed at PALVIK end to end: a run on a table, points
// entered and located by azimuth, bearing, angle, deflection and along a
// line, listed, the run ended and started again; the job files decoded with
// the test's own offsets; bad data, missing fields, edit mode, commands
// outside a run, also on data lines; a failed figure datum; the start of a
// run typed during a run; a short job file. The expected coordinates were
// worked out apart from the program (plane trigonometry from the typed data).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "palvik/exec/tests/job_fixture.h"
#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

using palvik_session::count_of;
using palvik_session::kNineOClock;
using palvik_session::palvik;
using palvik_session::text;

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
    for (int n : numbers) s += kPoint.at(n) + "\n\n";  // each point line ends with an empty record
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
        "SET MAXIMUM ERRORS 3\n"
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
        kGreeting + text({" ", "          MAXIMUM ERRORS =     3", "", " >"}) + warning_outside +
        text({" >", " START OF RUN FOR JOB  1024     3", "  ...TABLE    7 CREATED", " >", " POINT", "       1", " >",
              // too few fields: nothing stored, and said so (counted)
              " POINT", " ---------- ERROR", "  COORDINATES MISSING FOR POINT     5",
              // the echo of the line whose command words the expansion has blanked
              " >", " LOCATE AZIMUTH", "                1 2 N45E ?", "                        --", " ---------- ERROR",
              "  BAD DATA",  // counted, and not executed
              " >", " LIST POINTS", "             1 5 ?", "                --", " ---------- ERROR", "  BAD DATA",
              // after the placeholder too: nothing is listed
              " >", " COPY POINT", " >",
              "       6       1000.5000       2000.2500", "", " >", " LOCATE AZIMUTH", " ---------- ERROR",
              "  POINT     9 UNDEFINED",
              // the fourth counted error of the run: from now on commands are only checked
              " ...SORRY, OVER   3 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >", " POINT",
              " ...SORRY, OVER   3 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >", " END OF RUN",
              "  RUN FOR JOB  1024     3 COMPLETED", "        4 ERROR(S) DURING RUN",
              "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " FOR TABLE    7: HIGHEST NUMBERED PT =     6",
              "                 NUMBER OF FIGURE FILE RECORDS =     0", "  ...TABLE    7 CLOSED", " >"}) +
        warning_outside +
        text({" >", " ", "          MAXIMUM ERRORS =     2", "", " >", " START OF RUN FOR JOB  1024     3",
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

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
const std::string kNotStarted = text({" -------- WARNING", " ...A RUN WAS NOT STARTED"});
const std::string kStopped = "***ERROR***";

// Outside a run a data line for a command that needs a run is refused like
// the command itself, also when the command was only explained by HELP.
TEST(SurveyTest, DataLinesOutsideARunFollowTheRunRules) {
    struct Case {
        const char* typed;
        int warnings;
    } cases[] = {
        {"POINT 1 2 3\n 1 2 3\n", 2},
        {"POINT 1 2 3\n 1 2 3\n 2 3 4\n", 3},
        {"HELP POINT\n 1 5 6\n", 1},
    };
    for (const auto& c : cases) {
        auto r = palvik(std::string(c.typed) + "END OF SESSION\n");
        EXPECT_EQ(r.exit_status, 0) << c.typed;
        EXPECT_EQ(r.output.find(kStopped), std::string::npos) << r.output;
        EXPECT_EQ(r.output.substr(0, kGreeting.size()), kGreeting) << c.typed;
        EXPECT_TRUE(ends_with(r.output, kNotStarted + " >\n" + kFarewell)) << r.output;
        EXPECT_EQ(count_of(r.output, kNotStarted), c.warnings) << r.output;
    }
    auto r = palvik("POINT 1 2 3\n 1 2 3\nEND OF SESSION\n");
    EXPECT_EQ(r.output, kGreeting + kNotStarted + " >\n" + kNotStarted + " >\n" + kFarewell);
}

// A figure datum that fails and is followed by a letter leaves the command
// list position 0 (the command's datum is missing, so the letter is no
// further command: the rest of the line is bad data): the listing shows
// nothing, not even a working list left from before, and the run goes on.
TEST(SurveyTest, AFailedFigureDatumListsNothing) {
    const std::string point1 = "       1         10.0000         10.0000\n\n";
    const std::string kBadX = text({"                    (1 2 X)", "                        --", " ---------- ERROR", "  BAD DATA"});
    struct Case {
        const char* lines;  // after POINT 1 10 10
        int point_lines;    // point 1 listed before the final LIST POINTS
        std::string message;
    } cases[] = {
        // The T after the undefined figure is not taken for the command TRACE.
        {"LIST FIGURE POINTS 3 T\nTRACE OFF\n", 0, "  UNDEFINED FIGURE     3\n >\n TRACE OFF\n"},
        {"LIST FIGURE POINTS (1 2 X)\n", 0, kBadX},
        {"LIST FIGURE POINTS (1)\nLIST FIGURE POINTS 3 T\nTRACE OFF\n", 1, "  UNDEFINED FIGURE     3\n >\n TRACE OFF\n"},
        {"SAVE FILE 'PTS'\nSAVE FIGURE POINTS (1 2 X)\n", 0, kBadX},
        {"SAVE FILE 'PTS'\nLIST FIGURE POINTS (1)\nSAVE FIGURE POINTS 3 T\nTRACE OFF\n", 1,
         "  UNDEFINED FIGURE     3\n >\n TRACE OFF\n"},
    };
    for (const auto& c : cases) {
        auto r = palvik("SET MAXIMUM ERRORS 9\nS O R 1 2 0\nPOINT 1 10 10\n" + std::string(c.lines) +
                        "LIST POINTS 1 5\nE O S\n");
        EXPECT_EQ(r.exit_status, 0) << c.lines;
        EXPECT_EQ(r.output.find(kStopped), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(count_of(r.output, point1), c.point_lines + 1) << r.output;
        EXPECT_NE(r.output.find(text({" >", " LIST POINTS"}) + point1 +
                                text({" >", " END OF SESSION", "  RUN FOR JOB     1     2 COMPLETED"})),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(ends_with(r.output, kFarewell)) << r.output;
        if (std::string(c.lines).find("SAVE FILE") != std::string::npos) {
            ASSERT_EQ(r.files.count("PTS"), 1u) << r.output;
            EXPECT_EQ(r.files["PTS"], "") << c.lines;
        }
    }
}

// A decoder's own report keeps the checker from adding BAD DATA for the same
// command only: the next command's bad data are reported with their marker.
TEST(SurveyTest, ADecodersReportCoversOnlyItsOwnCommand) {
    auto r = palvik(
        "S O R 1 2 0\n"
        "LIST FIGURE POINTS (1)\n"
        "LIST FIGURE POINTS 3 T\n"
        "LIST FIGURE POINTS (5-5)\n"
        "FETCH COORDINATES (1) 3 5\n"
        "E O S\n");
    EXPECT_EQ(r.exit_status, 0);
    const std::string edit_mode = " ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE";
    std::string expected =
        kGreeting +
        text({" START OF RUN FOR JOB     1     2", "  ...TABLE    0 CREATED", " >", " LIST FIGURE POINTS", " >",
              // the T after the undefined figure is no further command
              " LIST FIGURE POINTS", " ---------- ERROR", "  UNDEFINED FIGURE     3", edit_mode, " >",
              // the echo with the words blanked, "--" under the second 5 and the ")" where the run failed
              " LIST FIGURE POINTS", std::string(20, ' ') + "(5-5)", std::string(23, ' ') + "--", " ---------- ERROR",
              "  BAD DATA", edit_mode, " >",
              // the undefined second figure is reported by its decoder alone;
              // each report is counted
              " FETCH COORDINATES", " ---------- ERROR", "  UNDEFINED FIGURE     3", edit_mode, " >", " END OF SESSION",
              "  RUN FOR JOB     1     2 COMPLETED", "        3 ERROR(S) DURING RUN",
              "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " ", " ...TABLE    0 WAS EMPTY AND HAS BEEN DELETED"}) +
        kFarewell;
    EXPECT_EQ(r.output, expected);
}

// START OF RUN during a run is read again after the end of the run: the
// line moves seven columns to the right behind "E O R;", so a line of 73
// columns keeps its last one. Data typed before column 6 (by number) move
// clear of the letters S O R; a further command on the line moves with it,
// and when it would not fit the run is ended in place instead.
TEST(SurveyTest, StartingARunDuringARunKeepsTheWholeLine) {
    std::string heading = "1 2 6 * SECOND RUN";
    heading += std::string(67 - heading.size(), '.') + "Z";
    const std::string start73 = "S O R" + heading;
    ASSERT_EQ(start73.size(), 73u);
    auto r = palvik("S O R 1 2 5\nREPORTS TO PRINTER\n" + start73 + "\nE O S\n");
    EXPECT_EQ(r.exit_status, 0);
    // The second run's page head on the printer: heading line 1 is the line
    // after its command words, to its last column.
    EXPECT_NE(r.files["PRN.OUT"].find("\n " + heading + std::string(78 - heading.size(), ' ') + "\n"),
              std::string::npos)
        << r.files["PRN.OUT"];

    auto padded = [](std::string head, const std::string& tail, std::size_t length) {
        return head + std::string(length - head.size() - tail.size(), ' ') + tail;
    };
    const std::string point3 = "       3         10.0000         20.0000";
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"S O R 1 2 5\n" + padded("S O R 1 2 6;POINT 3", "10 20", 72) + "\nLIST POINTS 3 3\n",
         text({" START OF RUN", " END OF RUN", "  RUN FOR JOB     1     2 COMPLETED", "        0 ERROR(S) DURING RUN",
                   "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " ", " ...TABLE    5 WAS EMPTY AND HAS BEEN DELETED",
                   " START OF RUN FOR JOB     1     2", "  ...TABLE    6 CREATED", " POINT", "       3", " >",
                   " LIST POINTS", point3})},
        {"S O R 1 2 5\n" + padded("S O R 1 2 6;POINT 3", "10 20", 78) + "\nLIST POINTS 3 3\n",
         text({" START OF RUN", " -------- WARNING", " ...RUN FOR JOB     1     2 TERMINATED",
               " START OF RUN FOR JOB     1     2", "  ...TABLE    6 CREATED", " POINT", "       3", " >", " LIST POINTS",
               point3})},
        {"186 1 2 7\nPOINT 1 1 1\n186 1 3 8\n",
         text({" START OF RUN", " END OF RUN", "  RUN FOR JOB     1     2 COMPLETED", "        0 ERROR(S) DURING RUN",
                   "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " FOR TABLE    7: HIGHEST NUMBERED PT =     1",
                   "                 NUMBER OF FIGURE FILE RECORDS =     0", "  ...TABLE    7 CLOSED",
                   " START OF RUN FOR JOB     1     3", "  ...TABLE    8 CREATED"})},
    };
    for (const auto& c : cases) {
        auto run = palvik(c.typed + "E O S\n");
        EXPECT_EQ(run.exit_status, 0) << c.typed;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

// A job file cut short is found at the start of the run: the table is
// refused with the file and the record that does not fit it, nothing is
// written over it, and the session goes on.
TEST(SurveyTest, AShortJobFileIsRefusedWithItsName) {
    auto first = palvik(kSurvey + "E O S\n");
    ASSERT_EQ(first.exit_status, 0);
    struct Case {
        const char* file;
        std::size_t keep;
        const char* typed;
        const char* message;
    } cases[] = {
        {"KZ007KZF", 8, "START OF RUN 1024 3 7\n", "  JOB FILE KZ007KZF IS DAMAGED: CUT SHORT\n"},
        {"KZ007KZC", 3 * 32 + 10, "START OF RUN 1024 3 7\nLIST POINTS 1 10\n",
         "  JOB FILE KZ007KZF IS DAMAGED: RECORD 6 (HIGHEST POINT) IS 10\n"},
    };
    for (const auto& c : cases) {
        auto files = first.files;
        files[c.file] = files[c.file].substr(0, c.keep);
        auto r = palvik(c.typed, files);
        EXPECT_EQ(r.exit_status, 0) << c.file;
        EXPECT_NE(r.output.find(std::string(" ..TABLE   7 NO OPEN\n") + c.message +
                                " ...RUN FOR JOB   1024     3 NOT EXECUTED \n"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(ends_with(r.output, kFarewell)) << r.output;
        EXPECT_EQ(r.files[c.file], files[c.file]) << "nothing written over the short file";
    }
}

}  // namespace
}  // namespace palvik_test
