#include "palvik/geometry/areafix.h"

#include <algorithm>
#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/intersect.h"
#include "palvik/geometry/inverse.h"
#include "runtime/checked.h"

namespace palvik {

namespace {

constexpr int kMostPasses = 20;
constexpr double kRadianPerStep = 0.001;

// Whether direction B has turned from direction A by more than a right angle.
bool turned_back(double a, double b) { return std::cos(b - a) < 0.0; }

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The candidate of two nearer to P; the second on a tie, null when both
// are null.
Point2 nearer(Point2 p, Point2 a, Point2 b) {
    if (!(a.x < kNull)) return b;
    if (!(b.x < kNull)) return a;
    return distance(p, a) < distance(p, b) ? a : b;
}

enum class Placed { same, changed, lost };

// The end point re-placed where the moving side meets its neighbour's line
// or arc; whether its side has changed direction. A straight side is the
// line through its inner point at the side's direction; a side that holds
// an arc at this end is that arc's circle, moved with its centre and with
// its radius kept, and the end goes to the crossing nearer to where the
// move put it (lost when the circle misses the neighbour).
Placed replace_end(std::map<std::int16_t, Point2>& at, const SideEnd& e) {
    const Point2 inner = at.at(e.inner), neighbour = at.at(e.neighbour);
    Point2& p = at[e.point];
    bool changed = false;
    if (e.on_arc) {
        Point2 a, b;
        if (e.radius == 0.0) {
            KZALZ(inner.x, inner.y, e.side_radius, neighbour.x, neighbour.y, e.neighbour_direction, a.x, a.y, b.x,
                  b.y);
        } else {
            KZAAI(neighbour.x, neighbour.y, e.radius, inner.x, inner.y, e.side_radius, a.x, a.y, b.x, b.y);
        }
        const Point2 q = nearer(p, a, b);
        if (!(q.x < kNull)) return Placed::lost;
        p = q;
    } else if (e.radius == 0.0) {
        Point2 q;
        KZZIN(inner.x, inner.y, e.side_direction, neighbour.x, neighbour.y, e.neighbour_direction, q.x, q.y);
        // A side parallel to its neighbour cannot slide along it: the end
        // keeps the place the move gave it.
        if (q.x < kNull) p = q;
    } else {
        Point2 behind, ahead;
        KZALZ(neighbour.x, neighbour.y, e.radius, inner.x, inner.y, e.side_direction, behind.x, behind.y, ahead.x,
              ahead.y);
        if (behind.x < kNull) {
            p = e.behind ? behind : ahead;
        } else {
            // The moving line misses the arc: the foot of the perpendicular
            // from the arc's centre.
            Point2 along;
            KZXTL(inner.x, inner.y, e.side_direction, 1.0, along.x, along.y);
            KZFST(inner.x, inner.y, along.x, along.y, neighbour.x, neighbour.y, p.x, p.y);
            changed = true;
        }
    }
    if (distance(inner, p) > 0.0 && turned_back(e.side_direction, azimuth(inner, p))) changed = true;
    if (distance(neighbour, p) > 0.0 && turned_back(e.neighbour_direction, azimuth(neighbour, p))) changed = true;
    return changed ? Placed::changed : Placed::same;
}

// An edge of the closed figure: straight from S to E, or an arc about C
// turning TURN (its radius the distance from C to E); MOVED when it holds a
// moved point.
struct Edge {
    Point2 s, e, c;
    int turn = 0;
    bool moved = false;
};

std::vector<Edge> figure_edges(const AdjustedFigure& figure, const std::vector<std::int16_t>& moved) {
    const auto& pts = figure.points;
    auto is_moved = [&](std::int16_t n) { return std::binary_search(moved.begin(), moved.end(), n); };
    std::vector<Edge> edges;
    std::size_t i = 0;
    while (i + 1 < pts.size()) {
        // Of centres that follow each other the last one counts.
        std::size_t j = i + 1, centre = 0;
        while (j < pts.size() && pts[j].turn != 0) centre = j++;
        if (j == pts.size()) break;
        Edge g;
        g.s = figure.at.at(pts[i].number);
        g.e = figure.at.at(pts[j].number);
        g.moved = is_moved(pts[i].number) || is_moved(pts[j].number);
        if (centre != 0) {
            g.c = figure.at.at(pts[centre].number);
            g.turn = pts[centre].turn;
            g.moved = g.moved || is_moved(pts[centre].number);
        }
        if (g.turn != 0 ? distance(g.c, g.e) > 0.0 : distance(g.s, g.e) > 0.0) edges.push_back(g);
        i = j;
    }
    return edges;
}

// Whether P, a point of the edge's line or circle, lies on the edge away
// from both its ends.
bool inside(const Edge& g, Point2 p) {
    if (!(p.x < kNull)) return false;
    const double tol = CONSCM.small;
    if (g.turn == 0) {
        const double length = distance(g.s, g.e);
        const double along = ((p.x - g.s.x) * (g.e.x - g.s.x) + (p.y - g.s.y) * (g.e.y - g.s.y)) / length;
        return along > tol && along < length - tol;
    }
    const double r = distance(g.c, g.e), a0 = azimuth(g.c, g.s);
    const double sweep = KZNRM(g.turn * (azimuth(g.c, g.e) - a0)), at = KZNRM(g.turn * (azimuth(g.c, p) - a0));
    return at * r > tol && (sweep - at) * r > tol;
}

bool edges_cross(const Edge& g, const Edge& h) {
    Point2 a{kNull, kNull}, b{kNull, kNull};
    if (g.turn == 0 && h.turn == 0) {
        KZPIN(g.s.x, g.s.y, g.e.x, g.e.y, h.s.x, h.s.y, h.e.x, h.e.y, a.x, a.y);
    } else if (g.turn == 0 || h.turn == 0) {
        const Edge& line = g.turn == 0 ? g : h;
        const Edge& arc = g.turn == 0 ? h : g;
        KZALZ(arc.c.x, arc.c.y, distance(arc.c, arc.e), line.s.x, line.s.y, azimuth(line.s, line.e), a.x, a.y, b.x,
              b.y);
    } else {
        KZAAI(g.c.x, g.c.y, distance(g.c, g.e), h.c.x, h.c.y, distance(h.c, h.e), a.x, a.y, b.x, b.y);
    }
    return (inside(g, a) && inside(h, a)) || (inside(g, b) && inside(h, b));
}

}  // namespace

bool crosses_itself(const AdjustedFigure& figure, const std::vector<std::int16_t>& moved) {
    const std::vector<Edge> edges = figure_edges(figure, moved);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].moved) continue;
        for (std::size_t j = 0; j < edges.size(); ++j) {
            // A pair of moved edges is tried once.
            if (j == i || (edges[j].moved && j < i)) continue;
            if (edges_cross(edges[i], edges[j])) return true;
        }
    }
    return false;
}

