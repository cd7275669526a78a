// Faults found in PALVIK's commands when it was tried as a surveyor tries it,
// each shown by the typed lines that met it: the session as it must go now,
// as the screen lines it shows (in order), the texts it must never show, and
// the files it leaves. The expected lines are the layouts of the messages
// and reports with the values worked out by hand from the typed data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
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

// Cases are brace lists filled in by position, so the order of the members matters: a case that
// needs a late one, such as LINKS, gives {} for those it skips. Members left out stay empty, which
// run_cases takes as nothing to forbid, lay out or check.
struct Case {
    const char* fault;                    // the item of the fault and what the case shows
    std::string typed;
    std::vector<std::string> shows;       // blocks of screen lines, each found after the one before
    std::vector<std::string> never = {};  // texts the screen never shows
    std::map<std::string, std::string> files = {};
    std::function<void(testkit::RunResult&)> check = {};  // the files left, and more
    std::map<std::string, std::string> links = {};         // job-folder links: name -> target
    std::vector<std::string> read_only = {};                // of the files, those made read-only
    std::map<std::string, std::string> env = {};            // further settings
};

// Builds a run specification for each case and runs them in order. The checks are EXPECTs, so a
// failure is reported under the case's fault text and the remaining checks and cases still run.
void run_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto spec = palvik_session::palvik_spec(c.typed, c.files);
        spec.links = c.links;
        spec.read_only = c.read_only;
        for (const auto& [name, value] : c.env) spec.env[name] = value;
        auto r = testkit::run(spec);
        EXPECT_EQ(r.exit_status, 0) << r.output;
        // The search position moves to the end of each block found, so blocks must come in order
        // and without overlap, and a text listed twice must be shown twice. A block that is not
        // found leaves the position alone, and the next is searched for from the same place.
        std::size_t at = 0;
        for (const auto& block : c.shows) {
            const auto found = r.output.find(block, at);
            EXPECT_NE(found, std::string::npos) << "not shown (in this order):\n" << block << "\nscreen:\n" << r.output;
            if (found != std::string::npos) at = found + block.size();
        }
        // Searched over the whole screen, whatever SHOWS matched. Echoes of typed lines count too,
        // so a text that the session echoes in a case cannot be forbidden there.
        for (const auto& t : c.never) EXPECT_EQ(r.output.find(t), std::string::npos) << t << "\nscreen:\n" << r.output;
        // Calling an empty std::function throws, so a case without a check is passed over.
        if (c.check) c.check(r);
    }
}

// The banner carries its line end, so a message is joined straight on: kErrorBanner + "  BAD
// DATA\n" gives the two lines of one error.
const std::string kErrorBanner = " ---------- ERROR\n";
const std::string kWarningBanner = " -------- WARNING\n";
const std::string kEditMode = "PALV IS NOW IN EDIT MODE";
const std::string kStopped = "***ERROR***";

// A line of the point listing (north, east; the line after it is empty).
std::string point_line(int n, double north, double east) {
    // Within this unnamed namespace the function hides the fixture's one of the same name and
    // parameters, whose text has no line ends. Here the empty line is included, so the texts of
    // points listed in turn are joined with nothing between them.
    char buf[80];
    std::snprintf(buf, sizeof buf, "    %4d %15.4f %15.4f\n\n", n, north, east);
    return buf;
}

// The echo of a line with a fault at COLUMN, its marker under columns
// COLUMN - 1 and COLUMN, and the message; bad data, most often.
std::string bad_data_text(const std::string& echo, int column, const std::string& message) {
    // The screen puts one blank before the echo, which is why COLUMN - 1 blanks are enough. With 4
    // 1e5 4 behind six blanks, column 10 is the e: nine blanks, then the dashes fall under 1 and
    // e. COLUMN has to be 1 or more, because the blank count is turned into an unsigned size.
    return " " + echo + "\n" + std::string(static_cast<std::size_t>(column - 1), ' ') + "--\n" + kErrorBanner + "  " +
           message + "\n";
}
// Where the command words are shown on a line of their own, the echo has blanks in their place.
// LOCATE AZIMUTH and its blank become 15 blanks, so in 1 18 X45 10 the X stands at column 21.
std::string bad_data(const std::string& echo, int column) { return bad_data_text(echo, column, "BAD DATA"); }


// A run on the scratch table with a ceiling of errors high enough that edit
// mode never stops the commands that follow, and two points north 1000 east
// 1000 and north 1100 east 1000.
const std::string kRun = "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\nPOINT 1 1000 1000\nPOINT 2 1100 1000\n";

// Lost data and lost sessions: a letter where a datum is still due (5), a run
// from bad data (6).
TEST(PalvikMends, IncompleteDataNeverRunsAndNeverEatsTheNextLine) {
    const std::string p1 = point_line(1, 1000, 1000), p2 = point_line(2, 1100, 1000);
    // The line with 45.0 and 10 gives the stored point: 1000 + 10 x 0.70711 = 1007.0711 both ways.
    // In 1 2 90 50 the distance is still due after the 50, so that command waits for more. OCATE
    // and ND OF RUN, each without its first letter, would show that the waiting command had eaten
    // the start of the next line.
    run_cases({
        {"5: the distance still due is looked for on the next line, which is a command: the waiting command "
         "is named in a counted error, then the line runs as the command it is, with no error under it",
         kRun + "LOCATE AZIMUTH 1 2 90 50\nLOCATE AZIMUTH 1 17 45.0 10\nLIST POINTS 1 20\n",
         {text({" LOCATE AZIMUTH", " >"}) + kErrorBanner + "  DATA MISSING FOR LOCATE AZIMUTH\n LOCATE AZIMUTH\n" +
              point_line(17, 1007.0711, 1007.0711),
          " LIST POINTS\n" + p1 + p2 + point_line(17, 1007.0711, 1007.0711) + " >\n"},
         {" OCATE", "CHANGED", "DISTANCE IS ZERO"}},
        {"5: a letter where the direction is due is bad data; the point is not stored",
         kRun + "LOCATE AZIMUTH 1 18 X45 10\nLIST POINTS 1 20\n",
         {bad_data("               1 18 X45 10", 21) + " >\n LIST POINTS\n" + p1 + p2 + " >\n"},
         {"INVALID COMMAND", "DISTANCE IS ZERO"}},
        {"5: the sizes' third field is due: END OF RUN is not swallowed, it ends the run",
         kRun + "SYMBOL SIZES 0.5 0.1\nEND OF RUN\n",
         {text({" SYMBOL SIZES", " >"}) + kErrorBanner + "  DATA MISSING FOR SYMBOL SIZES\n" +
          text({" END OF RUN", "  RUN FOR JOB     1     1 COMPLETED"})},
         {"\n ND OF RUN"}},
        {"5: a word where the job is due gives the table to no job",
         "START OF RUN 1 1 7\nPOINT 1 1000 1000\nASSIGN TABLE 7 NEW JOB\nEND OF RUN\nSTART OF RUN 1 1 7\n",
         {bad_data("             7 NEW JOB", 16), "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    1)\n"},
         {"ASSIGNED", "ASSIGNED TO JOB", "INVALID COMMAND"},
         {},
         [](testkit::RunResult& r) {
             // The figure file is made of two-byte records, and the second and third hold the job
             // numbers of the table's owner. ASSIGN TABLE 7 had a word where the job is due, so
             // both still have to be 1.
             EXPECT_EQ(le_i16(r.files["KZ007KZF"], 2), 1) << "the owner stays job 1 1";
             EXPECT_EQ(le_i16(r.files["KZ007KZF"], 4), 1);
         }},
        {"5: the end of the input where a distance is due ends the session; point 2 keeps its place",
         "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 3\nPOINT 1 1000 1000\nPOINT 2 1100 1000\nLOCATE AZIMUTH 1 2 45.0\n",
         {kErrorBanner + "  DATA MISSING FOR LOCATE AZIMUTH\n" + text({" END OF SESSION", "  RUN FOR JOB     1     1 COMPLETED"})},
         {"CHANGED"},
         {},
         [](testkit::RunResult& r) {
             // Coordinates are stored as distances from the origin in record 0, east first. With
             // the origin at 1000, 1000, point 2 at north 1100 and east 1000 is held as 0.0 and
             // 100.0. The size is an ASSERT because the reads after it need the third record.
             const std::string& c = r.files["KZ003KZC"];
             ASSERT_EQ(c.size(), 3u * 32u);
             EXPECT_EQ(le_f64(c, 2 * 32), 0.0) << "point 2 east of the origin";
             EXPECT_EQ(le_f64(c, 2 * 32 + 8), 100.0) << "point 2 north of the origin";
         }},
        {"5: a letter right after digits is bad data, never a further command; neither point is stored",
         kRun + "POINT 4 1e5 4\nPOINT 5 1 2e5\nLIST POINTS 4 5\n",
         {bad_data("      4 1e5 4", 10), bad_data("      5 1 2e5", 12), " LIST POINTS\n >\n"},
         {"INVALID COMMAND"}},
        {"6: a run never starts from bad data",
         "START OF RUN 1 1 99999\nSTART OF RUN 99999 -5 7\nPOINT 1 2 3\n",
         {bad_data("START OF RUN 1 1 99999", 23), bad_data("START OF RUN 99999 -5 7", 20),
          kWarningBanner + " ...A RUN WAS NOT STARTED\n"},
         {"START OF RUN FOR JOB", "CREATED"}},
    });
}

