#include "palvik/geometry/adjust.h"

#include <algorithm>
#include <array>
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

constexpr double kReportSeconds = 206264.8062470989;     // seconds per radian in the adjustment's report
constexpr double kBalanceSeconds = 206264.80624709636;   // and in the balancing
constexpr double kShortest = 1.0E-5;
// A system whose determinant is this small against the square of its trace
// has no solution that means anything (for the distances: all of them
// within a few seconds of parallel).
constexpr double kSingular = 1.0E-10;

// Where CTRV1 decided the adjusted points go, for CTRV3: the list of new
// numbers is written into the figure file only once the solution is known,
// so that an adjustment that cannot be solved stores nothing.
struct StorePlan {
    bool new_figure = false;
    bool announce = false;        // the figure number was chosen, and is announced
    std::int16_t figure = 0;
    std::int16_t first = 0, step = 1, last = 0;
};
StorePlan plan;

// The second hand-over record of CTRV2 (k2, f1, f2, K, L), kept here: record
// 2 of the work file holds angle code 2, whose factors must survive.
std::array<double, 8> second_handover{};

// A field's whole part as a number of the figure file (a value too large
// for a word is outside every range).
int whole(double v) { return v > -1.0E5 && v < 1.0E5 ? static_cast<int>(v) : 99999; }

// The points of the figure list at POSITION, at least COUNT of them (0 for
// those the list lacks).
std::vector<std::int16_t> figure_points(std::int16_t position, std::size_t count) {
    std::vector<std::int16_t> points;
    std::int16_t loc = position, npt = 0, ind = 0;
    while (points.size() < count) {
        KZFIG(loc, npt, ind);
        if (npt >= kEndMark) break;
        points.push_back(npt);
    }
    points.resize(std::max(points.size(), count), 0);
    return points;
}

// Writes the planned list of adjusted points: an earlier figure of its
// number is removed, and the list is appended after the stored lists.
// Returns the position of its first entry.
std::int16_t write_planned_figure() {
    if (plan.announce) {
        PALHD(1, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'ADJUSTED POINTS WILL BE STORED AS FIGURE ',I5)",
                                     {plan.figure});
    }
    std::int16_t L = JOBCM.last_stored_entry;
    std::int16_t nfgad = 0, nprad = 0, found = 0;
    PALFF(plan.figure, nfgad, nprad, found);
    if (found == 2) L = remove_figure_list(nfgad, nprad, L, false);
    const std::int16_t position = static_cast<std::int16_t>(L + 1);
    for (int n = plan.first;; n += plan.step) {
        set_figure_entry(++L, static_cast<std::int16_t>(n));
        if (n == plan.last) break;
    }
    set_figure_entry(++L, plan.first);
    set_figure_entry(++L, static_cast<std::int16_t>(kEndMark + plan.figure));
    set_last_figure_entry(L);
    return position;
}

}  // namespace

TraverseSums sum_courses(std::span<const CourseRecord> courses) {
    TraverseSums s;
    for (const auto& c : courses) {
        const double d = c.distance;
        if (adjustable(c)) {
            s.A += d;
            s.K += std::fabs(c.dY);
            s.L += std::fabs(c.dX);
        }
        s.B += c.VA;
        s.C += c.VA * c.sumY;
        s.D += c.VA * c.sumX;
        s.E += c.VS * c.dY * c.dY;
        s.F += c.VS * c.dX * c.dX;
        s.G += c.VS * c.dX * c.dY;
        s.H += c.VA * c.sumY * c.sumY;
        s.I += c.VA * c.sumX * c.sumX;
        s.J += c.VA * c.sumX * c.sumY;
        s.M += d;
    }
    if (!courses.empty()) {
        s.ZN = courses.back().sumY + courses.back().dY;
        s.ZE = courses.back().sumX + courses.back().dX;
    }
    return s;
}

