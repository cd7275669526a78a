// Building stroke-font records from Hershey glyphs: reading the glyphs of a
// ".jhf" file, thinning their strokes until a font fits its record, and
// laying the glyphs out as stroke words with an index. The layout (how many
// index entries, which code the first one is for, how many stroke words) and
// the character cell are parameters, so one builder serves every font record
// of the suite.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace fontgen {

// A Hershey glyph: left and right bounds and its strokes, in Hershey units
// (x to the right, y downwards, the glyph's centre at x = 0).
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
struct Glyph {
    int number = 0;  // the Hershey glyph number of the line
    int left = 0;
    int right = 0;
    std::vector<std::vector<Point>> strokes;
    // The reference point is the glyph's centre (Hershey (0, 0)), as for a
    // marker drawn centred on its point; else the cell's lower left corner,
    // as for a character.
    bool centred = false;
};

// Every glyph of a ".jhf" text, in file order. Lines that are continued
// onto the next line are joined. Returns false with a message on a line that
// is not a glyph.
bool read_jhf(std::istream& in, std::vector<Glyph>& glyphs, std::string& error);

// The character cell: xdiv units per character width, ydiv per character
// height; the glyph's reference point (the cell's lower left corner on the
// baseline) lies at (cell_left, baseline) in stroke units; Hershey x = 0 goes
// to the cell's middle, and Hershey y = hershey_baseline to the baseline.
struct Cell {
    int xdiv = 24;
    int ydiv = 21;
    int cell_left = 32;
    int baseline = 32;
    int hershey_baseline = 9;
};

// The cell of both fonts, the kernel's stroke font and the printer font.
// Their texts advance one cell per character along the line and, with the
// path up or down, one character height across it, so the cell holds the
// gaps between characters both ways: 24 units across, a little more than a
// digit's Hershey advance, and 32 up, the Hershey body from the top of the
// tallest glyphs to the foot of the descenders (capitals take 21 of it), the
// Hershey origin in the middle of the cell. The reference point is the
// cell's lower left corner, the foot of the body; a centred glyph's is the
// cell's middle.
constexpr Cell kCharacterCell{24, 32, 32, 32, 16};

// The record: index entries for the codes first_code onwards, and the
// number of stroke words.
struct Layout {
    int first_code = 32;
    int index_entries = 96;
    int data_words = 1050;
};

// Stroke words one glyph takes: its count, its reference point and one word
// per point.
std::size_t words_of(const Glyph& g);

struct Thinning {
    std::size_t points_removed = 0;
    double largest_deviation = 0.0;  // in Hershey units
};

// Removes inner points of strokes, always the one that lies closest to the
// line between its neighbours over the whole font, until the glyphs take at
// most `capacity` words. Stroke ends are kept. Returns false when even the
// bare stroke ends do not fit.
bool thin_to_fit(std::vector<Glyph>& glyphs, std::size_t capacity, Thinning& report);

// The font as words: XDIV, YDIV, the index (positions from 1) and the stroke
// words. Codes without a glyph share one empty glyph.
struct FontWords {
    std::int16_t xdiv = 0;
    std::int16_t ydiv = 0;
    std::vector<std::int16_t> index;
    std::vector<std::int16_t> data;  // padded with zeros to the layout's length
};
bool lay_out(const std::vector<std::optional<Glyph>>& by_code, const Cell& cell, const Layout& layout,
             FontWords& font, std::string& error);

// The record bytes: the words in order, little-endian.
std::vector<std::uint8_t> record_bytes(const FontWords& font);

// The kernel's stroke font "FONT.$DB" (one record, direct access) from the
// glyphs of a Roman font in code order 32 to 127.
bool build_stroke_font(std::vector<Glyph> glyphs, std::vector<std::uint8_t>& record, Thinning& report,
                       std::string& error);

// Every glyph of the ".jhf" file at path; false with a message naming the
// file when it cannot be read.
bool read_jhf_file(const std::string& path, std::vector<Glyph>& glyphs, std::string& error);

// Where the characters of both fonts come from, in a folder of Hershey
// fonts: the Roman simplex font for every code but the caret and the grave
// accent, which it draws as an up-arrow and an opening quote; those two come
// from fonts of the same family that have them.
struct GlyphSource {
    int code;
    const char* file;
};
constexpr const char* kRomanBase = "rowmans.jhf";
constexpr GlyphSource kRomanReplacements[] = {{'^', "futural.jhf"}, {'`', "timesr.jhf"}};
// The printer font's markers, in the same folder.
constexpr const char* kMarkerFont = "markers.jhf";

// The 96 character glyphs (codes 32 to 127) read from the folder as listed
// above.
bool roman_glyphs(const std::string& folder, std::vector<Glyph>& glyphs, std::string& error);

// The printer font "EPSON.$CH" (the data of its one record): the codes 32 to
// 127 from the glyphs of a Roman font in code order, the markers 1 to 16
// from the first 16 glyphs with strokes of a marker font, centred on their
// point; the codes 17 to 31 have no glyph.
constexpr int kPrinterMarkers = 16;
bool build_printer_font(std::vector<Glyph> roman, const std::vector<Glyph>& marker_font,
                        std::vector<std::uint8_t>& record, Thinning& report, std::string& error);

}  // namespace fontgen
