/*
 * Holds the viewing state of the graphics kernel and passes drawing attributes to the chosen
 * device. The window, viewport and view setters only check and store their values; NUVU2 and NUVU3
 * then derive the device mapping, view matrix and clipping limits from them, so a change has no
 * effect on these until one of the two runs. A rejected value is reported through G3EROO and the
 * old one stays. G3INIT sets the starting state and makes it current.
 */
#include "graphics/kernel.h"

#include <cctype>
#include <cmath>

#include "graphics/curves.h"
#include "graphics/pfdriver.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace gfx {

struct WNDWCM WNDWCM;
struct VPRTCM VPRTCM;
struct DMAPCM DMAPCM;
struct VIEWCM VIEWCM;
struct CLIPCM CLIPCM;
struct POSNCM POSNCM;
struct G3ERCM G3ERCM;

namespace {

// Null stands for the picture-file driver, so a program that never calls use_device still has a
// device.
const DeviceDriver* chosen_device = nullptr;

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// "ON" gives true, "OFF" false; anything else reports the error and leaves
// the switch alone.
void set_switch(std::string_view word, bool& on, std::int16_t error) {
    // The word is compared at a fixed three characters in upper case, hence the blank after ON.
    std::string w = keyword(word, 3);
    if (w == "ON ") {
        on = true;
    } else if (w == "OFF") {
        on = false;
    } else {
        G3EROO(error);
    }
}

}  // namespace

// Only the address is kept, so the table must outlive its use here.
void use_device(const DeviceDriver& driver) { chosen_device = &driver; }

const DeviceDriver& device() { return chosen_device ? *chosen_device : picture_file_driver(); }

std::string keyword(std::string_view word, std::size_t n) {
    std::string w = rt::fixtext::fit(word, n);
    UPCASE(w);
    return w;
}

// ---------------------------------------------------------------- control

void G3INIT(std::int16_t device_unit, std::string_view device_name, std::int16_t font_unit) {
    bool error = false;
    device().DVOUPT(device_unit, device_name, error);
    // A device that does not open leaves the viewing state untouched.
    if (error) {
        G3EROO(40);
        return;
    }
    CLIPCM.front_distance = 0.0f;
    CLIPCM.back_distance = 0.0f;
    CLIPCM.front_on = false;
    CLIPCM.back_on = false;
    CLIPCM.window_off = false;

    CLPMCM = {};

    VIEWCM.vrp = {0.0f, 0.0f, 0.0f};
    VIEWCM.vpn = {0.0f, 0.0f, -1.0f};
    VIEWCM.distance = 0.0f;
    VIEWCM.up = {0.0f, 1.0f, 0.0f};
    VIEWCM.dop = {0.0f, 0.0f, 1.0f};
    VIEWCM.perspective = false;
    WNDWCM = {0.0f, 0.0f, 1.0f, 1.0f};
    VPRTCM = {0.0f, 0.0f, 1.0f, 1.0f};

    POSNCM = {0.0f, 0.0f, 0.0f};
    CRVECM.step = 9.9e9f;
    CRVECM.factor = 1.0f;

    CHINIT(font_unit);

    // Errors raised earlier in this routine still obey the previous switch setting.
    G3ERCM.off = false;
    // Must come last, as it derives its results from the window, viewport and view values set
    // above.
    NUVU3();
}

void G3END() {
    MKCRNT();
    device().DOEND();
}

void NEWFRM() {
    device().DOERAS(DMAPCM.xmin, DMAPCM.ymin, DMAPCM.xmax, DMAPCM.ymax, COLRCM.background);
    device().DOFLSH();
}

void MKCRNT() { device().DOFLSH(); }

void SETPEN(std::int16_t pen) {
    // The count comes from the device's block, while kMaxPens is the size of the table; both are
    // tested so that the subscript stays inside it.
    if (pen < 0 || pen > PENTCM.count || pen > kMaxPens) {
        G3EROO(47);
        return;
    }
    PENTCM.current = pen;
    // Pen 0 has no table entry in use: it takes the default line colour and sends no DOPEN.
    if (pen == 0) {
        device().DOCOLR(LNATCM.default_colour);
    } else {
        device().DOCOLR(PENTCM.pens[pen].line_colour);
        device().DOPEN(pen);
    }
}

void SMARKR(std::int16_t marker) {
    if (marker < 0 || marker > LNATCM.markers) {
        G3EROO(48);
        return;
    }
    LNATCM.marker = marker;
}

void INQSIZ(float& width, float& height, float& vp_width, float& vp_height, float& xres, float& yres) {
    device().DVSIZE(width, height, xres, yres);
    // Uses the viewport last made current, not one that SVIEW has stored since.
    vp_width = (DMAPCM.xmax - DMAPCM.xmin) * width;
    vp_height = (DMAPCM.ymax - DMAPCM.ymin) * height;
}

