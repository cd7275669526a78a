// The input pass: the input command language read from the input file, the
// pairing of existing-ground sections, finished-ground sections and
// templates into section records, and the cards that set side-slope tables,
// ditches, limits, shifts, units, paging, the grade and the vertical
// profile. Every section goes into the project database; the pass ends with
// the header and profile records.
#pragma once

#include <array>
#include <cstdint>

#include "earth/cards.h"
#include "earth/database.h"

namespace earth {

// Limits of the ground lines, three for each kind (existing ground, finished
// ground, template): lowest offset, highest offset, largest elevation step
// between neighbouring points.
struct LIMSCM {
    std::array<float, 9> limits{-9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, 9999999.0f,
                                9999999.0f,  -9999999.0f, 9999999.0f, 9999999.0f};
};
extern struct LIMSCM LIMSCM;

// The whole pass; it returns at the end-of-input card and stops the run at
// the stop card or the end of the file.
void GOESIN();

// What the pass keeps from card to card (the stations started, the section
// waiting while a profile is open, the sections written with a template)
// back at its start: at the start of the pass and with the program's blocks.
void reset_input_pass();

// Reads the offset/elevation pairs of one ground line from the card in hand
// and the continuation cards that follow; returns with the first card that is
// not a continuation in hand.
void XINPUT(float station, std::array<float, kMaxPoints>& offsets, std::array<float, kMaxPoints>& elevations,
            int capacity, std::int16_t& point_count, float lowest_offset, float highest_offset, float largest_step,
            std::int16_t& keyword, std::int16_t& count, CardValues& values, bool& error);

// A side-slope table: ratio/width pairs, an odd last value the extension.
void RDSL(std::int16_t& keyword, std::int16_t& count, CardValues& values, std::array<float, 8>& table,
          std::int16_t& pair_count, float& extension, float side_sign, bool& error);

// A ditch table: horizontal/vertical pairs.
void DITCH(std::int16_t& keyword, CardValues& values, std::int16_t& count, std::array<float, 10>& table,
           std::int16_t& pair_count, bool& error);

// The limits card: nine values.
void LIMITS(const CardValues& values);

// Mirror the finished ground given as its left half (DUPLFT) or right half
// (DUPRGH) about the centre line.
void DUPLFT();
void DUPRGH();

}  // namespace earth
