// A run's table: START OF RUN opens or creates the table of a job and resets
// the run state; the end of the active run writes the table's state back,
// reports and closes (or deletes) the table; the check of a table's owner;
// the job state loaded from a table. The commands that end a run, and edit
// mode, are runs.h.
#pragma once

#include <array>
#include <cstdint>

namespace palvik {

// START OF RUN from the decoded command: fields 2 and 3 the job's two
// numbers, field 5 the table number.
void PALSR();

// MATSW out 1 when the figure file of slot NPOS belongs to JOB, else 2; with
// ISW other than 1 a mismatch is reported with the table's owner.
void PALCJ(std::int16_t ISW, std::int16_t NPOS, const std::array<std::int16_t, 2>& JOB, std::int16_t& MATSW);

// Writes the job origin as point 0 (with a null station).
void write_job_origin();
// Loads the current table's state into JOBCM as the start of a run does:
// LSTAD, LFGAD, LCDAD, the origin, the erase flag's erasure and the last
// stored figure entry.
void load_job_state();

// The end of an active run: the origin and the sizes written, the report,
// trailing undefined points dropped, the table closed (or deleted when it
// holds no point), command and listing files closed.
void end_active_run();

}  // namespace palvik
