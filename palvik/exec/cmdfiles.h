// Command files and variables: the define command stores named texts in the
// definitions file "KZDEFLKZ", the execute command runs a command file
// through the copy "KZTXEQKZ" in which every [name] is replaced by its text.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/exec/text.h"

namespace palvik {

// The definitions file.
struct DEFNCM {
    std::int16_t unit = -1;                               // -1 = not open
    std::int16_t count = 0;                               // definitions stored
    std::array<std::int16_t, 4> name = packed<4>("KZDEFLKZ");
};
inline struct DEFNCM DEFNCM;

// What the execute command and the name lookup share.
struct XEQCM {
    std::array<std::int16_t, 4> scratch_name = packed<4>("KZTXEQKZ");
    std::array<std::int16_t, 33> missing_file = a1_words<33>("...FILE \"        \" DOES NOT EXIST");
    std::array<std::int16_t, 14> undefined_name = a1_words<14>("\" IS UNDEFINED");
    std::array<std::int16_t, 6> last_name = a1_words<6>("");      // name of the record read last
    std::array<std::int16_t, 40> definition = a1_words<40>("");   // the definition found
};
inline struct XEQCM XEQCM;

}  // namespace palvik
