/*
 * Solves two constructions, the common tangent of two circles and the perpendicular from a point
 * to a line, and runs each as a command. KZNTF picks the command by NMCMD. The command reads its
 * fields from DATACM and its points into locals, calls the solver, then stores the resulting
 * points or clears their numbers. The solvers work on coordinates alone and signal failure by null
 * ones, so a result must be tested before it is stored.
 */
#include "palvik/geometry/tangents.h"

#include <array>
#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

void KZNGN(double X1, double Y1, double R1, double X2, double Y2, double R2, double& XT1, double& YT1, double& XT2,
           double& YT2) {
    KZCLR(XT1, YT1);
    KZCLR(XT2, YT2);
    double az = 0.0, d = 0.0;
    KZINV(X1, Y1, X2, Y2, az, d);
    const double dr = R1 - R2;
    // The negated tests also refuse a NaN. Equality passes: the circles then touch, cs is 0 and T1
    // and T2 coincide.
    if (!(d > 0.0) || !(std::fabs(dr) <= d)) return;
    // Both radii to the touching points are square to the tangent, so one sn and cs serve both
    // circles. With d = 10, R1 = 8, R2 = 2: sn = 0.6, cs = 0.8, T1 lies 6.4 aside and 4.8 along
    // from its centre, T2 1.6 and 1.2.
    const double sn = dr / d, cs = std::sqrt(d * d - dr * dr) / d;
    KZXTL(X1, Y1, az - CONSCM.half_pi, R1 * cs, XT1, YT1);
    KZXTL(XT1, YT1, az, R1 * sn, XT1, YT1);
    KZXTL(X2, Y2, az - CONSCM.half_pi, R2 * cs, XT2, YT2);
    KZXTL(XT2, YT2, az, R2 * sn, XT2, YT2);
}

Perpendicular perpendicular(Point2 p, Point2 a, Point2 b) {
    Perpendicular r;
    double az = 0.0, d = 0.0;
    KZINV(a.x, a.y, b.x, b.y, az, d);
    KZFST(a.x, a.y, b.x, b.y, p.x, p.y, r.foot.x, r.foot.y);
    if (!r.found()) return r;
    // KZINV's distances carry no sign, so the side and direction come from azimuths. Taking pi
    // from the absolute difference makes 0 and a full turn count alike: 359 degrees against 0
    // gives 179, still the same direction.
    double az_af = 0.0, az_pf = 0.0;
    KZINV(a.x, a.y, r.foot.x, r.foot.y, az_af, r.along);
    KZINV(p.x, p.y, r.foot.x, r.foot.y, az_pf, r.offset);
    // A foot on A itself lies on the line, whatever direction the
    // coincident points give.
    r.behind_a = r.along > 0.0 && std::fabs(std::fabs(az_af - az) - CONSCM.pi) < CONSCM.half_pi;
    r.beyond_b = r.along > d;
    // az_pf runs from P to the foot, so for P on the left it is az - pi/2 and the sum is 0 or a
    // full turn.
    r.left = std::fabs(std::fabs(CONSCM.half_pi + az_pf - az) - CONSCM.pi) > CONSCM.half_pi;
    return r;
}

namespace {

// The line of the tangent from T1 to T2: its user azimuth and length.
void tangent_line(std::int16_t t1, std::int16_t t2) {
    if (LINECM.listing_switch < 0) return;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, az = 0.0, d = 0.0;
    KZGET(static_cast<std::int16_t>(-t1), x1, y1);
    KZGET(static_cast<std::int16_t>(-t2), x2, y2);
    KZINV(x1, y1, x2, y2, az, d);
    const Dms a = to_dms(user_azimuth(az));
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT,
                                 "(5X,'FROM PT',I5,' TO PT',I5,'  AZ=',I4,'-',I2,'-',F5.2,'  DIST=',F14.4)",
                                 {t1, t2, a.degrees, a.minutes, a.seconds, d});
    PALHD(1, 0);
}

