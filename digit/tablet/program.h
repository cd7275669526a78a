// What the two tablet programs, DIGIT and TANOR, share as screen programs:
// the start of their services (logical names, banner, message file, the
// terminal) and the list of the files they read, over which the file they
// write may never be put.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tablet {

// The program's units: keyboard 5, screen 6, definition files 15, message
// file 19; the logical-name file is read on unit 14.
constexpr std::int16_t kKeyboard = 5;
constexpr std::int16_t kScreen = 6;
constexpr std::int16_t kDefinitions = 15;

// Screen records through the screen buffer, the logical names, the banner
// with the title, the message file, the units, the card reader and the
// terminal definition. The device unit is stored for the program and not
// used.
void start_screen_program(std::string_view title, std::int16_t device_unit);

// Whether a file created under the translated name would be put over one the
// program reads: the logical-name file, the message file, the terminal
// definition, the tablet definition or a word file.
bool read_by_the_run(const std::string& full_name);

}  // namespace tablet
