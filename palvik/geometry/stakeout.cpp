/*
 * Prints the stake-out table of an alignment figure and changes single attributes of stored
 * points. PALSA reads the figure with its first vertex at station 0, finds the real start station
 * from a reference point, shifts the path by it and hands a StakeOutWalk to one of two printing
 * forms. The walk merges the vertices with the interval stations and yields one event per call, so
 * the forms hold no table. PALSS works apart from this, on the point record in PNTCM.
 */
#include "palvik/geometry/stakeout.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/core/station.h"
#include "palvik/geometry/stationing.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// The path must still start at station 0 here, as read_path leaves it: a point 120 along the
// figure with station 500 gives a start station of 380. A point number of 0 or below means no
// reference, and the figure then starts at 0.
bool reference_station(const Path& path, std::int16_t point, double station, double& sta0) {
    sta0 = 0.0;
    if (point <= 0) return true;
    double x = 0, y = 0;
    if (!read_point(point, x, y)) return false;
    const StationOffset at = station_on_path(path, x, y);
    if (at.segment == 0) return false;
    sta0 = station - at.station;
    return true;
}

void list_form(const StakeOutWalk& table, int first_number, double F) {
    const bool storing = first_number > 0;
    if (storing) {
        // Counted first, so that a run of numbers that would pass 9999
        // stores nothing.
        const int count = table.intervals_left();
        if (count > 0 && !new_point_range(first_number, first_number + count - 1)) return;
    }
    StakeOutWalk walk = table;
    std::int16_t head = 1;
    for (StakeEvent e; walk.next(e);) {
        const double xy[2] = {e.x, e.y};
        if (e.vertex) {
            PALS1(e.number, xy, e.station, F, head, 1);
            continue;
        }
        // The number follows the interval index, not the count of stored points. With first number
        // 100, a third station that falls on the end of an arc leaves 102 unused, and the next
        // point is 103.
        const auto n = static_cast<std::int16_t>(storing ? first_number + e.interval_index : 0);
        if (storing && e.stored) {
            std::int16_t ier = 0;
            PALPP(n, e.x, e.y, kNull, e.station, 0.0, kNull, ier);
        }
        if (e.written) PALS1(n, xy, e.station, F, head, storing ? 1 : 2);
    }
}

void deflection_form(StakeOutWalk walk, double sta0) {
    auto& D = DATACM;
    double ix = 0, iy = 0, bx = 0, by = 0;
    // Both points are read before either result is tested, so a missing instrument point does not
    // hide a missing backsight.
    const bool instrument = read_point(D.integer(4), ix, iy);
    if (!read_point(D.integer(5), bx, by) || !instrument) return;
    double backsight = 0, d = 0;
    KZINV(ix, iy, bx, by, backsight, d);
    bool headed = false;
    double px = 0, py = 0;
    for (StakeEvent e; walk.next(e);) {
        if (!e.written || e.station < sta0) continue;
        double az = 0, distance = 0;
        KZINV(ix, iy, e.x, e.y, az, distance);
        // A point on the instrument itself has no direction, so its deflection is set to 0.
        const double deflection = distance == 0.0 ? 0.0 : KZNRM(CONVCM.angle_sense * (az - backsight));
        // The chord from the line printed before, 0 on the first line. Skipped events leave px and
        // py alone, so they do not shorten the next subchord.
        const double subchord = headed ? std::hypot(e.x - px, e.y - py) : 0.0;
        if (!headed) {
            PALHD(1, 1);
            rt::checked::write_formatted(LINECM.MOUT,
                                         "(9X,'STATION',4X,'DEFLECTION ANGLE',5X,'DISTANCE',7X,'SUBCHORD')", {});
            PALHD(1, 0);
            headed = true;
        }
        const StationText text = station_text(e.station);
        const Dms a = to_dms(deflection);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,16A1,3X,I4,'-',I2,'-',F5.2,2(1X,F14.4))",
                                     {rt::Item::words(text), a.degrees, a.minutes, a.seconds, distance, subchord});
        if (e.vertex) {
            PALHD(0, 1);
            rt::checked::write_formatted(LINECM.MOUT, "(55X,'ALIGN POINT',I5)", {e.number});
        }
        PALHD(1, 0);
        px = e.x;
        py = e.y;
    }
}

// The attributes of a point in the order of the point record, and their
// names in messages.
double& attribute(int k) {
    switch (k) {
        case 1: return PNTCM.elevation;
        case 2: return PNTCM.station;
        case 3: return PNTCM.offset;
        default: return PNTCM.vc_length;
    }
}
// Four names of ten characters, two to a word, so name k takes five words from 5 * (k - 1): k = 3
// takes words 10 to 14, OFFSET. The order must match attribute().
const std::array<std::int16_t, 20> kAttributeNames = packed<20>(std::string("ELEVATION ") + "  STATION " + "   OFFSET " + " VCLENGTH ");

}  // namespace

