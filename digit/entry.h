// The two ways DIGIT takes a number: typed at the keyboard on one screen
// line (REALIN), or keyed in with the puck's buttons at the cursor's place
// (CRSELV). Which one a command uses is the input setting (settings.h).
//
// A number is held to the limits of its question whichever way it comes,
// and a number that goes into the data file must fit the field the file
// gives it: one that would be written as asterisks is refused, not lost.
#pragma once

#include <cstdint>
#include <string_view>

namespace digit {

// The limits of a number: its range, and the layout of the data file's
// field it is written in ("(F13.2)"; empty when it is not written).
struct ValueLimits {
    float minimum;
    float maximum;
    std::string_view field = {};
};

// Whether the value prints in the field without asterisks (no field: yes).
bool fits_field(std::string_view field, float value);

// A number from the keyboard: the prompt at line, column, the current value
// at column 50 (highlighted while it is being asked on a terminal of mode
// 1) and the answer read at column 62, the current value its default. With
// show only the prompt and value are only shown. A refused answer clears
// the line and asks again; the back answer cancels and leaves the value.
void REALIN(std::int16_t line, std::int16_t column, float& value, float minimum, float maximum,
            std::string_view prompt, bool show_only, bool& cancelled);

// A number keyed in with the puck, its digits echoed from the cursor's
// place: buttons 0 to 9 are digits, button 10 the decimal point, any other
// button ends the number (code 0). A DELETE pick starts it again at 0, a
// recall pick takes the last value and shows it; another menu pick ends the
// entry with its code. No sign can be keyed in.
void CRSELV(float& value, float& easting, float& northing, std::int16_t& code, std::int16_t& button);

// REALIN held to the limits' field too: an answer that does not fit is
// refused on line 23, the value is put back and the question asked again.
void keyboard_value(std::int16_t line, std::int16_t column, float& value, const ValueLimits& limits,
                    std::string_view prompt, bool& cancelled);

// CRSELV held to the limits as the keyboard's answers are: a number ended
// with a button (code 0) outside them gets the keyboard's complaint on line
// 23, the value (and the last value) are put back and the number is keyed
// in again from the same place. A number ended by a menu pick is not keyed
// in again: when it is outside the limits it is complained of, put back,
// and `refused` is set.
void puck_value(float& value, const ValueLimits& limits, float& easting, float& northing, std::int16_t& code,
                std::int16_t& button, bool& refused);

// What the taking of numbers keeps from one number to the next (that the
// complaint about a number the data file cannot hold is on line 23) back at
// its start, with the program's blocks.
void reset_entry();

}  // namespace digit
