// The stroke word of the stroke fonts: one point of a glyph in a 16-bit
// word, x in bits 8 to 14 and y in bits 0 to 6 (0 to 127 each); a negative
// word (the point's word negated) moves the pen up to the point, a positive
// one draws to it. The layouts of the kernel's font record "FONT.$DB" and of
// the printer font "EPSON.$CH" are here too, for the programs that read them
// and the tool that builds them.
#pragma once

#include <array>
#include <cstdint>

namespace gfx::strokes {

struct Point {
    int x = 0;
    int y = 0;
    bool pen_down = true;
};

inline Point decode(std::int16_t word) {
    int w = word;
    Point p;
    p.pen_down = w >= 0;
    if (w < 0) w = -w;
    p.x = (w >> 8) & 0x7F;
    p.y = w & 0x7F;
    return p;
}

// x and y must lie in 0..127, and a pen-up point must not be (0, 0), whose
// word cannot carry a sign.
inline std::int16_t encode(int x, int y, bool pen_down) {
    int w = ((x & 0x7F) << 8) | (y & 0x7F);
    return static_cast<std::int16_t>(pen_down ? w : -w);
}

// "FONT.$DB": direct access, one font per record of 1148 words: XDIV, YDIV,
// the index of the glyph positions for the codes 32 to 127, then the glyphs.
// A glyph at position k (from 1): DATA(k) = m, DATA(k + 1) the reference
// point, DATA(k + 2) to DATA(k + m) the strokes.
constexpr const char* kFontFileName = "FONT.$DB";
constexpr int kFontRecordBytes = 2296;
constexpr int kFontFirstCode = 32;
constexpr int kFontLastCode = 127;
constexpr int kFontIndexEntries = kFontLastCode - kFontFirstCode + 1;  // 96
constexpr int kFontDataWords = 1050;

// The fields of a font record, for the kernel's font and every other font
// laid out alike: XDIV, YDIV, the index, the stroke words.
inline constexpr auto font_fields = [](auto& io, auto& font) {
    io.i16(font.xdiv);
    io.i16(font.ydiv);
    for (auto& k : font.index) io.i16(k);
    for (auto& d : font.data) io.i16(d);
};

// A record of "FONT.$DB" as it is read.
struct FontRecord {
    std::int16_t xdiv = 0;
    std::int16_t ydiv = 0;
    std::array<std::int16_t, kFontIndexEntries> index{};
    std::array<std::int16_t, kFontDataWords> data{};
};

}  // namespace gfx::strokes

namespace gfx::strokes {

// "EPSON.$CH", the printer player's font: one binary sequential record of
// 1229 words: XDIV, YDIV, the index of the glyph positions for the codes 1
// to 127 (marker numbers select glyphs of the same index), then the glyphs,
// laid out as in the stroke font.
constexpr int kPrinterFontFirstCode = 1;
constexpr int kPrinterFontLastCode = 127;
constexpr int kPrinterFontIndexEntries = kPrinterFontLastCode - kPrinterFontFirstCode + 1;  // 127
constexpr int kPrinterFontStrokeWords = 1100;
constexpr int kPrinterFontWords = 2 + kPrinterFontIndexEntries + kPrinterFontStrokeWords;  // 1229
constexpr int kPrinterFontRecordBytes = 2 * kPrinterFontWords;                             // 2458

}  // namespace gfx::strokes
