#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/clock.h"

namespace {

struct EpochCase {
    const char* epoch;
    rt::DateTime expect;
};

TEST(Clock, SourceDateEpochFixesTheClockInLocalTime) {
    setenv("TZ", "UTC", 1);
    const EpochCase cases[] = {
        {"0", {1970, 1, 1, 0, 0, 0, 0}},
        {"1700000000", {2023, 11, 14, 22, 13, 20, 0}},
        {"951782400", {2000, 2, 29, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        rt::DateTime d = rt::now();
        EXPECT_EQ(d.year, c.expect.year) << c.epoch;
        EXPECT_EQ(d.month, c.expect.month) << c.epoch;
        EXPECT_EQ(d.day, c.expect.day) << c.epoch;
        EXPECT_EQ(d.hour, c.expect.hour) << c.epoch;
        EXPECT_EQ(d.minute, c.expect.minute) << c.epoch;
        EXPECT_EQ(d.second, c.expect.second) << c.epoch;
        EXPECT_EQ(d.hundredths, 0) << c.epoch;
    }
    setenv("TZ", "EST5", 1);
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    EXPECT_EQ(rt::now().hour, 19);
    EXPECT_EQ(rt::seconds_of_day(), 19 * 3600.0);
    setenv("TZ", "UTC", 1);
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Clock, NonNumericSettingIsIgnored) {
    setenv("SOURCE_DATE_EPOCH", "tomorrow", 1);
    EXPECT_GE(rt::now().year, 2024);
    unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
