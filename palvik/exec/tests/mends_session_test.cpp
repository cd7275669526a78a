// Faults found in PALVIK's commands when it was tried as a surveyor tries it,
// each shown by the typed lines that met it: the session as it must go now,
// as the screen lines it shows (in order), the texts it must never show, and
// the files it leaves. The expected lines are the layouts of the messages
// and reports with the values worked out by hand from the typed data.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "palvik/exec/tests/job_fixture.h"
#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

using palvik_session::palvik;
using palvik_session::text;

struct Case {
    const char* fault;                    // the item of the fault and what the case shows
    std::string typed;
    std::vector<std::string> shows;       // blocks of screen lines, each found after the one before
    std::vector<std::string> never = {};  // texts the screen never shows
    std::map<std::string, std::string> files = {};
    std::function<void(testkit::RunResult&)> check = {};  // the files left, and more
    int exit_status = 0;
};

void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto r = palvik(c.typed, c.files);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.output;
        std::size_t at = 0;
        for (const auto& block : c.shows) {
            const auto found = r.output.find(block, at);
            EXPECT_NE(found, std::string::npos) << "not shown (in this order):\n" << block << "\nscreen:\n" << r.output;
            if (found != std::string::npos) at = found + block.size();
        }
        for (const auto& t : c.never) EXPECT_EQ(r.output.find(t), std::string::npos) << t << "\nscreen:\n" << r.output;
        if (c.check) c.check(r);
    }
}

const std::string kErrorBanner = " ---------- ERROR\n";
const std::string kWarningBanner = " -------- WARNING\n";
const std::string kEditMode = "PALV IS NOW IN EDIT MODE";
const std::string kStopped = "***ERROR***";

// A line of the point listing (north, east; the line after it is empty).
std::string point_line(int n, double north, double east) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "    %4d %15.4f %15.4f\n\n", n, north, east);
    return buf;
}

// The echo of a line with bad data and its marker under columns
// COLUMN - 1 and COLUMN.
std::string bad_data(const std::string& echo, int column) {
    return " " + echo + "\n" + std::string(static_cast<std::size_t>(column - 1), ' ') + "--\n" + kErrorBanner +
           "  BAD DATA\n";
}


// A run on the scratch table with a ceiling of errors high enough that edit
// mode never stops the commands that follow, and two points north 1000 east
// 1000 and north 1100 east 1000.
const std::string kRun = "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\nPOINT 1 1000 1000\nPOINT 2 1100 1000\n";

