/*
 * Fits one circular arc between two tangents, or lays it out from its PC, and stores the result as
 * points and, for the alignment curve and the curve from points, as the current curve ALNCM. KZALI
 * and KZSCU take the decoded command from DATACM and choose by its number. A fit runs in a fixed
 * order: tangents fills the azimuths, turn and central angle, then curve_by_radius or
 * curve_by_tangent adds the size and, through place, the coordinates. These functions write to no
 * shared block, so a refused curve is simply dropped. ALNCM is written only once the curve has
 * been accepted.
 */
#include "palvik/geometry/curves.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/spiral.h"
#include "palvik/core/station.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// Commands below 106 fit the current curve, 106 and above a curve as points.
constexpr int kFirstPointsCurve = 106;
// KZALI tells its two kinds of command apart by this one comparison, so the build stops if either
// number moves across the split.
static_assert(cmd::kAlignmentCurve < kFirstPointsCurve && cmd::kTangentCurve >= kFirstPointsCurve);

// A central angle closer than this to 0 or to a half turn (radians, about
// 2E-5 seconds of arc) is taken as one: the tangent or the radius of such a
// curve has no finite value.
constexpr double kAngleTolerance = 1.0E-10;

// The station of the back point that continues the stationing of the curve
// before.
constexpr double kContinueStationing = -1.0;

// The spiral step after a simple curve lays out points up to the spiral
// number + 7.
constexpr int kFollowOnPoints = 7;

// The value none writes nothing. Callers rely on that when a point was undefined:
// read_tangent_points has reported it already, and the fault is still none.
void fault_line(CurveFault fault) {
    switch (fault) {
        case CurveFault::none: break;
        case CurveFault::zero_tangent: error_line("(2X,'TANGENT LENGTH IS ZERO')"); break;
        case CurveFault::in_line: error_line("(2X,'TANGENTS IN LINE')"); break;
        case CurveFault::reversed: error_line("(2X,'TANGENTS REVERSED')"); break;
        case CurveFault::negative_tangent: error_line("(2X,'TANGENT LENGTH IS NEGATIVE')"); break;
        case CurveFault::no_radius: error_line("(2X,'UNDEFINED RADIUS')"); break;
    }
}

// The PC, PT and centre of C from its tangent length and radius.
void place(double pix, double piy, TangentCurve& c) {
    // The PC has to be set before the centre, which is reached from it at a quarter turn to the
    // tangent. With back = pi and turn = 1 the azimuth to the centre is pi - pi/2 = pi/2.
    KZXTL(pix, piy, c.back, c.tangent, c.pc_x, c.pc_y);
    KZXTL(pix, piy, c.forward, c.tangent, c.pt_x, c.pt_y);
    KZXTL(c.pc_x, c.pc_y, c.back - c.turn * CONSCM.half_pi, c.radius, c.centre_x, c.centre_y);
}

// Reads the three points of a curve between tangents: each undefined one
// is reported; false when any is.
bool read_tangent_points(std::int16_t b, std::int16_t pi, std::int16_t f, double (&xy)[6]) {
    // Each read is a statement of its own: joined by && the first undefined point would keep the
    // later ones from being read and reported.
    const bool ok_b = read_point(b, xy[0], xy[1]);
    const bool ok_pi = read_point(pi, xy[2], xy[3]);
    const bool ok_f = read_point(f, xy[4], xy[5]);
    return ok_b && ok_pi && ok_f;
}

void stationed_point(std::int16_t n, double x, double y, double station) {
    std::int16_t ier = 0;
    PALPP(n, x, y, 0.0, station, 0.0, 0.0, ier);
    KZPCD(n);
}

