// Blended curves: a smooth curve through a sequence of points. Between two
// consecutive points the parabola through the previous three points is
// blended with the parabola through the next three, each parameterised by
// chord length. The curve is drawn as its points arrive, from the second to
// the next-to-last point; the first and last only shape it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/kernel.h"

namespace gfx {

struct CRVECM {
    std::array<Vec3, 4> p{};                 // the last four points P1 to P4
    float d1 = 0.0f, d2 = 0.0f, d3 = 0.0f;   // chords |P2-P1|, |P3-P2|, |P4-P3|
    float step = 9.9e9f;                     // sampling step along the chord
    Vec3 first2{}, second2{};                // derivatives at P2
    Vec3 first3{}, second3{};                // derivatives at P3
    float factor = 1.0f;                     // derivative factor
    std::int16_t count = 0;                  // points received (held at 4 once the spans run)
    bool open = false;
};
extern struct CRVECM CRVECM;

// Opens a curve at (x, y, z), which becomes the current point (nothing is
// drawn to it: the first point only shapes the curve).
void BEGCRV(float x, float y, float z);
void CRVAB3(float x, float y, float z);
void CRVAB2(float x, float y);
void ENDCRV(float x, float y, float z);
void SDELTA(float step);

// First and second derivative at the middle point of the parabola through
// f1, f2, f3 at chord positions -h1, 0, +h2; and the expansion
// f0 - d1*(s - s0) + 0.5*d2*(s - s0)^2.
float DRV1(float f1, float f2, float f3, float h1, float h2);
float DRV2(float f1, float f2, float f3, float h1, float h2);
float FVAL(float f0, float d1, float d2, float s, float s0);

}  // namespace gfx
