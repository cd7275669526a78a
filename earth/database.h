// The project database: a direct-access file of 1856-byte records. Record 1
// is the header (the run-wide state), record 2 the profile (the grade and
// the vertical profile), records 3 onward the cross sections in input
// order. Also the section in memory that the records are read into and
// written from, and the scratch file through which the profile reaches the
// profile record.
//
// Header record (bytes):
//   0-119 ahead stations of the station equations, 30 reals
//   120-239 back minus ahead, 30 reals      240-241 equation count
//   242 lowest station   246 highest station   250 vertical shift
//   254 horizontal shift  258 error flag (logical)  262 last section record
//   264 length-unit name (2)  266 volume-unit name (2)  268 haul-unit name (5)
//   273-288 four unit factors  289 reserved word (0)  291 page per report
//   295 shrink  299 swell  303 grade defined  307 detail report
// Profile record: a count word (one more than the position of the last value
// stored), then 400 reals: grade begin station, begin elevation, end
// station, end elevation, then station/elevation/curve-length triples.
// Section record (bytes):
//   0 station  4 existing offsets (100)  404 existing elevations (100)
//   804 finished offsets (100)  1204 finished elevations (100)
//   1604 side-slope tables 1-4 (8 reals each: slopes 1-4, widths 1-4)
//   1732 left ditch (10 reals: horizontal 1-5, vertical 1-5)  1772 right ditch
//   1812 extensions of tables 1-4  1828 grade elevation
//   1832 existing count  1834 finished count  1836 slope pair counts (4)
//   1844 ditch pair counts (2)  1848 existing given  1852 finished given
#pragma once

#include <array>
#include <cstdint>

namespace earth {

constexpr int kMaxPoints = 100;
constexpr int kMaxEquations = 30;
constexpr int kProfileValues = 400;
constexpr std::int16_t kHighestRecord = 32767;

// The section in memory.
struct XSECCM {
    float station = 0.0f;
    std::int16_t existing_count = 0;
    std::int16_t finished_count = 0;
    std::array<float, kMaxPoints> existing_offsets{};
    std::array<float, kMaxPoints> existing_elevations{};
    std::array<float, kMaxPoints> finished_offsets{};
    std::array<float, kMaxPoints> finished_elevations{};
};
extern struct XSECCM XSECCM;

// Side-slope tables 1 to 4: left fill, left cut, right fill, right cut.
// Entries 0-3 hold the slopes of breaks 1-4, entries 4-7 their widths.
struct SLOPCM {
    std::array<std::array<float, 8>, 4> tables{};
    std::array<float, 4> extensions{};
    std::array<std::int16_t, 4> pair_counts{};
    std::int16_t left_slope_start = 0;    // set by assembly
    std::int16_t right_slope_start = 0;
};
extern struct SLOPCM SLOPCM;

// Ditch tables: entries 0-4 horizontal values, 5-9 vertical values.
struct DTCHCM {
    std::array<float, 10> left{};
    std::array<float, 10> right{};
    std::int16_t left_pairs = 0;
    std::int16_t right_pairs = 0;
    std::int16_t left_ditch_start = 0;    // set by assembly
    std::int16_t right_ditch_edge = 0;
    bool left_built = false;
    bool right_built = false;
};
extern struct DTCHCM DTCHCM;

// Writes the section in memory at the next section record.
void WRITEX();
// Reads the first section of the station range of VOLSCM.
void READX();
// Reads the following section.
void NEXTX();
// Whether a section follows the one in memory within the end station of
// the range: a next record whose station does not lie beyond the end. The
// section in memory stays as it is.
bool more_in_range();
// Reads the header record into the blocks.
void BEGER();
// Writes the header record and, when this input pass defined a grade, the
// profile record.
void ENDER();

// Whether the file open on the unit holds a sound header record: counts and
// record numbers in range, the last section record present in the file, the
// unit factors and the shrink and swell factors positive.
bool database_is_sound(std::int16_t unit);

}  // namespace earth
