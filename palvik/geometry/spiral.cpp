#include "palvik/geometry/spiral.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/intersect.h"
#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// An angle closer than this to 0 or to a half turn (radians) leaves a
// spiral or a curve without finite tangents.
constexpr double kAngleTolerance = 1.0E-10;
// Two directions closer than this (radians) are one tangent.
constexpr double kSameTangent = 1.0E-7;
// The marches of the line and circle crossings: a point this near the line
// or the circle is on it; at most this many passes.
constexpr double kMarchTolerance = 5.0E-5;
constexpr int kMarchPasses = 1000;
// The foot's bisection stops when the point lies this near the normal, or
// after this many halvings (the step is then far below the spiral's
// resolution).
constexpr double kFootTolerance = 1.0E-7;
constexpr int kFootPasses = 100;
// Newton's method on two spirals: done when the corrections sum to this at
// most; no crossing after this many passes or with a determinant this
// small.
constexpr double kNewtonTolerance = 0.01;
constexpr int kNewtonPasses = 50;
constexpr double kSingular = 1.0E-12;
// The clothoid series summed to the end: at most this many terms, and none
// below this (against terms of 1 for the first).
constexpr int kSeriesTerms = 200;
constexpr double kSeriesEnd = 1.0E-17;
// The turn of a clothoid from its origin beyond which the summed series
// loses its digits to cancellation (two full turns).
constexpr double kOriginAngleLimit = 12.566370614359172;
// The points a fit creates after its base number.
constexpr int kFitPoints = 8;

void write(std::string_view layout, std::initializer_list<rt::Item> items) {
    rt::checked::write_formatted(LINECM.MOUT, layout, items);
}

bool listing() { return LINECM.listing_switch >= 0; }

bool valid_length(double length) {
    if (length > 0.0 && std::isfinite(length)) return true;
    error_line("(2X,'INVALID SPIRAL LENGTH')");
    return false;
}

bool checked_angle(double theta) {
    if (valid_spiral_angle(theta)) return true;
    error_line("(2X,'INVALID SPIRAL ANGLE')");
    return false;
}

bool spiral_defined() {
    if (SPIRCM.spiral_number >= 0) return true;
    error_line("(2X,'NO SPIRAL DEFINED')");
    return false;
}

// A user's turn in the internal sense, when it is 1 or -1.
bool user_turn(double typed, double& turn) {
    const auto sign = static_cast<std::int16_t>(typed == 1.0 || typed == -1.0 ? typed : 0.0);
    if (!valid_sign(sign)) return false;
    turn = sign * CONVCM.angle_sense;
    return true;
}

double typed_angle(double value) { return KZNRM(CONVCM.angle_sense * value); }

// The distance from (x, y) to the line through a and b (the foot of the
// perpendicular; no finite distance when a and b are one point).
double distance_to_line(const double (&a)[2], const double (&b)[2], double x, double y) {
    double fx = 0, fy = 0, az = 0, d = 0;
    KZFST(a[0], a[1], b[0], b[1], x, y, fx, fy);
    if (!(fx < kNull)) return kNull;
    KZINV(x, y, fx, fy, az, d);
    return d;
}

// The arc length report of the point commands.
void arc_line(std::string_view layout, std::int16_t n, double arc) {
    if (!listing()) return;
    KZPCD(n);
    PALHD(0, 2);
    write(layout, {SPIRCM.tangent_end, n, arc});
}

