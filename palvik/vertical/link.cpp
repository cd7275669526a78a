/*
 * Writes keyword lines to the save file from figures and points of the current job. ELINK picks
 * one of three writers by K, and each takes its input from the fields of DATACM. Coordinates get
 * the job's origin added as they are written. The path writer also needs the point store: it
 * numbers scratch points above the job's highest, reads them back to find their profile
 * elevations, then erases them and restores the highest number.
 */
#include "palvik/vertical/link.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/vertical/listings.h"
#include "palvik/vertical/profile.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// Written as a negated comparison so that a NaN counts as null too.
bool is_null(double v) { return !(v < kNull); }

// The turn of a curve whose centre carries the attribute IND: +1 left, -1
// right, 0 no curve.
int curve_turn(std::int16_t ind) {
    if (ind == kAttributeLeft + 10000) return 1;
    if (ind == kAttributeRight + 10000) return -1;
    return 0;
}

// A line of a point's X and Y (in the job's frame), with Z when given.
void line(std::string_view layout, double x, double y, double z) {
    rt::checked::write_formatted(LINECM.save_unit, layout, {x + JOBCM.origin_x, y + JOBCM.origin_y, z});
}
void line(std::string_view layout, double x, double y) {
    rt::checked::write_formatted(LINECM.save_unit, layout, {x + JOBCM.origin_x, y + JOBCM.origin_y});
}

void point_group() {
    std::int16_t loc = DATACM.integer(1), first = 0, last = 0, step = 0;
    const std::int16_t highest = JOBCM.LCDAD;
    bool started = false;
    for (;;) {
        KZFRG(loc, first, last, step);
        if (step == 0) return;
        // A range wholly above the highest stored point is skipped, and one that reaches past it
        // is cut, so no numbers are tried that cannot be stored.
        if (step > 0 ? first > highest : last > highest) continue;
        if (step > 0) last = std::min(last, highest);
        else first = std::min(first, highest);
        for (int n = first; step > 0 ? n <= last : n >= last; n += step) {
            if (n < 1 || !read_point_silently(static_cast<std::int16_t>(n))) continue;
            if (is_null(PNTCM.x) || is_null(PNTCM.elevation)) continue;
            // The flag lasts over all ranges of the list, so the keyword stands on the first
            // written point only and the rest follow as "*" lines of the same group.
            line(started ? "('*      ',3F12.2)" : "('POINTS ',3F12.2)", PNTCM.x, PNTCM.y, PNTCM.elevation);
            started = true;
        }
    }
}

// The first point of the figure of field 1: the list position after it,
// its attribute, coordinates and station. False for an empty figure or an
// undefined point (reported).
struct FirstPoint {
    std::int16_t loc = 0, ind = 0;
    double x = 0, y = 0, station = kNull;
};
bool first_point(FirstPoint& f) {
    f.loc = DATACM.integer(1);
    std::int16_t npt = 0, ier = 0;
    KZFIG(f.loc, npt, f.ind);
    // An empty figure ends here without a message of its own.
    if (npt >= LIMTCM.end_mark_base) return false;
    double el = 0, off = 0, vcl = 0;
    PALPG(npt, f.x, f.y, el, f.station, off, vcl, ier);
    return ier == 1;
}

struct PathPoint {
    double x, y, station;
};

// A point at distance D along azimuth AZ from (X, Y).
void along(double x, double y, double az, double d, double& px, double& py) { KZXTL(x, y, az, d, px, py); }

