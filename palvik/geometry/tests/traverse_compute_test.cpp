// The traverse computations on their own: the weights of angles and
// distances against the values worked from their formulas, the reduction of
// slope distances, the angular misclosure, the four adjustments of the test
// loop against the independent computations, the properties that hold for
// any loop, the singular systems, and the spreading of a balancing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/primitives.h"
#include "palvik/geometry/adjust.h"
#include "palvik/geometry/courses.h"
#include "palvik/geometry/tests/traverse_reference.h"

namespace {

using namespace palvik;
namespace ref = traverse_reference;

constexpr double kPi = 3.141592653589793;

// Course records as a course command writes them, in the internal frame (X
// east, Y north, azimuths counter-clockwise from east).
std::vector<CourseRecord> records(const std::vector<ref::Leg>& legs) {
    std::vector<CourseRecord> out;
    double sy = 0, sx = 0;
    for (const auto& l : legs) {
        CourseRecord c;
        c.azimuth = KZNRM(kPi / 2 - ref::radians(l.azimuth));
        c.distance = l.length;
        c.VA = l.angle_variance;
        c.VS = l.length_variance / (l.length * l.length);
        c.dY = ref::latitude(l);
        c.dX = ref::departure(l);
        c.sumY = sy;
        c.sumX = sx;
        sy += c.dY;
        sx += c.dX;
        out.push_back(c);
    }
    out.back().LSTSW = 2;
    return out;
}

// The angular misclosure handed over without a closing reference: null.
constexpr double kNoReference = 1.0E20;

std::vector<AdjustedCourse> adjusted(const std::vector<CourseRecord>& courses, AdjustMethod method,
                                     double w = kNoReference) {
    AdjustSolution s;
    EXPECT_EQ(solve_traverse(sum_courses(courses), w, method, s), SolveStatus::solved);
    return adjust_courses(courses, s, method);
}

TEST(TraverseWeights, AnglesAndDistancesByTheirCodes) {
    // The factors of the work file's defaults.
    const std::array<double, 8> angle2 = {30, 2, 0.01, 0.05}, direction8 = {1, 2, 5, 4, 0.005};
    const std::array<double, 8> taping2 = {0.01, 0.03, 1}, edm5 = {0.033, 2, 1}, none{};
    const double arcsec = 4.84813681109536E-6;
    struct Case {
        double got, expected, tolerance;
    } cases[] = {
        // (e^2 + a^2 + b^2) / 2 + t^2 + (a + b)^2 with e = 15", a = b = 1E-4, t = 5.4E-6
        {angle_variance(2, angle2, 0, 100, 100), 5.26734E-8, 1E-13},
        {angle_variance(1, none, 0, 3, 9000), 2.349972988E-7, 0},
        {angle_variance(0, none, 5, 100, 100), (5 * arcsec) * (5 * arcsec), 1E-22},
        {angle_variance(-3, none, 2, 100, 100), (2 * arcsec) * (2 * arcsec), 1E-22},
        // direction code 8: s^2 = (1")^2 / 2 + (5")^2 / 4 for each sight, plus (0.005 / D)^2
        {angle_variance(8, direction8, 0, 100, 200),
         2 * (arcsec * arcsec / 2 + 25 * arcsec * arcsec / 4) + 0.005 * 0.005 / 1E4 + 0.005 * 0.005 / 4E4, 1E-20},
        // a sight of length 0 leaves its terms out
        {angle_variance(8, direction8, 0, 0, 200), arcsec * arcsec / 2 + 25 * arcsec * arcsec / 4 + 0.005 * 0.005 / 4E4,
         1E-20},
        {angle_variance(2, angle2, 0, 0, 100), 0.0, -1},  // checked below: no division by zero
        {distance_variance(1, none, 0, 100), 0.0099998, 5E-9},  // 99.998 held in 32 bits
        {distance_variance(1, none, 0, 5), 0.999998, 0},  // capped
        {distance_variance(5, edm5, 0, 1000), 1.093E-9, 1E-15},
        {distance_variance(2, taping2, 0, 100), 1.0E-7, 1E-15},
        {distance_variance(0, none, 0.02, 100), 0.02 * 0.02 / ((100 - 1E-5) * (100 - 1E-5)), 1E-18},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].tolerance < 0) {
            EXPECT_TRUE(std::isfinite(cases[i].got)) << i;
            continue;
        }
        EXPECT_NEAR(cases[i].got, cases[i].expected, cases[i].tolerance) << i;
    }
    // The taping term as evaluated left to right: the times chained cancel.
    const std::array<double, 8> taping_chained = {0.01, 0.03, 5};
    EXPECT_DOUBLE_EQ(distance_variance(2, taping_chained, 0, 100), distance_variance(2, taping2, 0, 100));
}

