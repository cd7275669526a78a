// The job files of a table and the point store. A table is three
// direct-access files: the figure file "KZtttKZF" (one 16-bit integer a
// record: the table's owner, its sizes and flags in records 2 to 9, figure
// entries from record 12), the coordinate file "KZtttKZC" (point N in record
// N + 1: X, Y, elevation and four words) and the station file "KZtttKZS" (a
// header, then station records of point number, station, offset and
// vertical-curve length). Up to three tables are open at once in the job
// slots (JOBTCM); JOBCM is the current job. Every point PALVIK reads, writes
// or clears passes through PALPD and the point record PNTCM.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "palvik/core/blocks.h"

namespace palvik {

// The current point, exchanged with callers. A point is undefined when all
// six values are at least the null value 1.0E20.
struct PNTCM {
    std::int16_t NBF = 0;               // point number
    double x = kNull, y = kNull, elevation = kNull;
    double station = kNull, offset = kNull, vc_length = kNull;
    std::int16_t ISTAD = -1;            // station-record index, -1 = none
    std::array<std::int16_t, 3> spare = {-1, -1, -1};
};
extern struct PNTCM PNTCM;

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
extern struct JOBTCM JOBTCM;

// The current job.
struct JOBCM {
    std::int16_t slot = 1;
    std::int16_t LFGAD = 0;                 // figure-list entries in use
    std::int16_t LCDAD = -1;                // highest point number held
    std::int16_t LSTAD = 0;                 // highest station-record index in use
    double origin_x = 0.0, origin_y = 0.0;  // the job origin, a copy of point 0
    std::int16_t last_stored_entry = 0;     // last entry of the stored figures
    std::int16_t last_working_entry = 0;    // last entry of the working lists
    double HI = kNull;                      // stored instrument height
    bool entries_refused = false;           // a working entry did not fit the figure file
};
extern struct JOBCM JOBCM;

// Called by long listings and plots before they test the go-on flag: takes
// this unit's count of pending interrupts off the go-on flag. Nothing raises
// that count, so the flag is left as it is.
void KZINT();

// Record lengths in bytes by file kind (1 figure, 2 coordinate, 3 station).
constexpr std::int16_t kFigureRecordBytes = 2;
constexpr std::int16_t kCoordinateRecordBytes = 32;
constexpr std::int16_t kStationRecordBytes = 26;

// Figure-file records of the table's state.
constexpr std::int16_t kRecOwner1 = 2, kRecOwner2 = 3, kRecPage = 4, kRecLFGAD = 5, kRecLCDAD = 6, kRecErase = 7;
// The last figure-list entry whose record number (the entry + 11) a 16-bit
// word holds.
constexpr std::int16_t kLastFigureEntry = 32767 - 11;

// A table number as the tables hold it: 1000 is table 0 (the scratch
// table); any other number is itself.
std::int16_t table_number(std::int16_t NUMTB);

// The name of table NUMTB's file of KIND (8 characters, two a word) and
// its record length in bytes.
void PALNM(std::int16_t NUMTB, std::int16_t KIND, std::array<std::int16_t, 4>& NAME, std::int16_t& LREC);

// Table operations on slot NPOS: ISWOP 1 open (5 likewise, but a failure
// only takes the table number into the slot), 2 create, 3 close, 4 delete
// the three files, 6 close and delete the station file; negative: the
// same without the failure message. IERSW out: 1 done, 2 failed, 3 opened
// with a new, empty station file, 4 refused (kTableRefused): the table is
// there but cannot be used (read-only files, or sizes and counts that
// disagree with its files), or it is the current job's table asked for in
// another slot; this is reported even without the failure message, and the
// files are left as they were.
void PALTB(std::int16_t ISWOP, std::int16_t NPOS, std::int16_t NUMTB, std::int16_t& IERSW);
constexpr std::int16_t kTableRefused = 4;
// Whether PALTB's IERSW tells that the table is not open.
inline bool table_failed(std::int16_t IERSW) { return IERSW == 2 || IERSW == kTableRefused; }

// ISWOP 2 writes INTGR into record NREC + 1 of the figure-file unit MFILE;
// any other value reads it. A record that cannot be read or written ends
// the program with a message naming the file.
void PALD1(std::int16_t ISWOP, std::int16_t MFILE, std::int16_t NREC, std::int16_t& INTGR);

// Entries 1 to LAST of slot NPOS's figure file (entry k is PALFA's entry k),
// read in one go.
std::vector<std::int16_t> figure_entries(std::int16_t NPOS, int last);
// Right after figure_entries or lend_figure_entries: the first of entries 1
// to LAST that holds the end entry MARK (above 10000), 0 when none does; -1
// when it is not known.
int figure_end_entry(std::int16_t NPOS, std::int16_t mark, int last);
// The figure store's form of figure_entries: the entries kept are handed
// over without a copy, and handed back once the store has written its
// changes (no entry before FIRST_CHANGED, from 1, was changed), or lost
// when anything else happened to the file meanwhile.
std::vector<std::int16_t> lend_figure_entries(std::int16_t NPOS, int last);
void return_figure_entries(std::int16_t NPOS, std::vector<std::int16_t>&& entries, int first_changed);
// Forgets the figure entries kept (the core's reset).
void forget_figure_entries();

// Figure-file record RECORD (from 1) of slot NPOS, and its rewrite (PALD1).
std::int16_t figure_record(std::int16_t NPOS, std::int16_t RECORD);
void set_figure_record(std::int16_t NPOS, std::int16_t RECORD, std::int16_t VALUE);

// Sets the recorded size of slot NPOS's figure file (ISWFC 1) or
// coordinate file (2) to ISZDS, first appending empty records up to it.
void PALSZ(std::int16_t ISWFC, std::int16_t NPOS, std::int16_t ISZDS, std::int16_t& ISIZE);

// The point store on PNTCM: ISWOP 1 read, 2 write, 3 clear point NBF; a
// negative ISWOP works on point 0. ISW2 1 silent, any other value reports.
// IEXSW out: 1 done, 2 the point is undefined or its number invalid.
void PALPD(std::int16_t ISWOP, std::int16_t ISW2, std::int16_t NPOS, std::int16_t& IEXSW);

// Point |NGET| of the current job: X and Y (null when undefined), the whole
// point in PNTCM. NGET >= 0 reports an undefined point.
void KZGET(std::int16_t NGET, double& XGET, double& YGET);
// Stores X, Y as point |N| with every other value null; N >= 0 reports a
// changed position.
void KZPUT(std::int16_t N, double X, double Y);
// Prints point N as one point line on the report unit (nothing for an
// undefined point or outside a run).
void KZPCD(std::int16_t N);
// All six values of point N in reporting mode; IER 1 defined, 2 undefined
// or invalid (all null).
void PALPG(std::int16_t N, double& X, double& Y, double& EL, double& STA, double& OFF, double& VCL, std::int16_t& IER);
// Writes all six values of point N in reporting mode; IER 1 stored, 2
// invalid number. A null station clears offset and vertical-curve length.
void PALPP(std::int16_t N, double X, double Y, double EL, double STA, double OFF, double VCL, std::int16_t& IER);

// The unit of slot NPOS's file of KIND (-1 when not open).
std::int16_t job_unit(std::int16_t NPOS, std::int16_t KIND);

// LSTAD as the station-file header of slot NPOS holds it (word 4).
std::int16_t station_count(std::int16_t NPOS);
// A station record: the point that owns it, station, offset and
// vertical-curve length.
struct StationEntry {
    std::int16_t point = 0;
    double station = kNull, offset = kNull, vc_length = kNull;
};
// Station record INDEX (from 1) of slot NPOS.
StationEntry read_station_record(std::int16_t NPOS, std::int16_t INDEX);
// The station-record index that point N of slot NPOS holds (-1 none), and
// its rewrite (the rest of the record kept).
std::int16_t point_station_index(std::int16_t NPOS, std::int16_t N);
void set_point_station_index(std::int16_t NPOS, std::int16_t N, std::int16_t INDEX);
// Writes station record INDEX of slot NPOS.
void write_station_record(std::int16_t NPOS, std::int16_t INDEX, std::int16_t POINT, double STA, double OFF, double VCL);
// Writes point N of slot NPOS as a null record, whatever LCDAD says.
void write_null_point(std::int16_t NPOS, std::int16_t N);

// Copies the records of slot FROM's file of KIND, from record FIRST up to
// the end of the file, into slot TO's file of that kind.
void copy_job_file(std::int16_t FROM, std::int16_t TO, std::int16_t KIND, std::int16_t FIRST);

// The station-file header (record 1): the table, its owner, LSTAD, then the
// record length in words and blanks.
struct StationHeader {
    std::int16_t table = 0;
    std::array<std::int16_t, 2> owner{};
    std::int16_t LSTAD = 0;
    std::int16_t record_words = kStationRecordBytes / 2;
    std::array<std::int16_t, 8> blanks = {kBlankWord, kBlankWord, kBlankWord, kBlankWord,
                                          kBlankWord, kBlankWord, kBlankWord, kBlankWord};
};
inline constexpr auto station_header_fields = [](auto& io, auto& h) {
    io.i16(h.table);                     // 0
    for (auto& w : h.owner) io.i16(w);   // 2, 4
    io.i16(h.LSTAD);                     // 6
    io.i16(h.record_words);              // 8
    for (auto& w : h.blanks) io.i16(w);  // 10 to 24
};

// Puts slot NPOS's three job files on the disk whole: the start of a run
// does, so that a crash after it never leaves a table that cannot be opened.
void put_table_on_disk(std::int16_t NPOS);

// The station-file header of slot NPOS as the file holds it.
StationHeader read_station_header(std::int16_t NPOS);
// Writes the station-file header of slot NPOS: its table and owner, LSTAD.
void write_station_header(std::int16_t NPOS, std::int16_t LSTAD);

}  // namespace palvik