// A command runs only on the data typed for it, and every error shown is
// counted: bad data is counted and the command is not run (nothing stored),
// a command whose data were to come on a further line and got a command is
// named in a counted error and not run (the command line then runs, with no
// error under it), and one bad point number is one error. The count at END
// OF RUN says it.
std::string errors_during_run(int n) {
    // The job is fixed as 1 1, so this suits only cases that run that job. The count is
    // right-aligned in nine columns: one error is eight blanks and a 1.
    char buf[120];
    std::snprintf(buf, sizeof buf, " END OF RUN\n  RUN FOR JOB     1     1 COMPLETED\n%9d ERROR(S) DURING RUN\n", n);
    return buf;
}
// COMMAND is the full name of the command that was still waiting, not of the line that came in its
// place.
std::string data_missing(const std::string& command) { return kErrorBanner + "  DATA MISSING FOR " + command + "\n"; }
// Point N of the scratch table as its coordinate file holds it, from the
// origin of record 0: (north, east), and the elevation.
struct Stored {
    double north, east, elevation;
};
Stored stored(testkit::RunResult& r, int n) {
    const std::string& c = r.files["KZ000KZC"];
    const std::size_t at = static_cast<std::size_t>(n) * 32;
    // A record holds east at byte 0 and north at byte 8, so the two are read in reverse to fill
    // NORTH first. The origin is added to both but not to the elevation, which is stored as it is.
    return {le_f64(c, 8) + le_f64(c, at + 8), le_f64(c, 0) + le_f64(c, at), le_f64(c, at + 16)};
}
// The highest point record the coordinate file holds.
int highest_record(testkit::RunResult& r) { return static_cast<int>(r.files["KZ000KZC"].size() / 32) - 1; }

// Every case ends with the count at END OF RUN, since an error can be shown correctly and still be
// counted twice or not at all. The sessions first raise the error ceiling to 99, so that the
// errors they provoke do not change how later lines are treated.
TEST(PalvikMends, ACommandRunsOnlyOnTheDataTyped) {
    const std::string p1 = point_line(1, 1000, 1000), p2 = point_line(2, 1100, 1000);
    // A closed traverse of four courses from point 1.
    const std::string traverse =
        text({"BEGIN TRAVERSE", "TRAVERSE AZIMUTH 1 2 26-10-00 639.15 0 0 5 0.02", "TRAVERSE AZIMUTH 2 3 104-35-25 523.69 0 0 5 0.02",
              "TRAVERSE AZIMUTH 3 4 176-17-06 409.54 0 0 5 0.02", "CLOSE BY AZIMUTH 4 1 267-40-07 815.93 0 0 5 0.02"});
    // The back tangent from 1 to the PI 2, the forward tangent to 3 at azimuth 120.
    const std::string tangents = "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\n" +
                                 text({"POINT 1 5000 4000", "POINT 2 5000 5000", "POINT 3 4500 5866.025404"});
    // The square 1 to 4 of 100 feet, 5 on its side 3-4 and 6 on its side 2-3.
    const std::string square = "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\n" +
                               text({"POINT 1 0 0", "POINT 2 100 0", "POINT 3 100 100", "POINT 4 0 100", "POINT 5 50 100",
                                     "POINT 6 100 50"});
    // From point 1 to the PI the line runs due east, azimuth 90, and the forward tangent has
    // azimuth 120, so the curve turns 30 degrees. The tangent length is R times the tangent of
    // half of that: 1000 x tan 15 = 267.9492.
    const std::string curve_report = " ALIGNMENT CURVE\n \n CURVE    1  SIGN  1   R=  1000.0000   TAN=   267.9492\n";
    // The four courses add up to 2388.31, so a closure of 1 in 15201.0745 is an error of about
    // 0.157: the traverse works and only the compass rule's line is refused, for the 2.5 where its
    // step is due. In the LIST POINTS cases an incomplete command is named only when the next
    // command arrives, and that one then runs. Two incomplete lines therefore count as two errors,
    // and the correct lines after them add none.
    run_cases({
        {"1: a step that is no whole number is bad data: counted, and the adjustment does not run",
         "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\nPOINT 1 5000.0 3000.0\n" + traverse + "COMPASS RULE 301 2.5 8\nEND OF RUN\n",
         {"    ERROR OF CLOSURE RATIO= 1 IN    15201.0745\n",
          " COMPASS RULE\n" + bad_data("             301 2.5 8", 22) + " >\n" + errors_during_run(1)},
         {"BY COMPASS RULE", "PERIMETER", "FIGURE     8"},
         {},
         [](testkit::RunResult& r) { EXPECT_LT(highest_record(r), 301) << "no adjusted point stored"; }},
        {"2: the turn left out: the fit is named and not run; the next line runs as the curve it is",
         tangents + "SPIRAL FIT 560 1 2 4.0 200 200 40.815\n"
                "ALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 10000 0\nEND OF RUN\n",
         {text({" SPIRAL FIT", " >"}) + data_missing("SPIRAL FIT") + curve_report, errors_during_run(1)},
         {"BAD DATA"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(highest_record(r), 6) << "the curve's points, none of the fit's"; }},
        {"2: the same from a command file: the curve's line is shown once, as its command",
         tangents + "EXECUTE 'DAY.CMD'\nEND OF RUN\n",
         {" SPIRAL FIT  560 1 2 4.0 200 200 40.815\n" + data_missing("SPIRAL FIT") +
              " ALIGNMENT CURVE  1 1 2 3 4 5 6 1000 0 10000 0\n \n CURVE    1  SIGN  1   R=  1000.0000   TAN=   267.9492\n",
          errors_during_run(1)},
         {"BAD DATA"},
         {{"DAY.CMD", "SPIRAL FIT 560 1 2 4.0 200 200 40.815\nALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 10000 0\n"}},
         [](testkit::RunResult& r) {
             // One showing means that the line which ended the wait was not echoed once as data
             // and again as a command. The curve's line names points up to 6, so a higher record
             // would have come from the fit.
             EXPECT_EQ(palvik_session::count_of(r.output, "ALIGNMENT CURVE"), 1) << "the curve's line is shown once";
             EXPECT_EQ(highest_record(r), 6);
         }},
        {"2: a command with no data on its line, and a point list left open, get a command: each is named, "
         "counted and not run",
         kRun + "LIST POINTS\nLIST FIGURE POINTS (1 2\nLIST POINTS 1 2\nEND OF RUN\n",
         {text({" LIST POINTS", " >"}) + data_missing("LIST POINTS") + text({" LIST FIGURE POINTS", " >"}) +
              data_missing("LIST FIGURE POINTS") + " LIST POINTS\n" + p1 + p2 + " >\n" + errors_during_run(2)},
         {"BAD DATA"}},
        {"2: lines of data after them are data: one that starts with a blank, and in a run started by its words "
         "one that starts with a digit",
         kRun + "LIST POINTS\n 1 2\nLIST FIGURE POINTS (2\n 1)\nLIST POINTS 2\n1\nEND OF RUN\n",
         {" LIST POINTS\n >\n" + p1 + p2 + " >\n", " LIST FIGURE POINTS\n >\n" + p2 + p1 + " >\n",
          " LIST POINTS\n >\n" + kErrorBanner + "  INVALID DUMP ADDRESS\n", errors_during_run(1)},  // 2 to 1
         {"BAD DATA", "DATA MISSING"}},
        {"3: LIST POINTS without its last point, and with a run of numbers: each is named, and the correct line "
         "after it lists with no error under it",
         kRun + "LIST POINTS 1\nLIST POINTS 1 1\nLIST POINTS 1-6\nLIST POINTS 1 2\nEND OF RUN\n",
         {text({" LIST POINTS", " >"}) + data_missing("LIST POINTS") + " LIST POINTS\n" + p1 + " >\n",
          text({" LIST POINTS", " >"}) + data_missing("LIST POINTS") + " LIST POINTS\n" + p1 + p2 + " >\n",
          errors_during_run(2)},
         {"BAD DATA"}},
        {"4: a part count out of range is bad data: the line is not divided, its ends keep their places",
         kRun + "DIVIDE LINE 1 2 3 -65436\nEND OF RUN\n",
         {bad_data("            1 2 3 -65436", 25) + " >\n" + errors_during_run(1)},
         {"CHANGED"},
         {},
         [](testkit::RunResult& r) {
             // Cut to 16 bits, the part count would come out as -65436 + 65536 = 100, a plausible
             // number, so it has to be refused before it is narrowed. Point 2 is still the highest
             // and still in its place: no dividing point was stored above it or over it.
             EXPECT_EQ(highest_record(r), 2);
             EXPECT_EQ(stored(r, 2).north, 1100.0);
             EXPECT_EQ(stored(r, 2).east, 1000.0);
         }},
        {"5: a bad elevation stores nothing; a good one is stored",
         kRun + "SET ELEVATION 1 7X\nSET ELEVATION 1 7E5\nSET ELEVATION 2 7\nEND OF RUN\n",
         {bad_data("              1 7X", 18), bad_data("              1 7E5", 18), errors_during_run(2)},
         {},
         {},
         [](testkit::RunResult& r) {
             // 1.0E20 is the null value, so neither 7X nor 7E5 left behind the 7 it begins with.
             // The comparison is exact because no origin is added to an elevation.
             EXPECT_EQ(stored(r, 1).elevation, 1.0E20) << "point 1 keeps no elevation";
             EXPECT_EQ(stored(r, 2).elevation, 7.0);
         }},
        {"6: the points carried with the moving side, in the help page's form",
         square + "ADJUST AREA (1 2 3 4 1) 15000 2 3 0 0 (5 6)\nEND OF RUN\n",
         {"     ORIGINAL AREA=    10000.000 SQ.FT.\n", "        FINAL AREA=    15000.000 SQ.FT.\n", errors_during_run(0)},
         {"BAD DATA"},
         {},
         [](testkit::RunResult& r) {
             // The side 2-3 lies at north 100 and is 100 long. Going from 10000 to 15000 square
             // feet adds 5000, so the side moves 5000 / 100 = 50 north, and points 2 and 3 come to
             // 150. The listed points 5 and 6 are carried by the same 50: 5 goes from 50 to 100
             // and 6 from 100 to 150, each keeping its east.
             const Stored expected[] = {{150, 0, 1e20}, {150, 100, 1e20}, {100, 100, 1e20}, {150, 50, 1e20}};
             const int numbers[] = {2, 3, 5, 6};
             for (int i = 0; i < 4; ++i) {
                 SCOPED_TRACE(numbers[i]);
                 // Moved points are results of a calculation and get a tolerance; the points of
                 // the fixed side, checked after the loop, must be untouched and are compared
                 // exactly.
                 EXPECT_NEAR(stored(r, numbers[i]).north, expected[i].north, 1e-6);
                 EXPECT_NEAR(stored(r, numbers[i]).east, expected[i].east, 1e-6);
             }
             EXPECT_EQ(stored(r, 1).north, 0.0);
             EXPECT_EQ(stored(r, 4).east, 100.0);
         }},
        {"7: one bad new point number is one error, and no point of the command is stored",
         kRun + "POINT 3 1000 1100\nPOINT 4 1100 1100\nLINE INTERSECTION 10000 1 4 2 3\n"
                "OFFSET LINE 1 2 5.0 9999 10000\nEND OF RUN\n",
         {text({" LINE INTERSECTION"}) + kErrorBanner + "  POINT 10000 INVALID  \n >\n",
          text({" OFFSET LINE"}) + kErrorBanner + "  POINT 10000 INVALID  \n >\n", errors_during_run(2)},
         {"9999 "},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(highest_record(r), 4) << "point 9999 not stored"; }},
    });
}

