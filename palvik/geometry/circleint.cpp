/*
 * Turns a circle command into one stored point: KZNTS reads the defining points, gets both
 * crossings as a pair, writes the angle and stores the crossing that the reference point selects.
 * The line commands share one path once field 5 holds an azimuth. A pair whose A is still null,
 * after a failed read or a miss, ends in the no-intersection report.
 */
#include "palvik/geometry/circleint.h"

#include <cmath>
#include <cstdlib>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/primitives.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/intersect.h"

namespace palvik {

CirclePair cross_circle_line(Point2 c, double r, Point2 p, double az, double offset) {
    CirclePair pair;
    offset_sideways(p.x, p.y, az, offset, p.x, p.y);
    KZALZ(c.x, c.y, r, p.x, p.y, az, pair.a.x, pair.a.y, pair.b.x, pair.b.y);
    // The radius azimuth less a right angle is the tangent's direction: a radius at pi/2 and a
    // line at 0 differ by 0, a line that just touches.
    if (pair.found()) pair.angle = acute_angle(azimuth(c, pair.a) - CONSCM.half_pi - az);
    return pair;
}

CirclePair cross_circles(Point2 c1, double r1, Point2 c2, double r2) {
    CirclePair pair;
    KZAAI(c1.x, c1.y, r1, c2.x, c2.y, r2, pair.a.x, pair.a.y, pair.b.x, pair.b.y);
    if (pair.found()) pair.angle = acute_angle(azimuth(c1, pair.a) - azimuth(pair.a, c2));
    return pair;
}

bool keep_second(const CirclePair& pair, Point2 ref, double reference) {
    // With A at 10 and B at 4 the difference is 6: a positive reference keeps B, a negative one A.
    return (distance(ref, pair.a) - distance(ref, pair.b)) * reference > 0.0;
}

void KZNTS() {
    trace("(' =KZNTS ENTRY=')");
    auto& D = DATACM;
    const int command = D.NMCMD;
    const std::int16_t n = DATACM.integer(1);
    Point2 c, p, q;
    CirclePair pair;
    bool known = true;
    if (command == cmd::kCircleLineIntersection) {
        // The line from point (4) towards point (5): its azimuth replaces
        // field 5.
        known = read_point(DATACM.integer(5), q.x, q.y);
        // Reading before the && makes sure this point is read even when the other failed.
        known = read_point(DATACM.integer(4), p.x, p.y) && known;
        double d = 0.0;
        // Overwrites the point number in field 5, so that point must be read first.
        if (known) KZINV(p.x, p.y, q.x, q.y, D.rdata(5), d);
        known = known && d > 0.0;
    }
    if (known && command != cmd::kCircleIntersection) {
        known = read_point(DATACM.integer(4), p.x, p.y);
        known = read_point(DATACM.integer(2), c.x, c.y) && known;
        if (known) pair = cross_circle_line(c, D.rdata(3), p, D.rdata(5), D.rdata(8));
    } else if (known) {
        known = read_point(DATACM.integer(2), c.x, c.y);
        known = read_point(DATACM.integer(4), q.x, q.y) && known;
        if (known) pair = cross_circles(c, D.rdata(3), q, D.rdata(5));
    }
    if (!pair.found()) {
        no_intersection(n);
        trace("(' =KZNTS EXIT=')");
        return;
    }
    // The crossing angle is shown before the reference point is read.
    intersection_angle_line(n, pair.angle);
    Point2 ref;
    const double reference = D.rdata(6);
    // Field 6 carries two things: -12 means point 12, keeping the farther crossing.
    if (!read_point(static_cast<std::int16_t>(std::abs(DATACM.integer(6))), ref.x, ref.y)) {
        no_intersection(n);
    } else {
        const Point2 kept = keep_second(pair, ref, reference) ? pair.b : pair.a;
        store_point(n, kept.x, kept.y);
    }
    trace("(' =KZNTS EXIT=')");
}

}  // namespace palvik
