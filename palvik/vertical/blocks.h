// The blocks of the vertical geometry and plotting are declared with the
// routines that own them (penplot.h, plotsetup.h, templates.h) and defined
// in blocks.cpp. Here: all of them back at their load values, as the program
// loads them (test fixtures use it between cases), with the template
// variant's hook of the profile elevations at its default. The resets of the
// start of a run are declared beside each block.
#pragma once

namespace palvik {

void reset_vertical_blocks();

}  // namespace palvik
