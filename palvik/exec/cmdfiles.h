// Command files and variables: the define command stores named texts in the
// definitions file "KZDEFLKZ", the execute command runs a command file
// through the copy "KZTXEQKZ" in which every [name] is replaced by its text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "palvik/core/text.h"

namespace palvik {

// The definitions file.
struct DEFNCM {
    std::int16_t unit = -1;                               // -1 = not open
    std::int16_t count = 0;                               // definitions stored
    std::array<std::int16_t, 4> name = packed<4>("KZDEFLKZ");
};
extern struct DEFNCM DEFNCM;

// The start of a run: the definitions file is forgotten (closed, its unit
// freed). True when it held definitions, which are then lost.
bool forget_definitions_file();

// What the execute command and the name lookup share.
struct XEQCM {
    std::array<std::int16_t, 4> scratch_name = packed<4>("KZTXEQKZ");
    std::array<std::int16_t, 33> missing_file = a1_words<33>("...FILE \"        \" DOES NOT EXIST");
    std::array<std::int16_t, 14> undefined_name = a1_words<14>("\" IS UNDEFINED");
    std::array<std::int16_t, 6> last_name = a1_words<6>("");      // name of the record read last
    std::array<std::int16_t, 40> definition = a1_words<40>("");   // the definition found
    std::array<std::int16_t, 10> copy_source = packed<10>("");    // the file the copy was made from (20 characters)
    bool copy_made = false;                                       // this session made the copy
};
extern struct XEQCM XEQCM;

// The column of the line buffer where a line of the current input begins
// as its user wrote it: 2 in the copy of an execute (each line of the copy
// begins with the blank it is written with), else 1.
int first_typed_column();

// The end of the session: the copy this session made for its executes is
// deleted (a file of that name the session did not make is left alone).
void delete_execute_copy();

// The name of the command file that UNIT reads, for the user: the file
// named when it was opened, or, for the copy of an execute, the file that
// the copy was made from.
std::string command_file_name(std::int16_t UNIT);

// The definitions file's record: the length plus 8, the name (6 A1 words)
// and the definition (40 A1 words), 94 bytes.
constexpr std::int16_t kDefinitionRecordBytes = 94;
constexpr int kNameCharacters = 6;
constexpr int kDefinitionCharacters = 40;

using VariableName = std::array<std::int16_t, kNameCharacters>;
using Definition = std::array<std::int16_t, kDefinitionCharacters>;

// Takes a token from the A1 characters A(N1..N2) (columns from 1). ITYPE 1
// capital letters and digits, 2 small letters too (kept), 3 small letters
// turned into capitals. N1 > 0 (0 counts as 1): the token starts at the
// first letter after the first blank at or after column N1; N1 < 0: at the
// first letter from column -N1 on. LEN in: the capacity of IARAY (blanked
// first); out: the token's length (0 when none). N1 out: the column of its
// last character, N2 when there is no token.
void PALAP(std::int16_t ITYPE, std::span<const std::int16_t> A, std::int16_t& N1, std::int16_t N2,
           std::span<std::int16_t> IARAY, std::int16_t& LEN);

// Looks the name IVAR (LNVR characters) up in the definitions file: IDEF the
// definition, blank padded, LNDF its length (0 when it has none).
void PALGD(const VariableName& IVAR, std::int16_t LNVR, Definition& IDEF, std::int16_t& LNDF);

// The define command: a name and its text from the scan column on.
void PALDF();

// The execute command: runs the named command file, or the rest of the
// current one, through the copy "KZTXEQKZ" with its variables replaced.
void PALXQ();

// Gives the definition of a variable and its length; 0 when it has none
// (the lookup has then reported it).
using VariableLookup = std::function<std::int16_t(const VariableName& name, std::int16_t length, Definition& text)>;

// The copy of one command-file line (80 A1 characters) with every [name]
// replaced by its definition, as one or more output lines (their columns,
// without the leading blank they are written with). False when a name has
// no definition: LINES then holds the lines completed before it.
bool substitute_line(std::span<const std::int16_t> source, const VariableLookup& lookup,
                     std::vector<std::vector<std::int16_t>>& lines);

}  // namespace palvik
