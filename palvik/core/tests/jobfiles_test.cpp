// The job files and the point store: names, table operations in the job
// slots, the record layouts on disk (decoded with the tests' own offsets),
// growing the coordinate file, station records, and the reports of the
// point store.
#include <gtest/gtest.h>

#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/runtable.h"
#include "palvik/exec/tests/job_fixture.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

TEST(JobNames, ThreeDigitsAndTheKind) {
    struct Case {
        std::int16_t table, kind;
        const char* name;
        std::int16_t length;
    } cases[] = {
        {0, 1, "KZ000KZF", 2}, {7, 2, "KZ007KZC", 32}, {42, 3, "KZ042KZS", 26}, {999, 1, "KZ999KZF", 2},
        {1234, 2, "KZ234KZC", 32},  // only the last three digits
    };
    for (const auto& c : cases) {
        std::array<std::int16_t, 4> name{};
        std::int16_t length = 0;
        PALNM(c.table, c.kind, name, length);
        EXPECT_EQ(rt::fixtext::unpack2(name, 8), c.name);
        EXPECT_EQ(length, c.length);
    }
}

class PointStoreTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(12, 3, 5);
        new_screen_lines();
    }
};

TEST_F(PointStoreTest, CreatedTableHasItsOwnerSizesAndOrigin) {
    EXPECT_EQ(figure_record("KZ005KZF", 2), 12);
    EXPECT_EQ(figure_record("KZ005KZF", 3), 3);
    for (int r = 4; r <= 9; ++r) EXPECT_EQ(figure_record("KZ005KZF", r), 0) << r;
    EXPECT_EQ(job_file("KZ005KZC").size(), 32u);  // point 0 only
    auto origin = coordinate_record("KZ005KZC", 1);
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);
    EXPECT_EQ(origin.elevation, 0.0);
    EXPECT_EQ(origin.words[0], 1);  // point 0 owns station record 1
    EXPECT_EQ(origin.words[1], -1);
    // The station header: table, owner, LSTAD, the record length in words, blanks.
    std::string s = job_file("KZ005KZS");
    ASSERT_EQ(s.size(), 52u);
    EXPECT_EQ(le_i16(s, 0), 5);
    EXPECT_EQ(le_i16(s, 2), 12);
    EXPECT_EQ(le_i16(s, 4), 3);
    EXPECT_EQ(le_i16(s, 6), 1);
    EXPECT_EQ(le_i16(s, 8), 13);
    EXPECT_EQ(s.substr(10, 16), std::string(16, ' '));
    auto st = station_record("KZ005KZS", 2);
    EXPECT_EQ(st.point, 0);
    EXPECT_EQ(st.station, 0.0);
    EXPECT_EQ(JOBCM.LCDAD, 0);
    EXPECT_EQ(JOBCM.LSTAD, 1);
}

TEST_F(PointStoreTest, PointRecordsAtTheirOffsets) {
    put_point(3, 1500.25, -20.5, 101.75, 1234.5);
    auto r = coordinate_record("KZ005KZC", 4);
    EXPECT_EQ(r.x, 1500.25);
    EXPECT_EQ(r.y, -20.5);
    EXPECT_EQ(r.elevation, 101.75);
    EXPECT_EQ(r.words[0], 2);  // the next station record
    EXPECT_EQ(r.words[1], -1);
    EXPECT_EQ(r.words[2], -1);
    EXPECT_EQ(r.words[3], -1);
    for (int n : {1, 2}) {  // the records grown up to the point are null
        auto g = coordinate_record("KZ005KZC", n + 1);
        EXPECT_EQ(g.x, kNullValue);
        EXPECT_EQ(g.y, kNullValue);
        EXPECT_EQ(g.elevation, kNullValue);
        EXPECT_EQ(g.words[0], -1);
    }
    auto st = station_record("KZ005KZS", 3);
    EXPECT_EQ(st.point, 3);
    EXPECT_EQ(st.station, 1234.5);
    EXPECT_EQ(st.offset, kNullValue);
    EXPECT_EQ(st.vc_length, kNullValue);
    EXPECT_EQ(le_i16(job_file("KZ005KZS"), 6), 2);
    EXPECT_EQ(figure_record("KZ005KZF", 6), 3);
    EXPECT_EQ(JOBCM.LCDAD, 3);
}

