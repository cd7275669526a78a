// Runs on tables: the start creates, opens or refuses a table and resets
// the state of later commands, the end trims, reports, closes or deletes it;
// the erase flag; edit mode and the
// error ceiling; the run time over midnight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/runs.h"
#include "palvik/exec/runtable.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/traverse.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/templates.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

// Fixture for runs on tables: the tests call the start and end routines directly, then look at the
// shared blocks, the screen text and the bytes of the job files.
class RunTest : public JobTest {
protected:
    // Ends the run as the typed command would: PALEO is called with command number 3, END OF RUN,
    // already in place, and must answer 1 in its switch.
    void end_run() {
        DATACM.NMCMD = 3;
        std::int16_t nsw = 0;
        PALEO(nsw);
        EXPECT_EQ(nsw, 1);
    }
};

// One table taken through two runs: what the first run wrote at its end must be enough for the
// second to open it with the same points.
TEST_F(RunTest, ANewTableIsCreatedAndOpenedAgainWithItsPoints) {
    start_run(12, 3, 7);
    EXPECT_EQ(new_screen_lines(), (Lines{" START OF RUN FOR JOB    12     3", "  ...TABLE    7 CREATED"}));
    EXPECT_EQ(RUNCM.run_switch, 0);
    EXPECT_EQ(LINECM.listing_switch, 0);
    put_point(1, 10, 20);
    put_point(2, 30, 40, 5.5, 100.0);
    end_run();
    // No figure was stored, and point 2 alone was given a station, hence the counts 0 and 1.
    EXPECT_EQ(new_screen_lines(),
              (Lines{"  RUN FOR JOB    12     3 COMPLETED", "        0 ERROR(S) DURING RUN",
                     "    TIME USED =  0 HR(S),  0 MIN,  0 SEC", " FOR TABLE    7: HIGHEST NUMBERED PT =     2",
                     "                 NUMBER OF FIGURE FILE RECORDS =     0",
                     "                 NUMBER OF STATION FILE RECORDS =     1", "  ...TABLE    7 CLOSED"}));
    EXPECT_EQ(RUNCM.run_switch, -1);
    EXPECT_EQ(LINECM.listing_switch, -1);
    EXPECT_EQ(JOBTCM.table[0], -1);
    for (int u = 7; u <= 20; ++u) EXPECT_FALSE(rt::is_open(u)) << u;
    start_run(12, 3, 7);
    EXPECT_EQ(new_screen_lines(),
              (Lines{" START OF RUN FOR JOB    12     3", "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    2)"}));
    double x = 0, y = 0;
    // KZGET hands back x and y through its arguments and leaves the point's elevation and station
    // in PNTCM.
    KZGET(2, x, y);
    EXPECT_EQ(x, 30.0);
    EXPECT_EQ(PNTCM.station, 100.0);
}

TEST_F(RunTest, TheOriginIsWrittenAtTheEndWithANullStation) {
    start_run(1, 2, 4);
    JOBCM.origin_x = 123000;
    JOBCM.origin_y = 456000;
    put_point(1, 0.5, 0.25);
    end_run();
    // Point N is in coordinate record N + 1, so record 1 is point 0, whose place holds the origin.
    auto origin = coordinate_record("KZ004KZC", 1);
    EXPECT_EQ(origin.x, 123000.0);
    EXPECT_EQ(origin.y, 456000.0);
    EXPECT_EQ(origin.words[0], -1);
    EXPECT_FALSE(rt::exists("KZ004KZS")) << "no station data beyond point 0's";
    start_run(1, 2, 4);  // the station file is made anew, record 1 for point 0
    EXPECT_EQ(JOBCM.origin_x, 123000.0);
    EXPECT_EQ(JOBCM.LSTAD, 1);
    // The file's record 1 is its header, so point 0's station, data record 1, is physical record
    // 2. The header's fourth word, at byte 6, holds the same count as LSTAD.
    auto st = station_record("KZ004KZS", 2);
    EXPECT_EQ(st.point, 0);
    EXPECT_EQ(st.station, kNullValue);
    EXPECT_EQ(le_i16(job_file("KZ004KZS"), 6), 1);
}

