#include "palvik/geometry/figcross.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/figint.h"
#include "palvik/geometry/intersect.h"
#include "palvik/geometry/plane.h"
#include "palvik/geometry/stationing.h"
#include "runtime/checked.h"

namespace palvik {

namespace {

// The engine cleared for a new search: the reference point and the choice
// from a reference field (its magnitude the point, its sign the choice);
// false when the reference point is undefined (reported).
bool begin_search(double reference) {
    FNTCM = {};
    FNTCM.mode = reference < 0.0 ? std::int16_t{-1} : std::int16_t{1};
    const std::int16_t n = static_cast<std::int16_t>(std::fabs(reference));
    return read_point(n, FNTCM.ref_x, FNTCM.ref_y);
}

// Figure A as a whole figure from its first segment on.
void figure_a(std::int16_t list, double offset) {
    FNTCM.list_a = list;
    FNTCM.offset_a = offset;
    FNTCM.a_open_start = 0;
    FNTCM.a_iterator = 0;
}

// The search again with other offsets, from the first segments of both
// figures; nothing kept.
void search(std::int16_t list_b, double offset_b, std::int16_t list_a, double offset_a) {
    FNTCM.list_b = list_b;
    FNTCM.offset_b = offset_b;
    figure_a(list_a, offset_a);
    FNTCM.best_b = 0;
    KZFIN();
}

bool found() { return FNTCM.best_b != 0; }
// An offset figure of the search could not be formed: the error is out.
bool walk_failed() { return FNTCM.walk_failed != 0; }
bool interrupted() { return INTRCM.go_on < 0; }

// Segment N of the figure at LIST: its end points, turn and arc centre.
struct Segment {
    std::int16_t start = 0, end = 0, turn = 0, centre = 0;
};
Segment segment(std::int16_t list, std::int16_t n) {
    Segment s;
    KZGSN(list, n, s.start, s.end, s.turn, s.centre);
    return s;
}

Point2 at(std::int16_t n) {
    Point2 p;
    KZGET(static_cast<std::int16_t>(-n), p.x, p.y);
    return p;
}

// The direction of a straight segment; one of no length takes that of the
// next segment that has a length (an arc's at its start).
double straight_direction(std::int16_t list, std::int16_t n) {
    const Segment s = segment(list, n);
    for (std::int16_t m = n;; ++m) {
        const Segment next = m == n ? s : segment(list, m);
        if (next.end >= kEndMark || m == LIMTCM.largest_integer) break;
        const Point2 a = at(next.start), b = at(next.end);
        if (next.turn != 0) return azimuth(at(next.centre), a) + next.turn * CONSCM.half_pi;
        if (distance(a, b) > 0.0) return azimuth(a, b);
    }
    return azimuth(at(s.start), at(s.end));
}

// The line that names the segments of the kept intersection, B's first.
void segments_line(std::string_view layout, std::int16_t list_b, std::int16_t list_a,
                   std::span<const std::int16_t> label = {}) {
    const Segment b = segment(list_b, FNTCM.best_b);
    PALHD(0, 1);
    if (list_a == 0) {
        rt::checked::write_formatted(LINECM.MOUT, layout, {b.start, b.end});
        return;
    }
    const Segment a = segment(list_a, FNTCM.best_a);
    if (label.empty()) {
        rt::checked::write_formatted(LINECM.MOUT, layout, {b.start, b.end, a.start, a.end});
    } else {
        rt::checked::write_formatted(LINECM.MOUT, layout, {rt::Item::words(label), b.start, b.end, a.start, a.end});
    }
}

// Figure A of commands 98 and 99 set up by hand: false when its point is
// undefined (reported).
bool single_segment_a() {
    auto& D = DATACM;
    Point2 p;
    if (!read_point(D.integer(3), p.x, p.y)) return false;
    auto& F = FNTCM;
    F.list_a = 0;
    if (D.NMCMD == cmd::kFigureAzimuthIntersection) {
        // The unbounded line, moved sideways by its offset.
        const double az = D.rdata(4);
        offset_sideways(p.x, p.y, az, D.rdata(9), F.a_start_x, F.a_start_y);
        KZXTL(F.a_start_x, F.a_start_y, az, kRayLength, F.a_end_x, F.a_end_y);
        F.a_turn = 0;
        F.a_open_start = 0;
        F.a_iterator = 0;
    } else {
        // The whole circle: its chord has no length, so no point is dropped.
        KZXTL(p.x, p.y, 0.0, D.rdata(4), F.a_start_x, F.a_start_y);
        F.a_end_x = F.a_start_x;
        F.a_end_y = F.a_start_y;
        F.a_centre_x = p.x;
        F.a_centre_y = p.y;
        F.a_turn = 1;
        F.a_open_start = 1;
        F.a_iterator = 1;
    }
    return true;
}

}  // namespace

void KZFNT() {
    trace("(' =KZFNT ENTRY=')");
    auto& D = DATACM;
    const std::int16_t n = D.integer(1), list_b = D.integer(2);
    const bool figures = D.NMCMD == cmd::kFigureIntersection;
    const std::int16_t list_a = figures ? D.integer(3) : std::int16_t{0};
    // 100 gives the reference in field 4 and the offsets in 6 and 8; 98 and
    // 99 in field 5 and the offset of B in 7.
    const double reference = D.rdata(figures ? 4 : 5), offset_b = D.rdata(figures ? 6 : 7);
    bool ok = begin_search(reference);
    if (ok && figures) {
        figure_a(list_a, D.rdata(8));
    } else if (ok) {
        ok = single_segment_a();
    }
    if (ok) {
        FNTCM.list_b = list_b;
        FNTCM.offset_b = offset_b;
        KZFIN();
    }
    if (ok && walk_failed()) {
        // Reported where it failed; the new point is left as it was.
    } else if (!ok || !found()) {
        no_intersection(n);
    } else {
        if (LINECM.listing_switch >= 0) {
            segments_line(figures ? "(10X,' INTERSECTION IS ON SEGMENTS',2I5,' AND',2I5)"
                                  : "(10X,'INTERSECTION IS ON SEGMENT',2I5)",
                          list_b, list_a);
        }
        store_point(n, FNTCM.best_x, FNTCM.best_y);
    }
    trace("(' =KZFNT EXIT=')");
}

void KZPFG() {
    auto& D = DATACM;
    const std::int16_t first = D.integer(3);
    std::vector<Point2> corners;
    std::int16_t nloc = D.integer(1), npt = 0, kt = 0, kn = 0;
    double xs = 0.0, ys = 0.0, xe = 0.0, ye = 0.0, xc = 0.0, yc = 0.0, xn = 0.0, yn = 0.0;
    do {
        KZFSG(nloc, npt, D.rdata(2), xs, ys, xe, ye, kt, xc, yc, kn, xn, yn);
        // An offset figure that cannot be formed has been reported: nothing
        // of it is stored.
        if (!(xs < kNull)) return;
        // A segment of no length adds no corner.
        if (kt != 0 || xs != xe || ys != ye) corners.push_back({xs, ys});
    } while (npt != 0);
    corners.push_back({xe, ye});
    // The numbers are formed in full and refused before any point is
    // stored, so that none wraps past the 16 bits.
    if (!new_point_range(first, first + static_cast<int>(corners.size()) - 1)) return;
    for (std::size_t k = 0; k < corners.size(); ++k)
        store_point(static_cast<std::int16_t>(first + static_cast<int>(k)), corners[k].x, corners[k].y);
}

namespace {

// A fillet's tangent point on one strip: the corner is the fillet's centre,
// the point lies on the strip's edge (side SIGN, width W) at the radius R.
Point2 tangent_point(std::int16_t list, std::int16_t n, Point2 corner, int sign, double w, double r) {
    const Segment s = segment(list, n);
    Point2 p;
    if (s.turn == 0) {
        KZXTL(corner.x, corner.y, straight_direction(list, n) + CONSCM.half_pi, sign * r, p.x, p.y);
        return p;
    }
    const Point2 start = at(s.start), end = at(s.end), centre = at(s.centre);
    const int t = s.turn;
    const double to_centre = azimuth(corner, centre);
    const double start_radial = azimuth(start, centre), end_radial = azimuth(end, centre);
    double d = to_centre;
    const double a1 = KZNRM(to_centre - start_radial), a2 = KZNRM(end_radial - start_radial);
    if (t * (a2 - a1) < 0.0) {
        // The corner lies outside the arc's angular range: the radial of the
        // nearer end.
        Point2 t1, t2;
        KZXTL(corner.x, corner.y, start_radial, sign * t * (w / 2.0 + r), t1.x, t1.y);
        KZXTL(corner.x, corner.y, end_radial, sign * t * (w / 2.0 + r), t2.x, t2.y);
        auto off = [](double a, double b) {
            return std::fabs(std::fabs(std::fabs(a - b) - CONSCM.pi) - CONSCM.half_pi);
        };
        const double u = off(start_radial, azimuth(start, t1)), v = off(end_radial, azimuth(end, t2));
        d = u < v ? start_radial : end_radial;
    }
    KZXTL(corner.x, corner.y, d, t * sign * r, p.x, p.y);
    return p;
}

// The number K after corner N, formed in full: one past 9999 is refused by
// the point store as invalid, never wrapped in 16 bits.
std::int16_t after(std::int16_t n, int k) {
    return static_cast<std::int16_t>(std::min(n + k, LIMTCM.highest_point + 1));
}

struct Corner {
    int s1, s2;
    const char* label;
};
constexpr std::array<Corner, 4> kCorners = {{{-1, -1, "LL"}, {-1, 1, "LR"}, {1, -1, "RL"}, {1, 1, "RR"}}};

// Every point the strip command would store cleared: the crossing, the
// corners and, with a fillet, the two numbers after each corner.
void clear_strip_points(std::int16_t crossing, double r) {
    auto& D = DATACM;
    if (crossing != 0) clear_point(crossing);
    for (int k = 0; k < 4; ++k) {
        const std::int16_t n = D.integer(8 + k);
        if (n == 0) continue;
        clear_point(n);
        if (r > 0.0) {
            clear_point(after(n, 1));
            clear_point(after(n, 2));
        }
    }
}

void strips() {
    auto& D = DATACM;
    const double r = D.rdata(1), w1 = D.rdata(3), w2 = D.rdata(5);
    const std::int16_t list1 = D.integer(2), list2 = D.integer(4), crossing = D.integer(7);
    const bool listing = LINECM.listing_switch >= 0;
    if (begin_search(D.rdata(6))) search(list1, 0.0, list2, 0.0);
    // An interrupt, or a centre line that cannot be walked (reported),
    // ends the command.
    if (interrupted() || walk_failed()) return;
    if (!found()) {
        warning_line("(2X,'NO INTERSECTION')");
        return clear_strip_points(crossing, r);
    }
    if (listing) segments_line("(10X,'CL INTERSECTION IS ON SEGMENTS',2I5,' AND',2I5)", list1, list2);
    const Point2 centre{FNTCM.best_x, FNTCM.best_y};
    if (crossing != 0) store_point(crossing, centre.x, centre.y);

    for (int k = 0; k < 4; ++k) {
        const std::int16_t n = D.integer(8 + k);
        if (n == 0) continue;
        const Corner& c = kCorners[static_cast<std::size_t>(k)];
        FNTCM = {};
        FNTCM.ref_x = centre.x;
        FNTCM.ref_y = centre.y;
        search(list1, c.s1 * (w1 / 2.0 + r), list2, c.s2 * (w2 / 2.0 + r));
        if (interrupted()) return;
        // An edge that cannot be formed has been reported: the corner's
        // points are left as they were.
        if (walk_failed()) continue;
        if (!found()) {
            // No stale coordinates stay under the corner's numbers.
            no_intersection(n);
            if (r > 0.0) {
                clear_point(after(n, 1));
                clear_point(after(n, 2));
            }
            continue;
        }
        const std::array<std::int16_t, 2> label = {letter(c.label[0]), letter(c.label[1])};
        if (listing) segments_line("(10X,2A1,' INTERSECTION IS ON SEGMENTS',2I5,' AND',2I5)", list1, list2, label);
        const Point2 corner{FNTCM.best_x, FNTCM.best_y};
        const std::int16_t seg1 = FNTCM.best_b, seg2 = FNTCM.best_a;
        store_point(n, corner.x, corner.y);
        if (!(r > 0.0)) continue;
        const Point2 t1 = tangent_point(list1, seg1, corner, c.s1, w1, r);
        const Point2 t2 = tangent_point(list2, seg2, corner, c.s2, w2, r);
        store_point(after(n, 1), t1.x, t1.y);
        store_point(after(n, 2), t2.x, t2.y);
    }
}

}  // namespace

void KZSTI() {
    trace("(' =KZSTI ENTRY= ')");
    strips();
    trace("(' =KZSTI EXIT= ')");
}

}  // namespace palvik