// KZSIM's work; false when the spiral is refused (then nothing is stored
// and the decoded command is not rewritten).
bool lay_out_spiral() {
    auto& D = DATACM;
    const double typed_length = D.rdata(6);
    const double length = std::fabs(typed_length);
    const double degree = typed_angle(D.rdata(7));
    double turn = 0;
    if (!user_turn(D.rdata(8), turn)) return false;
    if (!valid_length(length) || !valid_degree(degree)) return false;
    const SpiralElements e = spiral_elements(length, degree);
    if (!checked_angle(e.theta)) return false;
    const bool forward = typed_length >= 0.0;
    const std::int16_t te = D.integer(3), pi = D.integer(4), ce = D.integer(5);
    double bx = 0, by = 0, gx = 0, gy = 0;
    const bool b_ok = read_point(D.integer(2), bx, by);
    // Forwards the tangent end is given, backwards the curve end.
    if (!read_point(forward ? te : ce, gx, gy) || !b_ok) return false;
    double a = 0, d = 0;
    KZINV(bx, by, gx, gy, a, d);
    if (!(d > 0.0)) {
        error_line("(2X,'TANGENT LENGTH IS ZERO')");
        return false;
    }
    auto& S = SPIRCM;
    S.spiral_number = D.integer(1);
    S.tangent_end = te;
    S.spiral_pi = pi;
    S.curve_end = ce;
    S.length = length;
    S.degree = degree;
    S.turn = turn;
    S.theta = e.theta;
    double pix = 0, piy = 0, x = 0, y = 0;
    double short_direction = 0;
    if (forward) {
        KZXTL(gx, gy, a, e.long_tangent, pix, piy);
        KZPUT(pi, pix, piy);
        double mx = 0, my = 0;
        KZXTL(gx, gy, a, e.X, mx, my);
        KZXTL(mx, my, a + turn * CONSCM.half_pi, e.Y, x, y);
        KZPUT(ce, x, y);
        S.tangent_direction = a;
        short_direction = KZNRM(a + turn * e.theta);
    } else {
        KZXTL(gx, gy, a, e.short_tangent, pix, piy);
        KZPUT(pi, pix, piy);
        double mx = 0, my = 0;
        KZXTL(gx, gy, a + turn * (e.theta - CONSCM.half_pi), e.Y, mx, my);
        KZXTL(mx, my, a + turn * e.theta, e.X, x, y);
        KZPUT(te, x, y);
        S.tangent_direction = KZNRM(a + turn * e.theta);
        short_direction = a;
    }
    if (listing()) {
        const Dms dc = to_dms(degree), th = to_dms(e.theta);
        PALHD(0, 1);
        write("(3X,'SPIRAL',I6)", {S.spiral_number});
        PALHD(1, 1);
        write("(3X,'DIR=',F3.0,4X,'L=',F14.4,4X,'DC=',I4,'-',I2,'-',F5.2,4X,'DEF ANG=',I4,'-',I2,'-',F5.2)",
              {D.rdata(8), length, dc.degrees, dc.minutes, dc.seconds, th.degrees, th.minutes, th.seconds});
        PALHD(1, 1);
        const Dms lt = to_dms(user_azimuth(S.tangent_direction)), st = to_dms(user_azimuth(short_direction));
        write("(3X,'LONG TAN L=',F15.4,' AZ=',I4,'-',I2,'-',F5.2)", {e.long_tangent, lt.degrees, lt.minutes, lt.seconds});
        PALHD(1, 1);
        write("(3X,'SHORT TAN L =',F14.4,' AZ=',I4,'-',I2,'-',F5.2)", {e.short_tangent, st.degrees, st.minutes, st.seconds});
        PALHD(1, 0);
        KZPCD(te);
        KZPCD(pi);
        KZPCD(ce);
    }
    if (!forward) {
        // As travelled from its tangent end (the ST) into the curve.
        S.turn = -S.turn;
        S.tangent_direction = KZNRM(S.tangent_direction + CONSCM.pi);
    }
    if (D.rdata(12) != 0.0 && D.rdata(4) >= D.rdata(3)) {
        // The simple curve that starts at this spiral's curve end.
        D.rdata(1) = S.spiral_number;
        D.rdata(2) = pi;
        D.rdata(3) = ce;
        D.rdata(4) = S.spiral_number + 4;
        D.rdata(5) = S.spiral_number + 5;
        D.rdata(6) = CONVCM.angle_sense * degree;
        D.rdata(7) = D.rdata(10) * CONVCM.angle_sense;
        D.rdata(8) = turn * CONVCM.angle_sense;
    }
    return true;
}

// The intersection point n stored undefined, with the error or warning
// "NO INTERSECTION".
void no_crossing(std::int16_t n, bool counted) {
    if (counted) {
        error_line("(2X,'NO INTERSECTION')");
        clear_point(n);
    } else {
        no_intersection(n);
    }
}

// The circle crossing's march from one end of the spiral: forwards from the
// tangent end or backwards from the curve end; false when it leaves the
// spiral or takes every pass.
bool march_to_circle(double tex, double tey, double ox, double oy, double rho, double start_x, double start_y,
                     bool forwards, SpiralPoint& found, double& arc) {
    const double L = SPIRCM.length;
    double e = distance(start_x, start_y, ox, oy) - rho;
    if (e > L) return false;
    double ell = forwards ? e : L - e;
    for (int pass = 0; pass < kMarchPasses; ++pass) {
        if (ell > L || ell < 0.0 || !std::isfinite(ell)) return false;
        const SpiralPoint p = point_on_spiral(tex, tey, ell);
        e = distance(p.x, p.y, ox, oy) - rho;
        if (e < kMarchTolerance) {
            found = p;
            arc = ell;
            return true;
        }
        ell = forwards ? ell + e : ell - e;
    }
    return false;
}

// Of two candidates, whether the second lies nearer to the choosing point
// (the first on a tie, or when the choosing point is undefined).
bool second_is_nearer(std::int16_t chooser, double x1, double y1, double x2, double y2) {
    double cx = 0, cy = 0;
    if (!read_point(chooser, cx, cy)) return false;
    return distance(cx, cy, x2, y2) < distance(cx, cy, x1, y1);
}

}  // namespace

