// The pen-plotter layer: PALVIK plots in paper inches through a pen that
// moves and draws; everything is written as a picture into the picture file.
#pragma once

#include <cstdint>

namespace palvik {

// The pen state (paper inches).
struct PLSTCM {
    float last_x = 0.0f, last_y = 0.0f;      // relative to the origin, times the factor
    float origin_x = 0.0f, origin_y = 0.0f;
    std::int16_t plotter_unit = -1;
    float factor = 1.0f;                     // scale factor, set by the plot opening
};
extern struct PLSTCM PLSTCM;

}  // namespace palvik
