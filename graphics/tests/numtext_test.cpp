// Numbers into text: rounding half a unit of the last decimal up, the
// leading zero, the minus sign, and the overflow that fills the text with
// asterisks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/numtext.h"

namespace {

// One row serves both precisions: the value is narrowed to float for RENCOD and passed as it is to
// DENCOD.
struct Case {
    double value;
    int decimals;
    int length;
    const char* text;  // the whole text, blank padded
    // Characters in use before the blank padding, sign and point included: "-0.00   " counts 5. It
    // is compared only when the row expects no overflow, so the 0 in overflow rows is never
    // checked.
    int count;
    bool overflow;
};

// A row added here must give the same text after narrowing to float. Halves go away from zero, so
// -12.5 with no decimals becomes -13, and a negative value that rounds to zero keeps its sign. The
// width must hold sign, digits and point together: -70 needs three characters and overflows a text
// of two.
const std::vector<Case> kShared = {
    {3.14159, 2, 8, "3.14    ", 4, false},
    {-0.004, 2, 8, "-0.00   ", 5, false},
    {0.5, 0, 8, "1       ", 1, false},
    {12345.6, 1, 5, "*****", 0, true},
    {0.0, 0, 4, "0   ", 1, false},
    {0.0, 2, 4, "0.00", 4, false},
    {-12.5, 0, 6, "-13   ", 3, false},
    {9.96, 1, 6, "10.0  ", 4, false},
    {99.96, 1, 6, "100.0 ", 5, false},
    {0.05, 1, 4, "0.1 ", 3, false},
    {1234.0, 0, 4, "1234", 4, false},
    {1234.0, 0, 3, "***", 0, true},
    {-7.0, 0, 2, "-7", 2, false},
    {-70.0, 0, 2, "**", 0, true},
    {5.0, 0, 1, "*", 0, true},  // a text shorter than 2 characters
    {2.0006, 3, 8, "2.001   ", 5, false},
    {250.0, 0, 8, "250     ", 3, false},
};

TEST(NumberText, SinglePrecision) {
    for (const Case& c : kShared) {
        SCOPED_TRACE(c.value);
        // The size of the string is the field width. No expected text contains a question mark, so
        // any position the call leaves unwritten fails the comparison.
        std::string text(static_cast<std::size_t>(c.length), '?');
        std::int16_t count = -1;
        // Starting from the opposite of the expected flag makes a call that never sets it fail.
        bool overflow = !c.overflow;
        gfx::RENCOD(static_cast<float>(c.value), static_cast<std::int16_t>(c.decimals), text, count, overflow);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(overflow, c.overflow);
        if (!c.overflow) {
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(NumberText, DoublePrecision) {
    std::vector<Case> cases = kShared;
    // These rows run in double only. 123456789.5 has more digits than a float can hold, while
    // -0.125 is exact in binary and so a true tie, which goes away from zero to -0.13.
    cases.push_back({1e10, 0, 12, "10000000000 ", 11, false});
    cases.push_back({-0.125, 2, 6, "-0.13 ", 5, false});
    cases.push_back({123456789.5, 1, 12, "123456789.5 ", 11, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text(static_cast<std::size_t>(c.length), '?');
        std::int16_t count = -1;
        bool overflow = !c.overflow;
        gfx::DENCOD(c.value, static_cast<std::int16_t>(c.decimals), text, count, overflow);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(overflow, c.overflow);
        if (!c.overflow) {
            EXPECT_EQ(count, c.count);
        }
    }
}

// Decimals outside what a text can show: below zero none are written (the
// value is rounded to a whole number); so many that half a unit of the last
// is below the smallest real leave 0 without a logarithm to take.
TEST(NumberText, DecimalsOutOfRange) {
    struct Bound {
        double value;
        int decimals;
        int length;
        std::string text;
        int count;
    };
    // With 46 decimals the text takes 2 + 46 = 48 characters and leaves two blanks of the 50; 3000
    // decimals cannot fit in 40 characters and overflow.
    const Bound cases[] = {
        {5.0, -3, 6, "5     ", 1},
        {123.456, -1, 6, "123   ", 3},
        {-7.6, -2, 6, "-8    ", 2},
        {0.0, 46, 50, "0." + std::string(46, '0') + "  ", 48},
        {0.0, 400, 410, "0." + std::string(400, '0') + std::string(8, ' '), 402},
        {0.0, 3000, 40, std::string(40, '*'), 0},
    };
    for (const Bound& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
        // A count of 0 can stand for overflow because a text that fits holds at least one digit.
        const bool overflow_expected = c.count == 0;
        for (bool single : {true, false}) {
            std::string text(static_cast<std::size_t>(c.length), '?');
            std::int16_t count = -1;
            bool overflow = !overflow_expected;
            if (single)
                gfx::RENCOD(static_cast<float>(c.value), static_cast<std::int16_t>(c.decimals), text, count, overflow);
            else
                gfx::DENCOD(c.value, static_cast<std::int16_t>(c.decimals), text, count, overflow);
            EXPECT_EQ(text, c.text) << (single ? "RENCOD" : "DENCOD");
            EXPECT_EQ(overflow, overflow_expected);
            if (!overflow_expected) {
                EXPECT_EQ(count, c.count);
            }
        }
    }
}

TEST(NumberText, ValuesThatAreNoNumbersOverflow) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        std::string text(6, ' ');
        std::int16_t count = 0;
        bool overflow = false;
        gfx::DENCOD(v, 2, text, count, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(text, "******");
        // Blanks again, so that the asterisks DENCOD left cannot pass for those of RENCOD.
        text.assign(6, ' ');
        gfx::RENCOD(static_cast<float>(v), 2, text, count, overflow);
        EXPECT_TRUE(overflow);
        EXPECT_EQ(text, "******");
    }
}

}  // namespace