Clothoid clothoid(double ELL, double TAU) {
    const double t2 = TAU * TAU, t4 = t2 * t2, t6 = t4 * t2;
    Clothoid c;
    c.x = ELL * (1.0 - t2 / 10.0 + t4 / 216.0 - t6 / 9360.0);
    c.y = ELL * (TAU / 3.0 - TAU * t2 / 42.0 + TAU * t4 / 1320.0 - TAU * t6 / 75600.0);
    c.y3 = ELL * TAU * (1.0 / 3.0 - t2 / 42.0 + t4 / 1320.0);
    return c;
}

void spiral_tangents(double X, double Y, double THETA, SpiralElements& E) {
    E.theta = THETA;
    E.X = X;
    E.Y = Y;
    E.short_tangent = Y / std::sin(THETA);
    E.long_tangent = X - Y * std::cos(THETA) / std::sin(THETA);
}

SpiralElements spiral_elements(double L, double DC) {
    const double theta = L * DC / 200.0;
    const Clothoid c = clothoid(L, theta);
    SpiralElements e;
    spiral_tangents(c.x, c.y, theta, e);
    return e;
}

Clothoid clothoid_summed(double ELL, double TAU) {
    // Term m is TAU^m / m! / (2m + 1): the even ones build x, the odd ones
    // y, with alternating signs. They grow while m < TAU and then fall;
    // summed until they no longer count.
    double x = 0.0, y = 0.0, term = 1.0;
    const double t = std::fabs(TAU);
    for (int m = 0; m < kSeriesTerms; ++m) {
        const double v = (m % 4 < 2 ? term : -term) / (2 * m + 1);
        if (m % 2 == 0) {
            x += v;
        } else {
            y += v;
        }
        term *= t / (m + 1);
        if (m + 1 > t && term < kSeriesEnd) break;
    }
    Clothoid c;
    c.x = ELL * x;
    c.y = ELL * (TAU < 0.0 ? -y : y);
    c.y3 = c.y;
    return c;
}

CompoundSpiral compound_spiral(double L, double D1, double D2) {
    CompoundSpiral c;
    c.theta = (D1 + D2) * L / 200.0;
    const double flat = std::min(D1, D2), sharp = std::max(D1, D2);
    SpiralElements e;
    if (!(sharp > flat)) {
        // No change of curvature: the arc of radius 100 / D.
        const double R = 100.0 / flat;
        spiral_tangents(R * std::sin(c.theta), R * (1.0 - std::cos(c.theta)), c.theta, e);
        c.origin_angle = c.theta;
    } else {
        // Run from the flatter curve, the clothoid's origin lies
        // L * flat / (sharp - flat) behind the start; the end, seen from the
        // start along the start's tangent.
        const double from = L * flat / (sharp - flat), to = from + L;
        const double tau_from = flat * from / 200.0, tau_to = sharp * to / 200.0;
        const Clothoid a = clothoid_summed(from, tau_from), b = clothoid_summed(to, tau_to);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double cs = std::cos(tau_from), sn = std::sin(tau_from);
        spiral_tangents(dx * cs + dy * sn, dy * cs - dx * sn, c.theta, e);
        c.origin_angle = tau_to;
    }
    // From the sharper curve into the flatter one the same piece is run the
    // other way (and mirrored, to keep the turn): the tangents change places.
    const bool flattening = D2 < D1;
    c.t1 = flattening ? e.short_tangent : e.long_tangent;
    c.t2 = flattening ? e.long_tangent : e.short_tangent;
    return c;
}

bool valid_spiral_angle(double THETA) { return THETA > kAngleTolerance && THETA < CONSCM.pi - kAngleTolerance; }

SpiralPoint point_on_spiral(double TEX, double TEY, double ELL) {
    const auto& S = SPIRCM;
    const double ratio = ELL / S.length;
    const double tau = ratio * ratio * S.theta * S.turn;
    const Clothoid c = clothoid(ELL, tau);
    double az = 0, d = 0;
    KZINV(0.0, 0.0, c.x, c.y3, az, d);
    SpiralPoint p;
    KZXTL(TEX, TEY, S.tangent_direction + az, d, p.x, p.y);
    p.direction = KZNRM(S.tangent_direction + tau);
    return p;
}

SpiralFit spiral_fit(double DC, double L1, double L2, double I) {
    SpiralFit f;
    SpiralElements e1 = spiral_elements(L1, DC), e2 = spiral_elements(L2, DC);
    f.theta1 = e1.theta;
    f.theta2 = e2.theta;
    f.long_tangent1 = e1.long_tangent;
    f.curve_angle = I - f.theta1 - f.theta2;
    const double R = 100.0 / DC;
    const double tc = R * std::tan(f.curve_angle / 2.0);
    // The triangle of the two spirals' PIs and the curve's PI.
    const double a = tc + e1.short_tangent, b = tc + e2.short_tangent;
    const double gamma = CONSCM.pi - f.curve_angle;
    const double c = std::sqrt(a * a + b * b - 2.0 * a * b * std::cos(gamma));
    const double alpha = std::atan(-std::sin(gamma) * b / (b * std::cos(gamma) - a));
    const double beta = alpha + f.theta1;
    // The triangle of the two spirals' PIs and the main PI.
    f.pi_to_spiral_pi = c * std::sin(beta + CONSCM.pi - I) / std::sin(CONSCM.pi - I);
    f.pi_to_ts = f.pi_to_spiral_pi + f.long_tangent1;
    return f;
}