TEST(TraverseCourses, SlopeDistancesReduceByTheSmallAngleFromTheHorizontal) {
    const double d = 100.0;
    EXPECT_DOUBLE_EQ(horizontal_distance(d, 0.0), d);
    EXPECT_NEAR(horizontal_distance(d, kPi / 2), d, 1E-12);  // a zenith angle of 90 degrees
    EXPECT_NEAR(horizontal_distance(d, 1.7453292519943295), d * std::cos(10 * kPi / 180), 1E-9);  // zenith 100
    EXPECT_NEAR(horizontal_distance(d, 5 * kPi / 180), d * std::cos(5 * kPi / 180), 1E-9);
    EXPECT_NEAR(horizontal_distance(d, 2 * kPi - 5 * kPi / 180), d * std::cos(5 * kPi / 180), 1E-9);
}

TEST(TraverseAdjustment, TheAngularMisclosureLiesWithinHalfATurn) {
    struct Case {
        double last, reference, expected;
    } cases[] = {
        {1.0, 1.0, 0.0},
        {1.0, 1.0 + 3 * kPi / 4, -3 * kPi / 4},
        {1.0, 1.0 - 3 * kPi / 4, 3 * kPi / 4},
        {0.5, 0.5 + 2 * kPi - 1E-9, 1E-9},  // just below a full turn is just above 0
        {0.1, 0.1 + kPi, kPi},              // half a turn either way is +pi
        {0.1 + kPi, 0.1, kPi},
    };
    for (const auto& c : cases) EXPECT_NEAR(angular_misclosure(c.last, c.reference), c.expected, 1E-12);
}

TEST(TraverseAdjustment, TheFourMethodsMatchTheIndependentComputations) {
    const auto legs = ref::loop_legs();
    const auto courses = records(legs);
    const ref::Point start = ref::kLoopStart;
    const auto unadjusted = ref::walk(start, legs);
    ASSERT_NEAR(std::hypot(unadjusted.back().n - start.n, unadjusted.back().e - start.e), 0.1571, 5E-5);
    struct Case {
        AdjustMethod method;
        std::vector<ref::Point> expected;
    } cases[] = {
        {AdjustMethod::compass, ref::compass(start, legs)},
        {AdjustMethod::transit, ref::transit(start, legs)},
        {AdjustMethod::crandall, ref::crandall(start, legs)},
        {AdjustMethod::least_squares, ref::least_squares(start, legs)},
    };
    for (const auto& c : cases) {
        const auto a = adjusted(courses, c.method);
        ASSERT_EQ(a.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(start.n + a[k].y, c.expected[k + 1].n, 1E-4) << static_cast<int>(c.method) << " " << k;
            EXPECT_NEAR(start.e + a[k].x, c.expected[k + 1].e, 1E-4) << static_cast<int>(c.method) << " " << k;
        }
        // The methods differ from one another by more than the tolerance.
        EXPECT_GT(std::hypot(c.expected[1].n - unadjusted[1].n, c.expected[1].e - unadjusted[1].e), 1E-3);
    }
}

