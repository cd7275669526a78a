/*
 * Converts between station with offset and coordinates, on two kinds of line. KZOFF works on the
 * current curve: current_curve copies it from ALNCM into a CurveFrame, and set_out_on_curve and
 * station_on_curve are each other's inverse on it. KZPOA works on a stored figure: reference_path
 * reads it and shifts its stations, after which one_point or interval_points places points on its
 * pieces. Both store their results through store_stationed, so a point keeps its station and
 * offset with its coordinates.
 */
#include "palvik/geometry/curvepoints.h"

#include <cmath>
#include <optional>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/path.h"
#include "palvik/core/station.h"
#include "palvik/geometry/stationing.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// Below 38 a point is set out; 38 gives a point's station and offset, and
// above 38 stores its foot as well.
constexpr int kStationOfPoint = 38;
// KZOFF sorts its commands by comparing NMCMD with this number, so a renumbering that broke the
// order would send a command down the wrong branch. This stops the build instead.
static_assert(cmd::kPointOnCurve < kStationOfPoint && cmd::kStationOnCurve == kStationOfPoint &&
              cmd::kFootOnCurve > kStationOfPoint);

// The current curve with its points; false (the point store has reported
// an undefined point) when a point of it has no coordinates.
bool current_curve(CurveFrame& c) {
    const auto& A = ALNCM;
    c.turn = A.turn;
    c.radius = A.radius;
    c.back = A.back_direction;
    c.forward = A.forward_direction;
    c.pc_station = A.pc_station;
    c.pt_station = A.pt_station;
    c.pc_radial = A.pc_radial;
    c.pt_radial = A.pt_radial;
    // All three points are read before the results are combined; joining the calls with && would
    // leave later undefined points unreported.
    const bool pc = read_point(A.pc_point, c.pc_x, c.pc_y);
    const bool pt = read_point(A.pt_point, c.pt_x, c.pt_y);
    const bool centre = read_point(A.radius_point, c.centre_x, c.centre_y);
    return pc && pt && centre;
}

void store_stationed(std::int16_t n, double x, double y, double elevation, double station, double offset) {
    std::int16_t ier = 0;
    PALPP(n, x, y, elevation, station, offset, kNull, ier);
}

// The figure stationed from its reference point: STA0 = the reference
// station minus the point's station along the figure.
bool reference_path(Path& path) {
    // Stations on the path mean the user's stations only after this has succeeded. If the
    // reference point lies 250 along the figure and 1000 was typed for it, restation receives 750,
    // and the point then stands at 1000.
    auto& D = DATACM;
    double x = 0, y = 0;
    if (!read_point(D.integer(2), x, y) || !read_path(D.integer(1), path)) return false;
    const StationOffset at = station_on_path(path, x, y);
    if (at.segment == 0) return false;
    path.restation(D.rdata(3) - at.station);
    return true;
}

// The point at station S, OFFSET to the right, and the piece it lies on;
// beyond the last vertex only when EXTEND (on the last course, or the last
// arc's forward tangent). False when it lies beyond the figure.
bool point_along(const Path& path, double s, double offset, bool extend, double& x, double& y, int& piece) {
    // When this returns false, piece is negative and X and Y are untouched, so neither may be
    // used.
    piece = piece_at_station(path, s);
    if (piece < 0) {
        if (!extend) return false;
        piece = static_cast<int>(path.pieces.size()) - 1;
    }
    point_at_station(path.pieces[static_cast<std::size_t>(piece)], s, offset, x, y);
    return true;
}

void one_point() {
    auto& D = DATACM;
    const std::int16_t n = D.integer(4);
    Path path;
    double x = kNull, y = kNull;
    int piece = 0;
    const double s = D.rdata(5);
    // Beyond the figure's last vertex there is no point to make: a failure
    // like the others, the point stored undefined and reported as such.
    if (reference_path(path) && point_along(path, s, D.rdata(7), false, x, y, piece)) {
        // The elevation is taken only when enough fields were typed (ND above 8); otherwise it is
        // stored as null.
        store_stationed(n, x, y, D.ND > 8 ? D.rdata(9) : kNull, s, D.rdata(7));
    } else {
        store_stationed(n, kNull, kNull, kNull, kNull, kNull);
    }
    KZPCD(n);
}