double angular_misclosure(double last_azimuth, double AZCLS) {
    double w = std::remainder(last_azimuth - AZCLS, CONSCM.two_pi);  // into [-pi, pi]
    if (w <= -CONSCM.pi) w += CONSCM.two_pi;
    return w;
}

SolveStatus solve_traverse(const TraverseSums& S, double w, AdjustMethod METHOD, AdjustSolution& OUT) {
    const double B = S.B, ZN = S.ZN, ZE = S.ZE;
    if (B == 0.0) return SolveStatus::all_fixed;
    const double P = ZN * B - S.C;
    const double Q = ZE * B - S.D;
    const double Cxx = ZN * ZN * B - 2.0 * ZN * S.C + S.H + S.F;
    const double Cyy = ZE * ZE * B - 2.0 * ZE * S.D + S.I + S.E;
    const double Cxy = -(ZN * Q - ZE * S.C + S.J - S.G);
    // With a closing reference the angle condition is eliminated from the
    // two closure conditions; without one there is no angle condition.
    const bool reference = w < kNull;
    const double a11 = reference ? Cyy - Q * Q / B : Cyy;
    const double a22 = reference ? Cxx - P * P / B : Cxx;
    const double a12 = reference ? P * Q / B + Cxy : Cxy;
    AdjustSolution s;
    s.A = S.A;
    s.ZN = ZN;
    s.ZE = ZE;
    s.wB = reference ? w / B : 0.0;
    s.r1 = reference ? -ZN + w * Q / B : -ZN;
    s.r2 = reference ? -ZE - w * P / B : -ZE;
    s.K = S.K;
    s.L = S.L;
    const double det = a12 * a12 - a22 * a11;
    // Both systems are symmetric and never negative: one whose determinant
    // is about zero against the square of its trace has no solution.
    const bool least_squares = std::isfinite(det) && std::fabs(det) > kSingular * (a11 + a22) * (a11 + a22);
    if (least_squares) {
        s.k1 = -(s.r1 * a22 - s.r2 * a12) / det;
        s.k2 = -(a11 * s.r2 - a12 * s.r1) / det;
        s.c = reference ? s.k1 * Q / B - s.k2 * P / B : 0.0;
    }
    const double det2 = S.F * S.E - S.G * S.G;
    const bool crandall = std::isfinite(det2) && std::fabs(det2) > kSingular * (S.F + S.E) * (S.F + S.E);
    if (crandall) {
        s.f1 = -(s.r2 * S.G - s.r1 * S.F) / det2;
        s.f2 = -(s.r1 * S.G - s.r2 * S.E) / det2;
    }
    OUT = s;
    if (METHOD == AdjustMethod::least_squares && !least_squares) return SolveStatus::no_solution;
    if (METHOD == AdjustMethod::crandall && !crandall) return SolveStatus::no_solution;
    return SolveStatus::solved;
}

