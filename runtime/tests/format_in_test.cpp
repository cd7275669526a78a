// Formatted input through the layout interpreter, and list-directed input of
// one value. Expected values follow the field rules: blanks ignored, an
// all-blank field is 0, a field without a point has d implied decimals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/format.h"
#include "runtime/iostat.h"
#include "tools/testkit/bytes.h"

namespace {

using rt::InItem;

std::int16_t word(char lo, char hi) { return testkit::le_i16(std::string{lo, hi}, 0); }

// Hands out a list of records, then end of file, counting the calls.
struct Records {
    std::vector<std::string> lines;
    std::size_t next = 0;
    int calls = 0;
    static int source(void* context, std::string& record) {
        auto* r = static_cast<Records*>(context);
        ++r->calls;
        if (r->next >= r->lines.size()) return rt::IOS_END;
        record = r->lines[r->next++];
        return rt::IOS_OK;
    }
};

TEST(FormatIn, TextTargets) {
    struct Case {
        const char* layout;
        std::string record;
        std::string want;
    };
    const Case cases[] = {
        {"(A)", "HELLO WORLD", "HELLO WORLD"},
        {"(A)", "", ""},
        {"(A)", "  LEADING AND TRAILING  ", "  LEADING AND TRAILING  "},
        {"(1X,A)", "HELLO", "ELLO"},
        {"(A5)", "HELLO WORLD", "HELLO"},
        {"(A5)", "HI", "HI   "},
        {"(3X,A4)", "AB", "    "},
    };
    for (const auto& c : cases) {
        std::string got = "stale";
        EXPECT_EQ(rt::read_record(c.layout, c.record, {got}), rt::IOS_OK) << c.layout << " [" << c.record << "]";
        EXPECT_EQ(got, c.want) << c.layout << " [" << c.record << "]";
    }
}

TEST(FormatIn, WordTargets) {
    struct Case {
        const char* layout;
        std::string record;
        std::vector<std::int16_t> want;
    };
    const std::int16_t bb = word(' ', ' ');
    const Case cases[] = {
        {"(4A1)", "AB", {word('A', ' '), word('B', ' '), bb, bb}},
        {"(80A1)", "XYZ", {word('X', ' '), word('Y', ' ')}},
        {"(2A2)", "ABCD", {word('A', 'B'), word('C', 'D')}},
        {"(2A2)", "ABC", {word('A', 'B'), word('C', ' ')}},
        {"(2A)", "ABCD", {word('A', 'B'), word('C', 'D')}},
        {"(A4)", "WXYZ", {word('Y', 'Z')}},
        {"(1X,2A1)", "\x80\xFF\x01", {word('\xFF', ' '), word('\x01', ' ')}},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> got(c.want.size(), 0x5555);
        EXPECT_EQ(rt::read_record(c.layout, c.record, {InItem::words(got)}), rt::IOS_OK) << c.layout;
        EXPECT_EQ(got, c.want) << c.layout << " [" << c.record << "]";
    }
    std::int16_t one = 0;
    EXPECT_EQ(rt::read_record("(A2)", "OK", {one}), rt::IOS_OK);
    EXPECT_EQ(one, word('O', 'K'));
}

TEST(FormatIn, RealFields) {
    struct Case {
        const char* layout;
        std::string record;
        int status;
        double want;
    };
    const Case cases[] = {
        {"(F10.0)", "      12.5", rt::IOS_OK, 12.5},
        {"(F10.0)", "          ", rt::IOS_OK, 0.0},
        {"(F10.0)", "", rt::IOS_OK, 0.0},
        {"(F10.0)", " 1 2 3", rt::IOS_OK, 123.0},
        {"(F10.0)", "-.5", rt::IOS_OK, -0.5},
        {"(F10.0)", "+7", rt::IOS_OK, 7.0},
        {"(F10.2)", "12345", rt::IOS_OK, 123.45},
        {"(F10.2)", "    -12345", rt::IOS_OK, -123.45},
        {"(F10.2)", "1.5", rt::IOS_OK, 1.5},
        {"(F10.0)", "1.5E3", rt::IOS_OK, 1500.0},
        {"(F10.0)", "1.5D3", rt::IOS_OK, 1500.0},
        {"(F10.0)", "1.5d-3", rt::IOS_OK, 0.0015},
        {"(F10.0)", "1.5e+3", rt::IOS_OK, 1500.0},
        {"(F10.0)", "1.5+3", rt::IOS_OK, 1500.0},
        {"(F10.0)", "25-1", rt::IOS_OK, 2.5},
        {"(F10.2)", "12E1", rt::IOS_OK, 1.2},
        {"(D10.1)", "2.5D2", rt::IOS_OK, 250.0},
        {"(D10.1)", "25", rt::IOS_OK, 2.5},
        {"(F4.0)", "12.5XXXXX", rt::IOS_OK, 12.5},
        {"(5X,F5.0)", "99999  2.5", rt::IOS_OK, 2.5},
        {"(F10.0)", "1E-400", rt::IOS_OK, 0.0},
        {"(F10.0)", "1.2.3", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "ABC", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1E", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1E+", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1-", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "-", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", ".", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "E5", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1.5E3X", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1,5", rt::IOS_BAD_VALUE, 0.0},
        {"(F10.0)", "1E400", rt::IOS_BAD_VALUE, 0.0},
    };
    for (const auto& c : cases) {
        double got = -99.0;
        EXPECT_EQ(rt::read_record(c.layout, c.record, {got}), c.status) << c.layout << " [" << c.record << "]";
        if (c.status == rt::IOS_OK) {
            EXPECT_EQ(got, c.want) << c.layout << " [" << c.record << "]";
        }
    }
    float f = 0;
    EXPECT_EQ(rt::read_record("(F10.0)", "0.1", {f}), rt::IOS_OK);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(rt::read_record("(F10.3)", "100", {f}), rt::IOS_OK);
    EXPECT_EQ(f, 0.1f);
}

TEST(FormatIn, IntegerFields) {
    struct Case {
        const char* layout;
        std::string record;
        int status16;
        std::int16_t want16;
        int status32;
        std::int32_t want32;
    };
    const Case cases[] = {
        {"(I5)", "   42", rt::IOS_OK, 42, rt::IOS_OK, 42},
        {"(I5)", "  -7 ", rt::IOS_OK, -7, rt::IOS_OK, -7},
        {"(I5)", " 1 2 ", rt::IOS_OK, 12, rt::IOS_OK, 12},
        {"(I5)", "     ", rt::IOS_OK, 0, rt::IOS_OK, 0},
        {"(I5)", "", rt::IOS_OK, 0, rt::IOS_OK, 0},
        {"(I5)", "+3", rt::IOS_OK, 3, rt::IOS_OK, 3},
        {"(I6)", "-32768", rt::IOS_OK, -32768, rt::IOS_OK, -32768},
        {"(I5)", "32767", rt::IOS_OK, 32767, rt::IOS_OK, 32767},
        {"(I5)", "32768", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, 32768},
        {"(I6)", "-32769", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, -32769},
        {"(I11)", "-2147483648", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, INT32_MIN},
        {"(I10)", "2147483648", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(I20)", "99999999999999999999", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(I5)", "4.5", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(I5)", "1-2", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(I5)", "-", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(I5)", "12AB", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"(2X,I2)", "ab12", rt::IOS_OK, 12, rt::IOS_OK, 12},
    };
    for (const auto& c : cases) {
        std::int16_t v16 = 99;
        std::int32_t v32 = 99;
        EXPECT_EQ(rt::read_record(c.layout, c.record, {v16}), c.status16) << c.layout << " [" << c.record << "]";
        if (c.status16 == rt::IOS_OK) {
            EXPECT_EQ(v16, c.want16) << c.layout << " [" << c.record << "]";
        }
        EXPECT_EQ(rt::read_record(c.layout, c.record, {v32}), c.status32) << c.layout << " [" << c.record << "]";
        if (c.status32 == rt::IOS_OK) {
            EXPECT_EQ(v32, c.want32) << c.layout << " [" << c.record << "]";
        }
    }
}

TEST(FormatIn, SeveralFieldsInOneRecord) {
    std::int16_t a = 0, b = 0;
    double x = 0;
    std::string name;
    EXPECT_EQ(rt::read_record("(2I3,F8.2,1X,A)", "  1 -2  123456 REST", {a, b, x, name}), rt::IOS_OK);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(x, 1234.56);
    EXPECT_EQ(name, "REST");
    // A record shorter than the fields reads as blank-padded.
    a = 5, b = 5;
    EXPECT_EQ(rt::read_record("(I5,I5)", "   12", {a, b}), rt::IOS_OK);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 0);
}

TEST(FormatIn, SlashesAndReversionTakeRecords) {
    {
        Records r{{"12", "34"}};
        std::int16_t a = 0, b = 0;
        const InItem t[] = {a, b};
        EXPECT_EQ(rt::read_records("(I2/I2)", t, Records::source, &r), rt::IOS_OK);
        EXPECT_EQ(a, 12);
        EXPECT_EQ(b, 34);
        EXPECT_EQ(r.calls, 2);
    }
    {
        Records r{{" 1 2", " 3", "unused"}};
        std::int32_t v[3] = {};
        const InItem t[] = {v[0], v[1], v[2]};
        EXPECT_EQ(rt::read_records("(2I2)", t, Records::source, &r), rt::IOS_OK);
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], 2);
        EXPECT_EQ(v[2], 3);
        EXPECT_EQ(r.next, 2u);
    }
    {
        // A slash before the next data descriptor is taken even when the
        // targets are used up.
        Records r{{"7", "skipped", "next"}};
        std::int16_t a = 0;
        const InItem t[] = {a};
        EXPECT_EQ(rt::read_records("(I1/)", t, Records::source, &r), rt::IOS_OK);
        EXPECT_EQ(a, 7);
        EXPECT_EQ(r.next, 2u);
    }
    {
        Records r{{"12"}};
        std::int16_t a = 0, b = 0;
        const InItem t[] = {a, b};
        EXPECT_EQ(rt::read_records("(I2/I2)", t, Records::source, &r), rt::IOS_END);
        EXPECT_EQ(a, 12);
    }
    {
        Records r{{}};
        std::string s;
        const InItem t[] = {s};
        EXPECT_EQ(rt::read_records("(A)", t, Records::source, &r), rt::IOS_END);
    }
    std::int16_t a = 0, b = 0;
    EXPECT_EQ(rt::read_record("(I2/I2)", "12", {a, b}), rt::IOS_END);
}

