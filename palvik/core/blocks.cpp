/*
 * Defines six of the core's shared blocks and reloads the writable ones by assigning empty braces,
 * which reapplies their member initialisers: ITRSW returns to 2, not 0.
 */
#include "palvik/core/blocks.h"

#include "palvik/core/chars.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"

namespace palvik {

struct UNITCM UNITCM;
struct CONVCM CONVCM;
struct RUNCM RUNCM;
const struct CONSCM CONSCM;
const struct LIMTCM LIMTCM;
struct INTRCM INTRCM;
struct DATACM DATACM;

void reset_core_blocks() {
    UNITCM = {};
    // Case shift and separator return to 0; until the shift is set again, is_small_letter matches
    // capitals.
    CHARCM = {};
    CONVCM = {};
    RUNCM = {};
    INTRCM = {};
    DATACM = {};
    LINECM = {};
    PAGECM = {};
    UTABCM = {};
    forget_inputs();
    PNTCM = {};
    JOBTCM = {};
    JOBCM = {};
    forget_figure_entries();
    TRSVCM = {};
}

}  // namespace palvik
