// The TANOR run: cross sections digitized from a drawing on the tablet and
// written as the section lines that EARTH reads as existing-ground or
// finished-ground cards. The user names the section file and its type,
// sets the scale from two tablet points and their distance and gives the
// contour interval; then section after section until he ends the run.
#pragma once

#include <cstdint>

namespace tanor {

// The program's units besides those of every tablet program (keyboard 5,
// screen 6, definition files 15, message file 19).
constexpr std::int16_t kVocabulary = 13;   // the tablet definition's word files
constexpr std::int16_t kSectionFile = 14;

// The whole run; it ends through the run-time stop.
[[noreturn]] void TANOR();

// What the run keeps from section to section back at its load values (test
// fixtures use it between cases): no section written, and the dialogs'
// yes/no answer at no. The tablet library's blocks have their own reset
// (digit/tablet/blocks.h).
void reset_blocks();

// Asks for the section file and creates it on the section unit (an existing
// file of the name is replaced; a name the run reads is refused), then the
// section type (1 FINISH, 2 EXIST).
void OPNSCT(std::int16_t keyboard_unit, std::int16_t screen_unit, std::int16_t section_unit, std::int16_t& type);

// The scale (drawing units per tablet count) from two tablet points more
// than 0.1 counts apart and their distance (greater than 0), and the
// contour interval.
void GSCALE(float& scale, float& interval);

}  // namespace tanor
