// Table and point housekeeping on a run's tables: clearing parts of points,
// packing the station file, points fetched from another table, copying
// onto the current table, and the plot symbol sizes. Job files are decoded
// with the tests' own offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/housekeeping.h"
#include "palvik/exec/runs.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/vertical/plotsetup.h"

namespace palvik_test {
namespace {

using namespace palvik;

class HousekeepingTest : public JobTest {
protected:
    static std::int16_t list(const std::vector<std::int16_t>& entries) { return working_list(entries); }
    static void command(std::int16_t number, const std::vector<double>& fields) { decode(number, fields); }
    static void end_run() {
        DATACM.NMCMD = 3;
        std::int16_t nsw = 0;
        PALEO(nsw);
    }
    static struct PNTCM point(std::int16_t n) {
        PNTCM.NBF = n;
        std::int16_t iex = 0;
        PALPD(1, 1, 1, iex);
        return PNTCM;
    }
};

TEST_F(HousekeepingTest, ClearingPartsOfListedPoints) {
    struct Case {
        std::int16_t command;
        bool position, elevation, station;  // what is left defined
    } cases[] = {{48, false, false, false}, {49, true, false, true}, {50, true, true, false}, {51, false, true, true}};
    start_run(1, 2, 1);
    for (const auto& c : cases) {
        put_point(1, 10, 20, 30, 40);
        put_point(2, 11, 21, 31, 41);
        command(c.command, {double(list({1}))});
        PALDL();
        struct PNTCM p = point(1);
        EXPECT_EQ(p.x < kNullValue, c.position) << c.command;
        EXPECT_EQ(p.y < kNullValue, c.position) << c.command;
        EXPECT_EQ(p.elevation < kNullValue, c.elevation) << c.command;
        EXPECT_EQ(p.station < kNullValue, c.station) << c.command;
        EXPECT_EQ(point(2).elevation, 31.0) << c.command;  // not listed: untouched
        JOBCM.last_working_entry = JOBCM.last_stored_entry;
    }
}

TEST_F(HousekeepingTest, StationFileIsPackedAtTheEndOfAJob) {
    start_run(1, 2, 1);
    put_point(1, 0, 0, kNullValue, 10.0);  // station records 2, 3 and 4 (1 is point 0's)
    put_point(2, 1, 0, kNullValue, 20.0);
    put_point(3, 2, 0, kNullValue, 30.0);
    command(50, {double(list({2}))});  // point 2's station record becomes free
    PALDL();
    PALSC();
    EXPECT_EQ(JOBCM.LSTAD, 3);
    // The header (record 1): table, job, LSTAD; point 3's record moved to
    // index 3 (file record 4) and the point follows it.
    EXPECT_EQ(station_record("KZ001KZS", 1).point, 1);
    EXPECT_EQ(le_i16(job_file("KZ001KZS"), 6), 3);
    auto moved = station_record("KZ001KZS", 4);
    EXPECT_EQ(moved.point, 3);
    EXPECT_EQ(moved.station, 30.0);
    EXPECT_EQ(coordinate_record("KZ001KZC", 4).words[0], 3);
    EXPECT_EQ(coordinate_record("KZ001KZC", 3).words[0], -1);  // point 2 has no station now
    EXPECT_EQ(coordinate_record("KZ001KZC", 2).words[0], 2);   // point 1 kept its record
    EXPECT_EQ(point(3).station, 30.0);

    // No station left beyond point 0's: every point loses its index.
    command(50, {double(list({1, -3}))});
    PALDL();
    PALSC();
    EXPECT_EQ(JOBCM.LSTAD, 1);
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(coordinate_record("KZ001KZC", r).words[0], -1) << r;
}

TEST_F(HousekeepingTest, PointsFetchedFromAnotherTableMoveByTheOrigins) {
    // Table 2: origin (1000, 2000); points 1, 2 and 4 (3 undefined).
    start_run(1, 2, 2);
    JOBCM.origin_x = 1000;
    JOBCM.origin_y = 2000;
    put_point(1, 5, 6, 7, 8);
    put_point(2, 1, 1);
    put_point(4, 3, 3);
    end_run();
    // The current table 3: origin (900, 1900), with point 12 defined.
    start_run(1, 2, 3);
    JOBCM.origin_x = 900;
    JOBCM.origin_y = 1900;
    put_point(12, 50, 50);
    put_point(10, 0, 0, 99);

    std::int16_t idlsw = 0;
    command(85, {double(list({10, -13})), double(list({1, -4})), 2});
    KZGCF(idlsw);
    EXPECT_EQ(idlsw, 1);
    struct PNTCM p = point(10);
    EXPECT_EQ(p.x, 105.0);  // 5 + (1000 - 900)
    EXPECT_EQ(p.y, 106.0);
    EXPECT_EQ(p.elevation, 99.0);  // only X and Y are fetched
    EXPECT_EQ(point(11).x, 101.0);
    EXPECT_GE(point(12).x, kNullValue);  // its source point 3 is undefined
    EXPECT_EQ(point(13).y, 103.0);

    command(88, {double(list({20})), double(list({1})), 2});
    KZGCF(idlsw);
    p = point(20);
    EXPECT_EQ(p.x, 105.0);
    EXPECT_EQ(p.elevation, 7.0);
    EXPECT_EQ(p.station, 8.0);

    // Refusals: lists of unequal length, and the current table as source.
    new_screen_lines();
    command(88, {double(list({30})), double(list({1, -2})), 2});
    KZGCF(idlsw);
    command(88, {double(list({31})), double(list({1})), 3});
    KZGCF(idlsw);
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  THESE FIGURES HAVE DIFFERENT LENGTHS",
                                                           " -------- WARNING", "  THIS RUN IS ALREADY USING TABLE   3"}));
    EXPECT_GE(point(30).x, kNullValue);
    EXPECT_GE(point(31).x, kNullValue);
}

