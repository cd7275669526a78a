#include "palvik/geometry/cogo.h"

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

bool read_point(std::int16_t N, double& X, double& Y) {
    KZGET(N, X, Y);
    return X < kNull;
}

void store_point(std::int16_t N, double X, double Y) {
    KZPUT(N, X, Y);
    KZPCD(static_cast<std::int16_t>(-N));
}

void clear_point(std::int16_t N) { store_point(N, kNull, kNull); }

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
    if (a.degrees >= 6) return;
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,' INTERSECTION ANGLE =',I3,'-',I2,'-',F5.2)",
                        {N, a.degrees, a.minutes, a.seconds});
}

void no_intersection(std::int16_t N) {
    warning_line("(2X,'NO INTERSECTION')");
    clear_point(N);
}

Dms to_dms(double angle) {
    Dms r;
    KZDMS(angle, r.degrees, r.minutes, r.seconds);
    return r;
}

double user_azimuth(double az) { return KZNRM(CONVCM.angle_sense * (az + CONVCM.zero_offset)); }

}  // namespace palvik