// Commands below 106.
void alignment_curve() {
    // The fit is worked out in the local c and reaches ALNCM and the points only after the fault
    // test. A radius above zero takes precedence over a tangent length, and a tangent length over
    // the distance from the back point to the PC.
    auto& D = DATACM;
    const std::int16_t pc = D.integer(5), centre = D.integer(6), pt = D.integer(7);
    double xy[6];
    TangentCurve c;
    CurveFault fault = CurveFault::none;
    bool defined = read_tangent_points(D.integer(2), D.integer(3), D.integer(4), xy);
    if (defined) {
        fault = tangents(xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], c);
        if (fault == CurveFault::none) {
            if (D.rdata(8) > 0.0) {
                curve_by_radius(xy[2], xy[3], D.rdata(8), c);
            } else {
                // Item 11 is the distance from the back point to the PC, so the tangent is what
                // remains of the back length: 300 - 200 = 100. A distance equal to the back length
                // ends as a zero tangent, a longer one as a negative tangent.
                const double t = D.rdata(9) > 0.0 ? D.rdata(9) : c.back_length - D.rdata(11);
                fault = curve_by_tangent(xy[2], xy[3], t, c);
            }
        }
    }
    if (!defined || fault != CurveFault::none) {
        // Nothing is stored: the current curve stays as it was.
        fault_line(fault);
        clear_point(pc);
        clear_point(centre);
        clear_point(pt);
        return;
    }
    // This is negative when the tangent is longer than the back length; the PC then gets a smaller
    // station than the back point. The arc length below needs the central angle in radians: 100 *
    // 1.5708 = 157.08.
    const double to_pc = c.back_length - c.tangent;
    const double length = c.radius * c.delta;
    double back_station = D.rdata(10);
    // The PT station of the curve before must be read here, because the assignments below
    // overwrite it. If it was 1000 and the PC lies 200 from the back point, the new PC station is
    // 1200. The comparison is exact, so -1 cannot serve as an ordinary back station.
    if (back_station == kContinueStationing) {
        if (ALNCM.curve_number < 0) {
            error_line("(2X,'NO PREVIOUS CURVE TO DEFINE STATIONING')");
        } else {
            back_station = ALNCM.pt_station;
        }
    }
    auto& A = ALNCM;
    A.curve_number = D.integer(1);
    A.turn = c.turn;
    A.radius = c.radius;
    A.back_direction = c.back;
    A.forward_direction = c.forward;
    A.pc_point = pc;
    A.pt_point = pt;
    A.radius_point = centre;
    A.pc_station = back_station + to_pc;
    A.pt_station = A.pc_station + length;
    // The radials point outwards from the centre, opposite to the azimuth by which place reaches
    // it. With back = pi, forward = pi/2 and turn = 1 they are 3*pi/2 and 0. They are not brought
    // into one turn here, so a reader of ALNCM may meet values outside it.
    A.pc_radial = c.back + c.turn * CONSCM.half_pi;
    A.pt_radial = c.forward - c.turn * CONSCM.half_pi;
    if (LINECM.listing_switch >= 0) {
        const Dms delta = to_dms(c.delta);
        const StationText pc_text = station_text(A.pc_station), pt_text = station_text(A.pt_station);
        // Turns the internal turn back into the user's sign, the reverse of sign * angle_sense in
        // curve_from_points.
        const auto sign = static_cast<std::int16_t>(c.turn * CONVCM.angle_sense);
        PALHD(1, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(' CURVE',I5,2X,'SIGN',I3,3X,'R=',F11.4,3X,'TAN=',F11.4)",
                                     {A.curve_number, sign, c.radius, c.tangent});
        rt::checked::write_formatted(LINECM.MOUT,
                                     "(2X,'NB TO PC=',F10.4,3X,'CURVE LENGTH=',F10.4,3X,'DEFL=',I3,'-',I2,'-',F5.2)",
                                     {to_pc, length, delta.degrees, delta.minutes, delta.seconds});
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'STA PC=',16A1,10X,'STA PT=',16A1/1X)",
                                     {rt::Item::words(pc_text), rt::Item::words(pt_text)});
    }
    // Storing does not depend on the listing switch. The centre lies off the alignment and has no
    // station, so it is stored by coordinates alone.
    stationed_point(pc, c.pc_x, c.pc_y, A.pc_station);
    stationed_point(pt, c.pt_x, c.pt_y, A.pt_station);
    KZPUT(centre, c.centre_x, c.centre_y);
    KZPCD(centre);
}

// A new point of the tangent curve that cannot be made: stored undefined,
// and reported as such by its point line.
void undefined_point(std::int16_t n) {
    KZPUT(n, kNull, kNull);
    KZPCD(n);
}