TEST(TraverseAdjustment, WithoutAClosingReferenceLeastSquaresHasOnlyTheClosureConditions) {
    // A six-course loop missing its start by some hundredths, its angles and
    // lengths of unequal weights: the last course's direction is free.
    const double sa[6] = {3, 8, 5, 12, 4, 6}, sd[6] = {0.01, 0.03, 0.02, 0.015, 0.04, 0.02};
    const double azimuths[6] = {ref::dms(10, 0, 4), ref::dms(75, 30, 0), ref::dms(140, 14, 58),
                                ref::dms(200, 0, 10), ref::dms(255, 45, 0), ref::dms(318, 20, 3)};
    const double lengths[6] = {512.34, 420.11, 380.05, 610.72, 455.18, 420.3};
    std::vector<ref::Leg> legs;
    for (int k = 0; k < 6; ++k) {
        const double va = (sa[k] * ref::kArcsec) * (sa[k] * ref::kArcsec);
        legs.push_back({azimuths[k], lengths[k], va, sd[k] * sd[k]});
    }
    // Close it on its start: the last leg aimed back, with a small miss.
    const ref::Point m0 = ref::misclosure({legs.begin(), legs.end() - 1});
    legs[5].azimuth = std::atan2(-m0.e, -m0.n) * 180 / kPi + 360 + 3.0 / 3600;
    legs[5].length = std::hypot(m0.n, m0.e) + 0.02;
    const ref::Point m = ref::misclosure(legs);
    ASSERT_GT(std::hypot(m.n, m.e), 0.02);
    const auto courses = records(legs);
    const auto a = adjusted(courses, AdjustMethod::least_squares);
    const auto expected = ref::least_squares(ref::kLoopStart, legs);
    const auto held = ref::least_squares(ref::kLoopStart, legs, 0.0);
    double apart = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(ref::kLoopStart.n + a[k].y, expected[k + 1].n, 1E-4) << k;
        EXPECT_NEAR(ref::kLoopStart.e + a[k].x, expected[k + 1].e, 1E-4) << k;
        apart = std::max(apart, std::hypot(expected[k + 1].n - held[k + 1].n, expected[k + 1].e - held[k + 1].e));
    }
    EXPECT_GT(apart, 1E-3) << "holding the last direction is another solution";
    // With a reference (here one the last course already has) the angles'
    // sum is held as before.
    const auto r = adjusted(courses, AdjustMethod::least_squares, 0.0);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(ref::kLoopStart.n + r[k].y, held[k + 1].n, 1E-4) << k;
        EXPECT_NEAR(ref::kLoopStart.e + r[k].x, held[k + 1].e, 1E-4) << k;
    }
}

TEST(TraverseAdjustment, WithAClosingReferenceTheLastCourseEndsOnIt) {
    // The reference 7 seconds counter-clockwise of the last course's own
    // azimuth (267-40-00 against 267-40-07).
    const auto legs = ref::loop_legs();
    const auto courses = records(legs);
    const double reference = KZNRM(kPi / 2 - ref::radians(ref::dms(267, 40, 0)));
    const double w = angular_misclosure(courses.back().azimuth, reference);
    EXPECT_NEAR(w, -7 * ref::kArcsec, 1E-12) << "the clockwise turn that brings the last course onto it";
    for (auto method : {AdjustMethod::crandall, AdjustMethod::least_squares}) {
        const auto a = adjusted(courses, method, w);
        // The adjusted last course, from the adjusted third point to the start.
        double az = 0, d = 0;
        KZINV(a[2].x, a[2].y, a[3].x, a[3].y, az, d);
        EXPECT_NEAR(std::remainder(az - reference, 2 * kPi) / ref::kArcsec, 0.0, 0.05) << static_cast<int>(method);
        EXPECT_NEAR(a[3].x, 0.0, 1E-6);
        EXPECT_NEAR(a[3].y, 0.0, 1E-6);
        const auto expected = method == AdjustMethod::crandall ? ref::crandall(ref::kLoopStart, legs, w)
                                                               : ref::least_squares(ref::kLoopStart, legs, w);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(ref::kLoopStart.n + a[k].y, expected[k + 1].n, 1E-4) << k;
            EXPECT_NEAR(ref::kLoopStart.e + a[k].x, expected[k + 1].e, 1E-4) << k;
        }
    }
}

// Random loops: points around a circle, the courses between them perturbed
// by a few hundredths of a foot and seconds of arc, random positive weights.
std::vector<ref::Leg> random_loop(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<ref::Point> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * (k + 0.3 * u(rng)) / n;
        const double r = 300 + 400 * u(rng);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<ref::Leg> legs;
    for (int k = 0; k < n; ++k) {
        const ref::Point& a = p[static_cast<std::size_t>(k)];
        const ref::Point& b = p[static_cast<std::size_t>((k + 1) % n)];
        double az = std::atan2(b.e - a.e, b.n - a.n) * 180 / kPi + (u(rng) - 0.5) * 0.01;
        const double d = std::hypot(b.n - a.n, b.e - a.e) + (u(rng) - 0.5) * 0.1;
        const double sa = (1 + 20 * u(rng)) * ref::kArcsec, sd = 0.005 + 0.05 * u(rng);
        legs.push_back({az, d, sa * sa, sd * sd});
    }
    return legs;
}

