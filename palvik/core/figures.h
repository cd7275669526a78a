// Figure lists in the figure file: entry k is figure-file record k + 11.
// An entry is a point number (1 to 9999), a run -M to point M, an attribute
// of the point before it (code a stored as a - 10000), or an end mark
// 10000 + n (n the figure number, 0 for a working list). Stored figures
// fill entries 1 to the job's last stored entry; working lists built for the
// current command follow them.
#pragma once

#include <cstdint>

namespace palvik {

constexpr std::int16_t kEndMark = 10000;
constexpr std::int16_t kAttributeLeft = -10003;
constexpr std::int16_t kAttributeRight = -10001;

// ISWOP 1 reads, 2 writes entry NREC of slot NPOS's figure file.
void PALFA(std::int16_t NPOS, std::int16_t ISWOP, std::int16_t NREC, std::int16_t& INTGR);

// The next point of the list at NLOC of the current job. NPT >= 10000 at
// the end (IND 0); IND < 0 the attribute code of the point; IND > 0 a point
// without attribute.
void KZFIG(std::int16_t& NLOC, std::int16_t& NPT, std::int16_t& IND);

// The next range of the list: FIRST to LAST by STEP (+1 or -1); STEP 0 at
// the end mark. LAST carries the previous range's end in.
void KZFRG(std::int16_t& NLOC, std::int16_t& FIRST, std::int16_t& LAST, std::int16_t& STEP);

// Deletes figures as the current command asks, then compacts the stored
// lists (which also drops the working lists).
void KZDEL();

// The last entry of the stored figures, found by scanning back from LFGAD to
// the last end mark of a numbered figure (0 when there is none).
std::int16_t last_stored_entry();

// The first entry of stored figure KFG, or 0 when no stored list ends with
// its mark.
std::int16_t find_figure(std::int16_t KFG);
// The same among entries 1 to LAST of slot NPOS's figure file (another
// table's figures).
std::int16_t find_figure(std::int16_t KFG, std::int16_t NPOS, std::int16_t LAST);

// Appends one entry after the working area's last entry (growing the figure
// file when needed) and returns its position. An entry past the last the
// figure file holds is not written: JOBCM's entries_refused is set, and
// the working area is left as it was.
std::int16_t append_working_entry(std::int16_t value);

// Whether COUNT more entries after entry LAST fit the figure file; when
// they do not, the counted error "FIGURE FILE FULL" is reported.
bool figure_entries_fit(int LAST, int COUNT);
// The entries past the stored figures that storing leaves to the working
// lists, so that a full file's figures can still be listed and deleted by
// typed lists of their numbers.
constexpr int kWorkingRoom = 100;
// Reports that counted error.
void figure_file_full();

}  // namespace palvik
