// The blocks of the executive that every layer of PALVIK reads: the units
// and the trace switch, the conventions and the run state that start-up
// sets, the constants and limits, the go-on flag of long listings, and the
// decoded command through which every command reaches its routine.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/text.h"

namespace palvik {

// Unit numbers and the trace switch. PALUG stores 5, 6, 6, 1 into the first
// four at every call; the trace commands change ITRSW, NERMS and NTERM.
struct UNITCM {
    std::int16_t NRDR = 5;   // keyboard
    std::int16_t NERMS = 6;  // messages
    std::int16_t NTERM = 6;  // terminal
    std::int16_t NPRNT = 1;  // printer
    std::int16_t NPLTR = 0;  // plotter
    std::int16_t ITRSW = 2;  // trace switch: 2 off, any other value on
};
extern struct UNITCM UNITCM;

// The conventions: how directions and coordinates are read and written.
struct CONVCM {
    std::int16_t horizontal_sign = 1;   // 1 or -1
    std::int16_t vertical_sign = 1;     // 1 or -1
    std::int16_t coordinate_order = 1;  // 1 or 2
    std::int16_t angle_sense = 1;       // 1 or -1
    double zero_offset = 0.0;           // radians
    std::array<std::int16_t, 4> bearing_letters = a1_words<4>("");  // one per word
};
extern struct CONVCM CONVCM;

// The run state.
struct RUNCM {
    std::int16_t run_switch = 1;           // 1 no run, 0 a run is active, -1 after a run ended
    std::int16_t KALPH = 0;                // column of the command words of the last command outside a run
    std::int16_t continuation = 0;         // continuation flag
    std::int16_t error_count = 0;          // errors of the run
    std::int16_t error_ceiling = 0;        // edit mode starts when the count exceeds it
    std::int16_t distance_first = 0;       // distance-before-direction flag of the locate command
    double area_sum = 0.0;                 // the run's area value
    std::int16_t pause_after_run = 0;      // the start-up word (word 9 of the start-up array)
    std::int16_t data_due = 0;             // the command whose data the next line is to bring (0 none)
};
extern struct RUNCM RUNCM;

// The null value: a coordinate, elevation, station or other datum that is
// not defined holds it (or more).
constexpr double kNull = 1.0E20;

// Constants, fixed at load and never written.
struct CONSCM {
    double pi = 3.141592653589793;
    double two_pi = 6.283185307179586;
    double half_pi = 1.570796326794897;
    double null_value = kNull;
    double zero = 0.0;
    double half = 0.5;
    double ten = 10.0;
    double one = 1.0;
    double two = 2.0;
    double small = 1.0E-4;
};
extern const struct CONSCM CONSCM;

// Limits, fixed at load and never written.
struct LIMTCM {
    std::int16_t tables = 1000;           // table numbers 0 to 999
    std::int16_t highest_point = 9999;
    std::int16_t highest_figure = 9999;
    std::int16_t largest_integer = 32767; // largest integer datum
    std::int16_t end_mark_base = 10000;   // base of the figure-list end marks
};
extern const struct LIMTCM LIMTCM;

// The go-on flag: 1 at load; -1 after an empty answer to a keyboard
// insertion. Long listings and plots stop while it is not positive.
struct INTRCM {
    std::int16_t go_on = 1;
    std::int16_t pending = 0;  // interrupts KZINT takes off the flag; nothing raises them
};
extern struct INTRCM INTRCM;

// The decoded command: the command's number, its twelve key digits replaced
// field by field by the decoded values, and its texts.
struct DATACM {
    std::int16_t NMCMD = 0;                 // the current command (0 = none)
    std::int16_t NCDSV = 0;                 // the previous command
    std::array<double, 12> RDATA{};         // key digits, then the decoded values
    std::int16_t ND = 0;                    // fields decoded so far
    std::int16_t execution_switch = 1;      // 1 execute, 2 only check
    std::array<std::int16_t, 4> text1{};    // 8 characters, two a word, zero filled
    std::int16_t length1 = 0;
    std::array<std::int16_t, 4> text2{};
    std::int16_t length2 = 0;
    std::int16_t division_start = 0;        // first new point of the figure division

    double& rdata(int i) { return RDATA[i - 1]; }
    // Field i as a 16-bit integer, its fraction cut off.
    std::int16_t integer(int i) const { return static_cast<std::int16_t>(RDATA[static_cast<std::size_t>(i - 1)]); }
};
extern struct DATACM DATACM;

// Every block of the core back at its load values, as the program loads
// them (test fixtures use it between cases).
void reset_core_blocks();

}  // namespace palvik
