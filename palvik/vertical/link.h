// The link file: keyword lines in the save file for a design program that
// reads points, paths, boundaries and alignments from it.
#pragma once

#include <cstdint>

namespace palvik {

// K 1 the points of a figure as a point group, 2 (and any K outside 1 to
// 4) a path offset from a figure with elevations from a profile, 3 a
// boundary, 4 an alignment with its reference, interval, extent and curves.
void ELINK(std::int16_t& K);

}  // namespace palvik