bool spiral_crossing(double X1, double Y1, double A1, double L1, double R1, double X2, double Y2, double A2, double L2,
                     double R2, SpiralCrossing& C) {
    double ix = 0, iy = 0;
    KZZIN(X1, Y1, A1, X2, Y2, A2, ix, iy);
    if (!(ix < kNull)) return false;
    struct Spiral {
        double x0, y0, a, c;
        // The point at arc ell and its derivative by ell.
        void at(double ell, double& x, double& y, double& dx, double& dy) const {
            const double l2 = ell * ell, l4 = l2 * l2;
            const double u = ell - c * c * ell * l4 / 10.0;
            const double v = c * ell * l2 / 3.0 - c * c * c * ell * l2 * l4 / 42.0;
            const double du = 1.0 - c * c * l4 / 2.0;
            const double dv = c * l2 - c * c * c * l4 * l2 / 6.0;
            const double ca = std::cos(a), sa = std::sin(a);
            x = x0 + u * ca - v * sa;
            y = y0 + u * sa + v * ca;
            dx = du * ca - dv * sa;
            dy = du * sa + dv * ca;
        }
    };
    const Spiral s1{X1, Y1, A1, 1.0 / (2.0 * L1 * R1)}, s2{X2, Y2, A2, 1.0 / (2.0 * L2 * R2)};
    double l1 = distance(ix, iy, X1, Y1), l2 = distance(ix, iy, X2, Y2);
    for (int pass = 0; pass < kNewtonPasses; ++pass) {
        double x1 = 0, y1 = 0, dx1 = 0, dy1 = 0, x2 = 0, y2 = 0, dx2 = 0, dy2 = 0;
        s1.at(l1, x1, y1, dx1, dy1);
        s2.at(l2, x2, y2, dx2, dy2);
        // P1(l1 + d1) - P2(l2 + d2) = 0, to first order.
        const double det = dx1 * -dy2 - -dx2 * dy1;
        if (!(std::fabs(det) > kSingular)) return false;
        const double fx = x2 - x1, fy = y2 - y1;
        const double d1 = (fx * -dy2 - -dx2 * fy) / det;
        const double d2 = (dx1 * fy - dy1 * fx) / det;
        if (!std::isfinite(d1) || !std::isfinite(d2)) return false;
        l1 += d1;
        l2 += d2;
        if (std::fabs(d1) + std::fabs(d2) <= kNewtonTolerance) {
            // A crossing of the curves carried past either spiral's ends
            // is none of the spirals'.
            if (!(l1 >= 0.0 && l1 <= L1 && l2 >= 0.0 && l2 <= L2)) return false;
            // The point at the lengths found, not where the last pass began.
            s2.at(l2, x2, y2, dx2, dy2);
            C.arc1 = l1;
            C.arc2 = l2;
            C.x = x2;
            C.y = y2;
            return true;
        }
    }
    return false;
}

void KZSIM() {
    trace("(' =KZSIM ENTRY=')");
    lay_out_spiral();
    trace("(' =KZSIM EXIT=')");
}

