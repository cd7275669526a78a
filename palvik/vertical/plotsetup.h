// Plot set-up and fitting: the plot state PLOTCM that every drawing routine
// uses for the world-to-paper transform.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/blocks.h"

namespace palvik {

// The plot state: the request file, the reference point, the scale, paper,
// rotation and translation of the plot set up, the symbol sizes and the pen.
struct PLOTCM {
    std::int16_t request_file = 0;        // 0 at a run's start, the request file's unit, -1 once deleted
    std::int16_t NPREC = 0;               // requests stored
    double ref_x = kNull, ref_y = kNull;  // the job origin when the first request or plot was set up
    double scale = 0.0;                   // world units per paper inch; 0 = no plot set up
    double width = 0.0, height = 0.0;     // paper, inches
    double grid = 0.0;
    double theta = 0.0, sin_theta = 0.0, cos_theta = 1.0;  // rotation
    double tx = 0.0, ty = 0.0;            // translation, world units
    std::array<std::int16_t, 4> symbol_sizes = {10, 10, 10, 10};
    std::int16_t plotter_unit = -1;
    double pen_x = 0.0, pen_y = 0.0;      // pen position on the paper
    double immediate = 0.0;               // written by the immediate plots
};
extern struct PLOTCM PLOTCM;

// The start of a run: no scale (no plot set up), no request file and no
// requests, the four symbol sizes 10 and the reference point null. (A plot
// still open is ended first once plotting is part of the program.)
void reset_plot_for_run();

}  // namespace palvik