TEST(FormatIn, LayoutFaults) {
    Records r{{"12"}};
    std::int16_t a = 0;
    double x = 0;
    std::string s;
    const InItem t[] = {a};
    EXPECT_EQ(rt::read_records("(I2", t, Records::source, &r), rt::IOS_BAD_LAYOUT);
    EXPECT_EQ(r.calls, 0);  // no record is used up by a bad layout
    EXPECT_EQ(rt::read_record("('X',I2)", "X12", {a}), rt::IOS_BAD_LAYOUT);
    EXPECT_EQ(rt::read_record("(2HAB,I2)", "AB12", {a}), rt::IOS_BAD_LAYOUT);
    EXPECT_EQ(rt::read_record("(I5)", "1.5", {x}), rt::IOS_LAYOUT_MISMATCH);
    EXPECT_EQ(rt::read_record("(F5.0)", "12", {a}), rt::IOS_LAYOUT_MISMATCH);
    EXPECT_EQ(rt::read_record("(A)", "AB", {x}), rt::IOS_LAYOUT_MISMATCH);
    EXPECT_EQ(rt::read_record("(I5)", "12", {s}), rt::IOS_LAYOUT_MISMATCH);
    EXPECT_EQ(rt::read_record("(F5.0)", "12", {s}), rt::IOS_LAYOUT_MISMATCH);
}

