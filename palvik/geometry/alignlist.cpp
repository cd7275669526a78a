/*
 * Lists an alignment on the report unit: its vertices, the data of its arcs, the points at whole
 * multiples of an interval, and the directions. KZDAL reads the path, restations it and walks its
 * pieces by rising station, writing a piece's start vertex and then its interval points through
 * PALES; a piece's end appears as the next piece's start or after the loop. Both take their
 * settings from the shared block DATACM, where KZDAL finally leaves the station it reached.
 */
#include "palvik/geometry/alignlist.h"

#include <array>
#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/path.h"
#include "palvik/core/station.h"
#include "palvik/geometry/plane.h"
#include "palvik/geometry/stationing.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// Commands up to 107 show azimuths on their direction lines, those above it
// bearings.
constexpr int kLastAzimuthListing = 107;
// KZPZB chooses by the command number alone, so renumbering either command across the limit stops
// the build instead of swapping azimuths and bearings.
static_assert(cmd::kStationAlignment <= kLastAzimuthListing && cmd::kStationAlignmentBearings > kLastAzimuthListing);

// The PI line is left out of an arc whose half central angle has a cosine
// below this (a central angle of about 168.5 degrees or more).
constexpr double kLeastHalfAngleCosine = 0.1;

using Label = std::array<std::int16_t, 3>;

// The array bound admits only literals of three characters plus the terminator, so shorter labels
// are padded with blanks, as in "PC ".
Label label(const char (&text)[4]) { return a1_words<3>(text); }

// Takes a signed angle or a piece's turn; only the sign counts, and zero gives L.
std::int16_t turn_letter(double turn) { return letter(turn >= 0.0 ? 'L' : 'R'); }

// A point on the alignment that is not a vertex: its coordinates and station.
void station_point_line(double x, double y, double station) {
    const auto p = printable(x, y);
    const StationText text = station_text(station);
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(8X,2(1X,F14.4),2X,16A1)", {p[0], p[1], rt::Item::words(text)});
}

// A vertex line; without a previous direction it ends after the station.
void vertex_line(const Label& lab, const PathPoint& v, double station, bool deflected, double deflection) {
    const auto p = printable(v.x, v.y);
    const StationText text = station_text(station);
    PALHD(1, 1);
    if (!deflected) {
        rt::checked::write_formatted(LINECM.MOUT, "(1X,3A1,I4,2(1X,F14.4),2X,16A1)",
                                     {rt::Item::words(lab), v.number, p[0], p[1], rt::Item::words(text)});
        return;
    }
    // The angle is printed without its sign and the letter carries the side: -0.5 radians prints
    // as 28-38-52.40 R.
    const Dms d = to_dms(std::fabs(deflection));
    // A deflection that prints as zero is no turn to the right: a hair below
    // zero (a tangent arc's start worked out from its radius) is zero.
    const bool zero = d.degrees == 0 && d.minutes == 0 && d.seconds == 0.0;
    const std::array<std::int16_t, 1> side = {turn_letter(zero ? 0.0 : deflection)};
    rt::checked::write_formatted(LINECM.MOUT, "(1X,3A1,I4,2(1X,F14.4),2X,16A1,I5,'-',I2,'-',F5.2,1X,A1)",
                                 {rt::Item::words(lab), v.number, p[0], p[1], rt::Item::words(text), d.degrees,
                                  d.minutes, d.seconds, rt::Item::words(side)});
}

