// Points by hand: entering with the coordinate order, what is kept and
// shown, copying, listing ranges and figure lists, and the save file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/points.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

class PointsTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        new_screen_lines();
    }
    void command(std::int16_t n, std::vector<double> fields) {
        decode(n, fields);
        PALPC();
    }
    // Point lines as KZPCD prints them, northing first, each followed by the
    // empty record of its layout's trailing "/,1X".
    static Lines point_lines(int n, double north, double east) { return {point_line(n, north, east), ""}; }
    static Lines joined(std::initializer_list<Lines> parts) {
        Lines out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

TEST_F(PointsTest, EnteringAPointKeepsItsOtherValues) {
    put_point(7, 1, 1, 88.5, 120.0);
    new_screen_lines();
    command(5, {7, kNullValue, 300.25, 200.5});  // north first
    double x = 0, y = 0;
    KZGET(7, x, y);
    EXPECT_EQ(x, 200.5);
    EXPECT_EQ(y, 300.25);
    EXPECT_EQ(PNTCM.elevation, 88.5);
    EXPECT_EQ(PNTCM.station, 120.0);
    EXPECT_EQ(new_screen_lines(), (Lines{"       7"})) << "no change report, only the number";
    // Too large to carry four decimals: the full line.
    command(5, {8, kNullValue, 1.0E12, 5});
    EXPECT_EQ(new_screen_lines(), (Lines{"       8 ***************          5.0000", ""}));
    // Fewer than four fields: nothing.
    command(5, {9, kNullValue, 1});
    KZGET(-9, x, y);
    EXPECT_EQ(x, kNullValue);
    // With the order letter H the first coordinate is X.
    CONVCM.coordinate_order = 1;
    command(6, {10, kNullValue, 3, 4});
    KZGET(-10, x, y);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 4.0);
}

TEST_F(PointsTest, ListingRanges) {
    for (std::int16_t n : std::initializer_list<std::int16_t>{5, 6, 8, 12}) put_point(n, n, 10.0 * n);
    KZPUT(-8, kNullValue, kNullValue);  // undefined inside the range
    new_screen_lines();
    command(8, {10, 5});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID DUMP ADDRESS"}));
    for (auto bad : std::vector<std::vector<double>>{{0, 5}, {5, 0}, {5, 10000}}) {
        command(8, bad);
        EXPECT_EQ(new_screen_lines().back(), "  INVALID DUMP ADDRESS");
    }
    command(8, {5, 20});
    EXPECT_EQ(new_screen_lines(), joined({point_lines(5, 50, 5), point_lines(6, 60, 6), point_lines(12, 120, 12)}));
    command(8, {50, 60});
    EXPECT_TRUE(new_screen_lines().empty());
    LINECM.listing_switch = -1;
    command(8, {5, 20});
    EXPECT_TRUE(new_screen_lines().empty());
}

TEST_F(PointsTest, ListingFigureListsUpAndDown) {
    for (std::int16_t n = 24; n <= 31; ++n) put_point(n, 0, n);
    new_screen_lines();
    std::int16_t start = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
    for (std::int16_t e : std::initializer_list<std::int16_t>{30, -25, 10000}) append_working_entry(e);
    command(81, {static_cast<double>(start)});
    Lines expected;
    for (int n = 30; n >= 25; --n) {
        auto l = point_lines(n, n, 0);
        expected.insert(expected.end(), l.begin(), l.end());
    }
    EXPECT_EQ(new_screen_lines(), expected);
    // A range beyond the highest point: downwards it starts there.
    start = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
    for (std::int16_t e : std::initializer_list<std::int16_t>{40, -30, 10000}) append_working_entry(e);
    command(81, {static_cast<double>(start)});
    EXPECT_EQ(new_screen_lines(), joined({point_lines(31, 31, 0), point_lines(30, 30, 0)}));
}

// A figure datum that failed leaves list position 0: nothing is listed or
// saved, not even a working list left from an earlier command.
TEST_F(PointsTest, ListingFromPositionZeroListsNothing) {
    put_point(1, 0.5, 0.25);
    for (std::int16_t e : std::initializer_list<std::int16_t>{1, 10000}) append_working_entry(e);
    JOBCM.last_working_entry = JOBCM.last_stored_entry;
    auto name = packed_name("SAVE.TXT");
    std::int16_t unit = 0, ier = 0;
    PALVC(3, name, 8, unit, 0, ier);
    ASSERT_EQ(ier, 0);
    LINECM.save_unit = unit;
    new_screen_lines();
    command(81, {0.0});
    command(83, {0.0});
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    EXPECT_TRUE(new_screen_lines().empty());
    EXPECT_EQ(file("SAVE.TXT"), "");
}

TEST_F(PointsTest, TheSaveFile) {
    JOBCM.origin_x = 2000;
    JOBCM.origin_y = 5000;
    put_point(1, 0.5, 0.25);
    put_point(2, -1, 10);
    std::int16_t start = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
    for (std::int16_t e : std::initializer_list<std::int16_t>{1, -2, 10000}) append_working_entry(e);
    new_screen_lines();
    command(83, {static_cast<double>(start)});  // no save file: nothing
    EXPECT_TRUE(new_screen_lines().empty());
    auto name = packed_name("SAVE.TXT");
    std::int16_t unit = 0, ier = 0;
    PALVC(3, name, 8, unit, 0, ier);
    ASSERT_EQ(ier, 0);
    LINECM.save_unit = unit;
    command(83, {static_cast<double>(start)});
    command(8, {1, 2, kNullValue, 1});
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    EXPECT_EQ(file("SAVE.TXT"), "      1      5000.2500      2000.5000\n      2      5010.0000      1999.0000\n"
                                "      1      5000.2500      2000.5000\n      2      5010.0000      1999.0000\n");
    EXPECT_EQ(new_screen_lines(), joined({point_lines(1, 5000.25, 2000.5), point_lines(2, 5010, 1999)}));
    // Without a save file the lines of command 8 go to the terminal.
    LINECM.save_unit = -1;
    command(8, {2, 2, kNullValue, 1});
    EXPECT_EQ(new_screen_lines(), joined({point_lines(2, 5010, 1999), {"      2      5010.0000      1999.0000"}}));
}

TEST_F(PointsTest, CopyingAPoint) {
    std::int16_t ier = 0;
    PALPP(3, 1, 2, 3.5, 40.0, 1.0, 2.0, ier);
    new_screen_lines();
    command(9, {3, 4});
    double x, y, el, sta, off, vcl;
    PALPG(4, x, y, el, sta, off, vcl, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(el, 3.5);
    EXPECT_EQ(sta, 40.0);
    EXPECT_EQ(vcl, 2.0);
    EXPECT_EQ(new_screen_lines(), (Lines{"       4          2.0000          1.0000        3.5000", ""}));
    // From an undefined point the destination is cleared.
    command(9, {6, 4});
    PALPG(4, x, y, el, sta, off, vcl, ier);
    EXPECT_EQ(ier, 2);
    EXPECT_EQ(x, kNullValue);
}

}  // namespace
}  // namespace palvik_test
