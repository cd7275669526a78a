// Opening, appending to and closing text, direct-access and binary sequential
// files under their translated names (LOGTRN), reporting failure through a
// flag instead of stopping; one-line reads of a line or a single value, the
// prompt line, the report title of the page heading and the joining of a
// file stem and an extension.
//
// Flags come last and are true when the condition named holds ("failed",
// "bad", "end"). Out texts keep the length the caller gave them; an empty
// one takes the natural length of the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace svc {

// Translated names are 40 characters long in every opening routine.
constexpr std::size_t kTranslatedNameWidth = 40;

// Opens a formatted sequential text file. new_file false: the file must
// exist. new_file true: the file is created afresh, an older file of the name
// being removed first. The fourth argument is accepted and ignored.
void TXOPEN(std::int16_t unit, std::string_view name, bool new_file, bool ignored, bool& failed);

// Opens a direct-access unformatted file with records of record_length bytes.
void DAOPEN(std::int16_t unit, std::string_view name, int record_length, bool new_file, bool ignored,
            bool& failed);

// Opens a binary sequential file; the record length is passed on only when it
// is greater than 0 (picture files 720, other binary files 0).
void BFOPEN(std::int16_t unit, std::string_view name, int record_length, bool new_file, bool ignored,
            bool& failed);

// Opens an existing text file so that the next write adds a line at its end
// (an empty file is written from its start); a missing file fails and
// nothing is created.
void TXAPND(std::int16_t unit, std::string_view name, bool& failed);

// Closes the unit, keeping the file or deleting it. The name is not used;
// callers pass the name the file was opened under.
void FLCLOS(std::int16_t unit, std::string_view name, bool delete_file, bool& failed);

// Whether the translated name exists as a file; full_name receives the
// translated name.
void FLTHER(std::string_view name, bool& exists, std::string& full_name);

// Whether the translated name lies in the DOS root (a drive letter or a
// leading "\"), which every program reads and none writes: a name asked for
// a file to create, overwrite or append to is refused when it does.
bool in_dos_root(std::string_view name);

// Reads one line into the caller's text (cut or blank-padded to its length;
// an empty text receives the whole line). At the end of the file, and on a
// read that cannot succeed (the unit not open, a unit of another kind), end
// is set and the text is left as it was. A line that the system fails to
// read ends the run through the checked policy (runtime/checked.h).
void AREAD(std::int16_t unit, std::string& line, bool& end);

// Read one free-format value (ended by a blank, comma or slash): a 64-bit
// real, a 32-bit real, a 16-bit integer. Input that does not convert sets bad
// (ask again); the end of the file sets end (give up), as does a unit that
// cannot be read at all.
void DREAD(std::int16_t unit, double& value, bool& bad, bool& end);
void RREAD(std::int16_t unit, float& value, bool& bad, bool& end);
void IREAD(std::int16_t unit, std::int16_t& value, bool& bad, bool& end);

// Writes the text as one line after one blank, layout "(1X,A)".
void PROMPT(std::int16_t unit, std::string_view text);

// Stores the report title (30 characters) and its length for the page heading.
void SETNAM(std::string_view title);

// The stem up to its last non-blank character, ".", the extension up to its
// last non-blank character; cut or blank-padded to the result's length (an
// empty result takes the joined name's own length).
void MKPATH(std::string_view stem, std::string_view extension, std::string& result);

}  // namespace svc
