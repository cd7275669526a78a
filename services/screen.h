// Screen services of the screen programs (DIGIT, TANOR, RELBOW). The screen
// is 24 lines of 80 columns, positions from 1. A terminal definition found
// through the logical name TERMINAL gives the terminal's control sequences
// as decimal character codes; it has no absolute cursor addressing, so these
// services keep their own record of the cursor's line and column and reach a
// position only by relative moves (home, line feeds, carriage return, blanks
// and backspaces). All output collects in a 255-character buffer that goes to
// the console only when it is flushed or would overflow; a program writes to
// the screen through nothing else and flushes before it reads the keyboard.
//
// Terminal modes: 0 no definition (no control characters at all, not even
// new lines; texts and the blanks of column moves are written as they come,
// and the position is still tracked), 1 and 2 cursor control, 3 none (every
// move becomes a new line; a definition without a home sequence is mode 3).
//
// Attributes: 0 none, 1 blink, 2 highlight, 3 reverse, 4 underline.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace svc {

constexpr int kScreenLines = 24;
constexpr int kScreenColumns = 80;
constexpr int kScreenBufferSize = 255;
constexpr int kSequencePoolSize = 255;

// Keyword slots of the terminal definition (the line numbers of the words of
// "SCREEN.CMD"; the words themselves are the installation's).
enum TerminalKeyword : std::int16_t {
    kTermMode1 = 1,
    kTermMode2 = 2,
    kTermMode3 = 3,
    kTermHome = 4,
    kTermClear = 5,
    kTermClearToEnd = 6,
    kTermBackspace = 7,
    kTermLinesPerAnswer = 8,
    kTermCarriageReturn = 9,
    kTermLineFeed = 10,
    kTermBlinkOn = 11,
    kTermBlinkOff = 12,
    kTermHighlightOn = 13,
    kTermHighlightOff = 14,
    kTermStartUp = 15,
    kTermReset = 16,
    kTermReverseOn = 17,
    kTermReverseOff = 18,
    kTermUnderlineOn = 19,
    kTermUnderlineOff = 20,
    kTermContinuation = 21,
    kTermEnd = 22,
};

// Numbers a definition line may hold.
constexpr int kTermMaxValues = 25;

// The screen output buffer: characters 1 to count wait to be written.
struct SBUFCM {
    std::int16_t count = 0;
    std::array<char, kScreenBufferSize> text{};
};
extern struct SBUFCM SBUFCM;

// The sequence pool. Each defined sequence is one index character, whose
// code is the pool position of the sequence's last character, followed by
// the sequence's characters; positions run from 1.
struct TSEQCM {
    char bell = '\a';
    char blank = ' ';
    std::array<char, kSequencePoolSize> pool = blank_pool();
    std::int16_t used = 0;   // the last pool position in use

    static std::array<char, kSequencePoolSize> blank_pool() {
        std::array<char, kSequencePoolSize> p;
        p.fill(' ');
        return p;
    }
};
extern struct TSEQCM TSEQCM;

