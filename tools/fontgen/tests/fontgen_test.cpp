// The font tool: reading Hershey glyphs, thinning strokes to fit a record,
// laying glyphs out as stroke words, and the shipped fonts "FONT.$DB" and
// "EPSON.$CH" rebuilt from the Hershey package and compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fontgen/fontrec.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using fontgen::Glyph;
using fontgen::Point;

const char* kHersheyFolder = "/usr/share/hershey-fonts";

// Word n (from 1) of a record, little-endian.
int word_at(const std::string& b, int n) { return testkit::le_i16(b, 2 * static_cast<std::size_t>(n - 1)); }

// A committed font file.
std::string shipped(const char* name) { return testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/fonts/" + name); }

TEST(Jhf, GlyphsAndStrokes) {
    // Two glyphs; the second is continued on a second line. Coordinates are
    // letters, 'R' being 0; " R" lifts the pen.
    std::istringstream in(
        "  501  9I[RFJ[ RRFZ[ RMTWT\n"
        "  710  6MWRYQZR[\n"
        "SZRY\n");
    std::vector<Glyph> glyphs;
    std::string error;
    ASSERT_TRUE(fontgen::read_jhf(in, glyphs, error)) << error;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].number, 501);
    EXPECT_EQ(glyphs[0].left, -9);
    EXPECT_EQ(glyphs[0].right, 9);
    ASSERT_EQ(glyphs[0].strokes.size(), 3u);
    EXPECT_EQ(glyphs[0].strokes[0], (std::vector<Point>{{0, -12}, {-8, 9}}));
    EXPECT_EQ(glyphs[0].strokes[2], (std::vector<Point>{{-5, 2}, {5, 2}}));
    ASSERT_EQ(glyphs[1].strokes.size(), 1u);
    EXPECT_EQ(glyphs[1].strokes[0], (std::vector<Point>{{0, 7}, {-1, 8}, {0, 9}, {1, 8}, {0, 7}}));
    EXPECT_EQ(fontgen::words_of(glyphs[0]), 2u + 6u);

    std::istringstream bad("this is no glyph line\n");
    EXPECT_FALSE(fontgen::read_jhf(bad, glyphs, error));
    std::istringstream cut("  501  9I[RFJ[\n");
    EXPECT_FALSE(fontgen::read_jhf(cut, glyphs, error));
}

TEST(Thinning, TakesOutTheFlattestPointsFirst) {
    // One stroke with a nearly straight point (1 off the line) and a sharp
    // corner (10 off), and a stroke of two points that cannot lose any.
    Glyph g;
    g.strokes = {{{0, 0}, {10, 1}, {20, 0}, {20, 10}}, {{0, 5}, {5, 5}}};
    std::vector<Glyph> glyphs = {g};
    fontgen::Thinning t;
    ASSERT_TRUE(fontgen::thin_to_fit(glyphs, 2 + 5, t));  // one point too many
    EXPECT_EQ(t.points_removed, 1u);
    EXPECT_NEAR(t.largest_deviation, 1.0, 1e-9);
    EXPECT_EQ(glyphs[0].strokes[0], (std::vector<Point>{{0, 0}, {20, 0}, {20, 10}}));
    EXPECT_EQ(glyphs[0].strokes[1].size(), 2u);

    // Down to the bare stroke ends; below that it cannot fit.
    ASSERT_TRUE(fontgen::thin_to_fit(glyphs, 2 + 4, t));
    EXPECT_EQ(glyphs[0].strokes[0], (std::vector<Point>{{0, 0}, {20, 10}}));
    EXPECT_FALSE(fontgen::thin_to_fit(glyphs, 5, t));

    // A font that fits already is left alone.
    std::vector<Glyph> small = {g};
    ASSERT_TRUE(fontgen::thin_to_fit(small, 100, t));
    EXPECT_EQ(t.points_removed, 0u);
    EXPECT_EQ(small[0].strokes, g.strokes);
}