// Wrong results: maximum errors (9), angles (10), a point without its
// coordinates (11), errors counted (12), ranges and lists (13).
TEST(PalvikMends, DataAreReadAsTheyAreMeant) {
    // The last maximum set in the first case is 0, and the point is stored and listed all the
    // same, as no error occurs. N90-0-0E is still a valid bearing: 100 from point 1 puts point 6
    // at north 1000, east 1100. In 45-30 100 the 100 is taken as seconds, so the line is refused.
    // The ranges 30-25 and 30-2 both start above the highest point, 2; the first lists nothing and
    // the second only point 2.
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
             // 32770 invalid lines are three more than a signed 16-bit count can hold; without a
             // stop it would wrap to 32770 - 65536 = -32766. The lambda is called on the spot, so
             // the text can be built inside the case list.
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
    // The control-byte literal is split after \x01, since the hex escape would otherwise take in
    // the digits 20. Both control bytes become blanks, which leaves the question mark at column
    // 16. The long line has 10 + 66 + 9 = 85 characters, with 2000.5678 starting in column 77: cut
    // at 80 it would read 2000 and store a wrong point, so 2000.0000 must never show. In the
    // command file the short POINT 8 line comes first and is not run either.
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
         {bad_data("      7 10 20  ?", 16), " LIST POINTS\n >\n"},  // bad data: point 7 is not stored
         {"\x01", "\x02"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files["PALVIK.LOG"].find('\x02'), std::string::npos); }},
        {"18: a line longer than 80 characters is refused whole, with a marker past its 80th column",
         kRun + "POINT 8 1 " + std::string(66, ' ') + "2000.5678\nLIST POINTS 8 8\n",
         {" POINT 8 1 " + std::string(66, ' ') + "2000.5678\n" + std::string(80, ' ') + "--\n" + kErrorBanner +
              "  LINE LONGER THAN 80 CHARACTERS\n >\n LIST POINTS\n >\n"},
         {"2000.0000"}},
        {"18: so is such a line of a command file that EXECUTE copies: nothing of the file is run",
         kRun + "EXECUTE 'LONG.CMD'\nLIST POINTS 1 9\n",
         {" POINT 9 1 " + std::string(66, ' ') + "2000.5678\n" + std::string(80, ' ') + "--\n" + kErrorBanner +
              "  LINE LONGER THAN 80 CHARACTERS\n >\n LIST POINTS\n" + point_line(1, 1000, 1000) + point_line(2, 1100, 1000) +
              " >\n"},
         {"2000.0000"},
         {{"LONG.CMD", "POINT 8 3 4\nPOINT 9 1 " + std::string(66, ' ') + "2000.5678\n"}}},
    });
}


