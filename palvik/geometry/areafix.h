// Area adjustment: one side of a closed figure moved until the figure
// encloses a required area (command 42). The side is shifted parallel to
// itself, shifted along a given direction, or turned about a pivot point;
// its two end points slide along the neighbouring sides (straight lines or
// circular arcs). The move is found by a secant iteration on the area.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "palvik/geometry/cogo.h"
#include "palvik/geometry/plane.h"

namespace palvik {

// The figure's points in order (with the turns of their arcs) and the
// position of every point number the adjustment reads or moves.
struct AdjustedFigure {
    std::vector<ListPoint> points;
    std::map<std::int16_t, Point2> at;
};

// The signed area of the closed figure: the trapezoids of the courses and
// the sector of every arc course.
double figure_area(const AdjustedFigure& figure);

// Whether the closed figure crosses itself where the adjustment moved it:
// an edge (a straight side or an arc) that holds one of the MOVED points
// (sorted) meets another edge away from the ends of both (by more than
// 0.0001). Edges of no length, and sides that lie along each other, are
// passed over.
bool crosses_itself(const AdjustedFigure& figure, const std::vector<std::int16_t>& moved);

// One end of the moving side: the end point, the point next to it on the
// side (N; the centre when the side begins or ends with an arc), the
// neighbour that it slides along (the point before P1 or after P2), the
// neighbour's arc radius (0 for a straight neighbour) and the directions at
// the set-up.
struct SideEnd {
    std::int16_t point = 0, inner = 0, neighbour = 0;
    double radius = 0.0;
    bool on_arc = false;               // the side's arc about N ends here
    double side_radius = 0.0;          // that arc's radius, kept as the side moves
    double side_direction = 0.0;       // from N to the end point (turned with the side)
    double neighbour_direction = 0.0;  // from the neighbour to the end point
    bool behind = false;               // an arc neighbour: take the crossing behind on the moving line
};
// The end's directions and arc choice from the positions at the set-up;
// ARC: the neighbour is an arc about its point, SIDE_ARC: the side's arc
// about N ends at the point.
SideEnd side_end(const AdjustedFigure& figure, std::int16_t point, std::int16_t inner, std::int16_t neighbour,
                 bool arc, bool side_arc);

// How the side moves: parallel to itself or along a direction (shift by the
// step at DIRECTION), or turned about PIVOT by 0.001 radian per unit of step.
struct SideMove {
    bool rotate = false;
    double direction = 0.0;
    Point2 pivot;
};

enum class AdjustEnd {
    found,      // within the tolerance
    tries,      // not found after 20 passes
    unchanged,  // a pass did not change the area, or could not be made (the next step would not be a
                // number, or the side's moved arc would miss its neighbour): stopped before it
    crossing,   // found, but the figure crosses itself
};
struct Adjustment {
    double area = 0.0;          // the last area, signed like the first
    int passes = 0;
    AdjustEnd end = AdjustEnd::found;
    std::int16_t changed = 0;   // the end point whose side changed direction in the last pass, 0 none
};

// The secant iteration from the area A0 (already made positive by SIGN) to
// TARGET, moving the CARRIED points (sorted; the side's points among them)
// and re-placing the two ends in FIGURE. An area found with a figure that
// crosses itself is no result.
Adjustment adjust_area(AdjustedFigure& figure, const std::vector<std::int16_t>& carried, const SideMove& move,
                       SideEnd& end1, SideEnd& end2, double target, double sign);

// The area adjustment on the decoded command: the figure (field 1), the
// required area (2), the side's end points P1 and P2 (3, 4), the mode
// points (5, 6) and, with eight fields, the list of further points that
// move with the side (8).
void KZJAR();

}  // namespace palvik