TEST(TraverseAdjustment, PropertiesThatHoldForAnyLoop) {
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const AdjustMethod methods[] = {AdjustMethod::compass, AdjustMethod::transit, AdjustMethod::crandall,
                                    AdjustMethod::least_squares};
    for (int trial = 0; trial < 40; ++trial) {
        const auto legs = random_loop(rng, 3 + trial % 8);
        const auto courses = records(legs);
        const double w = (trial % 2) * u(rng) * 30 * ref::kArcsec;
        for (auto method : methods) {
            const auto a = adjusted(courses, method, w);
            // It closes on its start.
            EXPECT_NEAR(a.back().x, 0.0, 1E-4) << trial;
            EXPECT_NEAR(a.back().y, 0.0, 1E-4) << trial;
            // Crandall and least squares turn the courses by exactly the
            // angular misclosure; the compass and transit rules add the turn
            // their correction gives the last course.
            double sum = 0;
            for (const auto& c : a) sum += c.angle_correction;
            if (method == AdjustMethod::crandall || method == AdjustMethod::least_squares) {
                EXPECT_NEAR(sum, w, 1E-12) << trial;
            } else {
                double az = 0, d = 0;
                KZINV(a[a.size() - 2].x, a[a.size() - 2].y, a.back().x, a.back().y, az, d);
                EXPECT_NEAR(sum, std::remainder(courses.back().azimuth - az, 2 * kPi), 1E-7) << trial;
            }
        }
        // Without an angular misclosure the compass and transit rules do not
        // depend on the weights, as long as all are positive.
        auto reweighted = courses;
        for (auto& c : reweighted) {
            c.VA *= 1 + 10 * (u(rng) + 1);
            c.VS *= 1 + 10 * (u(rng) + 1);
        }
        for (auto method : {AdjustMethod::compass, AdjustMethod::transit}) {
            const auto a = adjusted(courses, method), b = adjusted(reweighted, method);
            for (std::size_t k = 0; k < a.size(); ++k) {
                EXPECT_DOUBLE_EQ(a[k].x, b[k].x) << trial;
                EXPECT_DOUBLE_EQ(a[k].y, b[k].y) << trial;
            }
        }
    }
}

TEST(TraverseAdjustment, TheCompassRuleSpreadsOverTheCoursesItCorrects) {
    // The second course's angle is fixed (VA 0): it is no part of the
    // perimeter the misclosure is spread over, and the loop still closes.
    auto courses = records(ref::loop_legs());
    courses[1].VA = 0.0;
    const TraverseSums s = sum_courses(courses);
    EXPECT_NEAR(s.A, 639.15 + 409.54 + 815.93, 1E-9);
    EXPECT_NEAR(s.M, 639.15 + 523.69 + 409.54 + 815.93, 1E-9);
    const auto a = adjusted(courses, AdjustMethod::compass);
    EXPECT_NEAR(a.back().x, 0.0, 1E-6);
    EXPECT_NEAR(a.back().y, 0.0, 1E-6);
    EXPECT_EQ(a[1].distance_correction, 0.0);
    // A fixed distance (VS 0) likewise.
    courses = records(ref::loop_legs());
    courses[2].VS = 0.0;
    const auto t = adjusted(courses, AdjustMethod::transit);
    EXPECT_NEAR(t.back().x, 0.0, 1E-6);
    EXPECT_NEAR(t.back().y, 0.0, 1E-6);
    EXPECT_EQ(t[2].distance_correction, 0.0);
}

