// Contour smoothing and drawing. Each contour is smoothed once, while it is
// stored: the threading feeds its points in order, with a steering point
// before the first and after the last, and the smoothing writes short chords
// of a blended curve (the kernel's parabolic blending, by chord length) into
// the contour store. The drawing phase hands the stored chords to the
// kernel's blended curves with the contour's pen.
#pragma once

#include <array>
#include <cstdint>

namespace contour {

// The smoothing window: four points, their chords, the step, the
// derivatives at P2 and P3, the derivative factor and the points accepted.
struct SMTHCM {
    std::array<float, 4> x{}, y{};
    float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
    float step = 0.0f;
    float dx2 = 0.0f, ddx2 = 0.0f, dy2 = 0.0f, ddy2 = 0.0f;  // at P2
    float dx3 = 0.0f, ddx3 = 0.0f, dy3 = 0.0f, ddy3 = 0.0f;  // at P3
    float factor = 0.0f;
    std::int16_t count = 0;
};
extern struct SMTHCM SMTHCM;

void SDLT(float step, float factor);
void BSMTH(float x, float y);
void SMTH(float x, float y);
void ESMTH(float x, float y);
bool ISINDX(float elevation);
void DRWCON();

}  // namespace contour
