// State of the card reader (definition files and command words), kept for
// the whole run. Its routines set it up and move it on; the page heading
// reads the listing unit, and moves the lines used and the page number.
#pragma once

#include <array>
#include <cstdint>

namespace svc {

constexpr int kMaxWords = 34;         // words a command-word file may hold
constexpr int kWordPoolSize = 262;    // characters of words, without separators

struct PARSCM {
    std::int16_t word_count_plus_1 = 1;   // loaded words + 1: the index of the end entry of word_start
    std::int16_t lines_per_page = 58;
    std::int16_t lines_used = 9000;       // so that the first listed line starts a page
    std::int16_t input_unit = 0;          // cards are read from here
    std::int16_t listing_unit = 0;        // cards are listed here; 0: no listing
    bool echo = false;                    // list every card read
    std::int16_t message_unit = 0;        // a faulty card is shown here when it differs from the listing unit
    std::int16_t bad_value_message = 0;   // message numbers of the message file
    std::int16_t unknown_keyword_message = 0;
    std::int16_t too_many_values_message = 0;
    std::int16_t page_number = 1;         // of the listing
    bool at_end = false;                  // the last card read found the end of the input file
    // word_start[k - 1] is the pool position (from 1) where word k begins; the
    // entry after the last word holds the position after its last character.
    std::array<std::int16_t, kMaxWords + 1> word_start{1};
};
extern struct PARSCM PARSCM;

}  // namespace svc