void KZSPL() {
    trace("(' =KZSPL ENTRY=')");
    auto& D = DATACM;
    const std::int16_t ts = D.integer(2), sc = D.integer(3), pi = D.integer(4);
    const double tangent = D.rdata(5);
    double turn = 0, tx = 0, ty = 0, sx = 0, sy = 0;
    double chord_direction = 0, chord = 0;
    const bool turn_ok = user_turn(D.rdata(6), turn);
    const bool ts_ok = turn_ok && read_point(ts, tx, ty);
    const bool sc_ok = turn_ok && read_point(sc, sx, sy);
    bool ok = turn_ok && ts_ok && sc_ok;
    double phi = 0;
    if (ok) {
        KZINV(tx, ty, sx, sy, chord_direction, chord);
        // The chord's angle from the tangent, folded into [0, pi].
        phi = std::fabs(KZNRM(chord_direction - tangent + CONSCM.pi) - CONSCM.pi);
        if (!(chord > 0.0) || phi >= CONSCM.half_pi) {
            error_line("(2X,'SC IS NOT AHEAD OF TS')");
            ok = false;
        } else if (phi < kSameTangent) {
            error_line("(2X,'TS AND SC ON SAME TANGENT')");
            ok = false;
        }
    }
    SpiralElements e;
    if (ok) {
        const double theta = 3.0 * (phi + 0.0031 * std::pow(171.88733853924697 * phi, 3) * 4.83E-6);
        ok = checked_angle(theta);
        spiral_tangents(std::fabs(chord * std::cos(phi)), std::fabs(chord * std::sin(phi)), theta, e);
    }
    if (ok) {
        auto& S = SPIRCM;
        S.spiral_number = D.integer(1);
        S.tangent_end = ts;
        S.spiral_pi = pi;
        S.curve_end = sc;
        S.length = e.X / clothoid(1.0, e.theta).x;
        S.degree = 200.0 * e.theta / S.length;
        S.turn = turn;
        S.theta = e.theta;
        S.tangent_direction = tangent;
        double pix = 0, piy = 0;
        KZXTL(tx, ty, tangent, e.long_tangent, pix, piy);
        KZPUT(pi, pix, piy);
        if (listing()) {
            const Dms dc = to_dms(S.degree);
            PALHD(0, 2);
            write("(3X,6HSPIRAL,I5,3H L=,F14.4,4H DC=,I3,'-',I2,'-',F5.2/1X)",
                  {S.spiral_number, S.length, dc.degrees, dc.minutes, dc.seconds});
            const Dms lt = to_dms(user_azimuth(tangent)), st = to_dms(user_azimuth(KZNRM(tangent + turn * e.theta)));
            PALHD(0, 2);
            write("(3X,12HLONG TAN  L=,F14.4,4H AZ=,I4,1H-,I2,1H-,F5.2/1X)", {e.long_tangent, lt.degrees, lt.minutes, lt.seconds});
            PALHD(0, 2);
            write("(3X,12HSHORT TAN L=,F14.4,4H AZ=,I4,1H-,I2,1H-,F5.2/1X)",
                  {e.short_tangent, st.degrees, st.minutes, st.seconds});
            KZPCD(ts);
            KZPCD(pi);
            KZPCD(sc);
        }
    }
    trace("(' =KZSPL EXIT=  AZLT=',F20.12,', ANG1=',F20.12)", {tangent, chord_direction});
}

void KZCOM() {
    trace("(' =KZCOM ENTRY=')");
    auto& D = DATACM;
    const double length = D.rdata(6);
    const double d1 = typed_angle(D.rdata(7)), d2 = typed_angle(D.rdata(8));
    double turn = 0;
    bool ok = user_turn(D.rdata(9), turn) && valid_length(length) && valid_degree(d1) && valid_degree(d2);
    CompoundSpiral c;
    if (ok) {
        c = compound_spiral(length, d1, d2);
        // Its tangents divide by the sine of the whole turn; two degrees so
        // close that the clothoid's origin lies turns behind leave no
        // spiral the series can give.
        ok = checked_angle(c.theta);
        if (ok && !(c.origin_angle <= kOriginAngleLimit)) {
            error_line("(2X,'DEGREES OF CURVE TOO CLOSE FOR A SPIRAL')");
            ok = false;
        }
    }
    double bx = 0, by = 0, sx = 0, sy = 0;
    if (ok) {
        const bool b_ok = read_point(D.integer(2), bx, by);
        ok = read_point(D.integer(3), sx, sy) && b_ok;
    }
    double a = 0, back = 0;
    if (ok) {
        KZINV(bx, by, sx, sy, a, back);
        if (!(back > 0.0)) {
            error_line("(2X,'TANGENT LENGTH IS ZERO')");
            ok = false;
        }
    }
    if (ok) {
        const std::int16_t pi = D.integer(4), end = D.integer(5);
        double pix = 0, piy = 0, ex = 0, ey = 0;
        KZXTL(sx, sy, a, c.t1, pix, piy);
        KZPUT(pi, pix, piy);
        const double forward = KZNRM(a + turn * c.theta);
        KZXTL(pix, piy, forward, c.t2, ex, ey);
        KZPUT(end, ex, ey);
        // The compound spiral is no spiral from a tangent: the computations
        // on the defined spiral have none until one is defined again.
        SPIRCM.spiral_number = -1;
        SPIRCM.spiral_pi = pi;
        SPIRCM.turn = turn;
        PALHD(0, 2);
        write("(3X,15HCOMPOUND SPIRAL,I5/1X)", {D.integer(1)});
        KZPCD(D.integer(3));
        KZPCD(pi);
        KZPCD(end);
        PALHD(0, 2);
        write("(3X,12HTANGENTS T1=,F14.4,4H T2=,F14.4/1X)", {c.t1, c.t2});
        PALHD(0, 2);
        azimuth_line("(3X,8HBACK AZ=,I4,1H-,I2,1H-,F5.2/1X)", a);
        PALHD(0, 2);
        azimuth_line("(3X,11HFORWARD AZ=,I4,1H-,I2,1H-,F5.2/1X)", forward);
    }
    trace("(' =KZCOM EXIT=')");
}