TEST_F(RunTest, TrailingUndefinedPointsAreDroppedAndAnEmptyTableDeleted) {
    start_run(1, 1, 5);
    put_point(1, 1, 1);
    put_point(2, 2, 2);
    put_point(9, 9, 9);
    // A negative number with null coordinates removes the point. With 9 gone and 3 to 8 never
    // defined, the highest point falls back to 2, which record 6 of the figure file must show.
    KZPUT(-9, kNullValue, kNullValue);
    end_run();
    EXPECT_EQ(figure_record("KZ005KZF", 6), 2);
    EXPECT_EQ(figure_record("KZ005KZF", 4), PAGECM.NPAGE);
    new_screen_lines();
    start_run(1, 1, 6);
    put_point(3, 1, 1);
    // The table's one point is removed again, so the end finds nothing to keep and deletes all
    // three files instead of closing them.
    KZPUT(-3, kNullValue, kNullValue);
    new_screen_lines();
    end_run();
    auto lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], " ...TABLE    6 WAS EMPTY AND HAS BEEN DELETED");
    for (const char* f : {"KZ006KZF", "KZ006KZC", "KZ006KZS"}) EXPECT_FALSE(rt::exists(f)) << f;
}

// The job is the same and the coordinate file is still there, which for table 7 leads to OPENED;
// table 0 is made anew all the same.
TEST_F(RunTest, TableZeroAlwaysStartsEmpty) {
    start_run(1, 1, 0);
    put_point(1, 1, 1);
    end_run();
    EXPECT_TRUE(rt::exists("KZ000KZC"));
    new_screen_lines();
    start_run(1, 1, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{" START OF RUN FOR JOB     1     1", "  ...TABLE    0 CREATED"}));
    EXPECT_EQ(JOBCM.LCDAD, 0);
}

TEST_F(RunTest, TheStartOfARunResetsTheStateOfLaterCommands) {
    // The state a previous run left behind.
    ALNCM.curve_number = 3;
    // Each value set here, except NTVFL, differs from the one expected after the start, so a field
    // the reset passes over fails its check.
    ALNCM.radius = 250.0;
    SPIRCM.spiral_number = 2;
    TRAVCM.ITVSW = 3;
    TRAVCM.JPN = 17;
    TRAVCM.NTVFL = 9;  // the work file lasts across runs
    PLOTCM.scale = 40.0;
    PLOTCM.request_file = -1;
    PLOTCM.NPREC = 6;
    PLOTCM.symbol_sizes = {1, 2, 3, 4};
    PLOTCM.ref_x = PLOTCM.ref_y = 500.0;
    TMPCM.unit = 12;
    DEFNCM.unit = 13;
    RUNCM.distance_first = 1;
    RUNCM.area_sum = 43560.0;
    JOBCM.HI = 5.25;
    start_run(12, 3, 7);
    EXPECT_EQ(ALNCM.curve_number, -1);
    EXPECT_EQ(ALNCM.radius, 0.0);
    EXPECT_EQ(SPIRCM.spiral_number, -1);
    EXPECT_EQ(TRAVCM.ITVSW, 1);
    EXPECT_EQ(TRAVCM.JPN, -1);
    EXPECT_EQ(TRAVCM.NTVFL, 9);
    EXPECT_EQ(PLOTCM.scale, 0.0);
    EXPECT_EQ(PLOTCM.request_file, 0);
    EXPECT_EQ(PLOTCM.NPREC, 0);
    // The reset is no plain zero fill: symbol sizes return to 10, units and curve numbers to -1,
    // and reference coordinates to the null value.
    EXPECT_EQ(PLOTCM.symbol_sizes, (std::array<std::int16_t, 4>{10, 10, 10, 10}));
    EXPECT_EQ(PLOTCM.ref_x, kNullValue);
    EXPECT_EQ(PLOTCM.ref_y, kNullValue);
    EXPECT_EQ(TMPCM.unit, -1);
    EXPECT_EQ(DEFNCM.unit, -1);
    EXPECT_EQ(RUNCM.distance_first, 0);
    EXPECT_EQ(RUNCM.area_sum, 0.0);
    EXPECT_EQ(JOBCM.HI, kNullValue);
}