void arc_lines(const PathPiece& arc) {
    const auto c = printable(arc.centre.x, arc.centre.y);
    const Dms delta = to_dms(arc.delta);
    const std::array<std::int16_t, 1> side = {turn_letter(arc.turn)};
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(' CC',I5,2(1X,F14.4),4X,'RAD=',F10.4,I5,'-',I2,'-',F5.2,1X,A1)",
                                 {arc.centre.number, c[0], c[1], arc.radius, delta.degrees, delta.minutes,
                                  delta.seconds, rt::Item::words(side)});
    const CurveElements e = curve_elements(arc.radius, arc.delta);
    const Dms dc = to_dms(e.degree_chord), da = to_dms(e.degree_arc);
    // The 2 matches the two lines this format prints, the slash adding a blank one; change them
    // together.
    PALHD(1, 2);
    rt::checked::write_formatted(
        LINECM.MOUT,
        "(2X,'DEGREE (CHORD)=',I3,'-',I2,'-',F5.2,2X,' DEGREE (ARC)=',I3,'-',I2,'-',F5.2,3X,'L=',F10.4,/1X)",
        {dc.degrees, dc.minutes, dc.seconds, da.degrees, da.minutes, da.seconds, e.length});
    // The tangent length grows without bound as the central angle nears 180 degrees; at the limit
    // it is already about 9.95 radii. Beyond 180 degrees the cosine is negative, so those arcs get
    // no PI line either.
    if (std::cos(arc.delta / 2.0) >= kLeastHalfAngleCosine) {
        double x = 0, y = 0;
        KZXTL(arc.start.x, arc.start.y, arc.start_tangent(), e.tangent, x, y);
        const auto pi = printable(x, y);
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(' PI',5X,2(1X,F14.4),4X,'TAN=',F10.4,3X,'EXT=',F9.4,/1X)",
                                     {pi[0], pi[1], e.tangent, e.external});
    }
}

// The interval lines of a piece.
void interval_lines(const PathPiece& piece) {
    // PALES measures back from the end of a piece, so a tangent passes its end point and azimuth,
    // an arc its centre and the direction from there to its end.
    if (piece.turn == 0) {
        PALES(piece.start_station, piece.end_station, piece.end.x, piece.end.y, piece.azimuth, 0, 0.0);
    } else {
        PALES(piece.start_station, piece.end_station, piece.centre.x, piece.centre.y,
              direction(piece.centre.x, piece.centre.y, piece.end.x, piece.end.y),
              static_cast<std::int16_t>(piece.turn), piece.radius);
    }
}

}  // namespace

void KZPZB(double AZ) {
    const double a = user_azimuth(AZ);
    std::array<std::int16_t, 1> first = {blank()}, second = {blank()};
    Dms angle = to_dms(a);
    // In an azimuth listing both letters stay blank, so one format serves both kinds.
    if (DATACM.NMCMD > kLastAzimuthListing) {
        const Bearing b = to_bearing(a);
        first[0] = b.first;
        second[0] = b.second;
        angle = b.angle;
    }
    PALHD(0, 1);
    rt::checked::write_formatted(
        LINECM.MOUT, "(57X,A1,I3,'-',I2,'-',F5.2,1X,A1)",
        {rt::Item::words(first), angle.degrees, angle.minutes, angle.seconds, rt::Item::words(second)});
}

void PALES(double STA_A, double STA_B, double X, double Y, double AZ, std::int16_t KTURN, double R) {
    auto& D = DATACM;
    const double interval = D.rdata(5);
    // Without a positive interval there are no interval points; the test also keeps the division
    // and the loop below from a zero step.
    if (!(interval > 0.0)) return;
    const bool ranged = D.ND > 6;
    // Starts at the first multiple strictly beyond STA_A: with an interval of 50, both 100 and 130
    // give 150. The loop stops short of STA_B, so the ends of a piece are left to the vertex
    // lines.
    double s = std::trunc(STA_A / interval) * interval;
    if (s <= STA_A) s += interval;
    for (; s < STA_B; s += interval) {
        if (ranged && s > D.rdata(8)) return;
        if (ranged && s < D.rdata(7)) continue;
        KZINT();
        if (INTRCM.go_on < 0) return;
        double x = 0, y = 0;
        std::array<std::int16_t, 1> mark = {letter('L')};
        if (KTURN == 0) {
            KZXTL(X, Y, AZ, s - STA_B, x, y);
        } else {
            mark[0] = letter('C');
            // The arc length back from the end, divided by R, is the angle to turn about the
            // centre: with R = 200, STA_B = 400 and s = 350 it is -0.25 radians, times KTURN for
            // the side.
            KZXTL(X, Y, AZ + KTURN * (s - STA_B) / R, R, x, y);
        }
        const auto p = printable(x, y);
        const StationText text = station_text(s);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(' PO',A1,4X,2(1X,F14.4),2X,16A1)",
                                     {rt::Item::words(mark), p[0], p[1], rt::Item::words(text)});
    }
}

