/*
 * Computes points beside a line, along a line or on an arc, and stores them under new point
 * numbers. KZMDP picks a handler by DATACM.NMCMD; the handler reads its points, checks the new
 * numbers and calls a geometry function, which works on plain coordinates and stores nothing. The
 * two dividing commands compute their whole run first and pass it to store_division. Arcs run in
 * the direction given by CONVCM.angle_sense.
 */
#include "palvik/geometry/divide.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/intersect.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// Both ends are shifted with the one azimuth from p1 to p2, so the new line stays parallel.
// Coincident points have no azimuth; off1 and off2 are then left unchanged.
bool offset_line(Point2 p1, Point2 p2, double offset, Point2& off1, Point2& off2) {
    double az = 0.0, d = 0.0;
    KZINV(p1.x, p1.y, p2.x, p2.y, az, d);
    if (!(d > 0.0)) return false;
    offset_sideways(p1.x, p1.y, az, offset, off1.x, off1.y);
    offset_sideways(p2.x, p2.y, az, offset, off2.x, off2.y);
    return true;
}

std::vector<Point2> divide_line(Point2 p1, Point2 p2, int parts) {
    std::vector<Point2> points;
    for (int k = 1; k < parts; ++k) {
        // The share is measured back from p2, in double because an integer quotient would be 0.
        // For 4 parts from 0 to 100, t is 0.75, 0.5 and 0.25 and the points are 25, 50 and 75; one
        // part gives no points.
        const double t = static_cast<double>(parts - k) / parts;
        points.push_back({p2.x - t * (p2.x - p1.x), p2.y - t * (p2.y - p1.y)});
    }
    return points;
}

bool divide_arc(Point2 centre, Point2 p1, Point2 p2, int parts, int sense, std::vector<Point2>& points) {
    points.clear();
    double az2 = 0.0, r2 = 0.0, az1 = 0.0, r = 0.0;
    KZINV(centre.x, centre.y, p2.x, p2.y, az2, r2);
    KZINV(centre.x, centre.y, p1.x, p1.y, az1, r);
    if (!(r2 > 0.0) || !(r > 0.0)) return false;
    // The sweep from p1 to p2 in the direction of sense, even across azimuth zero. From 350 to 10
    // degrees it is 20 for sense 1 and -340 for sense -1; halved, these give points at 0 and 180
    // degrees. All points take the radius of p1.
    const double angle = sense * KZNRM(sense * (az2 - az1));
    for (int k = 1; k < parts; ++k) {
        Point2 p;
        KZXTL(centre.x, centre.y, az2 - (static_cast<double>(parts - k) / parts) * angle, r, p.x, p.y);
        points.push_back(p);
    }
    return true;
}

// Turns a about the centre b. Length over radius is the angle in radians: 50 on a radius of 100
// turns by 0.5.
Point2 point_on_arc(Point2 a, Point2 b, double length, int sense) {
    double az = 0.0, d = 0.0;
    KZINV(b.x, b.y, a.x, a.y, az, d);
    if (!(d > 0.0)) return b;
    Point2 p;
    KZXTL(b.x, b.y, az + sense * length / d, d, p.x, p.y);
    return p;
}

bool division_numbers(int parts, int first) {
    // N parts need N - 1 new points: 4 parts from number 21 take 21, 22 and 23.
    if (parts < 1) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID NUMBER OF PARTS',I6)", {parts});
        return false;
    }
    // The last number is formed in full, so that a run that would pass 9999
    // is refused before the first point is stored.
    return new_point_range(first, first + parts - 2);
}

namespace {

// Stores the division points from FIRST on, each printed at once; an
// interrupt request ends the command.
void store_division(const std::vector<Point2>& points, int first) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The request is looked for before each point, so points stored before an interrupt
        // remain. The cast keeps the number because division_numbers has already checked the run.
        KZINT();
        if (INTRCM.go_on < 0) return;
        store_point(static_cast<std::int16_t>(first + static_cast<int>(k)), points[k].x, points[k].y);
    }
}

