// The beam camber report: the camber of a bridge beam (a figure from
// support to support) under the pavement, the height of the pavement above
// the straight line joining the beam's end elevations, in inches.
#pragma once

#include <cstdint>
#include <vector>

namespace palvik {

// A reported point of the beam: its position and pavement elevation.
struct BeamPoint {
    std::int16_t number = 0;
    double x = 0.0, y = 0.0, station = 0.0, offset = 0.0, elevation = 0.0;
};

// The chord under the beam, point by point: the first point given sets
// its start; each point's camber (inches) is its elevation above the chord
// at its running straight distance from the first point.
class BeamChord {
public:
    BeamChord(double LENGTH, double END_ELEVATION) : length_(LENGTH), end_(END_ELEVATION) {}
    double camber(const BeamPoint& p);

private:
    double length_, end_;
    bool started_ = false;
    double e1_ = 0.0, grade_ = 0.0, run_ = 0.0;
    BeamPoint previous_;
};

// The cambers (inches) of the points in order: the running straight
// distance from the first point, the chord from the first point's
// elevation to END_ELEVATION over the beam length LENGTH.
std::vector<double> beam_cambers(const std::vector<BeamPoint>& points, double LENGTH, double END_ELEVATION);

// The field moves of PALB1 for the beam command K (1 with division points,
// 2 the figure's own points). Before the stationing: the reference figure
// into field 1 and the beam figure into field 2, as the list form of the
// stationing command (K = 1 keeps the part count in field 11 for the report
// label); returns the command's own ND, which the second move needs.
std::int16_t beam_stationing_fields(std::int16_t K);
// Before the profile routine: the profile into field 1, the template file
// name into 3 and the constant into 5, as the beam's profile command.
void beam_profile_fields(std::int16_t K, std::int16_t KEPT_ND);

// The beam report of the beam command K (1 with division points, 2 the
// figure's own points) from the fields the beam executive left: the beam
// figure's list in field 2, its number in 10, the part count in 11, the
// length in 8 and the last profile elevation in 12. A point without an
// elevation ends the report with a message.
void PALB2(std::int16_t K);

}  // namespace palvik
