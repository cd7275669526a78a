// Contour smoothing and drawing. Each contour is smoothed once, while it is
// stored: the threading feeds its points in order, with a steering point
// before the first and after the last, and the smoothing writes short chords
// of a blended curve (the kernel's parabolic blending, by chord length) into
// the contour store. The drawing phase hands the stored chords to the
// kernel's blended curves with the contour's pen.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The length of a chord of differences dx and dy, as std::hypot gives it
// for two reals: the squares of reals are exact in double precision and
// their sum and root are rounded there before the one rounding to a real,
// without the library call on every point of every contour. An infinite
// difference gives an infinite length, as hypot's does, even beside one
// that is no number.
inline float chord_length(float dx, float dy) {
    if (std::isinf(dx) || std::isinf(dy)) return INFINITY;
    const double x = dx, y = dy;
    return static_cast<float>(std::sqrt(x * x + y * y));
}

// Where a smoothing window's points go: into the contour store, each point
// the end of a segment that starts where the last one ended (the phase's
// own thread), or kept in order beside the point the first segment starts
// from, to be stored in turn (a worker smoothing a line ahead).
struct SmoothedPoints {
    std::vector<std::array<float, 2>>* kept = nullptr;  // none: the contour store
    float start_x = 0.0f, start_y = 0.0f;
};
// BSMTH, SMTH and ESMTH on a window of the caller's, their points to `out`.
void begin_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out);
void add_to_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out);
void end_window(struct SMTHCM& w, float x, float y, SmoothedPoints& out);

void SDLT(float step, float factor);
void BSMTH(float x, float y);
void SMTH(float x, float y);
void ESMTH(float x, float y);
bool ISINDX(float elevation);
void DRWCON();

}  // namespace contour
