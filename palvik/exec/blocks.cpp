/*
 * Puts the shell's blocks back by assigning each a newly built value, after the core, geometry and
 * vertical blocks; the shell's own assignments close no unit.
 */
#include "palvik/exec/blocks.h"

#include "palvik/core/blocks.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/startup.h"
#include "palvik/geometry/blocks.h"
#include "palvik/vertical/blocks.h"

namespace palvik {

void reset_shell_blocks() {
    SESSCM = {};
    LOGCM = {};
    CMDCM = {};
    DEFNCM = {};
    XEQCM = {};
}

void reset_program_blocks() {
    reset_core_blocks();
    reset_geometry_blocks();
    reset_vertical_blocks();
    reset_shell_blocks();
}

}  // namespace palvik