std::vector<AdjustedCourse> adjust_courses(std::span<const CourseRecord> courses, const AdjustSolution& S,
                                           AdjustMethod METHOD) {
    std::vector<AdjustedCourse> out;
    out.reserve(courses.size());
    double theta = 0, sum_dy = 0, sum_dx = 0, previous_u = 0;
    for (const auto& c : courses) {
        const double d = c.distance;
        const double a0 = c.VA * S.wB;
        double rot = 0, r = 0;
        if (METHOD == AdjustMethod::least_squares) {
            rot = c.VA * (S.k2 * (S.ZN - c.sumY) - S.k1 * (S.ZE - c.sumX) + S.c);
            r = c.VS * (S.k2 * c.dX + S.k1 * c.dY);
        } else if (METHOD == AdjustMethod::crandall) {
            r = c.VS * (S.f2 * c.dX + S.f1 * c.dY);
        } else {
            double cy = 0, cx = 0;
            if (adjustable(c)) {
                if (METHOD == AdjustMethod::compass) {
                    cy = d / S.A * S.r1;
                    cx = d / S.A * S.r2;
                } else {
                    cy = std::fabs(c.dY) * S.r1 / S.K;
                    cx = std::fabs(c.dX) * S.r2 / S.L;
                }
            }
            const double dd = (d - kShortest) * (d - kShortest);
            r = (c.dY * cy + c.dX * cx) / dd;
            const double u = (c.dY * cx - c.dX * cy) / dd;
            rot = u - previous_u;
            previous_u = u;
        }
        theta += a0 + rot;
        sum_dy += r * c.dY - theta * c.dX;
        sum_dx += r * c.dX + theta * c.dY;
        AdjustedCourse a;
        a.angle_correction = a0 + rot;
        a.angle_sd = std::sqrt(c.VA);
        a.distance_correction = r * d;
        a.distance_sd = std::sqrt(c.VS) * d;
        a.azimuth = KZNRM(c.azimuth - theta);  // the course turned clockwise by theta
        a.distance = d + r * d;
        a.y = c.sumY + c.dY + sum_dy;
        a.x = c.sumX + c.dX + sum_dx;
        out.push_back(a);
    }
    return out;
}

std::vector<CourseRecord> traverse_courses() {
    std::vector<CourseRecord> courses;
    for (int rec = kFirstCourseRecord;; ++rec) {
        courses.push_back(to_course(read_work_record(rec)));
        if (courses.back().LSTSW != 1) break;
    }
    return courses;
}

void reset_adjustment() {
    plan = {};
    second_handover = {};
}

void CTRV1(std::int16_t& IERSW) {
    auto& D = DATACM;
    auto& T = TRAVCM;
    trace("(' =CTRV1 ENTRY= ND=',I4,', FG POS=',F6.0,', PN=',F5.0,','/' JFIG=',F5.0,', JPN=',I5,', IFILW=',I4)",
          {D.ND, D.rdata(1), D.rdata(2), D.rdata(6), T.JPN, T.NTVFL});
    IERSW = 2;
    plan = {};
    auto done = [&] { trace("(' =CTRV1 EXIT=  IERSW=',I2)", {IERSW}); };
    if (T.ITVSW != kTraverseClosed) {
        traverse_error("(2X,'NO LAST COURSE STORED')");
        return done();
    }
    if (T.NPTS < 4) {
        traverse_error("(2X,'TRAVERSE FIG ',I5,'  DOES NOT CONTAIN AT LEAST 4 PTS')", {T.NFIG});
        return done();
    }
    std::int16_t nfgad = 0, nprad = 0, found = 0;
    PALFF(T.NFIG, nfgad, nprad, found);
    if (found != 2) {
        traverse_error("(2X,'TRAVERSE FIG ',I5,' DOES NOT EXIST')", {T.NFIG});
        return done();
    }
    const std::int16_t first = figure_entry(static_cast<std::int16_t>(nprad + 1));
    const std::int16_t last = figure_entry(static_cast<std::int16_t>(nfgad - 1));
    if (first != last) {
        traverse_error("(2X,'FIRST PT ',I4,' IS DIFFERENT FROM LAST PT ',I4)", {first, last});
        return done();
    }
    std::int16_t position = static_cast<std::int16_t>(nprad + 1);  // the traverse's own figure
    std::int16_t store = 2;
    if (D.ND >= 2) {
        store = 1;
        const int pn = whole(D.rdata(2));
        if (pn < 1 || pn > LIMTCM.highest_point) {
            traverse_error("(2X,'PT ',I6,' IS NOT IN VALID RANGE')", {pn});
            return done();
        }
        if (!(D.ND == 2 && pn == first)) {
            // The step between the numbers: its whole part (0 not given
            // means 1); a step that is 0 would give every point one number.
            const int step = D.rdata(4) == 0.0 ? 1 : whole(D.rdata(4));
            if (step == 0) {
                traverse_error("(2X,'STEP OF PT NUMBERS IS ZERO')");
                return done();
            }
            const long long last_number = static_cast<long long>(T.NPTS - 2) * step + pn;
            if (last_number < 1 || last_number > LIMTCM.highest_point) {
                traverse_error("(2X,'NOT ENOUGH PTS TO STORE ADJUSTED TRAVERSE')");
                return done();
            }
            StorePlan p;
            p.new_figure = true;
            p.first = static_cast<std::int16_t>(pn);
            p.step = static_cast<std::int16_t>(step);
            p.last = static_cast<std::int16_t>(last_number);
            if (D.ND < 6) {
                p.figure = first_free_figure();
                p.announce = true;
                if (p.figure == 0) {
                    traverse_error("(2X,'FIG NUM OMITTED')");
                    return done();
                }
            } else {
                const int fig = whole(D.rdata(6));
                if (fig < 1 || fig > LIMTCM.highest_figure) {
                    traverse_error("(2X,'FIG ',I6,' IS NOT IN VALID RANGE')", {fig});
                    return done();
                }
                p.figure = static_cast<std::int16_t>(fig);
            }
            plan = p;
            position = 0;  // given by the list once it is written
        }
    }
    D.rdata(1) = position;
    D.rdata(2) = store;
    IERSW = 1;
    done();
}