void interval_points() {
    auto& D = DATACM;
    Path path;
    if (!reference_path(path)) return;
    const double interval = D.rdata(4);
    // Written as a negation so that a NaN is refused too. An interval of 0 or less would keep the
    // counting loop below from ever reaching its end.
    if (!(interval > 0.0)) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID STATION INTERVAL',F7.0)", {interval});
        return;
    }
    const double from = D.ND > 8 ? D.rdata(9) : path.start_station;
    const std::optional<double> to = D.ND > 9 ? std::optional<double>(D.rdata(11)) : std::nullopt;
    const double last = to ? *to : path.end_station();
    // The stations are counted first, so that the run of numbers is known
    // before any point is stored.
    double s0 = std::trunc(from / interval) * interval;
    // Stations fall on whole multiples of the interval, starting at the first one not below from.
    // From 1030 by 50, truncation gives 1000, which is raised to 1050; from -130 it gives -100,
    // which already serves.
    if (s0 < from) s0 += interval;
    int count = 0;
    // Adds the interval up just as the storing loop does, so both meet the same rounded stations.
    // From 1050 to 1210 by 50 the count is 4: 1050, 1100, 1150 and 1200.
    for (double s = s0; s <= last; s += interval) ++count;
    if (count == 0) return;
    const int first = D.integer(5);
    // The whole run must fit: 4 points from number 201 need 201 to 204.
    if (!new_point_range(first, first + count - 1)) return;
    const double offset = D.rdata(7);
    const bool listing = LINECM.listing_switch >= 0;
    int n = first;
    bool headed = false;
    PieceCursor cursor(path);
    double station = s0;
    for (int k = 0; k < count; ++k, station += interval) {
        KZINT();
        // A stop asked for between points ends the run here; points already stored remain.
        if (INTRCM.go_on < 0) return;
        double x = 0, y = 0;
        int piece = cursor.at(station);
        if (piece < 0) piece = static_cast<int>(path.pieces.size()) - 1;  // the extension beyond the last vertex
        point_at_station(path.pieces[static_cast<std::size_t>(piece)], station, offset, x, y);
        const auto number = static_cast<std::int16_t>(n++);
        store_stationed(number, x, y, kNull, station, offset);
        if (!listing) continue;
        // The heading waits for the first point, so a refused run prints none.
        if (!headed) {
            headed = true;
            PALHD(1, 1);
            rt::checked::write_formatted(LINECM.MOUT,
                                         "(2X,'POINT',8X,'C O O R D I N A T E S',13X,'STATION',6X,'ON SEGMENT')", {});
            PALHD(1, 0);
        }
        const PathPiece& on = path.pieces[static_cast<std::size_t>(piece)];
        const auto p = printable(x, y);
        const StationText text = station_text(station);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,I4,2(3X,F14.4),2X,16A1,2X,I5,' -',I5)",
                                     {number, p[0], p[1], rt::Item::words(text), on.start.number, on.end.number});
        PALHD(1, 0);
    }
}

}  // namespace

// The radials point from the centre outward, and turn * O measures along them: with turn 1 a
// positive O lies outside the arc, with turn -1 inside. For radius 500, turn -1 and PC station
// 1000, station 1250 with offset 10 turns 250/500 = 0.5 radian from the PC radial and goes out 490
// from the centre. Stations at or outside PC and PT are set out on the tangents, where the radius
// is not used.
void set_out_on_curve(const CurveFrame& C, double S, double O, double& X, double& Y) {
    double bx = 0, by = 0;
    if (S <= C.pc_station) {
        KZXTL(C.pc_x, C.pc_y, C.back, C.pc_station - S, bx, by);
        KZXTL(bx, by, C.pc_radial, C.turn * O, X, Y);
    } else if (S >= C.pt_station) {
        KZXTL(C.pt_x, C.pt_y, C.forward, S - C.pt_station, bx, by);
        KZXTL(bx, by, C.pt_radial, C.turn * O, X, Y);
    } else {
        KZXTL(C.centre_x, C.centre_y, C.pc_radial + C.turn * (S - C.pc_station) / C.radius, C.radius + C.turn * O, X,
              Y);
    }
}

