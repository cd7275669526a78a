// Texts, shifts, masks, date and time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/strings.h"

namespace {

using svc::ENDSTR;

// A position counts from 1, so it is also the text's length without its trailing blanks; 0 stands
// for an empty or all-blank text.
struct EndCase {
    std::string text;
    int position;
};

TEST(Endstr, LastNonBlankPosition) {
    const EndCase cases[] = {
        {std::string(10, ' '), 0},
        {"AB" + std::string(8, ' '), 2},
        {"", 0},
        {"  X", 3},
        {"X", 1},
        {" A B  ", 4},
    };
    for (const auto& c : cases) {
        std::int16_t position = -1;
        // Both forms are held to the same answer: the one that stores into a 16-bit argument and
        // the one that returns it. The start value -1 is no case's answer, so a result that was
        // not stored shows up even where 0 is expected.
        ENDSTR(c.text, position);
        EXPECT_EQ(position, c.position) << "'" << c.text << "'";
        EXPECT_EQ(ENDSTR(c.text), c.position) << "'" << c.text << "'";
    }
}

// Of result_before only the length matters. Its question marks would show in the comparison if a
// routine left a position unwritten.
struct TextCase {
    std::string text;
    std::string result_before;  // gives the result's length
    std::string expect;
};

// Only leading blanks go; inner and trailing ones stay. What is left is cut or blank-filled to the
// result's old length: "  ABCDEF" into three places gives "ABC", "  AB" into six gives "AB" and
// four blanks.
TEST(Rmvbnk, RemovesLeadingBlanksIntoTheResultsLength) {
    const TextCase cases[] = {
        {"   XY", "?????", "XY   "},
        {"     ", "???", "   "},
        {"  ABCDEF", "???", "ABC"},
        {"  AB", "??????", "AB    "},
        {"A B ", "????", "A B "},
        {"   XY", "", "XY   "},  // an empty result takes the text's length
    };
    for (const auto& c : cases) {
        std::string result = c.result_before;
        svc::RMVBNK(c.text, result);
        EXPECT_EQ(result, c.expect) << "'" << c.text << "'";
    }
}

TEST(Cvcase, UpperCasesOnlyAToZ) {
    // The escape \xe4 ends before the x, which is no hex digit, so that text has two bytes.
    const TextCase cases[] = {
        {"abz!09AZ{`~", "???????????", "ABZ!09AZ{`~"},  // '`' and '{' sit just outside a..z
        {"name.def", "????????????", "NAME.DEF    "},  // the rest of a longer result is blank
        {"abcdef", "???", "ABC"},                     // only the shorter length is handled
        {"\xe4x", "??", "\xe4X"},                     // bytes above 127 unchanged
        {"mixed Case", "", "MIXED CASE"},
    };
    for (const auto& c : cases) {
        std::string result = c.result_before;
        svc::CVCASE(c.text, result);
        EXPECT_EQ(result, c.expect) << "'" << c.text << "'";
    }
}

// With one string as both text and result, a routine must not blank or resize the result before it
// has read the text. The length stays at six throughout.
TEST(TextRoutines, ResultMayBeTheText) {
    std::string s = "  ab c";
    svc::RMVBNK(s, s);
    EXPECT_EQ(s, "ab c  ");
    svc::CVCASE(s, s);
    EXPECT_EQ(s, "AB C  ");
}

// The words are unsigned so that patterns such as 0x8000 can stand in the braces without a
// narrowing error.
struct Shift16Case {
    std::uint16_t value;
    int count;
    std::uint16_t ils, irs;
};

// Zeros enter at both ends, and 16 or more places either way leave 0. For 0x1234 by 4, ILS drops
// the leading 1 and gives 0x2340, IRS drops the 4 and gives 0x0123.
TEST(Shifts, SixteenBitLogicalShifts) {
    const Shift16Case cases[] = {
        {0x0001, 15, 0x8000, 0x0000},
        {0x8000, 15, 0x0000, 0x0001},      // no sign extension
        {0xFFFF, 1, 0xFFFE, 0x7FFF},
        {0x1234, 0, 0x1234, 0x1234},
        {0x1234, 4, 0x2340, 0x0123},
        {0x0002, -1, 0x0001, 0x0004},      // a negative count turns the direction
        {0x0001, -15, 0x0000, 0x8000},
        {0xFFFF, 16, 0x0000, 0x0000},      // the whole word shifted out
        {0xFFFF, -16, 0x0000, 0x0000},
        {0xFFFF, 32767, 0x0000, 0x0000},
        {0xFFFF, -32768, 0x0000, 0x0000},  // its negation does not fit in 16 bits
    };
    for (const auto& c : cases) {
        auto v = static_cast<std::int16_t>(c.value);
        auto n = static_cast<std::int16_t>(c.count);
        // The cast back compares bit patterns. Without it a result with bit 15 set would widen to
        // a negative int and never equal 0x8000.
        EXPECT_EQ(static_cast<std::uint16_t>(svc::ILS(v, n)), c.ils) << std::hex << c.value << " by " << std::dec << c.count;
        EXPECT_EQ(static_cast<std::uint16_t>(svc::IRS(v, n)), c.irs) << std::hex << c.value << " by " << std::dec << c.count;
    }
    EXPECT_LT(svc::ILS(1, 15), 0);  // bit 15 set: a negative 16-bit value
}

struct Shift32Case {
    std::uint32_t value;
    std::int32_t count;
    std::uint32_t ils, irs;
};

// The same rules with the limit at 32. INT32_MIN has no 32-bit negation, so turning the direction
// by negating the count would fail there.
TEST(Shifts, ThirtyTwoBitLogicalShifts) {
    const Shift32Case cases[] = {
        {0x00000001u, 31, 0x80000000u, 0x00000000u},
        {0x80000000u, 31, 0x00000000u, 0x00000001u},
        {0xFFFFFFFFu, 1, 0xFFFFFFFEu, 0x7FFFFFFFu},
        {0x00012345u, 16, 0x23450000u, 0x00000001u},  // 16 is inside a 32-bit word
        {0x00000004u, -2, 0x00000001u, 0x00000010u},
        {0xFFFFFFFFu, 32, 0x00000000u, 0x00000000u},
        {0xFFFFFFFFu, -32, 0x00000000u, 0x00000000u},
        {0xFFFFFFFFu, INT32_MIN, 0x00000000u, 0x00000000u},
        {0xFFFFFFFFu, INT32_MAX, 0x00000000u, 0x00000000u},
    };
    for (const auto& c : cases) {
        auto v = static_cast<std::int32_t>(c.value);
        EXPECT_EQ(static_cast<std::uint32_t>(svc::ILS4(v, c.count)), c.ils) << std::hex << c.value << " by " << std::dec << c.count;
        EXPECT_EQ(static_cast<std::uint32_t>(svc::IRS4(v, c.count)), c.irs) << std::hex << c.value << " by " << std::dec << c.count;
    }
}

struct MaskCase {
    std::uint16_t value;
    int n;
    std::uint16_t ilt, irt;
};

// The kept bits stay in their places: 0x1234 with 8 gives 0x1200 on the left, not 0x0012. With 15,
// 0x8001 loses only bit 0 or only bit 15, which gives the same results as with 1.
TEST(Masks, KeepLeftmostOrRightmostBits) {
    const MaskCase cases[] = {
        {0xFFFF, 4, 0xF000, 0x000F},
        {0x1234, 8, 0x1200, 0x0034},
        {0x1234, 0, 0x0000, 0x0000},
        {0x1234, 16, 0x1234, 0x1234},
        {0x8001, 1, 0x8000, 0x0001},
        {0x8001, 15, 0x8000, 0x0001},
        {0xFFFF, -1, 0x0000, 0x0000},      // below 0 counts as 0
        {0xFFFF, -32768, 0x0000, 0x0000},
        {0x1234, 17, 0x1234, 0x1234},      // above 16 counts as 16
        {0x1234, 32767, 0x1234, 0x1234},
    };
    for (const auto& c : cases) {
        auto v = static_cast<std::int16_t>(c.value);
        auto n = static_cast<std::int16_t>(c.n);
        EXPECT_EQ(static_cast<std::uint16_t>(svc::ILT(v, n)), c.ilt) << std::hex << c.value << " n " << std::dec << c.n;
        EXPECT_EQ(static_cast<std::uint16_t>(svc::IRT(v, n)), c.irt) << std::hex << c.value << " n " << std::dec << c.n;
    }
}

struct ClockCase {
    const char* epoch;
    int year, month, day, hour, minute, second;
};

TEST(DateTime, ReadTheClockInLocalTime) {
    // Dates worked out by hand: 951782400 s = 11016 days = 2000-02-29;
    // 1700000000 s = 19675 days and 80000 s = 2023-11-14 22:13:20.
    const ClockCase cases[] = {
        {"0", 1970, 1, 1, 0, 0, 0},
        {"951782400", 2000, 2, 29, 0, 0, 0},
        {"1700000000", 2023, 11, 14, 22, 13, 20},
        {"946684799", 1999, 12, 31, 23, 59, 59},
    };
    // The expected values are UTC, so the local zone has to be UTC before the first reading. The
    // setting stays for the rest of the process.
    setenv("TZ", "UTC", 1);
    for (const auto& c : cases) {
        // The last argument 1 replaces the previous case's value; with 0 each later case would
        // still read the first epoch.
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        std::int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        svc::DATE(y, mo, d);
        svc::TIME(h, mi, s);
        EXPECT_EQ(y, c.year) << c.epoch;
        EXPECT_EQ(mo, c.month) << c.epoch;
        EXPECT_EQ(d, c.day) << c.epoch;
        EXPECT_EQ(h, c.hour) << c.epoch;
        EXPECT_EQ(mi, c.minute) << c.epoch;
        EXPECT_EQ(s, c.second) << c.epoch;
    }
    // Left set, the last case's time would remain the clock for later tests in this process.
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST(DateTime, OneReadingGivesBothDateAndTime) {
    rt::DateTime reading;
    reading.year = 1999;
    reading.month = 12;
    reading.day = 31;
    reading.hour = 23;
    reading.minute = 59;
    reading.second = 59;
    // The highest hundredths must not round the second up to 60.
    reading.hundredths = 99;
    std::int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    svc::DATE(reading, y, mo, d);
    svc::TIME(reading, h, mi, s);
    EXPECT_EQ((std::array<int, 6>{y, mo, d, h, mi, s}), (std::array<int, 6>{1999, 12, 31, 23, 59, 59}));
}

}  // namespace