void CTRV2(std::int16_t& IERSW) {
    if (IERSW == 2) return;
    auto& T = TRAVCM;
    trace("(' =CTRV2 ENTRY=')");
    const auto courses = traverse_courses();
    const TraverseSums sums = sum_courses(courses);
    // Without a closing reference there is no angular misclosure (null).
    const double w = T.AZCLS < kNull ? angular_misclosure(courses.back().azimuth, T.AZCLS) : kNull;
    const auto method = static_cast<AdjustMethod>(DATACM.NMCMD - (cmd::kCompassRule - 1));
    AdjustSolution s;
    const SolveStatus status = solve_traverse(sums, w, method, s);
    if (status == SolveStatus::all_fixed) {
        rt::checked::write_formatted(LINECM.message_unit, "(' ERROR: ALL SIDES FIXED, CHECK DATA')", {});
        IERSW = 2;
    } else if (status == SolveStatus::no_solution) {
        rt::checked::write_formatted(LINECM.message_unit, "(' ERROR: NO SOLUTION, COURSES PARALLEL, CHECK DATA')", {});
        IERSW = 2;
    } else {
        write_work_record(1, {0, {s.A, s.ZN, s.ZE, s.wB, s.r1, s.r2, s.c, s.k1}});
        second_handover = {s.k2, s.f1, s.f2, s.K, s.L, 0, 0, 0};
        DATACM.rdata(6) = sums.M;
    }
    trace("(' =CTRV2 EXIT= ZN=',F10.5,' ZE=',F10.5,' AZCLS=',F12.8,' AZLST=',F12.8/1X,'ZVA=',F12.8,' CAZRD=',F12.8,"
          "' CZN1=',F10.5,' CZE1=',F10.5)",
          {sums.ZN, sums.ZE, T.AZCLS, T.AZLST, sums.B, w < kNull ? w : 0.0, -sums.ZN, -sums.ZE});
}

