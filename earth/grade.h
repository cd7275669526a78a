// Station equations, the grade line and the vertical profile. Stations along
// the road may jump at station equations, so every distance along the road
// is taken through the equation table. Templates are given relative to the
// grade: a grade line with vertical curves at its profile points gives each
// section its grade elevation, stored in its section record and added to the
// template whenever the section is read.
#pragma once

#include <array>
#include <cstdint>

#include "earth/cards.h"

namespace earth {

// Station equations in input order: ahead station and back minus ahead.
struct EQNSCM {
    std::array<float, 30> ahead{};
    std::array<float, 30> back_minus_ahead{};
    std::int16_t count = 0;
};
extern struct EQNSCM EQNSCM;

// The grade and the profile being applied.
struct GRADCM {
    float previous_distance = 0.0f;     // previous profile point
    float previous_elevation = 0.0f;
    float curve_distance = 0.0f;        // profile point of the current curve
    float curve_elevation = 0.0f;
    float curve_length = 0.0f;
    float next_distance = 0.0f;         // next profile point
    float next_elevation = 0.0f;
    float grade_elevation = 0.0f;       // of the section in memory
    bool profile_open = false;          // grade defined and profile not yet applied
    bool defined_this_pass = false;
    bool defined = false;               // kept in the header record
    float begin_station = 0.0f;
    float end_station = 0.0f;
    float begin_elevation = 0.0f;
    float end_elevation = 0.0f;
};
extern struct GRADCM GRADCM;

// The scratch file's records, through which the profile reaches the
// profile record: first the grade's four values (begin station and
// elevation, end station and elevation), then one triple per profile point
// (station, elevation, curve length); 32-bit reals.
using GradeValues = std::array<float, 4>;
using ProfileTriple = std::array<float, 3>;
inline constexpr auto scratch_fields = [](auto& io, auto& values) {
    for (auto& v : values) io.f32(v);
};

// The station-equation card: back station, ahead station.
void EQNDEF(const CardValues& values, std::int16_t count);
// The continuous distance of a station.
float DIST(float station);
// The grade-definition card: two values (begin and end elevation over the
// whole database) or four (begin station and elevation, end station and
// elevation).
void GRDDEF(const CardValues& values, std::int16_t count);
// The vertical-profile card and its continuation cards; returns with the
// first card that is not part of the profile in hand, or with error set when
// the card itself was refused.
void VRTPRO(std::int16_t& keyword, std::int16_t& count, CardValues& values, bool& error);
// Gives the sections of one profile segment their grade elevations.
void GRAD();

}  // namespace earth
