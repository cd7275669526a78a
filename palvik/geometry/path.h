// A figure as a path of straight courses and circular arcs with stations
// along it: the model on which stationing, the alignment listing, the
// points at a station and the stake-out tables compute. A point followed in
// the figure list by "L" or "R" is the radius point of an arc from the
// vertex before it to the vertex after it; the arc turns left (+1) or right
// (-1) as travelled. Offsets are positive to the right of the direction of
// travel. Nothing here reads the job; the figure reader fills a Path.
#pragma once

#include <cstdint>
#include <vector>

namespace palvik {

struct PathPoint {
    std::int16_t number = 0;
    double x = 0.0, y = 0.0;
};

// One segment of a path: a course from start to end, or an arc about
// centre from start to end.
struct PathPiece {
    PathPoint start, end;
    int turn = 0;                 // 0 course, +1 arc turning left, -1 right
    PathPoint centre;             // arcs only
    double azimuth = 0.0;         // course: start to end
    double length = 0.0;          // course length, or radius times delta
    double radius = 0.0;          // arcs: centre to end
    double delta = 0.0;           // arcs: central angle in [0, 2 pi)
    double start_station = 0.0, end_station = 0.0;

    // Directions of travel at the start and at the end.
    double start_tangent() const;
    double end_tangent() const;
};

struct Path {
    PathPoint first;
    std::vector<PathPiece> pieces;
    double start_station = 0.0;

    // Begins a path at its first vertex, stationed STA0.
    void begin(const PathPoint& p, double sta0);
    // Adds a course to P, or an arc about CENTRE turning TURN to P.
    void add_course(const PathPoint& p);
    void add_arc(const PathPoint& centre, int turn, const PathPoint& p);
    // Stations every vertex again from STA0 at the first one.
    void restation(double sta0);
    // The last vertex and its station.
    const PathPoint& last() const { return pieces.empty() ? first : pieces.back().end; }
    double end_station() const { return pieces.empty() ? start_station : pieces.back().end_station; }
};

// The point at station S on PIECE, OFFSET to the right: on a course along
// its line (also beyond its ends); on an arc, on its back tangent at or
// before its start, on its forward tangent at or beyond its end.
void point_at_station(const PathPiece& piece, double s, double offset, double& x, double& y);

// The piece on which station S lies: the first that ends at or beyond S
// (the first piece for a station before the path); -1 when S lies beyond
// the last vertex or the path has no piece.
int piece_at_station(const Path& path, double s);

// The same for stations that never decrease, in time linear in the
// stations and pieces together.
class PieceCursor {
public:
    explicit PieceCursor(const Path& path) : path_(path) {}
    int at(double s);

private:
    const Path& path_;
    std::size_t next_ = 0;
};

// The station, offset and segment (from 1) of a point against a path: the
// segment nearest to the point, with the first arc's back tangent and the
// extension of the last segment as candidates. Segment 0 when the path has
// no segment.
struct StationOffset {
    std::int16_t segment = 0;
    double station = 0.0, offset = 0.0;
};
StationOffset station_on_path(const Path& path, double x, double y);

}  // namespace palvik