void CTRV3(std::int16_t& IERSW) {
    if (IERSW == 2) return;
    auto& D = DATACM;
    auto& T = TRAVCM;
    trace("(' =CTRV3 ENTRY= IERSW=',I2)", {IERSW});
    auto done = [&] { trace("(' =CTRV3 EXIT=')"); };
    const bool store = static_cast<int>(D.rdata(2)) == 1;
    double sx = 0, sy = 0;
    KZGET(T.JPN, sx, sy);
    if (!(sx < kNull)) return done();  // the closing point is reported undefined: nothing to adjust from
    const int method_number = D.NMCMD - (cmd::kCompassRule - 1);
    const auto method = static_cast<AdjustMethod>(method_number);
    const double total = D.rdata(6);

    const WorkRecord first = read_work_record(1);
    AdjustSolution s;
    s.A = first.reals[0];
    s.ZN = first.reals[1];
    s.ZE = first.reals[2];
    s.wB = first.reals[3];
    s.r1 = first.reals[4];
    s.r2 = first.reals[5];
    s.c = first.reals[6];
    s.k1 = first.reals[7];
    s.k2 = second_handover[0];
    s.f1 = second_handover[1];
    s.f2 = second_handover[2];
    s.K = second_handover[3];
    s.L = second_handover[4];
    const auto courses = traverse_courses();
    const auto adjusted = adjust_courses(courses, s, method);

    // A new figure the figure file cannot hold is refused before anything
    // is stored: its points, the first again, and the end mark.
    const int planned = std::abs(plan.last - plan.first) / std::max(1, std::abs(static_cast<int>(plan.step))) + 3;
    if (plan.new_figure && !figure_entries_fit(JOBCM.last_stored_entry, planned + kWorkingRoom)) return done();
    const std::int16_t position = plan.new_figure ? write_planned_figure() : static_cast<std::int16_t>(D.rdata(1));
    const auto numbers = figure_points(position, courses.size() + 1);

    const int out = LINECM.MOUT;
    {
        const TraverseBearing b = traverse_bearing(T.closing_azimuth);
        PALHD(1, 7);
        rt::checked::write_formatted(
            out,
            "(4X,'PERIMETER (ADJUSTED)=',F16.4/4X,'PERIMETER (FIXED)=   ',F16.4/4X,'PERIMETER (TOTAL)=   ',F16.4//4X,"
            "'CLOSING COURSE  DIST=',F16.4,'  BRG= ',A1,I3,'-',I2,'-',F5.2,1X,A1//4X,'ERROR OF CLOSURE RATIO= 1 IN',"
            "F14.4)",
            {s.A, total - s.A, total, T.perimeter, rt::Item::words(b.first), b.degrees, b.minutes, b.seconds,
             rt::Item::words(b.second), closure_ratio(total, T.perimeter)});
    }
    static constexpr std::string_view kMethodLines[4] = {
        "(' * COORDINATES BY COMPASS RULE')", "(' * COORDINATES BY TRANSIT RULE')",
        "(' * COORDINATES BY CRANDALL METHOD')", "(' * COORDINATES BY WEIGHTED LEAST SQUARES')"};
    PALHD(1, 1);
    rt::checked::write_formatted(out, kMethodLines[method_number - 1], {});
    PALHD(2, 4);
    rt::checked::write_formatted(out,
                                 "(4X,'POINT      C O O R D I N A T E S'/1H ,3X,'CORRECTIONS APPLIED TO --',7X,'ANGLE "
                                 "(STD DEV)',' /  DIST   (STD DEV)'/1H ,43X,'BEARING',8X,'DISTANCE')",
                                 {});
    const std::int16_t n0 = numbers[0];
    if (store && n0 > 0) KZPUT(n0, sx, sy);
    rt::checked::write_formatted(out, "(4X,I4,1X,F14.4,1X,F14.4)", {n0, sy + JOBCM.origin_y, sx + JOBCM.origin_x});
    for (std::size_t k = 0; k < adjusted.size(); ++k) {
        const AdjustedCourse& a = adjusted[k];
        const double x = sx + a.x, y = sy + a.y;
        const TraverseBearing b = traverse_bearing(a.azimuth);
        PALHD(1, 3);
        rt::checked::write_formatted(out, "(1H ,33X,F7.2,' (',F6.2,') / ',F7.4,' (',F6.4,')')",
                                     {a.angle_correction * kReportSeconds, a.angle_sd * kReportSeconds,
                                      a.distance_correction, a.distance_sd});
        rt::checked::write_formatted(out, "(1H ,39X,A1,I3,'-',I2,'-',F5.2,1X,A1,4X,F14.4)",
                                     {rt::Item::words(b.first), b.degrees, b.minutes, b.seconds,
                                      rt::Item::words(b.second), a.distance});
        const std::int16_t n = numbers[k + 1];
        if (store && n != n0 && n > 0) KZPUT(n, x, y);
        rt::checked::write_formatted(out, "(4X,I4,1X,F14.4,1X,F14.4)", {n, y + JOBCM.origin_y, x + JOBCM.origin_x});
    }
    done();
}