// The tests' own writers of little-endian fields, to damage job files at
// their layouts' offsets.
void put_i16(std::string& bytes, std::size_t at, std::int16_t v) {
    // The value goes through uint16_t so that the shift works on its bit pattern: -5 is 0xFFFB and
    // is written as FB, FF. at() throws when the offset lies past the end, so a field is only ever
    // overwritten and the file keeps its size.
    bytes.at(at) = static_cast<char>(static_cast<std::uint16_t>(v) & 0xFF);
    bytes.at(at + 1) = static_cast<char>(static_cast<std::uint16_t>(v) >> 8);
}
void put_f64(std::string& bytes, std::size_t at, double v) {
    // The bits are copied as they are, so a NaN reaches the file as a NaN, and the shifts write
    // the low byte first whatever the machine's own byte order.
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (std::size_t i = 0; i < 8; ++i) bytes.at(at + i) = static_cast<char>((u >> (8 * i)) & 0xFF);
}
// A station file of table 7 of job 1024 3: the header (table, job, count,
// the record length in words and eight blank words) and RECORDS station
// records with nulls (point 0's first).
std::string station_file(std::int16_t count, int records) {
    // A record is 26 bytes and the header takes the place of the first, hence RECORDS + 1. The
    // zero fill leaves the point number of each station record at 0.
    std::string b(static_cast<std::size_t>(records + 1) * 26, '\0');
    put_i16(b, 0, 7);
    put_i16(b, 2, 1024);
    put_i16(b, 4, 3);
    // COUNT is written as given and need not match RECORDS: station_file(9, 1) claims nine records
    // and holds one, which is one of the damages tried.
    put_i16(b, 6, count);
    // The length is in two-byte words: 13 words are 26 bytes, which the five numbers and eight
    // words of blanks of the header fill exactly.
    put_i16(b, 8, 13);
    for (std::size_t w = 0; w < 8; ++w) put_i16(b, 10 + 2 * w, 0x2020);
    for (int r = 1; r <= records; ++r)
        for (std::size_t f = 0; f < 3; ++f) put_f64(b, static_cast<std::size_t>(r) * 26 + 2 + 8 * f, kNullValue);
    return b;
}

// A good table 7 of job 1024 3: points 1 to 5, no station data (so no
// station file), as a first session leaves it.
std::map<std::string, std::string> good_table() {
    // The table comes from a real session, so the tests that damage it start from what the program
    // itself writes.
    auto r = palvik("START OF RUN 1024 3 7\nPOINT 1 10 10\nPOINT 2 20 20\nPOINT 3 30 30\nPOINT 4 40 40\n"
                    "POINT 5 50 50\nEND OF RUN\n");
    EXPECT_EQ(r.exit_status, 0) << r.output;
    std::map<std::string, std::string> files;
    for (const char* name : {"KZ007KZF", "KZ007KZC"}) files[name] = r.files[name];
    // Two bytes a record, with no figure entries behind them. The size guards the offsets that
    // later tests write to: record 5 is at byte 8 and record 6 at byte 10.
    EXPECT_EQ(files["KZ007KZF"].size(), 9u * 2u) << "nine records of the table's state";
    EXPECT_EQ(files["KZ007KZC"].size(), 6u * 32u) << "the origin and five points";
    EXPECT_EQ(r.files.count("KZ007KZS"), 0u);
    return files;
}