TEST(ListIn, RealValues) {
    struct Case {
        std::string record;
        int status;
        double want;
    };
    const Case cases[] = {
        {"12", rt::IOS_OK, 12.0},
        {"  -1.5", rt::IOS_OK, -1.5},
        {".5", rt::IOS_OK, 0.5},
        {"5.", rt::IOS_OK, 5.0},
        {"1.5E3", rt::IOS_OK, 1500.0},
        {"1.5D3", rt::IOS_OK, 1500.0},
        {"1.5e-3", rt::IOS_OK, 0.0015},
        {"+2", rt::IOS_OK, 2.0},
        {"3,4", rt::IOS_OK, 3.0},
        {"7/", rt::IOS_OK, 7.0},
        {"  8  9", rt::IOS_OK, 8.0},
        {"\t6", rt::IOS_OK, 6.0},
        {"", rt::IOS_END, 0.0},
        {"    ", rt::IOS_END, 0.0},
        {",5", rt::IOS_BAD_VALUE, 0.0},
        {"  /", rt::IOS_BAD_VALUE, 0.0},
        {"abc", rt::IOS_BAD_VALUE, 0.0},
        {"1.5x", rt::IOS_BAD_VALUE, 0.0},
        {"1..5", rt::IOS_BAD_VALUE, 0.0},
        {"-", rt::IOS_BAD_VALUE, 0.0},
        {"3*1.5", rt::IOS_BAD_VALUE, 0.0},
        {"1 2", rt::IOS_OK, 1.0},  // blanks end a value, they are not ignored
    };
    for (const auto& c : cases) {
        double got = -99.0;
        EXPECT_EQ(rt::parse_list_value(c.record, got), c.status) << "[" << c.record << "]";
        if (c.status == rt::IOS_OK) {
            EXPECT_EQ(got, c.want) << "[" << c.record << "]";
        } else {
            EXPECT_EQ(got, -99.0) << "[" << c.record << "] left as it was";
        }
    }
    float f = 0;
    EXPECT_EQ(rt::parse_list_value("0.1", f), rt::IOS_OK);
    EXPECT_EQ(f, 0.1f);
}