// Theta is the angle swept from the PC radial in the direction of the turn, delta that of the
// whole arc; a point with theta up to delta is measured from the centre. With radius 500, turn -1,
// PC station 1000, theta 0.5 and the point 490 from the centre, the station is 1250 and the offset
// -(490 - 500) = 10, the values set_out_on_curve would start from.
CurveStation station_on_curve(const CurveFrame& C, double X, double Y) {
    CurveStation r;
    double to_point = 0, d = 0;
    KZINV(C.centre_x, C.centre_y, X, Y, to_point, d);
    const double theta = KZNRM(C.turn * (to_point - C.pc_radial));
    const double delta = KZNRM(C.turn * (C.pt_radial - C.pc_radial));
    if (theta <= delta) {
        r.station = C.pc_station + theta * C.radius;
        r.offset = C.turn * (d - C.radius);
        KZXTL(C.centre_x, C.centre_y, to_point, C.radius, r.foot_x, r.foot_y);
        return r;
    }
    // Beyond the arc: the bisector of the outside angle chooses the tangent.
    const bool back = theta >= delta / 2.0 + CONSCM.pi;
    // For delta 1 the dividing angle is 0.5 + pi, about 3.64: a point at theta 2 goes to the PT
    // tangent, one at 5 to the PC tangent.
    const double rx = back ? C.pc_x : C.pt_x, ry = back ? C.pc_y : C.pt_y;
    // C.back leads away from the curve, so it is reversed to make both tangents run with rising
    // stations. A point before PC then has a negative along, which lowers its station and carries
    // the foot backward from PC.
    const double travel = back ? C.back - CONSCM.pi : C.forward;
    double az = 0, e = 0;
    KZINV(rx, ry, X, Y, az, e);
    // Splits the distance e into a part along the tangent and a part across it. A point square to
    // the tangent at PC or PT has along 0 and the full e as offset, its sign given by the side.
    const double along = e * std::cos(travel - az);
    r.offset = e * std::sin(travel - az);
    r.station = (back ? C.pc_station : C.pt_station) + along;
    KZXTL(rx, ry, travel, along, r.foot_x, r.foot_y);
    return r;
}

// A negative curve_number means that no curve has been set. Each failure falls through to the exit
// trace, with nothing stored.
void KZOFF() {
    auto& D = DATACM;
    trace("(' =KZOFF ENTRY=')");
    CurveFrame c;
    if (ALNCM.curve_number < 0) {
        error_line("(2X,'NO CURVE DEFINED')");
    } else if (current_curve(c)) {
        if (D.NMCMD < kStationOfPoint) {
            const std::int16_t n = D.integer(1);
            double x = 0, y = 0;
            set_out_on_curve(c, D.rdata(2), D.rdata(3), x, y);
            store_stationed(n, x, y, kNull, D.rdata(2), D.rdata(3));
            KZPCD(n);
        } else {
            // The point to be measured is in field 1 when only its station is wanted; when the
            // foot is stored, field 1 holds the new number and the measured point moves to field
            // 2.
            const std::int16_t p = D.NMCMD == kStationOfPoint ? D.integer(1) : D.integer(2);
            double x = 0, y = 0;
            if (read_point(p, x, y)) {
                const CurveStation at = station_on_curve(c, x, y);
                if (LINECM.listing_switch >= 0) {
                    const StationText text = station_text(at.station);
                    PALHD(0, 2);
                    rt::checked::write_formatted(LINECM.MOUT,
                                                 "(6X,'POINT',I5,5X,'STATION =',16A1,5X,'OFFSET =',F10.4/1X)",
                                                 {p, rt::Item::words(text), at.offset});
                }
                if (D.NMCMD > kStationOfPoint) {
                    // The foot takes its own coordinates but keeps the offset of the measured
                    // point. It is stored with the listing off as well.
                    store_stationed(D.integer(1), at.foot_x, at.foot_y, kNull, at.station, at.offset);
                    KZPCD(D.integer(1));
                }
            }
        }
    }
    trace("(' =KZOFF EXIT=')");
}

// Every command other than kPointAtStation is run as an interval command, so the caller must send
// only these two kinds.
void KZPOA() {
    auto& D = DATACM;
    trace("(' =KZPOA ENTRY= ND=',I2,',RDATA(1-11)=',4F11.3,/1X,7F11.3)",
          {D.ND, D.rdata(1), D.rdata(2), D.rdata(3), D.rdata(4), D.rdata(5), D.rdata(6), D.rdata(7), D.rdata(8),
           D.rdata(9), D.rdata(10), D.rdata(11)});
    if (D.NMCMD == cmd::kPointAtStation) {
        one_point();
    } else {
        interval_points();
    }
    trace("(' =KZPOA EXIT=')");
}

}  // namespace palvik
