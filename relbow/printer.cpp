// The printer driver: device state, the bitmap, clipping, lines and the
// band output.
#include "relbow/printer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "relbow/printtext.h"
#include "runtime/checked.h"
#include "runtime/iostat.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/screen.h"

namespace relbow {

Bitmap bitmap;
ClipWindow clip_window;
struct RDEVCM RDEVCM;
PrinterChannel printer_channel;

namespace {

constexpr float kDeviceWidth = 25.4f;    // cm
constexpr float kDeviceHeight = 20.32f;  // cm
constexpr float kDotsPerCmX = 28.34646f;
constexpr float kDotsPerCmY = 23.62205f;

constexpr char kEsc = 27;
constexpr char kTab = 9;

// Cohen-Sutherland flags of one end, in their order of treatment.
struct Outcode {
    bool above = false, below = false, right = false, left = false;
    bool any() const { return above || below || right || left; }
};

Outcode DVSOTC(float x, float y) {
    Outcode c;
    c.above = y > clip_window.ymax;
    c.below = y < clip_window.ymin;
    c.right = x > clip_window.xmax;
    c.left = x < clip_window.xmin;
    return c;
}

// Some flag set for both ends: the line lies wholly outside.
bool DVRCHK(const Outcode& a, const Outcode& b) {
    return (a.above && b.above) || (a.below && b.below) || (a.right && b.right) || (a.left && b.left);
}

// No flag set for either end: the line lies wholly inside.
bool DVACHK(const Outcode& a, const Outcode& b) { return !a.any() && !b.any(); }

void DVSWAP(float& x1, float& y1, float& x2, float& y2, Outcode& c1, Outcode& c2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(c1, c2);
}

bool inside(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && x >= clip_window.xmin && x <= clip_window.xmax &&
           y >= clip_window.ymin && y <= clip_window.ymax;
}

void set_dot(int x, int y) {
    if (x < 0 || x >= kDotsX || y < 0 || y >= kDotsY) return;
    bitmap.bytes[static_cast<std::size_t>((x / 8) * kBandBytes + y)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// A page that cannot be written to the printer ends the run, naming the
// printer and the system's reason.
[[noreturn]] void printer_failure() { rt::io_failure("written", "printer"); }

}  // namespace

// ---- Clipping and lines ------------------------------------------------------

void DVCLIP(float x1, float y1, float x2, float y2, std::int16_t colour) {
    x1 *= 719.0f;
    y1 *= 479.0f;
    x2 *= 719.0f;
    y2 *= 479.0f;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    const ClipWindow& w = clip_window;
    // Each pass settles one flag of one end, so eight passes settle every
    // line; a line that rounding keeps from settling is dropped.
    for (int pass = 0; pass < 16; ++pass) {
        Outcode c1 = DVSOTC(x1, y1), c2 = DVSOTC(x2, y2);
        if (DVRCHK(c1, c2)) return;
        if (DVACHK(c1, c2)) {
            if (!inside(x1, y1) || !inside(x2, y2)) return;
            EPLIN(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), colour);
            return;
        }
        if (!c1.any()) DVSWAP(x1, y1, x2, y2, c1, c2);
        if (c1.above) {
            x1 = x1 - (x1 - x2) * (y1 - w.ymax) / (y1 - y2);
            y1 = w.ymax;
        } else if (c1.below) {
            x1 = x1 - (x2 - x1) * (y1 - w.ymin) / (y2 - y1);
            y1 = w.ymin;
        } else if (c1.right) {
            y1 = y1 - (y2 - y1) * (x1 - w.xmax) / (x2 - x1);
            x1 = w.xmax;
        } else {
            y1 = y1 - (y2 - y1) * (x1 - w.xmin) / (x2 - x1);
            x1 = w.xmin;
        }
    }
}

void EPLIN(int x1, int y1, int x2, int y2, std::int16_t /*colour*/) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int x = x1, y = y1;
    // The longer axis steps at every dot, the other when the error term
    // passes half the longer distance (x when dx >= dy, else y).
    const bool along_x = dx >= dy;
    int& major = along_x ? x : y;
    int& minor = along_x ? y : x;
    const int major_step = (along_x ? x2 < x1 : y2 < y1) ? -1 : 1;
    const int minor_step = (along_x ? y2 < y1 : x2 < x1) ? -1 : 1;
    const int major_distance = along_x ? dx : dy, minor_distance = along_x ? dy : dx;
    const int half = major_distance / 2;
    int error_term = 0;
    for (int i = 0; i <= major_distance; ++i) {
        set_dot(x, y);
        major += major_step;
        error_term += minor_distance;
        if (error_term > half) {
            error_term -= major_distance;
            minor += minor_step;
        }
    }
}

void clear_bitmap() { bitmap.bytes.fill(0); }

// ---- Printing ----------------------------------------------------------------

std::string page_bytes() {
    std::string out = {kEsc, '@', kEsc, 'O', kEsc, '3', 24};
    for (int band = 0; band < kBands; ++band) {
        const std::uint8_t* bytes = bitmap.bytes.data() + band * kBandBytes;
        bool empty = true;
        for (int i = 0; i < kBandBytes && empty; ++i) empty = bytes[i] == 0;
        if (!empty) {
            for (int chunk = 0; chunk < kBandBytes / kChunkBytes; ++chunk) {
                const std::uint8_t* c = bytes + chunk * kChunkBytes;
                bool zeros = true;
                for (int i = 0; i < kChunkBytes && zeros; ++i) zeros = c[i] == 0;
                if (zeros) {
                    out.push_back(kTab);
                } else {
                    out += {kEsc, 'K', static_cast<char>(kChunkBytes), 0};
                    out.append(reinterpret_cast<const char*>(c), kChunkBytes);
                }
            }
        }
        out += "\r\n";
    }
    out += {'\f', kEsc, '@'};
    return out;
}

bool print_bitmap() {
    if (!printer_channel.open) {
        rt::OpenSpec spec;
        spec.name = "PRN";
        spec.form = rt::Form::Unformatted;
        if (rt::open(kPrinterUnit, spec) != rt::IOS_OK) return false;
        printer_channel.open = true;
    }
    const int status = rt::write_bytes(kPrinterUnit, page_bytes());
    if (status != rt::IOS_OK) printer_failure();
    if (rt::flush(kPrinterUnit) != rt::IOS_OK) printer_failure();
    return true;
}

// ---- The operations ----------------------------------------------------------

void DVPEN() {
    gfx::PENTCM = {};
    gfx::PENTCM.current = 0;
    gfx::PENTCM.count = 1;
    gfx::PENTCM.pens[1] = {1, 0, 1};
}

void DVLINE() { gfx::LNATCM = {1, 0, 0, 10, 0}; }

void DVCOLR() {
    gfx::COLRCM = {};
    gfx::COLRCM.background = 0;
    gfx::COLRCM.highest = 1;
}

void DVOUPT(std::int16_t unit, std::string_view /*name*/, bool& error) {
    error = false;
    clip_window = {};
    clear_bitmap();
    DVLINE();
    DVCOLR();
    DVPEN();
    DVTEXT(unit);
    RDEVCM = {};
    RDEVCM.font_unit = unit;
}

void DVSIZE(float& width, float& height, float& xres, float& yres) {
    width = kDeviceWidth;
    height = kDeviceHeight;
    xres = kDotsPerCmX;
    yres = kDotsPerCmY;
}

void DOSIZE(float, float, float) {}

void DOERAS(float, float, float, float, std::int16_t) { clear_bitmap(); }

void DOFLSH() {
    if (print_bitmap()) return;
    // The page is lost: the user is told why, and the run, which goes on
    // to its menu, no longer ends as a success.
    rt::note_work_lost();
    std::string text = "***ERROR*** could not open printer";
    if (const int error_number = rt::open_error_number(); error_number != 0)
        text += std::string(" (") + std::strerror(error_number) + ")";
    svc::SCRIBE(23, 5, text, 1);
    svc::BELL(2);
    svc::DMPBUF();
}

void DOEND() { clear_bitmap(); }

void DOMOVE(float& x, float& y) {
    RDEVCM.x = x;
    RDEVCM.y = y;
}

void DOLINE(float& x, float& y) {
    DVCLIP(RDEVCM.x, RDEVCM.y, x, y, RDEVCM.line_colour);
    RDEVCM.x = x;
    RDEVCM.y = y;
}

// The marker is centred on the current point, which stays where it is, so
// that a line drawn on from a marked point starts at the point.
void DOMRKR(std::int16_t marker) {
    const float x = RDEVCM.x, y = RDEVCM.y;
    DVTXDR();
    DVCHAR(marker);
    RDEVCM.x = x;
    RDEVCM.y = y;
}

void DOSTRG(std::string_view text) { DVSTRK(text); }

void DOTSIZ(float width, float height) {
    RDEVCM.char_width = width;
    RDEVCM.char_height = height;
}

void DOCHRP(std::int16_t path) {
    if (path != RDEVCM.path) RDEVCM.path = path;
}

void DOCHSP(float spacing) { RDEVCM.spacing = spacing; }
void DOCOLR(std::int16_t colour) { RDEVCM.line_colour = colour; }
void DOPEN(std::int16_t pen) { RDEVCM.pen = pen; }
void DOTCOL(std::int16_t colour) { RDEVCM.text_colour = colour; }
void DOFONT(std::int16_t font) { RDEVCM.font = font; }
void DOBKDX(std::int16_t colour) { RDEVCM.background = colour; }
void DOSTYL(std::int16_t style) { RDEVCM.line_style = style; }
void DOWDTH(float width) { RDEVCM.line_width = width; }

void DOCHJS(std::int16_t horizontal, std::int16_t vertical) {
    RDEVCM.horizontal = horizontal;
    RDEVCM.vertical = vertical;
}

void DOFILL(std::int16_t fill) {
    const std::int16_t mode = gfx::LNATCM.fill;
    RDEVCM.fill = mode == 0 ? std::int16_t{0} : mode == 1 ? static_cast<std::int16_t>(-fill) : fill;
}

const gfx::DeviceDriver& printer_driver() {
    static const gfx::DeviceDriver driver = [] {
        gfx::DeviceDriver d;
        d.DVOUPT = DVOUPT;
        d.DVSIZE = DVSIZE;
        d.DOSIZE = DOSIZE;
        d.DOERAS = DOERAS;
        d.DOFLSH = DOFLSH;
        d.DOEND = DOEND;
        d.DOMOVE = DOMOVE;
        d.DOLINE = DOLINE;
        d.DOMRKR = DOMRKR;
        d.DOSTRG = DOSTRG;
        d.DOTSIZ = DOTSIZ;
        d.DOCHDR = DOCHDR;
        d.DOCHRP = DOCHRP;
        d.DOCHSP = DOCHSP;
        d.DOCOLR = DOCOLR;
        d.DOPEN = DOPEN;
        d.DOCHJS = DOCHJS;
        d.DOFONT = DOFONT;
        d.DOTCOL = DOTCOL;
        d.DOSTYL = DOSTYL;
        d.DOWDTH = DOWDTH;
        d.DOFILL = DOFILL;
        d.DOBKDX = DOBKDX;
        return d;
    }();
    return driver;
}

}  // namespace relbow