double figure_area(const AdjustedFigure& figure) {
    if (figure.points.empty()) return 0.0;
    InverseWalk walk;
    const Point2 first = figure.at.at(figure.points.front().number);
    walk.begin(first.x, first.y);
    for (std::size_t i = 1; i < figure.points.size(); ++i) {
        const Point2 p = figure.at.at(figure.points[i].number);
        // The course's curve sign is the attribute of the point it leaves;
        // the first point's attribute has no effect.
        walk.step(p.x, p.y, i > 1 ? figure.points[i - 1].turn : 0);
    }
    return walk.accumulator();
}

SideEnd side_end(const AdjustedFigure& figure, std::int16_t point, std::int16_t inner, std::int16_t neighbour,
                 bool arc, bool side_arc) {
    SideEnd e;
    e.point = point;
    e.inner = inner;
    e.neighbour = neighbour;
    const Point2 p = figure.at.at(point), n = figure.at.at(inner), a = figure.at.at(neighbour);
    e.on_arc = side_arc;
    e.side_radius = side_arc ? distance(n, p) : 0.0;
    e.side_direction = azimuth(n, p);
    e.neighbour_direction = azimuth(a, p);
    e.radius = arc ? distance(a, p) : 0.0;
    e.behind = std::fabs(std::fabs(e.neighbour_direction - e.side_direction) - CONSCM.pi) - CONSCM.half_pi < 0.0;
    return e;
}

