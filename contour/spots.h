// Spot elevations: the summits and hollows of the terrain model inside the
// map window. A point that may carry one (flag 0) and whose elevation lies
// outside the range of the other two vertices of every triangle around it
// gets a marker and, when asked, its elevation as text beside it; each text
// records a clear box.
//
// The walk round a point follows the triangles' neighbours and is bounded
// by the number of triangles: a ring that is open (a neighbour of 0, the
// point on the model's edge), that reaches a triangle the point is no
// vertex of, or that does not come back to its start makes the point no
// extreme.
#pragma once

#include <array>
#include <cstdint>

namespace contour {

// A triangle as GTRIRC gives it: its number, V1 to V3, the neighbours across
// V1-V2, V2-V3, V3-V1.
using TriangleWords = std::array<std::int16_t, 7>;

// The phase: nothing when spot elevations are off.
void SPOTS();

// Point n at elevation z (as stored in the point file read, relative to Z0),
// whose triangle is the one given, is a local extreme.
bool LMINMX(std::int16_t n, float x, float y, float z, std::int16_t triangle);

// The two neighbour fields of the triangle that touch point n (their
// positions in the array, 4 to 6); a point that is no vertex of the
// triangle ends the run with its message.
void ADJSID(std::int16_t n, const TriangleWords& triangle, int& first, int& second);

// The triangle after `triangle` round point n, coming from `previous`: the
// neighbour across the first touching side, unless that is the previous
// one. 0 when the ring is open; -1 when the point is no vertex of the
// triangle.
void NXTTRI(std::int16_t n, const TriangleWords& triangle, std::int16_t previous, std::int16_t& next);

// Draws one spot elevation: the marker at the point and the elevation as
// text (`elevation`, relative to Z0, as the model holds it), centred on its
// offsets from the point, with its clear box a margin beyond the text on
// every side.
void DRWSPT(float x, float y, float elevation);

}  // namespace contour
