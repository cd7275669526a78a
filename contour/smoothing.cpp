#include "contour/smoothing.h"

#include <cmath>

#include "contour/model.h"
#include "contour/run.h"
#include "contour/store.h"
#include "contour/threading.h"
#include "graphics/curves.h"
#include "graphics/kernel.h"

namespace contour {

struct SMTHCM SMTHCM;

namespace {

float chord(float x0, float y0, float x1, float y1) { return chord_length(x1 - x0, y1 - y0); }

// The derivatives at the middle of three window points (indices a, a+1, a+2)
// with the chords before and after it, times the factor.
void derivatives(const struct SMTHCM& w, int a, float before, float after, float& dx, float& ddx, float& dy,
                 float& ddy) {
    const auto i = static_cast<std::size_t>(a);
    dx = gfx::DRV1(w.x[i], w.x[i + 1], w.x[i + 2], before, after) * w.factor;
    ddx = gfx::DRV2(w.x[i], w.x[i + 1], w.x[i + 2], before, after) * w.factor;
    dy = gfx::DRV1(w.y[i], w.y[i + 1], w.y[i + 2], before, after) * w.factor;
    ddy = gfx::DRV2(w.y[i], w.y[i + 1], w.y[i + 2], before, after) * w.factor;
}

void put(SmoothedPoints& out, float x, float y) {
    if (out.kept != nullptr)
        out.kept->push_back({x, y});
    else
        CONPNT(x, y);
}

// The span from P2 to P3: P2 itself, then the blended points at most one
// step apart (the last of them short of P3).
void store_span(const struct SMTHCM& w, SmoothedPoints& out) {
    put(out, w.x[1], w.y[1]);
    const float c2 = w.c2;
    const float pieces = std::trunc(c2 / w.step);
    if (!(pieces >= 1.0f)) return;
    const float h = c2 / (pieces + 1.0f);
    const int k = pieces < 32767.0f ? static_cast<int>(pieces) : 32767;
    for (int j = 1; j <= k; ++j) {
        const float s = static_cast<float>(j) * h, r = c2 - s;
        const float weight = r / c2;
        const float xa = w.x[1] + w.dx2 * s + 0.5f * w.ddx2 * s * s;
        const float xb = w.x[2] - w.dx3 * r + 0.5f * w.ddx3 * r * r;
        const float ya = w.y[1] + w.dy2 * s + 0.5f * w.ddy2 * s * s;
        const float yb = w.y[2] - w.dy3 * r + 0.5f * w.ddy3 * r * r;
        put(out, weight * xa + (1.0f - weight) * xb, weight * ya + (1.0f - weight) * yb);
    }
}

}  // namespace

void begin_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out) {
    w.x[0] = x;
    w.y[0] = y;
    w.count = 1;
    if (out.kept != nullptr) {
        out.start_x = x;
        out.start_y = y;
    } else {
        CLINCM.last_x = x;
        CLINCM.last_y = y;
    }
}

void add_to_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out) {
    const float tolerance = 0.1f * w.step;
    if (w.count < 3) {
        // The second and third points open the window.
        const auto i = static_cast<std::size_t>(w.count);
        const float c = chord(w.x[i - 1], w.y[i - 1], x, y);
        if (!(c > tolerance)) return;
        w.x[i] = x;
        w.y[i] = y;
        ++w.count;
        if (w.count == 2) {
            w.c1 = c;
        } else {
            w.c2 = c;
            derivatives(w, 0, w.c1, w.c2, w.dx2, w.ddx2, w.dy2, w.ddy2);
        }
        return;
    }
    const float c3 = chord(w.x[2], w.y[2], x, y);
    if (!(c3 > tolerance)) return;
    w.x[3] = x;
    w.y[3] = y;
    w.c3 = c3;
    if (w.count < 32767) ++w.count;
    derivatives(w, 1, w.c2, w.c3, w.dx3, w.ddx3, w.dy3, w.ddy3);
    store_span(w, out);
    for (int i = 0; i < 3; ++i) {
        w.x[static_cast<std::size_t>(i)] = w.x[static_cast<std::size_t>(i + 1)];
        w.y[static_cast<std::size_t>(i)] = w.y[static_cast<std::size_t>(i + 1)];
    }
    w.c1 = w.c2;
    w.c2 = w.c3;
    w.dx2 = w.dx3;
    w.ddx2 = w.ddx3;
    w.dy2 = w.dy3;
    w.ddy2 = w.ddy3;
}

void end_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out) {
    add_to_window(w, x, y, out);
    // The last vertex and the steering point as plain points; a window that
    // accepted fewer points stores only those it holds.
    if (w.count >= 2) put(out, w.x[1], w.y[1]);
    if (w.count >= 3) put(out, w.x[2], w.y[2]);
}

void SDLT(float step, float factor) {
    SMTHCM.step = step;
    SMTHCM.factor = factor;
}

void BSMTH(float x, float y) {
    SmoothedPoints store;
    begin_window(SMTHCM, x, y, store);
}

void SMTH(float x, float y) {
    SmoothedPoints store;
    add_to_window(SMTHCM, x, y, store);
}

void ESMTH(float x, float y) {
    SmoothedPoints store;
    end_window(SMTHCM, x, y, store);
}

bool ISINDX(float elevation) {
    if (!CINTCM.index_on) return false;
    const double d = double(CINTCM.index_step) * CINTCM.interval;
    const double r = std::fmod(std::fabs(double(elevation)) + 0.01, d);
    return r <= 0.02;
}

void DRWCON() {
    WNDCLP();
    gfx::SDELTA(MAPWCM.scale * CINTCM.curve_step);
    for (std::int16_t c = 1; c <= CLINCM.ncontours; ++c) {
        GETCON(c);
        const float z = CLINCM.elevation;
        gfx::SETPEN(ISINDX(z) ? CINTCM.index_pen : CINTCM.pen);
        bool open = false;
        float end_x = 0.0f, end_y = 0.0f;  // the end of the last segment kept
        for (std::int16_t k = 1; k <= CLINCM.nsegments; ++k) {
            Segment4 s;
            GCONLN(k, s);
            if (s[0] == kDeletedSegment) continue;
            if (!open) {
                gfx::BEGCRV(s[0], s[1], z);
                open = true;
            } else {
                gfx::CRVAB2(end_x, end_y);
                if (!LEQUAL(s[0], s[1], end_x, end_y)) {
                    // A gap (a clear box cut the line): the curve ends shaped by
                    // this segment's start, and a new one begins.
                    gfx::ENDCRV(s[0], s[1], z);
                    gfx::BEGCRV(end_x, end_y, z);
                    gfx::CRVAB2(s[0], s[1]);
                }
            }
            end_x = s[2];
            end_y = s[3];
        }
        if (open) gfx::ENDCRV(end_x, end_y, z);
    }
    gfx::MKCRNT();
}

}  // namespace contour