Adjustment adjust_area(AdjustedFigure& figure, const std::vector<std::int16_t>& carried, const SideMove& move,
                       SideEnd& end1, SideEnd& end2, double target, double sign) {
    Adjustment r;
    const double tolerance = target / 1.0E8;
    r.area = sign * figure_area(figure);
    double previous = 2.0 * r.area - target;  // makes the first step exactly 1
    double step = 1.0;
    for (;;) {
        const double err = target - r.area;
        if (std::fabs(err) <= tolerance) {
            if (r.passes > 0 && crosses_itself(figure, carried)) r.end = AdjustEnd::crossing;
            return r;
        }
        if (r.passes == kMostPasses) {
            r.end = AdjustEnd::tries;
            return r;
        }
        // A pass that changed the area by no more than the tolerance (by
        // rounding alone, or not at all) gives the secant nothing to divide
        // by: stop before anything is moved towards infinity.
        const double change = r.area - previous;
        const double next = err * step / change;
        if (!(std::fabs(change) > std::fabs(tolerance)) || !std::isfinite(next)) {
            r.end = AdjustEnd::unchanged;
            return r;
        }
        std::map<std::int16_t, Point2> at = figure.at;
        SideEnd e1 = end1, e2 = end2;
        if (move.rotate) {
            const double turn = next * kRadianPerStep, c = std::cos(turn), s = std::sin(turn);
            for (std::int16_t n : carried) {
                Point2& p = at[n];
                const double dx = p.x - move.pivot.x, dy = p.y - move.pivot.y;
                p = {move.pivot.x + dx * c - dy * s, move.pivot.y + dx * s + dy * c};
            }
            e1.side_direction += turn;
            e2.side_direction += turn;
        } else {
            for (std::int16_t n : carried) KZXTL(at[n].x, at[n].y, move.direction, next, at[n].x, at[n].y);
        }
        std::int16_t changed = 0;
        bool lost = false;
        for (const SideEnd* e : {&e1, &e2}) {
            const Placed placed = replace_end(at, *e);
            if (placed == Placed::changed) changed = e->point;
            lost = lost || placed == Placed::lost;
        }
        if (lost || !std::all_of(at.begin(), at.end(), [](const auto& p) { return finite(p.second); })) {
            r.end = AdjustEnd::unchanged;
            return r;
        }
        figure.at = std::move(at);
        end1 = e1;
        end2 = e2;
        step = next;
        previous = r.area;
        r.area = sign * figure_area(figure);
        r.changed = changed;
        ++r.passes;
    }
}

namespace {

// The mode's points: the shift's direction or the pivot; false (reported)
// when a point is undefined or a direction has no length.
bool side_move(SideMove& move) {
    const auto& D = DATACM;
    const std::int16_t f5 = D.integer(5), f6 = D.integer(6);
    Point2 a, b;
    if (f5 != 0 && f6 == 0) {
        move.rotate = true;
        return read_point(f5, move.pivot.x, move.pivot.y);
    }
    const bool parallel = f5 == 0 && f6 == 0;
    const std::int16_t from = parallel ? D.integer(3) : f5, to = parallel ? D.integer(4) : f6;
    if (!read_point(from, a.x, a.y) || !read_point(to, b.x, b.y)) return false;
    if (!(distance(a, b) > 0.0)) {
        error_line("(2X,'UNDEFINED DIRECTION')");
        return false;
    }
    move.direction = azimuth(a, b) - (parallel ? CONSCM.half_pi : 0.0);
    return true;
}

// Reads every point of the list into the figure's positions; false at the
// first undefined one (reported).
bool read_points(const std::vector<ListPoint>& points, AdjustedFigure& figure) {
    for (const ListPoint& p : points) {
        if (figure.at.count(p.number) != 0) continue;
        Point2 q;
        if (!read_point(p.number, q.x, q.y)) return false;
        figure.at[p.number] = q;
    }
    return true;
}

void adjust() {
    const auto& D = DATACM;
    const std::int16_t p1 = D.integer(3), p2 = D.integer(4);
    // An area of zero or less is no figure's: refused before anything is
    // read.
    if (!(D.RDATA[1] > 0.0)) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID AREA',F15.3)", {D.RDATA[1]});
        return;
    }
    SideMove move;
    if (!side_move(move)) return;

