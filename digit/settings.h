// DIGIT's settings, and a number keyed in with the puck's buttons.
#pragma once

#include <cstdint>

namespace digit {

struct DSETCM {
    float range = 1.0f;
    float minimum_distance = 1.0f;
    float maximum_distance = 100.0f;
    float easting_bias = 0.0f, northing_bias = 0.0f, elevation_bias = 0.0f;
    float contour_interval = 0.0f;
    bool interval_set = false;
    bool keyboard_input = true;   // numbers are typed at the keyboard (else keyed in with the puck)
    bool beep = true;             // a bell for every pick
    float last_value = 0.0f;      // the last number keyed in with the puck
};
extern struct DSETCM DSETCM;

// A number keyed in with the puck, its digits echoed from the cursor's
// place: buttons 0 to 9 are digits, button 10 the decimal point, any other
// button ends the number (code 0). A DELETE pick starts it again at 0, a
// recall pick takes the last value and shows it; another menu pick ends the
// entry with its code. No sign can be keyed in.
void CRSELV(float& value, float& easting, float& northing, std::int16_t& code, std::int16_t& button);

}  // namespace digit
