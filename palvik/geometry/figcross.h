// The figure intersection commands on the figure intersection engine: a
// figure offset sideways intersected with a line, a circle or another
// figure (commands 98, 99, 100), the corner points of an offset figure
// (101), and two strips given by their centre-line figures and widths
// crossed, with the corners of their edges and the tangent points of fillet
// arcs at the corners (102).
#pragma once

#include <cstdint>

namespace palvik {

// Commands 98 to 100: the new point (field 1) where figure B (field 2) with
// its offset meets a line through a point at an azimuth (98), a circle
// about a point (99) or a second figure (100); the reference field's
// magnitude is a point and its sign the choice (positive the intersection
// nearest to the point, negative the farthest).
void KZFNT();

// Command 101: the corners of the figure (field 1) offset by field 2, stored
// from the number of field 3 on.
void KZPFG();

// Command 102: the fillet radius (field 1), strip 1's centre line and width
// (2, 3), strip 2's (4, 5), the reference field (6), the number of the
// centre-line crossing (7) and of the four corners (8 to 11; 0 leaves a
// point out); with a radius the two numbers after each corner take the
// fillet's tangent points.
void KZSTI();

}  // namespace palvik
