/*
 * Places a new point from a base point, an azimuth and a distance, or clears its number when that
 * fails. KZLOC reduces each locating command to the same values (base, target, azimuth, signed
 * distance, vertical angle, elevation), then computes and stores the point in one common tail. The
 * distance-first switch is kept in RUNCM, so it outlasts the command that sets it.
 */
#include "palvik/geometry/locate.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

void KZLOC() {
    auto& D = DATACM;
    trace("(' =KZLOC ENTRY= NMCMD=',I4,', RDATA(1)=',F9.1,', RDATA(2)=',F9.1)", {D.NMCMD, D.rdata(1), D.rdata(2)});
    const int command = D.NMCMD;
    if (command == cmd::kDistanceBeforeDirection) {
        RUNCM.distance_first = 1;
        trace("(' =KZLOC EXIT= ')");
        return;
    }
    if (command < cmd::kLocateAzimuth || command > cmd::kLocateOnLine) {
        trace("(' =KZLOC EXIT= ')");
        return;
    }

    const bool distance_first = RUNCM.distance_first == 1;
    double az = 0.0, d = 0.0, vertical = 0.0, elevation = kNull;
    std::int16_t base = 0, target = 0;
    bool ok = true;
    if (command <= cmd::kLocateBearing) {
        if (distance_first) std::swap(D.rdata(3), D.rdata(4));
        az = D.rdata(3);
        d = D.rdata(4);
        vertical = D.rdata(6);
        if (D.ND > 7) elevation = D.rdata(8);
        base = DATACM.integer(1);
        target = DATACM.integer(2);
    } else {
        // The reference line: P(1) to P(2) for 13 and 14, P(2) to P(1) for 15.
        const std::int16_t from = command == cmd::kLocateOnLine ? DATACM.integer(2) : DATACM.integer(1);
        const std::int16_t to = command == cmd::kLocateOnLine ? DATACM.integer(1) : DATACM.integer(2);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, az0 = 0, d0 = 0;
        KZGET(from, x1, y1);
        if (!(x1 < kNull)) {
            ok = false;
        } else {
            KZGET(to, x2, y2);
            KZINV(x1, y1, x2, y2, az0, d0);
            // An undefined second point has been reported once; coincident
            // points give no direction (the test also refuses a distance
            // that is not a number).
            if (!(x2 < kNull)) {
                ok = false;
            } else if (!(d0 > 0.0)) {
                PALER(1);
                rt::checked::write_formatted(LINECM.MOUT, "(2X,'UNDEFINED DIRECTION')", {});
                ok = false;
            }
        }
        // Set even when ok is false, since the clearing at the end needs the number.
        target = DATACM.integer(3);
        if (command == cmd::kLocateOnLine) {
            // az0 runs from P(2) to P(1), so the minus sign turns the step towards P(2): with P(1)
            // at (0,0), P(2) at (100,0) and distance 30, az0 is pi and the new point falls at
            // (30,0).
            d = -D.rdata(4);
            az = az0;
            vertical = D.rdata(6);
            if (D.ND > 7) elevation = D.rdata(8);
            base = DATACM.integer(1);
        } else {
            if (distance_first) std::swap(D.rdata(4), D.rdata(5));
            az = az0 + D.rdata(4);
            // The backsight direction, P(2) to P(1), is half a turn from az0, and the minus sign
            // supplies that half turn: with az0 = 0, angle pi/2 and distance 100, the step is 100
            // along 3 pi/2.
            d = command == cmd::kLocateAngle ? -D.rdata(5) : D.rdata(5);
            vertical = D.rdata(7);
            if (D.ND > 8) elevation = D.rdata(9);
            base = DATACM.integer(2);
        }
    }

    if (ok) {
        // The slope distance becomes horizontal and keeps its sign: 100 at a vertical angle of
        // pi/3 gives 50.
        const double hd = d * std::cos(std::fabs(vertical));
        double xb = 0, yb = 0;
        KZGET(base, xb, yb);
        double x = kNull, y = kNull;
        if (xb < kNull) KZXTL(xb, yb, az, hd, x, y);
        if (xb < kNull && std::isfinite(x) && std::isfinite(y)) {
            std::int16_t ier = 0;
            PALPP(target, x, y, elevation, kNull, kNull, kNull, ier);
            // A zero distance only adds a message; the point has already been passed on for
            // storing, at the base's position.
            if (hd == 0.0) {
                PALER(0);
                rt::checked::write_formatted(LINECM.MOUT, "(2X,'DISTANCE IS ZERO')", {});
            }
            KZPCD(target);
            trace("(' =KZLOC EXIT= ')");
            return;
        }
    }
    // No point: the new point number is cleared (a position it held is
    // reported as changed); there is nothing to print.
    KZPUT(target, kNull, kNull);
    KZPCD(static_cast<std::int16_t>(-target));
    trace("(' =KZLOC EXIT= ')");
}

}  // namespace palvik