// Commands 106 and above.
void tangent_curve() {
    auto& D = DATACM;
    const std::int16_t p1 = D.integer(1), p3 = D.integer(3);
    const std::int16_t pc = D.integer(4), centre = D.integer(5), pt = D.integer(6);
    // Without a radius the size of the arc comes from a point that already exists: a PC number
    // equal to P1, or a PT number equal to P3, makes the arc start or end there, and that point is
    // not stored again. With a radius both flags are false, so the PC and PT are stored even under
    // those numbers.
    const bool radius_given = D.ND > 7;
    const bool pc_is_p1 = !radius_given && pc == p1;
    const bool pt_is_p3 = !radius_given && pt == p3;
    double xy[6];
    TangentCurve c;
    CurveFault fault = CurveFault::none;
    const bool defined = read_tangent_points(p1, D.integer(2), p3, xy);
    if (defined) fault = tangents(xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], c);
    if (defined && fault == CurveFault::none) {
        if (radius_given) {
            if (D.rdata(8) > 0.0) {
                curve_by_radius(xy[2], xy[3], D.rdata(8), c);
            } else {
                fault = CurveFault::no_radius;
            }
        } else if (pc_is_p1) {
            // The arc starts at P1, so the tangent is the whole back length. If that is 120, the
            // PT lies 120 from the PI on the forward tangent, however far away P3 is.
            fault = curve_by_tangent(xy[2], xy[3], c.back_length, c);
        } else if (pt_is_p3) {
            fault = curve_by_tangent(xy[2], xy[3], c.forward_length, c);
        } else {
            fault = CurveFault::no_radius;
        }
    }
    if (!defined || fault != CurveFault::none) {
        fault_line(fault);
        // A tangent point that is also an input point is spared, since a failed fit is no reason
        // to lose its coordinates.
        if (!pc_is_p1) undefined_point(pc);
        undefined_point(centre);
        if (!pt_is_p3) undefined_point(pt);
        return;
    }
    if (!pc_is_p1) KZPUT(pc, c.pc_x, c.pc_y);
    KZPCD(pc);
    KZPUT(centre, c.centre_x, c.centre_y);
    KZPCD(centre);
    if (!pt_is_p3) KZPUT(pt, c.pt_x, c.pt_y);
    KZPCD(pt);
}

// Command 35.
void curve_from_points() {
    auto& D = DATACM;
    const std::int16_t pc = D.integer(2), pi = D.integer(4), pt = D.integer(5), centre = D.integer(7);
    const std::int16_t sign = D.integer(8);
    double pc_xy[6], pt_xy[6];
    std::int16_t pc_ok = 0, pt_ok = 0;
    // The tangent points are read with all their values because PALPP stores them again below: the
    // first three go back as read, while the stations come from the command.
    PALPG(pc, pc_xy[0], pc_xy[1], pc_xy[2], pc_xy[3], pc_xy[4], pc_xy[5], pc_ok);
    PALPG(pt, pt_xy[0], pt_xy[1], pt_xy[2], pt_xy[3], pt_xy[4], pt_xy[5], pt_ok);
    double pix = 0, piy = 0, cx = 0, cy = 0;
    const bool pi_ok = read_point(pi, pix, piy);
    const bool centre_ok = read_point(centre, cx, cy);
    // A point without coordinates gives the curve no direction: the current
    // curve stays as it was and nothing is stored.
    if (pc_ok != 1 || pt_ok != 1 || !pi_ok || !centre_ok || !(pc_xy[0] < kNull) || !(pt_xy[0] < kNull)) return;
    if (!valid_sign(sign)) return;
    double pc_radial = 0, radius = 0, pt_radial = 0, r2 = 0, back = 0, forward = 0, d = 0;
    // The radius is the distance from the centre to the PC; the PT supplies only its radial
    // direction.
    KZINV(cx, cy, pc_xy[0], pc_xy[1], pc_radial, radius);
    KZINV(cx, cy, pt_xy[0], pt_xy[1], pt_radial, r2);
    if (!(radius > 0.0)) return error_line("(2X,'RADIUS IS ZERO')");
    KZINV(pix, piy, pc_xy[0], pc_xy[1], back, d);
    KZINV(pix, piy, pt_xy[0], pt_xy[1], forward, d);
    std::int16_t ier = 0;
    PALPP(pc, pc_xy[0], pc_xy[1], pc_xy[2], D.rdata(3), 0.0, kNull, ier);
    PALPP(pt, pt_xy[0], pt_xy[1], pt_xy[2], D.rdata(6), 0.0, kNull, ier);
    auto& A = ALNCM;
    A.curve_number = D.integer(1);
    A.turn = sign * CONVCM.angle_sense;
    A.radius = radius;
    A.back_direction = back;
    A.forward_direction = forward;
    A.pc_point = pc;
    A.pt_point = pt;
    A.radius_point = centre;
    A.pc_station = D.rdata(3);
    A.pt_station = D.rdata(6);
    A.pc_radial = pc_radial;
    A.pt_radial = pt_radial;
}

}  // namespace

bool valid_sign(std::int16_t sign) {
    if (sign == 1 || sign == -1) return true;
    error_line("(2X,'CURVE SIGN MUST BE 1 OR -1')");
    return false;
}

