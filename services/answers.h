// Typed answers to the questions a screen program (DIGIT, TANOR) puts on the
// screen: a real or an integer with a default, a range and a few one-letter
// commands. The routines flush the screen buffer, read the answer from the
// keyboard (its first 10 characters), classify and check it, and tidy the
// screen afterwards; complaints about a bad answer stand on line 23 from
// column 10, with the bell, until an answer is accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace svc {

constexpr std::size_t kAnswerWidth = 10;
constexpr std::int16_t kMessageLine = 23;

// Kinds of answer (PARSE). The letters are looked for anywhere in the answer,
// in either case, in the order C, R, H, Y, N, E; the first found decides.
enum AnswerKind : std::int16_t {
    kAnswerEmpty = 1,    // all blank: keep the default
    kAnswerYes = 2,      // Y
    kAnswerNo = 3,       // N
    kAnswerEnd = 4,      // E: end
    kAnswerBack = 5,     // R: go back
    kAnswerCancel = 6,   // C: cancel this answer
    kAnswerHelp = 7,     // H: help
    kAnswerNumber = 8,
    kAnswerOther = 9,
};

// Integer answers at or beyond this magnitude have no integer value.
constexpr float kAnswerIntegerLimit = 32700.0f;

// Classifies an answer. For a number, integer is the value rounded half away
// from zero while it lies strictly between -32700 and 32700, else 0.
void PARSE(std::string_view answer, std::int16_t& kind, float& real, std::int16_t& integer);

// Reads and checks one answer. value: in the default (checked like a typed
// number when the answer is empty), out the accepted answer. ask_again: the
// answer was refused, cancelled or asked for help (value unchanged); back:
// the user went back (R) or ended (E, or the end of the keyboard input, which
// also sets the global end).
void RDREAL(float& value, float minimum, float maximum, bool& ask_again, bool& back);
void RDINTG(std::int16_t& value, std::int16_t minimum, std::int16_t maximum, bool& ask_again, bool& back);

// Shows the help of the current question (line 22).
void HELP();

// The complaints on line 23.
void ISBAD();
void R2SMAL(float limit);
void RTOBIG(float limit);
void I2SMAL(std::int16_t limit);
void ITOBIG(std::int16_t limit);

// The value into the screen buffer: 8 columns with 2 decimals; 6 columns.
void ROUT(float value);
void IOUT(std::int16_t value);

// Pieces the answer routines share with a program's own question forms.
// read_answer reads the keyboard into 10 characters and moves the tracked
// cursor as the Enter key did; the end of the keyboard input is the answer
// "E". tidy_answer clears the help lines and the complaint of line 23 when
// they stand on the screen.
void read_answer(std::string& answer);
// The same, and whether the line holds more than blanks past its first 10
// columns.
void read_answer(std::string& answer, bool& more);
// The user's Enter key has moved the cursor: column 1, the lines per answer
// further down. For a program that reads the keyboard in its own way.
void answer_entered();
void tidy_answer();

}  // namespace svc
