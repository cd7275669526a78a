/*
 * Intersects two straight lines and makes the crossing a new point. KZNTR reads the points and
 * fields of the decoded command from DATACM and hands them to one of two routines, for lines by
 * points or lines by azimuth. Both shift the lines by their offsets first and return a Crossing;
 * null coordinates in it lead to the failure report instead of a stored point.
 */
#include "palvik/geometry/lineint.h"

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/primitives.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/intersect.h"

namespace palvik {

Crossing cross_point_lines(Point2 a1, Point2 a2, double offset_a, Point2 b1, Point2 b2, double offset_b) {
    Crossing c;
    double az_a = 0.0, d_a = 0.0, az_b = 0.0, d_b = 0.0;
    KZINV(a1.x, a1.y, a2.x, a2.y, az_a, d_a);
    KZINV(b1.x, b1.y, b2.x, b2.y, az_b, d_b);
    // Both azimuths are taken before any point moves, and both ends of a line move by the same
    // offset, so the shifted line stays parallel to the typed one.
    offset_sideways(a1.x, a1.y, az_a, offset_a, a1.x, a1.y);
    offset_sideways(a2.x, a2.y, az_a, offset_a, a2.x, a2.y);
    offset_sideways(b1.x, b1.y, az_b, offset_b, b1.x, b1.y);
    offset_sideways(b2.x, b2.y, az_b, offset_b, b2.x, b2.y);
    KZPIN(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, c.x, c.y);
    c.angle = acute_angle(az_b - az_a);
    return c;
}

Crossing cross_direction_lines(Point2 a, double az_a, double offset_a, Point2 b, double az_b, double offset_b) {
    Crossing c;
    offset_sideways(a.x, a.y, az_a, offset_a, a.x, a.y);
    offset_sideways(b.x, b.y, az_b, offset_b, b.x, b.y);
    KZZIN(a.x, a.y, az_a, b.x, b.y, az_b, c.x, c.y);
    c.angle = acute_angle(az_a - az_b);
    return c;
}

void KZNTR() {
    trace("(' =KZNTR ENTRY=')");
    auto& D = DATACM;
    const int command = D.NMCMD;
    const std::int16_t n = DATACM.integer(1);
    if (!new_points_valid({n})) return trace("(' =KZNTR EXIT=')");
    // The offsets are dropped while the distance-before-direction switch of
    // the locate command is set.
    const bool offsets = RUNCM.distance_first != 1;
    const double offset_a = offsets ? D.rdata(7) : 0.0, offset_b = offsets ? D.rdata(9) : 0.0;

    // Every point the command names is read (each undefined one reported).
    const bool second_by_points = command == cmd::kLineIntersection;
    const bool by_points = second_by_points || command == cmd::kLineAzimuthIntersection ||
                           command == cmd::kLineBearingIntersection;
    Point2 a1, a2, b1, b2;
    bool known = read_point(DATACM.integer(2), a1.x, a1.y);
    // The read stands before "&& known" so that it still runs after an earlier failure.
    if (by_points) known = read_point(DATACM.integer(3), a2.x, a2.y) && known;
    known = read_point(DATACM.integer(4), b1.x, b1.y) && known;
    if (second_by_points) known = read_point(DATACM.integer(5), b2.x, b2.y) && known;

    Crossing c;
    if (known && second_by_points) {
        c = cross_point_lines(a1, a2, offset_a, b1, b2, offset_b);
    } else if (known) {
        if (by_points) {
            // Line 1's azimuth from its two points replaces field 3.
            double d = 0.0;
            KZINV(a1.x, a1.y, a2.x, a2.y, D.rdata(3), d);
            // Equal points give length 0 and an azimuth of pi/2 that means nothing, so the length
            // decides; one that is not a number fails too.
            known = d > 0.0;
        }
        if (known) c = cross_direction_lines(a1, D.rdata(3), offset_a, b1, D.rdata(5), offset_b);
    }
    // An undefined point or a line without direction leaves c at its null default and so ends in
    // the failure branch.
    if (c.found()) {
        intersection_angle_line(n, c.angle);
        store_point(n, c.x, c.y);
    } else {
        no_intersection(n);
    }
    trace("(' =KZNTR EXIT=')");
}

}  // namespace palvik