void offset_command() {
    Point2 p1, p2, off1, off2;
    const std::int16_t n1 = DATACM.integer(4), n2 = DATACM.integer(5);
    if (!new_points_valid({n1, n2})) return;
    // Both ends are read, so that each undefined one is reported.
    const bool known1 = read_point(DATACM.integer(1), p1.x, p1.y);
    const bool known = read_point(DATACM.integer(2), p2.x, p2.y) && known1;
    if (known && !offset_line(p1, p2, DATACM.rdata(3), off1, off2)) {
        error_line("(2X,'NO LINE')");
    } else if (known) {
        store_point(n1, off1.x, off1.y);
        store_point(n2, off2.x, off2.y);
        return;
    }
    // Reached for an undefined end as well as for a line of no length; both new points are cleared
    // together.
    clear_point(n1);
    clear_point(n2);
}

void divide_line_command() {
    Point2 p1, p2;
    if (!read_point(DATACM.integer(2), p2.x, p2.y) || !read_point(DATACM.integer(1), p1.x, p1.y)) return;
    const int parts = DATACM.integer(3);
    // Without a fifth item the numbering goes on from the first end: point 10 starts the run at
    // 11.
    const int first = DATACM.ND > 4 ? DATACM.integer(5) : DATACM.integer(1) + 1;
    if (!division_numbers(parts, first)) return;
    store_division(divide_line(p1, p2, parts), first);
}

// Whether P lies off the centre C, so that a radial direction exists.
bool has_radius(Point2 c, Point2 p) {
    double az = 0.0, r = 0.0;
    KZINV(c.x, c.y, p.x, p.y, az, r);
    return r > 0.0;
}

void divide_arc_command() {
    Point2 centre, p1, p2;
    if (!read_point(DATACM.integer(3), centre.x, centre.y) || !read_point(DATACM.integer(2), p2.x, p2.y)) return;
    // Each radius is tested directly after its point is read, so the first failure ends the
    // command with one message.
    if (!has_radius(centre, p2)) return error_line("(2X,'NO ANGLE')");
    if (!read_point(DATACM.integer(1), p1.x, p1.y)) return;
    if (!has_radius(centre, p1)) return error_line("(2X,'NO ANGLE')");
    const int parts = DATACM.integer(4);
    const int first = DATACM.ND > 5 ? DATACM.integer(6) : DATACM.integer(1) + 1;
    if (!division_numbers(parts, first)) return;
    std::vector<Point2> points;
    // The result needs no test, since has_radius has already passed both points.
    divide_arc(centre, p1, p2, parts, CONVCM.angle_sense, points);
    store_division(points, first);
}

void point_on_arc_command() {
    Point2 a, b;
    const std::int16_t n = DATACM.integer(3);
    if (!new_points_valid({n})) return;
    if (!read_point(DATACM.integer(1), a.x, a.y) || !read_point(DATACM.integer(2), b.x, b.y)) return clear_point(n);
    const Point2 p = point_on_arc(a, b, DATACM.rdata(4), CONVCM.angle_sense);
    KZPUT(n, p.x, p.y);
    // On a circle of no radius the arc cannot be formed: the error, and the
    // centre itself is stored, never a point that is not a number.
    if (!has_radius(b, a)) error_line("(2X,'DISTANCE IS ZERO')");
    KZPCD(static_cast<std::int16_t>(-n));
}

}  // namespace

void KZMDP() {
    switch (DATACM.NMCMD) {
        case cmd::kOffsetLine: offset_command(); break;
        case cmd::kDivideLine: divide_line_command(); break;
        case cmd::kDivideArc: divide_arc_command(); break;
        case cmd::kPointOnArc: point_on_arc_command(); break;
        default: break;
    }
}

}  // namespace palvik
