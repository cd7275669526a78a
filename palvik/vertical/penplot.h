// The pen-plotter layer: PALVIK plots in paper inches through a pen that
// moves and draws; everything is written as a picture into the picture file
// (one picture a plot), which RELBOW prints. The picture device is 65.354
// inches square, so a paper coordinate becomes a device coordinate by
// dividing by 65.354. Reals are 32-bit throughout, as the layer's words in
// the file are.
#pragma once

#include <cstdint>
#include <string_view>

namespace palvik {

// The side of the picture device in inches (166 cm).
constexpr float kDeviceInches = 65.354f;

// The pen state (paper inches).
struct PLSTCM {
    float last_x = 0.0f, last_y = 0.0f;      // relative to the origin, times the factor
    float origin_x = 0.0f, origin_y = 0.0f;
    std::int16_t plotter_unit = -1;
    float factor = 1.0f;                     // scale factor, set by the plot opening
};
extern struct PLSTCM PLSTCM;

// Opens the plot: a new picture in the picture file on the unit (A and B
// are not read). A file that cannot be prepared ends the run with "COULD
// NOT OPEN PLOTTER".
void PLOTS(float A, float B, std::int16_t unit);
// Moves (any pen code but 2 and -2) or draws (2, -2) to (X, Y); a negative
// code also makes the point reached the new origin; 999 ends the picture.
// A coordinate of exactly 999.0 keeps the previous value of that
// coordinate. The paper point is kept on the device: below 0 it is 0,
// beyond the device's side it is that side.
void PLOT(float X, float Y, std::int16_t IPEN);
// Text or a centred symbol at (X, Y), ANGLE in degrees. N > 0: the first N
// characters of TEXT, after which the pen stands at the text's end (one
// height a character); N <= 0: the one symbol CODE (markers 1 to 16 for
// codes below 16, else the character CODE + 16); N = -2 draws to (X, Y)
// first instead of moving.
void SYMBOL(float X, float Y, float HEIGHT, std::string_view TEXT, std::int16_t CODE, float ANGLE,
            std::int16_t N);
// PALVIK's form of the picture-file opening: prepares the file on the unit
// for the next picture. A unit that is open already is written on; otherwise
// NAME is created on it. The picture numbers go on through the run.
void MFOPEN(std::int16_t unit, std::string_view NAME, bool& error);

}  // namespace palvik