void KZCSP() {
    trace("(' =KZCSP ENTRY=')");
    auto& D = DATACM;
    const double ell = D.rdata(2);
    double tx = 0, ty = 0;
    if (!spiral_defined()) {
    } else if (ell > SPIRCM.length) {
        error_line("(2X,'ARC GREATER THAN SPIRAL LENGTH')");
    } else if (!(ell >= 0.0)) {
        error_line("(2X,'ARC LESS THAN ZERO')");
    } else if (read_point(SPIRCM.tangent_end, tx, ty)) {
        const std::int16_t n = D.integer(1);
        const SpiralPoint p = point_on_spiral(tx, ty, ell);
        KZPUT(n, p.x, p.y);
        if (listing()) {
            KZPCD(n);
            PALHD(0, 2);
            const Dms az = to_dms(user_azimuth(p.direction));
            write("(3X,'SPIRAL ',I5,' ARC=',F14.4,3X,'AZIMUTH=',I3,'-',I2,'-',F5.2/1X)",
                  {SPIRCM.spiral_number, ell, az.degrees, az.minutes, az.seconds});
        }
    }
    trace("(' =KZCSP EXIT=')");
}

void KZSPF() {
    trace("(' =KZSPF ENTRY=')");
    auto& D = DATACM;
    const std::int16_t foot = D.integer(1);
    double px = 0, py = 0, tx = 0, ty = 0, pix = 0, piy = 0, cx = 0, cy = 0;
    if (spiral_defined()) {
        const bool p_ok = read_point(D.integer(2), px, py);
        const bool t_ok = read_point(SPIRCM.tangent_end, tx, ty);
        const bool pi_ok = read_point(SPIRCM.spiral_pi, pix, piy);
        const bool c_ok = read_point(SPIRCM.curve_end, cx, cy);
        // From each end the point must lie within 90 degrees of the spiral PI.
        auto beside = [&](double x, double y) {
            const double d = std::fabs(direction(x, y, px, py) - direction(x, y, pix, piy));
            return !(std::fabs(d - CONSCM.pi) < CONSCM.half_pi);
        };
        if (!p_ok || !t_ok || !pi_ok || !c_ok || !beside(tx, ty) || !beside(cx, cy)) {
            warning_line("(2X,'OFFSET DOES NOT INTERSECT SPIRAL OR ALSO INTERSECTS TANGENT OR CURVE')");
            clear_point(foot);
        } else {
            const double L = SPIRCM.length;
            double ell = L / 2.0, step = L / 2.0;
            SpiralPoint f = point_on_spiral(tx, ty, ell);
            for (int pass = 0; pass < kFootPasses; ++pass) {
                double az = 0, d = 0;
                KZINV(f.x, f.y, px, py, az, d);
                const double v = d * std::cos(az - (f.direction - CONSCM.pi));
                trace("(' =KZSPF PASS=  ARC=',F20.12,', V=',F20.12)", {ell, v});
                if (std::fabs(v) <= kFootTolerance) break;
                step /= 2.0;
                ell = v < 0.0 ? ell + step : ell - step;
                f = point_on_spiral(tx, ty, ell);
            }
            KZPUT(foot, f.x, f.y);
            if (listing()) {
                KZPCD(foot);
                PALHD(0, 2);
                write("(3X,'ARC FROM PT',I5,' TO PT',I5,' =',F14.4,2X,'OFFSET=',F14.4/1X)",
                      {SPIRCM.tangent_end, foot, ell, distance(f.x, f.y, px, py)});
            }
        }
    }
    trace("(' =KZSPF EXIT=')");
}

void KZLIN() {
    trace("(' =KZLIN ENTRY=')");
    auto& D = DATACM;
    const std::int16_t n = D.integer(1);
    if (spiral_defined()) {
        double a[2] = {}, b[2] = {}, tx = 0, ty = 0, cx = 0, cy = 0;
        const bool a_ok = read_point(D.integer(2), a[0], a[1]);
        const bool b_ok = read_point(D.integer(3), b[0], b[1]);
        const bool t_ok = read_point(SPIRCM.tangent_end, tx, ty);
        const bool c_ok = read_point(SPIRCM.curve_end, cx, cy);
        const double L = SPIRCM.length;
        bool found = false;
        SpiralPoint hit;
        double hit_arc = 0;
        if (a_ok && b_ok && t_ok && c_ok && distance_to_line(a, b, cx, cy) <= L && distance_to_line(a, b, tx, ty) <= L) {
            double ell = distance_to_line(a, b, tx, ty);
            bool left_behind = false;
            for (int pass = 0; pass < kMarchPasses && ell <= L; ++pass) {
                const SpiralPoint p = point_on_spiral(tx, ty, ell);
                const double d = distance_to_line(a, b, p.x, p.y);
                if (d <= kMarchTolerance) {
                    if (found && left_behind) {
                        if (second_is_nearer(D.integer(4), hit.x, hit.y, p.x, p.y)) {
                            hit = p;
                            hit_arc = ell;
                        }
                        break;
                    }
                    found = true;
                    hit = p;
                    hit_arc = ell;
                    ell += kMarchTolerance;
                } else {
                    if (found) left_behind = true;
                    ell += d;
                }
            }
        }
        if (found) {
            KZPUT(n, hit.x, hit.y);
            arc_line("(3X,'ARC FROM PT',I5,' TO PT',I5,' =',F14.4/1X)", n, hit_arc);
        } else {
            no_crossing(n, false);
        }
    }
    trace("(' =KZLIN EXIT=')");
}

