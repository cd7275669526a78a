// Section assembly: before a section's areas are computed or its staking is
// reported, its finished ground (a template or a measured finished line) is
// completed out to the existing ground. Ditches are added at the template
// edges where the ground lies above them, and side slopes from the
// section's slope tables run from the outer edges until they meet the
// existing ground at the catch points. Also the geometric routines that the
// assembly and the area computation share.
//
// Indexes into the ground lines count from 1, as the section's own indexes
// in SLOPCM and DTCHCM do: point i of a line is element i - 1 of its array.
#pragma once

#include <array>
#include <cstdint>

#include "earth/database.h"

namespace earth {

using Line = std::array<float, kMaxPoints>;

// Assembles the section in memory: the catch points on either side, the
// first point of the existing segment that holds the left catch point and
// the last point of the one that holds the right catch point. Only the
// finished ground changes (points are inserted at its ends).
void ASEMBL(float& left_offset, float& left_elevation, float& right_offset, float& right_elevation,
            std::int16_t& left_existing, std::int16_t& right_existing, bool& error);

// The left and the right ditch.
void LFTDCH(bool& error);
void RGHDCH(bool& error);

// The side slope of the left or the right edge: the cut or the fill table
// of the side, as the ground at the edge asks, run to the catch point.
void LSLP(std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error);
void RSLP(std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error);
void LFTSLP(std::int16_t existing_in, const std::array<float, 8>& table, float extension, std::int16_t pairs,
            std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error);
void RGHSLP(std::int16_t existing_in, const std::array<float, 8>& table, float extension, std::int16_t pairs,
            std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error);

// The crossing of segment 1-2 with segment 3-4, each given left to right,
// with 0.05 of tolerance at the segments' ends.
void CROSS(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& x, float& y,
           bool& found);

// The first index i of 2 to count with offset(i - 1) at or below x and
// offset(i) at or above x; none sets error (which is never cleared here).
void BRACKT(const Line& offsets, float x, std::int16_t& index, std::int16_t count, bool& error);

// The elevation at x on the line through the two points; at a vertical face
// (offsets within 0.01) the lower elevation.
float GELV(float x1, float y1, float x2, float y2, float x);

}  // namespace earth