AngleSum sum_angles(std::span<const CourseRecord> courses, double closing_term) {
    AngleSum s;
    if (courses.empty()) return s;
    double previous = courses[0].azimuth;
    for (std::size_t k = 1; k < courses.size(); ++k) {
        s.sum += KZNRM(CONSCM.pi + previous - courses[k].azimuth);
        if (courses[k].VA != 0.0) ++s.adjustable;
        previous = courses[k].azimuth;
    }
    s.sum += closing_term;
    return s;
}

std::vector<double> balance_corrections(std::span<const CourseRecord> courses, double DELTA, int ADJUSTABLE,
                                        double UNIT) {
    std::vector<double> out;
    out.reserve(courses.size());
    const double g = DELTA < 0.0 ? -1.0 : 1.0;
    const double delta = std::fabs(DELTA);
    // Whole units per angle; a deviation that is a whole number of steps
    // keeps it although its radians come out a hair below.
    double p = ADJUSTABLE > 0 ? std::trunc(delta / ADJUSTABLE / UNIT + 1.0E-6) * UNIT : 0.0;
    if (p <= 0.0) p = delta;
    p *= g;
    double a = 0.0;
    int left = ADJUSTABLE;
    for (std::size_t k = 0; k < courses.size(); ++k) {
        const CourseRecord& c = courses[k];
        // The first course's angle, turned from the backsight, is no angle
        // of the sum: it takes no share.
        if (k > 0 && c.VA > 0.0) {
            --left;
            if (delta > 0.0) {
                if (left <= 0 || std::fabs(a) > delta) {
                    a = g * delta;
                } else if (std::fabs(a) < delta) {
                    a += p;
                    if (std::fabs(a) > delta) a = g * delta;
                }
            }
        }
        out.push_back(a);
    }
    return out;
}

