/*
 * Starts a plot: checks the scale, paper and grid of the command, finds a rotation and centre that
 * put the stored request points on the paper, gets the plotter ready, and hands over to KZPLB when
 * requests are waiting. PLOTCM carries the result between the steps, and its scale doubles as the
 * state: above 0 a plot is started, 0 means there is none. A step that fails leaves the scale at
 * 0, and KZPST tests it before going on. The fitting works in rotated world units, with fit_pass
 * measuring one angle and KZPFT choosing the angles. KZPFM applies the outcome, turning plot
 * coordinates into inches on the paper.
 */
#include "palvik/vertical/plotsetup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/vertical/penplot.h"
#include "palvik/vertical/plotdraw.h"
#include "palvik/vertical/plotpen.h"
#include "palvik/vertical/plotrequests.h"
#include "runtime/checked.h"
#include "runtime/stop.h"

namespace palvik {

namespace {

// The fitting's refusals: a warning, the message line, and no plot.
void refuse(std::string_view layout, std::initializer_list<rt::Item> items) {
    PALER(0);
    rt::checked::write_formatted(LINECM.MOUT, layout, items);
    PLOTCM.scale = 0.0;
}

// A rotation as the user reads it: in the user's angle sense, within one
// turn, in degrees, minutes and seconds.
struct UserAngle {
    std::int16_t degrees = 0, minutes = 0;
    double seconds = 0.0;
};
UserAngle user_angle(double theta) {
    UserAngle a;
    KZDMS(KZNRM(CONVCM.angle_sense * theta), a.degrees, a.minutes, a.seconds);
    return a;
}

// The request points that the fitting places: figure points and their
// lines (a positive point number and a code of 0 or more), in plot
// coordinates.
std::vector<PlotPoint> fitting_points() {
    std::vector<PlotPoint> points;
    // The counter is an int because NPREC can reach 32767, an end that a 16-bit counter could not
    // step past.
    for (int k = 1; k <= PLOTCM.NPREC; ++k) {
        const PlotRequest r = read_request(static_cast<std::int16_t>(k));
        // Curve centres (KVUD below 0) may lie far from anything drawn, so a curve counts here
        // only through its end points.
        if (r.N > 0 && r.KVUD >= 0 && r.X < kNull) points.push_back({r.X, r.Y});
    }
    return points;
}

}  // namespace

// Turns the points by theta, takes their bounds and counts those farther than hw or hh from the
// centre. The points must not be empty, since the bounds start from the first one, and scale must
// not be 0. The centre and bounds handed back are in the turned frame, the bounds cut to the
// window.
FitPass fit_pass(std::span<const PlotPoint> points, double theta, const PlotPoint* centre, double hw, double hh,
                 double scale) {
    FitPass p;
    p.theta = theta;
    const double c = std::cos(theta), s = std::sin(theta);
    auto rotate = [&](const PlotPoint& q) { return PlotPoint{q.x * c - q.y * s, q.x * s + q.y * c}; };
    std::vector<PlotPoint> rotated;
    rotated.reserve(points.size());
    for (const auto& q : points) rotated.push_back(rotate(q));
    p.xmin = p.xmax = rotated.front().x;
    p.ymin = p.ymax = rotated.front().y;
    for (const auto& q : rotated) {
        p.xmin = std::min(p.xmin, q.x);
        p.xmax = std::max(p.xmax, q.x);
        p.ymin = std::min(p.ymin, q.y);
        p.ymax = std::max(p.ymax, q.y);
    }
    if (centre != nullptr) {
        const PlotPoint rc = rotate(*centre);
        p.cx = rc.x;
        p.cy = rc.y;
    } else {
        p.cx = (p.xmin + p.xmax) / 2.0;
        p.cy = (p.ymin + p.ymax) / 2.0;
    }
    // The paper is centred, so the farther side decides: x from 0 to 100 at scale 10 needs 2 * 50
    // / 10 + 1 = 11 inches about its middle, but 2 * 80 / 10 + 1 = 17 about a given centre at 20.
    // This must come before the cuts below, which overwrite the bounds.
    p.needed_width = 2.0 * std::max(p.xmax - p.cx, p.cx - p.xmin) / scale + 1.0;
    p.needed_height = 2.0 * std::max(p.ymax - p.cy, p.cy - p.ymin) / scale + 1.0;
    bool cut = false;
    auto cut_to = [&](double& v, double limit, bool upper) {
        if (upper ? v > limit : v < limit) {
            v = limit;
            cut = true;
        }
    };
    cut_to(p.xmax, p.cx + hw, true);
    cut_to(p.xmin, p.cx - hw, false);
    cut_to(p.ymax, p.cy + hh, true);
    cut_to(p.ymin, p.cy - hh, false);
    // If no bound was cut, every point is inside and the count stays 0. A point exactly on the
    // edge fits.
    if (cut) {
        for (const auto& q : rotated)
            if (q.x > p.xmax || q.x < p.xmin || q.y > p.ymax || q.y < p.ymin) ++p.outside;
    }
    return p;
}

// Rotates a plot point, shifts it by tx and ty and divides by the scale, giving inches from the
// paper's corner. It needs a scale other than 0, so a fitting must have succeeded first. ON is 1
// inside the margins, edges included.
void KZPFM(double X, double Y, double& PX, double& PY, std::int16_t& ON) {
    const auto& P = PLOTCM;
    PX = (X * P.cos_theta - Y * P.sin_theta - P.tx) / P.scale;
    PY = (X * P.sin_theta + Y * P.cos_theta - P.ty) / P.scale;
    ON = PX >= kPaperMargin && PX <= P.width - kPaperMargin && PY >= kPaperMargin && PY <= P.height - kPaperMargin
             ? 1
             : 0;
}

void KZPFT() {
    auto& P = PLOTCM;
    auto& D = DATACM;
    const int mout = LINECM.MOUT;
    // Cleared first, so that the early returns below, including those without a message, leave no
    // plot started.
    P.scale = 0.0;
    const double s = D.rdata(1);
    // Written as a negation so that a NaN is refused too.
    if (!(s > 0.0)) return refuse("(2X,'INVALID SCALE',F10.4)", {s});
    const double W = D.rdata(2), H = D.rdata(3);
    // Paper beyond the picture device could not be drawn on: its far edge
    // would pass the device's last coordinate word.
    if (!(W >= 1.0 && H >= 1.0) || W > kDeviceInches || H > kDeviceInches)
        return refuse("(2X,'INVALID PAPER SIZE',2F8.2)", {W, H});
    double g = D.rdata(5);
    // A grid step must round to at least one world unit; a negative size fails the same test.
    if (g != 0.0 && std::trunc(s * g + 0.5) <= 0.0) return refuse("(2X,'INVALID GRID SIZE',F10.4)", {g});
    if (g == 0.0) {
        g = 10.0;
        // Below a scale of 0.05 a 10 inch grid would round to nothing, so one world unit is used:
        // at 0.04, 0.4 + 0.5 cuts to 0 and g becomes 25 inches.
        if (std::trunc(10.0 * s + 0.5) <= 0.0) g = 1.0 / s;
    }
    const bool given = D.ND > 7;  // the rotation and the centre point given
    double theta = given ? D.rdata(7) : 0.0;
    std::optional<PlotPoint> centre;
    if (given) {
        double x = 0.0, y = 0.0;
        KZGET(D.integer(9), x, y);
        if (x >= kNull) return;  // reported by the point store; no plot
        centre = plot_coordinates(x, y);
    }
    // Half the usable paper, margins taken off, in world units.
    const double hw = (W / 2.0 - kPaperMargin) * s, hh = (H / 2.0 - kPaperMargin) * s;
    const std::vector<PlotPoint> points = fitting_points();

    FitPass result;
    if (points.empty()) {
        if (!centre) return refuse("(2X,'NO FITTING DATA SUPPLIED')", {});
        result.theta = theta;
        result.cx = centre->x * std::cos(theta) - centre->y * std::sin(theta);
        result.cy = centre->x * std::sin(theta) + centre->y * std::cos(theta);
    } else {
        const PlotPoint* c = centre ? &*centre : nullptr;
        std::optional<FitPass> best;
        int best_count = 30000;
        double largest_width = 0.0, needed_w = 0.0, needed_h = 0.0;
        double base = 0.0;
        // The search tries 0 and 90 degrees, then 45, 22.5, 11.25 and 5.625 degrees to either side
        // of the best angle so far, ten passes at most. The sign d flips after each pass, and the
        // base moves and k halves only when a pair is complete. Equal counts keep the earlier
        // angle.
        int k = 16, d = 1;
        bool fitted = false;
        for (;;) {
            const FitPass pass = fit_pass(points, theta, c, hw, hh, s);
            // Both sizes come from the same pass, the one needing the greatest width, so they
            // belong to one angle.
            if (pass.needed_width > largest_width) {
                largest_width = needed_w = pass.needed_width;
                needed_h = pass.needed_height;
            }
            const UserAngle a = user_angle(theta);
            PALHD(0, 1);
            rt::checked::write_formatted(mout, "(10X,'AT ANGLE',I4,'-',I2,'-',F4.1,I6,' POINTS DO NOT FIT')",
                                         {a.degrees, a.minutes, a.seconds, pass.outside});
            KZINT();
            if (INTRCM.go_on < 0) return;  // the user's interrupt: no plot
            if (pass.outside == 0) {
                result = pass;
                fitted = true;
                break;
            }
            // A pass is remembered when it is better than the best so far
            // (and the first in any case, so that one is always at hand).
            if (!best || pass.outside < best_count) {
                best = pass;
                best_count = pass.outside;
            }
            // A given rotation is measured once and used even if points fall outside.
            if (given) break;
            if (d <= 0) {
                base = best->theta;
                k /= 2;
            }
            theta = base + (k * d / 16.0) * CONSCM.half_pi;
            d = -d;
            // A half turn gives the same fit about the middle of the bounds, so 90 + 45 = 135
            // degrees is tried as -45.
            if (theta > CONSCM.half_pi) theta -= CONSCM.pi;
            if (k <= 0) break;
        }
        if (!fitted) {
            result = *best;
            // A searched angle may turn the plot a quarter turn: the sizes
            // are ordered like the paper. At a fixed angle they are the
            // width and the height the plot needs.
            double first = needed_w, second = needed_h;
            if (!given) {
                first = std::max(needed_w, needed_h);
                second = std::min(needed_w, needed_h);
                if (!(W > H)) std::swap(first, second);
            }
            PALHD(0, 3);
            rt::checked::write_formatted(mout, "(10X,'IF PAPER SIZE WERE',2F8.2,' IN, ALL POINTS WOULD FIT')",
                                         {first, second});
            rt::checked::write_formatted(mout, "(13X,'BUT SINCE IT IS',2F8.2,' IN')", {W, H});
            rt::checked::write_formatted(mout, "(1X,I13,' POINTS DO NOT FIT')", {result.outside});
        }
    }

    PALHD(0, 1);
    rt::checked::write_formatted(mout, "(10X,'PAPER SIZE USED =',2F7.2,' INCHES')", {W, H});
    // The plot values are stored only now, when nothing further can refuse the fitting; the scale
    // above 0 tells KZPST to go on.
    P.scale = s;
    P.width = W;
    P.height = H;
    P.grid = g;
    // Places the centre at W / 2 - kPaperMargin + 0.5 inches in KZPFM: hw / s gives the first part
    // and s / 2 the half inch.
    P.tx = result.cx - hw - s / 2.0;
    P.ty = result.cy - hh - s / 2.0;
    P.sin_theta = std::sin(result.theta);
    P.cos_theta = std::cos(result.theta);
    P.theta = KZNRM(result.theta);
    const UserAngle a = user_angle(result.theta);
    PALHD(0, 1);
    rt::checked::write_formatted(mout, "(10X,'ROTATION ANGLE =',I4,'-',I2,'-',F4.1)",
                                 {a.degrees, a.minutes, a.seconds});
    // The centre is turned back by the opposite rotation. At 90 degrees the point (3, 4) was
    // turned to (-4, 3), and this gives (3, 4) again.
    const std::array<double, 2> world = {result.cx * P.cos_theta + result.cy * P.sin_theta,
                                         result.cy * P.cos_theta - result.cx * P.sin_theta};
    // Plot coordinates plus the reference point equal stored coordinates plus the present job
    // origin, so the reference is the matching origin once it is set.
    const std::array<double, 2> origin = P.ref_x >= kNull ? std::array<double, 2>{JOBCM.origin_x, JOBCM.origin_y}
                                                          : std::array<double, 2>{P.ref_x, P.ref_y};
    std::array<double, 2> out{};
    std::array<std::int16_t, 8> codes{};
    KZFCD(world, origin, {CONVCM.horizontal_sign, CONVCM.vertical_sign}, CONVCM.coordinate_order, out, codes, 1);
    PALHD(0, 2);
    rt::checked::write_formatted(mout, "(9X,2(F14.4,1X),'= CENTER OF PAPER',/,1X)", {out[0], out[1]});
}

void KZPBG() {
    auto& P = PLOTCM;
    auto& L = LINECM;
    // The operator note: the text left on the command line.
    if (L.LCOL > L.NCOL) {
        // NCOL counts the columns already decoded, so the note starts at the column after it and
        // runs through LCOL.
        std::span<const std::int16_t> note(L.LINE.data() + L.NCOL, static_cast<std::size_t>(L.LCOL - L.NCOL));
        rt::checked::write_formatted(L.message_unit, "(10X,80A1)", {rt::Item::words(note)});
    }
    rt::checked::write_formatted(L.message_unit, "(10X,'PALV READY TO PLOT - PAPER SIZE =',2F7.2)",
                                 {P.width, P.height});
    if (P.plotter_unit < 0) {
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'NO PLOTTER AVAILABLE')", {});
        P.scale = 0.0;
        return;
    }
    rt::pause(" PAUSE FOR OPERATOR SETUP,PRESS ENTER TO CONTINUE");
    KZINT();
    // Here 0 also stops the start, whereas the fitting stops only below 0.
    if (INTRCM.go_on <= 0) {
        P.scale = 0.0;
        return;
    }
    KZPOP();
    P.pen_x = P.pen_y = 0.0;
    // A reference taken when requests were stored must stay, as their coordinates are measured
    // from it. Taking the present origin otherwise changes nothing already fitted, because the
    // shift in plot_coordinates is then 0.
    if (P.ref_x >= kNull) {
        P.ref_x = JOBCM.origin_x;
        P.ref_y = JOBCM.origin_y;
    }
}

void KZPST() {
    auto& P = PLOTCM;
    if (P.scale > 0.0) {
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'PLOTTER ALREADY STARTED')", {});
        return;
    }
    // The order matters: KZPBG reports the paper size that KZPFT stored, and may itself set the
    // scale back to 0, so it is tested again before drawing.
    KZPFT();
    if (P.scale > 0.0) KZPBG();
    if (P.scale > 0.0 && P.NPREC > 0) KZPLB();
}

}  // namespace palvik