TEST(Layout, StrokeWordsAndIndex) {
    // A dash from Hershey (-9, 0) to (9, 0) in code 33 of a three-code font;
    // codes 32 and 34 have no glyph and share one empty glyph.
    Glyph dash;
    dash.number = 724;
    dash.strokes = {{{-9, 0}, {9, 0}}};
    const std::vector<std::optional<Glyph>> by_code = {std::nullopt, dash, std::nullopt};
    const fontgen::Cell cell;  // 24 by 21 units, reference (32, 32), Hershey baseline 9
    const fontgen::Layout layout{32, 3, 10};
    fontgen::FontWords font;
    std::string error;
    ASSERT_TRUE(fontgen::lay_out(by_code, cell, layout, font, error)) << error;
    EXPECT_EQ(font.xdiv, 24);
    EXPECT_EQ(font.ydiv, 21);
    EXPECT_EQ(font.index, (std::vector<std::int16_t>{1, 3, 1}));
    // The empty glyph: count 1 and the reference point (32, 32) = 0x2020.
    // The dash: count 3, the reference, pen up to x 32 + 12 - 9 = 35 and
    // y 32 + 9 = 41 (0x2329 negated), pen down to x 53 (0x3529).
    EXPECT_EQ(font.data, (std::vector<std::int16_t>{1, 0x2020, 3, 0x2020, -0x2329, 0x3529, 0, 0, 0, 0}));

    const std::vector<std::uint8_t> bytes = fontgen::record_bytes(font);
    ASSERT_EQ(bytes.size(), 2u * (2 + 3 + 10));
    EXPECT_EQ(bytes[0], 24);
    EXPECT_EQ(bytes[2], 21);
    EXPECT_EQ(bytes[4 + 2 * 3 + 8], 0xD7);  // -0x2329 = 0xDCD7, low byte first
    EXPECT_EQ(bytes[4 + 2 * 3 + 9], 0xDC);

    // Too many words for the record, and a point outside the stroke word.
    EXPECT_FALSE(fontgen::lay_out(by_code, cell, fontgen::Layout{32, 3, 5}, font, error));
    Glyph wide = dash;
    wide.strokes = {{{-50, 0}, {9, 0}}};
    EXPECT_FALSE(fontgen::lay_out({std::nullopt, wide, std::nullopt}, cell, layout, font, error));
}

TEST(ShippedFont, ItsIndexAndGlyphsHold) {
    const std::string b = shipped("FONT.$DB");
    ASSERT_EQ(b.size(), 2296u);
    const int xdiv = word_at(b, 1), ydiv = word_at(b, 2);
    EXPECT_EQ(xdiv, 24);
    EXPECT_EQ(ydiv, 32);
    for (int code = 32; code <= 127; ++code) {
        SCOPED_TRACE(code);
        const int k = word_at(b, 3 + code - 32);
        ASSERT_GE(k, 1);
        const int m = word_at(b, 98 + k);
        ASSERT_GE(m, 1);
        ASSERT_LE(k + m, 1050);
        // The reference point is the cell's lower left corner.
        EXPECT_EQ(word_at(b, 98 + k + 1), 32 << 8 | 32);
        if (code == 32) {
            EXPECT_EQ(m, 1);  // the blank has no strokes
            continue;
        }
        ASSERT_GE(m, 3);
        EXPECT_LT(word_at(b, 98 + k + 2), 0);  // every glyph begins with the pen up
        for (int i = 2; i <= m; ++i) {
            const int w = std::abs(word_at(b, 98 + k + i));
            const int x = w >> 8 & 0x7F, y = w & 0x7F;
            EXPECT_TRUE(x >= 32 && x <= 56 && y >= 32 && y <= 64) << x << "," << y;
        }
    }
}

// The kernel's stroke cell: the Hershey origin goes to the middle of a cell
// 32 units high, the reference point to its lower left corner.
TEST(Layout, StrokeFontCellPutsTheHersheyBodyInTheCell) {
    Glyph dash;
    dash.number = 724;
    dash.strokes = {{{-9, 0}, {9, 0}}, {{0, -16}, {0, 16}}};
    fontgen::FontWords font;
    std::string error;
    ASSERT_TRUE(fontgen::lay_out({dash}, fontgen::kCharacterCell, fontgen::Layout{32, 1, 8}, font, error)) << error;
    EXPECT_EQ(font.ydiv, 32);
    // Reference (32, 32); the dash at y 32 + 16 = 48 from x 35 to 53; the bar
    // from the cell's top (64) to its foot (32).
    EXPECT_EQ(font.data, (std::vector<std::int16_t>{5, 0x2020, -0x2330, 0x3530, -0x2C40, 0x2C20, 0, 0}));
}

