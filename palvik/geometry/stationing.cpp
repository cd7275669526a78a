/*
 * Gives points a station and an offset along an alignment figure. read_path turns the stored
 * figure into a Path starting at station 0, and stationed_path shifts it so that a reference point
 * gets its known station. KZSAF does this first for each form of the command, and only then stores
 * and lists points, stores the foot of a point on the figure, or hands back the start station.
 * KZGSF locates a single position in the same way, while KZGSN finds the ends of one segment
 * without building a path.
 */
#include "palvik/geometry/stationing.h"

#include <array>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/core/station.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// The three forms of the stationing command, by its number: below 96 a list
// of points, 96 and 97 a point at another point's station, 98 and above the
// station of the figure's first point.
constexpr int kFirstPointForm = 96;
constexpr int kFirstStartForm = 98;
// The forms are told apart by these limits alone, so a command renumbered across one would be read
// with another form's data layout. These checks stop the build instead.
static_assert(cmd::kStationPoints < kFirstPointForm);
static_assert(cmd::kProjectPoint >= kFirstPointForm && cmd::kProjectPoint < kFirstStartForm);
static_assert(cmd::kStationAlignment >= kFirstStartForm && cmd::kStationAlignmentBearings >= kFirstStartForm);

enum class Form { list, point, start };

Form form_of(int command) {
    if (command < kFirstPointForm) return Form::list;
    if (command < kFirstStartForm) return Form::point;
    return Form::start;
}

// KZFIG signals the end of a figure through the point number, so this is tested before the number
// is used as a point.
bool is_end(std::int16_t npt) { return npt >= kEndMark; }

// Point N of the figure as a path vertex; false when it is undefined (the
// point store has reported it).
bool vertex(std::int16_t n, PathPoint& p) {
    p.number = n;
    return read_point(n, p.x, p.y);
}

// The reference of the command: a point and its station, given or the first
// point of the figure that has a stored station. False when there is none
// (reported).
bool reference(bool given, std::int16_t point, double station, std::int16_t nloc, double& x, double& y,
               double& ref_station) {
    if (given) {
        ref_station = station;
        return read_point(point, x, y);
    }
    // Radius points are searched too, and a station of 0 counts as stored. A point that cannot be
    // read ends the search at once, even if a later one has a station. Since the list form stores
    // stations, a later run without a reference can start from them.
    std::int16_t loc = nloc, npt = 0, ind = 0;
    for (;;) {
        KZFIG(loc, npt, ind);
        if (is_end(npt)) break;
        double el = 0, sta = 0, off = 0, vcl = 0;
        std::int16_t ier = 0;
        PALPG(npt, x, y, el, sta, off, vcl, ier);
        if (ier != 1) return false;
        if (sta < kNull) {
            ref_station = sta;
            return true;
        }
    }
    error_line("(2X,'NO REF STA PROVIDED')");
    return false;
}

// The figure as a path stationed from STA0, the station of its first point
// found from the reference. False when the reference or the figure fails.
bool stationed_path(std::int16_t nloc, bool given, std::int16_t point, double station, Path& path) {
    double x = 0, y = 0, ref_station = 0;
    if (!reference(given, point, station, nloc, x, y, ref_station) || !read_path(nloc, path)) return false;
    const StationOffset along = station_on_path(path, x, y);
    if (along.segment == 0) return false;
    // The path still starts at 0 here, so a reference point 250 along it with station 1000 puts
    // the first point at 750.
    path.restation(ref_station - along.station);
    return true;
}

