// PALVIK's start and end: the unit numbers, the case shift of the character
// table, the nine convention letters, the command tables and printer name
// loaded from "PALVCMD.DAT", the greeting, the session log, and the
// farewell. The command loop itself is the program's main unit. The blocks
// that start-up fills and every layer reads are the core's (blocks.h,
// chars.h).
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/text.h"

namespace palvik {

// The greeting texts, two characters a word.
struct GRETCM {
    std::array<std::array<std::int16_t, 9>, 3> greetings = {
        packed<9>("Good Morning...   "), packed<9>("Good Afternoon... "), packed<9>("Good Evening...   ")};
    std::array<std::array<std::int16_t, 13>, 3> farewells = {
        packed<13>("Have a Nice Morning!      "), packed<13>("Have a Pleasant Afternoon!"),
        packed<13>("Have an Enjoyable Evening!")};
    std::array<std::int16_t, 30> hint = packed<30>("Enter HELP for a list of commands and additional information");
};
extern const struct GRETCM GRETCM;

// The session start (set by PALUG) and the count of runs started.
struct SESSCM {
    std::int16_t month = 0, day = 0, year = 0;
    std::int16_t hour = 0, minute = 0, second = 0;
    std::int16_t runs_started = 0;
};
extern struct SESSCM SESSCM;

// The session log "PALVIK.LOG": its unit and the status of its opening
// (0 = open and written; any other value = not written).
struct LOGCM {
    std::int16_t unit = -1;
    std::int16_t status = 1;
};
extern struct LOGCM LOGCM;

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
