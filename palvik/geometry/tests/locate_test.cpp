// Locating points by direction and distance: each command's geometry with
// coordinates worked out by hand, the distance-first switch, vertical
// angles and elevations, and the failures that leave the new point
// cleared.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/locate.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;

class LocateTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        put_point(1, 100, 100);
        put_point(2, 0, 0);
        put_point(3, 0, 100);
        put_point(4, 0, 10);
        new_screen_lines();
    }
    // The command with its decoded fields (internal radians and lengths).
    void locate(std::int16_t command, std::vector<double> fields) {
        decode(command, fields);
        KZLOC();
    }
    void expect_point(std::int16_t n, double x, double y, double elevation = kNullValue) {
        double px = 0, py = 0;
        KZGET(static_cast<std::int16_t>(-n), px, py);
        EXPECT_NEAR(px, x, 1e-9) << "point " << n;
        EXPECT_NEAR(py, y, 1e-9) << "point " << n;
        EXPECT_EQ(PNTCM.elevation, elevation) << "point " << n;
        EXPECT_EQ(PNTCM.station, kNullValue) << "point " << n;
    }
};

TEST_F(LocateTest, EachCommandsGeometry) {
    const double n = kNullValue;
    struct Case {
        std::int16_t command;
        std::vector<double> fields;
        std::int16_t point;
        double x, y;
    } cases[] = {
        {11, {1, 20, 0, 50}, 20, 150, 100},                       // azimuth 0 (east)
        {11, {1, 21, 0, 50, n, kPi / 3}, 21, 125, 100},           // 60 degrees up: half the distance
        {11, {1, 22, 0, 50, n, 5 * kPi / 3}, 22, 125, 100},       // as typed clockwise
        {12, {1, 23, kPi / 4, 10, n, 0}, 23, 100 + 10 / std::sqrt(2.0), 100 + 10 / std::sqrt(2.0)},
        {15, {2, 3, 24, 10}, 24, 0, 10},                          // along 2 towards 3
        {15, {2, 3, 25, -10}, 25, 0, -10},                        // behind the base
        {14, {2, 4, 26, 0, 5}, 26, 0, 15},                        // on the prolongation
        {13, {2, 4, 27, 0, 5}, 27, 0, 5},                         // from the backsight line
        {14, {2, 4, 28, 3 * kPi / 2, 5}, 28, 5, 10},              // deflection 90 right
        {13, {2, 4, 29, kPi / 2, 5}, 29, 5, 10},                  // angle 90 clockwise from the backsight
    };
    for (const auto& c : cases) {
        locate(c.command, c.fields);
        expect_point(c.point, c.x, c.y);
        auto lines = new_screen_lines();
        ASSERT_EQ(lines.size(), 2u) << c.point;  // the point line and its blank line
        EXPECT_EQ(lines[0].substr(0, 8), "      " + std::to_string(c.point)) << c.point;
    }
}

TEST_F(LocateTest, TheDistanceFirstSwitchGivesTheSamePoints) {
    locate(1, {});
    EXPECT_EQ(RUNCM.distance_first, 1);
    locate(11, {1, 30, 50, 0});
    expect_point(30, 150, 100);
    locate(14, {2, 4, 31, 5, 0});
    expect_point(31, 0, 15);
    locate(15, {2, 3, 32, 10});  // not affected
    expect_point(32, 0, 10);
}

TEST_F(LocateTest, AnElevationWhenGiven) {
    const double n = kNullValue;
    locate(11, {1, 40, kPi / 2, 10, n, 0, n, 55.5});
    expect_point(40, 100, 110, 55.5);
    locate(13, {2, 4, 41, 0, 5, n, 0, n, 12.25});
    expect_point(41, 0, 5, 12.25);
    locate(11, {1, 42, kPi / 2, 10, n, 0, n});  // seven fields: no elevation
    expect_point(42, 100, 110);
}

TEST_F(LocateTest, AZeroDistanceStoresTheBasePointWithAWarning) {
    locate(11, {1, 43, 1.0, 0});
    expect_point(43, 100, 100);
    EXPECT_EQ(new_screen_lines(),
              (Lines{" -------- WARNING", "  DISTANCE IS ZERO", "      43        100.0000        100.0000", ""}));
    EXPECT_EQ(RUNCM.error_count, 0);
    locate(11, {1, 44, 1.0, 10, kNullValue, kPi / 2});  // vertical: no horizontal distance left
    EXPECT_EQ(new_screen_lines().size(), 2u) << "cos(pi/2) is not exactly 0: no warning";
}

TEST_F(LocateTest, NoDirectionOrNoBaseClearsTheNewPoint) {
    put_point(50, 7, 7);
    put_point(51, 7, 7);
    put_point(52, 7, 7);
    new_screen_lines();
    // Coincident reference points; the point that the new number held is
    // reported as changed (a warning), with its previous value (and no
    // elevation, which it had not).
    auto cleared = [](const char* n) {
        return Lines{" -------- WARNING", std::string("  POINT    ") + n + " CHANGED  ", "          PREVIOUS VALUE WAS",
                     "                 7.0000         7.0000"};
    };
    auto with = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    locate(13, {2, 2, 50, 0, 5});
    EXPECT_EQ(new_screen_lines(), with({" ---------- ERROR", "  UNDEFINED DIRECTION"}, cleared("50")));
    locate(15, {4, 4, 51, 5});
    EXPECT_EQ(new_screen_lines(), with({" ---------- ERROR", "  UNDEFINED DIRECTION"}, cleared("51")));
    // An undefined base point, reported once.
    locate(11, {9, 52, 0, 5});
    EXPECT_EQ(new_screen_lines(), with({" ---------- ERROR", "  POINT     9 UNDEFINED"}, cleared("52")));
    locate(14, {2, 9, 50, 0, 5});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT     9 UNDEFINED"}));
    for (std::int16_t p : std::initializer_list<std::int16_t>{50, 51, 52}) {
        double x = 0, y = 0;
        KZGET(static_cast<std::int16_t>(-p), x, y);
        EXPECT_EQ(x, kNullValue) << p;
        EXPECT_EQ(y, kNullValue) << p;
        EXPECT_EQ(coordinate_record("KZ001KZC", p + 1).x, kNullValue) << "never NaN on disk, " << p;
    }
    EXPECT_EQ(RUNCM.error_count, 4);
}

}  // namespace
}  // namespace palvik_test
