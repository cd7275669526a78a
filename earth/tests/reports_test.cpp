// The output pass end to end on small decks whose sections are worked by
// hand: each report compared line for line with the report written from the
// layouts and the hand values. Every deck is metric (factors 1), so an area
// is in square metres and a volume is an average end area times the
// distance.
//
// The sections of the level decks lie on a road 20 wide at elevation 0
// (template -10 to 10) with side slopes of 1:1 for 100 in cut and in fill.
// Level ground d above the road is cut of d (20 + d) (a trapezoid 20 wide at
// the bottom, 20 + 2d at the top), d below it fill of the same size; the
// catch points lie at +-(10 + d).
#include <gtest/gtest.h>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;
using namespace earth_test;

const std::string kLevelRoad =
    "METRIC\nLEFTCUT 1 100\nRIGHTCUT 1 100\nLEFTFILL 1 100\nRIGHTFILL 1 100\nTEMPLATE 0 -10 0 10 0\n";

// The lines of the report from the line `from` (the echo of a card) up to
// the line before `to`, or to the end.
std::vector<std::string> report_lines(const testkit::RunResult& r, const std::string& from,
                                      const std::string& to = "", const std::string& report = "ROAD.LST") {
    const auto all = lines_of(et::report_of(r, report));
    auto begin = std::find(all.begin(), all.end(), from);
    auto end = to.empty() ? all.end() : std::find(begin, all.end(), to);
    return {begin, end};
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        EXPECT_EQ(i < got.size() ? got[i] : "<none>", i < want.size() ? want[i] : "<none>") << "line " << i + 1;
    }
}

// ---- Volumes, haul and the detail and total reports ----