TEST(ListIn, IntegerValues) {
    struct Case {
        std::string record;
        int status16;
        std::int16_t want16;
        int status32;
        std::int32_t want32;
    };
    const Case cases[] = {
        {"  12", rt::IOS_OK, 12, rt::IOS_OK, 12},
        {"+12,", rt::IOS_OK, 12, rt::IOS_OK, 12},
        {"-32768", rt::IOS_OK, -32768, rt::IOS_OK, -32768},
        {"32767", rt::IOS_OK, 32767, rt::IOS_OK, 32767},
        {"32768", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, 32768},
        {"-32769", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, -32769},
        {"2147483647", rt::IOS_BAD_VALUE, 0, rt::IOS_OK, INT32_MAX},
        {"2147483648", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"99999999999999999999", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"1.5", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"1E3", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"x", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {",", rt::IOS_BAD_VALUE, 0, rt::IOS_BAD_VALUE, 0},
        {"", rt::IOS_END, 0, rt::IOS_END, 0},
        {"   ", rt::IOS_END, 0, rt::IOS_END, 0},
    };
    for (const auto& c : cases) {
        std::int16_t v16 = 99;
        std::int32_t v32 = 99;
        EXPECT_EQ(rt::parse_list_value(c.record, v16), c.status16) << "[" << c.record << "]";
        EXPECT_EQ(v16, c.status16 == rt::IOS_OK ? c.want16 : 99) << "[" << c.record << "]";
        EXPECT_EQ(rt::parse_list_value(c.record, v32), c.status32) << "[" << c.record << "]";
        EXPECT_EQ(v32, c.status32 == rt::IOS_OK ? c.want32 : 99) << "[" << c.record << "]";
    }
}

}  // namespace
