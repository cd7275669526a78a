// Stroke text: start points for every path and justification, the three
// precisions as the device sees them, the attribute setters and their
// errors, and the font file: glyphs stroked from a small font written here
// word by word, and fonts that are refused.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "graphics/tests/support.h"
#include "runtime/units.h"
#include "tools/testkit/testkit.h"

namespace {

using gfxtest::calls;
using gfxtest::errors_of;
using gfxtest::only;
using gfxtest::Pen;
using gfxtest::pen_path;
using gfxtest::expect_path;

// A font record laid out by hand: word 1 XDIV, word 2 YDIV, words 3..98 the
// index, words 99..1148 the stroke words; little-endian, 2296 bytes.
struct HandFont {
    std::int16_t xdiv = 10, ydiv = 20;
    std::array<std::int16_t, 96> index{};
    std::array<std::int16_t, 1050> data{};
    std::string bytes() const {
        std::string b(2296, '\0');
        auto put = [&](int word, std::int16_t v) {  // word from 1
            b[2 * (word - 1)] = static_cast<char>(v & 0xFF);
            b[2 * (word - 1) + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        put(1, xdiv);
        put(2, ydiv);
        for (int i = 0; i < 96; ++i) put(3 + i, index[i]);
        for (int i = 0; i < 1050; ++i) put(99 + i, data[i]);
        return b;
    }
};

std::int16_t word(int x, int y, bool down) {
    int w = x << 8 | y;
    return static_cast<std::int16_t>(down ? w : -w);
}

// 'A' (code 65): reference (10, 10), move to (10, 10), draw to (20, 10), draw
// to (20, 30): with XDIV 10 and YDIV 20 one width along the baseline, then
// one height up. Every other code: an empty glyph.
HandFont hand_font() {
    HandFont f;
    f.data[0] = 4;
    f.data[1] = word(10, 10, true);
    f.data[2] = word(10, 10, false);
    f.data[3] = word(20, 10, true);
    f.data[4] = word(20, 30, true);
    f.data[5] = 1;
    f.data[6] = word(10, 10, true);
    f.index.fill(6);
    f.index['A' - 32] = 1;
    return f;
}

class Text : public gfxtest::GraphicsTest {
protected:
    // World 0..10 on the whole device (device = world / 10).
    void start(const std::string& font_bytes = "") {
        if (!font_bytes.empty()) testkit::write_file("FONT.$DB", font_bytes);
        start_kernel();
        gfx::SWINDO(0, 0, 10, 10);
        gfx::NUVU3();
        calls.clear();
    }
};

TEST_F(Text, StartPointsForEveryPathAndJustification) {
    // Four characters with spacing 1.5 (n*sp = 6), width 0.2 along B = (0.2, 0)
    // and height 0.3 along V = (0, 0.3), from P = (1, 2). The start point is
    // P + kb*B + kv*V; kb and kv worked out for each case:
    //   right: kb = -3h,        kv = -v/2
    //   left:  kb = 3(h - 2),   kv = -v/2
    //   up:    kb = -h/2,       kv = -3v
    //   down:  kb = -h/2,       kv = 3(v - 2)
    struct Case {
        const char* path;
        int h, v;
        float kb, kv;
    };
    const std::vector<Case> cases = {
        {"RIGHT", 0, 0, 0, 0},      {"RIGHT", 1, 0, -3, 0},       {"RIGHT", 2, 0, -6, 0},
        {"RIGHT", 0, 1, 0, -0.5f},  {"RIGHT", 1, 1, -3, -0.5f},   {"RIGHT", 2, 1, -6, -0.5f},
        {"RIGHT", 0, 2, 0, -1},     {"RIGHT", 1, 2, -3, -1},      {"RIGHT", 2, 2, -6, -1},
        {"LEFT", 0, 0, -6, 0},      {"LEFT", 1, 0, -3, 0},        {"LEFT", 2, 0, 0, 0},
        {"LEFT", 0, 1, -6, -0.5f},  {"LEFT", 1, 1, -3, -0.5f},    {"LEFT", 2, 1, 0, -0.5f},
        {"LEFT", 0, 2, -6, -1},     {"LEFT", 1, 2, -3, -1},       {"LEFT", 2, 2, 0, -1},
        {"UP", 0, 0, 0, 0},         {"UP", 1, 0, -0.5f, 0},       {"UP", 2, 0, -1, 0},
        {"UP", 0, 1, 0, -3},        {"UP", 1, 1, -0.5f, -3},      {"UP", 2, 1, -1, -3},
        {"UP", 0, 2, 0, -6},        {"UP", 1, 2, -0.5f, -6},      {"UP", 2, 2, -1, -6},
        {"DOWN", 0, 0, 0, -6},      {"DOWN", 1, 0, -0.5f, -6},    {"DOWN", 2, 0, -1, -6},
        {"DOWN", 0, 1, 0, -3},      {"DOWN", 1, 1, -0.5f, -3},    {"DOWN", 2, 1, -1, -3},
        {"DOWN", 0, 2, 0, 0},       {"DOWN", 1, 2, -0.5f, 0},     {"DOWN", 2, 2, -1, 0},
    };
    const char* hwords[] = {"LEFT", "CENTER", "RIGHT"};
    const char* vwords[] = {"BOTTOM", "CENTER", "TOP"};
    start();
    gfx::SCHSIZ(0.2f, 0.3f);
    gfx::SCHSPC(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + hwords[c.h] + " " + vwords[c.v]);
        gfx::SCHPTH(c.path);
        gfx::SCHJST(hwords[c.h], vwords[c.v]);
        bool error = true;
        gfx::TXTDIR(error);
        ASSERT_FALSE(error);
        gfx::MOVAB2(1, 2);
        float x, y, z;
        gfx::TXTBEG(4, x, y, z);
        EXPECT_NEAR(x, 1 + c.kb * 0.2f, 1e-5);
        EXPECT_NEAR(y, 2 + c.kv * 0.3f, 1e-5);
        EXPECT_EQ(z, 0.0f);
    }
}

TEST_F(Text, DirectionFollowsTheUpVector) {
    start();
    gfx::SCHSIZ(0.2f, 0.3f);
    struct Case {
        float ux, uy;
        gfx::Vec3 b, v;
    };
    const std::vector<Case> cases = {
        {0, 1, {0.2f, 0, 0}, {0, 0.3f, 0}},
        {-1, 0, {0, 0.2f, 0}, {-0.3f, 0, 0}},  // text running up
        {0, -2, {-0.2f, 0, 0}, {0, -0.3f, 0}}, // upside down
        {3, 4, {0.16f, -0.12f, 0}, {0.18f, 0.24f, 0}},
    };
    for (const Case& c : cases) {
        gfx::SCHUP3(c.ux, c.uy, 0);
        bool error = true;
        gfx::TXTDIR(error);
        ASSERT_FALSE(error);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(gfx::CDIRCM.b[i], c.b[i], 1e-6);
            EXPECT_NEAR(gfx::CDIRCM.v[i], c.v[i], 1e-6);
        }
    }
}

TEST_F(Text, StringPrecision) {
    start();
    gfx::SCHPRC("STRING");
    gfx::SCHSIZ(0.5f, 1);
    gfx::SCHJST("CENTER", "BOTTOM");
    gfx::MOVAB2(5, 5);
    calls.clear();
    gfx::TEXT("ABCD");
    // Centred: starts half the text length (4 * 0.5 / 2 = 1) left of P.
    auto got = only({"DOMOVE", "DOSTRG"});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[0].f[0], 0.4f, 1e-6);  // the move of MOVAB3
    EXPECT_NEAR(got[1].f[0], 0.4f, 1e-6);  // the text's own move
    EXPECT_EQ(got[2].text, "ABCD");
    // The position moves on by the text's length.
    EXPECT_NEAR(got[3].f[0], 0.6f, 1e-6);
    EXPECT_NEAR(gfx::POSNCM.x, 6.0f, 1e-5);
}

