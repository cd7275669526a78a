// Command-word files and definition cards. A definition file is a text of
// cards, each a keyword followed by numbers. The keywords are not built into
// the programs: a command-word file, one word per line, is loaded first, and
// a keyword is known by its slot, the line number of its word in that file.
//
// A card is one line of at most 80 characters: blanks and TABs are skipped,
// "!" starts a comment to the end of the line, and a blank or comment-only
// line is passed over. The keyword comes first: the first loaded word (in
// slot order) whose characters all equal the card's from the keyword's first
// character on; the next token begins right after the word. Then numbers, one
// a token: an optional sign, digits, optionally "." and more digits, no
// exponent; an empty token is 0, a number too large for a 32-bit real is a
// bad value. Values are separated by blanks, TABs or one comma; a further
// comma stands for an empty value (0). A comma right after the keyword only
// separates it from the first value. A card longer than 80 columns is
// refused (marked in column 81), never cut.
//
// Positions in a line count from 1, as the readers' start and end arguments.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/parscm.h"

namespace svc {

constexpr std::size_t kCardWidth = 80;
constexpr std::size_t kCommandWordWidth = 20;
// The message of a card longer than kCardWidth (refused, never cut); the
// other faults are reported with the numbers the caller gives PRSNIT.
constexpr std::int16_t kLongCardMessage = 4;

// The vocabulary: the class characters the readers compare against, and the
// loaded words one after another, without separators or trailing blanks
// (where each begins is in PARSCM.word_start).
struct VOCBCM {
    // blank, TAB, "!", "+", "-", "0", "9", ".", "^", ","
    std::array<char, 10> classes{' ', '\t', '!', '+', '-', '0', '9', '.', '^', ','};
    std::array<char, kWordPoolSize> pool = blank_pool();

    static std::array<char, kWordPoolSize> blank_pool() {
        std::array<char, kWordPoolSize> p;
        p.fill(' ');
        return p;
    }
};
extern struct VOCBCM VOCBCM;

// Sets up the card reader: units, echo, the numbers of the messages for a bad
// value, an unrecognised keyword and too many values; 58 lines a page, the
// first listed card starts a page, page 1.
void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message);

// Loads a command-word file in place of the loaded words. A file that cannot
// be opened, or that holds more than 34 words or 262 characters of words,
// ends the run after "could not open command file" (stop number 0).
void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name);

// Pieces of CMNDIN that a program's own form shares. load_command_words
// opens the file (translated, old), reads it and closes it; on success the
// words replace the loaded ones (trailing empty lines dropped). False when it
// cannot be opened or would overflow the tables (the loaded words are then
// left as they were). command_file_error writes the failure message.
bool load_command_words(std::int16_t unit, std::string_view name);
void command_file_error(std::int16_t message_unit, std::string_view name);

// The number of loaded words, and word k (from 1) as loaded.
int word_count();
std::string_view loaded_word(int k);

// Read one card into keyword slot, value count and values (the first
// `maximum` entries cleared to 0 first). GTLINE takes the card as it stands
// (the terminal definition), ARDCRD upper-cased (the tablet definition and
// EARTH's cards) and reports a faulty card through MRKERR. At the end of the
// input file: the last slot of the vocabulary with no values, and
// PARSCM.at_end set. error: an unrecognised keyword, a bad number or more
// than `maximum` numbers.
void GTLINE(std::int16_t& keyword, std::int16_t& count, std::span<float> values, std::int16_t maximum,
            bool& error);
void ARDCRD(std::int16_t& keyword, std::int16_t& count, std::span<float> values, std::int16_t maximum,
            bool& error);

// Finds the keyword of a line from `start`: slot, start and end of the
// matched word. No keyword: blank or comment from start on. GETNAM reports an
// unrecognised keyword with a fixed line on the screen unit, GTNAME through
// MRKERR with the unrecognised-keyword message.
void GETNAM(std::string_view line, std::int16_t& start, std::int16_t& end, std::int16_t& slot, bool& no_keyword,
            bool& error);
void GTNAME(std::string_view line, std::int16_t& start, std::int16_t& end, std::int16_t& slot, bool& no_keyword,
            bool& error);

// The next token from `start`: start and end (inclusive) of it, or none at
// the end of the line or a comment. A comma there is an empty token
// (end = start - 1) and the scan moves past it.
void NXTOKN(std::string_view line, std::int16_t& start, std::int16_t& end, bool& none);

// Converts characters start to end to a number; ACRKNM reports a bad number
// through MRKERR with the bad-value message.
void CRACK(std::string_view line, std::int16_t start, std::int16_t end, float& value, bool& error);
void ACRKNM(std::string_view line, std::int16_t start, std::int16_t end, float& value, bool& error);

// True when the text's first token is a number (value) or there is no token
// (value 0).
bool LCRACK(std::string_view text, float& value);

// As LCRACK for an answer to a question that asks for one number: true only
// when the number stands alone, nothing but blanks after it ("10,000" and
// "10000 20000" are no answer, an empty value before a comma neither).
bool sole_number(std::string_view text, float& value);

// Shows a faulty card, a marker line with "^" under characters start to end,
// then the numbered message.
void MRKERR(std::int16_t message_number, std::int16_t start, std::int16_t end, std::string_view card);

// True when the piece occurs anywhere in the text.
bool LSCAN4(std::string_view text, std::string_view piece);

// An integer as right-aligned digits in the base (2 to 36; "A", "B", ... from
// 10) filling the text's length with the fill character; signed: a "-" before
// the digits of a negative value, unsigned: the 16 bits as a value from 0 to
// 65535. All "*" when it does not fit. An empty text takes the digits' length.
void INCOD(std::int16_t value, std::string& text, std::int16_t base, char fill, bool is_signed);

// A real as right-aligned fixed-point text with 0 to 9 decimals, laid out by
// "(F20.d)"; all "*" when a digit or the sign would be cut off, or for another
// number of decimals. An empty text takes the number's length.
void RNCOD(float value, std::string& text, std::int16_t decimals);

// Rounds each of the first count reals by adding 0.5 and truncating (held
// at the 16-bit range).
void TOINTG(std::span<const float> reals, std::int16_t count, std::span<std::int16_t> integers);

// The shared forms (what svc::NAME does when no hook replaces it).
namespace shared {
void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message);
void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name);
}  // namespace shared

}  // namespace svc
