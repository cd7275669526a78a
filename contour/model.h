// The terrain model and the map format file: opening and reading the model's
// header, point and triangle files, reading the format file's option blocks,
// and the scratch copy of the point file in which elevations that lie on a
// contour level are nudged off it. The record layouts are in records.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "contour/records.h"

namespace contour {

// What was read: the terrain block and its file names, and the seven option
// blocks of the format file. The run keeps its own fields in the clear-box
// and sheet blocks.
extern struct DTMCM DTMCM;
extern struct DTMNCM DTMNCM;
extern struct ACLPCM ACLPCM;
extern struct LABLCM LABLCM;
extern struct CINTCM CINTCM;
extern struct GRIDCM GRIDCM;
extern struct SPOTCM SPOTCM;
extern struct SHETCM SHETCM;
extern struct FRAMCM FRAMCM;

// Reads the header (on the triangle unit, then closed) and opens the point
// and triangle files as direct-access files. Every count and index the model
// gives is checked against its files here, and the origin and elevation
// range must be finite numbers, so the phases can rely on them: a model that
// fails a check is refused with its message, like a file that cannot be
// opened, and nothing stays open.
void OPNDTM(std::int16_t triangle_unit, std::int16_t point_unit, std::string_view model_name, bool& failed);

// Reads the header file (the model name with ".HED") into DTMNCM and DTMCM.
void GETMHF(std::int16_t header_unit, std::string_view model_name, bool& failed);

// Point n of the current point file (the model's, or the scratch copy).
void GETPNT(std::int16_t n, float& x, float& y, float& z, std::int16_t& triangle, std::int16_t& flag);

// Triangle t: its vertices and its neighbours across V1-V2, V2-V3, V3-V1.
void GETTRI(std::int16_t t, std::int16_t& v1, std::int16_t& v2, std::int16_t& v3, std::int16_t& n1,
            std::int16_t& n2, std::int16_t& n3);

// Points 1 to npoints of the current point file and triangles 1 to
// ntriangles, as GETPNT and GETTRI give them, for a pass over them all: the
// records kept in memory when they serve, else those read into `read`.
std::span<const PointRecord> point_records(std::vector<PointRecord>& read);
std::span<const TriangleRecord> triangle_records(std::vector<TriangleRecord>& read);

// GETTRI into one array: word 1 the triangle number (in), then V1 to V3 and
// the three neighbours.
void GTRIRC(std::array<std::int16_t, 7>& words);

// Reads the format file into the seven option blocks. A file that is
// missing, that cannot be read whole, that has another version, whose
// contour interval, sheet size, or an interval of a grid feature that is
// switched on, is not a finite number greater than zero, whose map frame is
// empty or reversed, whose interval gives the model's elevations more
// levels than 16 bits count or levels that 32-bit reals cannot tell apart,
// whose grid feature switched on has an interval that gives the frame's
// diagonal more values than 16 bits count, or whose spot elevation texts ask
// for decimals outside 0 to 9, is refused with a line on the message unit.
void GETFMT(std::int16_t message_unit, std::int16_t format_unit, std::string_view file_name, bool& failed);

// Makes "SCRATCH.PNT" on the unit, a copy of the point file with every
// elevation within 0.01 of a contour level raised by 0.015, and switches the
// point reading to it. When the copy cannot be created, the model's own
// point file is read on.
void NEWPTF(std::int16_t scratch_unit);

// An elevation (relative to Z0) as the scratch copy holds it: raised by 0.015
// when it lies within 0.01 of a contour level.
float nudged_elevation(float z);

// Point n's elevation as the model holds it (relative to Z0): the copy the
// phases read may have raised it off a level for the cutting, and the texts
// of the map show the model's own value.
float model_elevation(std::int16_t n);

// No record of a model kept in memory (its checked triangles and points, the
// scratch copy's points and the model's own elevations), as before the first
// model is opened, with the program's blocks.
void reset_model();

}  // namespace contour