TEST_F(RunTest, ATableOfAnotherJobIsRefused) {
    start_run(12, 3, 7);
    put_point(1, 1, 1);
    end_run();
    new_screen_lines();
    start_run(99, 1, 7);
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  TABLE   7 ASSIGNED TO JOB    12     3",
                                         " ...RUN FOR JOB     99     1 NOT EXECUTED "}));
    // A refused start leaves the switch at 1, unlike the 0 of a run in progress and the -1 of a
    // run that ended.
    EXPECT_EQ(RUNCM.run_switch, 1);
    EXPECT_EQ(LINECM.listing_switch, -1);
    EXPECT_EQ(JOBTCM.table[0], -1);
    EXPECT_FALSE(rt::exists("KZ007KZS")) << "the station file made anew for the refused run is deleted again";
    EXPECT_TRUE(rt::exists("KZ007KZC"));
    for (int u = 7; u <= 20; ++u) EXPECT_FALSE(rt::is_open(u)) << u;
    // A table number out of range.
    start_run(1, 1, 1001);
    EXPECT_EQ(new_screen_lines(),
              (Lines{" ---------- ERROR", " ..TABLE1001 INVALID", " ...RUN FOR JOB      1     1 NOT EXECUTED "}));
}

TEST_F(RunTest, TheEraseFlagClearsElevationsAndStations) {
    start_run(1, 1, 8);
    put_point(1, 1, 2, 50.0, 10.0);
    put_point(2, 3, 4, 60.0);
    end_run();
    std::string f = job_file("KZ008KZF");
    // Records are 16-bit words with the low byte first, so record 7 begins at byte (7 - 1) * 2 =
    // 12.
    f[12] = 1;  // record 7
    put_file("KZ008KZF", f);
    start_run(1, 1, 8);
    // The start puts the flag back to 0, so the erasure is not repeated at the next run.
    // Coordinates survive it; elevations and stations do not.
    EXPECT_EQ(figure_record("KZ008KZF", 7), 0);
    double x = 0, y = 0;
    KZGET(1, x, y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(PNTCM.elevation, kNullValue);
    EXPECT_EQ(PNTCM.station, kNullValue);
    KZGET(2, x, y);
    EXPECT_EQ(PNTCM.elevation, kNullValue);
    EXPECT_EQ(coordinate_record("KZ008KZC", 4).x, kNullValue) << "one null record beyond the highest point";
}

TEST_F(RunTest, StartingARunDuringARunRewritesTheLineToEndItFirst) {
    start_run(1, 1, 9);
    new_screen_lines();
    set_line("START OF RUN 2 2 10 * NEXT");
    // Column 14, counted from 1, is the first data column: START OF RUN fills 12 columns and a
    // blank follows.
    LINECM.data_column = 14;
    DATACM.NMCMD = 186;
    PALSR();
    // The words blanked, the line moved seven columns to the right.
    EXPECT_EQ(line_text(), " E O R;S O R" + std::string(8, ' ') + "2 2 10 * NEXT");
    EXPECT_EQ(LINECM.MCOL, 2);
    EXPECT_EQ(RUNCM.run_switch, 0) << "nothing else is done now";
    // A line too long to rewrite ends the run at once.
    set_line("START OF RUN 2 2 10 *" + std::string(60, 'X'));
    LINECM.data_column = 14;
    // The fields are filled by hand because no line is decoded here: the job is in fields 2 and 3,
    // the table in field 5.
    DATACM.rdata(2) = 2;
    DATACM.rdata(3) = 2;
    DATACM.rdata(5) = 10;
    PALSR();
    auto lines = new_screen_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " -------- WARNING");
    EXPECT_EQ(lines[1], " ...RUN FOR JOB     1     1 TERMINATED");
    EXPECT_EQ(lines[2], " START OF RUN FOR JOB     2     2");
    EXPECT_EQ(lines[3], "  ...TABLE   10 CREATED");
    EXPECT_EQ(JOBTCM.table[0], 10);
}