// Expects a degree already brought into one turn: a typed -5 degrees arrives as 355 and fails the
// upper bound. Zero must not pass, because simple_curve divides by the degree.
bool valid_degree(double degree) {
    // A degree typed as 0 or less reads, turned into one turn, as 0 or as
    // more than a half turn.
    if (degree > 0.0 && degree <= CONSCM.pi) return true;
    error_line("(2X,'INVALID DEGREE OF CURVE')");
    return false;
}

void azimuth_line(std::string_view layout, double az) {
    const Dms a = to_dms(user_azimuth(az));
    rt::checked::write_formatted(LINECM.MOUT, layout, {a.degrees, a.minutes, a.seconds});
}

// DELTA must stay off a half turn, where the tangent and the external distance have no finite
// value. For R = 100 and DELTA = pi/2 the tangent is 100, the length 157.08, the external distance
// 41.42 and the chord 141.42.
CurveElements curve_elements(double R, double DELTA) {
    CurveElements e;
    const double half = DELTA / 2.0;
    e.tangent = R * std::tan(half);
    e.length = R * DELTA;
    e.external = R / std::cos(half) - R;
    e.chord = 2.0 * R * std::sin(half);
    e.degree_arc = 100.0 / R;
    // No 100-unit chord with a usable half angle exists up to R = 50, where the root would be zero
    // or undefined. For R = 100 the result is 2 * atan(50 / 86.60), or 60 degrees, against 57.30
    // by the arc definition.
    e.degree_chord = R > 50.0 ? 2.0 * std::atan(50.0 / std::sqrt(R * R - 2500.0)) : 0.0;
    return e;
}

// Both azimuths lead away from the PI, so on a straight line they differ by a half turn, and the
// deflection is the departure from that. With BACK = pi and FORWARD = pi/2, t is 3*pi/2: a left
// turn of pi/2.
void tangent_turn(double BACK, double FORWARD, int& TURN, double& DELTA) {
    const double t = KZNRM(FORWARD - BACK);
    TURN = t - CONSCM.pi >= 0.0 ? 1 : -1;
    DELTA = std::fabs(t - CONSCM.pi);
}

CurveFault tangents(double BX, double BY, double PIX, double PIY, double FX, double FY, TangentCurve& C) {
    KZINV(PIX, PIY, BX, BY, C.back, C.back_length);
    KZINV(PIX, PIY, FX, FY, C.forward, C.forward_length);
    // The negated comparison also catches a length that is not a number. It stands before
    // tangent_turn because a tangent of no length has no direction to compare.
    if (!(C.back_length > 0.0) || !(C.forward_length > 0.0)) return CurveFault::zero_tangent;
    tangent_turn(C.back, C.forward, C.turn, C.delta);
    if (C.delta < kAngleTolerance) return CurveFault::in_line;
    if (CONSCM.pi - C.delta < kAngleTolerance) return CurveFault::reversed;
    return CurveFault::none;
}

// C must have passed through tangents, which supplies the central angle, turn and azimuths used
// here. R is not tested; the callers in this file pass only values above zero.
void curve_by_radius(double PIX, double PIY, double R, TangentCurve& C) {
    C.radius = R;
    C.tangent = R * std::tan(C.delta / 2.0);
    place(PIX, PIY, C);
}

// The inverse of curve_by_radius, with the same need for tangents first. A refused T returns
// before C is changed, and a T that is not a number is reported as negative.
CurveFault curve_by_tangent(double PIX, double PIY, double T, TangentCurve& C) {
    if (T == 0.0) return CurveFault::zero_tangent;
    if (!(T > 0.0)) return CurveFault::negative_tangent;
    C.tangent = T;
    C.radius = T / std::tan(C.delta / 2.0);
    place(PIX, PIY, C);
    return CurveFault::none;
}

// Goes from the PC along A to the PI, turns there by the central angle and goes the same length on
// to the PT. D = 0.5 and DELTA = pi/2 give a radius and tangent of 200 and an arc of 314.16. D
// must not be zero nor DELTA a half turn; lay_out_simple_curve tests both.
SimpleCurve simple_curve(double PCX, double PCY, double A, int TURN, double D, double DELTA) {
    SimpleCurve s;
    s.radius = 100.0 / D;
    s.tangent = s.radius * std::tan(DELTA / 2.0);
    s.length = s.radius * DELTA;
    KZXTL(PCX, PCY, A, s.tangent, s.pi_x, s.pi_y);
    s.forward = KZNRM(A + TURN * DELTA);
    KZXTL(s.pi_x, s.pi_y, s.forward, s.tangent, s.pt_x, s.pt_y);
    return s;
}

