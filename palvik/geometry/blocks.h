// The coordinate geometry's blocks are declared with the routines that own
// them (curves.h, spiral.h, traverse.h, figint.h) and defined in blocks.cpp.
// Here: all of them back at their load values, as the program loads them
// (test fixtures use it between cases), with what the traverse routines keep
// from call to call. The resets of the start of a run are declared beside
// each block.
#pragma once

namespace palvik {

void reset_geometry_blocks();

}  // namespace palvik