void list_form(std::int16_t ISW, const Path& path) {
    auto& D = DATACM;
    // This decides only about printing; the points below get their station and offset stored
    // either way.
    const bool listing = (LINECM.listing_switch >= 0 && ISW == 1) || (ISW == 2 && tracing());
    bool headed = false;
    std::int16_t loc = D.integer(2), npt = 0, ind = 0;
    for (;;) {
        KZFIG(loc, npt, ind);
        if (is_end(npt)) break;
        double x = 0, y = 0;
        if (!read_point(npt, x, y)) continue;  // reported; it gets no station
        const StationOffset at = station_on_path(path, x, y);
        std::int16_t ier = 0;
        PALPP(npt, x, y, kNull, at.station, at.offset, kNull, ier);
        const StationText text = station_text(at.station);
        if (!listing) continue;
        if (!headed) {
            PALHD(1, 2);
            rt::checked::write_formatted(LINECM.MOUT, "(4X,'POINT',9X,'STATION',12X,'OFFSET',6X,'ON SEGMENT'/1X)", {});
            headed = true;
        }
        const PathPiece& piece = path.pieces[static_cast<std::size_t>(at.segment - 1)];
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(3X,I5,3X,16A1,3X,F14.4,3X,I5,' -',I5/1X)",
                                     {npt, rt::Item::words(text), at.offset, piece.start.number, piece.end.number});
    }
}

// The new point of the station-point form stored undefined; its point line
// reports it.
void undefined_new_point(std::int16_t n) {
    std::int16_t ier = 0;
    PALPP(n, kNull, kNull, kNull, kNull, kNull, kNull, ier);
    KZPCD(n);
}

}  // namespace

// Each pass moves P2 to P1 and reads the next vertex, so NSEG + 1 passes end on segment NSEG: for
// vertices 5, 6, 7 and NSEG = 2 the result is P1 = 6, P2 = 7. KCURV is reset on each pass and is 0
// for a straight segment; radius codes -1 and -3 give -1 and 1. NCEN is set only at a radius
// point, so after a straight segment it may still hold an earlier centre.
void KZGSN(std::int16_t NLOC, std::int16_t NSEG, std::int16_t& P1, std::int16_t& P2, std::int16_t& KCURV,
           std::int16_t& NCEN) {
    std::int16_t loc = NLOC, ind = 0;
    for (int pass = 0; pass <= NSEG; ++pass) {
        P1 = P2;
        KCURV = 0;
        KZFIG(loc, P2, ind);
        while (ind < 0) {
            NCEN = P2;
            KCURV = static_cast<std::int16_t>(-(ind + 2));
            KZFIG(loc, P2, ind);
        }
    }
}

// Leaves the path stationed from 0, for the caller to shift. One unreadable point fails the whole
// figure, and a figure with fewer than two vertices is reported as having no segment. The first
// entry is taken as a vertex whatever its code.
bool read_path(std::int16_t NLOC, Path& path) {
    std::int16_t loc = NLOC, npt = 0, ind = 0;
    PathPoint p;
    KZFIG(loc, npt, ind);
    if (!is_end(npt)) {
        if (!vertex(npt, p)) return false;
        path.begin(p, 0.0);
        for (;;) {
            KZFIG(loc, npt, ind);
            if (is_end(npt)) break;
            if (ind >= 0) {
                if (!vertex(npt, p)) return false;
                path.add_course(p);
                continue;
            }
            // A radius point: the arc runs to the next vertex (of several
            // radius points in a row the last one counts).
            PathPoint centre;
            int turn = 0;
            while (ind < 0 && !is_end(npt)) {
                if (!vertex(npt, centre)) return false;
                turn = arc_turn(ind);
                KZFIG(loc, npt, ind);
            }
            // A radius point with no vertex after it adds no piece. The end mark has to be caught
            // here, before it is looked up as a point number.
            if (is_end(npt)) break;
            if (!vertex(npt, p)) return false;
            if (turn == 0) {
                path.add_course(p);
            } else {
                path.add_arc(centre, turn, p);
            }
        }
    }
    if (path.pieces.empty()) {
        error_line("(2X,'FIGURE HAS NO SEGMENT')");
        return false;
    }
    return true;
}

