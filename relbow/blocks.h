// RELBOW's blocks are declared with the routines that own them (player.h,
// printer.h, printtext.h). Here: all of them back at their load values, as
// the program loads them (test fixtures use it between cases). The device
// the player drives is main's one choice, which no run changes; it stays.
#pragma once

namespace relbow {

void reset_blocks();

}  // namespace relbow
