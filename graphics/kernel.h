// The graphics kernel: control and viewing. A program defines a window in
// world units, a viewport on the device and a view (reference point,
// view-plane normal, up vector, direction of projection, front and back
// planes); the kernel builds the view matrix from them, and the drawing
// routines of pipeline.h transform, clip, project and map every point onto
// the device. All state lives in the blocks below; nothing is allocated.
//
// Matrix convention: points are row vectors (x, y, z, 1) times the matrix,
// x' = x*M[0][0] + y*M[1][0] + z*M[2][0] + M[3][0]; row 3 is the translation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/device.h"

namespace gfx {

using Vec3 = std::array<float, 3>;
using Matrix = std::array<std::array<float, 3>, 4>;

// The device the kernel draws on (the picture-file driver unless a program
// chooses another).
void use_device(const DeviceDriver& driver);
const DeviceDriver& device();

// Window in world units, as last given.
struct WNDWCM {
    float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
};
extern struct WNDWCM WNDWCM;

// Viewport in device units, as last given.
struct VPRTCM {
    float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
};
extern struct VPRTCM VPRTCM;

// The viewport made current and the window-to-viewport scale factors.
struct DMAPCM {
    float xmin = 0.0f, ymin = 0.0f, xmax = 1.0f, ymax = 1.0f;
    float sx = 1.0f, sy = 1.0f;
};
extern struct DMAPCM DMAPCM;

// The view.
struct VIEWCM {
    bool perspective = false;      // false: parallel, the only kind the kernel sets
    float distance = 0.0f;         // view distance d
    Vec3 dop_view{0.0f, 0.0f, 1.0f};  // direction of projection in view coordinates
    Vec3 vrp{0.0f, 0.0f, 0.0f};    // view reference point
    Vec3 vpn{0.0f, 0.0f, -1.0f};   // view-plane normal, normalised
    Vec3 up{0.0f, 1.0f, 0.0f};     // view-up vector, as given
    Vec3 dop{0.0f, 0.0f, 1.0f};    // direction of projection, as given
    float shx = 0.0f, shy = 0.0f;  // shear factors
    Matrix m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
};
extern struct VIEWCM VIEWCM;

// Clipping constants.
struct CLIPCM {
    float z_front = 0.0f, z_back = 0.0f;
    bool window_off = false;
    bool front_on = false;
    bool back_on = false;
    float front_distance = 0.0f, back_distance = 0.0f;
    float xmin = 0.0f, xmax = 1.0f, ymin = 0.0f, ymax = 1.0f;  // window made current
    float sl = 0.0f, sr = 0.0f, sb = 0.0f, st = 0.0f;          // side-plane slopes
};
extern struct CLIPCM CLIPCM;

// Current position in world units.
struct POSNCM {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
extern struct POSNCM POSNCM;

// Error reports: true = off.
struct G3ERCM {
    bool off = false;
};
extern struct G3ERCM G3ERCM;

// Control.
void G3INIT(std::int16_t device_unit, std::string_view device_name, std::int16_t font_unit);
void G3END();
void NEWFRM();
void MKCRNT();
void SETPEN(std::int16_t pen);
void SMARKR(std::int16_t marker);
void INQSIZ(float& width, float& height, float& vp_width, float& vp_height, float& xres, float& yres);
void INQLOC(float& x, float& y, float& z);
void SNDC2(float x, float y);
void SETERR(bool on);
void G3EROO(std::int16_t number);

// Viewing: the setters store; NUVU3 makes them current.
void SWINDO(float xmin, float ymin, float xmax, float ymax);
void SVIEW(float xmin, float ymin, float xmax, float ymax);
void SVUREF(float x, float y, float z);
void SVUNRM(float nx, float ny, float nz);
void SVUP3(float ux, float uy, float uz);
void SVUDST(float d);
void SVUDPT(float front, float back);
void SPARLL(float dx, float dy, float dz);
void SWCLIP(std::string_view word);
void SFRCLP(std::string_view word);
void SBKCLP(std::string_view word);
void NUVU3();
void NUVU2();

// The view matrix and its building steps.
void MKVUTR();
void NUTRN3();
void TRNSL3(float dx, float dy, float dz);
void ROTAX3(float s, float c);
void ROTAY3(float s, float c);
void ROTAZ3(float s, float c);
void MKPLLT();
void MKCLPC();
void MKCLPT();

// Utilities for the kernel's users.
float DIST2(float x1, float y1, float x2, float y2);
void UPCASE(std::string& text);

// A word compared on its first n characters, blank padded and upper-cased
// (the setters' "ON"/"OFF", paths, justifications and precisions).
std::string keyword(std::string_view word, std::size_t n);

}  // namespace gfx