TEST_F(PointStoreTest, WritingFarBeyondTheHighestPointGrowsWithNullRecords) {
    put_point(100, 1, 2);
    put_point(500, 3, 4);
    EXPECT_EQ(job_file("KZ005KZC").size(), 501u * 32u);
    EXPECT_EQ(JOBCM.LCDAD, 500);
    EXPECT_EQ(figure_record("KZ005KZF", 6), 500);
    for (int n : {101, 250, 499}) EXPECT_EQ(coordinate_record("KZ005KZC", n + 1).x, kNullValue) << n;
    EXPECT_EQ(coordinate_record("KZ005KZC", 501).y, 4.0);
}

TEST_F(PointStoreTest, InvalidNumbersAreReportedAndNothingIsWritten) {
    struct Case {
        std::int16_t n, op;
    } cases[] = {{0, 1}, {10000, 1}, {0, 2}, {-3, 2}};
    for (const auto& [n, op] : cases) {
        PNTCM.NBF = n;
        PNTCM.x = 1;
        std::int16_t iex = 0;
        PALPD(op, 1, 1, iex);  // even a silent read or write reports an invalid number
        EXPECT_EQ(iex, 2);
        EXPECT_EQ(PNTCM.x, kNullValue);
        auto lines = new_screen_lines();
        ASSERT_EQ(lines.size(), 2u) << n;
        EXPECT_EQ(lines[0], " ---------- ERROR");
        char expected[40];
        std::snprintf(expected, sizeof expected, "  POINT%6d INVALID  ", n);
        EXPECT_EQ(lines[1], expected);
    }
    EXPECT_EQ(JOBCM.LCDAD, 0);
    EXPECT_EQ(RUNCM.error_count, 4);
    EXPECT_EQ(coordinate_record("KZ005KZC", 1).x, 0.0) << "the origin is untouched";
    // Point 0 read through a negative operation is the origin, silently.
    std::int16_t iex = 0;
    PALPD(-1, 2, 1, iex);
    EXPECT_EQ(iex, 1);
    EXPECT_EQ(PNTCM.NBF, 0);
    EXPECT_TRUE(new_screen_lines().empty());
}

TEST_F(PointStoreTest, ReadingUndefinedPointsReportsOnlyWhenAsked) {
    put_point(4, 10, 20);
    double x = 0, y = 0;
    KZGET(-2, x, y);  // silent
    EXPECT_EQ(x, kNullValue);
    EXPECT_TRUE(new_screen_lines().empty());
    KZGET(2, x, y);
    EXPECT_EQ(y, kNullValue);
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  POINT     2 UNDEFINED"}));
    KZGET(7, x, y);  // beyond the highest point
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  POINT     7 UNDEFINED"}));
    KZGET(4, x, y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 20.0);
    EXPECT_TRUE(new_screen_lines().empty());
}

TEST_F(PointStoreTest, ChangedPositionIsReportedWithThePreviousValueNotCounted) {
    JOBCM.origin_x = 5000;
    JOBCM.origin_y = 2000;
    put_point(8, 10.5, 20.25, 99.5);
    std::int16_t ier = 0;
    PALPP(8, 10.5, 20.25, 1.0, kNullValue, kNullValue, kNullValue, ier);  // same place: no report
    EXPECT_TRUE(new_screen_lines().empty());
    PALPP(8, 11.0, 20.25, kNullValue, kNullValue, kNullValue, kNullValue, ier);
    EXPECT_EQ(ier, 1);
    // The previous value in the user's form: northing (2000 + 20.25) first.
    EXPECT_EQ(new_screen_lines(),
              (std::vector<std::string>{" -------- WARNING", "  POINT     8 CHANGED  ", "          PREVIOUS VALUE WAS",
                                        "              2020.2500      5010.5000        1.0000"}));
    EXPECT_EQ(RUNCM.error_count, 0);
    // A change from a point without elevation shows its position alone.
    PALPP(8, 12.0, 20.25, kNullValue, kNullValue, kNullValue, kNullValue, ier);
    EXPECT_EQ(new_screen_lines(),
              (std::vector<std::string>{" -------- WARNING", "  POINT     8 CHANGED  ", "          PREVIOUS VALUE WAS",
                                        "              2020.2500      5011.0000"}));
    EXPECT_EQ(RUNCM.error_count, 0);
    // A write over an undefined point is no change.
    PALPP(9, 1, 1, kNullValue, kNullValue, kNullValue, kNullValue, ier);
    EXPECT_TRUE(new_screen_lines().empty());
}