// Lost data and lost sessions: a letter where a datum is still due (5), a run
// from bad data (6).
TEST(PalvikMends, IncompleteDataNeverRunsAndNeverEatsTheNextLine) {
    const std::string p1 = point_line(1, 1000, 1000), p2 = point_line(2, 1100, 1000);
    run_cases({
        {"5: the distance still due is looked for on the next line, which is a command: it is bad data, "
         "then the line runs as the command it is",
         kRun + "LOCATE AZIMUTH 1 2 90 50\nLOCATE AZIMUTH 1 17 45.0 10\nLIST POINTS 1 20\n",
         {text({" LOCATE AZIMUTH", " >"}) + bad_data("LOCATE AZIMUTH 1 17 45.0 10", 2) + " LOCATE AZIMUTH\n" +
              point_line(17, 1007.0711, 1007.0711),
          " LIST POINTS\n" + p1 + p2 + point_line(17, 1007.0711, 1007.0711) + " >\n"},
         {" OCATE", "CHANGED", "DISTANCE IS ZERO"}},
        {"5: a letter where the direction is due is bad data; the point is not stored",
         kRun + "LOCATE AZIMUTH 1 18 X45 10\nLIST POINTS 1 20\n",
         {bad_data("               1 18 X45 10", 21) + " >\n LIST POINTS\n" + p1 + p2 + " >\n"},
         {"INVALID COMMAND", "DISTANCE IS ZERO"}},
        {"5: the sizes' third field is due: END OF RUN is not swallowed, it ends the run",
         kRun + "SYMBOL SIZES 0.5 0.1\nEND OF RUN\n",
         {text({" SYMBOL SIZES", " >"}) + bad_data("END OF RUN", 2) + text({" END OF RUN", "  RUN FOR JOB     1     1 COMPLETED"})},
         {"\n ND OF RUN"}},
        {"5: a word where the job is due gives the table to no job",
         "START OF RUN 1 1 7\nPOINT 1 1000 1000\nASSIGN TABLE 7 NEW JOB\nEND OF RUN\nSTART OF RUN 1 1 7\n",
         {bad_data("             7 NEW JOB", 16), "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    1)\n"},
         {"ASSIGNED", "ASSIGNED TO JOB", "INVALID COMMAND"},
         {},
         [](testkit::RunResult& r) {
             EXPECT_EQ(le_i16(r.files["KZ007KZF"], 2), 1) << "the owner stays job 1 1";
             EXPECT_EQ(le_i16(r.files["KZ007KZF"], 4), 1);
         }},
        {"5: the end of the input where a distance is due ends the session; point 2 keeps its place",
         "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 3\nPOINT 1 1000 1000\nPOINT 2 1100 1000\nLOCATE AZIMUTH 1 2 45.0\n",
         {bad_data("E O S", 2) + text({" END OF SESSION", "  RUN FOR JOB     1     1 COMPLETED"})},
         {"CHANGED"},
         {},
         [](testkit::RunResult& r) {
             const std::string& c = r.files["KZ003KZC"];
             ASSERT_EQ(c.size(), 3u * 32u);
             EXPECT_EQ(le_f64(c, 2 * 32), 0.0) << "point 2 east of the origin";
             EXPECT_EQ(le_f64(c, 2 * 32 + 8), 100.0) << "point 2 north of the origin";
         }},
        {"5: a letter right after digits is bad data, never a further command",
         kRun + "POINT 4 1e5 4\nPOINT 5 1 2e5\nLIST POINTS 4 5\n",
         {bad_data("      4 1e5 4", 10), bad_data("      5 1 2e5", 12), " LIST POINTS\n" + point_line(5, 1, 2) + " >\n"},
         {"INVALID COMMAND"}},
        {"6: a run never starts from bad data",
         "START OF RUN 1 1 99999\nSTART OF RUN 99999 -5 7\nPOINT 1 2 3\n",
         {bad_data("START OF RUN 1 1 99999", 23), bad_data("START OF RUN 99999 -5 7", 20),
          kWarningBanner + " ...A RUN WAS NOT STARTED\n"},
         {"START OF RUN FOR JOB", "CREATED"}},
    });
}

