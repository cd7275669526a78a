// A cross section as TANOR digitizes it, and the section file it writes for
// EARTH. Offsets are the scaled straight-line distances along the section,
// measured from the left point, with the sign of the side of the centre
// line; every section is one first line and its continuation lines:
//
//   " FINISH  " or " EXIST   ", the station and up to 3 offset/elevation
//   pairs, each in F10.2;
//   " *" and 17 blanks, then up to 3 more pairs in the same columns.
//
// EARTH reads these lines as its existing-ground and finished-ground cards
// (its words 1 "EXIST", 2 "FINISH" and 10 "*"), values separated by blanks:
// a value is taken only while it leaves a blank before it in its field, and
// the section's end is compared as the file holds it, to 0.01.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tanor {

constexpr std::int16_t kMaxPoints = 100;

// The section type: the kind of card that the file's sections are.
enum SectionType : std::int16_t { kFinish = 1, kExist = 2 };

// The points of one section: point 1 is the left point.
struct Section {
    float station = 0.0f;
    float centre_x = 0.0f, centre_y = 0.0f;   // tablet counts
    float right_x = 0.0f, right_y = 0.0f;
    float left_x = 0.0f, left_y = 0.0f;
    float right_elevation = 0.0f, left_elevation = 0.0f;
    float first_offset = 0.0f;   // the left point's
    float end_offset = 0.0f;     // the right point's
    float current_elevation = 0.0f;
    std::int16_t count = 0;
    float offsets[kMaxPoints] = {};
    float elevations[kMaxPoints] = {};
};

// The distance from (x1, y1) to (x2, y2).
float DIST(float x1, float y1, float x2, float y2);

// The left point's offset: its distance from the centre line, scaled,
// positive when the centre line lies beyond the left point (away from the
// right point), negative when it lies between the two.
void FRSOFF(float left_x, float left_y, float centre_x, float centre_y, float right_x, float right_y, float scale,
            float& first_offset);

// Writes one section: the first line with the station and points 1 to 3,
// then a continuation line for each further 3 points. The unit's file is a
// section file opened for writing; a record that cannot be written ends the
// run (checked I/O).
void WRTSCT(std::int16_t unit, std::int16_t type, float station, std::span<const float> offsets,
            std::span<const float> elevations, std::int16_t count);

// The station as the screen shows it: the hundreds (truncated toward zero)
// and the rest, the station first rounded to the 0.01 the file keeps so that
// the rest never shows as 100.00.
struct StationParts {
    std::int32_t hundreds = 0;
    double rest = 0.0;
};
StationParts station_parts(float station);

// "--- BEGIN INPUT STATION    12+34.50 ---" for the station 1234.5.
std::string begin_station_text(float station);

// Whether a station prints in its field of the first line (the blanks of the
// keyword stand before it).
bool station_fits(float station);
// Whether an offset or an elevation prints in its field with a blank before
// it, so that EARTH reads it apart from the value before.
bool value_fits(float value);
// Whether two elevations are the same as the file holds them (to 0.01).
bool same_in_file(float a, float b);

}  // namespace tanor
