// The figure commands run on a job with their decoded fields: the figure
// transform and the area adjustment, their stored points against values
// worked out by hand, their report lines from the layouts, and their
// failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/transform.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;

class FigureCommands : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        new_screen_lines();
    }
    void run(void (*routine)(), std::int16_t command, std::vector<double> fields) {
        decode(command, fields);
        routine();
    }
    void expect_point(std::int16_t n, double x, double y, double tolerance = 1e-9) {
        double px = 0, py = 0;
        KZGET(static_cast<std::int16_t>(-n), px, py);
        EXPECT_NEAR(px, x, tolerance) << "point " << n;
        EXPECT_NEAR(py, y, tolerance) << "point " << n;
    }
    bool defined(std::int16_t n) {
        double px = 0, py = 0;
        KZGET(static_cast<std::int16_t>(-n), px, py);
        return px < kNullValue;
    }
};

// The transform: list 1, list 2, base 1, base 2, the angle, a placeholder,
// the scale.
TEST_F(FigureCommands, TransformTurnsAndMovesOntoTheSecondList) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(11, 100, 100, 55.0);
    const std::int16_t list1 = working_list({1, 2, 3}), list2 = working_list({11, 12, 13});
    run(KZMER, cmd::kTransformFigure, {double(list1), double(list2), 1, 11, kPi / 2});
    expect_point(11, 100, 100);
    expect_point(12, 100, 110);
    expect_point(13, 90, 110);
    // The azimuth from 1 to 11 is 45 degrees clockwise from north, the
    // distance 100 sqrt 2; a quarter turn counter-clockwise is 270 degrees
    // in the user's clockwise sense.
    EXPECT_EQ(new_screen_lines(),
              (Lines{"                                     SHIFT =  45- 0- 0.00        141.4214",
                     "                          CONVERSION ANGLE = 270- 0- 0.00",
                     "                              SCALE FACTOR =     1.000000000", " "}));
    PNTCM = {};
    PNTCM.NBF = 11;
    std::int16_t iex = 0;
    PALPD(1, 1, 1, iex);
    EXPECT_EQ(PNTCM.elevation, kNullValue) << "a stored point loses its elevation";
}

TEST_F(FigureCommands, TransformPairsTheBasePoints) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(12, 100, 100);
    // Base 2 is the second entry of list 2: 1 -> 12, 2 -> 13, 3 -> 11.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3})), double(working_list({11, 12, 13})), 1, 12,
                                       kPi / 2});
    expect_point(12, 100, 100);
    expect_point(13, 100, 110);
    expect_point(11, 90, 110);
    // Scaled by 2 and turned by 30 degrees: (10, 0) becomes 20 (cos 30,
    // sin 30) from the base.
    new_screen_lines();
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({21, 22})), 1, 12,
                                       kPi / 6, kNullValue, 2});
    expect_point(21, 100, 100);
    expect_point(22, 100 + 20 * std::cos(kPi / 6), 100 + 10);
    EXPECT_EQ(new_screen_lines().at(2), "                              SCALE FACTOR =     2.000000000");
}

TEST_F(FigureCommands, TransformSkipsRepeatedPointsAndNullsUndefinedOnes) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 10, 10);
    put_point(11, 0, 0);
    put_point(14, 7, 7);
    // The closed list: the repeated 1 is passed over and 14 is left alone.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3, 1})), double(working_list({11, 12, 13, 14})),
                                       1, 11, 0});
    expect_point(12, 10, 0);
    expect_point(13, 10, 10);
    expect_point(14, 7, 7);
    // Point 50 lies beyond the highest point, 4 is not defined: their
    // partners are stored null.
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 50, 4})), double(working_list({31, 32, 33})), 1, 11,
                                       0});
    EXPECT_TRUE(defined(31));
    EXPECT_FALSE(defined(32));
    EXPECT_FALSE(defined(33));
    EXPECT_EQ(coordinate_record("KZ001KZC", 33).x, kNullValue);
}

TEST_F(FigureCommands, TransformReadsTheFirstListBeforeStoringAnyPoint) {
    // 1, 2, 3 along the X axis turned a half turn onto 2, 3, 4 with 2 as the
    // second base: the shape as it was, even though 2 and 3 are stored over.
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(3, 20, 0);
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2, 3})), double(working_list({2, 3, 4})), 1, 2, kPi});
    expect_point(2, 10, 0);
    expect_point(3, 0, 0);
    expect_point(4, -10, 0);
}

TEST_F(FigureCommands, TransformRefusesASmallerSecondList) {
    put_point(1, 0, 0);
    put_point(2, 10, 0);
    put_point(11, 5, 5);
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({11})), 1, 11, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SECOND FIGURE SMALLER THAN FIRST"}));
    EXPECT_EQ(JOBCM.LCDAD, 11) << "nothing stored";
    run(KZMER, cmd::kTransformFigure, {double(working_list({1, 2})), double(working_list({11, 12})), 1, 19, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    19 UNDEFINED"}));
    EXPECT_FALSE(defined(12));
}

}  // namespace
}  // namespace palvik_test
