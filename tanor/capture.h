// One cross section after another: the centre-line station and its place,
// the right and the left point with their elevations, then the points from
// left to right, each stepping the elevation by the contour interval with
// the puck's buttons (1 up, 2 down, 3 the same, 9 the end of the section).
// A section that ends on the right point's elevation is written; the
// dialogs take the others (too many points, no match at the end).
#pragma once

#include <cstdint>

namespace tanor {

// The centre-line station (in: the previous one as the default) and where
// the centre line lies on the tablet.
void GETSTA(float& station, float& x, float& y);

// The right point and its elevation (in: the previous one as the default).
void ENDPNT(float& x, float& y, float& elevation);
// The left point and its elevation, alike.
void BEGPNT(float& x, float& y, float& elevation);

// One point of the section, digitized with a button: its offset, scaled
// from the left point, and its elevation stepped from the current one by
// the interval; or the end of the section (button 9), with nothing else
// computed. Bad reports and other buttons are announced on line 19 and the
// point is digitized again; the message lines are cleared before it returns.
void GETPNT(float left_x, float left_y, float first_offset, float scale, float interval, float current_elevation,
            float& offset, float& elevation, bool& end);

// Sections until the user ends the run, each written to the section file on
// the unit as soon as it is complete and put on disk at once.
[[noreturn]] void take_sections(std::int16_t section_unit, std::int16_t type, float scale, float interval);

// The dialogs' yes/no answer, which an empty answer keeps, back at its load
// value (no), with the program's state.
void reset_capture();

}  // namespace tanor
