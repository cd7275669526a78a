/*
 * Builds a path of courses and arcs, turns stations into points, and finds the station and offset
 * of a given point. A path starts with begin and grows by add_course and add_arc, which continue
 * from the last vertex and station, so the calls must follow the order of travel. station_on_path
 * works the opposite way to point_at_station: it offers candidates from the pieces and the
 * straight extensions to Nearest and returns the best.
 */
#include "palvik/geometry/path.h"

#include <cmath>
#include <limits>

#include "palvik/core/blocks.h"
#include "palvik/core/primitives.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/plane.h"

namespace palvik {

namespace {

// The nearest candidate so far: a smaller distance wins, and on an equal
// distance a smaller excess beyond the segment's ends.
class Nearest {
public:
    void offer(std::int16_t segment, double station, double offset, double d, double excess) {
        // Adjoining segments tie when their shared vertex is nearest. For courses (0,0) to (100,0)
        // to (100,100) and the point (110,-20), both distances are 22.36, but the excess is 10
        // against 20, so the first course wins. On a full tie the earlier offer stays.
        if (d < best_ || (d == best_ && excess < excess_)) {
            result_ = {segment, station, offset};
            best_ = d;
            excess_ = excess;
            taken_ = true;
        }
    }
    bool taken() const { return taken_; }
    const StationOffset& result() const { return result_; }

private:
    StationOffset result_;
    double best_ = 1.0E20;
    double excess_ = std::numeric_limits<double>::infinity();
    bool taken_ = false;
};

}  // namespace

double PathPiece::start_tangent() const {
    if (turn == 0) return azimuth;
    // Travel is at a quarter turn to the radius: centre (0,0) and start (10,0) give pi/2 for turn
    // +1 and 3 pi/2 for turn -1.
    return KZNRM(direction(centre.x, centre.y, start.x, start.y) + turn * CONSCM.half_pi);
}

double PathPiece::end_tangent() const {
    if (turn == 0) return azimuth;
    return KZNRM(direction(centre.x, centre.y, end.x, end.y) + turn * CONSCM.half_pi);
}

void Path::begin(const PathPoint& p, double sta0) {
    first = p;
    pieces.clear();
    start_station = sta0;
}

void Path::add_course(const PathPoint& p) {
    PathPiece piece;
    piece.start = last();
    piece.end = p;
    KZINV(piece.start.x, piece.start.y, p.x, p.y, piece.azimuth, piece.length);
    piece.start_station = end_station();
    piece.end_station = piece.start_station + piece.length;
    pieces.push_back(piece);
}

void Path::add_arc(const PathPoint& centre, int turn, const PathPoint& p) {
    PathPiece piece;
    piece.start = last();
    piece.end = p;
    piece.turn = turn;
    piece.centre = centre;
    piece.radius = distance(centre.x, centre.y, p.x, p.y);
    // The sign makes the angle run the way of travel: about (0,0) from (10,0) to (0,10), a left
    // arc gets pi/2 and a right arc 3 pi/2. Equal ends give 0, not a full circle.
    piece.delta = KZNRM(turn * (direction(p.x, p.y, centre.x, centre.y) -
                                direction(piece.start.x, piece.start.y, centre.x, centre.y)));
    piece.length = piece.radius * piece.delta;
    // On an arc this field holds the direction from start to centre, not a direction of travel;
    // the tangent methods give that.
    piece.azimuth = direction(piece.start.x, piece.start.y, centre.x, centre.y);
    piece.start_station = end_station();
    piece.end_station = piece.start_station + piece.length;
    pieces.push_back(piece);
}

void Path::restation(double sta0) {
    start_station = sta0;
    double s = sta0;
    for (PathPiece& piece : pieces) {
        piece.start_station = s;
        s += piece.length;
        piece.end_station = s;
    }
}

void point_at_station(const PathPiece& piece, double s, double offset, double& x, double& y) {
    double base_x = 0.0, base_y = 0.0, along = 0.0;
    if (piece.turn == 0) {
        KZXTL(piece.end.x, piece.end.y, piece.azimuth, s - piece.end_station, base_x, base_y);
        along = piece.azimuth;
    } else if (s <= piece.start_station) {
        along = piece.start_tangent();
        KZXTL(piece.start.x, piece.start.y, along, s - piece.start_station, base_x, base_y);
    } else if (s >= piece.end_station) {
        along = piece.end_tangent();
        KZXTL(piece.end.x, piece.end.y, along, s - piece.end_station, base_x, base_y);
    } else {
        // The arc length still to go, as an angle, is turned back from the end radius. A radius of
        // 0 is not divided by here: its length is 0, so the two tests above catch the station.
        const double radial = direction(piece.centre.x, piece.centre.y, piece.end.x, piece.end.y) -
                              piece.turn * (piece.end_station - s) / piece.radius;
        // Right of travel is outward on a left arc and inward on a right one: radius 100 and
        // offset 10 give 110 or 90.
        KZXTL(piece.centre.x, piece.centre.y, radial, piece.radius + piece.turn * offset, x, y);
        return;
    }
    KZXTL(base_x, base_y, along - CONSCM.half_pi, offset, x, y);
}

int piece_at_station(const Path& path, double s) {
    for (std::size_t i = 0; i < path.pieces.size(); ++i)
        if (s <= path.pieces[i].end_station) return static_cast<int>(i);
    return -1;
}

// next_ does not move back, so a station smaller than an earlier one could get too late a piece.
int PieceCursor::at(double s) {
    while (next_ < path_.pieces.size() && s > path_.pieces[next_].end_station) ++next_;
    return next_ < path_.pieces.size() ? static_cast<int>(next_) : -1;
}

StationOffset station_on_path(const Path& path, double x, double y) {
    Nearest nearest;
    if (path.pieces.empty()) return {};
    // The point seen from the vertex where the next segment starts.
    double a0 = 0.0, d0 = 0.0;
    KZINV(path.first.x, path.first.y, x, y, a0, d0);
    std::int16_t segment = 0;
    for (const PathPiece& piece : path.pieces) {
        ++segment;
        const double s = piece.start_station;
        const PathPoint& v0 = piece.start;
        const PathPoint& v1 = piece.end;
        if (piece.turn == 0) {
            const double L = piece.length;
            const double along = d0 * std::cos(piece.azimuth - a0);
            const double off = d0 * std::sin(piece.azimuth - a0);
            // Until a candidate is taken, the course counts as endless backwards and the
            // perpendicular distance holds; later courses measure to their start vertex instead.
            if (along < L && (along >= 0.0 || !nearest.taken())) {
                nearest.offer(segment, s + along, off, std::fabs(off), 0.0);
            } else if (along < 0.0) {
                nearest.offer(segment, s + along, off, d0, -along);
            } else {
                nearest.offer(segment, s + along, off, distance(v1.x, v1.y, x, y), along - L);
            }
        } else {
            const PathPoint& c = piece.centre;
            const int t = piece.turn;
            if (!nearest.taken()) {
                // The back tangent at the arc's start, as a course of length 0.
                const double az = KZNRM(direction(v0.x, v0.y, c.x, c.y) - t * CONSCM.half_pi);
                const double along = d0 * std::cos(az - a0);
                const double off = d0 * std::sin(az - a0);
                if (along < 0.0) {
                    nearest.offer(segment, s + along, off, std::fabs(off), 0.0);
                } else {
                    nearest.offer(segment, s + along, off, d0, along);
                }
            }
            const double R = piece.radius;
            const double to_centre_v0 = direction(v0.x, v0.y, c.x, c.y);
            const double pc = distance(x, y, c.x, c.y);
            // The centre itself has no direction to the centre, so the arc's start is used, at
            // distance R.
            const double theta = pc == 0.0 ? 0.0 : KZNRM(t * (direction(x, y, c.x, c.y) - to_centre_v0));
            double along = theta * R;
            const double off = t * (pc - R);
            const double from_v0 = distance(v0.x, v0.y, x, y), from_v1 = distance(v1.x, v1.y, x, y);
            if (along <= piece.length) {
                nearest.offer(segment, s + along, off, std::fabs(off), 0.0);
            } else if (from_v1 > from_v0) {
                // The point is nearer the start, so the angle is counted backwards: theta = 2 pi -
                // 0.1 and radius 100 give -10, not 618.
                along = -(CONSCM.two_pi - theta) * R;
                nearest.offer(segment, s + along, off, from_v0, -along);
            } else {
                nearest.offer(segment, s + along, off, from_v1, along - piece.length);
            }
        }
        // The next piece starts at this vertex. The arguments stand in the same order as in the
        // distance calls to v1 above, so both distances to the shared vertex compare equal and the
        // excess can decide. After the loop, a0 and d0 serve the extension.
        KZINV(v1.x, v1.y, x, y, a0, d0);
    }
    // The last segment goes on as a line without end from the last vertex.
    const PathPiece& last = path.pieces.back();
    const double az = last.end_tangent();
    const double along = d0 * std::cos(az - a0);
    const double off = d0 * std::sin(az - a0);
    if (along >= 0.0) {
        nearest.offer(segment, last.end_station + along, off, std::fabs(off), 0.0);
    } else {
        nearest.offer(segment, last.end_station + along, off, d0, -along);
    }
    return nearest.result();
}

}  // namespace palvik
