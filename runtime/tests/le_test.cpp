// Little-endian fields: exact byte patterns, round trips, the logical rule
// and the record writer and reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/le.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct PatternCase {
    const char* what;
    std::function<void(std::span<std::uint8_t>)> put;
    Bytes bytes;  // expected at offset 1 (byte 0 and the byte after stay untouched)
};

TEST(LittleEndian, FieldsHaveTheirExactBytePatterns) {
    using namespace rt::le;
    // Real patterns from the IEEE layouts: 1.0f = 0x3F800000, -2.5 =
    // sign 1, exponent 1024, fraction 0.25 -> 0xC004000000000000.
    const PatternCase cases[] = {
        {"u16", [](auto b) { put_u16(b, 1, 0x1234); }, {0x34, 0x12}},
        {"i16 -2", [](auto b) { put_i16(b, 1, -2); }, {0xFE, 0xFF}},
        {"i16 min", [](auto b) { put_i16(b, 1, -32768); }, {0x00, 0x80}},
        {"u32", [](auto b) { put_u32(b, 1, 0x01020304u); }, {0x04, 0x03, 0x02, 0x01}},
        {"i32 -1", [](auto b) { put_i32(b, 1, -1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"i32 728", [](auto b) { put_i32(b, 1, 728); }, {0xD8, 0x02, 0x00, 0x00}},
        {"f32 1.0", [](auto b) { put_f32(b, 1, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"f64 1.0", [](auto b) { put_f64(b, 1, 1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"f64 -2.5", [](auto b) { put_f64(b, 1, -2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        {"u64", [](auto b) { put_u64(b, 1, 0x0102030405060708ull); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"logical true", [](auto b) { put_logical(b, 1, true); }, {0xFF, 0x00, 0x00, 0x00}},
        {"logical false", [](auto b) { put_logical(b, 1, false); }, {0x00, 0x00, 0x00, 0x00}},
        {"text padded", [](auto b) { put_text(b, 1, 4, "AB"); }, {'A', 'B', ' ', ' '}},
        {"text cut", [](auto b) { put_text(b, 1, 3, "ABCDEF"); }, {'A', 'B', 'C'}},
    };
    for (const auto& c : cases) {
        Bytes buf(c.bytes.size() + 2, 0xAA);
        c.put(buf);
        Bytes inner(buf.begin() + 1, buf.end() - 1);
        EXPECT_EQ(inner, c.bytes) << c.what;
        EXPECT_EQ(buf.front(), 0xAA) << c.what;
        EXPECT_EQ(buf.back(), 0xAA) << c.what;
    }
}

TEST(LittleEndian, ValuesReadBackFromTheirBytes) {
    using namespace rt::le;
    Bytes b(16, 0);
    const std::int16_t i16s[] = {0, 1, -1, 32767, -32768, 0x1234};
    for (auto v : i16s) {
        put_i16(b, 3, v);
        EXPECT_EQ(get_i16(b, 3), v);
        EXPECT_EQ(get_u16(b, 3), static_cast<std::uint16_t>(v));
    }
    const std::int32_t i32s[] = {0, -1, 728, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    for (auto v : i32s) {
        put_i32(b, 5, v);
        EXPECT_EQ(get_i32(b, 5), v);
    }
    const double f64s[] = {0.0, -0.0, 1.0E20, -1234.5678, 3.141592653589793, 1e-300};
    for (auto v : f64s) {
        put_f64(b, 7, v);
        EXPECT_EQ(get_u64(b, 7), std::bit_cast<std::uint64_t>(v));
        EXPECT_EQ(get_f64(b, 7), v);
    }
    const float f32s[] = {0.0f, 1.5f, -7.25f, 1.0E20f, 32767.0f};
    for (auto v : f32s) {
        put_f32(b, 2, v);
        EXPECT_EQ(get_f32(b, 2), v);
    }
    // Known bytes decoded, independent of the writer.
    const Bytes one_f32 = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(get_f32(one_f32, 0), 1.0f);
    const Bytes minus_two_and_half = {0, 0, 0, 0, 0, 0, 0x04, 0xC0};
    EXPECT_EQ(get_f64(minus_two_and_half, 0), -2.5);
}

TEST(LittleEndian, LogicalIsTrueWhenItsFirstByteIsSet) {
    struct Case {
        Bytes bytes;
        bool value;
    };
    const Case cases[] = {
        {{0xFF, 0, 0, 0}, true},
        {{0x01, 0, 0, 0}, true},
        {{0x00, 0, 0, 0}, false},
        {{0x00, 0xFF, 0xFF, 0xFF}, false},  // only the first byte counts
        {{0x80, 0x12, 0, 0}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::le::get_logical(c.bytes, 0), c.value);
}

TEST(LittleEndian, WriterLaysFieldsInOrderAndReaderTakesThemBack) {
    rt::le::Writer w;
    w.i16(-2).i32(728).f64(1.0).logical(true).text(4, "AB").zeros(2).f32(1.0f).u16(0xBEEF);
    const Bytes expected = {0xFE, 0xFF,                                  // i16
                            0xD8, 0x02, 0x00, 0x00,                      // i32
                            0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                // f64
                            0xFF, 0, 0, 0,                               // logical
                            'A', 'B', ' ', ' ',                          // text
                            0, 0,                                        // zeros
                            0x00, 0x00, 0x80, 0x3F,                      // f32
                            0xEF, 0xBE};                                 // u16
    EXPECT_EQ(w.bytes(), expected);
    EXPECT_EQ(w.size(), expected.size());

    rt::le::Reader r(expected);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i32(), 728);
    EXPECT_EQ(r.f64(), 1.0);
    EXPECT_TRUE(r.logical());
    EXPECT_EQ(r.text(4), "AB  ");
    r.skip(2);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(r.u16(), 0xBEEF);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.pos(), expected.size());
}

// Every field kind lands where it belongs when the buffer has to grow for it,
// whether the writer starts empty or from a smaller reused buffer: growing
// moves the bytes, so a field put into the old room would be lost.
TEST(LittleEndian, EachFieldKindSurvivesTheBufferGrowingUnderIt) {
    struct Case {
        const char* kind;
        void (*put)(rt::le::Writer&);
        Bytes field;
    };
    const Case cases[] = {
        {"i16", [](rt::le::Writer& w) { w.i16(-2); }, {0xFE, 0xFF}},
        {"u16", [](rt::le::Writer& w) { w.u16(0xBEEF); }, {0xEF, 0xBE}},
        {"i32", [](rt::le::Writer& w) { w.i32(728); }, {0xD8, 0x02, 0, 0}},
        {"f32", [](rt::le::Writer& w) { w.f32(1.0f); }, {0, 0, 0x80, 0x3F}},
        {"f64", [](rt::le::Writer& w) { w.f64(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"logical", [](rt::le::Writer& w) { w.logical(true); }, {0xFF, 0, 0, 0}},
        {"text", [](rt::le::Writer& w) { w.text(3, "AB"); }, {'A', 'B', ' '}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        rt::le::Writer empty;
        c.put(empty);
        EXPECT_EQ(empty.bytes(), c.field);

        // Thirty fields in a row from one byte of room: the buffer moves several times.
        rt::le::Writer reused(Bytes(1, 0x55));
        Bytes expected;
        for (int i = 0; i < 30; ++i) {
            c.put(reused);
            expected.insert(expected.end(), c.field.begin(), c.field.end());
        }
        EXPECT_EQ(reused.bytes(), expected);
    }
}

TEST(LittleEndian, ReaderPastTheEndFlagsAndYieldsZeros) {
    const Bytes b = {1, 0, 0};
    rt::le::Reader r(b);
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i32(), 0);  // needs 4, 1 left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.i16(), 0);  // stays failed even where bytes would remain
    EXPECT_EQ(r.text(3), "   ");
}

}  // namespace