void KZDAL(std::int16_t IERSW) {
    if (IERSW != 2) return;
    auto& D = DATACM;
    trace("(' =KZDAL ENTRY= STA=',F14.4)", {D.rdata(3)});
    Path path;
    if (!read_path(D.integer(1), path)) return;
    path.restation(D.rdata(3));
    const bool ranged = D.ND > 6;
    const double low = D.rdata(7), high = D.rdata(8);

    Label lab = label("   ");
    int previous_turn = 0;
    bool deflected = false;  // a previous direction is known
    double previous_direction = 0.0;
    bool first_piece = true;
    PathPoint last = path.first;
    double last_station = path.start_station;
    // Needs a path with at least one piece. These starting values stand if the loop breaks at
    // once, and the closing vertex line then shows the path's first point.
    double last_direction = path.pieces.front().start_tangent();
    for (const PathPiece& piece : path.pieces) {
        const bool was_first = first_piece;
        first_piece = false;
        // A piece that ends exactly at the low station is passed over too. The label, previous
        // turn and deflected flag stay untouched, so the first piece listed has no deflection, and
        // an arc there is labelled PC.
        if (ranged && piece.end_station <= low) {
            // Passed over; the listing goes on from its end.
            last = piece.end;
            last_station = piece.end_station;
            last_direction = piece.end_tangent();
            continue;
        }
        if (ranged && piece.start_station >= high) break;
        const double start_direction = piece.start_tangent();
        if (ranged && was_first && low > piece.start_station) {
            double x = 0, y = 0;
            KZXTL(piece.start.x, piece.start.y, start_direction, low - piece.start_station, x, y);
            station_point_line(x, y, low);
            KZPZB(start_direction);
        }
        // An arc replaces the label left by the piece before: PC after a tangent, PCC after an arc
        // of the same turn, PRC after one of the opposite turn.
        if (piece.turn != 0) {
            lab = previous_turn == 0 ? label("PC ") : previous_turn == piece.turn ? label("PCC") : label("PRC");
        }
        // Adding pi before the reduction and taking it off after gives the shorter turn with its
        // sign: from 6.2 to 0.1 radians is about +0.183, not -6.1.
        const double deflection = KZNRM(start_direction - previous_direction + CONSCM.pi) - CONSCM.pi;
        vertex_line(lab, piece.start, piece.start_station, deflected, deflection);
        KZPZB(start_direction);
        // Names the vertex at this piece's end, written on the next pass; an arc changes it to PT
        // below.
        lab = label("PI ");
        if (piece.turn == 0) {
            interval_lines(piece);
            PALHD(1, 0);
        } else {
            arc_lines(piece);
            lab = label("PT ");
            interval_lines(piece);
            KZPZB(piece.end_tangent());
        }
        previous_turn = piece.turn;
        previous_direction = piece.end_tangent();
        deflected = true;
        last = piece.end;
        last_station = piece.end_station;
        last_direction = previous_direction;
    }
    // The last vertex reached.
    vertex_line(previous_turn != 0 ? label("PT ") : label("   "), last, last_station, false, 0.0);
    // A range running past the end is continued along the last direction. PALES gets the point at
    // the high station as its end and leaves that station out, so it is written separately.
    if (ranged && high > last_station) {
        double x = 0, y = 0;
        KZXTL(last.x, last.y, last_direction, high - last_station, x, y);
        KZPZB(last_direction);
        PALHD(1, 1);
        PALES(last_station, high, x, y, last_direction, 0, 0.0);
        station_point_line(x, y, high);
    }
    PALHD(1, 0);
    // The station of the last vertex reached replaces the starting station; an extension to the
    // high station is not counted.
    D.rdata(3) = last_station;
    trace("(' =KZDAL EXIT=')");
}

}  // namespace palvik
