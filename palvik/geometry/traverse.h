// Traverses: the traverse state TRAVCM and its work file "TRAV.TMP".
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/blocks.h"
#include "palvik/core/text.h"

namespace palvik {

// The traverse state: the work file, the traverse's figure, its switch, and
// the reference and closing directions.
struct TRAVCM {
    std::int16_t NTVFL = -1;                              // unit of the work file, -1 = not open
    std::array<std::int16_t, 4> NAMTV = packed<4>("TRAV.TMP");
    std::int16_t NCTVN = 8;                               // characters in the name
    std::int16_t NBPTV = 66;                              // record length in bytes
    std::int16_t figure_mode = 1;                         // 1 chosen and not announced yet; 2 given or announced
    std::int16_t NFIG = 0;                                // figure number of the traverse
    std::int16_t ITVSW = 1;                               // 1 none open, 2 open, 3 closed by a closing course
    std::int16_t JPN = 0;                                 // point at the end of the last course
    double closing_azimuth = 0.0;
    double perimeter = 0.0;
    double AZLST = 0.0;                                   // reference azimuth
    double second_reference = 0.0;
    double AZCLS = kNull;                                 // closing reference azimuth, null until given
    std::int16_t NPTS = 0;                                // points of the traverse figure
};
extern struct TRAVCM TRAVCM;

// The start of a run: no traverse open, and no point at the end of a last
// course. The work file and its weighting codes last across runs.
void reset_traverse_switches();

}  // namespace palvik