TEST_F(Text, LongTextReachesTheDeviceAsItsFirst128Characters) {
    start();
    gfx::SCHPRC("STRING");
    gfx::SCHSIZ(0.01f, 0.01f);
    gfx::MOVAB2(1, 1);
    std::string text;
    for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('A' + i % 26));
    gfx::TEXT(text);
    auto strings = only({"DOSTRG"});
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, text.substr(0, 128));
}

TEST_F(Text, CharacterPrecisionPathUp) {
    start();
    gfx::SCHSIZ(0.5f, 1);
    gfx::SCHPTH("UP");
    gfx::MOVAB2(2, 3);
    calls.clear();
    gfx::TEXT("XYZ");  // character precision is the default
    // The device path is right while the characters are sent one by one,
    // each one height above the previous; then back to up.
    std::vector<std::string> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"DOCHRP", "DOMOVE", "DOMOVE", "DOSTRG", "DOMOVE", "DOSTRG", "DOMOVE",
                                             "DOSTRG", "DOMOVE", "DOCHRP"}));
    EXPECT_EQ(calls.front().i[0], 0);
    EXPECT_EQ(calls.back().i[0], 2);
    auto strings = only({"DOSTRG"});
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].text, "X");
    EXPECT_EQ(strings[1].text, "Y");
    EXPECT_EQ(strings[2].text, "Z");
    auto moves = only({"DOMOVE"});
    const float ys[] = {0.3f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(moves[i].f[0], 0.2f, 1e-6);
        EXPECT_NEAR(moves[i].f[1], ys[i], 1e-6);
    }
}

