// PALVIK's command catalogue: the readable source of the command tables,
// compiled into the records of "PALVCMD.DAT".
//
// Source lines (blank lines and lines beginning with "#" are skipped):
//   header  TEXT              the report header line, at most 68 characters
//   printer NAME              the printer device name, at most 8 characters
//   command N WHERE KEYS E.R  WORDS...
//   number  N WORDS...
// N the command number (1 to 199); WHERE "outside" (accepted while no run is
// active) or "run" (only during a run); KEYS three groups of four key
// digits; E.R the executive (1 to 9) and the routine number within it
// (0 to 999); WORDS the command words, capital letters only. A number line
// names a command number that PALVIK's rules already know (the checker,
// the recogniser, the decoders) but whose command is not in the tables yet.
//
// Every command and named number also becomes a constant of the header of
// command numbers that the program is compiled with, named after its words
// (LOCATE AZIMUTH: kLocateAzimuth), so that the code names each number the
// catalogue gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvik/exec/cmdtable.h"

namespace palvcmd {

struct Command {
    int number = 0;
    bool outside_run = false;
    int keys[3] = {0, 0, 0};
    int executive = 0;
    int routine = 0;
    std::vector<std::string> words;
};

// A number named for the code only.
struct NamedNumber {
    int number = 0;
    std::vector<std::string> words;
};

struct Catalogue {
    std::string header;
    std::string printer = "PRN:";
    std::vector<Command> commands;     // in source order
    std::vector<NamedNumber> numbers;  // in source order
};

// Table limits of the program.
constexpr int kMaxCommands = palvik::cmdtable::kMaxEntries - 1;  // IK holds one entry more
constexpr int kMaxWords = palvik::cmdtable::kMaxWords;
constexpr int kMaxCharacters = palvik::cmdtable::kMaxCharacters;
constexpr int kHeaderCharacters = 2 * (palvik::cmdtable::kHeaderWords - 1);
constexpr int kPrinterCharacters = 2 * palvik::cmdtable::kPrinterWords;

// Parses the source; false with a message naming the line on a fault.
bool parse(std::string_view source, Catalogue& catalogue, std::string& error);

// The constant that names a command: "k" and the words, each capitalised
// (END OF RUN: kEndOfRun).
std::string constant_name(const std::vector<std::string>& words);

// The header of command numbers: one constant a command and a named number,
// in the order of the numbers. False with a message when two names agree.
bool numbers_header(const Catalogue& catalogue, std::string& text, std::string& error);

// The records of the command-table file, each a list of 16-bit words, in
// file order. Each distinct command word is stored once in the characters,
// and every command that uses it points to it there. False with a message
// when the tables would not fit.
bool build_records(const Catalogue& catalogue, std::vector<std::vector<std::int16_t>>& records, std::string& error);

}  // namespace palvcmd
