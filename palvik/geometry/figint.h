// The figure intersection engine: intersects figures of straight segments
// and circular arcs, each optionally offset sideways, keeping the candidate
// nearest to (or farthest from) a reference point. Its work area is FNTCM.
#pragma once

#include <cstdint>

namespace palvik {

// The work area of the intersection engine: the two figures, their offsets,
// the current segment of figure A and the candidate kept so far.
struct FNTCM {
    std::int16_t list_b = 0;          // first entry of figure B (inner loop)
    std::int16_t list_a = 0;          // first entry of figure A; 0: a single segment set up by the caller
    double offset_b = 0.0;
    double offset_a = 0.0;
    std::int16_t mode = 1;            // +1 keep the nearest candidate, -1 the farthest
    double ref_x = 0.0, ref_y = 0.0;  // reference point
    double a_start_x = 0.0, a_start_y = 0.0;    // current segment of A
    double a_end_x = 0.0, a_end_y = 0.0;
    double a_centre_x = 0.0, a_centre_y = 0.0;  // arc centre when A's turn is not 0
    std::int16_t a_open_start = 0;    // 0 while A's current segment is its first
    std::int16_t a_iterator = 0;      // the segment iterator's point word for A
    std::int16_t a_turn = 0;          // 0 straight, -1 or +1 arc
    std::int16_t best_b = 0;          // segment in B of the kept candidate; 0 = none
    std::int16_t best_a = 0;          // segment in A of the kept candidate
    std::int16_t current_b = 0;       // counter of B's segments (from 1)
    std::int16_t current_a = 0;       // counter of A's segments (from 1)
    double best_x = 0.0, best_y = 0.0;  // kept candidate
};
extern struct FNTCM FNTCM;

}  // namespace palvik
