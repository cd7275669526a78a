// Clear-box clipping: every stored contour segment that runs into a clear
// box is shortened or deleted in the contour store, so that the drawing
// leaves the label and spot texts free; grid lines are cut against the same
// boxes with the segment clipper here. The boxes are applied to a contour in
// their order, each one that has a corner inside the contour's extent; which
// of them can change a segment at all is asked of the boxes' index by cell,
// so no box is tried against segments it cannot meet.
#pragma once

#include <array>
#include <cstdint>

#include "contour/records.h"
#include "contour/store.h"

namespace contour {

// Up to four crossings of a segment with a box's sides.
using Crossings = std::array<std::array<float, 2>, 4>;

// The phase: the kernel's view set to the map frame and pen 4; then, when
// clipping is on, every stored contour clipped.
void CNIFRC();

// Clips the current contour against every box that has a corner strictly
// inside its extent.
void CLPCON();

// A corner of the box lies strictly inside the rectangle.
bool INXTNT(float xmin, float ymin, float xmax, float ymax, const ClearBox& box);

// The segment clipped by the box: no piece (it lies inside), one piece, or
// two (it passes through).
void CLPLIN(const Segment4& segment, const ClearBox& box, Pieces& pieces, std::int16_t& npieces);

// Where the segment crosses the box's sides (1-2, 2-3, 3-4, 4-1); two
// crossings are ordered from the segment's first end.
void BOXXST(const Segment4& segment, const ClearBox& box, Crossings& crossings, std::int16_t& ncrossings);

// The point lies strictly inside the box.
bool INBOX(float x, float y, const ClearBox& box);

// The crossing of segments P1-P2 and Q1-Q2, strictly inside both.
void LINCRS(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x, float q2y, float& x,
            float& y, bool& found);

}  // namespace contour
