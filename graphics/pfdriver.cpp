/*
 * Turns drawing operations into picture-file commands: points are limited to 0..1, remembered in
 * DEVSCM and passed on to the MF routines. DVOUPT comes first, opening the file and then setting
 * the shared line, colour and pen state; DOERAS begins each picture and DOEND ends the file.
 * Callers reach these functions through the table that picture_file_driver returns.
 */
#include "graphics/pfdriver.h"

#include <cmath>

#include "graphics/picwriter.h"

namespace gfx {

struct DEVSCM DEVSCM;

namespace pfd {

namespace {

// A coordinate limited to the device: below 0 (or not a number) becomes 0,
// above 1 becomes 1.
float limited(float v) {
    // The negated test is also true for NaN, which a plain v < 0 would let through.
    if (!(v >= 0.0f)) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

constexpr std::int16_t kColourTable[8][3] = {
    {0, 0, 0},      {120, 50, 100}, {240, 30, 100}, {180, 50, 100},
    {0, 50, 100},   {60, 50, 100},  {300, 50, 100}, {0, 100, 0},
};

}  // namespace

void DVOUPT(std::int16_t unit, std::string_view name, bool& error) {
    MFOPEN(unit, name, error);
    // DVLINE writes commands, so it needs an open file; after a failed open the tables are left as
    // they were.
    if (error) return;
    DVLINE();
    DVCOLR();
    DVPEN();
}

void DVSIZE(float& width, float& height, float& xres, float& yres) {
    width = 166.0f;
    height = 166.0f;
    xres = 196.85f;
    yres = 196.85f;
}

void DVPEN() {
    PENTCM.current = 0;
    PENTCM.count = 8;
    for (std::int16_t k = 1; k <= 8; ++k) PENTCM.pens[k] = {k, 0, k};
}

void DVLINE() {
    LNATCM.default_colour = 7;
    MFSCOL(7);
    LNATCM.style = 0;
    MFSTYL(0);
    LNATCM.marker = 0;
    LNATCM.markers = 10;
    LNATCM.fill = 0;
    MFFILL(0);
}

void DVCOLR() {
    COLRCM.background = 0;
    COLRCM.highest = 7;
    COLRCM.extra = {2, 2};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 3; ++j) COLRCM.table[i][j] = kColourTable[i][j];
}

void DOSIZE(float x, float y, float z) { MFSNDC(x, y, z); }

void DOERAS(float, float, float, float, std::int16_t background) {
    // The rectangle is ignored, since erasing here means starting a new picture; the background
    // must follow MFBPIC to land inside that picture.
    MFBPIC();
    MFBKDX(background);
}

void DOFLSH() {}

void DOEND() { MFEND(); }

void DOMOVE(float& x, float& y) {
    // Both arguments are references, so the caller gets the limited point back.
    x = limited(x);
    y = limited(y);
    DEVSCM.x = x;
    DEVSCM.y = y;
    MFMOV2(x, y);
}

void DOLINE(float& x, float& y) {
    x = limited(x);
    y = limited(y);
    DEVSCM.x = x;
    DEVSCM.y = y;
    MFDRW2(x, y);
}

void DOMRKR(std::int16_t marker) {
    // The marker command carries no position, so the last point is sent again just before it.
    MFMOV2(DEVSCM.x, DEVSCM.y);
    MFOMRK(marker);
}

void DOSTRG(std::string_view text) { MFTEXT(text); }

void DOTSIZ(float width, float height) {
    DEVSCM.char_width = width;
    DEVSCM.char_height = height;
    MFCHSZ(width, height);
}

void DOCHDR(float ux, float uy, float uz) {
    float length = std::sqrt(ux * ux + uy * uy + uz * uz);
    // A zero, tiny or non-finite vector leaves the earlier direction in force; (0, 3, 4) has
    // length 5 and goes out as (0, 0.6, 0.8).
    if (!(length >= 1.0e-5f) || !std::isfinite(length)) return;
    MFCHUP(ux / length, uy / length, uz / length);
}

void DOCHRP(std::int16_t path) {
    if (path == DEVSCM.path) return;
    DEVSCM.path = path;
    MFCHPT(static_cast<std::int16_t>(path + 1));
}

void DOCHSP(float spacing) {
    DEVSCM.spacing = spacing;
    MFCHSP(spacing);
}

void DOCOLR(std::int16_t colour) {
    if (colour == DEVSCM.colour) return;
    DEVSCM.colour = colour;
    MFSCOL(colour);
}

void DOPEN(std::int16_t pen) {
    DEVSCM.pen = pen;
    MFPEN(pen);
}

}  // namespace pfd

const DeviceDriver& picture_file_driver() {
    static const DeviceDriver table = [] {
        DeviceDriver d;
        d.DVOUPT = pfd::DVOUPT;
        d.DVSIZE = pfd::DVSIZE;
        d.DOSIZE = pfd::DOSIZE;
        d.DOERAS = pfd::DOERAS;
        d.DOFLSH = pfd::DOFLSH;
        d.DOEND = pfd::DOEND;
        d.DOMOVE = pfd::DOMOVE;
        d.DOLINE = pfd::DOLINE;
        d.DOMRKR = pfd::DOMRKR;
        d.DOSTRG = pfd::DOSTRG;
        d.DOTSIZ = pfd::DOTSIZ;
        d.DOCHDR = pfd::DOCHDR;
        d.DOCHRP = pfd::DOCHRP;
        d.DOCHSP = pfd::DOCHSP;
        d.DOCOLR = pfd::DOCOLR;
        d.DOPEN = pfd::DOPEN;
        return d;
    }();
    return table;
}

}  // namespace gfx
