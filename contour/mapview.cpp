// The kernel's start on the picture file, its two views of the map (the
// whole sheet and the map frame), the window test that the phases use, and
// the closing of the work files.
#include <algorithm>
#include <cmath>
#include <string>

#include "contour/model.h"
#include "contour/run.h"
#include "graphics/kernel.h"
#include "graphics/picwriter.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

struct INWNCM INWNCM;

namespace {

// A corner turned into view coordinates (z = 0).
void to_view(float x, float y, float& vx, float& vy) {
    float z = 0.0f;
    vx = x;
    vy = y;
    gfx::VUPLTR(vx, vy, z);
}

}  // namespace

void GRFNIT(std::int16_t picture_unit, std::string_view picture_name, std::int16_t font_unit) {
    gfx::SETERR(false);
    gfx::G3INIT(picture_unit, picture_name, font_unit);
    gfx::SETERR(false);
    // With the kernel's reports off, a picture file that could not be
    // created would pass unnoticed and the run would draw into nothing.
    if (!gfx::MFSTCM.file_open) {
        rt::checked::write_formatted(unit::screen, "(1X,'***ERROR*** could not create plot file ',A)",
                                     {std::string(rt::fixtext::trim(picture_name))});
        rt::stop(0, false);
    }
    gfx::SCHPLN(0.0f, 0.0f, 1.0f);
    gfx::SPARLL(0.0f, 0.0f, 1.0f);

    float width = 0.0f, height = 0.0f, vp_width = 0.0f, vp_height = 0.0f, xres = 0.0f, yres = 0.0f;
    gfx::INQSIZ(width, height, vp_width, vp_height, xres, yres);
    const float dw = width / 2.54f, dh = height / 2.54f;
    const float sw = SHETCM.width, sh = SHETCM.height;
    if (dh >= sh && dw >= sw) {
        SHETCM.extent_x = sw / dw;
        SHETCM.extent_y = sh / dh;
    } else {
        svc::ERROR(21, "GRFNIT", " ", 0.0f, 0);
        const float m = std::max(dw, dh);
        const float f = std::min(dh / sh, dw / sw);
        SHETCM.extent_x = f * sw / m;
        SHETCM.extent_y = f * sh / m;
    }

    gfx::SVIEW(0.0f, 0.0f, SHETCM.extent_x, SHETCM.extent_y);
    // The picture's extents are the part of the device the sheet covers: the
    // sheet itself, or the sheet scaled down when it is larger than the device.
    // A turned sheet is drawn a quarter turn round, its width up the device,
    // so its extents are given as it is drawn: a player that scales the
    // picture to fit its paper then sees the map as it lies on the device.
    if (SHETCM.turned)
        gfx::SNDC2(SHETCM.extent_y, SHETCM.extent_x);
    else
        gfx::SNDC2(SHETCM.extent_x, SHETCM.extent_y);
    gfx::SVUNRM(0.0f, 0.0f, -1.0f);
    float a = MAPWCM.up_angle;
    if (SHETCM.turned) a += 1.570596f;
    gfx::SVUP3(std::cos(a), std::sin(a), 0.0f);
    gfx::NUVU3();
    gfx::NEWFRM();

    to_view(MAPWCM.corner_x[0], MAPWCM.corner_y[0], MAPWCM.view_x0, MAPWCM.view_y0);
    to_view(MAPWCM.corner_x[2], MAPWCM.corner_y[2], MAPWCM.view_x2, MAPWCM.view_y2);
    to_view(SHETCM.corner_x[0], SHETCM.corner_y[0], SHETCM.view_x0, SHETCM.view_y0);
    to_view(SHETCM.corner_x[2], SHETCM.corner_y[2], SHETCM.view_x2, SHETCM.view_y2);

    SHTCLP();
    gfx::SCHPRC("CHARACTER");
    gfx::SCHSPC(0.0f);
}