void INQLOC(float& x, float& y, float& z) {
    x = POSNCM.x;
    y = POSNCM.y;
    z = POSNCM.z;
}

void SNDC2(float x, float y) { device().DOSIZE(x, y, 0.0f); }

void SETERR(bool on) { G3ERCM.off = !on; }

void G3EROO(std::int16_t number) {
    // Switching errors off suppresses the flush as well as the message.
    if (G3ERCM.off) return;
    rt::checked::write_formatted(rt::kScreen, "(1X,'***ERROR*** ',I6)", {number});
    device().DOFLSH();
}

// ---------------------------------------------------------------- setters

void SWINDO(float xmin, float ymin, float xmax, float ymax) {
    // Written as a negation so that a NaN limit is rejected too. A window of zero width or height
    // must not pass, because NUVU2 divides by both.
    if (!(xmin < xmax && ymin < ymax)) {
        G3EROO(13);
        return;
    }
    WNDWCM = {xmin, ymin, xmax, ymax};
}

void SVIEW(float xmin, float ymin, float xmax, float ymax) {
    if (!(xmin < xmax && ymin < ymax)) {
        G3EROO(14);
        return;
    }
    VPRTCM = {xmin, ymin, xmax, ymax};
}

void SVUREF(float x, float y, float z) { VIEWCM.vrp = {x, y, z}; }

void SVUNRM(float nx, float ny, float nz) {
    float length = length3(nx, ny, nz);
    // The normal is stored at unit length, (0, 0, -5) becoming (0, 0, -1), because MKVUTR uses its
    // components directly as sine and cosine.
    if (!(length >= 1.0e-4f) || !std::isfinite(length)) {
        G3EROO(4);
        return;
    }
    VIEWCM.vpn = {nx / length, ny / length, nz / length};
}

void SVUP3(float ux, float uy, float uz) {
    float sum = std::fabs(ux) + std::fabs(uy) + std::fabs(uz);
    if (!(sum >= 1.0e-7f) || !std::isfinite(sum)) {
        G3EROO(5);
        return;
    }
    VIEWCM.up = {ux, uy, uz};
}

void SVUDST(float d) { VIEWCM.distance = d; }

void SVUDPT(float front, float back) {
    // Equal distances are accepted. MKCLPC subtracts them from the view distance: with 10, a front
    // of 2 and a back of 8 become z 8 and z 2.
    if (front > back) {
        G3EROO(2);
        return;
    }
    CLIPCM.front_distance = front;
    CLIPCM.back_distance = back;
}

void SPARLL(float dx, float dy, float dz) {
    float sum = std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
    if (!(sum >= 1.0e-5f) || !std::isfinite(sum)) {
        G3EROO(5);
        return;
    }
    VIEWCM.dop = {dx, dy, dz};
    VIEWCM.perspective = false;
}

void SWCLIP(std::string_view word) {
    // The block stores the opposite sense, so the switch is inverted on the way in and out; an
    // unknown word writes the old setting back.
    bool on = !CLIPCM.window_off;
    set_switch(word, on, 52);
    CLIPCM.window_off = !on;
}

void SFRCLP(std::string_view word) { set_switch(word, CLIPCM.front_on, 51); }

void SBKCLP(std::string_view word) { set_switch(word, CLIPCM.back_on, 50); }

// ---------------------------------------------------------------- making the view current

void NUVU2() {
    CLIPCM.xmin = WNDWCM.xmin;
    CLIPCM.xmax = WNDWCM.xmax;
    CLIPCM.ymin = WNDWCM.ymin;
    CLIPCM.ymax = WNDWCM.ymax;
    DMAPCM.xmin = VPRTCM.xmin;
    DMAPCM.ymin = VPRTCM.ymin;
    DMAPCM.xmax = VPRTCM.xmax;
    DMAPCM.ymax = VPRTCM.ymax;
    // Viewport units per window unit: a window 200 wide on a viewport 0.5 wide gives 0.0025.
    DMAPCM.sx = (VPRTCM.xmax - VPRTCM.xmin) / (WNDWCM.xmax - WNDWCM.xmin);
    DMAPCM.sy = (VPRTCM.ymax - VPRTCM.ymin) / (WNDWCM.ymax - WNDWCM.ymin);
}

void NUVU3() {
    // The order matters: MKVUTR sets the shear that MKCLPC copies into the side slopes, and MKCLPT
    // combines those slopes with the window limits from NUVU2.
    NUVU2();
    MKVUTR();
    MKCLPC();
    MKCLPT();
    // Copies, so that the stored up direction is not the one handed to VUPLTR.
    float ux = CHATCM.up[0], uy = CHATCM.up[1], uz = CHATCM.up[2];
    VUPLTR(ux, uy, uz);
    device().DOCHDR(ux, uy, uz);
    device().DOTSIZ(CHATCM.width * DMAPCM.sx, CHATCM.height * DMAPCM.sy);
}

