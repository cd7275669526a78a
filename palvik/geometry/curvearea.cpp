/*
 * Computes arcs from chord and radius and lists the angles between neighbouring points of a list.
 * PALSG picks the command; arc_area_command passes the inverse's chord to chord_arc and keeps the
 * running total in RUNCM.area_sum, which outlives the command. angle_list_command slides a window
 * of three points along the list and calls angle_at for the middle one. The listing switch
 * silences the result lines but not the change to the total.
 */
#include "palvik/geometry/curvearea.h"

#include <cmath>
#include <cstdint>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/inverse.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// From half the chord and the radius, tan(delta/2) = chord / sqrt(4 r^2 - chord^2), so delta never
// exceeds pi: the shorter arc is meant. With chord 6 and r 5 the root is 8, delta = 2 atan(0.75) =
// 1.2870, the length 6.435 and the area 16.0875.
ChordArc chord_arc(double chord, double r) {
    ChordArc a;
    if (2.0 * r > chord) {
        a.delta = 2.0 * std::atan(chord / std::sqrt(4.0 * r * r - chord * chord));
    } else if (2.0 * r == chord) {
        // A half circle gets its own case because the root above would be 0 and the quotient a
        // division by zero.
        a.delta = CONSCM.pi;
    } else {
        // Delta, length and area stay 0 here, so callers must test possible first.
        return a;
    }
    a.possible = true;
    a.length = a.delta * r;
    a.area = r * r * a.delta / 2.0;
    return a;
}

// With azimuths of 350 degrees to PP and 20 to CU, sense 1 gives -330, normalised to 30; sense -1
// gives 330.
double angle_at(double xpp, double ypp, double xpv, double ypv, double xcu, double ycu, int sense) {
    double az1 = 0.0, d1 = 0.0, az2 = 0.0, d2 = 0.0;
    KZINV(xpv, ypv, xpp, ypp, az1, d1);
    KZINV(xpv, ypv, xcu, ycu, az2, d2);
    return KZNRM(sense * (az2 - az1));
}

namespace {

void arc_area_command() {
    const int command = DATACM.NMCMD;
    const bool listing = LINECM.listing_switch >= 0;
    // The run's area value is null after an area command that found no
    // area: there is nothing to add to or take from.
    if (command != cmd::kArcArea && !(RUNCM.area_sum < kNull)) return error_line("(2X,'AREA IS UNDEFINED')");
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    const bool known1 = read_point(DATACM.integer(1), x1, y1);
    // The second point is read before known1 is tested, so that two undefined points are both
    // reported by one run of the command.
    if (!read_point(DATACM.integer(2), x2, y2) || !known1) return;
    double az = 0.0, chord = 0.0;
    KZINV(x1, y1, x2, y2, az, chord);
    const double r = DATACM.rdata(3);
    const ChordArc arc = chord_arc(chord, r);
    if (!arc.possible) return error_line("(2X,'RADIUS LESS THAN HALF CHORD')");
    const int out = LINECM.MOUT;
    if (listing) {
        const Dms d = to_dms(arc.delta);
        PALHD(0, 1);
        rt::checked::write_formatted(out, "(6X,'SEGMENT AREA=',F13.3,' SQ.FT.=',F13.8,' ACRES R=',F10.4)",
                                     {arc.area, arc.area / kSquareFeetPerAcre, r});
        PALHD(1, 1);
        rt::checked::write_formatted(out, "(22X,'CHORD=',F10.4,' DELTA=',I3,'-',I2,'-',F5.2,4X,'L=',F10.4)",
                                     {chord, d.degrees, d.minutes, d.seconds, arc.length});
    }
    if (command != cmd::kArcArea) {
        // Done whether or not the listing is on; the plain area command leaves the total alone.
        RUNCM.area_sum += command == cmd::kAddArcArea ? arc.area : -arc.area;
        if (listing) {
            PALHD(1, 1);
            rt::checked::write_formatted(out, "(14X,5HAREA=,F13.3,8H SQ.FT.=,F13.8,6H ACRES)",
                                         {RUNCM.area_sum, RUNCM.area_sum / kSquareFeetPerAcre});
        }
    }
    if (listing) PALHD(1, 0);
}

void angle_list_command() {
    struct Known {
        std::int16_t number = 0;
        double x = 0.0, y = 0.0;
        bool defined = false;
    } pp, pv, cu;
    std::int16_t nloc = DATACM.integer(1), npt = 0, ind = 0;
    for (int count = 1;; ++count) {
        KZFIG(nloc, npt, ind);
        if (npt >= LIMTCM.end_mark_base) return;
        // The window moves on even past an undefined point, which therefore suppresses the angles
        // at itself and at both its neighbours. A list 1, 2, 3, 4 with all points defined gives
        // angles at 2 and 3.
        pp = pv;
        pv = cu;
        cu.number = npt;
        cu.defined = read_point(npt, cu.x, cu.y);
        // No angle at or next to a point that is not defined.
        if (count < 3 || !pp.defined || !pv.defined || !cu.defined || LINECM.listing_switch < 0) continue;
        double az = 0.0, d1 = 0.0, d2 = 0.0;
        // These two inverses serve the printed distances; their azimuths are dropped, as angle_at
        // measures its own.
        KZINV(pv.x, pv.y, pp.x, pp.y, az, d1);
        KZINV(pv.x, pv.y, cu.x, cu.y, az, d2);
        const Dms a = to_dms(printed_azimuth(angle_at(pp.x, pp.y, pv.x, pv.y, cu.x, cu.y, CONVCM.angle_sense)));
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(3X,'ANGLE',3I5,1X,F14.4,I10,'-',I2,'-',F5.2,F16.4)",
                                     {pp.number, pv.number, cu.number, d1, a.degrees, a.minutes, a.seconds, d2});
        PALHD(1, 0);
    }
}

}  // namespace

// The helpers return early on their errors, yet the exit trace is still written. Any other command
// number does nothing.
void PALSG() {
    trace("(' =PALSG ENTRY=')");
    switch (DATACM.NMCMD) {
        case cmd::kArcArea:
        case cmd::kAddArcArea:
        case cmd::kSubtractArcArea: arc_area_command(); break;
        case cmd::kFigureAngles: angle_list_command(); break;
        default: break;
    }
    trace("(' =PALSG EXIT=')");
}

}  // namespace palvik
