// The section's arithmetic and the section file's lines on their own: the
// left point's offset and its sign, the lines of each point count, the
// station on the screen, and the fields and resolution of the file.
#include "tanor/section.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/checked.h"
#include "services/fileopen.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace {

std::string f10_2(double v) {
    char field[32];
    std::snprintf(field, sizeof field, "%10.2f", v);
    return field;
}

TEST(FirstOffset, TheSignIsTheSideOfTheCentreLine) {
    const struct {
        const char* what;
        float left_x, left_y, centre_x, centre_y, right_x, right_y, scale, offset;
    } cases[] = {
        // left (0, 0), right (60, 80): 100 counts apart.
        {"the centre line between the points", 0, 0, 30, 40, 60, 80, 0.5f, -25.0f},
        {"the centre line beyond the left point", 0, 0, -30, -40, 60, 80, 0.5f, 25.0f},
        {"the centre line on the left point", 0, 0, 0, 0, 60, 80, 0.5f, 0.0f},
        {"the centre line on the right point", 0, 0, 60, 80, 60, 80, 0.5f, -50.0f},
        {"the centre line off the section, nearer the right point", 0, 0, 60, 0, 60, 80, 2.0f, -120.0f},
    };
    for (const auto& c : cases) {
        float offset = 99.0f;
        tanor::FRSOFF(c.left_x, c.left_y, c.centre_x, c.centre_y, c.right_x, c.right_y, c.scale, offset);
        EXPECT_FLOAT_EQ(offset, c.offset) << c.what;
    }
    EXPECT_FLOAT_EQ(tanor::DIST(1, 2, 4, 6), 5.0f);
}

class SectionFile : public testkit::TempFolderTest {
protected:
    // The file that WRTSCT writes for the points.
    static std::string written(std::int16_t type, float station, const std::vector<float>& offsets,
                               const std::vector<float>& elevations, std::int16_t count) {
        bool failed = true;
        svc::TXOPEN(14, "S.SEC", true, false, failed);
        EXPECT_FALSE(failed);
        tanor::WRTSCT(14, type, station, offsets, elevations, count);
        rt::checked::close(14);
        return testkit::read_file("S.SEC");
    }
};

TEST_F(SectionFile, ThreePointsALineAndTheirColumnsOnEveryLine) {
    for (const int count : {1, 2, 3, 4, 5, 6, 7, 99, 100}) {
        std::vector<float> offsets, elevations;
        for (int k = 0; k < count; ++k) {
            offsets.push_back(-50.0f + 2.5f * static_cast<float>(k));
            elevations.push_back(100.0f + 0.25f * static_cast<float>(k));
        }
        // Independently: the keyword and the station, then pairs of F10.2,
        // three to a line; continuation lines put their pairs in the first
        // line's columns.
        std::string want = " EXIST   " + f10_2(1234.5);
        for (int k = 0; k < count; ++k) {
            if (k > 0 && k % 3 == 0) want += "\n *" + std::string(17, ' ');
            want += f10_2(offsets[static_cast<std::size_t>(k)]) + f10_2(elevations[static_cast<std::size_t>(k)]);
        }
        want += "\n";
        EXPECT_EQ(written(tanor::kExist, 1234.5f, offsets, elevations, static_cast<std::int16_t>(count)), want)
            << count << " points";
    }
}

TEST_F(SectionFile, TheFinishType) {
    EXPECT_EQ(written(tanor::kFinish, 0.0f, {-10.0f, 10.0f}, {5.0f, 5.5f}, 2),
              " FINISH        0.00    -10.00      5.00     10.00      5.50\n");
}

TEST(Station, ShownAsHundredsAndTheRest) {
    const struct {
        float station;
        const char* shown;
    } cases[] = {
        {1234.5f, "--- BEGIN INPUT STATION    12+34.50 ---"},
        {0.0f, "--- BEGIN INPUT STATION     0+ 0.00 ---"},
        {99.99f, "--- BEGIN INPUT STATION     0+99.99 ---"},
        // Rounded to the file's 0.01 first, never a rest of 100.00.
        {1299.996f, "--- BEGIN INPUT STATION    13+ 0.00 ---"},
        // Beyond the 16 bits of the hundreds.
        {3276850.0f, "--- BEGIN INPUT STATION 32768+50.00 ---"},
    };
    for (const auto& c : cases) EXPECT_EQ(tanor::begin_station_text(c.station), c.shown) << c.station;
}

TEST(Fields, AValueMustLeaveABlankBeforeIt) {
    const struct {
        float value;
        bool fits;
    } values[] = {
        {0.0f, true},        {99999.99f, true},  {999999.9f, true},    // " 999999.88"
        {1000000.0f, false},                                          // "1000000.00"
        {-99999.99f, true},  {-100000.0f, false}, {1.0e20f, false},   // stars
    };
    for (const auto& v : values) EXPECT_EQ(tanor::value_fits(v.value), v.fits) << v.value;
    // The station follows the keyword's blanks: it only has to fit.
    EXPECT_TRUE(tanor::station_fits(9999999.0f));
    EXPECT_FALSE(tanor::station_fits(10000000.0f));
}

TEST(EndElevation, ComparedAsTheFileHoldsIt) {
    float stepped = 100.0f;
    for (int k = 0; k < 3; ++k) stepped += 0.1f;
    ASSERT_NE(stepped, 100.3f);   // the steps do not add up to the typed value in 32 bits
    EXPECT_TRUE(tanor::same_in_file(stepped, 100.3f));
    float down = 50.2f;
    for (int k = 0; k < 2; ++k) down -= 0.2f;
    EXPECT_TRUE(tanor::same_in_file(down, 49.8f));
    EXPECT_FALSE(tanor::same_in_file(100.3f, 100.31f));
    EXPECT_FALSE(tanor::same_in_file(100.29f, 100.3f));
    EXPECT_TRUE(tanor::same_in_file(0.001f, -0.001f));   // both 0.00 in the file
}

}  // namespace
