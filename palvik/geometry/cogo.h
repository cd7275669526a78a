// The steps that the coordinate-geometry commands share: reading a point
// with its undefined report, storing and printing a new point or clearing
// it, the counted error and the warning with their message lines, and
// angles in the user's form.
#pragma once

#include <cstdint>
#include <string_view>

namespace palvik {

// Reads point N of the current job (an undefined point is reported);
// whether it is defined.
bool read_point(std::int16_t N, double& X, double& Y);

// Stores (X, Y) as point N (a changed position is reported) and prints it.
void store_point(std::int16_t N, double X, double Y);
// Clears point N (null X and Y); its point line prints nothing.
void clear_point(std::int16_t N);

// The ERROR banner (counted) or the WARNING banner, then the message line
// written with LAYOUT, which takes no items.
void error_line(std::string_view LAYOUT);
void warning_line(std::string_view LAYOUT);

// The intersection commands: the line that shows a flat intersection (only
// when the acute ANGLE between the lines is below 6 whole degrees) for new
// point N, and the warning "NO INTERSECTION" that clears point N.
void intersection_angle_line(std::int16_t N, double ANGLE);
void no_intersection(std::int16_t N);

// An angle (radians, not negative) as degrees, minutes and seconds.
struct Dms {
    std::int16_t degrees = 0, minutes = 0;
    double seconds = 0.0;
};
Dms to_dms(double angle);

// The user's azimuth of an internal one, by the angle sense and the zero
// direction of the conventions.
double user_azimuth(double az);

}  // namespace palvik