// Two sections in cut of 2 (44 square metres each), two in fill of 2, 100
// apart; cut shrinks to 90 %, fill swells to 110 %. Mass ordinates 0, 3960,
// 3740, -660: haul 198000 + 385000 and, across zero 85 along the third
// interval, (3740 x 85 + 660 x 15) / 2 = 163900; 746900 in all, reported as
// 1.1 x 746900 / (1000 x 0.9) = 912.9 m-km.
TEST(Reports, DetailAndTotalEarthworkOfLevelSectionsInCutAndFill) {
    const std::string cards = kLevelRoad +
                              "EXIST 0 -50 2 50 2\nEXIST 100 -50 2 50 2\nEXIST 200 -50 -2 50 -2\n"
                              "EXIST 300 -50 -2 50 -2\n" + et::level_grade(0, 300) +
                              "END\nSHRINK 90 110\nDETAIL\nVOLUMES\nEND\n";
    auto r = et::run_cards(cards);
    EXPECT_EQ(r.exit_status, 0);
    const std::vector<std::string> want = {
        " VOLUMES",
        "",
        "      DETAIL EARTHWORK FROM STATION     0+ 0.00 TO STATION     3+ 0.00",
        "",
        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
        "      SHRINK FACTOR    90.00 %          SWELL FACTOR      110.00 %",
        "",
        "  X-SECTION   ---AREA--- sq m ---     ---VOLUME cu m ---    ---ADJUSTED cu m ---",
        "   STATION        CUT     FILL        CUT       FILL      TOTAL         ACCUM",
        "",
        "     0+ 0.00     44.0      0.0",
        "                                   4400.0        0.0     4400.0        4400.0",
        "     1+ 0.00     44.0      0.0",
        "                                   2200.0    -2200.0     -220.0        4155.6",
        "     2+ 0.00      0.0    -44.0",
        "                                      0.0    -4400.0    -4400.0        -660.0",
        "     3+ 0.00      0.0    -44.0",
        "",
        "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     3+ 0.00",
        "",
        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
        "      SHRINK FACTOR    90.00 %          SWELL FACTOR      110.00 %",
        "",
        "      VOLUMETRIC CUT            6600.0",
        "      VOLUMETRIC FILL          -6600.0",
        "      TOTAL HAUL                 912.9 m-km ",
        "",
        "      ADJUSTED TOTAL            -660.0      (         660.0 cum  DEFICIT)",
        "",
        " END",
    };
    expect_lines(report_lines(r, " VOLUMES", ""), [&] {
        auto w = want;
        w.insert(w.end(), {"", "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                           "          >>> UPDATES SAVED <<<"});
        return w;
    }());
}

// ---- Staking and listing ----

// A side-hill section, twice: the template -6, 0, 6 raised 1 with cross
// slopes of -2 % is (-6, 0.88), (0, 1), (6, 0.88); the left ditch (-4, 0),
// (-2, -1) from the edge adds (-10, 0.88) and (-8, -0.12) under ground that
// is y = 1.24 - 0.1 x. On the left the ground is above the ditch's edge:
// cut of 1:2 from (-10, 0.88) meets it where 0.88 - 0.5 (x + 10) = 1.24 -
// 0.1 x, at (-13.40, 2.58); on the right it is below the edge: fill of 1:2
// from (6, 0.88) meets it at (6.60, 0.58); the ground crosses the road at
// (3, 0.94). Cut 12.912 square metres by strips, fill 0.432.
TEST(Reports, StakingAndListingOfASideHillSectionWithADitchAShiftAndACrossSlope) {
    const std::string cards =
        "METRIC\nLEFTCUT 2 50\nRIGHTCUT 2 50\nLEFTFILL 2 50\nRIGHTFILL 2 50\nLEFTDITCH -4 0 -2 -1\n"
        "TEMPLATE -1 -6 0 0 0\nSHIFT 1 0 -2 -2\nEXIST 0 -30 4.24 30 -1.76\nEXIST 100 -30 4.24 30 -1.76\n" +
        et::level_grade(0, 100) + "END\nSTAKING\nLISTING\nVOLUMES\nEND\n";
    auto r = et::run_cards(cards);
    EXPECT_EQ(r.exit_status, 0);
    // The staking and the listing of one section at its station.
    auto staking = [](const std::string& station) -> std::vector<std::string> {
        return {
            "",
            "             ------------------- STATION " + station + " -------------------",
            "",
            "                      LEFT TIE POINT        CENTERLINE     RIGHT TIE POINT",
            "      OFFSET               -13.40                0.00              6.60",
            "      ELEVATION              2.58                1.00              0.58",
            "",
            "      TIE IN SLOPES            FROM POINT             TO POINT       SLOPE",
            "                            OFFSET     ELEV      OFFSET     ELEV",
            "      LEFT  1               -13.40     2.58      -10.00     0.88    -2.00:1",
            "",
            "",
            "      RIGHT 1                 6.00     0.88        6.60     0.58    -2.00:1",
            "",
            "                                    LEFT DITCH",
            "             CENTERLINE OFFSET =     -8.00        ELEVATION =     -0.12",
            "",
            "            OFFSET     ELEV        OFFSET     ELEV        OFFSET     ELEV",
            "            -10.00     0.88         -8.00    -0.12         -6.00     0.88",
            "",
            "",
            "                             CROSS SECTION CATCH POINTS",
            "       OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV",
            "        -13.4     2.6        3.0     0.9        6.6     0.6",
        };
    };
    auto listing = [](const std::string& station) -> std::vector<std::string> {
        return {
            "",
            "            -------------------- STATION " + station + " --------------------",
            "",
            "                                   EXISTING GROUND",
            "       OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV",
            "        -30.0     4.2       30.0    -1.8",
            "",
            "                                    FINISH GROUND",
            "       OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV",
            "        -13.4     2.6      -10.0     0.9       -8.0    -0.1       -6.0     0.9",
            "          0.0     1.0        6.0     0.9        6.6     0.6",
        };
    };
    std::vector<std::string> want = {
        et::heading_line(2),
        et::kNoticeLine,
        "",
        " STAKING",
        "      CROSS SECTION STAKING FROM STATION     0+ 0.00 TO STATION     1+ 0.00",
        "",
        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
    };
    for (const char* station : {"    0+ 0.00", "    1+ 0.00"}) {
        const auto lines = staking(station);
        want.insert(want.end(), lines.begin(), lines.end());
    }
    want.insert(want.end(), {
        " LISTING",
        et::heading_line(3),
        et::kNoticeLine,
        "",
        "      CROSS SECTION LISTING FROM STATION     0+ 0.00 TO STATION     1+ 0.00",
        "",
        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
        "",
    });
    for (const char* station : {"    0+ 0.00", "    1+ 0.00"}) {
        const auto lines = listing(station);
        want.insert(want.end(), lines.begin(), lines.end());
    }
    want.insert(want.end(), {
        " VOLUMES",
        "",
        "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     1+ 0.00",
        "",
        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
        "      SHRINK FACTOR   100.00 %          SWELL FACTOR      100.00 %",
        "",
        "      VOLUMETRIC CUT            1291.2",
        "      VOLUMETRIC FILL            -43.2",
        "      TOTAL HAUL                  62.4 m-km ",
        "",
        "      ADJUSTED TOTAL            1248.0      (        1248.0 cum  EXCESS)",
        "",
        " END",
    });
    expect_lines(report_lines(r, et::heading_line(2), ""), [&] {
        auto w = want;
        w.insert(w.end(), {"", "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                           "          >>> UPDATES SAVED <<<"});
        return w;
    }());
}

// ---- Report ranges ----

// Level sections 1, 2, 3 and 4 above the road at 0+00 to 3+00: cut areas
// 21, 44, 69 and 96. A range covers the sections from its begin to its end
// station, as typed; either may lie between sections.
struct RangeCase {
    std::string card;
    std::vector<std::string> lines;     // consecutive lines after the card
    std::vector<std::string> stations;  // the sections the report shows
};

TEST(Reports, ARangeCoversTheSectionsFromItsBeginToItsEnd) {
    const std::string cards = kLevelRoad + "EXIST 0 -50 1 50 1\nEXIST 100 -50 2 50 2\nEXIST 200 -50 3 50 3\n" +
                              "EXIST 300 -50 4 50 4\n" + et::level_grade(0, 300) + "END\n";
    auto total = [](const std::string& range, const std::string& cut, const std::string& haul) {
        return std::vector<std::string>{"", "      TOTAL EARTHWORK FROM STATION " + range, "",
                                        "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
                                        "      SHRINK FACTOR   100.00 %          SWELL FACTOR      100.00 %", "",
                                        "      VOLUMETRIC CUT    " + cut, "      VOLUMETRIC FILL              0.0",
                                        "      TOTAL HAUL        " + haul + " m-km "};
    };
    const std::vector<RangeCase> cases = {
        // An end between sections stops at the one before: (44 + 69) / 2 x
        // 100 = 5650, haul 5650 / 2 x 100.
        {"VOLUMES 100 250", total("    1+ 0.00 TO STATION     2+50.00", "        5650.0", "         282.5"), {}},
        // A begin between sections starts at the next: 5650 + 8250, haul
        // 282500 + (5650 + 13900) / 2 x 100.
        {"VOLUMES 50 300", total("    0+50.00 TO STATION     3+ 0.00", "       13900.0", "        1260.0"), {}},
        {"LISTING 100 100.5",
         {"      CROSS SECTION LISTING FROM STATION     1+ 0.00 TO STATION     1+ 0.50", ""},
         {"1+ 0.00"}},
        {"LISTING 50 250", {}, {"1+ 0.00", "2+ 0.00"}},
        {"STAKING 150 250",
         {"      CROSS SECTION STAKING FROM STATION     1+50.00 TO STATION     2+50.00"},
         {"2+ 0.00"}},
        {"STAKING 300 300", {}, {"3+ 0.00"}},
        {"STAKING 0 0", {}, {"0+ 0.00"}},
        {"VOLUMES 120 180",
         {error_line("no database section in the range from    1+20.00"), " **REPORTED BY** READX"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        auto r = et::run_cards(cards + c.card + "\nEND\n");
        const auto lines = report_lines(r, " " + c.card, " END");
        std::vector<std::string> want = {" " + c.card};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(has_lines(lines, want)) << et::report_of(r);
        const std::string report = et::report_of(r);
        for (const char* station : {"0+ 0.00", "1+ 0.00", "2+ 0.00", "3+ 0.00"}) {
            const bool shown = std::find(c.stations.begin(), c.stations.end(), station) != c.stations.end();
            EXPECT_EQ(et::count_of(report, std::string(station) + " ---"), shown ? 1 : 0) << station;
        }
        const bool empty = c.card == "VOLUMES 120 180";
        EXPECT_EQ(et::count_of(report, "outside the database sections"), 0);
        EXPECT_TRUE(r.output.ends_with(empty ? ">>> THERE ARE ERRORS IN THE DATA <<<\n" + kOk
                                             : ">>> UPDATES SAVED <<<\n" + kOk))
            << r.output;
    }
}

// ---- Balance ----

// Level sections 2 above, 1 below and 0.5 above the road, 100 apart; cut
// shrinks to 90 %. Each pass raises the road by the combined volume over
// the plan area between the catch points: from 0 by 379.17 / 4450.0 to
// 0.0852 (one pass only: no balance, and the road goes back to 0); then,
// with 100 of fill carried in, from 0 by 268.06, -13.29 and -0.67 (within 1)
// to 0.0571: cut 2584.349, fill -2325.948.
TEST(Reports, BalanceMovesTheGradeUntilCutAndFillAgree) {
    const std::string cards = kLevelRoad +
                              "EXIST 0 -50 2 50 2\nEXIST 100 -50 -1 50 -1\nEXIST 200 -50 0.5 50 0.5\n" +
                              et::level_grade(0, 200) + "END\nSHRINK 90 100\nBALANCE 0 200 1 0 1\nBALANCE 1 -100\nEND\n";
    auto r = et::run_cards(cards);
    EXPECT_EQ(r.exit_status, 0);
    const std::vector<std::string> want = {
        " BALANCE 0 200 1 0 1",
        " ***ERROR*** no balance after   1 iterations",
        " **REPORTED BY** BALANC",
        "",
        "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     2+ 0.00",
        "",
        "      VERTICAL SHIFT    0.09 m          HORIZONTAL SHIFT    0.00 m ",
        "      SHRINK FACTOR    90.00 %          SWELL FACTOR      100.00 %",
        "",
        "      VOLUMETRIC CUT            2521.5",
        "      VOLUMETRIC FILL          -2288.2",
        "      TOTAL HAUL                  81.7 m-km ",
        "",
        "      ADJUSTED TOTAL             -18.8      (          18.8 cum  DEFICIT)",
        "",
        " BALANCE 1 -100",
        "",
        "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     2+ 0.00",
        "",
        "      VERTICAL SHIFT    0.06 m          HORIZONTAL SHIFT    0.00 m ",
        "      SHRINK FACTOR    90.00 %          SWELL FACTOR      100.00 %",
        "",
        "      VOLUMETRIC CUT            2584.3",
        "      VOLUMETRIC FILL          -2325.9",
        "      TOTAL HAUL                  74.2 m-km ",
        "",
        "      ADJUSTED TOTAL              -0.0      (           0.0 cum  DEFICIT)",
        "",
    };
    expect_lines(report_lines(r, " BALANCE 0 200 1 0 1", " END"), want);
    // The grade found is kept for later runs.
    EXPECT_NEAR(et::decode_database(et::database_of(r)).header.vertical_shift, 0.0571, 1e-4);
}

// The same road: a balance not reached in its one pass makes its last run
// at the grade its pass came to, and leaves the shift as it was, 0.5 from
// the SHIFT card, for the database and the reports after it. At 0.5 the
// sections lie 1.5 in cut (1.5 x 21.5 = 32.25), 1.5 in fill (-32.25) and on
// the road: cut 32.25 / 2 x 100 = 1612.5, fill -32.25 / 2 x 100 x 2 = -3225.
TEST(Reports, ABalanceNotReachedLeavesTheShiftAsItWas) {
    const std::string cards = kLevelRoad +
                              "EXIST 0 -50 2 50 2\nEXIST 100 -50 -1 50 -1\nEXIST 200 -50 0.5 50 0.5\n" +
                              et::level_grade(0, 200) + "END\nSHIFT 0.5 0\nBALANCE 1 0 1\nVOLUMES\nEND\n";
    auto r = et::run_cards(cards);
    const auto report = report_lines(r, " BALANCE 1 0 1", " END");
    EXPECT_TRUE(has_lines(report, {" BALANCE 1 0 1", error_line("no balance after   1 iterations")})) << et::report_of(r);
    EXPECT_TRUE(has_lines(report, {" VOLUMES", "", "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     2+ 0.00", "",
                                   "      VERTICAL SHIFT    0.50 m          HORIZONTAL SHIFT    0.00 m ",
                                   "      SHRINK FACTOR   100.00 %          SWELL FACTOR      100.00 %", "",
                                   "      VOLUMETRIC CUT            1612.5",
                                   "      VOLUMETRIC FILL          -3225.0"}))
        << et::report_of(r);
    EXPECT_FLOAT_EQ(et::decode_database(et::database_of(r)).header.vertical_shift, 0.5f);
}

// ---- Faults and failures ----

// Cut of 2 at both sections: 4400 of cut, haul 4400 / 2 x 100.
std::vector<std::string> total_of_two_cut_sections(const std::string& from, const std::string& to) {
    return {"",
            "      TOTAL EARTHWORK FROM STATION " + from + " TO STATION " + to,
            "",
            "      VERTICAL SHIFT    0.00 m          HORIZONTAL SHIFT    0.00 m ",
            "      SHRINK FACTOR   100.00 %          SWELL FACTOR      100.00 %",
            "",
            "      VOLUMETRIC CUT            4400.0",
            "      VOLUMETRIC FILL              0.0",
            "      TOTAL HAUL                 220.0 m-km ",
            "",
            "      ADJUSTED TOTAL            4400.0      (        4400.0 cum  EXCESS)",
            ""};
}

TEST(Reports, ARoadOfOnlyNegativeStationsHasItsOwnRange) {
    auto r = et::run_cards(kLevelRoad + "EXIST -200 -50 2 50 2\nEXIST -100 -50 2 50 2\n" + et::level_grade(-200, -100) +
                           "END\nVOLUMES\nEND\n");
    auto want = total_of_two_cut_sections("   -2+ 0.00", "   -1+ 0.00");
    want.insert(want.begin(), " VOLUMES");
    expect_lines(report_lines(r, " VOLUMES", " END"), want);
    EXPECT_FLOAT_EQ(et::decode_database(et::database_of(r)).header.highest, -100.0f);
}

// Stations between -100 and 0 print with their sign in every report line.
TEST(Reports, AStationBetweenMinusAHundredAndZeroKeepsItsSign) {
    auto r = et::run_cards(kLevelRoad + "EXIST -50 -50 2 50 2\nEXIST 50 -50 2 50 2\n" + et::level_grade(-50, 50) +
                           "END\nDETAIL\nVOLUMES\nLISTING\nSTAKING\nEND\n");
    const auto lines = lines_of(et::report_of(r));
    for (const std::string& line :
         {std::string("      DETAIL EARTHWORK FROM STATION    -0+50.00 TO STATION     0+50.00"),
          std::string("    -0+50.00     44.0      0.0"),
          std::string("      TOTAL EARTHWORK FROM STATION    -0+50.00 TO STATION     0+50.00"),
          std::string("            -------------------- STATION    -0+50.00 --------------------"),
          std::string("             ------------------- STATION    -0+50.00 -------------------")})
        EXPECT_TRUE(has_lines(lines, {line})) << line << "\n" << et::report_of(r);
}

TEST(Reports, TheDatabaseIsStillGoodAfterARunThatFailedHalfWay) {
    // The right cut slope of 2+00 runs off an existing ground that ends at 11.
    const std::string sections =
        kLevelRoad + "EXIST 0 -50 2 50 2\nEXIST 100 -50 2 50 2\nEXIST 200 -50 2 11 2\n" + et::level_grade(0, 200) + "END\n";
    const std::string stored = et::database_of(et::run_cards(sections + "END\n"));
    auto failed = et::run_cards(sections + "DETAIL\nVOLUMES\nEND\n");
    EXPECT_TRUE(has_lines(lines_of(et::report_of(failed)),
                          {error_line("right side slope runs off the existing ground at    2+ 0.00"),
                           " **REPORTED BY** RGHSLP", " END", "",
                           "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                           "          >>> THERE ARE ERRORS IN THE DATA <<<"}))
        << et::report_of(failed);
    EXPECT_EQ(et::count_of(et::report_of(failed), "TOTAL EARTHWORK"), 0);
    EXPECT_EQ(et::database_of(failed), stored);

    auto resumed = et::run_earth(et::resumed_work(), {{"ROAD.DB", et::database_of(failed)},
                                                      {"OUT.INP", "VOLUMES 0 100\nEND\n"}});
    auto want = total_of_two_cut_sections("    0+ 0.00", "    1+ 0.00");
    want.insert(want.begin(), " VOLUMES 0 100");
    expect_lines(report_lines(resumed, " VOLUMES 0 100", " END", "ROAD2.LST"), want);
    EXPECT_TRUE(resumed.output.ends_with(">>> UPDATES SAVED <<<\n" + kOk))
        << resumed.output;
}

TEST(Reports, TheListingTestsEachSectionsFlagsNotItsCounts) {
    // 1+00 has existing ground only; its record keeps the finished count of
    // 0+00, which the listing does not take for a finished ground.
    auto r = et::run_cards("EXIST 0 -20 5 20 5\nFINISH 0 -10 4 10 4\nEXIST 100 -20 6 20 6\n"
                           "EXIST 200 -20 7 20 7\nFINISH 200 -10 4 10 4\nEND\nLISTING\nEND\n");
    const auto db = et::decode_database(et::database_of(r));
    ASSERT_EQ(db.sections.size(), 3u);
    ASSERT_EQ(et::record(et::database_of(r), 4).substr(1834, 2), std::string("\x02\x00", 2));
    EXPECT_TRUE(has_lines(report_lines(r, " LISTING", " END"),
                          {"", "            -------------------- STATION     1+ 0.00 --------------------", "",
                           "                                   EXISTING GROUND",
                           "       OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV",
                           "        -20.0     6.0       20.0     6.0", "",
                           "            -------------------- STATION     2+ 0.00 --------------------"}))
        << et::report_of(r);
    EXPECT_EQ(et::count_of(et::report_of(r), "FINISH GROUND"), 2);
}

struct CardFault {
    std::string card;
    std::string message;
};

TEST(Reports, ARangeOrABalanceCardThatCannotRunIsAnError) {
    const std::vector<CardFault> cases = {
        {"VOLUMES 100 100", error_line(et::message_text(msg::kBadRange))},
        {"STAKING 100 0", error_line(et::message_text(msg::kBadRange))},
        {"BALANCE 100 100 1 0", error_line(et::message_text(msg::kBadRange))},
        {"BALANCE 5", error_line("wrong number of values on the BALANCE card")},
    };
    for (const auto& c : cases) {
        auto r = et::run_cards(kLevelRoad + "EXIST 0 -50 2 50 2\nEXIST 100 -50 2 50 2\n" + et::level_grade(0, 100) + "END\n" +
                               c.card + "\nEND\n");
        EXPECT_TRUE(has_lines(report_lines(r, " " + c.card), {" " + c.card, c.message, " **REPORTED BY** GETOUT"}))
            << et::report_of(r);
        EXPECT_EQ(et::count_of(et::report_of(r), "EARTHWORK"), 0) << c.card;
        EXPECT_TRUE(r.output.ends_with(">>> THERE ARE ERRORS IN THE DATA <<<\n" + kOk))
            << c.card;
    }
}

// The sample road: every report runs; both ditches of 0+00 are flat 2 below
// the template edges (12 from the centre line, 0.24 below the grade of 100
// at 0+00), from 16 to 18 out: their centre lines lie 17 out at 97.76.
TEST(Reports, TheSampleRoadRunsEveryReport) {
    std::string cards = testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/earth/ROAD.INP");
    cards.resize(cards.rfind("END\n"));
    auto r = et::run_cards(cards + "DETAIL\nVOLUMES\nSTAKING 0 100\nLISTING\nBALANCE 1 0\nEND\n");
    EXPECT_EQ(r.exit_status, 0);
    const auto listing = lines_of(et::report_of(r));
    for (const char* side : {"LEFT DITCH", "RIGHT DITCH"}) {
        EXPECT_TRUE(has_lines(listing, {"", std::string(36, ' ') + side}));
    }
    EXPECT_TRUE(has_lines(listing, {"                                    LEFT DITCH",
                                    "             CENTERLINE OFFSET =    -17.00        ELEVATION =     97.76"}));
    EXPECT_TRUE(has_lines(listing, {"                                    RIGHT DITCH",
                                    "             CENTERLINE OFFSET =     17.00        ELEVATION =     97.76"}));
    // The sample's own volume report, the one asked for here and the last
    // run of the balance.
    EXPECT_EQ(et::count_of(et::report_of(r), "TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     5+ 0.00"), 3);
    EXPECT_TRUE(r.output.ends_with(">>> UPDATES SAVED <<<\n" + kOk)) << r.output;
}

// The sample as shipped runs its own reports: the detail and the total
// earthwork and the staking of every section; the README shows how they
// begin. At 0+00 the grade is 100 and the ground falls 0.4 over the 30 left
// and 0.3 over the 30 right of the centre line (100.2); the ditches, 2 below
// the template edges (99.76), lie under the ground and are built, flat from
// 16 to 18 out at 97.76; from their outer points cut slopes of 1.5:1 rise
// to the ground: on the left 97.76 + (-18 - x) / 1.5 = 100.2 - 0.4 x / 30,
// on the right 97.76 + (x - 18) / 1.5 = 100.2 - 0.01 x. The cut area is that
// of the polygon of the finished points between the catch points and the
// ground point at the centre line.
TEST(Reports, TheSampleShowsItsVolumesAndItsStaking) {
    auto r = et::run_cards(testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/earth/ROAD.INP"));
    EXPECT_EQ(r.exit_status, 0);
    const auto listing = lines_of(et::report_of(r));

    const double left_x = -14.44 / (1 / 1.5 - 0.4 / 30), left_y = 100.2 - 0.4 / 30 * left_x;
    const double right_x = 14.44 / (1 / 1.5 + 0.01), right_y = 100.2 - 0.01 * right_x;
    const std::vector<std::pair<double, double>> polygon = {
        {left_x, left_y}, {-18, 97.76}, {-16, 97.76}, {-12, 99.76}, {0, 100}, {12, 99.76},
        {16, 97.76},      {18, 97.76},  {right_x, right_y}, {0, 100.2}};
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto& [x1, y1] = polygon[i];
        const auto& [x2, y2] = polygon[(i + 1) % polygon.size()];
        twice += x1 * y2 - x2 * y1;
    }
    char area[80], offsets[80], elevations[80];
    std::snprintf(area, sizeof area, "     0+ 0.00%9.1f      0.0", twice / 2 / 9);  // square yards
    std::snprintf(offsets, sizeof offsets, "      OFFSET%21.2f%20.2f%18.2f", left_x, 0.0, right_x);
    std::snprintf(elevations, sizeof elevations, "      ELEVATION%18.2f%20.2f%18.2f", left_y, 100.0, right_y);
    EXPECT_TRUE(has_lines(listing, {" VOLUMES", "",
                                    "      DETAIL EARTHWORK FROM STATION     0+ 0.00 TO STATION     5+ 0.00"}));
    EXPECT_TRUE(has_lines(listing, {"   STATION        CUT     FILL        CUT       FILL      TOTAL         ACCUM", "",
                                    area}))
        << area << "\n" << et::report_of(r);
    EXPECT_TRUE(has_lines(listing, {"", "      TOTAL EARTHWORK FROM STATION     0+ 0.00 TO STATION     5+ 0.00"}));
    EXPECT_TRUE(has_lines(listing, {" STAKING",
                                    "      CROSS SECTION STAKING FROM STATION     0+ 0.00 TO STATION     5+ 0.00"}));
    EXPECT_TRUE(has_lines(listing, {"                      LEFT TIE POINT        CENTERLINE     RIGHT TIE POINT",
                                    offsets, elevations}))
        << offsets << "\n" << elevations;
    for (int station = 0; station <= 5; ++station)
        EXPECT_EQ(et::count_of(et::report_of(r), " STATION     " + std::to_string(station) + "+ 0.00 ---"), 1) << station;
    EXPECT_TRUE(r.output.ends_with(">>> UPDATES SAVED <<<\n" + kOk));

    // The README's excerpt: each run of lines between its "..." lines stands
    // in the report as it is shown.
    const auto readme = lines_of(testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/README.md"));
    auto at = std::find(readme.begin(), readme.end(), "slope staking of every section; it begins so:");
    ASSERT_NE(at, readme.end());
    at += 3;  // past the empty line and the fence
    std::vector<std::string> run;
    for (; at != readme.end(); ++at) {
        if (*at == "..." || *at == "```") {
            EXPECT_TRUE(has_lines(listing, run)) << run.front();
            run.clear();
            if (*at == "```") break;
        } else {
            run.push_back(*at);
        }
    }
    EXPECT_NE(at, readme.end());
}

}  // namespace
