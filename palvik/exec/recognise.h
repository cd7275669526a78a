// Command recognition: turns the next command line into a command number.
// The vocabulary comes from the command tables loaded from "PALVCMD.DAT": a
// typed command is matched word by word against them (each typed word an
// abbreviation of its command word), or given by its number; a line holding
// only data belongs to the previous command; a help request shows a help
// file instead. The rules that tie some commands to a run or to the command
// before them are enforced here, and the command's key digits are loaded.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace palvik {

// The command tables, loaded once at start-up and never changed.
struct CMDCM {
    std::array<std::int16_t, 1000> K{};   // characters of the command words (A1), each word followed by a blank
    std::array<std::int16_t, 200> IK{};   // per command the index in JK of its first word; negative: allowed outside a run
    std::array<std::int16_t, 512> JK{};   // per word its first position in K
    std::array<std::int16_t, 600> KY{};   // per command three words of four key digits
    std::array<std::int16_t, 200> INGTO{};  // per command executive * 1000 + routine
    std::int16_t NCMD = 0;                // valid command numbers are 1 to NCMD
    std::int16_t half_length = 0;         // (N3 + 1) / 2 of the file
    // Derived from the tables when they are loaded (index_commands): the
    // commands with words by the first character of their first word, then
    // that word's position in K and the command number. A typed command can
    // only be one whose first word its first typed word matches; commands
    // that share a first word share its position.
    struct FirstWord {
        std::int16_t character = 0;
        std::int16_t position = 0;
        std::int16_t command = 0;
    };
    std::vector<FirstWord> by_first_character;

    std::int16_t& k(int pos) { return K[pos - 1]; }
    std::int16_t& ik(int n) { return IK[n - 1]; }
    std::int16_t& jk(int w) { return JK[w - 1]; }
    std::int16_t& ky(int j, int n) { return KY[(n - 1) * 3 + (j - 1)]; }
    std::int16_t& ingto(int n) { return INGTO[n - 1]; }
};
extern struct CMDCM CMDCM;

// The help switch.
enum HelpSwitch : std::int16_t { kHelpAlone = 1, kHelpCommand = 2, kNoHelp = 3, kHelpCandidates = 4 };

// Builds CMDCM's index of commands by their first character; the loader
// calls it once the tables are in.
void index_commands();

// Reads and recognises the next command: KZCMG, then PALKY.
void PALGC(std::int16_t& NXT, std::int16_t& IHPSW);
// Reads lines until one yields a command.
void KZCMG(std::int16_t& IHPSW);
// Whether the word at JCOL is a help request.
void CHLP1(std::int16_t& IHPSW, std::int16_t& JCOL, std::int16_t& NCHAR);
// Shows the help file of a help request.
void CHLP2(std::int16_t& NXT, std::int16_t& IHPSW);
// Loads the key digits; NXT 1 no decoding, 0 decode the rest of the line,
// -1 the data follow on the next line.
void PALKY(std::int16_t& NXT, std::int16_t& IHPSW);

// The counted error of command N, which waited for its data on a further
// line and got a command instead: "DATA MISSING FOR" and its words.
void report_data_missing(int N);

}  // namespace palvik
