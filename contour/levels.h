// Contour cutting: every triangle of the terrain model that touches the map
// window is cut with every contour level through it, and each cut segment is
// filed under its level. A level's segments form one linked list (a stack:
// the segment cut last comes first) in the work files "HEADER" (one record
// per level) and "LNKLST" (one record per segment); the threading phase reads
// them (the segments are kept in memory as they are filed and written to
// "LNKLST" in one go when the cutting ends). Levels are first + (k - 1) * interval wherever they are computed, so
// the cutting and the level list agree bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace contour {

// The level lists: the units of "HEADER" and "LNKLST", the number of segment
// records and of levels, and the first and last level (absolute elevations).
struct LEVLCM {
    std::int16_t header_unit = 0;
    std::int16_t segment_unit = 0;
    std::int16_t nsegments = 0;
    std::int16_t nlevels = 0;
    float first = 0.0f;
    float last = 0.0f;
};
extern struct LEVLCM LEVLCM;

// A triangle's corner for the cutting: ground X and Y, the absolute
// elevation, and its point number (the ends of an edge are taken in the
// order of their point numbers, so that the two triangles that share an edge
// cut it at the same point, bit for bit).
struct CutPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int16_t number = 0;
};
using CutTriangle = std::array<CutPoint, 3>;

void CUTCON(std::int16_t header_unit, std::int16_t segment_unit);
void CRELST(std::int16_t header_unit, std::int16_t segment_unit);
void CONTRI(const CutTriangle& t);
// The lowest multiple of the interval at or above z - 0.01.
float ELVBEG(float z);
// Level k of the list: first + (k - 1) * interval.
float level_elevation(int k);
void CUTTRI(const CutTriangle& t, float e, float& xa, float& ya, float& xb, float& yb, bool& found);

// Whether the map's contours can be smoothed at the scale of MAPWCM, as far
// as that can be known before the map is cut and threaded: false when one
// chord of the cut alone (a triangle that the cutting takes, at one level) is
// so long against the smoothing step, 0.2 plot inch, that its contour would
// pass 32767 segments; `elevation` is then the chord's level. A contour that
// passes the limit over many shorter chords still ends the run when it is
// stored. Asked at the scale question, before anything is cut: it reads the
// model, and leaves the window test set to the cutting's rectangle.
bool chords_fit_scale(float& elevation);
void PUTLIN(float xa, float ya, float xb, float yb, float e);
void NEWLIN(float xa, float ya, float xb, float yb, std::int16_t next, std::int16_t& record);
void WRTHED(std::int16_t level, float elevation, std::int16_t first);
// Outside 1 to the number of levels there is no header: the first segment is
// 0 and the elevation the null value 1.0E20, which no level equals.
void REDHED(std::int16_t level, float& elevation, std::int16_t& first);
void REDLIN(std::int16_t record, float& xa, float& ya, float& xb, float& yb, std::int16_t& next, bool& used);
void WRTLIN(std::int16_t record, float xa, float ya, float xb, float yb, std::int16_t next, bool used);

// The segment records as the cutting filed them, record n at n - 1: read
// by the threading ahead of the levels it replays.
std::span<const struct SegmentRecord> filed_segments();

// No level header and no segment kept in memory, as before the first
// CRELST, with the program's blocks.
void reset_levels();

}  // namespace contour
