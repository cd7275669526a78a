// DIGIT's settings and the commands that set a value or write a single
// keyword line to the digitized data file.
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
    float last_value = 0.0f;      // the last number keyed in with the puck, or a feature's elevation
    float center_elevation = 0.0f;  // shown by CENTER: the elevation of the CENTER before
};
extern struct DSETCM DSETCM;

// SET_RANGE, SET_MIN_MAX, BIAS: the values asked for at the keyboard or
// keyed in with the puck, then their line. The back answer or CANCEL
// cancels; with the puck another menu pick starts the command again.
void STRNG();
void SMNMX();
void SBIAS();
// CONTOUR INTERVAL: asked until it is greater than 0, or cancelled. Not
// written; PATH across contours steps by it.
void CNTRVL();
// CENTER: a point digitized and its elevation, then the CENTER line.
void DFCNTR();
// COMMENT: up to 16 lines typed at the keyboard, each a comment line; a
// "\" ends the comment.
void CMNT();
// Numbers from the keyboard, from the cursor.
void KEYELV();
void CURELV();
void STBEEP(bool on);
// The one-line commands: the line, then a message.
void RANDM();
void NORNDM();
void CLSCMD();
void NOFXPT();
void FXPT();
void NOFXCN();
void FXCN();

}  // namespace digit
