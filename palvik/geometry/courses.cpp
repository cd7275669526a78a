#include "palvik/geometry/courses.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr double kArcsec = 4.84813681109536E-6;  // radians in one second of arc
// The shortest course that carries weights: a distance's variance is taken
// over its length less this amount.
constexpr double kShortest = 1.0E-5;

// The last stored figure entry as the course command last wrote it (for the
// trace).
std::int16_t last_written_entry = 0;

// A field's whole part as a code (a value too large for a word is outside
// every range of codes).
int code_of(double v) { return v > -1000.0 && v < 1000.0 ? static_cast<int>(v) : 999; }

bool defined(double x) { return x < kNull; }

// The traverse's figure after a course: the first course makes it (an
// earlier figure of its number is removed first); a later course brings it
// to the end of the stored lists when other lists follow it. Then the new
// point and the end mark are appended.
void append_to_figure(bool first, std::int16_t JPR, std::int16_t nfgad, std::int16_t nprad) {
    auto& T = TRAVCM;
    std::int16_t L = JOBCM.last_stored_entry;
    if (!first) {
        if (L > nfgad) {
            std::int16_t copied = 0, moved = 0;
            PALFS(static_cast<std::int16_t>(nprad + 1), static_cast<std::int16_t>(nfgad - 1),
                  static_cast<std::int16_t>(L + 1), copied);
            PALFS(static_cast<std::int16_t>(nfgad + 1), copied, static_cast<std::int16_t>(nprad + 1), moved);
            for (std::int16_t k = static_cast<std::int16_t>(moved + 1); k <= copied; ++k) set_figure_entry(k, 0);
            L = static_cast<std::int16_t>(moved + 1);
        } else {
            L = nfgad;  // the end mark, which the new point overwrites
        }
    } else {
        std::int16_t found = 0;
        PALFF(T.NFIG, nfgad, nprad, found);
        if (found == 2) L = remove_figure_list(nfgad, nprad, L, true);
        ++L;
        set_figure_entry(L, JPR);
        T.NPTS = 1;
        ++L;
    }
    set_figure_entry(L, T.JPN);
    ++T.NPTS;
    ++L;
    set_figure_entry(L, static_cast<std::int16_t>(kEndMark + T.NFIG));
    set_last_figure_entry(L);
    last_written_entry = L;
}

}  // namespace

WorkRecord to_work_record(const CourseRecord& C) {
    return {C.LSTSW, {C.azimuth, C.VA, C.distance, C.VS, C.dY, C.dX, C.sumY, C.sumX}};
}

