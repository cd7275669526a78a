/*
 * Puts the core's shared state blocks back to their declared starting values, so that JOBTCM shows
 * every slot free and LINECM is outside a run.
 */
#include "palvik/core/resets.h"

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"

namespace palvik {

void reset_core_blocks() {
    UNITCM = {};
    CHARCM = {};
    CONVCM = {};
    RUNCM = {};
    INTRCM = {};
    DATACM = {};
    LINECM = {};
    PAGECM = {};
    UTABCM = {};
    PNTCM = {};
    JOBTCM = {};
    JOBCM = {};
    TRSVCM = {};
}

}  // namespace palvik
