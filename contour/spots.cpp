#include "contour/spots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/clearboxes.h"
#include "contour/labels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "runtime/stop.h"
#include "services/messages.h"

namespace contour {

namespace {

// The positions in the triangle's words of the two neighbour fields that
// touch point n; false when n is no vertex of the triangle.
bool touching_sides(std::int16_t n, const TriangleWords& t, int& first, int& second) {
    if (t[1] == n) { first = 4; second = 6; return true; }
    if (t[2] == n) { first = 5; second = 4; return true; }
    if (t[3] == n) { first = 6; second = 5; return true; }
    return false;
}

// Point n's elevation lies outside the range of the triangle's other two
// vertices.
bool outside_others(std::int16_t n, const TriangleWords& t, float z) {
    float low = 0.0f, high = 0.0f;
    bool first = true;
    for (int i = 1; i <= 3; ++i) {
        const std::int16_t v = t[static_cast<std::size_t>(i)];
        if (v == n) continue;
        float x = 0.0f, y = 0.0f, zv = 0.0f;
        std::int16_t triangle = 0, flag = 0;
        GETPNT(v, x, y, zv, triangle, flag);
        low = first ? zv : std::min(low, zv);
        high = first ? zv : std::max(high, zv);
        first = false;
    }
    return !(low <= z && z <= high);
}

TriangleWords triangle_words(std::int16_t t) {
    TriangleWords words{t};
    GTRIRC(words);
    return words;
}

}  // namespace

void SPOTS() {
    if (!SPOTCM.on) return;
    WNDCLP();
    gfx::SMARKR(SPOTCM.marker);
    const float u = MAPWCM.up_angle;
    gfx::SCHUP3(std::cos(u), std::sin(u), 0.0f);
    gfx::SCHJST("CENTER", "CENTER");
    const float size = SPOTCM.text_height * MAPWCM.scale;
    gfx::SCHSIZ(size, size);
    gfx::SCHSPC(0.0f);
    for (std::int16_t n = 1; n <= DTMCM.npoints; ++n) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        std::int16_t triangle = 0, flag = 0;
        GETPNT(n, x, y, z, triangle, flag);
        if (flag == 0 && INWNDO(x, y) && LMINMX(n, x, y, z, triangle)) DRWSPT(x, y, model_elevation(n));
    }
}

bool LMINMX(std::int16_t n, float /*x*/, float /*y*/, float z, std::int16_t triangle) {
    const TriangleWords start = triangle_words(triangle);
    int first = 0, second = 0;
    ADJSID(n, start, first, second);
    if (!outside_others(n, start, z)) return false;
    std::int16_t previous = triangle;
    std::int16_t current = start[static_cast<std::size_t>(second)];
    // Each triangle of a closed ring is met once: a walk longer than the
    // model's triangles does not come back.
    for (int steps = 0; current != triangle; ++steps) {
        if (current <= 0 || steps >= DTMCM.ntriangles) return false;
        const TriangleWords t = triangle_words(current);
        std::int16_t next = 0;
        NXTTRI(n, t, previous, next);
        if (next < 0 || !outside_others(n, t, z)) return false;
        previous = current;
        current = next;
    }
    return true;
}

void ADJSID(std::int16_t n, const TriangleWords& triangle, int& first, int& second) {
    if (!touching_sides(n, triangle, first, second)) {
        svc::ERROR(10, "ADJSID", " ", 0.0f, 0);
        rt::stop(0, false);
    }
}

void NXTTRI(std::int16_t n, const TriangleWords& triangle, std::int16_t previous, std::int16_t& next) {
    int first = 0, second = 0;
    if (!touching_sides(n, triangle, first, second)) {
        next = -1;
        return;
    }
    next = triangle[static_cast<std::size_t>(first)];
    if (next == previous) next = triangle[static_cast<std::size_t>(second)];
}

void DRWSPT(float x, float y, float elevation) {
    gfx::SETPEN(SPOTCM.marker_pen);
    gfx::MRKAB3(x, y, elevation);
    if (!SPOTCM.text_on) return;
    const float k = MAPWCM.scale, h = SPOTCM.text_height, m = ACLPCM.margin, u = MAPWCM.up_angle;
    std::string text;
    number_text(static_cast<float>(elevation + DTMCM.Z0), SPOTCM.decimals, text);
    const float lt = static_cast<float>(text.size()) * h * k;
    const float xo = SPOTCM.x_offset, yo = SPOTCM.up_offset;
    const float across = xo == 0.0f ? 0.0f : (xo > 0.0f ? 0.5f * lt + xo * k : xo * k - 0.5f * lt);
    const float up = yo == 0.0f ? 0.0f : (yo > 0.0f ? 0.5f * h * k + yo * k : yo * k - 0.5f * h * k);
    const float tx = x + across * std::cos(u - 1.5708f) + up * std::cos(u);
    const float ty = y + across * std::sin(u - 1.5708f) + up * std::sin(u);
    gfx::SETPEN(SPOTCM.text_pen);
    gfx::MOVAB3(tx, ty, elevation);
    gfx::TEXT(text);
    // The box is centred on the text: it is recorded from the text's start,
    // half the text before its centre, and runs a margin beyond both ends.
    const float g = m * k, length = 2.0f * g + lt, back = 0.5f * length - g;
    ANNBOX(tx + back * std::cos(u + 1.5708f), ty + back * std::sin(u + 1.5708f), g, u - 1.5708f, length,
           (2.0f * m + h) * k);
}

}  // namespace contour
