// The 16-bit counts and record numbers of the work files: a count that would
// pass 32767 ends the run naming the limit, so that no link or count ever
// wraps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace contour {

// The count plus one; past 32767 the run stops with a line naming what
// overflowed ("contour segments", "contour levels", ...).
std::int16_t grown(std::int16_t count, std::string_view what);

// The same for the segments of one contour, which its smoothing makes at a
// step of 0.2 plot inch: the line names the scale, as a larger one makes
// fewer.
std::int16_t grown_at_scale(std::int16_t count, std::string_view what);

// A value as list-directed output writes it, without its leading blank.
std::string list_text(float v);

}  // namespace contour
