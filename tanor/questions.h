// TANOR's questions and its one end: the end of the run that every back or
// end answer leads to, a real asked at its place on the screen, a yes/no
// answer, and a tablet position read until the tablet reports it well.
//
// The answer routines' complaints stand on line 23; TANOR's own messages on
// lines 19 to 22, with two bells.
#pragma once

#include <cstdint>
#include <string_view>

namespace tanor {

// A typed real that a question refuses although it lies within its range:
// the complaint for line 23, or empty when the value is taken.
using Refusal = std::string_view (*)(float value);

// The value too large for its field of the section file.
std::string_view unfit_station(float station);
std::string_view unfit_value(float value);

// "User termination of program " on a cleared screen, the tablet's
// termination string, the port put back, and the run-time stop "NORMALLY".
// The section file is closed by the stop. A run that ends before a section
// has been written ends as a failure (exit status 1), its text the same.
[[noreturn]] void user_termination();
// A section has been written: the run's work is done from now on.
void section_written();
// No section written yet, as at the start of a run, with the program's state.
void reset_questions();

// The question at its place, the rest of its line cleared, and the answer
// read with RDREAL (value: in the default, out the answer). A refused,
// cancelled or help answer asks the question again, its complaint kept on
// line 23 until an answer is taken; a value that the refusal refuses is
// complained of there and asked again. The back and end answers end the run.
void ask_real(std::int16_t line, std::int16_t column, std::string_view question, float& value, float minimum,
              float maximum, Refusal refusal = nullptr);

// One yes/no answer from the keyboard. yes: the answer (left as it was for
// an empty answer); ask_again: the answer was a cancel, a help request or
// not a yes or no; end: the user answered E or R, or the keyboard ended.
void YESNO(bool& yes, bool& ask_again, bool& end);

// Reports a bad tablet report on line 19.
void BADPNT();

// Waits for a good tablet report (BADPNT after each bad one); the button is
// the one pressed. True when a bad report was announced.
bool digitize(float& x, float& y, std::int16_t& button);
void digitize(float& x, float& y);

}  // namespace tanor
