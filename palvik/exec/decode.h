// The decoded command: the block through which every command reaches the
// routine that executes it, and the decoding of a command's data fields by
// its twelve key digits (1 distance, 2 coordinate, 3 angle, 4 direction,
// 5 direction with quadrant numbers, 6 signed integer sum, 7 figure, 8 text,
// 9 placeholder, 0 no further field).
#pragma once

#include <array>
#include <cstdint>

namespace palvik {

struct DATACM {
    std::int16_t NMCMD = 0;                 // the current command (0 = none)
    std::int16_t NCDSV = 0;                 // the previous command
    std::array<double, 12> RDATA{};         // key digits, then the decoded values
    std::int16_t ND = 0;                    // fields decoded so far
    std::int16_t execution_switch = 1;      // 1 execute, 2 only check
    std::array<std::int16_t, 4> text1{};    // 8 characters, two a word, zero filled
    std::int16_t length1 = 0;
    std::array<std::int16_t, 4> text2{};
    std::int16_t length2 = 0;
    std::int16_t division_start = 0;        // first new point of the figure division

    double& rdata(int i) { return RDATA[i - 1]; }
};
inline struct DATACM DATACM;

// Decodes the fields of NMCMD from the scan column on, by their key digits
// (decoders.h has the decoder of each kind).
void CDCMD();

// Whether the decoder of a key digit is part of this program; the command
// tables may only hold keys whose decoders are built.
bool decoder_is_built(int key);

}  // namespace palvik
