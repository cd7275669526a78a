// The contour store: every finished contour line of the map, one header
// record per contour in "CONHED" and its segments (chords of the smoothed
// line) in records of 50 in "CONPNT". The threading phase writes it; labels,
// clear-box clipping and drawing read it contour by contour, and clipping
// changes segments in place. One "CONPNT" record is held in memory.
#pragma once

#include <array>
#include <cstdint>

#include "contour/records.h"

namespace contour {

constexpr float kDeletedSegment = -9.9e20f;  // all four values of a deleted segment

// The current contour, with the line being threaded and the segment buffer.
struct CLINCM {
    std::int16_t conhed_unit = 0;
    std::int16_t ncontours = 0;      // records written to "CONHED"
    std::int16_t conpnt_unit = 0;
    std::int16_t nrecords = 0;       // records written to "CONPNT"
    std::int16_t sorter_unit = 0;
    std::int16_t nsorter = 0;        // "SORTER" records of the line being threaded
    float begin_x = 0.0f, begin_y = 0.0f;            // the line's begin
    float next_begin_x = 0.0f, next_begin_y = 0.0f;  // the point next to the begin
    float end_x = 0.0f, end_y = 0.0f;                // the line's end
    float next_end_x = 0.0f, next_end_y = 0.0f;      // the point next to the end
    float xmax = 0.0f, ymax = 0.0f, xmin = 0.0f, ymin = 0.0f;
    bool closed = false;
    bool orientation = false;        // threading: the area sum is positive
    std::int16_t first_record = 0;   // first "CONPNT" record of the contour
    std::int16_t nsegments = 0;
    float area = 0.0f;               // threading's area sum
    float elevation = 0.0f;
    std::int16_t top = 0;            // the segment whose end has the largest Y
    std::int16_t loaded = 0;         // "CONPNT" record in the buffer; 0 or -1 = none
    bool changed = false;            // the buffer differs from its record
    std::int16_t current = 0;        // set by GETCON
    float last_x = 0.0f, last_y = 0.0f;  // last output point: the start of the next segment
    ContourPoints buffer;
};
extern struct CLINCM CLINCM;

using Segment4 = std::array<float, 4>;  // X1, Y1, X2, Y2
using Pieces = std::array<Segment4, 2>;

void OPNCON(std::int16_t conhed_unit, std::int16_t conpnt_unit);
void CONPNT(float x, float y);
void DMPCON();
void PUTCON(std::int16_t contour);
void GETCON(std::int16_t contour);
void GCONLN(std::int16_t k, Segment4& segment);
void GCONPT(std::int16_t k, float& x, float& y);
void UPDLIN(std::int16_t k, const Pieces& pieces, std::int16_t npieces);

// What UPDLIN stores for the pieces: the deleted segment for none, the piece
// for one, the longer of two (the first when they are equally long).
Segment4 kept_piece(const Pieces& pieces, std::int16_t npieces);

}  // namespace contour
