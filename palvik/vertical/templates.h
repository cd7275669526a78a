// Template and surface files: the states TMPCM and SRFCM of the open
// template file and surface file (direct access, 20-byte records).
#pragma once

#include <array>
#include <cstdint>

#include "palvik/core/text.h"

namespace palvik {

// The state of one open file of either kind.
struct SectionFileState {
    std::int16_t unit = -1;                                // -1 = none open
    std::array<std::int16_t, 4> name = packed<4>("");      // 8 characters, two a word
    std::int16_t name_length = 0;
    std::array<std::int16_t, 10> header{};                 // record 1 as last read or written
};

// Record 1 of a template or surface file: the ten header words.
inline constexpr auto section_header_fields = [](auto& io, auto& state) {
    for (auto& w : state.header) io.i16(w);
};

// The template file's state and the surface file's: one layout, so that one
// routine opens either; their headers' load values (the kind letter, the
// sixth word) are set by their constructors, so that BLOCK = {} restores
// them as well.
struct TMPCM : SectionFileState {
    std::int16_t last_joint = 0;   // joint of the last station or lane record written
    TMPCM() { header = {a1_words<1>("T")[0], 0, 0, 0, 20, -1, 0, 0, 0, 0}; }
};
extern struct TMPCM TMPCM;

struct SRFCM : SectionFileState {
    SRFCM() { header = {a1_words<1>("S")[0], 0, 0, 0, 20, 0, 0, 0, 0, 0}; }
};
extern struct SRFCM SRFCM;

// The start of a run: the template file is forgotten (no unit).
void forget_template_file();

}  // namespace palvik
