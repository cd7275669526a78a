/*
 * Carries the small steps that geometry commands repeat between the point store, the figure
 * iterator and the report lines. A null coordinate stands for an undefined point: clear_point
 * writes it and read_point tests for it. new_points_valid and new_point_range belong before the
 * first store, since they refuse numbers and undo nothing. For printing, an internal angle goes
 * through user_azimuth first and then to_dms or to_bearing.
 */
#include "palvik/geometry/cogo.h"

#include <cstdlib>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// Defined coordinates lie below kNull, so comparing X alone settles it; Y is not looked at.
bool read_point(std::int16_t N, double& X, double& Y) {
    KZGET(N, X, Y);
    return X < kNull;
}

std::vector<ListPoint> list_points(std::int16_t NLOC) {
    std::vector<ListPoint> points;
    std::int16_t nloc = NLOC, npt = 0, ind = 0;
    for (;;) {
        KZFIG(nloc, npt, ind);
        if (npt >= kEndMark) return points;
        // KZFIG carries its place in the list in nloc, npt and ind, so all three must live across
        // the loop. A negative ind holds an arc attribute.
        points.push_back({npt, ind < 0 ? arc_turn(ind) : 0});
    }
}

void store_point(std::int16_t N, double X, double Y) {
    KZPUT(N, X, Y);
    KZPCD(static_cast<std::int16_t>(-N));
}

void clear_point(std::int16_t N) { store_point(N, kNull, kNull); }

bool new_points_valid(std::initializer_list<std::int16_t> NUMBERS) {
    bool valid = true;
    for (const std::int16_t n : NUMBERS) {
        // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
        const int number = std::abs(static_cast<int>(n));
        if (number >= 1 && number <= LIMTCM.highest_point) continue;
        // The store reports an invalid number whatever it is asked, and
        // touches no file for it.
        PNTCM.NBF = static_cast<std::int16_t>(number);
        std::int16_t iex = 0;
        PALPD(1, 1, JOBCM.slot, iex);
        valid = false;
    }
    return valid;
}

bool new_point_range(int FIRST, int LAST) {
    bool ok = FIRST > 0 && LAST <= LIMTCM.highest_point;
    if (ok && LAST > JOBCM.LCDAD) {
        std::int16_t size = 0;
        // The result is judged by LCDAD after the call, not by size. The narrowing of LAST is
        // sound because it was first checked against highest_point.
        PALSZ(2, JOBCM.slot, static_cast<std::int16_t>(LAST), size);
        ok = JOBCM.LCDAD >= LAST;
    }
    if (!ok) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID POINT RANGE',I6,' TO',I6)", {FIRST, LAST});
    }
    return ok;
}

void error_line(std::string_view LAYOUT) {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT, {});
}

void warning_line(std::string_view LAYOUT) {
    PALER(0);
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT, {});
}

void intersection_angle_line(std::int16_t N, double ANGLE) {
    const Dms a = to_dms(ANGLE);
    // Compares whole degrees only: 5-30-00 is printed, 6-00-00 is not.
    if (a.degrees >= 6) return;
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,' INTERSECTION ANGLE =',I3,'-',I2,'-',F5.2)",
                                 {N, a.degrees, a.minutes, a.seconds});
}

void no_intersection(std::int16_t N) {
    warning_line("(2X,'NO INTERSECTION')");
    clear_point(N);
}

double direction(double X1, double Y1, double X2, double Y2) {
    double az = 0.0, d = 0.0;
    KZINV(X1, Y1, X2, Y2, az, d);
    return az;
}

double distance(double X1, double Y1, double X2, double Y2) {
    double az = 0.0, d = 0.0;
    KZINV(X1, Y1, X2, Y2, az, d);
    return d;
}

Dms to_dms(double angle) {
    Dms r;
    KZDMS(angle, r.degrees, r.minutes, r.seconds);
    return r;
}

// The offset is added before the sense is applied. With sense -1 and an offset of pi/2, internal
// azimuth 0 gives -pi/2, which KZNRM brings to 3 pi/2.
double user_azimuth(double az) { return printed_azimuth(KZNRM(CONVCM.angle_sense * (az + CONVCM.zero_offset))); }

Bearing to_bearing(double user_az) {
    Bearing b;
    double az = user_az;
    KZCAB(az, b.first, b.angle.degrees, b.angle.minutes, b.angle.seconds, b.second);
    return b;
}

std::array<double, 2> printable(double x, double y) {
    std::array<double, 2> out{};
    std::array<std::int16_t, 8> codes{};
    KZFCD({x, y}, {JOBCM.origin_x, JOBCM.origin_y}, {CONVCM.horizontal_sign, CONVCM.vertical_sign},
          CONVCM.coordinate_order, out, codes, 1);
    return out;
}

int arc_turn(std::int16_t attribute) {
    if (attribute == -1) return -1;
    if (attribute == -3) return 1;
    return 0;
}

}  // namespace palvik