void SHTCLP() {
    if (SHETCM.turned) {
        gfx::SWINDO(SHETCM.view_x0, SHETCM.view_y2, SHETCM.view_x2, SHETCM.view_y0);
        gfx::SVIEW(0.0f, 0.0f, SHETCM.extent_y, SHETCM.extent_x);
    } else {
        gfx::SWINDO(SHETCM.view_x0, SHETCM.view_y0, SHETCM.view_x2, SHETCM.view_y2);
        gfx::SVIEW(0.0f, 0.0f, SHETCM.extent_x, SHETCM.extent_y);
    }
    gfx::NUVU3();
}

void WNDCLP() {
    const float ex = SHETCM.extent_x, ey = SHETCM.extent_y;
    const float sw = SHETCM.width, sh = SHETCM.height;
    if (SHETCM.turned)
        gfx::SVIEW(FRAMCM.ymin * ey / sh, FRAMCM.xmin * ex / sw, FRAMCM.ymax * ey / sh, FRAMCM.xmax * ex / sw);
    else
        gfx::SVIEW(FRAMCM.xmin * ex / sw, FRAMCM.ymin * ey / sh, FRAMCM.xmax * ex / sw, FRAMCM.ymax * ey / sh);

    const float x0 = MAPWCM.view_x0, y0 = MAPWCM.view_y0, x2 = MAPWCM.view_x2, y2 = MAPWCM.view_y2;
    const float dx = 1.001f * (x2 - x0);
    if (SHETCM.turned) {
        const float dy = 1.001f * (y0 - y2);
        gfx::SWINDO(x2 - dx, y0 - dy, x0 + dx, y2 + dy);
    } else {
        const float dy = 1.001f * (y2 - y0);
        gfx::SWINDO(x2 - dx, y2 - dy, x0 + dx, y0 + dy);
    }
    gfx::NUVU3();
}

void TRIWND() {
    const float c = std::cos(MAPWCM.up_azimuth), s = std::sin(MAPWCM.up_azimuth);
    const float u = MAPWCM.up_angle, k = MAPWCM.scale;
    INWNCM.x = MAPWCM.corner_x[0] + k * (std::cos(u + 1.5708f) - std::cos(u));
    INWNCM.y = MAPWCM.corner_y[0] + k * (std::sin(u + 1.5708f) - std::sin(u));
    const float dx = INWNCM.x - MAPWCM.corner_x[2], dy = INWNCM.y - MAPWCM.corner_y[2];
    INWNCM.width = dy * s - dx * c + k;
    INWNCM.height = k - (c * dy + s * dx);
    INWNCM.cos_azimuth = c;
    INWNCM.sin_azimuth = s;
}

void ANNWND() {
    const float c = std::cos(MAPWCM.up_azimuth), s = std::sin(MAPWCM.up_azimuth);
    const float u = MAPWCM.up_angle, d = MAPWCM.scale * LABLCM.margin;
    INWNCM.x = MAPWCM.corner_x[0] + d * (std::cos(u - 1.5708f) + std::cos(u));
    INWNCM.y = MAPWCM.corner_y[0] + d * (std::sin(u - 1.5708f) + std::sin(u));
    const float dx = INWNCM.x - MAPWCM.corner_x[2], dy = INWNCM.y - MAPWCM.corner_y[2];
    INWNCM.width = dy * s - dx * c - d;
    INWNCM.height = -(c * dy + s * dx) - d;
    INWNCM.cos_azimuth = c;
    INWNCM.sin_azimuth = s;
}

bool INWNDO(float x, float y) {
    const float px = x - INWNCM.x, py = y - INWNCM.y;
    const float along = px * INWNCM.cos_azimuth - py * INWNCM.sin_azimuth;
    const float across = px * INWNCM.sin_azimuth + py * INWNCM.cos_azimuth;
    return along >= 0.0f && along <= INWNCM.width && across >= 0.0f && across <= INWNCM.height;
}

void CLSFIL() {
    // The work files are done with and deleted: nothing they hold is needed
    // any more, so a close that fails loses nothing (a file the system keeps
    // only stays behind).
    bool failed = false;
    svc::FLCLOS(unit::annclp, file::annclp, true, failed);
    svc::FLCLOS(unit::conhed, file::conhed, true, failed);
    svc::FLCLOS(unit::conpnt, file::conpnt, true, failed);
}

}  // namespace contour
