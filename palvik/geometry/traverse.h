// Traverses: the traverse state TRAVCM and its work file "TRAV.TMP", the
// weighting codes kept there, beginning a traverse, its reference
// directions, and the two figure-file routines the traverse commands share
// (finding a figure, copying a run of entries).
//
// The work file is direct access, 66-byte records of one 16-bit word and
// eight reals: record 1 hands the adjustment's results from its sums to its
// report, records 2 to 7 hold the angle codes 2 to 7, records 8 to 13 the
// direction codes 8 to 13, records 14 to 16 the taping codes 2 to 4,
// records 17 to 19 the electronic distance codes 5 to 7 (each word the
// code, the reals its factors), and course k of the traverse is record
// 19 + k. The file is made by the first traverse command after PALVIK
// starts and deleted when PALVIK ends; its codes last until then.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "palvik/core/blocks.h"
#include "palvik/core/text.h"
#include "runtime/format.h"

namespace palvik {

// The traverse state: the work file, the traverse's figure, its switch, and
// the reference and closing directions.
struct TRAVCM {
    std::int16_t NTVFL = -1;                              // unit of the work file, -1 = not open
    std::array<std::int16_t, 4> NAMTV = packed<4>("TRAV.TMP");
    std::int16_t NCTVN = 8;                               // characters in the name
    std::int16_t NBPTV = 66;                              // record length in bytes
    std::int16_t figure_mode = 1;                         // 1 chosen and not announced yet; 2 given or announced
    std::int16_t NFIG = 0;                                // figure number of the traverse
    std::int16_t ITVSW = 1;                               // 1 none open, 2 open, 3 closed by a closing course
    std::int16_t JPN = 0;                                 // point at the end of the last course
    double closing_azimuth = 0.0;                         // after a closing course: from the known point to the computed one
    double perimeter = 0.0;                               // sum of the distances; after a closing course its length
    double AZLST = 0.0;                                   // reference azimuth
    double second_reference = 0.0;
    double AZCLS = kNull;                                 // closing reference azimuth, null until given
    std::int16_t NPTS = 0;                                // points of the traverse figure
};
extern struct TRAVCM TRAVCM;

// The start of a run: no traverse open, and no point at the end of a last
// course. The work file and its weighting codes last across runs.
void reset_traverse_switches();

// Traverse states of ITVSW.
constexpr std::int16_t kNoTraverse = 1, kTraverseOpen = 2, kTraverseClosed = 3;

// A record of the work file: its word and its eight reals.
struct WorkRecord {
    std::int16_t word = 0;
    std::array<double, 8> reals{};
};
inline constexpr auto work_record_fields = [](auto& io, auto& r) {
    io.i16(r.word);                    // 0
    for (auto& v : r.reals) io.f64(v);  // 2, 10, ... 58
};

// Record numbers of the work file.
constexpr int kFirstAngleCode = 2, kLastDirectionCode = 13;  // records 2 to 13 hold codes 2 to 13
constexpr int kDistanceCodeRecords = 12;                     // distance code c is record c + 12
constexpr int kFirstCourseRecord = 20;                       // course k is record 19 + k

// Reads and writes record N of the work file; a record that cannot be read
// or written ends the run naming the file.
WorkRecord read_work_record(int N);
void write_work_record(int N, const WorkRecord& R);

// Creates the work file (an old one is deleted first) and writes the
// default weighting codes into records 2 to 19. When the file cannot be
// created it says so and NTVFL stays -1.
void CTVIN();
// Begins a traverse (RDATA(2) the figure number, 0 for the first free one).
void CTRAV();
// Commands 143 and 144 set an angle or direction code and a distance code;
// 168 and 169 list them.
void CTRWT();
// Commands 145 (the reference azimuth, and the closing reference when a
// third field is given) and 146 (the second reference).
void CTRBA();

// Finds figure NFIG among the figure lists in use: NFGAD the entry of its
// end mark, NPRAD that of the list before it (0 for none), IFDSW 2 found,
// 1 not found (NFGAD 0).
void PALFF(std::int16_t NFIG, std::int16_t& NFGAD, std::int16_t& NPRAD, std::int16_t& IFDSW);
// Copies entries IREC1 to IRECN to the entries from NREC1 on, upwards (safe
// towards lower entries and beyond IRECN); NRECN the last entry written.
void PALFS(std::int16_t IREC1, std::int16_t IRECN, std::int16_t NREC1, std::int16_t& NRECN);

// The lowest figure number that no stored list uses (0 when all 9999 are
// taken), from one pass over the figure lists.
std::int16_t first_free_figure();

// Removes the list that ends at entry NFGAD (the list before it ends at
// NPRAD) from the stored lists that end at entry L: the lists after it move
// down over it. The new last entry is returned; with ZERO_FREED the entries
// freed at the end are written as 0.
std::int16_t remove_figure_list(std::int16_t NFGAD, std::int16_t NPRAD, std::int16_t L, bool ZERO_FREED);

// Makes entry L the last of the stored figure lists: the figure file's size
// record and the job's last stored and working entries.
void set_last_figure_entry(std::int16_t L);

// A direction as the reports print it: the quadrant bearing of the user's
// azimuth of the internal one (its letters as one-word texts).
struct TraverseBearing {
    std::array<std::int16_t, 1> first{}, second{};
    std::int16_t degrees = 0, minutes = 0;
    double seconds = 0.0;
};
TraverseBearing traverse_bearing(double internal_azimuth);

// The closure ratio PERIMETER / DISTANCE; a perfect closure (a distance of
// 0) gives the null value, printed as the field's asterisks.
double closure_ratio(double PERIMETER, double DISTANCE);

// The closing course's block (LAYOUT: its length, bearing and closure ratio,
// four lines): the length and direction TRAVCM holds, the ratio of
// PERIMETER to the length.
void closing_course_lines(std::string_view LAYOUT, double PERIMETER);

// A refusal: the ERROR banner (counted), then the message written with
// LAYOUT on the report unit.
void traverse_error(std::string_view LAYOUT, std::initializer_list<rt::Item> ITEMS = {});

// Entry K of the current job's figure file, and its rewrite.
std::int16_t figure_entry(std::int16_t K);
void set_figure_entry(std::int16_t K, std::int16_t VALUE);

}  // namespace palvik
