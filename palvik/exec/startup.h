// PALVIK's start and end: the unit numbers, the character table with its
// case shift, the nine convention letters, the command tables and printer
// name loaded from "PALVCMD.DAT", the greeting, the session log, and the
// farewell. The command loop itself is the program's main unit.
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
inline struct UNITCM UNITCM;

// Positions in the character table (from 1).
enum CharPos : int {
    kChA = 1, kChZ = 26, kChZero = 27, kChNine = 36, kChMinus = 37, kChStar = 38, kChComma = 39,
    kChShift = 40, kChSmallA = 41, kChPoint = 42, kChBang = 43, kChQuery = 44, kChBlank = 45,
    kChLParen = 46, kChRParen = 47, kChSlash = 48, kChQuote = 49, kChPlus = 50, kChDQuote = 51,
    kChEquals = 52, kChLBracket = 53, kChRBracket = 54, kChSemicolon = 55, kChSeparator = 56,
};

// The character table: every character test of PALVIK compares whole A1
// words against it. Word 40 is the case shift and word 56 the command
// separator, both 0 at load (the main unit and KZPAR set them).
struct CHARCM {
    std::array<std::int16_t, 56> words = load_values();

    std::int16_t& operator()(int pos) { return words[pos - 1]; }
    std::int16_t operator()(int pos) const { return words[pos - 1]; }

    static std::array<std::int16_t, 56> load_values() {
        auto w = a1_words<56>("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-*,?a.!? ()/'+\"=[];?");
        w[kChShift - 1] = 0;
        w[kChSeparator - 1] = 0;
        return w;
    }
};
inline struct CHARCM CHARCM;

// Character classes by the table (lower case by the case shift).
bool is_capital(std::int16_t c);
bool is_small_letter(std::int16_t c);
bool is_letter(std::int16_t c);
bool is_digit(std::int16_t c);

// The conventions: how directions and coordinates are read and written.
struct CONVCM {
    std::int16_t horizontal_sign = 1;   // 1 or -1
    std::int16_t vertical_sign = 1;     // 1 or -1
    std::int16_t coordinate_order = 1;  // 1 or 2
    std::int16_t angle_sense = 1;       // 1 or -1
    double zero_offset = 0.0;           // radians
    std::array<std::int16_t, 4> bearing_letters = a1_words<4>("");  // one per word
};
inline struct CONVCM CONVCM;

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
};
inline struct RUNCM RUNCM;

// The greeting texts, two characters a word.
struct GRETCM {
    std::array<std::array<std::int16_t, 9>, 3> greetings = {
        packed<9>("Good Morning...   "), packed<9>("Good Afternoon... "), packed<9>("Good Evening...   ")};
    std::array<std::array<std::int16_t, 13>, 3> farewells = {
        packed<13>("Have a Nice Morning!      "), packed<13>("Have a Pleasant Afternoon!"),
        packed<13>("Have an Enjoyable Evening!")};
    std::array<std::int16_t, 30> hint = packed<30>("Enter HELP for a list of commands and additional information");
};
inline struct GRETCM GRETCM;

// The session start (set by PALUG) and the count of runs started.
struct SESSCM {
    std::int16_t month = 0, day = 0, year = 0;
    std::int16_t hour = 0, minute = 0, second = 0;
    std::int16_t runs_started = 0;
};
inline struct SESSCM SESSCM;

// The session log "PALVIK.LOG": its unit and the status of its opening
// (0 = open and written; any other value = not written).
struct LOGCM {
    std::int16_t unit = -1;
    std::int16_t status = 1;
};
inline struct LOGCM LOGCM;

// Constants, fixed at load and never written.
struct CONSCM {
    double pi = 3.141592653589793;
    double two_pi = 6.283185307179586;
    double half_pi = 1.570796326794897;
    double null_value = 1.0E20;
    double zero = 0.0;
    double half = 0.5;
    double ten = 10.0;
    double one = 1.0;
    double two = 2.0;
    double small = 1.0E-4;
};
inline const struct CONSCM CONSCM;

// Limits, fixed at load and never written.
struct LIMTCM {
    std::int16_t tables = 1000;           // table numbers 0 to 999
    std::int16_t highest_point = 9999;
    std::int16_t highest_figure = 9999;
    std::int16_t largest_integer = 32767; // largest integer datum
    std::int16_t end_mark_base = 10000;   // base of the figure-list end marks
};
inline const struct LIMTCM LIMTCM;

// The start-up array that KZPAR builds and KZBEG applies: 18 words.
using StartupArray = std::array<std::int16_t, 18>;

// SWOP 1: start (units, KZPAR, greeting, log); 2: end (date and time,
// farewell). NSW out: 2 when start-up failed and the program must end.
void PALUG(std::int16_t SWOP, std::int16_t& NSW);

// Builds the start-up array with the built-in convention letters, sets the
// command separator and calls KZBEG.
void KZPAR(std::int16_t& NSW);

// Applies the start-up array, checks the letters, loads the command tables
// and opens the printer. NSW out: 1 done, 2 failed (message written).
void KZBEG(const StartupArray& PARAM, std::int16_t& NSW);

// The main unit's first and last steps: the case shift of the character
// table, and the end after the farewell (work files deleted, units 7 to 20
// closed, the stop with 0). A session that could not start ends with the
// same stop text but not as a normal end.
void set_case_shift();
[[noreturn]] void end_of_program(bool started);

}  // namespace palvik