// A shipped font as the tests decode it: the record's bytes, the word that
// holds the index entry of code 0 and the word before the first glyph word.
struct ShippedFile {
    const char* name;
    std::string record;
    int index_base;
    int data_base;
};
std::vector<ShippedFile> shipped_fonts() {
    // FONT.$DB: INDEX(c - 31) in word 3 + c - 32, DATA(k) in word 98 + k.
    // EPSON.$CH, inside its 4-byte frame: INDEX(c) in word 2 + c, STROKE(k)
    // in word 129 + k.
    return {{"FONT.$DB", shipped("FONT.$DB"), 2 - 31, 98}, {"EPSON.$CH", shipped("EPSON.$CH").substr(4, 2458), 2, 129}};
}

// The points of a glyph of a shipped font in cell units from its reference
// point (x along the line, y up).
struct CellPoint {
    double x, y;
};
std::vector<CellPoint> glyph_points(const ShippedFile& f, int code) {
    const std::string& b = f.record;
    const int xdiv = word_at(b, 1), ydiv = word_at(b, 2);
    const int k = word_at(b, f.index_base + code), m = word_at(b, f.data_base + k);
    const int reference = word_at(b, f.data_base + k + 1);
    std::vector<CellPoint> points;
    for (int i = 2; i <= m; ++i) {
        const int w = std::abs(word_at(b, f.data_base + k + i));
        points.push_back({double((w >> 8 & 0x7F) - (reference >> 8 & 0x7F)) / xdiv,
                          double((w & 0x7F) - (reference & 0x7F)) / ydiv});
    }
    return points;
}

// Stroke text, the kernel's and the printer's, with path up or down puts
// each character one character height above or below the last: a capital
// and a letter with a descender stacked keep a gap between the top of the
// one and the foot of the other.
TEST(ShippedFont, StackedCharactersKeepAGap) {
    for (const ShippedFile& f : shipped_fonts()) {
        SCOPED_TRACE(f.name);
        double cap_top = -1e9, foot = 1e9;
        for (int code = 'A'; code <= 'Z'; ++code)
            for (const CellPoint& p : glyph_points(f, code)) cap_top = std::max(cap_top, p.y);
        for (int code : {'g', 'j', 'p', 'q', 'y'})
            for (const CellPoint& p : glyph_points(f, code)) foot = std::min(foot, p.y);
        // One cell up, the foot of a descender stays above the capitals.
        EXPECT_GT(1.0 + foot, cap_top + 0.1) << "capitals reach " << cap_top << ", descenders " << foot;
        // Digits, the labels of contours, lie well inside their cell.
        for (int code = '0'; code <= '9'; ++code)
            for (const CellPoint& p : glyph_points(f, code)) {
                EXPECT_GT(p.y, 0.1) << static_cast<char>(code);
                EXPECT_LT(p.y, 0.9) << static_cast<char>(code);
            }
    }
}

