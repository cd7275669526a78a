// Printer stroke text: the printer font "EPSON.$CH" and the stroking of texts
// and markers into the printer driver's bitmap.
//
// The font file is one binary sequential record of 1229 16-bit words: XDIV
// (x units per character width), YDIV (y units per character height), the
// index of the glyph positions for the codes 1 to 127, and 1100 stroke words.
// A glyph at k: STROKE(k) = m, the number of words that follow; STROKE(k + 1)
// its reference point; STROKE(k + 2) to STROKE(k + m) its strokes (the stroke
// word of graphics/strokeword.h). Marker numbers select glyphs of the same
// index. A font whose divisors are not positive, or whose index or glyphs
// leave their arrays, is refused like a missing one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/strokeword.h"

namespace relbow {

constexpr std::string_view kPrinterFontName = "EPSON.$CH";

// The printer font, loaded once per run. INDEX and STROKE count from 1:
// index[c - 1] is INDEX(c), stroke[k - 1] is STROKE(k).
struct PrinterFont {
    float ydiv = 0.0f, xdiv = 0.0f;
    std::array<std::int16_t, gfx::strokes::kPrinterFontIndexEntries> index{};
    std::array<std::int16_t, gfx::strokes::kPrinterFontStrokeWords> stroke{};
};
extern PrinterFont printer_font;

// The advance vector A and the up vector U of one character (normalised
// device units).
struct TextVectors {
    float ax = 0.0f, ay = 0.0f;
    float ux = 0.0f, uy = 0.0f;
};
extern TextVectors text_vectors;

// Loads the printer font from the unit and sets the text defaults; a font
// that cannot be read ends the run with "COULD NOT READ EPSON.$CH".
void DVTEXT(std::int16_t unit);
// Reads the font record from the open unit into printer_font; false when the
// record cannot be read or fails the checks.
bool DVGTFT(std::int16_t unit);
// The font from the record's bytes; false when it fails the checks.
bool decode_printer_font(std::span<const std::uint8_t> record, PrinterFont& font);

void DOCHDR(float ux, float uy, float uz);
void DVTXDR();
void DVSTRK(std::string_view text);
void DVCHAR(int code);
void DVGTCH(int code, int& k, int& count, float& x0, float& y0);
void DVCHXY(int& k, float& x, float& y, bool& pen_down);

}  // namespace relbow
