// The job files and the point store: a table is the set of three job files
// (figures, coordinates, stations) of one job; up to three tables are open at
// once in the job slots. Every point that PALVIK reads or writes passes
// through the point record PNTCM.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/jobfiles.h"  // the job files and the point store's routines

namespace palvik {

// The current point, exchanged with callers. A point is undefined when all
// six values are at least the null value 1.0E20.
struct PNTCM {
    std::int16_t NBF = 0;               // point number
    double x = 1.0E20, y = 1.0E20, elevation = 1.0E20;
    double station = 1.0E20, offset = 1.0E20, vc_length = 1.0E20;
    std::int16_t ISTAD = -1;            // station-record index, -1 = none
    std::array<std::int16_t, 3> spare = {-1, -1, -1};
};
inline struct PNTCM PNTCM;

// The job slots.
struct JOBTCM {
    std::int16_t slot_count = 3;
    std::array<std::int16_t, 3> table = {-1, -1, -1};                  // table held, -1 = free
    std::array<std::array<std::int16_t, 3>, 3> units = {{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};  // [slot][kind]
    std::array<std::int16_t, 2> job = {0, 0};                           // the current job's two numbers
    std::int16_t kind = 1;                  // file kind being handled: 1 figure, 2 coordinate, 3 station
    std::int16_t files_per_table = 3;
    std::array<std::int16_t, 3> record_words = {1, 16, 13};            // record length in words by kind
};
inline struct JOBTCM JOBTCM;

// The current job.
struct JOBCM {
    std::int16_t slot = 1;
    std::int16_t LFGAD = 0;                 // figure-list entries in use
    std::int16_t LCDAD = -1;                // highest point number held
    std::int16_t LSTAD = 0;                 // highest station-record index in use
    double origin_x = 0.0, origin_y = 0.0;  // the job origin, a copy of point 0
    std::int16_t last_stored_entry = 0;     // last entry of the stored figures
    std::int16_t last_working_entry = 0;    // last entry of the working lists
    double HI = 1.0E20;                     // stored instrument height
};
inline struct JOBCM JOBCM;

// Called by long listings and plots before they test the go-on flag: takes
// this unit's count of pending interrupts off the go-on flag. Nothing raises
// that count, so the flag is left as it is.
void KZINT();

}  // namespace palvik