// Code 94 is the caret: a wedge pointing up, its tip between its two feet,
// in the upper part of the cell (no arrow's stem down to the line). Code 96
// is the grave accent: it falls from upper left to lower right, high in the
// cell (not an opening quote, whose head is at the bottom).
TEST(ShippedFont, CaretAndGraveAccent) {
    auto highest = [](const std::vector<CellPoint>& ps) {
        return *std::max_element(ps.begin(), ps.end(), [](auto& a, auto& c) { return a.y < c.y; });
    };
    auto lowest = [](const std::vector<CellPoint>& ps) {
        return *std::min_element(ps.begin(), ps.end(), [](auto& a, auto& c) { return a.y < c.y; });
    };
    for (const ShippedFile& f : shipped_fonts()) {
        SCOPED_TRACE(f.name);
        const std::vector<CellPoint> caret = glyph_points(f, '^');
        ASSERT_FALSE(caret.empty());
        const CellPoint tip = highest(caret);
        double left = 1e9, right = -1e9;
        for (const CellPoint& p : caret) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            EXPECT_GT(p.y, 0.4) << "a caret has no stem";
        }
        EXPECT_GT(tip.x, left + 0.1);
        EXPECT_LT(tip.x, right - 0.1);
        for (const CellPoint& p : caret) {
            if (p.x == left || p.x == right) {
                EXPECT_LT(p.y, tip.y - 0.2) << "the feet lie below the tip";
            }
        }

        const std::vector<CellPoint> grave = glyph_points(f, '`');
        ASSERT_FALSE(grave.empty());
        EXPECT_LT(highest(grave).x, lowest(grave).x) << "a grave accent falls to the right";
        EXPECT_GT(lowest(grave).y, 0.6) << "an accent stands high";
    }
}

TEST(Layout, CentredGlyphsTakeTheirCentreAsReference) {
    // A marker's reference point is Hershey (0, 0): x 32 + 12, y 32 + 9.
    Glyph plus;
    plus.number = 1;
    plus.centred = true;
    plus.strokes = {{{-2, 0}, {2, 0}}};
    fontgen::FontWords font;
    std::string error;
    ASSERT_TRUE(fontgen::lay_out({plus}, fontgen::Cell{}, fontgen::Layout{1, 1, 4}, font, error)) << error;
    EXPECT_EQ(font.data, (std::vector<std::int16_t>{3, 44 << 8 | 41, -(42 << 8 | 41), 46 << 8 | 41}));
}

// One Roman glyph per code 32 to 127 (a dash), and a marker font whose
// glyphs with strokes are plus signs.
std::vector<Glyph> dashes() {
    Glyph dash;
    dash.strokes = {{{-3, 0}, {3, 0}}};
    return std::vector<Glyph>(96, dash);
}

TEST(PrinterFont, MarkersThenRomanInOneRecord) {
    Glyph empty, plus;
    plus.strokes = {{{-2, 0}, {2, 0}}, {{0, -2}, {0, 2}}};
    std::vector<Glyph> markers = {empty, empty};
    for (int i = 0; i < 20; ++i) markers.push_back(plus);
    std::vector<std::uint8_t> record;
    fontgen::Thinning t;
    std::string error;
    ASSERT_TRUE(fontgen::build_printer_font(dashes(), markers, record, t, error)) << error;
    ASSERT_EQ(record.size(), 2458u);
    const std::string b(record.begin(), record.end());
    // Words 3 to 129 index the codes 1 to 127; the glyphs begin at word 130.
    auto glyph = [&](int code) { return word_at(b, 2 + code); };
    EXPECT_EQ(glyph(1), 1);                       // the first marker leads
    EXPECT_EQ(word_at(b, 129 + 1), 5);            // count 5: reference and four points
    EXPECT_EQ(word_at(b, 129 + 2), 44 << 8 | 48); // centred: the cell's middle
    for (int code = 2; code <= 16; ++code) EXPECT_EQ(glyph(code), 1 + 6 * (code - 1)) << code;
    const int empty_at = glyph(17);
    EXPECT_EQ(empty_at, 1 + 6 * 16);
    for (int code = 18; code <= 31; ++code) EXPECT_EQ(glyph(code), empty_at) << code;
    EXPECT_EQ(word_at(b, 129 + empty_at), 1);
    // The Roman glyphs keep the cell's lower left corner as their reference.
    EXPECT_EQ(glyph(32), empty_at + 2);
    EXPECT_EQ(word_at(b, 129 + glyph(32) + 1), 32 << 8 | 32);
    EXPECT_EQ(glyph(127), empty_at + 2 + 4 * 95);

    // Too few markers, or a Roman font of the wrong size, are refused.
    EXPECT_FALSE(fontgen::build_printer_font(dashes(), {plus, plus}, record, t, error));
    EXPECT_NE(error.find("16 glyphs"), std::string::npos) << error;
    EXPECT_FALSE(fontgen::build_printer_font(std::vector<Glyph>(3, plus), markers, record, t, error));
}

