/*
 * Draws the model points with their texts, then the outlines of the sheet and the window, from
 * settings held in the shared blocks. PLTDOT sets no clip and so draws under the one in force,
 * while BONDRY turns clipping off and leaves it off once a border is on.
 */
#include "contour/borders.h"

#include <array>
#include <string>

#include "contour/labels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"

namespace contour {

namespace {

// A closed line through four corners, from corner 0 back to it.
void closed_line(const std::array<float, 4>& x, const std::array<float, 4>& y) {
    gfx::MOVAB2(x[0], y[0]);
    for (std::size_t i : {1u, 2u, 3u, 0u}) gfx::LINAB2(x[i], y[i]);
}

}  // namespace

void PLTDOT() {
    // One ground length serves as character size and text offset: at scale 100 it is 5, so the
    // number starts 5 right of and 5 above the point.
    const float s = 0.05f * MAPWCM.scale;
    gfx::SCHSIZ(s, s);
    gfx::SETPEN(1);
    gfx::SMARKR(4);
    gfx::SCHJST("LEFT", "CENTER");
    for (std::int16_t n = 1; n <= DTMCM.npoints; ++n) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        std::int16_t triangle = 0, flag = 0;
        GETPNT(n, x, y, z, triangle, flag);
        if (!INWNDO(x, y)) continue;
        gfx::MRKAB3(x, y, z);
        std::string text;
        // A number that cannot be written drops the point's elevation as well; its marker is
        // already drawn.
        if (!number_text(static_cast<float>(n), 0, text)) continue;
        gfx::MOVAB2(x + s, y + s);
        gfx::TEXT(text);
        if (!number_text(static_cast<float>(model_elevation(n) + DTMCM.Z0), 2, text)) continue;
        gfx::MOVAB2(x + s, y - s);
        gfx::TEXT(text);
    }
}

void BONDRY() {
    if (!SHETCM.border_on && !FRAMCM.border_on) return;
    SHTCLP();
    gfx::SWCLIP("OFF");
    if (SHETCM.border_on) {
        gfx::SETPEN(SHETCM.border_pen);
        closed_line(SHETCM.corner_x, SHETCM.corner_y);
    }
    if (FRAMCM.border_on) {
        gfx::SETPEN(FRAMCM.border_pen);
        closed_line(MAPWCM.corner_x, MAPWCM.corner_y);
    }
}

}  // namespace contour
