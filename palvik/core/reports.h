// Reports: every report line of PALVIK goes to the report unit MOUT (the
// terminal, the printer or a listing file). The page check pages reports at
// 66 lines on the printer and on files (never on the terminal), prints the
// page head, keeps blocks of lines together, echoes command lines, and the
// ERROR and WARNING banners count errors. Also the user's form of a stored
// coordinate pair. The text and number conversions are conversions.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "palvik/core/text.h"

namespace palvik {

// The line and unit state. The units are set at start-up; the line part
// (LINE and its scan fields) belongs to the command-line reader.
struct LINECM {
    std::int16_t reader_copy = 5;      // the reader unit of the start-up array
    std::int16_t keyboard = 5;
    std::int16_t printer = 1;
    std::int16_t IDSPL = 6;            // the terminal
    std::int16_t save_unit = -1;       // save file, -1 = none
    std::int16_t message_unit = 6;
    std::int16_t input_unit = 5;       // the current input unit
    std::int16_t MOUT = 6;             // the current report unit
    std::int16_t listing_switch = -1;  // -1 outside a run, 0 or 1 during one
    std::array<std::int16_t, 80> LINE = a1_words<80>("");  // the current line, A1 form
    std::int16_t NCOL = 1;             // scan column
    std::int16_t LCOL = 0;             // column of the last non-blank character
    std::int16_t MCOL = 0;             // carry-over column, 0 = none
    std::int16_t scan_state = 1;       // 2 when a decoder has reported an error for the line
    std::int16_t previous_input = 5;   // where input returns when a command file ends
    std::int16_t keyboard_ends = 0;    // keyboard ends of input met in a row
    std::int16_t data_column = 1;      // the first column after the command words (the recogniser leaves it)

    std::int16_t& line(int col) { return LINE[col - 1]; }
    std::int16_t line(int col) const { return LINE[col - 1]; }
};
extern struct LINECM LINECM;

// The page state.
struct PAGECM {
    std::int16_t MXLNS = 66;                        // lines per page
    std::int16_t NLINE = 0;                         // lines counted on the page (0 = head due)
    std::int16_t NPAGE = 0;                         // page number
    std::array<std::int16_t, 39> heading1 = packed<39>("");  // set by KZHDG
    std::array<std::int16_t, 39> heading2 = packed<39>("");  // set by KZLST
    std::int16_t heading2_selector = 1;             // 1: blanked after the next page head; 2: kept
    std::int16_t month = 0, day = 0, year = 0;      // date (two-digit year)
    std::int16_t hour = 0, minute = 0, second = 0;  // time
    std::array<std::int16_t, 34> header = packed<34>("");    // header line, from the command-table file
    std::int16_t header_length = 0;                 // its used length in words
    std::array<std::int16_t, 24> title = packed<24>("PALVIK  REVISION 1.0");  // title line
    std::array<std::int16_t, 100> unit_lines{};     // NLINE of each report unit while reports go elsewhere
};
extern struct PAGECM PAGECM;

// Sends reports to UNIT (MOUT). Each report unit keeps its own line count:
// the count of the unit that reports leave is kept, and UNIT's comes back
// (0 for a FRESH unit, such as a listing file just created).
void set_report_unit(std::int16_t UNIT, bool FRESH = false);

// The page check before each report line.
void KZCLI();
// Ends the current page with blank lines.
void KZPAG();
// The page check, then one blank line.
void KZBLI();
// NBLIN blank lines, then room for a block of NUMLN lines.
void PALHD(std::int16_t NBLIN, std::int16_t NUMLN);
// Heading line 1 := characters FIRST to LAST (from 1) of the A1 text.
void KZHDG(std::span<const std::int16_t> TEXT, std::int16_t FIRST, std::int16_t LAST);
// Echoes the current command line.
void KZLST();
// The marker line "--" under columns COLUMN - 1 and COLUMN (at least 2) of
// the command line as its echo shows it (one blank, then the line): where
// bad data begin, or the first column past a field or a line.
void mark_column(int COLUMN);
// A fault at column COLUMN of the command line: the line itself (unless the
// listing holds its echo already), the marker under the column, the ERROR
// banner (counted) and the message written with LAYOUT (no items).
void report_at_column(int COLUMN, std::string_view LAYOUT);
// The file line: ...FILE "name" and its ending, one character a word,
// written with LAYOUT (one A1 repeat, such as "(2X,34A1)"); NAME in A1 words.
void file_line(std::string_view LAYOUT, std::span<const std::int16_t> NAME, std::string_view ENDING);
// The ERROR (IERR not 0) or WARNING banner; the error count is raised by IERR.
void PALER(std::int16_t IERR);
// One centred line on the terminal: ISWOP 3 A1 words, 4 packed text.
void PALDD(std::int16_t ISWOP, std::span<const std::int16_t> TEXT, std::int16_t LENBF);

// The user's form of a stored coordinate pair: XY in (X then Y), origin,
// axis signs, order (1 X first, 2 Y first); OUT the two output columns,
// CODES four digit codes per output column (10 = not significant), IPREC
// the precision check.
void KZFCD(const std::array<double, 2>& XY, const std::array<double, 2>& ORG, const std::array<std::int16_t, 2>& ISG,
           std::int16_t IORD, std::array<double, 2>& OUT, std::array<std::int16_t, 8>& CODES, std::int16_t IPREC);

}  // namespace palvik