// The walk keeps a reference to the path, which must outlive it. s_ is the next interval station
// and step_ the distance to the one after; the first interval is used once, then the regular one.
// On a figure starting at 0, F = 10 with intervals 15 and 25 gives 10, 25, 50, 75.
StakeOutWalk::StakeOutWalk(const Path& path, double F, std::optional<double> E, double first, double regular)
    : path_(path), cursor_(path), end_(E) {
    double i1 = first, i2 = regular;
    if (!(i1 > 0.0)) i1 = i2;
    if (!(i1 > 0.0)) {
        if (!E) {
            stations_done_ = true;  // no interval, and no end to step to
            return;
        }
        i1 = *E - F;
        i2 = 0.0;
    } else if (!(i2 > 0.0)) {
        // With only a first interval the second step covers the rest up to E: F = 10, E = 100 and
        // a first interval of 30 give 10, 40, 100.
        i2 = E ? *E - F - i1 : 0.0;
    }
    regular_ = i2;
    s_ = F;
    step_ = i1;
    if (F == path.start_station) {  // the first vertex stands there
        s_ = F + i1;
        step_ = i2;
    }
}

bool StakeOutWalk::next_station(double& s) {
    if (stations_done_) return false;
    if (end_ && s_ >= *end_) {  // reaching or passing E: a last point at E
        s = *end_;
        stations_done_ = true;
        return true;
    }
    if (!end_ && s_ > path_.end_station()) {
        stations_done_ = true;
        return false;
    }
    s = s_;
    const double next = s_ + step_;
    step_ = regular_;
    // Covers a zero step and also one too small to change s_ in floating point, which would repeat
    // the same station without end.
    if (!(next > s_)) {
        // No further step: the table goes on to E at once, or ends.
        if (end_) {
            s_ = *end_;
        } else {
            stations_done_ = true;
        }
        return true;
    }
    s_ = next;
    return true;
}

StakeEvent StakeOutWalk::vertex(std::size_t v) const {
    const PathPoint& p = v == 0 ? path_.first : path_.pieces[v - 1].end;
    StakeEvent e;
    e.vertex = true;
    e.number = p.number;
    e.station = v == 0 ? path_.start_station : path_.pieces[v - 1].end_station;
    e.x = p.x;
    e.y = p.y;
    return e;
}

// Counts on a copy, so this walk does not move. A station already held in pending_ has left
// next_station and is added separately.
int StakeOutWalk::intervals_left() const {
    StakeOutWalk rest = *this;
    int count = rest.station_pending_ ? 1 : 0;
    for (double s = 0.0; rest.next_station(s);) ++count;
    return count;
}

// A station is fetched once and held in pending_ while the vertices up to it go out, one per call.
// Vertices at 0, 120 and 200 with stations 50, 100 and 150 come out as 0, 50, 100, 120, 150, 200.
bool StakeOutWalk::next(StakeEvent& event) {
    if (!station_pending_ && next_station(pending_)) station_pending_ = true;
    const std::size_t vertices = path_.pieces.size() + 1;
    if (vertex_ < vertices) {
        const StakeEvent v = vertex(vertex_);
        // A vertex comes before an interval point at or beyond its station;
        // with an end, no vertex beyond it is written.
        const bool before_station = station_pending_ && v.station <= pending_;
        const bool in_table = !end_ || v.station <= *end_;
        if (before_station || (!station_pending_ && in_table)) {
            ++vertex_;
            event = v;
            return true;
        }
    }
    if (!station_pending_) return false;
    station_pending_ = false;
    const double s = pending_;
    int piece = cursor_.at(s);
    if (piece < 0) piece = static_cast<int>(path_.pieces.size()) - 1;  // the extension beyond the last vertex
    const PathPiece& on = path_.pieces[static_cast<std::size_t>(piece)];
    event = StakeEvent{};
    event.interval_index = index_++;
    event.station = s;
    point_at_station(on, s, 0.0, event.x, event.y);
    // The vertex at this station has already gone out, so the interval point gets no second line.
    // It is still stored under its own number at the end of a straight piece, but not at the end
    // of an arc.
    if (s == on.end_station) {
        event.written = false;
        event.stored = on.turn == 0;
    } else if (s == path_.start_station) {
        event.written = false;
    }
    return true;
}