void KZALI() {
    trace("(' =KZALI ENTRY=')");
    if (DATACM.NMCMD < kFirstPointsCurve) {
        alignment_curve();
    } else {
        tangent_curve();
    }
    trace("(' =KZALI EXIT=')");
}

// All tests come before the first KZPUT, and each failure leaves through refuse, which clears the
// PI and PT. Printing depends on the listing switch, but the points and the rewritten command do
// not.
bool lay_out_simple_curve() {
    auto& D = DATACM;
    const std::int16_t pi = D.integer(4), pt = D.integer(5);
    const double degree = KZNRM(CONVCM.angle_sense * D.rdata(6));
    const double delta = KZNRM(CONVCM.angle_sense * D.rdata(7));
    const std::int16_t sign = D.integer(8);
    const bool follow_on = D.rdata(12) != 0.0;
    auto refuse = [&] {
        clear_point(pi);
        clear_point(pt);
        return false;
    };
    if (!valid_sign(sign)) return refuse();
    if (!valid_degree(degree)) return refuse();
    // Only the half turn itself is refused. A larger central angle passes and gives a negative
    // tangent length: for 270 degrees the factor is tan(135 degrees) = -1.
    if (std::fabs(delta - CONSCM.pi) < kAngleTolerance) {
        error_line("(2X,'CENTRAL ANGLE IS 180 DEGREES')");
        return refuse();
    }
    const int spiral = SPIRCM.spiral_number;
    // The numbers for the spiral that follows are checked before the curve itself is stored.
    // Spiral number 20 needs 21 to 27.
    if (follow_on && !new_point_range(spiral + 1, spiral + kFollowOnPoints)) return refuse();
    double x1 = 0, y1 = 0, xc = 0, yc = 0;
    const bool defined = read_point(D.integer(2), x1, y1);
    // The second point is read first in this condition, so that an undefined first point does not
    // keep it from being reported.
    if (!read_point(D.integer(3), xc, yc) || !defined) return refuse();
    double a = 0, d = 0;
    KZINV(x1, y1, xc, yc, a, d);
    if (!(d > 0.0)) {
        error_line("(2X,'TANGENT LENGTH IS ZERO')");
        return refuse();
    }
    const int turn = sign * CONVCM.angle_sense;
    const SimpleCurve s = simple_curve(xc, yc, a, turn, degree, delta);
    KZPUT(pi, s.pi_x, s.pi_y);
    KZPUT(pt, s.pt_x, s.pt_y);
    if (LINECM.listing_switch >= 0) {
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(3X,'SIMPLE CURVE',I5/1X)", {D.integer(1)});
        KZPCD(D.integer(3));
        KZPCD(pi);
        KZPCD(pt);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(8X,'TAN LENGTH = ',F14.4,5X,'CURVE LENGTH = ',F14.4)",
                                     {s.tangent, s.length});
        PALHD(1, 1);
        azimuth_line("(39X,'BACK AZIMUTH =',I4,'-',I2,'-',F5.2)", a);
        PALHD(0, 2);
        azimuth_line("(36X,'FORWARD AZIMUTH =',I4,'-',I2,'-',F5.2/1X)", s.forward);
    }
    if (follow_on) {
        // The exit spiral of a spiral-curve-spiral fit, laid out backwards
        // from the curve's end with the first spiral's degree and turn.
        D.rdata(1) = spiral;
        // The items of the current command are overwritten from here on, so this block must stay
        // last; pi and pt are local copies. For spiral number 20 the new points are 27 and 26.
        D.rdata(2) = pi;
        D.rdata(3) = spiral + kFollowOnPoints;
        D.rdata(4) = spiral + kFollowOnPoints - 1;
        D.rdata(5) = pt;
        D.rdata(6) = -D.rdata(11);
        D.rdata(7) = CONVCM.angle_sense * SPIRCM.degree;
        D.rdata(8) = SPIRCM.turn * CONVCM.angle_sense;
    }
    return true;
}

void KZSCU() {
    trace("(' =KZSCU ENTRY=')");
    if (DATACM.NMCMD == cmd::kCurveFromPoints) {
        curve_from_points();
    } else {
        // The result is not needed here, since a refusal has already cleared the new points.
        lay_out_simple_curve();
    }
    trace("(' =KZSCU EXIT=')");
}

}  // namespace palvik