TEST_F(PointStoreTest, StationRecordsAreKeptAndReused) {
    put_point(2, 1, 1, kNullValue, 250.0);
    EXPECT_EQ(coordinate_record("KZ005KZC", 3).words[0], 2);
    // A null station over it keeps the record, with nulls, and its index.
    std::int16_t ier = 0;
    PALPP(2, 1, 1, 7.5, kNullValue, 3.0, 4.0, ier);
    auto r = coordinate_record("KZ005KZC", 3);
    EXPECT_EQ(r.words[0], 2);
    EXPECT_EQ(r.elevation, 7.5);
    auto st = station_record("KZ005KZS", 3);
    EXPECT_EQ(st.point, 2);
    EXPECT_EQ(st.station, kNullValue);
    EXPECT_EQ(st.offset, kNullValue);  // cleared with the station
    // A station written again goes into the same record.
    PALPP(2, 1, 1, 7.5, 300.0, 1.5, 2.5, ier);
    EXPECT_EQ(JOBCM.LSTAD, 2);
    st = station_record("KZ005KZS", 3);
    EXPECT_EQ(st.station, 300.0);
    EXPECT_EQ(st.offset, 1.5);
    EXPECT_EQ(st.vc_length, 2.5);
    double x, y, el, sta, off, vcl;
    PALPG(2, x, y, el, sta, off, vcl, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(sta, 300.0);
    EXPECT_EQ(off, 1.5);
    EXPECT_EQ(vcl, 2.5);
    // KZPUT loses the elevation and the station values.
    KZPUT(-2, 3, 4);
    PALPG(2, x, y, el, sta, off, vcl, ier);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(el, kNullValue);
    EXPECT_EQ(sta, kNullValue);
    EXPECT_EQ(coordinate_record("KZ005KZC", 3).words[0], 2);
    // Clearing keeps the station record too; the point reads undefined.
    PNTCM.NBF = 2;
    PALPD(3, 1, 1, ier);
    EXPECT_EQ(ier, 1);
    PALPG(2, x, y, el, sta, off, vcl, ier);
    EXPECT_EQ(ier, 2);
    EXPECT_EQ(coordinate_record("KZ005KZC", 3).x, kNullValue);
}

TEST_F(PointStoreTest, PointLinesInTheUsersFormOnlyDuringARun) {
    JOBCM.origin_x = 100000;
    JOBCM.origin_y = 200000;
    put_point(12, 0.25, 0.5);
    put_point(13, -1, -2, 55.125);
    KZPCD(12);
    KZPCD(13);
    KZPCD(14);  // undefined: reported, no point line
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{"      12     200000.5000     100000.2500", "",
                                                            "      13     199998.0000      99999.0000       55.1250", "",
                                                            " ---------- ERROR", "  POINT    14 UNDEFINED"}));
    LINECM.listing_switch = -1;
    KZPCD(12);
    EXPECT_TRUE(new_screen_lines().empty());
}

class TableTest : public JobTest {};