TEST_F(HousekeepingTest, CopyOntoTheCurrentTableReloadsTheJob) {
    start_run(1, 2, 5);
    put_point(1, 0, 0);
    put_point(7, 70, 7, 1.5);
    end_run();
    start_run(1, 2, 6);
    put_point(1, 9, 9);
    command(68, {5, 6, 1, 2});
    PALCT();
    EXPECT_EQ(JOBTCM.table[0], 6);
    EXPECT_EQ(JOBCM.LCDAD, 7);
    struct PNTCM p = point(7);
    EXPECT_EQ(p.x, 70.0);
    EXPECT_EQ(p.elevation, 1.5);
    EXPECT_EQ(point(1).x, 0.0);
    // The copy names its own table in figure record 1.
    EXPECT_EQ(figure_record("KZ006KZF", 1), 6);
    put_point(8, 1, 1);  // the reloaded table takes new points
    EXPECT_EQ(JOBCM.LCDAD, 8);
}

TEST_F(HousekeepingTest, SymbolSizesInHundredthsWithTheirLimits) {
    struct Case {
        std::vector<double> fields;
        std::array<std::int16_t, 4> sizes;
        std::vector<std::string> warnings;
    } cases[] = {
        {{0.5, 0.05}, {50, 5, 50, 5}, {}},
        {{1.0, 0.1}, {100, 10, 100, 10}, {}},
        {{1.01, 0.1}, {10, 10, 10, 10}, {"  INVALID CROSS SIZE    1.0100"}},
        {{0.2, 0.15}, {20, 10, 20, 10}, {"  INVALID NUMBER SIZE    0.1500"}},
        {{-0.1, 0.05}, {10, 5, 10, 5}, {"  INVALID CROSS SIZE   -0.1000"}},
        {{0.2, 0.05, 0.3, 0.02}, {20, 5, 30, 2}, {}},
        {{0.2, 0.05, 2.0, 0.5}, {20, 5, 20, 5}, {"  INVALID CC CROSS SIZE    2.0000", "  INVALID CC NUMBER SIZE    0.5000"}},
        // Far beyond every integer, either way: refused like any other.
        {{1.0E10, -1.0E10}, {10, 10, 10, 10}, {"  INVALID CROSS SIZE**********", "  INVALID NUMBER SIZE**********"}},
    };
    start_run(1, 2, 1);
    for (const auto& c : cases) {
        new_screen_lines();
        command(92, c.fields);
        PALLP();
        EXPECT_EQ(PLOTCM.symbol_sizes, c.sizes) << c.fields[0];
        std::vector<std::string> warnings;
        for (const auto& l : new_screen_lines())
            if (l != " -------- WARNING") warnings.push_back(l);
        EXPECT_EQ(warnings, c.warnings) << c.fields[0];
    }
    EXPECT_EQ(RUNCM.error_count, 0);  // warnings only
}

}  // namespace
}  // namespace palvik_test
