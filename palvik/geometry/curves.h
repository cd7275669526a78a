// Circular curves and the current horizontal alignment curve ALNCM: one arc
// with its tangent points and stations, read by the stationing and offset
// commands.
#pragma once

#include <cstdint>

namespace palvik {

// The current alignment curve: one arc, its tangent points, stations and
// radial directions.
struct ALNCM {
    std::int16_t curve_number = -1;   // -1 = no curve defined
    double turn = 0.0;                // +1 turns left (counter-clockwise), -1 right
    double radius = 0.0;
    double forward_direction = 0.0;   // azimuth from the PI towards the PT
    double back_direction = 0.0;      // azimuth from the PI towards the PC
    std::int16_t pc_point = 0;
    std::int16_t pt_point = 0;
    double pc_station = 0.0;
    double pt_station = 0.0;
    double pc_radial = 0.0;           // azimuth from the radius point towards the PC
    double pt_radial = 0.0;           // azimuth from the radius point towards the PT
    std::int16_t radius_point = 0;    // the curve's centre
};
extern struct ALNCM ALNCM;

// The start of a run: no current alignment curve.
void clear_alignment();

}  // namespace palvik
