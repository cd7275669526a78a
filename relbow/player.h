// RELBOW's picture player: the run, the picture menu and the playing of a
// picture file's words through the device-driver interface.
//
// The picture file is a stream of 16-bit words in records of 360 words. A
// word that is not negative begins a point (X, then Y whose bit 15 is the
// pen, then Z in three-dimensional mode); a negative word is a command of
// class bits 12 to 14, function bits 8 to 11 and parameter count bits 0 to 7.
// Picture words count 1/32767 of the writer's device; the player takes
// 197.3952 words a centimetre, so that a picture prints at true size unless
// the user has it scaled to fit the printer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/device.h"

namespace relbow {

constexpr int kRecordWords = 360;
constexpr int kMaxParameters = 255;

// Player state.
struct MVSTCM {
    float sx = 0.0f, sy = 0.0f;   // printer coordinate = picture word * scale factor
    std::int16_t keyboard = 5, screen = 6, picture = 7;
    bool two_dimensional = true;  // false after 0xA1nn
    bool picture_open = false;    // between 0x9001 and 0x9100
    bool file_begun = false;      // after 0x8001, until 0x8100
    float extent_x = 0.0f, extent_y = 0.0f, extent_z = 0.0f;  // of the last 0x8203
    std::int16_t message_row = 10;  // the screen line of the next message text
    // The last end came from the keyboard (Q at a wait, the end of the
    // keyboard input), not from the picture file.
    bool user_end = false;
    // What is wrong with the picture file when a play ends in error: the
    // record and the cause ("record 1: no picture before the end of the file").
    std::string fault;
    // Pictures played to their end this run: a run that ends with none has
    // done no work, whatever its end text says.
    int pictures_played = 0;
};
extern struct MVSTCM MVSTCM;

// Record buffer: the word pointer (1 to 360) and one record of the file.
struct MVBFCM {
    std::int16_t pointer = 0;
    std::array<std::int16_t, kRecordWords> buffer{};
    int record = 0;  // records read since the file was opened or rewound
};
extern struct MVBFCM MVBFCM;

// The device the player drives (chosen in main).
void use_device(const gfx::DeviceDriver& driver);

// The run: banner, the picture file, the prologue, then the menu until Q or
// the end of the keyboard input.
[[noreturn]] void RELBOW();

// Plays the file's prologue (everything before the first picture).
void YVINIT(bool& error);
// The picture menu; end: Q or the end of the keyboard input.
void YVSLCT(std::int16_t& number, std::int16_t keyboard, bool& end);
// Rewinds and reads up to the record that begins picture `number`.
void YVSCAN(std::int16_t number, bool& found);
// Plays the picture whose first record is in the buffer, then prints it.
void YVDSPL(bool& error);
// The next record into the buffer, word pointer 1; end at the end of file.
void YVGET(bool& end);
// The n words after the word pointer into values (values past them 0),
// reading the next record when the pointer passes 360.
void GETCMD(std::array<std::int16_t, kRecordWords>& buffer, std::int16_t& pointer, int n,
            std::span<std::int16_t> values, bool& end);
// One point: draws or moves to it.
void YVDRAW(std::int16_t& pointer, std::array<std::int16_t, kRecordWords>& buffer, bool& end);
// The handlers of command classes 0 to 4.
void YVC1(int function, int count, bool& error, bool& end);
void YVC2(int function, int count, bool& error, bool& end);
void YVC3(int function, int count, bool& error, bool& end);
void YVC4(int function, int count, bool& error, bool& end);
void YVC5(int function, int count, bool& error, bool& end);

}  // namespace relbow