void KZCUR() {
    trace("(' =KZCUR ENTRY=')");
    auto& D = DATACM;
    const std::int16_t n = D.integer(1);
    const double rho = D.rdata(2);
    if (spiral_defined()) {
        double ox = 0, oy = 0, tx = 0, ty = 0, cx = 0, cy = 0;
        const bool o_ok = read_point(D.integer(3), ox, oy);
        const bool t_ok = read_point(SPIRCM.tangent_end, tx, ty);
        const bool c_ok = read_point(SPIRCM.curve_end, cx, cy);
        bool found = false;
        SpiralPoint hit;
        double hit_arc = 0;
        if (o_ok && t_ok && c_ok) {
            const bool tangent_inside = distance(tx, ty, ox, oy) <= rho;
            const bool curve_inside = distance(cx, cy, ox, oy) <= rho;
            SpiralPoint fwd, bwd;
            double fwd_arc = 0, bwd_arc = 0;
            const bool by_fwd = !tangent_inside && march_to_circle(tx, ty, ox, oy, rho, tx, ty, true, fwd, fwd_arc);
            const bool by_bwd = !curve_inside && march_to_circle(tx, ty, ox, oy, rho, cx, cy, false, bwd, bwd_arc);
            if (by_fwd && by_bwd) {
                const bool back = second_is_nearer(D.integer(4), fwd.x, fwd.y, bwd.x, bwd.y);
                hit = back ? bwd : fwd;
                hit_arc = back ? bwd_arc : fwd_arc;
                found = true;
            } else if (by_fwd || by_bwd) {
                hit = by_fwd ? fwd : bwd;
                hit_arc = by_fwd ? fwd_arc : bwd_arc;
                found = true;
            }
        }
        if (found) {
            KZPUT(n, hit.x, hit.y);
            arc_line("(10X,'ARC FROM PT',I5,' TO PT',I5,' =',F14.4/1X)", n, hit_arc);
        } else {
            no_crossing(n, true);
        }
    }
    trace("(' =KZCUR EXIT=')");
}

void KZSPS() {
    trace("(' =KZSPS ENTRY=')");
    auto& D = DATACM;
    const std::int16_t n = D.integer(1), t2 = D.integer(2);
    const double a2 = D.rdata(3), l2 = D.rdata(4), r2 = D.rdata(5) * CONVCM.angle_sense;
    if (spiral_defined() && valid_length(l2)) {
        if (!(std::fabs(r2) > 0.0)) {
            error_line("(2X,'RADIUS IS ZERO')");
        } else {
            double tx = 0, ty = 0, sx = 0, sy = 0;
            const bool t_ok = read_point(SPIRCM.tangent_end, tx, ty);
            const bool s_ok = read_point(t2, sx, sy);
            SpiralCrossing c;
            const double r1 = 100.0 / SPIRCM.degree * SPIRCM.turn;
            if (t_ok && s_ok &&
                spiral_crossing(tx, ty, SPIRCM.tangent_direction, SPIRCM.length, r1, sx, sy, a2, l2, r2, c)) {
                KZPUT(n, c.x, c.y);
                if (listing()) {
                    KZPCD(n);
                    PALHD(0, 2);
                    write("(3X,'SPIRAL DIST FROM PT',I5,' TO INTERSECTION PT',I5,' =',F14.4)", {SPIRCM.tangent_end, n, c.arc1});
                    write("(3X,'SPIRAL DIST FROM PT',I5,' TO INTERSECTION PT',I5,' =',F14.4)", {t2, n, c.arc2});
                    PALHD(1, 0);
                }
            } else {
                no_crossing(n, true);
            }
        }
    }
    trace("(' =KZSPS EXIT=')");
}