std::vector<StakeEvent> stake_out_events(const Path& path, double F, std::optional<double> E, double first,
                                         double regular) {
    std::vector<StakeEvent> events;
    StakeOutWalk walk(path, F, E, first, regular);
    for (StakeEvent e; walk.next(e);) events.push_back(e);
    return events;
}

// The tests come before the heading, so the heading stands above the first line really printed and
// not over an empty table.
void PALS1(std::int16_t N, const double (&XY)[2], double STA, double STAMIN, std::int16_t& IHEAD, std::int16_t ISTORE) {
    if (LINECM.listing_switch < 0 || STA < STAMIN) return;
    const auto p = printable(XY[0], XY[1]);
    const StationText text = station_text(STA);
    if (IHEAD == 1) {
        PALHD(1, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(7X,'POINT',7X,'STATION',10X,'C O O R D I N A T E S')", {});
        PALHD(1, 0);
    }
    PALHD(0, 1);
    if (ISTORE == 1) {
        rt::checked::write_formatted(LINECM.MOUT, "(7X,I4,1X,16A1,2(3X,F14.4))",
                                     {N, rt::Item::words(text), p[0], p[1]});
    } else {
        rt::checked::write_formatted(LINECM.MOUT, "(12X,16A1,2(3X,F14.4))", {rt::Item::words(text), p[0], p[1]});
    }
    PALHD(1, 0);
    IHEAD = 2;
}

void PALSA() {
    auto& D = DATACM;
    trace("(' =PALSA ENTRY= NMCMD=',I4,', ND=',I3)", {D.NMCMD, D.ND});
    const bool deflections = D.NMCMD == cmd::kStakeOutDeflections;
    Path path;
    double sta0 = 0.0;
    // The two commands lay out their data differently: the deflection form has its reference in
    // items 7 and 8, and only when at least eight are given; the list form has it in items 2 and
    // 3.
    const std::int16_t reference = deflections ? (D.ND >= 8 ? D.integer(7) : 0) : D.integer(2);
    const double reference_sta = deflections ? D.rdata(8) : D.rdata(3);
    if (read_path(D.integer(1), path) && reference_station(path, reference, reference_sta, sta0)) {
        path.restation(sta0);
        if (deflections) {
            deflection_form(StakeOutWalk(path, sta0, std::nullopt, D.rdata(2), D.rdata(3)), sta0);
        } else {
            // F falls back to the start station, and E needs ten items or more; without E the
            // table ends with the figure.
            const double F = D.ND >= 8 ? D.rdata(8) : sta0;
            const std::optional<double> E = D.ND >= 10 ? std::optional<double>(D.rdata(10)) : std::nullopt;
            list_form(StakeOutWalk(path, F, E, D.rdata(4), D.rdata(5)), D.integer(6), F);
        }
    }
    trace("(' =PALSA EXIT=')");
}

void PALSS() {
    auto& D = DATACM;
    const int command = D.NMCMD;
    if (command >= cmd::kSetHi) {
        if (command == cmd::kSetHi) JOBCM.HI = D.rdata(1);
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(10X,'HI =',F10.3/1X)", {JOBCM.HI});
        return;
    }
    std::int16_t point = 0;
    int k = 0;
    double value = 0.0;
    if (command >= cmd::kElevation && command <= cmd::kCurveLength) {
        point = PNTCM.NBF;  // the point that the command before stored
        // Both command ranges run in the order of attribute(), so the third command of a range
        // gives k = 3, the offset.
        k = command - cmd::kElevation + 1;
        value = D.rdata(1);
    } else if (command >= cmd::kSetElevation && command <= cmd::kSetCurveLength) {
        point = D.integer(1);
        k = command - cmd::kSetElevation + 1;
        value = D.rdata(2);
    } else {
        return;  // 62 and any other number: nothing
    }
    PNTCM.NBF = point;
    std::int16_t iex = 0;
    PALPD(1, 1, JOBCM.slot, iex);
    if (point < 1 || point > LIMTCM.highest_point) return;  // reported as invalid
    const double old = attribute(k);
    // A value below kNull is a defined one, 0 included. A first setting is stored without a
    // message, and an equal value ends the command with nothing written.
    if (old < kNull) {
        if (old == value) return;
        const auto name = std::span<const std::int16_t>(kAttributeNames).subspan(static_cast<std::size_t>(5 * (k - 1)), 5);
        PALHD(1, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'POINT',I6,/5X,5A2,'CHANGED, PREVIOUS VALUE WAS',F14.4)",
                                     {point, rt::Item::words(name), old});
    }
    attribute(k) = value;
    PALPD(2, 1, JOBCM.slot, iex);
}

}  // namespace palvik
