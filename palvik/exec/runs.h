// Runs: a run names a job and a table and lasts from START OF RUN (its
// table's side is runtable.h) to the end of the run or of the session. PALEO
// ends the run and the session, PALSL is edit mode and the error ceiling,
// PALTM measures run and session time.
#pragma once

#include <array>
#include <cstdint>

namespace palvik {

// Ends the run; NSW out 1 go on reading commands, 2 end the session.
void PALEO(std::int16_t& NSW);

// The edit-mode commands 159 (check only), 160 (set the error ceiling) and
// 161 (show it).
void PALSL();

// ISWOP 1 records the run's start date and time in the page state; 2 gives
// in ELAPSED (hours, minutes, seconds) the time since the run's start; 3 the
// time since DATE (month, day, year) and TIME (hour, minute, second).
void PALTM(std::int16_t ISWOP, const std::array<std::int16_t, 3>& DATE, const std::array<std::int16_t, 3>& TIME,
           std::array<std::int16_t, 3>& ELAPSED);

}  // namespace palvik