// Works in three passes: collect the offset points in memory, store them as scratch points, then
// read them back and write them with elevations. Until the second pass the job is untouched, so
// the early returns need no clean-up.
void path() {
    auto& D = DATACM;
    double spacing = std::fabs(D.rdata(5));
    // A spacing under 5 is replaced by 50, not raised to 5; a field of 0 therefore also means 50.
    if (spacing < 5.0) spacing = 50.0;
    const double off = D.rdata(3);
    // The slope is in percent and applies alike on both sides: an offset of -20 or 20 with a slope
    // of 2 adds 0.4 to the profile elevation.
    const double drop = std::fabs(off) * D.rdata(4) / 100.0;
    const double lower = D.ND >= 6 ? D.rdata(7) : -kNull;
    const double upper = D.ND >= 8 ? D.rdata(9) : kNull;
    // Taken before scratch points are stored, as this is the number the job must go back to.
    const std::int16_t h0 = JOBCM.LCDAD;

    FirstPoint f;
    if (!first_point(f)) return;
    std::int16_t loc = f.loc, npt = 0, ind = 0, ier = 0;
    double px = f.x, py = f.y, el = 0, sta = f.station, o = 0, vcl = 0;
    if (is_null(sta)) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(' STATION DATA NOT STORED FOR FIRST POINT')", {});
        return;
    }

    // The points of the path, every segment cut into equal steps of at most
    // the spacing, each moved by the offset.
    std::vector<PathPoint> points;
    double running = sta;
    // The station advances even when a point falls outside the limits, so later points keep their
    // true stations.
    auto keep = [&](double x, double y, double step) {
        if (running >= lower && running <= upper) points.push_back({x, y, running});
        running += step;
    };
    // At least one step results, even for a length of 0, so the divisions by n hold. A length of
    // 120 at spacing 50 gives 3 steps of 40; because of the 1 taken off, 100.5 gives 2 steps of
    // 50.25 rather than a third short one.
    auto steps = [&](double length) { return std::trunc((length - 1.0) / spacing) + 1.0; };
    double last_az = 0.0, cx = 0, cy = 0, end_az = 0.0, radius = 0.0;
    int last_turn = 0;
    for (;;) {
        KZFIG(loc, npt, ind);
        if (npt >= LIMTCM.end_mark_base) break;
        const int turn = curve_turn(ind);
        double x = 0, y = 0;
        KZGET(npt, x, y);
        if (is_null(x)) return;  // reported; nothing stored
        if (turn != 0) {
            cx = x;
            cy = y;
            // A curve takes two list entries, its centre and then its end point, so the end is
            // fetched within the same pass.
            KZFIG(loc, npt, ind);
            if (npt >= LIMTCM.end_mark_base) break;
            KZGET(npt, x, y);
            if (is_null(x)) return;
            double start_az = 0, r = 0, r2 = 0;
            KZINV(cx, cy, px, py, start_az, r);
            KZINV(cx, cy, x, y, end_az, r2);
            radius = r;
            // The turn sign makes the sweep positive in the curve's own direction: a right curve
            // from azimuth 2.0 to 1.5 sweeps 0.5 radians, which at radius 500 is a length of 250.
            const double length = KZNRM(turn * (end_az - start_az)) * r;
            const double n = steps(length);
            const double step = length / n;
            for (int k = 0; k < static_cast<int>(n); ++k) {
                double qx = 0, qy = 0;
                // A positive offset lies to the right, away from the centre of a left curve:
                // radius 500 and offset 20 give 520 on a left curve and 480 on a right one. Steps
                // and stations are measured along the figure, not along the offset path.
                along(cx, cy, start_az + turn * k * step / r, r + turn * off, qx, qy);
                keep(qx, qy, step);
            }
        } else {
            double az = 0, d = 0;
            KZINV(px, py, x, y, az, d);
            const double n = steps(d);
            const double step = d / n;
            // Only the start and inner points of a segment are kept; its end is the start of the
            // next, so joints are not doubled within one segment.
            for (int k = 0; k < static_cast<int>(n); ++k) {
                double ax = 0, ay = 0, qx = 0, qy = 0;
                along(px, py, az, k * step, ax, ay);
                along(ax, ay, az - CONSCM.half_pi, off, qx, qy);
                keep(qx, qy, step);
            }
            last_az = az;
        }
        last_turn = turn;
        px = x;
        py = y;
    }
    double qx = 0, qy = 0;
    // The figure's end starts no segment, so it is added here with the offset direction of the
    // last one.
    if (last_turn != 0) {
        along(cx, cy, end_az, radius + last_turn * off, qx, qy);
    } else {
        along(px, py, last_az - CONSCM.half_pi, off, qx, qy);
    }
    keep(qx, qy, 0.0);

    // The scratch points are numbered on from the job's highest; a path
    // that would pass the highest point number is refused before any.
    if (h0 + static_cast<long>(points.size()) > LIMTCM.highest_point) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(' PATH OF',I6,' POINTS PASSES POINT',I5)",
                                     {static_cast<int>(points.size()), LIMTCM.highest_point});
        return;
    }
    std::int16_t n = h0;
    for (const auto& p : points) {
        ++n;
        PALPP(n, p.x, p.y, kNull, p.station, 0.0, kNull, ier);
    }
    for (std::int16_t k = static_cast<std::int16_t>(h0 + 1); k <= n; ++k) {
        PALPG(k, px, py, el, sta, o, vcl, ier);
        std::int16_t profile = D.integer(2);
        double prel = 0.0;
        CPRF3(profile, sta, prel, ier);
        // Leaves the loop rather than the function, because the scratch points must still be
        // erased below.
        if (ier != 1) break;
        line(k == h0 + 1 ? "('PATH   ',3F12.2)" : "('*      ',3F12.2)", px, py, prel + drop);
    }
    // The scratch points are no longer part of the job: they are erased and
    // the highest point is H0 again, in the files as in the job.
    std::int16_t iex = 0;
    for (std::int16_t k = static_cast<std::int16_t>(h0 + 1); k <= n; ++k) {
        PNTCM.NBF = k;
        PALPD(3, 1, JOBCM.slot, iex);
    }
    std::int16_t size = 0;
    PALSZ(2, JOBCM.slot, h0, size);
}

