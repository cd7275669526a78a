// The core's blocks back at their load values, as the program loads them
// (test fixtures use it between cases).
#pragma once

namespace palvik {

void reset_core_blocks();

}  // namespace palvik