TEST_F(Text, CharacterPrecisionPathLeftAndRight) {
    start();
    gfx::SCHSIZ(0.5f, 1);
    gfx::SCHJST("RIGHT", "CENTER");
    gfx::SCHPTH("LEFT");
    gfx::MOVAB2(5, 5);
    calls.clear();
    gfx::TEXT("AB");
    // Left, h = 2, v = 1: the start is P - 0.5 V = (5, 4.5); A is sent one
    // advance to the left of it, B another.
    auto strings = only({"DOMOVE", "DOSTRG"});
    ASSERT_EQ(strings.size(), 6u);
    EXPECT_NEAR(strings[1].f[0], 0.45f, 1e-6);
    EXPECT_NEAR(strings[1].f[1], 0.45f, 1e-6);
    EXPECT_NEAR(strings[3].f[0], 0.40f, 1e-6);
    // The end: back to the start, and half the height up again.
    EXPECT_NEAR(strings.back().f[0], 0.5f, 1e-6);
    EXPECT_NEAR(strings.back().f[1], 0.5f, 1e-6);
    EXPECT_EQ(only({"DOCHRP"}).size(), 2u);

    calls.clear();
    gfx::SCHPTH("RIGHT");
    calls.clear();
    gfx::TEXT("AB");
    EXPECT_TRUE(only({"DOCHRP"}).empty());  // path right needs no change
}

