// Spiral transition curves: the current spiral SPIRCM, a clothoid between a
// tangent and a circular curve.
#pragma once

#include <cstdint>

namespace palvik {

// The current spiral: its points, length, degree of curve, turn and angles.
struct SPIRCM {
    std::int16_t spiral_number = -1;  // negative = no spiral defined
    std::int16_t tangent_end = 0;     // TS, or ST for a spiral laid out backwards
    std::int16_t spiral_pi = 0;
    std::int16_t curve_end = 0;       // SC or CS
    double length = 0.0;              // L
    double degree = 0.0;              // DC, radians, arc definition
    double turn = 0.0;                // +1 left, -1 right, travelled from the tangent end
    double theta = 0.0;               // spiral angle L * DC / 200
    double tangent_direction = 0.0;   // at the tangent end, into the spiral
};
extern struct SPIRCM SPIRCM;

// The start of a run: no spiral defined.
void clear_spiral();

}  // namespace palvik