TEST(TraverseAdjustment, SingularSystemsHaveNoSolutionButTheRulesStillDo) {
    AdjustSolution s;
    // Every angle fixed.
    auto fixed = records(ref::loop_legs());
    for (auto& c : fixed) c.VA = 0.0;
    for (auto m : {AdjustMethod::compass, AdjustMethod::least_squares})
        EXPECT_EQ(solve_traverse(sum_courses(fixed), 0.0, m, s), SolveStatus::all_fixed);
    // Every distance fixed: the Crandall method has nothing to correct.
    auto rigid = records(ref::loop_legs());
    for (auto& c : rigid) c.VS = 0.0;
    EXPECT_EQ(solve_traverse(sum_courses(rigid), 0.0, AdjustMethod::crandall, s), SolveStatus::no_solution);
    EXPECT_EQ(solve_traverse(sum_courses(rigid), 0.0, AdjustMethod::least_squares, s), SolveStatus::solved);
    // ... and with a single adjustable angle, which the angular condition
    // takes, least squares has nothing left to close the traverse with.
    for (std::size_t k = 0; k < rigid.size(); ++k) rigid[k].VA = k == 1 ? 1E-10 : 0.0;
    EXPECT_EQ(solve_traverse(sum_courses(rigid), 0.0, AdjustMethod::least_squares, s), SolveStatus::no_solution);
    // The adjustable distances all parallel (out and back along a line,
    // with a fixed dog-leg): no Crandall solution.
    std::vector<ref::Leg> line = {{90, 500, 1E-10, 1E-4}, {270, 499.9, 1E-10, 1E-4}, {0, 0.2, 1E-10, 0}, {180, 0.2, 1E-10, 0}};
    auto parallel = records(line);
    EXPECT_EQ(solve_traverse(sum_courses(parallel), 0.0, AdjustMethod::crandall, s), SolveStatus::no_solution);
    // Compass and transit never look at those systems.
    EXPECT_EQ(solve_traverse(sum_courses(parallel), 0.0, AdjustMethod::compass, s), SolveStatus::solved);
    EXPECT_EQ(solve_traverse(sum_courses(rigid), 0.0, AdjustMethod::transit, s), SolveStatus::solved);
}

TEST(TraverseBalancing, TheDeviationIsSpreadInWholeUnits) {
    // The first course's angle is turned from the backsight, outside the
    // angles' sum: its course never turns, whatever its weight.
    const double unit = 0.5 * ref::kArcsec;
    std::vector<CourseRecord> six(6);
    for (auto& c : six) c.VA = 1E-10;
    auto seconds = [](const std::vector<double>& a) {
        std::vector<double> s;
        for (double v : a) s.push_back(std::round(v / ref::kArcsec * 1000) / 1000);
        return s;
    };
    // 12 seconds over the 5 angles of the sum in half seconds: 2.0 each, the
    // last the 4.0 that remain.
    EXPECT_EQ(seconds(balance_corrections(six, 12 * ref::kArcsec, 5, unit)), (std::vector<double>{0, 2, 4, 6, 8, 12}));
    EXPECT_EQ(seconds(balance_corrections(six, -12 * ref::kArcsec, 5, unit)),
              (std::vector<double>{0, -2, -4, -6, -8, -12}));
    // A deviation below one unit an angle goes wholly to the first of them.
    EXPECT_EQ(seconds(balance_corrections(six, 2 * ref::kArcsec, 5, unit)), (std::vector<double>{0, 2, 2, 2, 2, 2}));
    // A whole number of units an angle, its radians a hair short: 5 each.
    std::vector<CourseRecord> five(5);
    for (auto& c : five) c.VA = 1E-10;
    EXPECT_EQ(seconds(balance_corrections(five, 20 * ref::kArcsec * (1 - 1E-15), 4, ref::kArcsec)),
              (std::vector<double>{0, 5, 10, 15, 20}));
    // Fixed angles take nothing.
    five[2].VA = 0.0;
    EXPECT_EQ(seconds(balance_corrections(five, 9 * ref::kArcsec, 3, ref::kArcsec)), (std::vector<double>{0, 3, 3, 6, 9}));
    // No deviation, no change.
    EXPECT_EQ(seconds(balance_corrections(five, 0.0, 3, ref::kArcsec)), (std::vector<double>{0, 0, 0, 0, 0}));
}

TEST(TraverseBalancing, TheAnglesOfAClosedFigure) {
    // A square run clockwise on the map: each angle turned clockwise from the
    // back direction is 270 degrees; with the closing angle, 6 x 180.
    std::vector<ref::Leg> square = {{0, 100, 1, 1}, {90, 100, 1, 1}, {180, 100, 1, 1}, {270, 100, 1, 1}};
    const auto courses = records(square);
    const AngleSum s = sum_angles(courses, 1.5 * kPi);
    EXPECT_NEAR(s.sum, 6 * kPi, 1E-12);
    EXPECT_EQ(s.adjustable, 3) << "the angles between the courses; the first course's is not summed";
}

}  // namespace