void tangent_command() {
    auto& D = DATACM;
    const std::int16_t t1 = DATACM.integer(1), t2 = DATACM.integer(4);
    Point2 c1, c2;
    const bool known1 = read_point(DATACM.integer(2), c1.x, c1.y);
    // known1 stands last so that the second centre is read even when the first is undefined.
    const bool known = read_point(DATACM.integer(5), c2.x, c2.y) && known1;
    double r1 = D.rdata(3), r2 = D.rdata(6);
    Point2 p1, p2;
    bool found = false;
    // Compared before the signs go on. A refusal leaves found false, so both target points are
    // cleared below.
    if (known && D.ND > 6 && r1 < r2) {
        error_line("(2X,'LARGER RADIUS MUST BE FIRST')");
    } else {
        if (known && D.ND > 6) {
            // The side and the kind of tangent sign the radii.
            const double side = CONVCM.angle_sense * D.rdata(8);
            r1 = side * r1;
            // Opposite signs make dr the sum of the radii: 4 and -2 give 6, the tangent crossing
            // between the circles.
            r2 = side * D.rdata(9) * r2;
        }
        if (known) KZNGN(c1.x, c1.y, r1, c2.x, c2.y, r2, p1.x, p1.y, p2.x, p2.y);
        found = known && p1.x < kNull;
        if (!found) error_line("(2X,'NO TANGENT POSSIBLE')");
    }
    if (found) {
        KZPUT(t1, p1.x, p1.y);
        KZPUT(t2, p2.x, p2.y);
        KZPCD(static_cast<std::int16_t>(-t1));
        KZPCD(static_cast<std::int16_t>(-t2));
    } else {
        clear_point(t1);
        clear_point(t2);
    }
    tangent_line(t1, t2);
}

// An A2 text of N words for the report's word fields.
template <std::size_t N>
void write_with_words(std::string_view layout, std::int16_t from, std::int16_t to, double dist,
                      std::string_view words) {
    // N must equal the A2 count in the layout, two characters to a word.
    const auto w = packed<N>(words);
    rt::checked::write_formatted(LINECM.MOUT, layout, {from, to, dist, rt::Item::words(w)});
}

void perpendicular_command() {
    const std::int16_t nf = DATACM.integer(1), np = DATACM.integer(2), na = DATACM.integer(3);
    Point2 p, a, b;
    const bool known_p = read_point(np, p.x, p.y);
    const bool known_a = read_point(na, a.x, a.y);
    const bool known = read_point(DATACM.integer(4), b.x, b.y) && known_p && known_a;
    const Perpendicular r = known ? perpendicular(p, a, b) : Perpendicular{};
    if (!r.found()) {
        error_line("(2X,'NO OFFSET POSSIBLE')");
        clear_point(nf);
        return;
    }
    KZPUT(nf, r.foot.x, r.foot.y);
    if (LINECM.listing_switch < 0) return;
    KZPCD(static_cast<std::int16_t>(-nf));
    PALHD(0, 1);
    write_with_words<9>("(5X,'FROM PT',I5,' TO PT',I5,'  DIST=',F14.4,9A2)", na, nf, r.along,
                        r.behind_a ? " BACK EXTENSION   " : r.beyond_b ? " FORWARD EXTENSION" : "");
    PALHD(1, 1);
    write_with_words<3>("(5X,'FROM PT',I5,' TO PT',I5,'  DIST=',F14.4,3A2)", nf, np, r.offset,
                        r.left ? " LEFT " : " RIGHT");
    PALHD(1, 0);
}

}  // namespace

void KZNTF() {
    auto& D = DATACM;
    trace("(' =KZNTF ENTRY= RDATA=',6F9.2/21X,6F9.2)", {rt::Item::reals(D.RDATA)});
    if (D.NMCMD == cmd::kTangentLine) {
        tangent_command();
    } else if (D.NMCMD == cmd::kPerpendicularOffset) {
        perpendicular_command();
    }
    trace("(' =KZNTF EXIT= IRDT2=',I3,', IRDT5=',I3)", {DATACM.integer(2), DATACM.integer(5)});
}

}  // namespace palvik
