// The DIGIT run: start-up, the choice of the digitized data file, the
// registration of menu and sheet, and the loop that dispatches the commands
// picked on the menu.
#pragma once

#include <cstdint>
#include <string_view>

namespace digit {

// The program's units.
struct DGUNCM {
    std::int16_t keyboard = 5;
    std::int16_t screen = 6;
    std::int16_t vocabulary = 13;   // the tablet definition's word files
    std::int16_t data = 14;         // the digitized data file
};
extern struct DGUNCM DGUNCM;

// The whole run; it ends through the run-time stop.
[[noreturn]] void DIGIT();

// Every block of the program back at its load values (test fixtures use it
// between cases), with the data file waiting to be emptied and what the
// taking of numbers keeps. The tablet library's blocks have their own reset
// (digit/tablet/blocks.h).
void reset_blocks();

// Asks for the digitized data file and opens it: a new file, or an
// existing one overwritten or appended to; another name, or the end.
void DOUPTF();

// Registers menu and sheet at the start; ends the run when either is
// abandoned.
void DGSTUP();

// The command loop, until EXIT.
void DINPUT();

// A command of the menu: the pick that started it (map coordinates, code,
// button). The feature commands give back the pick that ended them, whose
// code the loop dispatches at once; the others give code 0.
using MenuCommand = void (*)(float& easting, float& northing, std::int16_t& code, std::int16_t& button);

// What the loop does with each menu cell code: the command's name and its
// routine (EXIT, the loop's own, has none).
struct MenuEntry {
    std::int16_t code;
    std::string_view name;
    MenuCommand command;
};
const MenuEntry* menu_entry(std::int16_t code);

}  // namespace digit