TEST_F(RunTest, TheHeadingIsTheRestOfTheLineAndTheJobJoinsTheHeader) {
    PAGECM.header = packed<34>("SURVEY OFFICE");
    // The length counts words of two characters: SURVEY OFFICE has 13 characters and so takes 7
    // words. The job is joined from character 15 on, and the end of the run blanks that part
    // again.
    PAGECM.header_length = 7;
    set_line("START OF RUN 1024 3 7 * SMITH FARM");
    LINECM.data_column = 14;
    DATACM.NMCMD = 186;
    DATACM.RDATA = {kNullValue, 1024, 3, kNullValue, 7, 0, 0, 0, 0, 0, 0, 0};
    DATACM.ND = 5;
    PALSR();
    // The heading starts at the data column, so it holds the job and table numbers as well as the
    // text after the asterisk.
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.heading1, 21), "1024 3 7 * SMITH FARM");
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.header, 28), "SURVEY OFFICE  - JOB 1024 3 ");
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.title, 48).substr(32), "USING TABLE    7");
    end_run();
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.header, 28), "SURVEY OFFICE               ");
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.title, 48).substr(32), std::string(16, ' '));
}

TEST_F(RunTest, EditModeAndTheErrorCeiling) {
    start_run(1, 1, 11);
    new_screen_lines();
    // Command 160 takes its ceiling from field 1, dropping the fraction (5.7 gives 5) and holding
    // it to the 16-bit maximum (40000 gives 32767). Command 161 gives 32767 although its field is
    // 0.
    struct Case {
        std::int16_t command;
        double field;
        std::int16_t ceiling;
    } cases[] = {{160, 5.7, 5}, {160, 0, 0}, {160, 40000, 32767}, {161, 0, 32767}};
    for (const auto& c : cases) {
        DATACM.NMCMD = c.command;
        DATACM.rdata(1) = c.field;
        PALSL();
        EXPECT_EQ(RUNCM.error_ceiling, c.ceiling);
        char line[40];
        std::snprintf(line, sizeof line, "          MAXIMUM ERRORS =%6d", c.ceiling);
        EXPECT_EQ(new_screen_lines(), (Lines{" ", std::string(line), ""}));
    }
    // Command 159 turns edit mode on by request, with the same switch value 2 that passing the
    // error ceiling gives.
    DATACM.NMCMD = 159;
    PALSL();
    EXPECT_EQ(DATACM.execution_switch, 2);
    EXPECT_EQ(new_screen_lines(), (Lines{"          PALV IS NOW IN EDIT MODE"}));
}

// The clock is set through the environment. From 23:50 to 00:10 the minutes of the day go from
// 1430 to 10, a difference of -1420; a day's 1440 added gives the 20 expected.
TEST_F(RunTest, TheRunTimeCountsOverMidnight) {
    setenv("SOURCE_DATE_EPOCH", "1709682600", 1);  // 2024-03-05 23:50:00 UTC
    setenv("TZ", "UTC", 1);
    start_run(1, 1, 12);
    put_point(1, 1, 1);
    setenv("SOURCE_DATE_EPOCH", "1709683800", 1);  // 00:10:00 the next day
    new_screen_lines();
    end_run();
    EXPECT_EQ(new_screen_lines()[2], "    TIME USED =  0 HR(S), 20 MIN,  0 SEC");
    // The variable belongs to the whole process, and a later test would otherwise run with the
    // clock still fixed.
    unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace palvik_test
