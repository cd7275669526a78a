// Stake-out tables along an alignment figure, and point attributes. PALSA
// walks the figure's vertices and the points at a first and a regular
// station interval, and prints them as a list of stations and coordinates
// (storing the interval points when asked) or as deflection angles,
// distances and subchords from an instrument point with a backsight. PALSS
// sets one attribute of a stored point, and sets or shows the job's
// instrument height.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "palvik/geometry/path.h"

namespace palvik {

// One line of a stake-out table, in station order: a vertex, or the k-th
// interval station (k from 0). An interval point at the station of the
// vertex that follows it is not written; at the end of an arc it is not
// stored either.
struct StakeEvent {
    bool vertex = false;
    std::int16_t number = 0;  // the vertex's point number
    int interval_index = 0;   // interval points: k
    double station = 0.0, x = 0.0, y = 0.0;
    bool written = true, stored = true;
};

// The events of a figure stationed from STA0 with the first station F,
// the optional last station E and the two intervals (a first interval not
// above 0 takes the regular one; without a positive interval the table
// makes one step from F to E, or none without E), one at a time: the table
// is walked, never held, however many stations it has.
class StakeOutWalk {
public:
    StakeOutWalk(const Path& path, double F, std::optional<double> E, double first, double regular);
    // The next event; false after the last.
    bool next(StakeEvent& event);
    // The number of interval stations from here on.
    int intervals_left() const;

private:
    bool next_station(double& s);
    StakeEvent vertex(std::size_t v) const;

    const Path& path_;
    PieceCursor cursor_;
    std::optional<double> end_;
    double regular_ = 0.0, s_ = 0.0, step_ = 0.0;
    bool stations_done_ = false, station_pending_ = false;
    double pending_ = 0.0;
    int index_ = 0;
    std::size_t vertex_ = 0;  // the next vertex: 0 the first, k the end of piece k
};

// All the events of such a table.
std::vector<StakeEvent> stake_out_events(const Path& path, double F, std::optional<double> E, double first,
                                         double regular);

// Command 125: the deflection form; other commands (124): the list form.
void PALSA();
// One line of the list form: point N at XY and station STA, printed when
// STA is not below STAMIN; IHEAD 1 writes the heading first and becomes 2;
// ISTORE 1 prints the number, 2 leaves it out.
void PALS1(std::int16_t N, const double (&XY)[2], double STA, double STAMIN, std::int16_t& IHEAD, std::int16_t ISTORE);
// Commands 43 to 46 and 63 to 66: one attribute of a point; 157: set and
// show the instrument height; above 157: show it.
void PALSS();

}  // namespace palvik
