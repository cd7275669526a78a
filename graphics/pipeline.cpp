#include "graphics/pipeline.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "graphics/device.h"
#include "graphics/kernel.h"
#include "graphics/stroketext.h"

namespace gfx {

struct CLPMCM CLPMCM;

namespace {

using Next = void (*)(std::int16_t, float, float, float);

// A double rounded to a float; beyond the float range it is infinite.
float to_float(double v) {
    if (std::fabs(v) > std::numeric_limits<float>::max()) return v > 0 ? std::numeric_limits<float>::infinity()
                                                                       : -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Which side of a plane a value lies on: 1 inside, 0 on the plane, -1 outside.
int side_of(float value, float plane, bool inside_above) {
    float d = inside_above ? value - plane : plane - value;
    return d > 0.0f ? 1 : (d < 0.0f ? -1 : 0);
}

// The operation of an intersection: a move where the segment enters (or the
// point is a text or marker anchor), else the new point's own operation.
std::int16_t crossing_op(std::int16_t op, int previous_side) {
    return (op == kOpText || op == kOpMarker || previous_side < 0) ? std::int16_t{kOpMove} : op;
}

// A side plane a = s*z + o, a being x (left, right) or y (bottom, top).
struct SidePlane {
    ClipStage k;
    bool along_x;
    float s, o;
    bool inside_above;
};

// Whether the side stage only notes the point and passes it on: it is not
// outside, and the stage's last point lay on the plane or on the same side.
bool passes_through(const SidePlane& p, float x, float y, float z, float& bound) {
    const struct CLPMCM::Stage& m = CLPMCM.stage[p.k];
    bound = p.s * z + p.o;
    const int before = side_of(p.along_x ? m.x : m.y, m.boundary, p.inside_above);
    const int now = side_of(p.along_x ? x : y, bound, p.inside_above);
    return now >= 0 && (before == 0 || before == now);
}

// One side plane.
void side_stage(ClipStage k, bool along_x, float s, float o, bool inside_above, Next next, std::int16_t op,
                float x, float y, float z) {
    struct CLPMCM::Stage& m = CLPMCM.stage[k];
    const float a = along_x ? x : y;
    const float b = along_x ? y : x;
    const float a0 = along_x ? m.x : m.y;
    const float b0 = along_x ? m.y : m.x;
    const float bound = s * z + o;
    const int before = side_of(a0, m.boundary, inside_above);
    const int now = side_of(a, bound, inside_above);
    if (before != 0 && now != before) {
        float zi = CLPZ(a, z, a0, m.z, s, o);
        float ai = s * zi + o;
        float bi = CLPXOY(a, b, z, a0, b0, m.z, ai, zi);
        if (finite3(ai, bi, zi)) {
            next(crossing_op(op, before), along_x ? ai : bi, along_x ? bi : ai, zi);
        } else if (before < 0 && op == kOpDraw) {
            op = kOpMove;  // no usable entry point: the segment starts afresh here
        }
    }
    m = {x, y, z, bound};
    if (now >= 0) next(op, x, y, z);
}

// The back or front plane z = plane.
void depth_stage(ClipStage k, bool on, float plane, bool inside_above, Next next, std::int16_t op, float x,
                 float y, float z) {
    if (!on) {
        next(op, x, y, z);
        return;
    }
    struct CLPMCM::Stage& m = CLPMCM.stage[k];
    const int before = side_of(m.z, plane, inside_above);
    const int now = side_of(z, plane, inside_above);
    if (before != 0 && now != before) {
        const double t = (double(plane) - z) / (double(z) - m.z);
        const float xi = to_float(x + (double(x) - m.x) * t);
        const float yi = to_float(y + (double(y) - m.y) * t);
        if (finite3(xi, yi, plane)) {
            next(crossing_op(op, before), xi, yi, plane);
        } else if (before < 0 && op == kOpDraw) {
            op = kOpMove;
        }
    }
    m = {x, y, z, plane};
    if (now >= 0) next(op, x, y, z);
}

// A primitive: the point becomes the current position; a transformed copy
// enters the pipeline. A point that is no finite number is ignored.
void primitive(std::int16_t op, float x, float y, float z) {
    if (!finite3(x, y, z)) return;  // ignored whole: the position stays usable
    POSNCM = {x, y, z};
    VUPLTR(x, y, z);
    enter_pipeline(op, x, y, z);
}

}  // namespace

void MOVAB3(float x, float y, float z) { primitive(kOpMove, x, y, z); }
void MOVAB2(float x, float y) { primitive(kOpMove, x, y, POSNCM.z); }
void LINAB3(float x, float y, float z) { primitive(kOpDraw, x, y, z); }
void LINAB2(float x, float y) { primitive(kOpDraw, x, y, POSNCM.z); }
void MRKAB3(float x, float y, float z) { primitive(kOpMarker, x, y, z); }
void MOVRL3(float dx, float dy, float dz) { MOVAB3(POSNCM.x + dx, POSNCM.y + dy, POSNCM.z + dz); }

void VUPLTR(float& x, float& y, float& z) {
    const Matrix& m = VIEWCM.m;
    float r[3];
    for (int j = 0; j < 3; ++j) r[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    x = r[0];
    y = r[1];
    z = r[2];
}

void enter_pipeline(std::int16_t op, float x, float y, float z) {
    if (!finite3(x, y, z)) return;
    CLPLFT(op, x, y, z);
}

void CLPLFT(std::int16_t op, float x, float y, float z) {
    if (CLIPCM.window_off) {
        DOPROJ(op, x, y, z);
        return;
    }
    // Most points of a drawing lie inside all four sides, as did the points
    // before them: the four stages then only note the point, at once.
    const SidePlane sides[4] = {{kLeft, true, CLIPCM.sl, CLIPCM.xmin, true},
                                {kRight, true, CLIPCM.sr, CLIPCM.xmax, false},
                                {kBottom, false, CLIPCM.sb, CLIPCM.ymin, true},
                                {kTop, false, CLIPCM.st, CLIPCM.ymax, false}};
    float bounds[4];
    bool through = true;
    for (int i = 0; i < 4 && through; ++i) through = passes_through(sides[i], x, y, z, bounds[i]);
    if (through) {
        for (int i = 0; i < 4; ++i) CLPMCM.stage[sides[i].k] = {x, y, z, bounds[i]};
        CLPAFT(op, x, y, z);
        return;
    }
    side_stage(kLeft, true, CLIPCM.sl, CLIPCM.xmin, true, CLPRGH, op, x, y, z);
}

void CLPRGH(std::int16_t op, float x, float y, float z) {
    side_stage(kRight, true, CLIPCM.sr, CLIPCM.xmax, false, CLPBOT, op, x, y, z);
}

void CLPBOT(std::int16_t op, float x, float y, float z) {
    side_stage(kBottom, false, CLIPCM.sb, CLIPCM.ymin, true, CLPTOP, op, x, y, z);
}

void CLPTOP(std::int16_t op, float x, float y, float z) {
    side_stage(kTop, false, CLIPCM.st, CLIPCM.ymax, false, CLPAFT, op, x, y, z);
}

void CLPAFT(std::int16_t op, float x, float y, float z) {
    depth_stage(kBack, CLIPCM.back_on, CLIPCM.z_back, true, CLPFOR, op, x, y, z);
}

void CLPFOR(std::int16_t op, float x, float y, float z) {
    depth_stage(kFront, CLIPCM.front_on, CLIPCM.z_front, false, DOPROJ, op, x, y, z);
}

void DOPROJ(std::int16_t op, float x, float y, float z) {
    VUTRN(op, x - VIEWCM.shx * z, y - VIEWCM.shy * z, z);
}

void VUTRN(std::int16_t op, float x, float y, float) {
    float dx = DMAPCM.xmin + (x - CLIPCM.xmin) * DMAPCM.sx;
    float dy = DMAPCM.ymin + (y - CLIPCM.ymin) * DMAPCM.sy;
    if (std::isnan(dx) || std::isnan(dy)) return;
    const DeviceDriver& dev = device();
    switch (op) {
        case kOpDraw:
            dev.DOLINE(dx, dy);
            break;
        case kOpText:
            dev.DOMOVE(dx, dy);
            dev.DOSTRG(std::string_view(TBUFCM.text.data(), static_cast<std::size_t>(TBUFCM.count)));
            break;
        case kOpMarker:
            dev.DOMOVE(dx, dy);
            dev.DOMRKR(LNATCM.marker);
            break;
        default:
            dev.DOMOVE(dx, dy);
            break;
    }
}

// The intersections are worked in double precision, so that the products of
// large coordinates do not overflow; the results are rounded back.
float CLPZ(float a1, float z1, float a0, float z0, float s, float o) {
    const double da = double(a1) - a0, dz = double(z1) - z0;
    return to_float(((double(a1) - o) * dz - da * z1) / (double(s) * dz - da));
}

float CLPXOY(float a, float b, float z, float a0, float b0, float z0, float ai, float zi) {
    if (std::fabs(z0 - z) > 0.01f) return to_float(b + (double(b) - b0) * (double(z) - zi) / (double(z0) - z));
    if (std::fabs(a0 - a) > 0.01f) return to_float(b + (double(b) - b0) * (double(a) - ai) / (double(a0) - a));
    return b;
}

}  // namespace gfx
