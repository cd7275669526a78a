/*
 * Defines the shared plotting and template blocks and resets them in two ways: for a new run,
 * ending first what is still open, or to their load values by plain assignment, which closes
 * nothing.
 */
#include "palvik/vertical/blocks.h"

#include "palvik/core/blocks.h"
#include "palvik/vertical/penplot.h"
#include "palvik/vertical/plotpen.h"
#include "palvik/vertical/plotrequests.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/profile.h"
#include "palvik/vertical/templates.h"

namespace palvik {

struct PLSTCM PLSTCM;
struct PLOTCM PLOTCM;
struct TMPCM TMPCM;
struct SRFCM SRFCM;

void reset_plot_for_run() {
    // A plot left running is ended, and a request file left open deleted.
    if (PLOTCM.scale > 0.0) KZPCL();
    if (PLOTCM.request_file > 0) KZPFC();
    // Cleared only now, because the two tests above need the old values.
    PLOTCM.scale = 0.0;
    PLOTCM.request_file = 0;
    PLOTCM.NPREC = 0;
    PLOTCM.symbol_sizes = {10, 10, 10, 10};
    PLOTCM.ref_x = PLOTCM.ref_y = kNull;
}

void forget_template_file() { TMPCM.unit = -1; }

void reset_vertical_blocks() {
    TMPCM = {};
    SRFCM = {};
    PLSTCM = {};
    PLOTCM = {};
    template_difference = template_file_difference;
}

}  // namespace palvik
