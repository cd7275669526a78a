// Printer stroke text: loading the printer font and stroking characters and
// markers through the driver's clipped lines.
#include "relbow/printtext.h"

#include <cmath>
#include <vector>

#include "relbow/printer.h"
#include "runtime/iostat.h"
#include "runtime/le.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/screen.h"

namespace relbow {

// Until decode_printer_font succeeds, the divisors and index entries are 0, so DVCHAR must not
// stroke a code before the font is loaded: DVCHXY divides by xdiv and ydiv, and DVGTCH subtracts 1
// from the index entry.
PrinterFont printer_font;
TextVectors text_vectors;

namespace {

namespace st = gfx::strokes;

[[noreturn]] void font_failure() {
    svc::DMPBUF();
    rt::stop("COULD NOT READ EPSON.$CH", false);
}

}  // namespace

// ---- The font ----------------------------------------------------------------

bool decode_printer_font(std::span<const std::uint8_t> record, PrinterFont& font) {
    // The record is decoded into a local font and copied out after the last check, so a refused
    // record leaves the caller's font unchanged.
    rt::le::Reader r(record);
    const std::int16_t xdiv = r.i16();
    const std::int16_t ydiv = r.i16();
    PrinterFont f;
    for (std::int16_t& k : f.index) k = r.i16();
    for (std::int16_t& w : f.stroke) w = r.i16();
    if (!r.ok() || xdiv <= 0 || ydiv <= 0) return false;
    // Every glyph, its count word and its reference point included, lies
    // within the stroke words.
    for (const std::int16_t k : f.index) {
        // This check must come first, because k - 1 subscripts the stroke array on the next line.
        if (k < 1 || k > st::kPrinterFontStrokeWords) return false;
        const int m = f.stroke[static_cast<std::size_t>(k - 1)];
        // The glyph's last word is STROKE(k + m). With 1100 stroke words, k = 1098 and m = 2 just
        // fits, while k = 1100 is refused for any count.
        if (m < 1 || k + m > st::kPrinterFontStrokeWords) return false;
    }
    f.xdiv = xdiv;
    f.ydiv = ydiv;
    font = f;
    return true;
}

bool DVGTFT(std::int16_t unit) {
    std::vector<std::uint8_t> record(st::kPrinterFontRecordBytes);
    if (rt::read_binary(unit, std::span<std::uint8_t>(record)) != rt::IOS_OK) return false;
    return decode_printer_font(record, printer_font);
}

void DVTEXT(std::int16_t unit) {
    bool failed = false;
    svc::BFOPEN(unit, kPrinterFontName, 0, false, false, failed);
    if (failed) font_failure();
    const bool read = DVGTFT(unit);
    // The unit is closed before the result of the read is looked at, so a bad font does not leave
    // it open when the run stops.
    svc::FLCLOS(unit, kPrinterFontName, false, failed);
    if (!read) font_failure();
    RDEVCM.char_width = 0.012f;
    RDEVCM.char_height = 0.012f;
    RDEVCM.angle = 0.0f;
    RDEVCM.path = 0;
    RDEVCM.spacing = 1.0f;
    RDEVCM.horizontal = 0;
    RDEVCM.vertical = 0;
}

// ---- Direction ---------------------------------------------------------------

void DOCHDR(float ux, float uy, float /*uz*/) {
    const float length = std::sqrt(ux * ux + uy * uy);
    // A vector this short gives no usable direction, and a zero length would divide by zero below;
    // the baseline falls back to angle 0.
    if (length < 0.001f) {
        RDEVCM.angle = 0.0f;
        return;
    }
    const float angle = std::atan2(uy / length, ux / length) - 1.5707901f;
    // fmod keeps the sign of its first operand, so two turns are added first to make it positive.
    // Up vector (1, 0) gives 0 - 1.5708 + 12.5664 = 10.9956, which reduces to 4.7124, three
    // quarters of a turn.
    RDEVCM.angle = std::fmod(angle + 12.56638f, 6.28319f);
}

void DVTXDR() {
    const float a = RDEVCM.angle;
    text_vectors.ax = RDEVCM.char_width * std::cos(a);
    text_vectors.ay = RDEVCM.char_width * std::sin(a);
    text_vectors.ux = RDEVCM.char_height * std::cos(a + 1.5707f);
    text_vectors.uy = RDEVCM.char_height * std::sin(a + 1.5707f);
}

// ---- Stroking ----------------------------------------------------------------

void DVCHXY(int& k, float& x, float& y, bool& pen_down) {
    const st::Point p = st::decode(printer_font.stroke[static_cast<std::size_t>(k - 1)]);
    pen_down = p.pen_down;
    // The result is a fraction of the character size: with xdiv 24, a stroke x of 12 becomes 0.5.
    x = static_cast<float>(p.x) / printer_font.xdiv;
    y = static_cast<float>(p.y) / printer_font.ydiv;
    ++k;
}

void DVGTCH(int code, int& k, int& count, float& x0, float& y0) {
    k = printer_font.index[static_cast<std::size_t>(code - st::kPrinterFontFirstCode)];
    // The count word includes the reference point, which DVCHXY consumes below, so one less
    // remains as strokes and k ends at the first of them.
    count = printer_font.stroke[static_cast<std::size_t>(k - 1)] - 1;
    ++k;
    bool pen_down = false;
    DVCHXY(k, x0, y0, pen_down);
}

void DVCHAR(int code) {
    // Code 0 has no entry in the index: like a code above 127 it draws
    // nothing and leaves the current point.
    if (code < st::kPrinterFontFirstCode || code > st::kPrinterFontLastCode) return;
    const TextVectors& v = text_vectors;
    const float sp = RDEVCM.spacing;
    // Paths 1 and 3 step back before drawing and stay there; paths 0 and 2 step on afterwards. At
    // x = 0.5 with an advance of 0.01, path 1 draws from 0.49 and leaves the point at 0.49.
    if (RDEVCM.path == 1) {
        RDEVCM.x -= sp * v.ax;
        RDEVCM.y -= sp * v.ay;
    } else if (RDEVCM.path == 3) {
        RDEVCM.x -= sp * v.ux;
        RDEVCM.y -= sp * v.uy;
    }
    const float px = RDEVCM.x, py = RDEVCM.y;
    int k = 0, count = 0;
    float x0 = 0.0f, y0 = 0.0f;
    DVGTCH(code, k, count, x0, y0);
    for (int i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f;
        bool pen_down = false;
        DVCHXY(k, x, y, pen_down);
        // Subtracting the reference point places it exactly on the character's origin.
        const float qx = px + (x - x0) * v.ax + (y - y0) * v.ux;
        const float qy = py + (x - x0) * v.ay + (y - y0) * v.uy;
        if (pen_down) DVCLIP(RDEVCM.x, RDEVCM.y, qx, qy, RDEVCM.text_colour);
        // The current point serves as the pen position while stroking, moving on pen-up words too;
        // the origin is restored after the loop.
        RDEVCM.x = qx;
        RDEVCM.y = qy;
    }
    RDEVCM.x = px;
    RDEVCM.y = py;
    if (RDEVCM.path == 0) {
        RDEVCM.x += sp * v.ax;
        RDEVCM.y += sp * v.ay;
    } else if (RDEVCM.path == 2) {
        RDEVCM.x += sp * v.ux;
        RDEVCM.y += sp * v.uy;
    }
}

void DVSTRK(std::string_view text) {
    // DVCHAR reads these vectors without recomputing them, so they must follow the latest size and
    // angle.
    DVTXDR();
    for (const char c : text) DVCHAR(static_cast<unsigned char>(c));
}

}  // namespace relbow