// NSEG is cleared first. When the position is undefined or the figure cannot be read, STA and OFF
// keep the caller's values, so NSEG must be tested before they are used.
void KZGSF(std::int16_t NLOC, double STA0, double XP, double YP, std::int16_t& NSEG, double& STA, double& OFF) {
    NSEG = 0;
    Path path;
    if (!(XP < kNull && YP < kNull) || !read_path(NLOC, path)) return;
    path.restation(STA0);
    const StationOffset at = station_on_path(path, XP, YP);
    NSEG = at.segment;
    STA = at.station;
    OFF = at.offset;
}

void KZSAF(std::int16_t& IERSW, std::int16_t ISW) {
    auto& D = DATACM;
    trace("(' =KZSAF ENTRY= RDATA(1-6)=',6F8.1)", {D.rdata(1), D.rdata(2), D.rdata(3), D.rdata(4), D.rdata(5), D.rdata(6)});
    IERSW = 1;
    const Form form = form_of(D.NMCMD);
    const std::int16_t nloc = D.integer(1);
    bool given = false;
    std::int16_t ref_point = 0;
    double ref_station = 0.0;
    if (form == Form::list) {
        given = D.ND >= 5;
        ref_point = D.integer(4);
        ref_station = D.rdata(5);
    } else {
        given = D.ND >= (form == Form::point ? 5 : 3);
        ref_point = D.integer(2);
        ref_station = D.rdata(3);
    }

    Path path;
    const bool ok = stationed_path(nloc, given, ref_point, ref_station, path);

    switch (form) {
        case Form::list:
            if (ok) list_form(ISW, path);
            break;
        case Form::point: {
            // The new point is the last item but one. With three items it is item 2 and the point
            // to project is item 3, with no reference given; with six, items 2 and 3 are the
            // reference, 5 the new point and 6 the point to project.
            const std::int16_t new_point = D.ND >= 2 ? D.integer(D.ND - 1) : 0;
            if (!ok) {
                undefined_new_point(new_point);
                break;
            }
            const std::int16_t p = D.ND > 3 ? D.integer(6) : D.integer(3);
            // A number out of range only gives a message and leaves the new point as it was, while
            // a point that cannot be read makes the new point undefined.
            if (p < 1 || p > LIMTCM.highest_point) {
                PALER(1);
                rt::checked::write_formatted(LINECM.MOUT, "(2X,'PT ',I5,' INVALID')", {p});
                break;
            }
            double x = 0, y = 0;
            if (!read_point(p, x, y)) {
                undefined_new_point(new_point);
                break;
            }
            const StationOffset at = station_on_path(path, x, y);
            const PathPiece& piece = path.pieces[static_cast<std::size_t>(at.segment - 1)];
            if (LINECM.listing_switch >= 0) {
                const StationText text = station_text(at.station);
                PALHD(0, 2);
                rt::checked::write_formatted(
                    LINECM.MOUT, "(3X,'PT',I5,2X,'STA=',16A1,2X,'OFF=',F14.4,2X,'ON SEG',I5,' -',I5/1X)",
                    {p, rt::Item::words(text), at.offset, piece.start.number, piece.end.number});
            }
            double nx = 0, ny = 0;
            // Offset 0 at the point's own station gives its foot on the segment. This is stored
            // with listing off too.
            point_at_station(piece, at.station, 0.0, nx, ny);
            std::int16_t ier = 0;
            PALPP(new_point, nx, ny, kNull, at.station, 0.0, kNull, ier);
            KZPCD(new_point);
            break;
        }
        case Form::start:
            if (ok && LINECM.listing_switch >= 0) {
                // Overwrites the item that may have held the reference station, which was used
                // above. IERSW = 2 tells the caller that the start station is there; with listing
                // off it stays 1.
                D.rdata(3) = path.start_station;
                IERSW = 2;
            }
            break;
    }
    trace("(' =KZSAF EXIT= ')");
}

}  // namespace palvik
