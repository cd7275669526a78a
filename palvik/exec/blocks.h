// Every block of PALVIK back at its load values, library by library (test
// fixtures use it between cases): the core's, the geometry's, the vertical
// geometry's, and the shell's own (start-up, recognition, command files).
#pragma once

namespace palvik {

void reset_shell_blocks();
void reset_program_blocks();

}  // namespace palvik
