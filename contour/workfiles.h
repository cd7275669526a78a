// Record access that the phases share: a record of a model or work file that
// cannot be read or written ends the run naming the file, and a 16-bit count
// or record number of the work files that would pass 32767 ends it naming
// the limit, so that no link or count ever wraps.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace contour {

void read_work_record(std::int16_t unit, int record, std::span<std::uint8_t> data, std::string_view file);
void write_work_record(std::int16_t unit, int record, std::span<const std::uint8_t> data, std::string_view file);

// The count plus one; past 32767 the run stops with a line naming what
// overflowed ("contour segments", "levels", ...).
std::int16_t grown(std::int16_t count, std::string_view what);

}  // namespace contour