// The terminal state. A sequence slot holds the pool position of the
// sequence's index character; 0 means not defined.
struct TERMCM {
    std::int16_t mode = 0;
    std::int16_t home = 0;             // keyword 4
    std::int16_t clear = 0;            // keyword 5
    std::int16_t clear_to_end = 0;     // keyword 6
    std::int16_t backspace = 0;        // keyword 7
    std::int16_t line_feed = 0;        // keyword 10
    std::int16_t reverse_on = 0;       // keyword 17
    std::int16_t reverse_off = 0;      // keyword 18
    std::int16_t highlight_on = 0;     // keyword 13
    std::int16_t highlight_off = 0;    // keyword 14
    std::int16_t start_up = 0;         // keyword 15, for programs that send it at start
    std::int16_t reset = 0;            // keyword 16, sent at the end of a screen program
    std::int16_t blink_on = 0;         // keyword 11
    std::int16_t blink_off = 0;        // keyword 12
    std::int16_t underline_on = 0;     // keyword 19
    std::int16_t underline_off = 0;    // keyword 20
    std::int16_t line = 1;             // tracked cursor position
    std::int16_t column = 1;
    // Answer state (typed answers).
    bool global_end = false;           // the user answered E, or the keyboard input ended
    std::int16_t value_column = 50;    // where a caller shows the current value
    std::int16_t answer_column = 62;   // where a caller places the cursor for the answer
    bool help_shown = false;           // help text stands on the screen
    std::int16_t screen_unit = 6;
    std::int16_t keyboard_unit = 5;
    std::int16_t help_first_line = 0;  // screen lines the help text occupies
    std::int16_t help_last_line = 0;
    std::int16_t help_first_record = 0;
    bool message_shown = false;        // a complaint stands on line 23
    std::int16_t carriage_return = 0;  // keyword 9
    std::int16_t command_unit = 4;     // the program's definition-file unit
    std::int16_t lines_per_answer = 1; // lines the cursor moves down when an answer is ended (keyword 8)
    std::int16_t device_unit = 15;     // stored; the output path ignores it
    std::int16_t help_unit = 0;
    bool help_available = false;
};
extern struct TERMCM TERMCM;

// Stores the units (DIGIT and TANOR pass 5, 6, 12 and their definition unit).
void SETCHN(std::int16_t keyboard_unit, std::int16_t screen_unit, std::int16_t device_unit,
            std::int16_t command_unit);

// Reads the terminal definition named by TERMINAL on the definition unit,
// which must be the card reader's input unit, while the vocabulary of
// "SCREEN.CMD" is loaded. No definition file: mode 0, no sequences. A faulty
// definition ends the run after its messages.
void OPNTRM(std::int16_t keyboard_unit, std::int16_t screen_unit, std::int16_t device_unit,
            std::int16_t definition_unit);

// Reads the definition lines from the card reader's input unit.
void TRMDEF();

// Stores the sequence begun by the card in hand (keyword, count, values):
// records its index position in `slot`, appends the card's codes and those
// of the continuation cards that follow, and leaves in keyword, count and
// values the first card that is no continuation. error: a rejected card, a
// code outside 0..255 or a full pool (nothing is written past the pool).
void GTCMND(std::int16_t& slot, std::int16_t& keyword, std::int16_t& count, std::span<float> values,
            bool& error);

// Appends count codes to the pool as characters (rounded); error for a code
// outside 0..255 or a full pool.
void CMDSTF(std::span<const float> values, std::int16_t count, bool& error);

void SCRIBE(std::int16_t line, std::int16_t column, std::string_view text, std::int16_t attribute);
void TOLINE(std::int16_t line);
void TOCOLM(std::int16_t column);
void HOME();
void CLEAR();
void CLRLIN();
void CLRFT(std::int16_t first_line, std::int16_t last_line);
void NULINE(std::int16_t count);
void LNFEED(std::int16_t count);
void CRGRTN();
void BKSPAC(std::int16_t count);
void STATRI(std::int16_t attribute);
void CLATRI(std::int16_t attribute);
void BGBLNK();
void NDBLNK();
void HILITE();
void LOLITE();
void BGRVRS();
void NDRVRS();
void BGULIN();
void NDULIN();
void BELL(std::int16_t count);
// " [", the value in 8 columns with 2 decimals, "] " in the attribute.
void WRTREL(float value, std::int16_t attribute);
void GETLOC(std::int16_t& line, std::int16_t& column);
void A2OUT(std::string_view text);
// Sends the sequence whose index character stands at pool position `slot`
// (a slot of TERMCM); nothing for slot 0 (not defined).
void send_sequence(std::int16_t slot);
void DMPBUF();
// Writes the characters to standard output; the unit is not used.
void BUFOUT(std::int16_t unit, std::string_view text);
void TTEND();

// Takes over the records that the program and the services write to the
// screen unit (numbered messages, a faulty card, the banner, the stop's
// line): each goes out through the screen buffer after what is pending
// there, ended by a new line, and the tracked cursor moves to column 1 of
// the next line, so that the positions of later output stay right. A screen
// program calls it once at its start.
void route_screen_records();

}  // namespace svc