void boundary_or_alignment(bool alignment) {
    auto& D = DATACM;
    const int unit = LINECM.save_unit;
    FirstPoint f;
    if (!first_point(f)) return;
    std::int16_t loc = f.loc, npt = 0, ind = f.ind;
    double px = f.x, py = f.y, sta = f.station;
    if (alignment) {
        // A first point without a station is given 100.0 as its reference station.
        rt::checked::write_formatted(unit, "('REFERENCE   ',3F12.2)",
                                     {is_null(sta) ? 100.0 : sta, px + JOBCM.origin_x, py + JOBCM.origin_y});
        rt::checked::write_formatted(unit, "('INTERVAL    ',F12.2,/,'EXTENT      ',2F12.2)",
                                     {D.rdata(2), D.rdata(3), D.rdata(4)});
        // Field 5 is a column of the command line; a letter F there chooses the finish alignment,
        // and any other letter or a column outside 1 to 80 the existing one.
        const int col = D.integer(5);
        const int first = col >= 1 && col <= 80 ? LINECM.line(col) & 0xFF : 0;
        rt::checked::write_formatted(
            unit, first == 'F' || first == 'f' ? "('FINISH_ALIGNMENT')" : "('EXISTING_ALIGNMENT')", {});
    } else {
        line("('DEFINE_BOUNDARY ',3X,2F12.2)", px, py);
    }
    int p_turn = curve_turn(ind);
    double az_prev = 0.0;
    for (;;) {
        KZINT();
        if (INTRCM.go_on < 0) break;
        KZFIG(loc, npt, ind);
        if (npt >= LIMTCM.end_mark_base) break;
        double x = 0, y = 0, az = 0, d = 0;
        KZGET(npt, x, y);
        // An undefined point (reported) ends the lines: no line of null
        // coordinates, and no end keyword for a figure that was not written whole.
        if (is_null(x)) return;
        KZINV(px, py, x, y, az, d);
        // Here (px, py) is the centre read on the pass before, az_prev runs from the curve's start
        // to it and az from it to the curve's end. A boundary gets no curve lines, so its arc
        // becomes a straight course to the end point.
        if (p_turn != 0 && alignment) {
            line("('RADIUS_POINT',2F12.2)", px, py);
            std::int16_t deg = 0, min = 0;
            double sec = 0.0;
            // Adding pi reverses az_prev to point from the centre to the start. For a left curve
            // with az_prev pi and az pi/2 the value is -3pi/2, a full turn from pi/2, so the sweep
            // is 90 degrees.
            KZDMS(KZNRM(-(p_turn * (az_prev - az) + CONSCM.pi)), deg, min, sec);
            rt::checked::write_formatted(
                unit, p_turn < 0 ? "('RIGHT_CURVE   ',2I5,F6.2)" : "('LEFT_CURVE    ',2I5,F6.2)", {deg, min, sec});
        }
        const int turn = curve_turn(ind);
        // A centre is held back for the next pass instead of being written as a course.
        if (turn == 0) line("('INVERSE',F17.2,F12.2)", x, y);
        p_turn = turn;
        az_prev = az;
        px = x;
        py = y;
    }
    rt::checked::write_formatted(unit, alignment ? "('CUT_SECTIONS')" : "('CLOSE')", {});
}

}  // namespace

void ELINK(std::int16_t& K) {
    trace("(' =ELINK ENTRY= K=',I3)", {K});
    // Tested once for all, since the writers use the save unit without looking at it.
    if (LINECM.save_unit <= 0) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(' SAVE FILE NOT DEFINED.')", {});
    } else if (K == 1) {
        point_group();
    } else if (K == 3 || K == 4) {
        boundary_or_alignment(K == 4);
    } else {
        path();
    }
    trace("(' =ELINK EXIT=')");
}

}  // namespace palvik
