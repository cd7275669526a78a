// The steps that the coordinate-geometry commands share: reading a point
// with its undefined report, storing and printing a new point or clearing
// it, the counted error and the warning with their message lines, and
// angles in the user's form.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace palvik {

// Reads point N of the current job (an undefined point is reported);
// whether it is defined.
bool read_point(std::int16_t N, double& X, double& Y);

// A point of a figure list, and the turn of the arc whose centre it is (+1
// for L, -1 for R, 0 none).
struct ListPoint {
    std::int16_t number = 0;
    int turn = 0;
};
// The points of the list at NLOC in their order, runs walked point by point.
std::vector<ListPoint> list_points(std::int16_t NLOC);

// Stores (X, Y) as point N (a changed position is reported) and prints it.
void store_point(std::int16_t N, double X, double Y);
// Clears point N (null X and Y); its point line prints nothing.
void clear_point(std::int16_t N);

// Whether each of the new point numbers of a command can name a point (1
// to 9999, its sign aside, as the point store takes it): a command checks
// them all before it stores any. Each that cannot is reported once, by the
// point store, as invalid (counted).
bool new_points_valid(std::initializer_list<std::int16_t> NUMBERS);

// Whether a run of new point numbers FIRST to LAST, formed in full, lies
// within 1 to 9999: else "INVALID POINT RANGE" (counted), so that a run is
// refused before its first point is stored. The coordinate file is grown
// to LAST.
bool new_point_range(int FIRST, int LAST);

// The ERROR banner (counted) or the WARNING banner, then the message line
// written with LAYOUT, which takes no items.
void error_line(std::string_view LAYOUT);
void warning_line(std::string_view LAYOUT);

// The intersection commands: the line that shows a flat intersection (only
// when the acute ANGLE between the lines is below 6 whole degrees) for new
// point N, and the warning "NO INTERSECTION" that clears point N.
void intersection_angle_line(std::int16_t N, double ANGLE);
void no_intersection(std::int16_t N);

// The azimuth and the distance from point 1 to point 2, as the inverse
// measures them (so that two distances to one point compare equal).
double direction(double X1, double Y1, double X2, double Y2);
double distance(double X1, double Y1, double X2, double Y2);

// An angle (radians, not negative) as degrees, minutes and seconds.
struct Dms {
    std::int16_t degrees = 0, minutes = 0;
    double seconds = 0.0;
};
Dms to_dms(double angle);

// The user's azimuth of an internal one, by the angle sense and the zero
// direction of the conventions, as the reports print it (printed_azimuth:
// a whole turn is 0, and a quarter turn within the printed seconds is that
// quarter turn).
double user_azimuth(double az);

// A user's azimuth (in [0, 2 pi)) as a quadrant bearing: the two letters of
// the conventions and the angle from the north or south line.
struct Bearing {
    std::int16_t first = 0, second = 0;
    Dms angle;
};
Bearing to_bearing(double user_az);

// A stored coordinate pair in the user's form (the job origin, the axis
// signs and the coordinate order of the conventions): the two columns a
// report prints.
std::array<double, 2> printable(double x, double y);

// The turn of an arc from the attribute code that the figure iterator
// returns with its radius point: +1 for L (-3), -1 for R (-1), 0 for none.
int arc_turn(std::int16_t attribute);

}  // namespace palvik