// The shipped printer font: one framed record of 2458 bytes, every glyph
// inside the stroke array, markers centred in the cell, characters from its
// lower left corner.
TEST(ShippedFont, PrinterFontRecordHolds) {
    const std::string file = shipped("EPSON.$CH");
    ASSERT_EQ(file.size(), 2466u);
    for (std::size_t at : {std::size_t{0}, std::size_t{2462}}) {
        const std::string length = file.substr(at, 4);
        EXPECT_EQ(length, std::string("\xA2\x09\0\0", 4));  // 2466
    }
    const std::string b = file.substr(4, 2458);
    EXPECT_EQ(word_at(b, 1), 24);
    EXPECT_EQ(word_at(b, 2), 32);
    for (int code = 1; code <= 127; ++code) {
        SCOPED_TRACE(code);
        const int k = word_at(b, 2 + code);
        ASSERT_GE(k, 1);
        const int m = word_at(b, 129 + k);
        ASSERT_GE(m, 1);
        ASSERT_LE(k + m, 1100);
        const int reference = word_at(b, 129 + k + 1);
        if (code <= 16) {
            EXPECT_EQ(reference, 44 << 8 | 48);
            EXPECT_GE(m, 3);
        } else {
            EXPECT_EQ(reference, 32 << 8 | 32);
        }
        if (code >= 17 && code <= 32) {
            EXPECT_EQ(m, 1);
        }
        if (m > 1) {
            EXPECT_LT(word_at(b, 129 + k + 2), 0);  // every glyph begins with the pen up
        }
    }
}

// A font rebuilt from the Hershey folder equals the committed file; both
// fonts take the same characters, the printer font the markers besides.
bool hershey_fonts_installed() {
    for (const char* file : {fontgen::kRomanBase, fontgen::kRomanReplacements[0].file,
                             fontgen::kRomanReplacements[1].file, fontgen::kMarkerFont})
        if (!std::filesystem::exists(std::string(kHersheyFolder) + "/" + file)) return false;
    return true;
}
void expect_rebuilt_the_same(const char* kind, const char* name) {
    const std::string out = testkit::make_temp_dir() + "/" + name;
    testkit::RunSpec spec;
    spec.program = FONTGEN;
    spec.args = {kind, kHersheyFolder, out};
    const testkit::RunResult r = testkit::run(spec);
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(testkit::read_file(out), shipped(name));
}

TEST(ShippedFont, RebuiltFromTheHersheyFontIsTheSame) {
    if (!hershey_fonts_installed()) GTEST_SKIP() << "the package hershey-fonts-data is not installed";
    expect_rebuilt_the_same("stroke", "FONT.$DB");
}

TEST(ShippedFont, PrinterFontRebuiltFromTheHersheyFontsIsTheSame) {
    if (!hershey_fonts_installed()) GTEST_SKIP() << "the package hershey-fonts-data is not installed";
    expect_rebuilt_the_same("printer", "EPSON.$CH");
}

TEST(Tool, RefusesWhatIsNoRomanFont) {
    const std::string dir = testkit::make_temp_dir();
    testkit::RunSpec spec;
    spec.program = FONTGEN;
    spec.args = {"stroke", dir, dir + "/FONT.$DB"};
    testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.errors.find("cannot read " + dir + "/rowmans.jhf"), std::string::npos) << r.errors;
    spec.args = {"printer", dir, dir + "/EPSON.$CH"};  // the printer font takes the same characters
    r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.errors.find("cannot read " + dir + "/rowmans.jhf"), std::string::npos) << r.errors;
    spec.args = {"stroke", dir, dir + "/FONT.$DB"};
    testkit::write_file(dir + "/rowmans.jhf", "  501  9I[RFJ[ RRFZ[ RMTWT\n  502  3I[RFJ[\n");
    r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.errors.find("codes 32 to 127"), std::string::npos) << r.errors;
    spec.args = {"oops"};
    r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 2);
}

}  // namespace
