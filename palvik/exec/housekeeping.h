// Table and point housekeeping: the pause, the list of tables and the plot
// symbol sizes (PALLP), clearing points (PALDL), copying, deleting and
// assigning tables (PALCT), copying points from another table (KZGCF), and
// packing the station file (PALSC). Tables other than the current one are
// opened in job slots 2 and 3 and closed again before a command ends.
#pragma once

#include <cstdint>

namespace palvik {

// Below 80: the pause; 80: list tables; above 80: the plot symbol sizes.
void PALLP();
// 7: clear a range of points; 48 whole points, 49 elevations, 50 stations,
// offsets and vertical-curve lengths, 51 and 87 positions of listed points.
void PALDL();
// Below 69: copy a table; 69 to 77: delete one; 78 and above: assign one
// to a job.
void PALCT();
// Points from another table: below 86 X and Y only, above 86 whole points;
// 86 copies figures, each stored under its new number. IDLSW out: 1 done,
// 2 done and the working lists are to be deleted.
void KZGCF(std::int16_t& IDLSW);
// Packs the station file of the current table (during a run, when it holds
// station data beyond point 0's).
void PALSC();

}  // namespace palvik