TEST_F(TableTest, OperationsOnTheSlots) {
    std::int16_t ier = 0;
    PALTB(2, 1, 7, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(JOBTCM.table[0], 7);
    for (const char* f : {"KZ007KZF", "KZ007KZC", "KZ007KZS"}) EXPECT_TRUE(rt::exists(f)) << f;
    // Opening it into slot 2 moves its units there.
    auto units = JOBTCM.units[0];
    PALTB(1, 2, 7, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(JOBTCM.table[0], -1);
    EXPECT_EQ(JOBTCM.table[1], 7);
    EXPECT_EQ(JOBTCM.units[1], units);
    // Creating a table that is open fails with its message; IERSW stays 1.
    PALTB(2, 1, 7, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", " ..TABLE   7 IS OPEN"}));
    PALTB(3, 2, 7, ier);
    EXPECT_EQ(JOBTCM.table[1], -1);
    EXPECT_EQ(JOBTCM.units[1], (std::array<std::int16_t, 3>{-1, -1, -1}));
    // Table 1000 is table 0; 1001 and -1 are invalid.
    PALTB(2, 1, 1000, ier);
    EXPECT_EQ(JOBTCM.table[0], 0);
    EXPECT_TRUE(rt::exists("KZ000KZF"));
    for (std::int16_t bad : {std::int16_t{1001}, std::int16_t{-1}}) {
        PALTB(1, 2, bad, ier);
        EXPECT_EQ(ier, 2);
    }
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", " ..TABLE1001 INVALID", " ---------- ERROR",
                                                            " ..TABLE  -1 INVALID"}));
    // Deleting removes the three files and frees the slot.
    PALTB(4, 1, 0, ier);
    EXPECT_EQ(JOBTCM.table[0], -1);
    for (const char* f : {"KZ000KZF", "KZ000KZC", "KZ000KZS"}) EXPECT_FALSE(rt::exists(f)) << f;
    for (int u = 7; u <= 20; ++u) EXPECT_FALSE(rt::is_open(u)) << "unit " << u << " left open";
}

TEST_F(TableTest, TheCurrentTableStaysInItsSlot) {
    start_run(1, 1, 7);
    new_screen_lines();
    const auto units = JOBTCM.units[0];
    std::int16_t ier = 0;
    PALTB(-1, 2, 7, ier);  // refused, and said so even for a silent open
    EXPECT_EQ(ier, kTableRefused);
    EXPECT_EQ(JOBTCM.table[0], 7);
    EXPECT_EQ(JOBTCM.table[1], -1);
    EXPECT_EQ(JOBTCM.units[0], units);
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", " ..TABLE   7 NO OPEN",
                                                            "  THIS RUN IS ALREADY USING TABLE 7"}));
}

TEST_F(TableTest, OpenRecreatesAMissingStationFileAndFailsWithoutTheOthers) {
    std::int16_t ier = 0;
    start_run(1, 1, 8);  // the table with its records, as a run makes it
    write_job_origin();  // point 0 without a station, as the end of a run leaves it
    PALTB(3, 1, 8, ier);
    new_screen_lines();
    (void)rt::delete_file("KZ008KZS");
    PALTB(1, 1, 8, ier);
    EXPECT_EQ(ier, 3);
    EXPECT_TRUE(rt::exists("KZ008KZS"));
    PALTB(3, 1, 8, ier);
    // A table without its coordinate file is there, but cannot be used.
    (void)rt::delete_file("KZ008KZC");
    PALTB(1, 1, 8, ier);
    EXPECT_EQ(ier, kTableRefused);
    EXPECT_EQ(JOBTCM.table[0], -1);
    EXPECT_TRUE(rt::exists("KZ008KZF"));
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", " ..TABLE   8 NO OPEN",
                                                            "  JOB FILE KZ008KZC IS MISSING"}));
    PALTB(-1, 1, 9, ier);  // silent
    EXPECT_EQ(ier, 2);
    EXPECT_TRUE(new_screen_lines().empty());
    for (int u = 7; u <= 20; ++u) EXPECT_FALSE(rt::is_open(u)) << "unit " << u << " left open";
}

TEST_F(TableTest, AFailedCreateTakesBackWhatItMade) {
    put_file("KZ006KZS", "in the way");
    std::int16_t ier = 0;
    PALTB(2, 1, 6, ier);
    EXPECT_EQ(ier, 2);
    EXPECT_FALSE(rt::exists("KZ006KZF"));
    EXPECT_FALSE(rt::exists("KZ006KZC"));
    EXPECT_EQ(file("KZ006KZS"), "in the way");
    EXPECT_EQ(JOBTCM.table[0], -1);
    for (int u = 7; u <= 20; ++u) EXPECT_FALSE(rt::is_open(u)) << "unit " << u << " left open";
}

}  // namespace
}  // namespace palvik_test
