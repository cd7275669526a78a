// The graphics library's blocks are declared with the routines that own them
// (device.h, kernel.h, pfdriver.h, picwriter.h, pipeline.h, stroketext.h,
// curves.h). Here: all of them back at their load values, as a program loads
// them, with the picture-file driver chosen as the device again (test
// fixtures use it between cases).
#pragma once

namespace gfx {

void reset_graphics_blocks();

}  // namespace gfx