// Points are row vectors: the first three rows turn them and the fourth holds the translation.
void NUTRN3() { VIEWCM.m = Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}}; }

void TRNSL3(float dx, float dy, float dz) {
    VIEWCM.m[3][0] += dx;
    VIEWCM.m[3][1] += dy;
    VIEWCM.m[3][2] += dz;
}

void ROTAZ3(float s, float c) {
    // The translation row is turned as well, so the rotation applies after everything already in
    // the matrix. With s = 1 and c = 0, (1, 0) becomes (0, 1).
    for (auto& row : VIEWCM.m) {
        float a = row[0], b = row[1];
        row[0] = c * a - s * b;
        row[1] = s * a + c * b;
    }
}

void ROTAX3(float s, float c) {
    for (auto& row : VIEWCM.m) {
        float a = row[1], b = row[2];
        row[1] = c * a - s * b;
        row[2] = s * a + c * b;
    }
}

void ROTAY3(float s, float c) {
    for (auto& row : VIEWCM.m) {
        float a = row[0], b = row[2];
        row[0] = c * a + s * b;
        row[2] = c * b - s * a;
    }
}

namespace {

// A direction through the upper 3 by 3 part of the view matrix.
Vec3 turned(const Vec3& v) {
    const Matrix& m = VIEWCM.m;
    Vec3 r{};
    for (int j = 0; j < 3; ++j) r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j];
    return r;
}

}  // namespace

void MKVUTR() {
    NUTRN3();
    const Vec3& n = VIEWCM.vpn;
    const float d = VIEWCM.distance;
    // Moves the point at the view distance along the normal from the reference point to the
    // origin.
    TRNSL3(-(VIEWCM.vrp[0] + d * n[0]), -(VIEWCM.vrp[1] + d * n[1]), -(VIEWCM.vrp[2] + d * n[2]));
    float r = std::sqrt(n[1] * n[1] + n[2] * n[2]);
    // Turns the normal into the x-z plane, giving (n[0], 0, -r); the turn about y then brings it
    // to (0, 0, -1). A normal along x has r near zero and needs no first turn, which would divide
    // by it.
    if (r > 1.0e-4f) ROTAX3(-n[1] / r, -n[2] / r);
    ROTAY3(n[0], r);
    Vec3 up = turned(VIEWCM.up);
    float length = std::sqrt(up[0] * up[0] + up[1] * up[1]);
    // An up direction parallel to the normal has no length left in the view plane. The return
    // skips MKPLLT, so the shear keeps its earlier value.
    if (!(length >= 1.0e-4f)) {
        G3EROO(5);
        return;
    }
    // Turns the projected up direction onto the positive y axis.
    ROTAZ3(up[0] / length, up[1] / length);
    MKPLLT();
}

void MKPLLT() {
    Vec3 dop = turned(VIEWCM.dop);
    VIEWCM.dop_view = dop;
    if (!(std::fabs(dop[2]) >= 1.0e-4f)) {
        G3EROO(7);
        return;
    }
    // Sideways shift per unit of depth: a turned direction of (1, 0, 2) gives a shear of 0.5 in x
    // and 0 in y.
    VIEWCM.shx = dop[0] / dop[2];
    VIEWCM.shy = dop[1] / dop[2];
}

void MKCLPC() {
    CLIPCM.z_front = VIEWCM.distance - CLIPCM.front_distance;
    CLIPCM.z_back = VIEWCM.distance - CLIPCM.back_distance;
    // The side planes lean with the direction of projection; the shear holds
    // its last usable value when the direction lies in the view plane.
    CLIPCM.sl = CLIPCM.sr = VIEWCM.shx;
    CLIPCM.sb = CLIPCM.st = VIEWCM.shy;
}

void MKCLPT() {
    auto& s = CLPMCM.stage;
    // The window edge moved by the slope at the stage's stored z: slope 0.5, z 4 and xmin 1 put
    // the boundary at 3.
    s[kLeft].boundary = CLIPCM.sl * s[kLeft].z + CLIPCM.xmin;
    s[kRight].boundary = CLIPCM.sr * s[kRight].z + CLIPCM.xmax;
    s[kBottom].boundary = CLIPCM.sb * s[kBottom].z + CLIPCM.ymin;
    s[kTop].boundary = CLIPCM.st * s[kTop].z + CLIPCM.ymax;
}

// ---------------------------------------------------------------- utilities

float DIST2(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void UPCASE(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace gfx
