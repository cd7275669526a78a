// The map's grid: lines of constant ground X and Y (cut under the clear
// boxes), tick crosses at the grid's intersections, marks where grid values
// meet the map window's edges and the coordinate annotation beside the
// edges. The grid follows the ground's axes, not the map's, so on a rotated
// map its lines cross the window obliquely. Intervals, sizes and offsets are
// plot inches times the map's scale; grid values are ground coordinates,
// the model's origin added.
#pragma once

#include <cstdint>

namespace contour {

// The grid values of one ground axis over the window's range [low, high] of
// it (relative to the origin): the multiples of the interval, as ground
// coordinates, from the one at or toward zero of low to that of high. They
// are taken from their whole quotients, so none is lost to rounding.
struct GridValues {
    double interval = 1.0;  // ground units
    double origin = 0.0;    // X0 or Y0
    double first = 0.0;     // the whole quotient of the first value
    double last = 0.0;      // of the last value
    // Value i (from 0), relative to the origin.
    float value(int i) const;
    // The values from the first to the last.
    int count() const;
};
GridValues grid_values(float low, float high, double origin, float interval);

// The phase: grid lines, ticks, edge marks and annotation, in this order.
void GRIDS();
void GRDLNS();
// One grid line, cut under the clear boxes when clipping is on. A line held
// in 30 pieces is cut no further into more: a box that would split a piece
// leaves it whole.
void DRWGRD(float x1, float y1, float x2, float y2);
void GRDTKS();
void GRDMRK();
void DRWMRK(float x, float y, float direction);
void ANGRDS();
// One annotation text at the edge point (x, y): the value with the letter,
// placed outward along `outward` and beside its grid line along `edge`.
// With the switch for annotation along the grid line on, the text runs
// outward, offset beside the line by half its height and the offset (on
// the line when the offset is 0); with it off, the text runs along the edge
// beyond the annotation distance, starting the offset past the line (ending
// it before the line for a negative offset, centred on it for 0).
void GRDANN(float x, float y, double value, char letter, float outward, float edge, float up_angle);
void XFINDY(float x1, float y1, float x2, float y2, float value, float& y, bool& found);
void YFINDX(float x1, float y1, float x2, float y2, float value, float& x, bool& found);

}  // namespace contour