void KZFIT() {
    trace("(' =KZFIT ENTRY=')");
    auto& D = DATACM;
    const int n = D.integer(1);
    const std::int16_t b = D.integer(2), pi = D.integer(3);
    const double degree = typed_angle(D.rdata(4));
    const double l1 = D.rdata(5), l2 = D.rdata(6);
    const double deflection = typed_angle(D.rdata(7));
    double turn = 0;
    bool ok = new_point_range(n + 1, n + kFitPoints) && user_turn(D.rdata(8), turn) && valid_degree(degree) &&
              valid_length(l1) && valid_length(l2);
    if (ok && !(deflection > kAngleTolerance && deflection < CONSCM.pi - kAngleTolerance)) {
        error_line("(2X,'INVALID DEFLECTION ANGLE')");
        ok = false;
    }
    SpiralFit f;
    if (ok) {
        f = spiral_fit(degree, l1, l2, deflection);
        ok = checked_angle(f.theta1) && checked_angle(f.theta2);
        if (ok && !(f.curve_angle > kAngleTolerance)) {
            error_line("(2X,'CURVE ANGLE IS ZERO OR LESS')");
            ok = false;
        }
    }
    double bx = 0, by = 0, px = 0, py = 0;
    if (ok) {
        const bool b_ok = read_point(b, bx, by);
        ok = read_point(pi, px, py) && b_ok;
    }
    double back = 0, back_length = 0;
    if (ok) {
        KZINV(px, py, bx, by, back, back_length);
        if (!(back_length > 0.0)) {
            error_line("(2X,'TANGENT LENGTH IS ZERO')");
            ok = false;
        }
    }
    if (ok) {
        auto& S = SPIRCM;
        S.spiral_number = static_cast<std::int16_t>(n);
        S.degree = degree;
        S.turn = turn;
        D.rdata(11) = l2;
        D.rdata(9) = deflection;
        D.rdata(10) = f.curve_angle;
        double tsx = 0, tsy = 0;
        KZXTL(px, py, back, f.pi_to_ts, tsx, tsy);
        const auto ts = static_cast<std::int16_t>(n + 1), st = static_cast<std::int16_t>(n + 7);
        KZPUT(ts, tsx, tsy);
        D.rdata(1) = n;
        D.rdata(2) = b;
        D.rdata(3) = n + 1;
        D.rdata(4) = n + 2;
        D.rdata(5) = n + 3;
        D.rdata(6) = l1;
        D.rdata(7) = CONVCM.angle_sense * degree;
        D.rdata(8) = turn * CONVCM.angle_sense;
        D.rdata(12) = pi;
        // Entry spiral, curve, exit spiral: each step rewrites the decoded
        // command for the next and prints its own report.
        if (lay_out_spiral() && lay_out_simple_curve() && lay_out_spiral()) {
            double sx = 0, sy = 0;
            read_point(st, sx, sy);
            if (listing()) {
                PALHD(0, 1);
                write("(3X,'FROM PT',I5,' TO PT',I5,' DIST =',F14.4)", {ts, pi, f.pi_to_ts});
                PALHD(1, 1);
                write("(3X,'FROM PT',I5,' TO PT',I5,' DIST =',F14.4)", {pi, st, distance(px, py, sx, sy)});
                std::array<std::int16_t, 14> texts{};
                rt::fixtext::pack2("   DEFLECTION CURVE CENTRAL ", texts);
                const std::span<const std::int16_t> all(texts);
                const Dms i = to_dms(deflection), dc = to_dms(f.curve_angle);
                PALHD(1, 1);
                write("(3X,7A2,'ANGLE =',I4,'-',I2,'-',F5.2)", {rt::Item::words(all.first(7)), i.degrees, i.minutes, i.seconds});
                PALHD(0, 1);
                write("(3X,7A2,'ANGLE =',I4,'-',I2,'-',F5.2)", {rt::Item::words(all.last(7)), dc.degrees, dc.minutes, dc.seconds});
                PALHD(1, 0);
            }
            // The radial from the PI through the curve's centre.
            double x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
            read_point(static_cast<std::int16_t>(n + 2), x2, y2);
            read_point(static_cast<std::int16_t>(n + 3), x3, y3);
            read_point(static_cast<std::int16_t>(n + 4), x4, y4);
            const double R = 100.0 / degree;
            double rx = 0, ry = 0, az = 0, to_centre = 0, mx = 0, my = 0;
            KZXTL(x3, y3, direction(x2, y2, x4, y4) + turn * CONSCM.half_pi, R, rx, ry);
            KZINV(px, py, rx, ry, az, to_centre);
            const auto radial = static_cast<std::int16_t>(n + kFitPoints);
            KZXTL(px, py, az, to_centre - R, mx, my);
            KZPUT(radial, mx, my);
            if (listing()) {
                PALHD(0, 1);
                write("(3X,'RADIAL FROM PT',I5,' INTERSECTS ALIGNMENT AT PT',I5)", {pi, radial});
                PALHD(0, 1);
                write("(3X,'OFFSET =',F14.4)", {to_centre - R});
                KZPCD(radial);
            }
        }
    }
    trace("(' =KZFIT EXIT=')");
}

}  // namespace palvik
