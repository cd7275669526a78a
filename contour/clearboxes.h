// The clear boxes: a rotated rectangle around every contour label and spot
// elevation text, recorded in the work file "ANNCLP" in the order they are
// made, so that the contours and grid lines drawn later are cut away under
// the texts. The boxes are also kept in memory beside their file, with an
// index of them by cell that the clipping asks which boxes can meet a
// segment.
#pragma once

#include <cstdint>
#include <span>

#include "contour/boxindex.h"
#include "contour/records.h"

namespace contour {

// Creates "ANNCLP" on the unit when clear-box clipping is on (the box count
// starts at 0); when it cannot be created, clipping is switched off.
void OPNANN(std::int16_t box_unit);

// Records the box around a text that starts at (x, y) and runs along the
// baseline angle: the box begins the margin before the start and reaches the
// length along the baseline; it is the height across it, centred on the
// baseline. Nothing when clipping is off.
void ANNBOX(float x, float y, float margin, float angle, float length, float height);

// Box b (from 1); a number outside the stored boxes ends the run.
void GANCLP(std::int16_t b, ClearBox& box);

// The boxes recorded so far (box b is element b - 1) and their index.
std::span<const ClearBox> stored_boxes();
const BoxIndex& box_index();

// No box kept in memory and no index of them, as before the first OPNANN,
// with the program's blocks.
void reset_clear_boxes();

}  // namespace contour
