// The field-list codec: one list laid out as exact bytes, taken back to the
// same values, a short record refused without a change, a longer one read,
// and a list that spans two values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/fields.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record with a field of every kind, at the offsets in the comments.
struct Sample {
    std::int16_t count = 0;
    std::uint16_t word = 0;
    std::int32_t total = 0;
    float ratio = 0.0f;
    double value = 0.0;
    bool on = false;
    std::string name;
    std::array<std::int16_t, 2> pair{};
};

constexpr auto sample_fields = [](auto& io, auto& s) {
    io.i16(s.count);                    // 0
    io.u16(s.word);                     // 2
    io.i32(s.total);                    // 4
    io.f32(s.ratio);                    // 8
    io.f64(s.value);                    // 12
    io.logical(s.on);                   // 20
    io.text(s.name, 4);                 // 24
    io.unused(2);                       // 28
    for (auto& w : s.pair) io.i16(w);   // 30
};

Sample filled() {
    Sample s;
    s.count = -2;
    s.word = 0xBEEF;
    s.total = 728;
    s.ratio = 1.0f;
    s.value = -2.5;
    s.on = true;
    s.name = "AB";
    s.pair = {1, -32768};
    return s;
}

// The bytes of filled(), from the IEEE and two's-complement layouts.
const Bytes kFilledBytes = {
    0xFE, 0xFF,                     // -2
    0xEF, 0xBE,                     // 0xBEEF
    0xD8, 0x02, 0x00, 0x00,         // 728
    0x00, 0x00, 0x80, 0x3F,         // 1.0f
    0, 0, 0, 0, 0, 0, 0x04, 0xC0,   // -2.5
    0xFF, 0x00, 0x00, 0x00,         // true
    'A', 'B', ' ', ' ',             // "AB" padded to 4
    0x00, 0x00,                     // unused
    0x01, 0x00, 0x00, 0x80,         // 1, -32768
};

// A sample as it comes back: its text at the field's full width.
Sample as_read(Sample s) {
    s.name = rt::fixtext::fit(s.name, 4);
    return s;
}

void expect_same(const Sample& a, const Sample& b) {
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.word, b.word);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.on, b.on);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.pair, b.pair);
}

TEST(FieldList, EncodesEachFieldAtItsOffset) {
    EXPECT_EQ(rt::le::encode(sample_fields, filled()), kFilledBytes);
    EXPECT_EQ(rt::le::size_of(sample_fields, Sample{}), kFilledBytes.size());
}

// Encoding into room already there puts the same bytes, leaves the bytes
// after them alone, and puts nothing into room too small for the list.
TEST(FieldList, EncodingInPlacePutsTheSameBytes) {
    Bytes room(kFilledBytes.size() + 3, 0x5A);
    ASSERT_EQ(rt::le::encode_at(room, sample_fields, filled()), kFilledBytes.size());
    EXPECT_EQ(Bytes(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(kFilledBytes.size())), kFilledBytes);
    EXPECT_EQ(Bytes(room.end() - 3, room.end()), (Bytes{0x5A, 0x5A, 0x5A}));
    // Room too small: the fields that fit whole are put, nothing after them.
    const struct { std::size_t room, whole; } cases[] = {{0, 0}, {3, 2}, {23, 20}, {kFilledBytes.size() - 1, 32}};
    for (const auto& c : cases) {
        Bytes small(c.room, 0x5A);
        EXPECT_EQ(rt::le::encode_at(small, sample_fields, filled()), 0u) << c.room;
        for (std::size_t i = 0; i < c.room; ++i)
            EXPECT_EQ(small[i], i < c.whole ? kFilledBytes[i] : 0x5A) << c.room << " byte " << i;
    }
}

TEST(FieldList, DecodesWhatItEncodes) {
    const Sample cases[] = {Sample{}, filled(), [] {
                                Sample s = filled();
                                s.count = 32767;
                                s.total = -1;
                                s.on = false;
                                s.name = "WXYZ";
                                return s;
                            }()};
    for (const Sample& c : cases) {
        Sample back;
        back.name = "old";
        ASSERT_TRUE(rt::le::decode(rt::le::encode(sample_fields, c), sample_fields, back));
        expect_same(back, as_read(c));
    }
}

TEST(FieldList, TextsAreCutToTheirWidthAndUnusedBytesAreSkipped) {
    Sample s;
    s.name = "ABCDEFG";
    const Bytes bytes = rt::le::encode(sample_fields, s);
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 28), "ABCD");
    Bytes marked = bytes;
    marked[28] = 0x55;  // whatever the unused bytes hold, they are not data
    marked[29] = 0xAA;
    Sample back;
    ASSERT_TRUE(rt::le::decode(marked, sample_fields, back));
    EXPECT_EQ(back.name, "ABCD");
    EXPECT_EQ(back.pair, s.pair);
}

TEST(FieldList, AShortRecordChangesNothingAndALongerOneIsRead) {
    const Sample before = filled();
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{20}, kFilledBytes.size() - 1}) {
        Sample s = before;
        const Bytes cut(kFilledBytes.begin(), kFilledBytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(rt::le::decode(cut, sample_fields, s)) << length;
        expect_same(s, before);
    }
    Bytes longer = kFilledBytes;
    longer.resize(kFilledBytes.size() + 10, 0x77);  // the filler after a record's fields
    Sample s;
    ASSERT_TRUE(rt::le::decode(longer, sample_fields, s));
    expect_same(s, as_read(filled()));
}

// A record whose fields come from two blocks, and a field of the second
// block that the list leaves alone.
struct Head {
    std::int16_t number = 0;
};
struct Tail {
    double x = 0.0;
    int kept = 0;  // not in the record
};

TEST(FieldList, AListMaySpanSeveralValues) {
    constexpr auto fields = [](auto& io, auto& head, auto& tail) {
        io.i16(head.number);
        io.f64(tail.x);
    };
    const Bytes bytes = rt::le::encode(fields, Head{7}, Tail{1.0, 99});
    EXPECT_EQ(bytes, (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    Head h;
    Tail t{0.0, 5};
    ASSERT_TRUE(rt::le::decode(bytes, fields, h, t));
    EXPECT_EQ(h.number, 7);
    EXPECT_EQ(t.x, 1.0);
    EXPECT_EQ(t.kept, 5);
    // Too short for the second value: neither changes.
    Head h2{3};
    Tail t2{2.0, 5};
    EXPECT_FALSE(rt::le::decode(std::span(bytes).first(6), fields, h2, t2));
    EXPECT_EQ(h2.number, 3);
    EXPECT_EQ(t2.x, 2.0);
}

}  // namespace
