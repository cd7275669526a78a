// The command-line reader: the one line buffer (LINE of LINECM) through which
// every command line passes. It reads the next 80-character line from the
// keyboard (after the prompt " >") or from the current command file, keeps
// the rest of a line that holds a further command for the next read, cleans
// the line, replaces the marker @K by text typed at the keyboard, appends
// every keyboard line to the session log, and gives the recogniser and the
// decoders their character scan and digit conversions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace palvik {

// Fills LINE and LCOL; NCOL := 1.
void KZRED();
// The upper-cased character at the first non-blank column from NCOL on (NCOL
// left there); 0 at the line end, at "*" and at the command separator.
void KZCOC(std::int16_t& NCHAR);
// As KZCOC, but reads further lines while the answer would be 0.
void KZCOL(std::int16_t& NCHAR);
// Whether the line in the buffer begins a command: a letter in the column
// where its user's line begins (column 1; column 2 of an execute's copy).
// Read on for a datum still due, such a line is not data.
bool line_begins_command();
// The value 0 to 9 of a digit character (0 for any other character), and the
// character of a digit.
void KZA2I(std::int16_t NA, std::int16_t& NI);
void KZI2A(std::int16_t NI, std::int16_t& NA);

// The keyboard insertion at column ICOL of the line being cleaned.
void WKS(std::int16_t ICOL);
// Writes the insertion's prompt; IEND the column before the closing quote of
// a quoted prompt text (0 when there is none). TEXT is the plain prompt.
void PRMPT(std::int16_t ICOL, std::string_view TEXT, std::int16_t NTEXT, std::int16_t& IEND);
// Replaces NDEL columns of LINE from IPOS (IAFT = IPOS + NDEL) by the NINS
// characters of SRC.
void INSRTSTR(std::int16_t IPOS, std::int16_t IAFT, std::int16_t NDEL, std::int16_t NINS,
              const std::array<std::int16_t, 80>& SRC, std::array<std::int16_t, 80>& LINE);

// True once the keyboard has ended twice in a row: the session then ends as
// end of session does, whatever the tables make of the end-of-input line.
bool input_has_ended();

// A line read (a command line, or a line of a command file being copied)
// that holds more than the line buffer's 80 columns is refused whole, never
// cut: it is shown as read with the marker at its first column past the
// buffer, and counted. True when LINE was refused.
bool refused_when_too_long(const std::string& LINE);

}  // namespace palvik
