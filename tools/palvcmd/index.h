// The command index: from a command to its code in one step. For each command
// of the catalogue, in the order of the numbers: its words, whether it is taken
// outside a run, its executive entry E.R, the routine that entry reaches in
// the executive's routing table, and the source file that defines the
// routine. The README's command table is this index; its test regenerates it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/palvcmd/catalogue.h"

namespace palvcmd {

struct IndexRow {
    int number = 0;
    std::string words;
    bool outside_run = false;
    int executive = 0;
    int routine = 0;
    std::string function;  // the routine's name in the code; empty when it reaches none
    std::string file;      // from the repository root; empty when no definition was found
};

// The rows, looking up each routine's definition under SOURCE_DIR/palvik.
std::vector<IndexRow> command_index(const Catalogue& catalogue, const std::string& source_dir);

// The index as the README's table (heading and rows, each line ending in a
// newline).
std::string index_table(const std::vector<IndexRow>& rows);

// The lines that begin and end the table in the README.
constexpr std::string_view kIndexBegin = "<!-- command index: written by palvcmd-index -->\n";
constexpr std::string_view kIndexEnd = "<!-- end of the command index -->\n";

// The text between the two marker lines of TEXT (empty when they are not both
// there, in order), and TEXT with that part replaced (false when they are not).
std::string index_in(std::string_view text);
bool replace_index(std::string& text, std::string_view table);

}  // namespace palvcmd
