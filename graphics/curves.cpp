#include "graphics/curves.h"

#include <cmath>

#include "graphics/pipeline.h"

namespace gfx {

struct CRVECM CRVECM;

namespace {

constexpr float kSamePoint = 0.001f;

float chord(const Vec3& a, const Vec3& b) {
    float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void derivatives(const Vec3& a, const Vec3& b, const Vec3& c, float h1, float h2, Vec3& first, Vec3& second) {
    for (int i = 0; i < 3; ++i) {
        first[i] = DRV1(a[i], b[i], c[i], h1, h2) * CRVECM.factor;
        second[i] = DRV2(a[i], b[i], c[i], h1, h2) * CRVECM.factor;
    }
}

// The span from P2 to P3: P2, then the blended points at every ds along the
// chord short of P3.
void draw_span() {
    struct CRVECM& c = CRVECM;
    const Vec3& p2 = c.p[1];
    const Vec3& p3 = c.p[2];
    LINAB3(p2[0], p2[1], p2[2]);
    // As many pieces as the step needs to cover the chord, at least one.
    float ratio = c.d2 / c.step;
    float n = std::floor(ratio);
    if (n < ratio || n < 1.0f) n += 1.0f;
    const float ds = c.d2 / n + 0.01f;
    for (float s = ds; s < c.d2; s += ds) {
        const float w = (c.d2 - s) / c.d2;
        Vec3 q{};
        for (int i = 0; i < 3; ++i) {
            float fa = FVAL(p2[i], c.first2[i], c.second2[i], 0.0f, s);
            float fb = FVAL(p3[i], c.first3[i], c.second3[i], c.d2, s);
            q[i] = (1.0f - w) * fb + w * fa;
        }
        LINAB3(q[0], q[1], q[2]);
        if (s + ds == s) break;  // the step no longer advances at this size
    }
}

}  // namespace

float DRV1(float f1, float f2, float f3, float h1, float h2) {
    return (f3 * h1 * h1 - f1 * h2 * h2 - f2 * (h1 * h1 - h2 * h2)) / (h1 * h2 * (h1 + h2));
}

float DRV2(float f1, float f2, float f3, float h1, float h2) {
    return 2.0f * (f1 * h2 + f3 * h1 - f2 * (h1 + h2)) / (h1 * h2 * (h1 + h2));
}

float FVAL(float f0, float d1, float d2, float s, float s0) {
    float t = s - s0;
    return f0 - d1 * t + 0.5f * d2 * t * t;
}

void BEGCRV(float x, float y, float z) {
    if (CRVECM.open) {
        G3EROO(46);
        return;
    }
    CRVECM.open = true;
    CRVECM.count = 1;
    CRVECM.p[0] = {x, y, z};
    // The first point is the current point, z included, so that points added
    // at the current z lie in the curve's plane. Nothing is drawn to it.
    POSNCM = {x, y, z};
}

void CRVAB2(float x, float y) { CRVAB3(x, y, POSNCM.z); }

void CRVAB3(float x, float y, float z) {
    struct CRVECM& c = CRVECM;
    if (!c.open) {
        G3EROO(45);
        return;
    }
    const Vec3 point{x, y, z};
    switch (c.count) {
        case 1:
            c.d1 = chord(c.p[0], point);
            if (!(c.d1 > kSamePoint)) return;
            c.p[1] = point;
            c.count = 2;
            MOVAB3(x, y, z);
            return;
        case 2:
            c.d2 = chord(c.p[1], point);
            if (!(c.d2 > kSamePoint)) return;
            c.p[2] = point;
            c.count = 3;
            derivatives(c.p[0], c.p[1], c.p[2], c.d1, c.d2, c.first2, c.second2);
            return;
        default:
            c.d3 = chord(c.p[2], point);
            if (!(c.d3 > kSamePoint)) return;
            c.p[3] = point;
            c.count = 4;
            derivatives(c.p[1], c.p[2], c.p[3], c.d2, c.d3, c.first3, c.second3);
            draw_span();
            c.p[0] = c.p[1];
            c.p[1] = c.p[2];
            c.p[2] = c.p[3];
            c.d1 = c.d2;
            c.d2 = c.d3;
            c.first2 = c.first3;
            c.second2 = c.second3;
            return;
    }
}

void ENDCRV(float x, float y, float z) {
    struct CRVECM& c = CRVECM;
    if (!c.open) {
        G3EROO(45);
        return;
    }
    if (c.count < 3) {
        G3EROO(53);
        c.open = false;
        return;
    }
    CRVAB3(x, y, z);
    LINAB3(c.p[1][0], c.p[1][1], c.p[1][2]);
    c.open = false;
}

void SDELTA(float step) {
    if (!(step > 0.0f)) {
        G3EROO(49);
        return;
    }
    CRVECM.step = step;
}

}  // namespace gfx
