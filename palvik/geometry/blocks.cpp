/*
 * Defines the geometry's shared blocks and puts them back to their initial values, one at a time
 * or all together with the state kept by adjustment and course tracing.
 */
#include "palvik/geometry/blocks.h"

#include "palvik/geometry/adjust.h"
#include "palvik/geometry/courses.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/figint.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/traverse.h"

namespace palvik {

struct ALNCM ALNCM;
struct SPIRCM SPIRCM;
struct TRAVCM TRAVCM;
struct FNTCM FNTCM;

void clear_alignment() { ALNCM = {}; }

void clear_spiral() { SPIRCM = {}; }

// Touches these two switches alone; the rest of TRAVCM keeps its values.
void reset_traverse_switches() {
    TRAVCM.ITVSW = 1;
    TRAVCM.JPN = -1;
}

void reset_geometry_blocks() {
    FNTCM = {};
    ALNCM = {};
    SPIRCM = {};
    TRAVCM = {};
    reset_adjustment();
    reset_course_trace();
}

}  // namespace palvik
