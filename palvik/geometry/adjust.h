// Traverse adjustment and the balancing of angles. A traverse closed on its
// own start point is adjusted from its course records alone by the compass
// rule, the transit rule, the Crandall method or weighted least squares:
// CTRV1 checks it and decides where the adjusted points go, CTRV2 forms the
// sums and the solution, CTRV3 reports and stores the adjusted points.
// Balancing (CTBAL) spreads the angular deviation over the angles, walks the
// traverse again and reports the new closing course.
//
// The computations are kept apart from the work file and the reports: the
// sums, the solution and the adjusted courses from a list of course
// records, and the corrections of the balancing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "palvik/geometry/courses.h"

namespace palvik {

// The adjustment methods, by command 139 to 142.
enum class AdjustMethod { compass = 1, transit = 2, crandall = 3, least_squares = 4 };

// Whether a course takes part in the compass and transit rules: its angle
// and its distance may both be adjusted.
inline bool adjustable(const CourseRecord& c) { return c.VA > 0.0 && c.VS > 0.0; }

// The sums over the courses. A, K and L run over the adjustable courses
// (the lengths, the rises in Y and in X), so that the compass and transit
// rules spread the misclosure over exactly the courses they correct; B to J
// are the weighted sums of the least-squares conditions, M the whole
// perimeter, ZN and ZE the traverse's total rise in Y and X.
struct TraverseSums {
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0;
    double K = -1.0E-5, L = -1.0E-5, M = 0;
    double ZN = 0, ZE = 0;
};
TraverseSums sum_courses(std::span<const CourseRecord> courses);

// The angular misclosure w of the last course: its azimuth less the closing
// reference, reduced into (-pi, pi]. The adjustment turns each course
// clockwise by the corrections it sums, so the adjusted last course lies on
// the reference.
double angular_misclosure(double last_azimuth, double AZCLS);

// The solution of the conditions: what the report needs, as the two
// hand-over records carry it.
struct AdjustSolution {
    double A = 0, ZN = 0, ZE = 0, wB = 0, r1 = 0, r2 = 0, c = 0, k1 = 0;
    double k2 = 0, f1 = 0, f2 = 0, K = 0, L = 0;
};
enum class SolveStatus { solved, all_fixed, no_solution };
// Solves for METHOD with the angular misclosure W, null (1.0E20) without a
// closing reference: then only the two closure conditions hold and no
// angle condition. All_fixed when no angle can be adjusted (B = 0);
// no_solution when the least-squares (or, for the Crandall method, the
// distance) system is singular. The compass and transit rules use neither
// system.
SolveStatus solve_traverse(const TraverseSums& S, double w, AdjustMethod METHOD, AdjustSolution& OUT);

// One adjusted course for the report.
struct AdjustedCourse {
    double angle_correction = 0;     // radians, clockwise
    double angle_sd = 0;             // radians
    double distance_correction = 0;  // length units
    double distance_sd = 0;
    double azimuth = 0;              // internal, adjusted
    double distance = 0;             // adjusted
    double y = 0, x = 0;             // the adjusted end, from the traverse's start
};
std::vector<AdjustedCourse> adjust_courses(std::span<const CourseRecord> courses, const AdjustSolution& S,
                                           AdjustMethod METHOD);

// The courses of the traverse in the work file: from record 20 up to and
// including the first that is not an ordinary course.
std::vector<CourseRecord> traverse_courses();

// The adjustment commands 139 to 142, run in this order with one IERSW (1 go
// on, 2 stop).
void CTRV1(std::int16_t& IERSW);
void CTRV2(std::int16_t& IERSW);
void CTRV3(std::int16_t& IERSW);
// What CTRV1 and CTRV2 keep for CTRV3 (where the adjusted points go, the
// second hand-over record) back at its load values, with the geometry's
// blocks.
void reset_adjustment();

// The balancing of angles.
void CTBAL();

// Balancing: the angles turned at the traverse points (each course after
// the first has the angle from the back direction of the course before;
// the first course's angle, turned from the backsight, is not in the sum),
// their sum with the closing angle term, and how many of the summed angles
// may be adjusted (VA not 0).
struct AngleSum {
    double sum = 0;
    int adjustable = 0;
};
AngleSum sum_angles(std::span<const CourseRecord> courses, double closing_term);
// The correction subtracted from each course's azimuth when the deviation
// DELTA (radians) is spread over the ADJUSTABLE angles in steps of UNIT
// (radians): every adjustable angle of the sum but the last takes one step
// of whole units until the deviation is used, the last what remains; the
// first course turns by none.
std::vector<double> balance_corrections(std::span<const CourseRecord> courses, double DELTA, int ADJUSTABLE,
                                        double UNIT);

}  // namespace palvik
