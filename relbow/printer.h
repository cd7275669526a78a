// RELBOW's printer driver: the device-driver interface for an
// Epson-compatible 9-pin dot-matrix printer. Drawing goes into a bitmap of
// 720 by 480 dots; lines are clipped to it (Cohen-Sutherland) and set dot by
// dot (Bresenham). When the player flushes a picture, the bitmap goes to the
// printer as 8-dot single-density bit-image bands.
//
// On paper a band is one printed line of 8-dot columns: x runs down the page
// (one dot = 1/72 inch, 720 dots = 10 inches), y across it (one dot = 1/60
// inch, 480 dots = 8 inches). Every line and character is black; only
// position, character size, text angle, path and spacing change what is
// printed.
//
// The printer is the device PRN, opened when the first page is printed,
// appended to in binary and flushed after every page. When it cannot be
// opened the driver says so on the screen with the system's reason, the page
// is not printed, and the run, which goes on, ends with status 1. A page
// that cannot be written ends the run naming the printer and the reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/device.h"

namespace relbow {

constexpr int kDotsX = 720;
constexpr int kDotsY = 480;
constexpr int kBands = kDotsX / 8;           // 90
constexpr int kBandBytes = kDotsY;           // one byte per y
constexpr int kBitmapBytes = kBands * kBandBytes;  // 43,200
constexpr int kChunkBytes = 48;              // one default tab stop of 8-dot columns
constexpr std::int16_t kPrinterUnit = 8;

// The dot (x, y) is bit 7 - (x mod 8) of byte (x div 8) * 480 + y.
struct Bitmap {
    std::array<std::uint8_t, kBitmapBytes> bytes{};
};
extern Bitmap bitmap;

// The clip window in dots, set when the device is opened.
struct ClipWindow {
    float xmin = 0.0f, ymin = 0.0f, xmax = 719.0f, ymax = 479.0f;
};
extern ClipWindow clip_window;

// The device state after DVOUPT. Coordinates and sizes are normalised device
// units; the text angle is the direction of the baseline in radians.
struct RDEVCM {
    float x = 0.0f, y = 0.0f;    // current point
    std::int16_t line_colour = 1;
    std::int16_t line_style = 0;
    float line_width = 0.0f;
    std::int16_t pen = 0;
    float char_width = 0.012f;
    float char_height = 0.012f;
    float angle = 0.0f;
    std::int16_t path = 0;       // 0 right, 1 left, 2 up, 3 down
    std::int16_t text_colour = 1;
    std::int16_t fill = 0;
    std::int16_t font_unit = 0;  // the printer font's unit
    float spacing = 1.0f;
    std::int16_t font = 1;
    std::int16_t horizontal = 0, vertical = 0;  // justification
    std::int16_t background = 0;
};
extern struct RDEVCM RDEVCM;

// The printer channel: opened once per run when the first page is printed.
struct PrinterChannel {
    bool open = false;
};
extern PrinterChannel printer_channel;

// The operations of the interface.
void DVOUPT(std::int16_t unit, std::string_view name, bool& error);
void DVSIZE(float& width, float& height, float& xres, float& yres);
void DVPEN();
void DVLINE();
void DVCOLR();
void DOSIZE(float x, float y, float z);
void DOERAS(float x1, float y1, float x2, float y2, std::int16_t background);
void DOFLSH();
void DOEND();
void DOMOVE(float& x, float& y);
void DOLINE(float& x, float& y);
void DOMRKR(std::int16_t marker);
void DOSTRG(std::string_view text);
void DOTSIZ(float width, float height);
void DOCHRP(std::int16_t path);
void DOCHSP(float spacing);
void DOCOLR(std::int16_t colour);
void DOPEN(std::int16_t pen);
void DOCHJS(std::int16_t horizontal, std::int16_t vertical);
void DOFONT(std::int16_t font);
void DOTCOL(std::int16_t colour);
void DOSTYL(std::int16_t style);
void DOWDTH(float width);
void DOFILL(std::int16_t fill);
void DOBKDX(std::int16_t colour);
// DOCHDR is the text layer's (printtext.h).

// The driver as a table for the player.
const gfx::DeviceDriver& printer_driver();

// The clipped line from (x1, y1) to (x2, y2) in normalised device units; the
// colour is not used. A line with an end that is not a finite number is
// dropped.
void DVCLIP(float x1, float y1, float x2, float y2, std::int16_t colour);

// The line between two dots of the bitmap, both ends set. Dots outside the
// bitmap are never set.
void EPLIN(int x1, int y1, int x2, int y2, std::int16_t colour);

// All 43,200 bytes to 0.
void clear_bitmap();

// The bytes that print the bitmap: the opening sequence, one line per band
// (an empty band only CR LF; in a band, an empty 48-column chunk one TAB and
// any other ESC K 48 0 and its bytes), the form feed and the reset.
std::string page_bytes();

// Sends page_bytes() to the printer, opening it first when needed; false
// when it cannot be opened.
bool print_bitmap();

}  // namespace relbow
