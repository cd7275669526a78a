// Plot set-up and fitting: the plot state PLOTCM that every drawing routine
// uses, the plot start with its fitting of the collected plot requests onto
// the paper (searching for the rotation that fits them best when none is
// given), the plot beginning with its operator pause, and the world-to-paper
// transform.
#pragma once

#include <array>
#include <cstdint>
#include <span>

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
    double grid = 0.0;                    // grid spacing, paper inches
    double theta = 0.0, sin_theta = 0.0, cos_theta = 1.0;  // rotation
    double tx = 0.0, ty = 0.0;            // translation, world units
    std::array<std::int16_t, 4> symbol_sizes = {10, 10, 10, 10};  // hundredths: cross, number, CC cross, CC number
    std::int16_t plotter_unit = -1;       // the picture file the plot file command made, -1 none
    double pen_x = 0.0, pen_y = 0.0;      // pen position on the paper (null after a text)
    double text_height = 0.0;             // the height of the last text written
};
extern struct PLOTCM PLOTCM;

// The paper margin, inches on every side.
constexpr double kPaperMargin = 0.5;

// The start of a run: a plot still open is ended and a request file still
// open deleted; then no scale (no plot set up), no requests, the four
// symbol sizes 10 and the reference point null.
void reset_plot_for_run();

// The plot start command: fits the requests (KZPFT), begins the plot
// (KZPBG) and draws what has been collected. A plot already set up is
// refused with a warning.
void KZPST();
// The fitting, from the decoded command: field 1 the scale, 2 and 3 the
// paper's width and height, 5 the grid, 7 the rotation and 9 the centre
// point when more than 7 fields are given. Leaves the scale 0 (no plot) on
// every refusal.
void KZPFT();
// The plot beginning: the operator note and the ready line, the operator
// pause, then the picture opened.
void KZPBG();
// World point (the plot coordinates of a point) to paper inches; ON 1 when
// it lies within the paper margins, else 0.
void KZPFM(double X, double Y, double& PX, double& PY, std::int16_t& ON);

// A request point in plot coordinates.
struct PlotPoint {
    double x = 0.0, y = 0.0;
};

// One pass of the fitting at rotation THETA: the request points rotated, the
// centre (the rotated centre point, or the middle of the points' extremes),
// the paper needed to hold them all about that centre, the extremes cut to
// the usable paper (HW and HH half its width and height, world units) and
// the number of points outside them.
struct FitPass {
    double theta = 0.0;
    double cx = 0.0, cy = 0.0;
    double needed_width = 0.0, needed_height = 0.0;  // inches
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    int outside = 0;
};
// POINTS must not be empty; CENTRE may be null (none given).
FitPass fit_pass(std::span<const PlotPoint> points, double theta, const PlotPoint* centre, double hw, double hh,
                 double scale);

}  // namespace palvik