void CTBAL() {
    auto& D = DATACM;
    auto& T = TRAVCM;
    trace("(' =CTBAL ENTRY= NMCMD=',I4,', ND=',I3,', RDAT1=',F10.4,', RDAT2=',F16.12/'  RDAT4=',F10.4)",
          {D.NMCMD, D.ND, D.rdata(1), D.rdata(2), D.rdata(4)});
    auto done = [&] { trace("(' =CTBAL EXIT= ITVSW=',I2)", {T.ITVSW}); };
    double unit = D.ND >= 4 && D.rdata(4) > 0.0 ? std::min(D.rdata(4), 60.0) : 0.5;
    unit /= kBalanceSeconds;
    const bool counter_clockwise = D.rdata(1) < 0.0;
    const double sense = counter_clockwise ? 1.0 : -1.0;
    if (T.ITVSW == kNoTraverse) {
        traverse_error("(2X,'NO PRECEEDING TRAVERSE COMMAND')");
        return done();
    }
    if (T.ITVSW == kTraverseOpen) {
        traverse_error("(2X,'LAST COURSE OF TRAVERSE NOT ENTERED YET')");
        return done();
    }
    auto courses = traverse_courses();
    if (courses.size() < 2) {
        // Only a closing course: no angle is turned at a traverse point.
        traverse_error("(2X,'NO ANGLES IN TRAVERSE TO BALANCE')");
        return done();
    }

    const double closing_term = KZNRM(sense * D.rdata(2));
    const AngleSum angles = sum_angles(courses, closing_term);
    if (tracing()) {
        double running = 0.0;
        for (std::size_t k = 1; k < courses.size(); ++k) {
            const double angle = KZNRM(CONSCM.pi + courses[k - 1].azimuth - courses[k].azimuth);
            running += angle;
            trace("(' IN CTBAL     NREC=',I4,', LSTSW=',I2/' AFTER 140    AZBS=',F16.12,',  AZFS=',F16.12/'    "
                  "          ANG =',F16.12,',  TANG=',F16.12)",
                  {static_cast<int>(kFirstCourseRecord + k), courses[k].LSTSW, courses[k - 1].azimuth,
                   courses[k].azimuth, angle, running});
        }
        trace("(' FINAL ANGLE  ANG =',F16.12,',  TANG=',F16.12)", {closing_term, angles.sum});
    }
    // The angles of the closed figure: turned clockwise, a traverse run
    // clockwise has its n + 2 exterior angles; run counter-clockwise, its
    // n - 2 interior ones (n = NPTS - 1 angles).
    const double expected = counter_clockwise ? (T.NPTS - 3) * CONSCM.pi : (T.NPTS + 1) * CONSCM.pi;
    double delta = expected - angles.sum;
    // In seconds, rounded once by the field (half a hundredth added before
    // a rounding field would print 20 seconds as 20.01 by the last bit).
    double t = delta * kBalanceSeconds;
    if (std::fabs(t) < 0.01) {
        t = 0.0;
        delta = 0.0;
    }
    PALHD(1, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'CLOSING ANGULAR DEVIATION (SEC) =',F10.2)", {t});

    std::int16_t nfgad = 0, nprad = 0, found = 0;
    PALFF(T.NFIG, nfgad, nprad, found);
    const auto numbers = found == 2 ? figure_points(static_cast<std::int16_t>(nprad + 1), courses.size() + 1)
                                    : std::vector<std::int16_t>{};
    if (found != 2 || std::find(numbers.begin(), numbers.end(), 0) != numbers.end()) {
        traverse_error("(2X,'FIGURE ',I5,' NO LONGER EXISTS')", {T.NFIG});
        return done();
    }
    if (angles.adjustable == 0) {
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'NO ADJUSTABLE ANGLES, NOTHING CHANGED')", {});
        return done();
    }
    double tx = 0, ty = 0, kx = 0, ky = 0;
    KZGET(numbers.front(), tx, ty);
    if (!(tx < kNull)) return done();
    KZGET(numbers.back(), kx, ky);
    if (!(kx < kNull)) return done();

    const auto corrections = balance_corrections(courses, delta, angles.adjustable, unit);
    double perimeter = 0.0;
    CourseRecord before;  // the course before, as rewritten
    before.dY = before.dX = 0.0;
    for (std::size_t k = 0; k < courses.size(); ++k) {
        CourseRecord c = courses[k];
        c.azimuth = KZNRM(c.azimuth - corrections[k]);
        double ex = 0, ey = 0;
        KZXTL(tx, ty, c.azimuth, c.distance, ex, ey);
        c.dX = ex - tx;
        c.dY = ey - ty;
        c.sumX = before.sumX + before.dX;
        c.sumY = before.sumY + before.dY;
        perimeter += c.distance;
        write_work_record(kFirstCourseRecord + static_cast<int>(k), to_work_record(c));
        T.JPN = numbers[k + 1];
        before = c;
        if (c.LSTSW != 2) {
            KZPUT(static_cast<std::int16_t>(-T.JPN), ex, ey);
            tx = ex;
            ty = ey;
            continue;
        }
        KZINV(kx, ky, ex, ey, T.closing_azimuth, T.perimeter);
        closing_course_lines("(2X,'CLOSING COURSE  DIST=',F10.4,'  BRG= ',A1,I3,'-',I2,'-',F5.2,1X,A1//2X,"
                             "'ERROR OF CLOSURE RATIO= 1 IN',F14.4/'  ')",
                             perimeter);
    }
    done();
}

}  // namespace palvik