// 1: a damaged table is refused at the start of the run with what is wrong;
// its files stay as they were, and the session goes on.
TEST(PalvikMends, ADamagedTableIsRefusedAndLeftAsItIs) {
    using Files = std::map<std::string, std::string>;
    // Made once and copied for each entry, so no damage carries over into the next.
    const Files good = good_table();
    const std::string read_only_folder = testkit::make_temp_dir();
    // An entry without a DAMAGE function is the read-only case, which the loop sets up itself.
    // Figure record R lies at byte (R - 1) x 2, so the highest point, record 6, is at byte 10. The
    // coordinate file cut to 106 bytes holds the origin, two points and part of the third; the
    // message then names record 6 of the figure file, because its highest point 5 no longer fits.
    struct Damage {
        const char* what;
        std::function<void(Files&)> damage;
        std::string message;  // the line after the NO OPEN line
    } damages[] = {
        {"the highest point (figure record 6) at 0 below its five points",
         [](Files& f) { put_i16(f["KZ007KZF"], 10, 0); },
         "JOB FILE KZ007KZC IS DAMAGED: POINT 1 LIES ABOVE THE HIGHEST POINT 0"},
        {"the highest point below -1", [](Files& f) { put_i16(f["KZ007KZF"], 10, -5); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 6 (HIGHEST POINT) IS -5"},
        {"the highest point beyond the coordinate file", [](Files& f) { put_i16(f["KZ007KZF"], 10, 9); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 6 (HIGHEST POINT) IS 9"},
        {"the highest point beyond every point number", [](Files& f) { put_i16(f["KZ007KZF"], 10, 30000); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 6 (HIGHEST POINT) IS 30000"},
        {"the figure entries (figure record 5) at 32767, whose record number wraps",
         [](Files& f) { put_i16(f["KZ007KZF"], 8, 32767); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 5 (FIGURE ENTRIES) IS 32767"},
        {"the figure entries beyond the figure file", [](Files& f) { put_i16(f["KZ007KZF"], 8, 4); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 5 (FIGURE ENTRIES) IS 4"},
        {"a station index past the station file",
         [](Files& f) {
             // The station file holds one record. Byte 24 of a coordinate record gives the point's
             // station record, so point 3 now refers to record 7, which does not exist.
             f["KZ007KZS"] = station_file(1, 1);
             put_i16(f["KZ007KZC"], 3 * 32 + 24, 7);
         },
         "JOB FILE KZ007KZC IS DAMAGED: POINT 3 HAS STATION RECORD 7"},
        {"a station file cut short in its header", [](Files& f) { f["KZ007KZS"] = station_file(1, 1).substr(0, 10); },
         "JOB FILE KZ007KZS IS DAMAGED: NO HEADER"},
        {"a station record whose point lies past the coordinate file",
         [](Files& f) {
             // Two records are present and the count says two, so it is the point number of record
             // 2 that is refused: the coordinate file ends at point 5.
             f["KZ007KZS"] = station_file(2, 2);
             put_i16(f["KZ007KZS"], 2 * 26, 13797);
         },
         "JOB FILE KZ007KZS IS DAMAGED: STATION RECORD 2 NAMES POINT 13797"},
        {"a station record whose offset is not a number",
         [](Files& f) {
             // The offset is the second number of a station record, at byte 10. The station and
             // the curve length keep their nulls, which are numbers, so the NaN alone brings the
             // message.
             f["KZ007KZS"] = station_file(2, 2);
             put_f64(f["KZ007KZS"], 2 * 26 + 10, std::nan(""));
         },
         "JOB FILE KZ007KZS IS DAMAGED: STATION RECORD 2 HOLDS NO NUMBER"},
        {"a station count past the station file", [](Files& f) { f["KZ007KZS"] = station_file(9, 1); },
         "JOB FILE KZ007KZS IS DAMAGED: HEADER WORD 4 (STATION RECORDS) IS 9"},
        {"a coordinate file cut short", [](Files& f) { f["KZ007KZC"].resize(3 * 32 + 10); },
         "JOB FILE KZ007KZF IS DAMAGED: RECORD 6 (HIGHEST POINT) IS 5"},
        {"a figure file cut short", [](Files& f) { f["KZ007KZF"].resize(8); }, "JOB FILE KZ007KZF IS DAMAGED: CUT SHORT"},
        {"no coordinate file", [](Files& f) { f.erase("KZ007KZC"); }, "JOB FILE KZ007KZC IS MISSING"},
        {"read-only job files", {}, "JOB FILE KZ007KZF CAN NOT BE WRITTEN (READ-ONLY)"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        Files files = good;
        // LIST POINTS and END OF RUN after the refused start have no run to work on. The second
        // start takes another table, 8, and its listed point shows that the refusal left the
        // session usable.
        testkit::RunSpec spec = palvik_session::palvik_spec(
            "START OF RUN 1024 3 7\nLIST POINTS 1 9\nEND OF RUN\nSTART OF RUN 1024 3 8\nPOINT 1 1 1\nLIST POINTS 1 1\n");
        if (d.damage) {
            d.damage(files);
        } else {
            // The job files, read-only, reached through links from the job folder.
            for (const auto& [name, bytes] : files) {
                // The files lie in the temporary folder and the job folder gets only links of the
                // same names, so writing to them meets the mode 0444.
                const std::string path = read_only_folder + "/" + name;
                testkit::write_file(path, bytes);
                ::chmod(path.c_str(), 0444);
                spec.links[name] = path;
            }
            // These names now exist as links. Left in FILES they would be laid out as plain files
            // too, and the loop after the run would look for them among the files the session
            // left.
            files.clear();
        }
        spec.files = files;
        auto r = testkit::run(spec);
        EXPECT_EQ(r.exit_status, 0) << r.output;
        // The refusal is matched as one piece, from the banner to the warning, which also shows
        // that nothing else, such as a second reason, is printed between these lines.
        EXPECT_NE(r.output.find(kErrorBanner + " ..TABLE   7 NO OPEN\n  " + d.message + "\n" +
                                " ...RUN FOR JOB   1024     3 NOT EXECUTED \n >\n" + kWarningBanner +
                                " ...A RUN WAS NOT STARTED\n"),
                  std::string::npos)
            << r.output;
        // The session goes on: the next run works, and ends normally.
        EXPECT_NE(r.output.find(" LIST POINTS\n" + point_line(1, 1, 1)), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(kStopped), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("DELETED"), std::string::npos) << r.output;
        // The damaged table's files are as they were, and no file was added.
        for (const char* name : {"KZ007KZF", "KZ007KZC", "KZ007KZS"}) {
            // FILES tells what the job folder held before the run: a file in it must keep its
            // bytes, and a name not in it must not have appeared, such as a station file for a
            // table that had none.
            if (files.count(name)) {
                EXPECT_EQ(r.files[name], files[name]) << name;
            } else {
                EXPECT_EQ(r.files.count(name), 0u) << name;
            }
        }
        if (!d.damage) {
            // The linked files are read in their own folder and compared with GOOD, because FILES
            // was emptied for this entry.
            for (const auto& [name, bytes] : good) EXPECT_EQ(testkit::read_file(read_only_folder + "/" + name), bytes) << name;
        }
    }
}

// 1: a coordinate that is not a number is an undefined point; the rest of
// the table is used.
TEST(PalvikMends, AStoredValueThatIsNoNumberIsAnUndefinedPoint) {
    auto files = good_table();
    // Byte 3 x 32 is the X of point 3, and its Y stays a good number: one bad value is enough to
    // make the point undefined. Points 4 and 5 above it are still listed, and the highest point
    // stays 5.
    put_f64(files["KZ007KZC"], 3 * 32, std::numeric_limits<double>::quiet_NaN());
    run_cases({
        {"1: NaN in a coordinate record",
         "START OF RUN 1024 3 7\nLIST POINTS 1 9\nINVERSE DISTANCES (2 3)\nEND OF RUN\n",
         {"  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    5)\n",
          " LIST POINTS\n" + point_line(1, 10, 10) + point_line(2, 20, 20) + point_line(4, 40, 40) + point_line(5, 50, 50) +
              " >\n",
          text({" INVERSE DISTANCES", " ---------- ERROR", "  POINT     3 UNDEFINED"}),
          " FOR TABLE    7: HIGHEST NUMBERED PT =     5\n"},
         {"DIST=", "nan", "NaN"},
         files},
    });
}


// A good table 7 with figure 1 (the list 3) stored in its figure file.
std::map<std::string, std::string> table_with_a_figure() {
    auto files = good_table();
    std::string& f = files["KZ007KZF"];
    // The file grows from 9 to 13 records, filled with zeros; entry K lies at byte (10 + K) x 2,
    // so two entries end at byte 26. This has to come before the writes, as put_i16 throws past
    // the end.
    f.resize(13 * 2, '\0');
    // The number must not exceed the entries present, or the table is refused as damaged before
    // the fetch is tried.
    put_i16(f, 8, 2);             // two entries in use
    put_i16(f, 11 * 2, 3);        // entry 1: point 3
    put_i16(f, 12 * 2, 10001);    // entry 2: the end of figure 1
    return files;
}

// Lost sessions and lost files: the current table as a fetch's source (2),
// names longer than their field (3), files in use (4), the rest of a command
// file (7).
TEST(PalvikMends, FilesAndTablesInUseAreKept) {
    const std::string q = "'";
    // For a name that is too long the ninth character is marked: KZ000KZC.BAK starts at column 14
    // of its line, so that is column 22. Cut to eight characters it would be KZ000KZC, the run's
    // own coordinate file. SURVEY01 and NOFILE.C are laid out with a POINT line each, so that
    // running a cut name would store point 8 or 9 and show in the listing. END.CMD has only an
    // empty line after END OF RUN, so no warning about its rest is due.
    run_cases({
        {"2: a fetch with a failed list and a letter after it neither runs nor moves the current table",
         "START OF RUN 1 1 0\nPOINT 1 1 1\nFETCH POINTS 4 X\nEND OF RUN\n",
         {text({" FETCH POINTS", " ---------- ERROR", "  UNDEFINED FIGURE     4"}),
          text({" END OF RUN", "  RUN FOR JOB     1     1 COMPLETED"})},
         {kStopped}},
        {"2: the current table is never a fetch's source, whatever the lists",
         "START OF RUN 1024 3 7\nFETCH POINTS 1 1 7\nLIST POINTS 1 3\nEND OF RUN\n",
         {text({" FETCH POINTS", " -------- WARNING", "  THIS RUN IS ALREADY USING TABLE   7", " >", " LIST POINTS"}) +
              point_line(1, 10, 10),
          text({" END OF RUN", "  RUN FOR JOB  1024     3 COMPLETED"})},
         {kStopped},
         table_with_a_figure()},
        {"3: a name longer than the file-name field is refused, and no file of another name is touched",
         kRun + "DELETE FILE " + q + "KZ000KZC.BAK" + q + "\nREAD FILE " + q + "SURVEY01.CMD" + q + "\nEXECUTE " + q +
             "NOFILE.CMD" + q + "\nLISTING FILE " + q + "EXIST.LST" + q + "\nLIST POINTS 1 9\nEND OF RUN\n",
         {" DELETE FILE\n" + bad_data_text(std::string(12, ' ') + q + "KZ000KZC.BAK" + q, 22, "FILE NAME LONGER THAN 8 CHARACTERS"),
          " READ FILE\n" + bad_data_text(std::string(10, ' ') + q + "SURVEY01.CMD" + q, 20, "FILE NAME LONGER THAN 8 CHARACTERS"),
          " EXECUTE\n" + bad_data_text(std::string(8, ' ') + q + "NOFILE.CMD" + q, 18, "FILE NAME LONGER THAN 8 CHARACTERS"),
          " LISTING FILE\n" + bad_data_text(std::string(13, ' ') + q + "EXIST.LST" + q, 23, "FILE NAME LONGER THAN 8 CHARACTERS"),
          " LIST POINTS\n" + point_line(1, 1000, 1000) + point_line(2, 1100, 1000) + " >\n",
          " FOR TABLE    0: HIGHEST NUMBERED PT =     2\n"},
         {"DELETED", "\"EXIST.LS\"", "POINT 8", "POINT 9"},
         {{"KZ000KZC.BAK", "a copy\n"}, {"SURVEY01", "POINT 8 8 8\n"}, {"NOFILE.C", "POINT 9 9 9\n"}},
         [](testkit::RunResult& r) {
             EXPECT_EQ(r.files["KZ000KZC.BAK"], "a copy\n");
             EXPECT_EQ(r.files.count("EXIST.LS"), 0u);
         }},
        {"4: a file the run holds open is not deleted",
         "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 1\nPOINT 1 5 5\nSAVE FILE " + q + "S" + q + "\nDEFINE N = 2\n"
         "DELETE FILE " + q + "KZ001KZC" + q + "\nDELETE FILE " + q + "S" + q + "\nDELETE FILE " + q + "KZDEFLKZ" + q +
             "\nREAD FILE " + q + "CMDS" + q + "\nLISTING FILE " + q + "L" + q + "\nDELETE FILE " + q + "L" + q +
             "\nREPORTS TO TERMINAL\nLIST POINTS 1 1\nEND OF RUN\n",
         {kErrorBanner + "  ...FILE \"KZ001KZC\" IS ALREADY OPEN\n", kErrorBanner + "  ...FILE \"S\" IS ALREADY OPEN\n",
          kErrorBanner + "  ...FILE \"KZDEFLKZ\" IS A WORK FILE\n", kErrorBanner + "  ...FILE \"CMDS\" IS ALREADY OPEN\n",
          " LIST POINTS\n" + point_line(1, 5, 5), " FOR TABLE    1: HIGHEST NUMBERED PT =     1\n"},
         {"DELETED"},
         {{"CMDS", "DELETE FILE 'CMDS'\n"}},
         [](testkit::RunResult& r) {
             // Each of these was open when its delete was tried: the coordinate file, the save
             // file, the command file being read and the listing file.
             for (const char* name : {"KZ001KZC", "S", "CMDS", "L"}) EXPECT_EQ(r.files.count(name), 1u) << name;
             // Reports go to L at the time its own delete is refused, so the error is looked for
             // in L.
             EXPECT_NE(r.files["L"].find(" ---------- ERROR\n  ...FILE \"L\" IS ALREADY OPEN\n"), std::string::npos)
                 << r.files["L"];
         }},
        {"7: END OF RUN in a command file says whose remaining lines are not run",
         "START OF RUN 1 1 2\nEXECUTE " + q + "JOB.CMD" + q + "\nSTART OF RUN 1 1 2\nREAD FILE " + q + "JOB.CMD" + q +
             "\nSTART OF RUN 1 1 2\nREAD FILE " + q + "END.CMD" + q + "\n",
         {"  ...TABLE    2 CLOSED\n" + kWarningBanner + "  ...THE REST OF COMMAND FILE JOB.CMD IS NOT RUN\n >\n",
          "  ...TABLE    2 CLOSED\n" + kWarningBanner + "  ...THE REST OF COMMAND FILE JOB.CMD IS NOT RUN\n >\n",
          "  ...TABLE    2 CLOSED\n >\n"},
         {"COMMAND FILE END.CMD", "POINT 2"},
         {{"JOB.CMD", "POINT 1 1 1\nEND OF RUN\nPOINT 2 2 2\n"}, {"END.CMD", "POINT 1 1 1\nEND OF RUN\n\n"}}},
    });
}

// Files the session has read: a command file run by EXECUTE or
// READ FILE is an input, and no delete, no created file and no work file
// replaces it, whatever the case of the name; a file the session wrote and
// closed is replaced or deleted as before.
TEST(PalvikMends, FilesTheSessionReadAreKept) {
    const std::string q = "'";
    // The text stops before the name because the message repeats the name as typed: cmds, although
    // the file is CMDS.
    const std::string read_before = kErrorBanner + "  ...FILE \"";
    // Makes a check that the given files still hold their bytes. The map is captured by value,
    // since run_cases calls the check later, when the parameter LEFT is gone.
    const auto kept = [](std::map<std::string, std::string> left) {
        return [left](testkit::RunResult& r) {
            for (const auto& [name, bytes] : left) EXPECT_EQ(r.files[name], bytes) << name;
        };
    };
    // In the second case the input is removed during the operator's pause, and its name is still
    // refused to SAVE FILE and LISTING FILE: the rule goes by the names read, not by the files
    // present. In the third the command file has the name of the copy that EXECUTE makes. It is
    // neither replaced nor run, so point 3 is not listed.
    run_cases({
        {"4: a command file run by EXECUTE, and one read by READ FILE, is not deleted once closed",
         kRun + "EXECUTE " + q + "JOB" + q + "\nREAD FILE " + q + "CMDS" + q + "\nDELETE FILE " + q + "JOB" + q +
             "\nDELETE FILE " + q + "cmds" + q + "\nLIST POINTS 3 4\n",
         {" DELETE FILE\n" + read_before + "JOB\" HAS BEEN READ\n >\n",
          " DELETE FILE\n" + read_before + "cmds\" HAS BEEN READ\n >\n",
          " LIST POINTS\n" + point_line(3, 3, 3) + point_line(4, 4, 4)},
         {"DELETED"},
         {{"JOB", "POINT 3 3 3\n"}, {"CMDS", "POINT 4 4 4\n"}},
         kept({{"JOB", "POINT 3 3 3\n"}, {"CMDS", "POINT 4 4 4\n"}})},
        {"4: no file is created by the name of an input that has gone since",
         kRun + "EXECUTE " + q + "JOB" + q + "\nOPERATOR PAUSE\nrm JOB\n\nSAVE FILE " + q + "Job" + q +
             "\nLISTING FILE " + q + "JOB" + q + "\n",
         {" SAVE FILE\n" + read_before + "Job\" HAS BEEN READ\n >\n",
          " LISTING FILE\n" + read_before + "JOB\" HAS BEEN READ\n >\n"},
         {"\" CREATED"},
         {{"JOB", "POINT 3 3 3\n"}},
         [](testkit::RunResult& r) {
             EXPECT_EQ(r.files.count("JOB"), 0u);
             EXPECT_EQ(r.files.count("Job"), 0u);
         }},
        {"4: a work file never replaces an input: a command file of the copy's name is kept",
         kRun + "EXECUTE " + q + "KZTXEQKZ" + q + "\nLIST POINTS 3 3\n",
         {" EXECUTE\n" + kErrorBanner + " ...FILE \"KZTXEQKZ\" CAN NOT BE CREATED\n >\n", " LIST POINTS\n >\n"},
         {"POINT     3"},
         {{"KZTXEQKZ", "POINT 3 3 3\n"}},
         kept({{"KZTXEQKZ", "POINT 3 3 3\n"}})},
        {"4: a listing file the session wrote and closed is deleted, and created anew, as before",
         kRun + "LISTING FILE " + q + "L" + q + "\nREPORTS TO TERMINAL\nDELETE FILE " + q + "L" + q +
             "\nLISTING FILE " + q + "L" + q + "\nREPORTS TO TERMINAL\n",
         {" DELETE FILE\n  ...FILE \"L\" DELETED\n", " LISTING FILE\n  ...FILE \"L\" CREATED\n"},
         {"HAS BEEN READ"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files.count("L"), 1u); }},
    });
}

// Wrong results: courses and areas with an undefined point (8), directions
// at the cardinal points (15), table 1000 (16).
TEST(PalvikMends, UndefinedPointsAndCardinalDirectionsAreReportedRight) {
    // The courses are easy to work out: 1 to 2 goes 40 north and 30 east, which is 50 long at
    // atan(30 / 40) = 36-52-11.63, and 3 to 1 goes 60 due west. Point 4 is not stored and serves
    // as the undefined one.
    const std::string points = "SET MAXIMUM ERRORS 99\nSTART OF RUN 1 1 0\nPOINT 1 0 0\nPOINT 2 40 30\nPOINT 3 0 60\n";
    const std::string undefined = text({" ---------- ERROR", "  POINT     4 UNDEFINED"});
    // In AREA BEARINGS the undefined point shows asterisks for its coordinates, and the courses on
    // both sides of it are left out, not only the one leading to it. In 359-59-59.996 the seconds
    // round to 60.00, which carries up to 360 and has to print as 0-0-0.00, so 360- must never
    // show. Table 1000 is reported as table 0, which is made anew for each run: the second start
    // says CREATED again, not OPENED.
    run_cases({
        {"8: an area that meets an undefined point prints no area; a course to or from it no direction and no "
         "distance",
         points + "AREA 1 2 3 4 1\nAREA BEARINGS 1 2 4 3 1\nINVERSE AZIMUTHS 1 4\n",
         {" AREA\n" + undefined + " >\n",
          " AREA BEARINGS\n" + text({"       1         0.0000         0.0000",
                                     "                                            N 36-52-11.63 E       50.0000",
                                     "       2        40.0000        30.0000"}) +
              undefined +
              text({"       4 ************** **************", "       3         0.0000        60.0000",
                    "                                            N 90- 0- 0.00 W       60.0000",
                    "       1         0.0000         0.0000", " >"}),
          " INVERSE AZIMUTHS\n" + undefined + " >\n"},
         {"AREA=", "DIST="}},
        {"15: due south has one bearing; an azimuth just short of north prints 0-0-0.00",
         points + "POINT 5 -100 0\nINVERSE BEARINGS 1 5\nLOCATE AZIMUTH 1 6 180.0 50\nINVERSE BEARINGS 1 6\n"
                  "LOCATE AZIMUTH 1 7 359-59-59.996 50\nINVERSE AZIMUTHS 1 7\nINVERSE BEARINGS 1 7\n",
         {"    FROM PT    1 TO PT    5 BRG= S  0- 0- 0.00 W DIST=      100.0000\n",
          "    FROM PT    1 TO PT    6 BRG= S  0- 0- 0.00 W DIST=       50.0000\n",
          "    FROM PT    1 TO PT    7  AZ=    0- 0- 0.00   DIST=       50.0000\n",
          "    FROM PT    1 TO PT    7 BRG= N  0- 0- 0.00 E DIST=       50.0000\n"},
         {"360-", "0.00 E DIST=      100.0000", "0.00 W DIST=       50.0000\n \n >\n END"}},
        {"16: table 1000 is the scratch table 0 throughout",
         "START OF RUN 1 1 1000\nPOINT 1 5 5\nEND OF RUN\nSTART OF RUN 1 1 1000\n",
         {"  ...TABLE    0 CREATED\n", " FOR TABLE    0: HIGHEST NUMBERED PT =     1\n", "  ...TABLE    0 CREATED\n"},
         {"1000", "OPENED"}},
    });
}

// Reports: each report unit's own line count (17), and texts that say what
// happened (19).
TEST(PalvikMends, ReportsSayWhatHappened) {
    const std::string q = "'";
    const std::string sample = std::string(SUITE_SOURCE_DIR) + "/data/sample/palvik/";
    char previous[120];
    // Point 2 stood here before LOCATE AZIMUTH 1 2 0.0 10 moved it to north 1010. The line ends
    // after the east because the point has no elevation. The change is a warning and not an error,
    // so the run still counts 0.
    std::snprintf(previous, sizeof previous, "        %15.4f%15.4f\n", 1100.0, 1000.0);
    run_cases({
        {"17: the terminal keeps its own line count: the sample session's END OF RUN has no stray blank line",
         testkit::read_file(sample + "session.txt"),
         {"              AREA=      4292.0367 SQ.FT.=    0.098531605 ACRES\n \n >\n END OF RUN\n"
          "  RUN FOR JOB     1     1 COMPLETED\n"},
         {},
         {{"LOT.CMD", testkit::read_file(sample + "LOT.CMD")}}},
        {"17: the printer keeps its own line count: its first report begins with its page head",
         "START OF RUN 1 1 0\nLISTING FILE " + q + "A" + q + "\nPOINT 1 10 10\nLIST POINTS 1 1\nLIST POINTS 1 1\n"
         "REPORTS TO PRINTER\nLIST POINTS 1 1\nREPORTS TO TERMINAL\n",
         {},
         {},
         {},
         [](testkit::RunResult& r) {
             // rfind from position 0 matches only at the very start of the text. Two reports went
             // to file A before this one; with a line count shared between the units, the
             // printer's page could pass for begun and lack its head.
             EXPECT_EQ(r.files["PRN.OUT"].rfind("\n PALVIK COORDINATE GEOMETRY - JOB 1 1", 0), 0u) << r.files["PRN.OUT"];
         }},
        {"19: a table that cannot be made says why, and one whose file is in the way says which",
         "START OF RUN 1 1 7\nSTART OF RUN 1 1 8\n",
         {kErrorBanner + " ..TABLE   7 NOT NEW\n  JOB FILE KZ007KZC ALREADY EXISTS\n",
          kErrorBanner + " ..TABLE   8 FAILED \n  JOB FILE KZ008KZF CAN NOT BE CREATED\n"},
         {},
         {{"KZ007KZC", "points\n"}},
         [](testkit::RunResult& r) {
             // The coordinate file was there before the start and is not the program's to replace,
             // while the figure file belongs to the refused create and must be gone again.
             EXPECT_EQ(r.files["KZ007KZC"], "points\n");
             EXPECT_EQ(r.files.count("KZ007KZF"), 0u) << "a failed create takes back what it made";
         },
         // a name that leads nowhere: no file can be made under it
         {{"KZ008KZF", "/nonexistent/KZ008KZF"}}},
        {"19: a listing file that cannot be created says so",
         "LISTING FILE " + q + "NOWHERE" + q + "\n",
         {kErrorBanner + "  ...FILE \"NOWHERE\" NOT CREATED\n"},
         {"ALREADY OPEN"},
         {},
         {},
         {{"NOWHERE", "/nonexistent/NOWHERE"}}},
        {"19: a changed point is a warning, and a previous value without elevation shows no asterisks",
         kRun + "LOCATE AZIMUTH 1 2 0.0 10\nEND OF RUN\n",
         {kWarningBanner + "  POINT     2 CHANGED  \n          PREVIOUS VALUE WAS\n" + previous,
          "        0 ERROR(S) DURING RUN\n"},
         {"*****"}},
    });
}

// The session log is a convenience: an old log that cannot be replaced costs
// a warning, and the session runs on without a log (1).
TEST(PalvikMends, AnOldLogThatCannotBeReplacedIsNoReasonToStop) {
    // Both cases start from the same old log and differ only in whether it can be replaced. Where
    // it can, the new log holds the typed line and then E O S, which was not typed: the end of the
    // input is logged as the end of the session.
    run_cases({
        {"1: a read-only PALVIK.LOG is left as it was and the commands run",
         "SET MAXIMUM ERRORS 3\n",
         {" - WARNING - PALVIK.LOG CANNOT BE WRITTEN: THIS SESSION IS NOT LOGGED\n",
          "          MAXIMUM ERRORS =     3\n", " END OF SESSION\n"},
         {"cannot be written", "DELETE ERROR"},
         {{"PALVIK.LOG", "OLD SESSION\n"}},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files["PALVIK.LOG"], "OLD SESSION\n"); },
         {},
         {"PALVIK.LOG"}},
        {"1: a log that can be replaced is, without a warning",
         "SET MAXIMUM ERRORS 3\n",
         {"          MAXIMUM ERRORS =     3\n"},
         {"WARNING"},
         {{"PALVIK.LOG", "OLD SESSION\n"}},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files["PALVIK.LOG"], "SET MAXIMUM ERRORS 3\nE O S\n"); }},
    });
}

// A start without its table, and a line that an answer makes too long, are
// refused whole and change nothing (2, 3).
TEST(PalvikMends, LinesThatLackOrOverrunTheirDataAreRefusedWhole) {
    const std::string q = "'";
    // POINT 1 1000 and the answer's marker, the 200 ending in column 80.
    const std::string grows = "POINT 1 1000 @K" + std::string(62, ' ') + "200";
    // The answer 2000.5678 has nine characters and takes the place of the two-character marker.
    // Here it starts in column 78 and would end in column 86, so the answer itself does not fit.
    // In GROWS it ends in column 22, and it is the 200 behind it that is pushed from column 80 to
    // 87, hence the different message.
    const std::string no_room = "POINT 1 1000" + std::string(65, ' ') + "@K";  // the marker in columns 78 and 79
    // A missing table number must not be read as 0, which is the scratch table. The first case
    // therefore looks for KZ000KZC, and the second lists the points of the table in use, which a
    // scratch table made anew would have lost.
    run_cases({
        {"2: START OF RUN without its table starts nothing, and no scratch table is made",
         "START OF RUN 1024 3\nPOINT 1 5 5\n",
         {kErrorBanner + "  TABLE NUMBER MISSING\n", kWarningBanner + " ...A RUN WAS NOT STARTED\n"},
         {"TABLE    0", "START OF RUN FOR JOB"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files.count("KZ000KZC"), 0u); }},
        {"2: given during a run it neither ends the run nor touches its table",
         kRun + "START OF RUN 1 1\nLIST POINTS 1 2\nEND OF RUN\n",
         {kErrorBanner + "  TABLE NUMBER MISSING\n", " LIST POINTS\n" + point_line(1, 1000, 1000) + point_line(2, 1100, 1000),
          " FOR TABLE    0: HIGHEST NUMBERED PT =     2\n"},
         {"TERMINATED", "TABLE    0 CREATED\n >\n LIST"}},
        {"3: an answer that pushes the line past column 80 refuses it; nothing is cut or run",
         kRun + grows + "\n2000.5678\nLIST POINTS 1 1\nEND OF RUN\n",
         {" Enter data : \n", " POINT 1 1000 2000.5678" + std::string(62, ' ') + "200\n" + std::string(80, ' ') + "--\n" +
              kErrorBanner + "  LINE LONGER THAN 80 CHARACTERS\n",
          " LIST POINTS\n" + point_line(1, 1000, 1000)},
         {"CHARACTERS LOST", "1000.123", "BAD DATA"}},
        {"3: an answer too long to fit at all is named so",
         kRun + no_room + "\n2000.5678\nEND OF RUN\n",
         {" Enter data : \n", " " + no_room.substr(0, 77) + "2000.5678\n" + std::string(80, ' ') + "--\n" + kErrorBanner +
              "  ANSWER TOO LONG\n"},
         {"BAD DATA"}},
    });
}

// The names a file command may not take: the session's work files (4), a
// device and the DOS root (5), each refused with its reason and nothing
// touched.
TEST(PalvikMends, FileCommandsKeepOffWorkFilesDevicesAndTheRoot) {
    const std::string q = "'";
    // The deletes are aimed at a copy of the DOS root, so a failure here does not touch the folder
    // that testkit::dos_dir() names.
    const std::string root = testkit::make_temp_dir();
    std::filesystem::copy(testkit::dos_dir(), root, std::filesystem::copy_options::recursive);
    const std::string eviron = testkit::read_file(root + "/EVIRON");
    // Names are typed in capitals, small letters and a mixture, and the message repeats them as
    // typed. The DOS root is reached in three ways: by a backslash, by the drive C: and by the
    // bare name EVIRON, which the case does not lay out in the job folder.
    run_cases({
        {"4: the definitions file and the execute copy are no listing, save or delete targets",
         kRun + "LISTING FILE " + q + "KZDEFLKZ" + q + "\nSAVE FILE " + q + "kztxeqkz" + q + "\nDEFINE N = 2\n" +
             "DELETE FILE " + q + "KzDefLkz" + q + "\nREAD FILE " + q + "KZTXEQKZ" + q + "\nLIST POINTS 1 1\nEND OF RUN\n",
         {kErrorBanner + "  ...FILE \"KZDEFLKZ\" IS A WORK FILE\n", kErrorBanner + "  ...FILE \"kztxeqkz\" IS A WORK FILE\n",
          kErrorBanner + "  ...FILE \"KzDefLkz\" IS A WORK FILE\n", kErrorBanner + "  ...FILE \"KZTXEQKZ\" IS A WORK FILE\n",
          " LIST POINTS\n" + point_line(1, 1000, 1000)},
         {"\" CREATED", "\" DELETED"},
         {},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files.count("kztxeqkz"), 0u); }},
        {"5: the printer device is no file to delete, by either of its names",
         kRun + "DELETE FILE " + q + "PRN" + q + "\nDELETE FILE " + q + "prn.out" + q + "\nEND OF RUN\n",
         {kErrorBanner + "  ...FILE \"PRN\" IS A DEVICE\n", kErrorBanner + "  ...FILE \"prn.out\" IS A DEVICE\n"},
         {"DELETED", "DELETE ERROR"},
         {{"PRN.OUT", "printed\n"}},
         [](testkit::RunResult& r) { EXPECT_EQ(r.files["PRN.OUT"], "printed\n"); }},
        {"5: the DOS root is read-only: no delete, no file made there",
         kRun + "DELETE FILE " + q + "\\EVIRON" + q + "\nLISTING FILE " + q + "\\LOT.LST" + q + "\nSAVE FILE " + q +
             "C:L.SAV" + q + "\nDELETE FILE " + q + "EVIRON" + q + "\nEND OF RUN\n",
         {kErrorBanner + "  ...FILE \"\\EVIRON\" IS READ-ONLY\n", kErrorBanner + "  ...FILE \"\\LOT.LST\" IS READ-ONLY\n",
          kErrorBanner + "  ...FILE \"C:L.SAV\" IS READ-ONLY\n", kErrorBanner + "  ...FILE \"EVIRON\" IS READ-ONLY\n"},
         {"\" DELETED", "\" CREATED", "DELETE ERROR"},
         {},
         [&](testkit::RunResult&) {
             // ROOT and EVIRON are captured by reference, which holds because run_cases calls the
             // check before this test ends. The two new names are looked for in the root, where
             // the backslash and C: would have put them.
             EXPECT_EQ(testkit::read_file(root + "/EVIRON"), eviron);
             EXPECT_FALSE(std::filesystem::exists(root + "/LOT.LST"));
             EXPECT_FALSE(std::filesystem::exists(root + "/L.SAV"));
         },
         {},
         {},
         {{"DOS_ROOT", root}}},
    });
}

// Help finds a command by its number and by the first of its words; a
// refusal names its reason; a whole turn is 0; a start says what it forgets
// (6).
TEST(PalvikMends, HelpRefusalsAnglesAndTheStartSayWhatTheyMean) {
    const std::string help5 = testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/palvik/help/HELP.5");
    // Taking the line from the page itself lets the test follow a change of its wording. A page
    // without a line end is taken whole, as find then gives npos.
    const std::string first_line_of_help5 = help5.substr(0, help5.find('\n'));
    // Points 3 and 4 lie 0.000001 to either side of point 1, seen from point 2 at a distance of
    // 1000. That is 1e-9 radians or about 0.0002 seconds, far below the 0.01 printed, so one angle
    // is just above 0 and the other just short of 360, and both must print as 0-0-0.00. In the
    // last case the first and third starts follow a DEFINE and give the warning; nothing is
    // defined between the first and the second, which stays silent.
    run_cases({
        {"6: HELP with a command's first words lists every command they begin",
         "HELP LOCATE\nHELP START\nHELP LIST\n",
         {" ??? LOCATE AZIMUTH\n ??? LOCATE BEARING\n ??? LOCATE ANGLE\n ??? LOCATE DEFLECTION\n ??? LOCATE ON LINE\n"
          " HELP LOCATE\n" + kErrorBanner + "  INVALID COMMAND\n",
          " ??? START OF RUN\n HELP START\n" + kErrorBanner + "  INVALID COMMAND\n",
          " ??? LIST POINTS\n", " ??? LIST TABLES\n", " HELP LIST\n" + kErrorBanner + "  INVALID COMMAND\n"},
         {"NO HELP"}},
        {"6: HELP and a number shows that command's page; a number no command has is invalid",
         "HELP 5\nHELP 999\n",
         {first_line_of_help5, " HELP 999\n" + kErrorBanner + "  INVALID COMMAND\n"},
         {"NO HELP"}},
        {"6: a copy onto its own table names the reason",
         "SET MAXIMUM ERRORS 99\nSTART OF RUN 5 6 2\nPOINT 1 10 10\nCOPY TABLE 2 2 5 6\nLIST POINTS 1 1\nEND OF RUN\n",
         {kErrorBanner + "  TABLE   2 CANNOT BE COPIED ONTO ITSELF\n  ...COPY TABLE    2 NOT EXECUTED \n",
          " LIST POINTS\n" + point_line(1, 10, 10)}},
        {"6: an angle a hair short of a whole turn prints as 0, in the course and the figure angles",
         "START OF RUN 1 1 0\nPOINT 1 0 0\nPOINT 2 0 1000\nPOINT 3 0.000001 0\nPOINT 4 -0.000001 0\n"
         "COURSE ANGLES 1 2 3\nCOURSE ANGLES 1 2 4\nFIGURE ANGLES 1 2 3\nFIGURE ANGLES 1 2 4\nEND OF RUN\n",
         {" COURSE ANGLES\n", "         0- 0- 0.00", " COURSE ANGLES\n", "         0- 0- 0.00", " FIGURE ANGLES\n",
          "         0- 0- 0.00", " FIGURE ANGLES\n", "         0- 0- 0.00"},
         {"360-"}},
        {"6: definitions made before a start are said to be forgotten by it",
         "DEFINE N = 2\nSTART OF RUN 1 1 0\nEND OF RUN\nSTART OF RUN 1 1 0\nDEFINE N = 3\nEND OF RUN\nSTART OF RUN 1 1 0\n",
         {"  ...TABLE    0 CREATED\n" + kWarningBanner + "  VARIABLES DEFINED BEFORE THE START ARE FORGOTTEN\n",
          "  ...TABLE    0 CREATED\n >\n", "  ...TABLE    0 CREATED\n" + kWarningBanner +
          "  VARIABLES DEFINED BEFORE THE START ARE FORGOTTEN\n"}},
    });
}

}  // namespace
}  // namespace palvik_test