TEST_F(Text, StrokePrecisionDrawsTheGlyphs) {
    start(hand_font().bytes());
    gfx::SCHPRC("STROKE");
    gfx::SCHSIZ(0.5f, 1);
    struct Case {
        const char* path;
        float px, py;
        std::vector<Pen> path_drawn;
    };
    const std::vector<Case> cases = {
        // Right from (1, 1): A at (1, 1) and (1.5, 1); the end is the moved-on position.
        {"RIGHT", 1, 1,
         {{'M', .1f, .1f}, {'M', .1f, .1f}, {'D', .15f, .1f}, {'D', .15f, .2f},
          {'M', .15f, .1f}, {'D', .2f, .1f}, {'D', .2f, .2f}, {'M', .2f, .1f}}},
        // Left from (5, 5): start P - 2B = (4, 5); each character one advance left first.
        {"LEFT", 5, 5,
         {{'M', .4f, .5f}, {'M', .35f, .5f}, {'M', .35f, .5f}, {'D', .4f, .5f}, {'D', .4f, .6f},
          {'M', .3f, .5f}, {'M', .3f, .5f}, {'D', .35f, .5f}, {'D', .35f, .6f}, {'M', .3f, .5f}}},
        // Up from (2, 2): A at (2, 2) and (2, 3).
        {"UP", 2, 2,
         {{'M', .2f, .2f}, {'M', .2f, .2f}, {'D', .25f, .2f}, {'D', .25f, .3f},
          {'M', .2f, .3f}, {'D', .25f, .3f}, {'D', .25f, .4f}, {'M', .2f, .4f}}},
        // Down from (2, 8): start P - 2V = (2, 6); each character one height down first.
        {"DOWN", 2, 8,
         {{'M', .2f, .6f}, {'M', .2f, .5f}, {'M', .2f, .5f}, {'D', .25f, .5f}, {'D', .25f, .6f},
          {'M', .2f, .4f}, {'M', .2f, .4f}, {'D', .25f, .4f}, {'D', .25f, .5f}, {'M', .2f, .4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        gfx::SCHPTH(c.path);
        gfx::MOVAB2(c.px, c.py);
        calls.clear();
        gfx::TEXT("AA");
        expect_path(pen_path(), c.path_drawn);
        // Pen 0: the text colour of the attributes, then the default line colour.
        auto colours = only({"DOCOLR"});
        ASSERT_EQ(colours.size(), 2u);
        EXPECT_EQ(colours[0].i[0], 0);
        EXPECT_EQ(colours[1].i[0], 7);
        EXPECT_TRUE(only({"DOSTRG", "DOCHRP"}).empty());
    }
}

TEST_F(Text, StrokeTextColoursFollowThePen) {
    start(hand_font().bytes());
    gfx::SCHPRC("STROKE");
    gfx::SETPEN(2);
    calls.clear();
    gfx::TEXT("A");
    auto colours = only({"DOCOLR"});
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].i[0], 12);  // pen 2's stroke-text colour
    EXPECT_EQ(colours[1].i[0], 2);   // and back to its line colour
}

TEST_F(Text, CodesWithoutGlyphsAdvanceOnly) {
    start(hand_font().bytes());
    gfx::SCHPRC("STROKE");
    gfx::SCHSIZ(0.5f, 1);
    gfx::MOVAB2(1, 1);
    calls.clear();
    gfx::TEXT(std::string("\x01\xC8 ", 3));  // below 32, above 127, a blank
    EXPECT_TRUE(only({"DOLINE"}).empty());
    EXPECT_NEAR(gfx::POSNCM.x, 2.5f, 1e-5);
}

TEST_F(Text, TheShippedFontStrokesEveryCharacter) {
    start();  // the font of the data folder
    ASSERT_EQ(gfx::FONTCM.loaded, 1);
    gfx::SCHPRC("STROKE");
    gfx::SCHSIZ(0.5f, 0.5f);
    for (int code = 33; code <= 126; ++code) {
        gfx::MOVAB2(5, 5);
        calls.clear();
        gfx::TEXT(std::string(1, static_cast<char>(code)));
        EXPECT_FALSE(only({"DOLINE"}).empty()) << code;
        // Every stroke stays within a generous box around the cell.
        for (const Pen& p : pen_path()) {
            EXPECT_GE(p.x, 0.5f - 0.05f) << code;
            EXPECT_LE(p.x, 0.55f + 0.05f) << code;
            EXPECT_GE(p.y, 0.5f - 0.05f) << code;
            EXPECT_LE(p.y, 0.55f + 0.05f) << code;
        }
    }
    gfx::MOVAB2(5, 5);
    calls.clear();
    gfx::TEXT(" ");
    EXPECT_TRUE(only({"DOLINE"}).empty());
}

// Stroked with path up, each character stands one character height above the
// last: with the shipped font a letter's descender stays clear of the
// capital below it, and a line of text keeps a gap below the next.
TEST_F(Text, StrokeTextStackedUpKeepsAGap) {
    start();  // the font of the data folder
    gfx::SCHPRC("STROKE");
    gfx::SCHSIZ(0.5f, 1.0f);
    gfx::SCHPTH("UP");
    gfx::MOVAB2(5, 2);
    auto extent_of = [](const char* text, float& low, float& high) {
        calls.clear();
        gfx::TEXT(text);
        low = 1e9f;
        high = -1e9f;
        const std::vector<Pen> path = pen_path();
        for (std::size_t i = 0; i < path.size(); ++i) {  // the points of the strokes, both ends
            if (path[i].op != 'D' && (i + 1 == path.size() || path[i + 1].op != 'D')) continue;
            low = std::min(low, path[i].y);
            high = std::max(high, path[i].y);
        }
    };
    float h_low, h_high, g_low, g_high;
    extent_of("H", h_low, h_high);
    extent_of("g", g_low, g_high);
    EXPECT_NEAR(gfx::POSNCM.y, 4.0f, 1e-5);  // two characters of height 1 above the start
    EXPECT_GT(g_low, h_high + 0.01f) << "H up to " << h_high << ", g from " << g_low;
}

TEST_F(Text, FontsThatAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    HandFont zero_index = hand_font();
    zero_index.index[10] = 0;
    HandFont index_past_end = hand_font();
    index_past_end.index[10] = 1051;
    HandFont negative_index = hand_font();
    negative_index.index[95] = -3;
    HandFont glyph_past_end = hand_font();
    glyph_past_end.index[20] = 1040;
    glyph_past_end.data[1039] = 12;  // words 1040 .. 1052
    HandFont empty_count = hand_font();
    empty_count.data[5] = 0;
    HandFont zero_divisor = hand_font();
    zero_divisor.xdiv = 0;
    const std::vector<Case> cases = {
        {"index entry 0", zero_index.bytes()},
        {"index entry past the stroke words", index_past_end.bytes()},
        {"negative index entry", negative_index.bytes()},
        {"glyph running past the stroke words", glyph_past_end.bytes()},
        {"glyph of no words", empty_count.bytes()},
        {"divisor 0", zero_divisor.bytes()},
        {"file too short", std::string(100, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfxtest::reset_blocks();
        testkit::write_file("FONT.$DB", c.bytes);
        EXPECT_EQ(errors_of([this] { start_kernel(); }), std::vector<int>{75});
        EXPECT_EQ(gfx::FONTCM.loaded, 0);
        gfx::SCHPRC("STROKE");
        calls.clear();
        gfx::TEXT("AKZ");
        EXPECT_TRUE(only({"DOLINE"}).empty());
    }
}

TEST_F(Text, NoFontFile) {
    ::setenv("DOS_ROOT", folder_.c_str(), 1);  // a data folder without the font
    EXPECT_EQ(errors_of([this] { start_kernel(); }), std::vector<int>{75});
    EXPECT_EQ(gfx::FONTCM.unit, 0);
    EXPECT_FALSE(rt::is_open(27));
    gfx::SCHPRC("STROKE");
    gfx::MOVAB2(0.5f, 0.5f);
    calls.clear();
    gfx::TEXT("AB");
    EXPECT_TRUE(only({"DOLINE"}).empty());
    EXPECT_NEAR(gfx::POSNCM.x, 0.7f, 1e-6);  // two advances of the default width 0.1
}

TEST_F(Text, SettersAndTheirErrors) {
    start();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<int> errors;
    };
    const std::vector<Case> cases = {
        {"size 0", [] { gfx::SCHSIZ(0, 1); }, {27}},
        {"negative height", [] { gfx::SCHSIZ(1, -1); }, {27}},
        {"plane normal too short", [] { gfx::SCHPLN(0, 0, 1e-6f); }, {28}},
        {"up vector too short", [] { gfx::SCHUP3(1e-6f, 0, 0); }, {29}},
        {"unknown path", [] { gfx::SCHPTH("SIDEWAYS"); }, {30}},
        {"unknown horizontal justification", [] { gfx::SCHJST("MIDDLE", "TOP"); }, {31}},
        {"unknown precision", [] { gfx::SCHPRC("PIXEL"); }, {32}},
        {"path by its first five characters", [] { gfx::SCHPTH("rightwards"); }, {}},
        {"justification off", [] { gfx::SCHJST("off", "off"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errors_of(c.call), c.errors);
    }
    EXPECT_EQ(gfx::CHATCM.path, gfx::kPathRight);
    EXPECT_EQ(gfx::CHATCM.horizontal, 0);
    EXPECT_EQ(gfx::CHATCM.width, 0.1f);
    EXPECT_EQ(gfx::CHATCM.precision, gfx::kPrecCharacter);

    // A good horizontal word with a bad vertical one: the centre is kept.
    EXPECT_EQ(errors_of([] { gfx::SCHJST("CENTER", "ABOVE"); }), std::vector<int>{31});
    EXPECT_EQ(gfx::CHATCM.horizontal, 1);
    EXPECT_EQ(gfx::CHATCM.vertical, 0);
}

TEST_F(Text, SettersSendToTheDevice) {
    start();
    gfx::SWINDO(0, 0, 10, 20);
    gfx::SVIEW(0, 0, 1, 0.5f);
    gfx::NUVU3();  // sx = 0.1, sy = 0.025
    calls.clear();
    gfx::SCHSIZ(2, 4);
    gfx::SCHSPC(0.25f);
    gfx::SCHUP3(0, 3, 0);
    gfx::SCHPTH("DOWN");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "DOTSIZ");
    EXPECT_FLOAT_EQ(calls[0].f[0], 0.2f);
    EXPECT_FLOAT_EQ(calls[0].f[1], 0.1f);
    EXPECT_EQ(calls[1].op, "DOCHSP");
    EXPECT_FLOAT_EQ(calls[1].f[0], 1.25f);
    EXPECT_EQ(calls[2].op, "DOCHDR");
    EXPECT_FLOAT_EQ(calls[2].f[1], 1.0f);
    EXPECT_EQ(calls[3].op, "DOCHRP");
    EXPECT_EQ(calls[3].i[0], 3);
    // x of the up vector is scaled by sy / sx for the device.
    calls.clear();
    gfx::SCHUP3(1, 0, 0);
    EXPECT_FLOAT_EQ(calls[0].f[0], 0.25f);
}

TEST_F(Text, TextThatHasNoDirectionIsSkipped) {
    start();
    gfx::SCHUP3(0, 0, 1);  // along the plane normal
    gfx::SCHPTH("UP");
    calls.clear();
    for (const char* precision : {"STRING", "CHARACTER", "STROKE"}) {
        gfx::SCHPRC(precision);
        EXPECT_EQ(errors_of([] { gfx::TEXT("A"); }), std::vector<int>{41}) << precision;
    }
    // Nothing reached the device; the device path was never touched.
    EXPECT_TRUE(calls.size() == only({"DOFLSH"}).size());
}

}  // namespace