    AdjustedFigure figure;
    figure.points = list_points(D.integer(1));
    const auto& pts = figure.points;
    auto find = [&](std::int16_t n, std::size_t from) {
        for (std::size_t i = from; i < pts.size(); ++i)
            if (pts[i].number == n) return i;
        return pts.size();
    };
    const std::size_t i1 = find(p1, 1);
    const std::size_t i2 = i1 + 1 < pts.size() ? find(p2, i1 + 1) : pts.size();
    if (i2 + 1 >= pts.size()) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'POINT',I6,' OR',I6,' OUT OF SEQUENCE')", {p1, p2});
        return;
    }
    if (!read_points(pts, figure)) return;
    if (pts.back().number != pts.front().number) return error_line("(2X,'FIRST POINT DIFFERENT FROM LAST')");

    // The points that move: those of the side from P1 to P2 and the further
    // list, each once, in increasing order.
    std::vector<std::int16_t> carried;
    for (std::size_t i = i1; i <= i2; ++i) carried.push_back(pts[i].number);
    if (D.ND >= 8) {
        const std::vector<ListPoint> more = list_points(D.integer(8));
        if (!read_points(more, figure)) return;
        for (const ListPoint& p : more) carried.push_back(p.number);
    }
    std::sort(carried.begin(), carried.end());
    carried.erase(std::unique(carried.begin(), carried.end()), carried.end());

    const double original = figure_area(figure);
    const double sign = original < 0.0 ? -1.0 : 1.0;
    const bool listing = LINECM.listing_switch >= 0;
    if (listing) {
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(5X,'ORIGINAL AREA=',F13.3,' SQ.FT.')", {sign * original});
    }
    // The side holds an arc at an end when the point next to the end on
    // the side is the arc's centre.
    SideEnd end1 = side_end(figure, p1, pts[i1 + 1].number, pts[i1 - 1].number, pts[i1 - 1].turn != 0,
                            pts[i1 + 1].turn != 0);
    SideEnd end2 = side_end(figure, p2, pts[i2 - 1].number, pts[i2 + 1].number, pts[i2 + 1].turn != 0,
                            pts[i2 - 1].turn != 0);
    const Adjustment r = adjust_area(figure, carried, move, end1, end2, D.RDATA[1], sign);

    // Only a result is stored (the side's points are among the carried
    // ones); a failed adjustment leaves every point where it was, and its
    // final area is the figure's own.
    double final_area = sign * original;
    if (r.end == AdjustEnd::found) {
        if (r.passes > 0) {
            for (std::int16_t n : carried) KZPUT(static_cast<std::int16_t>(-n), figure.at[n].x, figure.at[n].y);
        }
        final_area = r.area;
        if (r.changed != 0) {
            PALER(0);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'SIDE AT',I5,' HAS CHANGED DIRECTION')", {r.changed});
        }
    } else if (r.end == AdjustEnd::crossing) {
        error_line("(2X,'ADJUSTED FIGURE CROSSES ITSELF')");
    } else {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'AREA NOT FOUND AFTER',I3,' TRIES')", {r.passes});
    }
    if (listing) {
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(8X,'FINAL AREA=',F13.3,' SQ.FT.'/1X)", {final_area});
    }
}

}  // namespace

void KZJAR() {
    const auto& R = DATACM.RDATA;
    trace("(' =KZJAR ENTRY= RDATA=',F7.1,F14.3,5F7.1)", {R[0], R[1], R[2], R[3], R[4], R[5], R[6]});
    adjust();
    trace("(' =KZJAR EXIT= ')");
}

}  // namespace palvik