// Wrong results: maximum errors (9), angles (10), a point without its
// coordinates (11), errors counted (12), ranges and lists (13).
TEST(PalvikMends, DataAreReadAsTheyAreMeant) {
    run_cases({
        {"9: the maximum of errors: fractions cut off, above 32767 is 32767, below 0 is 0",
         "SET MAXIMUM ERRORS 5.7\nSET MAXIMUM ERRORS 99999\nSET MAXIMUM ERRORS -3\nS O R 1 1 0\nPOINT 1 10 20\n"
         "LIST POINTS 1 1\n",
         {"          MAXIMUM ERRORS =     5\n", "          MAXIMUM ERRORS = 32767\n", "          MAXIMUM ERRORS =     0\n",
          " LIST POINTS\n" + point_line(1, 10, 20)},
         {"BAD DATA", kEditMode}},
        {"10: minutes and seconds of 60 or more, and a bearing above 90 degrees, are bad data",
         kRun + "LOCATE AZIMUTH 1 3 45-99-99 100\nLOCATE BEARING 1 4 N95-0-0E 100\n"
                "LOCATE AZIMUTH 1 5 45-30 100 0.0 12.5\nLOCATE BEARING 1 6 N90-0-0E 100\nLIST POINTS 3 6\n",
         {bad_data("               1 3 45-99-99 100", 25), bad_data("               1 4 N95-0-0E 100", 27),
          bad_data("               1 5 45-30 100 0.0 12.5", 30),
          " LIST POINTS\n" + point_line(6, 1000, 1100) + " >\n"}},
        {"11: a point whose coordinates are not on its line is reported, not passed over",
         kRun + "POINT 6\n",
         {text({" POINT", " ---------- ERROR", "  COORDINATES MISSING FOR POINT     6", " >"})}},
        {"12: a decoder's error is counted",
         "START OF RUN 1 1 0\nAREA 9\nAREA 9\nPOINT 1 10 10\nEND OF RUN\n",
         {text({" AREA", " ---------- ERROR", "  UNDEFINED FIGURE     9"}),
          text({"  RUN FOR JOB     1     1 COMPLETED", "        2 ERROR(S) DURING RUN"})}},
        {"12: the count of a run's errors stops at 32767",
         "START OF RUN 1 1 0\n" + [] {
             std::string lines;
             for (int i = 0; i < 32770; ++i) lines += "FOO\n";
             return lines;
         }() + "END OF RUN\n",
         {text({"  RUN FOR JOB     1     1 COMPLETED", "    32767 ERROR(S) DURING RUN"})}},
        {"13: a range wholly above the highest point lists nothing, whichever way it runs",
         kRun + "LIST FIGURE POINTS 30-25\nLIST FIGURE POINTS 30-2\n",
         {text({" LIST FIGURE POINTS", " >", " LIST FIGURE POINTS"}) + point_line(2, 1100, 1000) + " >\n"}},
        {"13: a word after the range of ERASE POINTS refuses the command and is not run",
         kRun + "ERASE POINTS 1 2 THEN 3\nLIST POINTS 1 5\n",
         {text({" ERASE POINTS", " ---------- ERROR", "  INVALID CLEAR ADDRESS", " >", " LIST POINTS"}) +
          point_line(1, 1000, 1000) + point_line(2, 1100, 1000) + " >\n"},
         {"INVALID COMMAND"}},
        {"13: a copy from an undefined point names it",
         kRun + "COPY POINT 99 2\nLIST POINTS 1 5\n",
         {text({" COPY POINT", " ---------- ERROR", "  POINT    99 UNDEFINED", " >", " LIST POINTS"}) +
          point_line(1, 1000, 1000) + " >\n"},
         {"POINT     2 UNDEFINED"}},
    });
}

// The pause's text and help with "/" (14); control bytes and long lines (18).
TEST(PalvikMends, LinesAreTakenWhole) {
    run_cases({
        {"14: the pause shows the rest of its line, up to a further command",
         kRun + "OPERATOR PAUSE change the paper\n\nOPERATOR PAUSE 'load A4'; LIST POINTS 1 1\n\n",
         {text({" OPERATOR PAUSE", "          change the paper", " ...PALV PAUSE", "Execution suspended : ", " >",
                " OPERATOR PAUSE", "          load A4", " ...PALV PAUSE", "Execution suspended : ", " LIST POINTS"}) +
          point_line(1, 1000, 1000)},
         {"INVALID COMMAND"}},
        {"14: a \"/\" ends the help word as a blank does",
         "HEL/E/O/S\n",
         {"\nEND OF SESSION                                                    (command 4)"},
         {"INVALID COMMAND"}},
        {"18: every control byte is blanked before the line is echoed or logged",
         kRun + "POINT 7 10\x01" "20\x02 ?\nLIST POINTS 7 7\n",
         {bad_data("      7 10 20  ?", 16), " LIST POINTS\n" + point_line(7, 10, 20)},
         {"\x01", "\x02"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files["PALVIK.LOG"].find('\x02'), std::string::npos); }},
        {"18: a line longer than 80 characters is refused whole, with a marker past its 80th column",
         kRun + "POINT 8 1 " + std::string(66, ' ') + "2000.5678\nLIST POINTS 8 8\n",
         {" POINT 8 1 " + std::string(66, ' ') + "2000.5678\n" + std::string(80, ' ') + "--\n" + kErrorBanner +
              "  LINE LONGER THAN 80 CHARACTERS\n >\n LIST POINTS\n >\n"},
         {"2000.0000"}},
    });
}

}  // namespace
}  // namespace palvik_test
