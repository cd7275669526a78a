/*
 * Turns a beam's figure into a camber report in stages. The two field moves rearrange DATACM so
 * that the stationing command and then the profile command can run on the beam's input; both
 * change ND and NMCMD, and the ND returned by the first must be handed to the second. PALB2 then
 * walks the figure, reads its points back from the point store and passes the reported ones to a
 * single BeamChord, whose running distance makes their order matter.
 */
#include "palvik/vertical/beam.h"

#include <cmath>
#include <utility>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/text.h"
#include "runtime/checked.h"

namespace palvik {

// With a length of 100, an end elevation of 12 and a first elevation of 10 the grade is 0.02; 50
// along, the chord stands at 11, and a pavement at 11.25 gives 0.25 * 12 = 3 inches. The first
// point itself gives 0.
double BeamChord::camber(const BeamPoint& p) {
    if (!started_) {
        started_ = true;
        e1_ = p.elevation;
        // A zero length gives a level chord instead of a division by zero.
        grade_ = length_ != 0.0 ? (end_ - e1_) / length_ : 0.0;
    } else {
        double az = 0.0, d = 0.0;
        KZINV(previous_.x, previous_.y, p.x, p.y, az, d);
        run_ += d;
    }
    previous_ = p;
    return (p.elevation - (e1_ + grade_ * run_)) * 12.0;
}

std::vector<double> beam_cambers(const std::vector<BeamPoint>& points, double LENGTH, double END_ELEVATION) {
    BeamChord chord(LENGTH, END_ELEVATION);
    std::vector<double> out;
    for (const BeamPoint& p : points) out.push_back(chord.camber(p));
    return out;
}

std::int16_t beam_stationing_fields(std::int16_t K) {
    auto& D = DATACM;
    const std::int16_t kept = D.ND;
    D.rdata(11) = 0.0;
    if (K == 1) {
        // The order matters: the part count must leave field 2 before field 1 is written over it,
        // and field 1 must be moved before field 5 replaces it.
        D.rdata(11) = D.rdata(2);
        D.rdata(2) = D.rdata(1);
        D.rdata(1) = D.rdata(5);
    } else {
        D.rdata(7) = D.rdata(1);
        std::swap(D.rdata(1), D.rdata(2));
    }
    D.ND = 2;
    D.NMCMD = cmd::kStationPoints;
    return kept;
}

void beam_profile_fields(std::int16_t K, std::int16_t KEPT_ND) {
    auto& D = DATACM;
    if (K == 2) {
        // Field 3 is read here before the next move overwrites it.
        D.rdata(1) = D.rdata(3);
        D.rdata(3) = D.rdata(4);
        D.rdata(5) = D.rdata(6);
        D.ND = static_cast<std::int16_t>(KEPT_ND - 1);
    } else {
        D.rdata(1) = D.rdata(6);
        D.rdata(3) = D.rdata(7);
        D.rdata(5) = D.rdata(9);
        D.ND = static_cast<std::int16_t>(KEPT_ND - 3);
    }
    D.NMCMD = cmd::kBeamProfile;
}

void PALB2(std::int16_t K) {
    auto& D = DATACM;
    auto& L = LINECM;
    std::int16_t loc = D.integer(2);
    const std::int16_t nb = D.integer(10), nl = D.integer(11);
    const double length = D.rdata(8), end_elevation = D.rdata(12);
    std::array<std::int16_t, 5> label = a1_words<5>("");
    if (K != 2) {
        label[0] = a1_words<1>("/")[0];
        std::array<std::int16_t, 6> digits{};
        std::int16_t n2 = 0;
        INTA1(nl, digits, -1, n2);
        for (int i = 0; i < 4 && i < n2; ++i) label[static_cast<std::size_t>(i + 1)] = digits[static_cast<std::size_t>(i)];
    }
    // Starting at -1 makes the first reported point position 0, so with ten parts its label reads
    // 0/10.
    std::int16_t position = -1, division = D.division_start;
    BeamChord chord(length, end_elevation);
    bool head = false;
    std::int16_t npt = 0, ind = 0, last = 0;
    const auto report = [&](std::int16_t n) {
        BeamPoint p;
        p.number = n;
        double vcl = 0.0;
        std::int16_t ier = 0;
        PALPG(n, p.x, p.y, p.elevation, p.station, p.offset, vcl, ier);
        if (ier != 1) return false;  // reported by the point store
        if (p.elevation >= kNull) {
            // No camber can be had from a point without an elevation.
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,'POINT',I5,' HAS NO ELEVATION')", {n});
            return false;
        }
        ++position;
        // The heading waits for the first point that can be reported, so a failure there prints no
        // empty table.
        if (!head) {
            PALHD(1, 4);
            rt::checked::write_formatted(L.MOUT,
                                         "(2X,'BEAM (FIG) NO.',I5,5X,'LENGTH=',F9.4,//2X,'POINT',2X,'POSITION',7X,"
                                         "'STATION',8X,'OFFSET',5X,'PAVEMENT EL',3X,'CAMBER (IN)'/1X)",
                                         {nb, length});
            head = true;
        }
        const double camber = chord.camber(p);
        PALHD(0, 1);
        const StationText text = station_text(p.station);
        rt::checked::write_formatted(L.MOUT, "(1X,I5,2X,I4,5A1,16A1,2(3X,F10.3),6X,F8.4)",
                                     {n, position, rt::Item::words(label), rt::Item::words(text), p.offset,
                                      p.elevation, camber});
        return true;
    };
    bool first = true, going = true;
    for (;;) {
        KZFIG(loc, npt, ind);
        if (npt >= kEndMark) break;
        if (ind < 0) continue;  // a curve's centre
        last = npt;
        if (K == 2 || first) {
            // Division points are known by their numbers, taken as rising by one from
            // division_start; other points between the ends are passed over.
            going = report(npt);
        } else if (npt == division) {
            ++division;
            going = report(npt);
        }
        first = false;
        if (!going) break;
    }
    // Which point is last is known only after the walk, so the far end is reported here, unless a
    // failed point has stopped the report.
    if (going && K != 2 && last != 0 && !first) going = report(last);
    if (head) PALHD(1, 0);
}

}  // namespace palvik