CourseRecord to_course(const WorkRecord& R) {
    const auto& v = R.reals;
    return {R.word, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

double horizontal_distance(double DISTANCE, double V) {
    // Both an elevation angle near 0 and a zenith angle near a quarter turn
    // come down to the small angle from the horizontal.
    double v = KZNRM(std::fabs(V));
    while (v >= CONSCM.pi / 4.0) v -= CONSCM.half_pi;
    return DISTANCE * std::cos(v);
}

double angle_variance(int MA, const std::array<double, 8>& W, double SDASC, double DSTBS, double DSTFS) {
    if (MA <= 0) return (kArcsec * SDASC) * (kArcsec * SDASC);
    if (MA == 1) return 2.349972988E-7;  // a standard deviation of about 100 seconds
    if (MA <= 7) {
        // The term of a distance of 0 is left out, as the direction codes do.
        const double e = 0.5 * W[0] * kArcsec;
        const double a = DSTBS != 0.0 ? W[2] / DSTBS : 0.0;
        const double b = DSTFS != 0.0 ? W[2] / DSTFS : 0.0;
        const double t = 5.4E-7 * W[3] * (DSTBS + DSTFS);
        return (e * e + a * a + b * b) / W[1] + t * t + (a + b) * (a + b);
    }
    const double s2 = (kArcsec * W[0]) * (kArcsec * W[0]) / W[1] + (kArcsec * W[2]) * (kArcsec * W[2]) / W[3];
    double va = 0.0;
    if (DSTBS != 0.0) va += (W[4] / DSTBS) * (W[4] / DSTBS) + s2;
    if (DSTFS != 0.0) va += (W[4] / DSTFS) * (W[4] / DSTFS) + s2;
    return va;
}

double distance_variance(int MS, const std::array<double, 8>& W, double SDFST, double DSTFS) {
    const double d = DSTFS - kShortest;
    if (MS <= 0) return (SDFST / d) * (SDFST / d);
    if (MS == 1) {
        const double vs = static_cast<double>(99.998f) / (d * d);
        return vs > 0.999998 ? 0.999998 : vs;
    }
    if (MS <= 4) {
        // As it has always been evaluated, left to right: the number of
        // times chained cancels.
        return (W[0] / 100.0) * (W[0] / 100.0) + (W[1] * W[1] / 100.0 * W[2]) / (W[2] * DSTFS);
    }
    return (W[0] / DSTFS) * (W[0] / DSTFS) + (W[1] * 1.0E-6) * (W[1] * 1.0E-6) / W[2];
}

void CTRAW(std::int16_t MA, double SDASC, double DSTBS, double DSTFS, double& VA) {
    std::array<double, 8> w{};
    if (MA >= kFirstAngleCode && MA <= kLastDirectionCode) w = read_work_record(MA).reals;
    VA = angle_variance(MA, w, SDASC, DSTBS, DSTFS);
    trace("(' ..CTRAW.. MA=',I2,' SDASC=',F8.5,' DSTBS=',F12.4,' DSTFS=',F12.4/'  VA=',D12.7)",
          {MA, SDASC, DSTBS, DSTFS, VA});
}

void CTRDW(std::int16_t MS, double SDFST, double DSTFS, double& VS) {
    std::array<double, 8> w{};
    if (MS >= 2 && MS <= 7) w = read_work_record(MS + kDistanceCodeRecords).reals;
    VS = distance_variance(MS, w, SDFST, DSTFS);
    trace("(' ..CTRDW.. MS=',I2,' SDFST=',F12.4,' DSTFS=',F12.4,' VS=',D12.7)", {MS, SDFST, DSTFS, VS});
}

// CTCRS takes a course's kind from its distance to the first command of its
// group: the five course commands and the five closing commands are numbered
// in the same order (to a point or by coordinates, azimuth, bearing, angle,
// deflection).
static_assert(
    cmd::kTraverseAzimuth == cmd::kTraverseToPoint + 1 && cmd::kTraverseBearing == cmd::kTraverseToPoint + 2 &&
        cmd::kTraverseAngle == cmd::kTraverseToPoint + 3 && cmd::kTraverseDeflection == cmd::kTraverseToPoint + 4 &&
        cmd::kCloseByAzimuth == cmd::kCloseByCoordinates + 1 && cmd::kCloseByBearing == cmd::kCloseByCoordinates + 2 &&
        cmd::kCloseByAngle == cmd::kCloseByCoordinates + 3 && cmd::kCloseByDeflection == cmd::kCloseByCoordinates + 4 &&
        cmd::kCloseByCoordinates == cmd::kTraverseDeflection + 1,
    "the course and closing commands are numbered in the order of their kinds");

void reset_course_trace() { last_written_entry = 0; }

void CTCRS() {
    auto& D = DATACM;
    auto& T = TRAVCM;
    trace("(' =CTCRS ENTRY= NMCMD=',I4,', ND=',I3,', JPR=',F5.0,', JPN=',F5.0/' , AZ/ANG=',F9.7,' DIST=',F9.3,/' , "
          "WCANG=',F4.0,', WCDST=',F4.0,', WTANG=',F7.4,', WTDST=',F7.4,', ANGV=',F9.2,/'   ITVSW=',I2,' NPTS=',I2,"
          "' LFGA=',I5,', LFPRM=',I5,' LFTOT=',I5,', NTVFL=',I4)",
          {D.NMCMD, D.ND, D.rdata(1), D.rdata(2), D.rdata(3), D.rdata(4), D.rdata(5), D.rdata(6), D.rdata(7),
           D.rdata(8), D.rdata(9), T.ITVSW, T.NPTS, last_written_entry, JOBCM.last_stored_entry,
           JOBCM.last_working_entry, T.NTVFL});
    auto done = [&] { trace("(' =CTCRS EXIT= ITVSW=',I2,', JPN=',I5)", {T.ITVSW, T.JPN}); };

    const bool closing = D.NMCMD >= cmd::kCloseByCoordinates;
    const int kind = closing ? D.NMCMD - (cmd::kCloseByCoordinates - 1) : D.NMCMD - (cmd::kTraverseToPoint - 1);
    if (T.ITVSW != kTraverseOpen) {
        traverse_error("(2X,'NO PRECEEDING TRAVERSE COMMAND')");
        return done();
    }
    if (T.figure_mode == 1) {
        T.figure_mode = 2;
        PALHD(1, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'THIS TRAVERSE WILL BE STORED AS FIGURE ',I5)", {T.NFIG});
    }
    const std::int16_t JPR = D.integer(1);
    T.JPN = D.integer(2);
    const bool by_point = kind == 1 && !closing;
    const int angle_code = code_of(D.rdata(by_point ? 3 : 5));
    const int distance_code = code_of(D.rdata(by_point ? 4 : 6));
    const double angle_sd = D.rdata(by_point ? 6 : 8);
    const double distance_sd = D.rdata(by_point ? 8 : 10);

    // A course that fails: an ordinary course that computes its end point
    // leaves it undefined, so that no stale position stays under its number.
    auto course_failure = [&] {
        if (!closing && kind >= 2) {
            KZPUT(T.JPN, kNull, kNull);
            KZPCD(static_cast<std::int16_t>(-T.JPN));
        }
        done();
    };

    // Codes that name no weighting record are refused.
    if (angle_code > kLastDirectionCode || distance_code > 7) {
        traverse_error("(2X,'SELECTED CODE ',I2,' IS NOT IN VALID RANGE')",
                      {angle_code > kLastDirectionCode ? angle_code : distance_code});
        return course_failure();
    }

    // A course whose figure the figure file cannot hold is refused before
    // anything is written (a first course adds its start, its point and the
    // end mark; a later one its point).
    if (!figure_entries_fit(JOBCM.last_stored_entry, 3 + kWorkingRoom)) return done();

    // The start of the course and the course before it.
    const bool first = T.NPTS == 0;
    double sx = 0, sy = 0, back_distance = 0, previous_az = 0, perimeter = 0;
    CourseRecord previous;
    previous.dY = previous.dX = 0.0;
    std::int16_t nfgad = 0, nprad = 0;
    int record = kFirstCourseRecord;
    if (first) {
        KZGET(JPR, sx, sy);
        if (!defined(sx)) return course_failure();
        previous_az = KZNRM(T.AZLST + CONSCM.pi);
    } else {
        std::int16_t found = 0;
        PALFF(T.NFIG, nfgad, nprad, found);
        if (found != 2) {
            traverse_error("(2X,'FIGURE ',I5,' NO LONGER EXISTS')", {T.NFIG});
            T.ITVSW = kNoTraverse;
            return done();
        }
        const std::int16_t last = nfgad - 1 > nprad ? figure_entry(static_cast<std::int16_t>(nfgad - 1)) : 0;
        const std::int16_t before = nfgad - 2 > nprad ? figure_entry(static_cast<std::int16_t>(nfgad - 2)) : 0;
        if (last != JPR) {
            traverse_error("(2X,'REFERENCE PT',I5,', IS NOT THE SAME AS LAST PT ',I5)", {JPR, last});
            return course_failure();
        }
        double bx = 0, by = 0;
        KZGET(before, bx, by);
        if (!defined(bx)) return course_failure();
        KZGET(JPR, sx, sy);
        if (!defined(sx)) return course_failure();
        record = T.NPTS + kFirstCourseRecord - 1;
        previous = to_course(read_work_record(record - 1));
        previous_az = previous.azimuth;
        back_distance = previous.distance;
        perimeter = T.perimeter;
    }

    // The course, from S = JPR to E.
    double az = 0, distance = 0, ex = 0, ey = 0;
    if (kind == 1) {
        if (closing) {
            const bool x_first = CONVCM.coordinate_order == 1;  // the coordinates as typed, in the user's order
            ex = x_first ? D.rdata(3) : D.rdata(4);
            ey = x_first ? D.rdata(4) : D.rdata(3);
        } else {
            KZGET(T.JPN, ex, ey);
            if (!defined(ex)) return done();  // reported; nothing is stored
        }
        KZINV(sx, sy, ex, ey, az, distance);
    } else {
        if (kind <= 3) az = D.rdata(3);
        else if (kind == 4) az = KZNRM(D.rdata(3) + previous_az + CONSCM.pi);
        else az = KZNRM(D.rdata(3) + previous_az);
        distance = horizontal_distance(D.rdata(4), D.rdata(12));
        KZXTL(sx, sy, az, distance, ex, ey);
        if (distance < 0.0) {  // behind the start: the reverse direction, the length positive
            az = KZNRM(az + CONSCM.pi);
            distance = -distance;
        }
    }
    // A course without length has no weights.
    if (!(distance > kShortest)) {
        traverse_error("(2X,'DISTANCE IS ZERO')");
        return course_failure();
    }
    // The backsight distance of a first course: its own length (for a course
    // by direction, as typed).
    if (first) back_distance = kind >= 2 ? std::fabs(D.rdata(4)) : distance;

    CourseRecord c;
    c.LSTSW = closing ? 2 : 1;
    c.azimuth = az;
    c.distance = distance;
    c.dX = ex - sx;
    c.dY = ey - sy;
    c.sumY = previous.sumY + previous.dY;
    c.sumX = previous.sumX + previous.dX;
    perimeter += distance;
    CTRAW(static_cast<std::int16_t>(angle_code), angle_sd, back_distance, distance, c.VA);
    CTRDW(static_cast<std::int16_t>(distance_code), distance_sd, distance, c.VS);
    if (!std::isfinite(c.VA) || !std::isfinite(c.VS)) {
        // Factors that divide by zero (a count of 0 set for a code).
        traverse_error("(2X,'WEIGHTS UNDEFINED, CHECK CODE FACTORS')");
        return course_failure();
    }
    write_work_record(record, to_work_record(c));
    T.perimeter = perimeter;

    if (!closing && kind >= 2) {
        KZPUT(T.JPN, ex, ey);
        KZPCD(T.JPN);
    }
    if (closing) {
        double kx = 0, ky = 0;
        KZGET(T.JPN, kx, ky);
        if (!defined(kx)) {
            traverse_error("(2X,'POINT NOT STORED TO CLOSE ON')");
            T.ITVSW = kNoTraverse;
            return done();
        }
        KZINV(kx, ky, ex, ey, T.closing_azimuth, T.perimeter);
        closing_course_lines("(4X,'CLOSING COURSE  DIST=',F10.4,'  BRG= ',A1,I3,'-',I2,'-',F5.2,1X,A1//4X,"
                             "'ERROR OF CLOSURE RATIO= 1 IN',F14.4/'  ')",
                             perimeter);
        // The reference from here is the direction to the known point. A
        // closing reference that was not given stays null: the adjustment
        // then has no angular misclosure to spread.
        double d = 0;
        KZINV(sx, sy, kx, ky, T.AZLST, d);
    }
    append_to_figure(first, JPR, nfgad, nprad);
    if (closing) T.ITVSW = kTraverseClosed;
    done();
}

}  // namespace palvik
