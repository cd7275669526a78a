// The graphics library's files, opened through the shared file services: the
// picture file (a new binary sequential file of 720-byte records, replacing
// an older file of that name) and the stroke font (an existing direct-access
// file). Each returns true when the file is open on the unit. A close that
// fails (a record that cannot be written out) ends the run, naming the file
// with its kind.
#pragma once

#include <cstdint>
#include <string_view>

namespace gfx {

bool open_picture_file(std::int16_t unit, std::string_view name);
bool open_font_file(std::int16_t unit, std::string_view name, int record_length);
void close_unit(std::int16_t unit, std::string_view kind);

}  // namespace gfx
