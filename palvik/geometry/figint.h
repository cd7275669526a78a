// The figure intersection engine: intersects figures of straight segments
// and circular arcs, each optionally offset sideways, keeping the candidate
// nearest to (or farther from) a reference point. Its work area is FNTCM.
//
// A point followed in a figure list by R or L is the centre of an arc from
// the point before it to the point after it (the arc turns -1 for R, +1 for
// L); the radius is the distance from the centre to the arc's end. An offset
// d moves every straight segment by d towards its direction less a quarter
// turn (the right-hand side in the X-towards-Y sense) and changes every
// arc's radius by turn times d.
#pragma once

#include <cstdint>

namespace palvik {

// The work area of the intersection engine: the two figures, their offsets,
// the current segment of figure A and the candidate kept so far.
struct FNTCM {
    std::int16_t list_b = 0;          // first entry of figure B (inner loop)
    std::int16_t list_a = 0;          // figure A's list position; 0: a single segment set up by the caller
    double offset_b = 0.0;
    double offset_a = 0.0;
    std::int16_t mode = 1;            // +1 keep the nearest candidate, -1 the farthest
    double ref_x = 0.0, ref_y = 0.0;  // reference point
    double a_start_x = 0.0, a_start_y = 0.0;    // current segment of A
    double a_end_x = 0.0, a_end_y = 0.0;
    double a_centre_x = 0.0, a_centre_y = 0.0;  // arc centre when A's turn is not 0
    std::int16_t a_open_start = 0;    // 0 while A's current segment is its first (its start is open), else 1
    std::int16_t a_iterator = 0;      // the segment iterator's point word for A: 0 on A's last segment
    std::int16_t a_turn = 0;          // 0 straight, -1 or +1 arc
    std::int16_t best_b = 0;          // segment in B of the kept candidate; 0 = none
    std::int16_t best_a = 0;          // segment in A of the kept candidate
    std::int16_t current_b = 0;       // counter of B's segments (from 1)
    std::int16_t current_a = 0;       // counter of A's segments (from 1)
    double best_x = 0.0, best_y = 0.0;  // kept candidate
    std::int16_t walk_failed = 0;     // 1: an offset figure could not be formed (reported), nothing found
};
extern struct FNTCM FNTCM;

// The length of the segment that stands for a tangent ray or a line without
// ends; its far end is left open, so the ray is unbounded.
constexpr double kRayLength = 1000.0;

// The next segment of the figure at list position NLOC, offset by D. NLOC and
// NPT are the iterator's state: NPT <= 0 starts the figure, NPT = 0 on return
// means this segment is the figure's last. XS, YS, XE, YE: the segment's
// start (the previous segment's end, XE and YE as they come in) and its end,
// trimmed to the join with the next offset segment; KT its turn (0
// straight), XC, YC an arc's centre; KN, XN, YN the next segment's turn and
// untrimmed offset end.
//
// A segment of no length (a repeated point), and an arc whose offset
// reaches or passes its radius on its inside, have no place in the offset
// figure: the segments on either side of them are joined as at a corner,
// and they come back as a straight segment of no length at that corner, so
// that every segment keeps its number in the figure. Those after the last
// segment that has a place are passed over, and it is the last.
//
// XS = 1.0E20 on return is a failure, and NPT is then 0: an undefined point
// (the point store reports it), or an offset figure that cannot be formed,
// a counted error naming the point where it failed (a list of one point, a
// figure with no segment that has a place in it, or a segment whose end met
// nothing, at that end).
void KZFSG(std::int16_t& NLOC, std::int16_t& NPT, double D, double& XS, double& YS, double& XE, double& YE,
           std::int16_t& KT, double& XC, double& YC, std::int16_t& KN, double& XN, double& YN);

// Intersects every segment of figure A with every segment of figure B as
// FNTCM sets them up, offering each intersection to KZCLM. On return
// best_b is 0 when nothing was found (also after a failure of the segment
// iterator, which walk_failed tells, or an interrupt request), else best_x,
// best_y and the best segment numbers hold the result. A figure's start
// stays open until its first segment that has a length.
void KZFIN();

// The straight segments 1 -> 2 and 3 -> 4 (a flag greater than 0 bounds the
// segment at that end, 0 or less leaves it open): their intersection is
// offered to KZCLM.
void KZGPN(std::int16_t IS1, double X1, double Y1, std::int16_t IE1, double X2, double Y2, std::int16_t IS2, double X3,
           double Y3, std::int16_t IE2, double X4, double Y4);

// The arc from S to E about C turning KT (an open end is continued by its
// tangent ray) and the straight segment 3 -> 4: the intersections that lie
// on the arc's side of its chord and within the segment are offered to
// KZCLM. A segment of no length meets nothing.
void KZGCL(std::int16_t IS1, double XS, double YS, std::int16_t IE1, double XE, double YE, std::int16_t KT, double XC,
           double YC, std::int16_t IS2, double X3, double Y3, std::int16_t IE2, double X4, double Y4);

// Offers a candidate: the first one is kept; a later one replaces it when it
// lies nearer to the reference point (mode 1) or farther from it (mode -1);
// a tie keeps the earlier one. A null candidate is ignored.
void KZCLM(double XP, double YP);

}  // namespace palvik
