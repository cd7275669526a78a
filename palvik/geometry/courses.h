// Traverse courses: each course command computes the next point of the
// traverse from the one before it (to a stored point, by azimuth or
// bearing, by an angle from the back direction or a deflection from the
// previous course), stores it, appends it to the traverse's figure and
// writes its course record, with the variance of its angle and of its
// distance, into the work file. A closing course ends the traverse on a
// known point and reports the misclosure.
#pragma once

#include <array>
#include <cstdint>

#include "palvik/geometry/traverse.h"

namespace palvik {

// A course record of the work file (record 19 + k for course k).
struct CourseRecord {
    std::int16_t LSTSW = 1;   // 1 an ordinary course, 2 the closing course
    double azimuth = 0.0;     // radians, internal convention
    double VA = 0.0;          // variance of the angle at the course's start, radians squared
    double distance = 0.0;    // horizontal length, never negative
    double VS = 0.0;          // variance of the distance over the length squared
    double dY = 0.0, dX = 0.0;        // the course's rise in Y and X
    double sumY = 0.0, sumX = 0.0;    // the rises of the courses before it
};
WorkRecord to_work_record(const CourseRecord& C);
CourseRecord to_course(const WorkRecord& R);

// The course commands 129 to 138.
void CTCRS();
// The figure entry CTCRS last wrote, which its trace shows, back at its load
// value, with the geometry's blocks.
void reset_course_trace();

// The variance of an angle (radians squared) for angle code MA: 0 or below
// the typed standard deviation SDASC (seconds), 1 the built-in value, 2 to
// 7 an angle code, 8 to 13 a direction code of the work file; DSTBS and
// DSTFS the backsight and foresight distances.
void CTRAW(std::int16_t MA, double SDASC, double DSTBS, double DSTFS, double& VA);
// The relative variance of a distance DSTFS for distance code MS: 0 or
// below the typed standard deviation SDFST, 1 the built-in value, 2 to 4
// taping, 5 to 7 electronic measurement.
void CTRDW(std::int16_t MS, double SDFST, double DSTFS, double& VS);

// The same computations on the factors of a weighting record (W1 to W5),
// without the work file, and without their trace.
double angle_variance(int MA, const std::array<double, 8>& W, double SDASC, double DSTBS, double DSTFS);
double distance_variance(int MS, const std::array<double, 8>& W, double SDFST, double DSTFS);

// The horizontal part of a DISTANCE measured at the vertical angle V (from
// the horizontal, or a zenith angle: both reduce to the small angle from
// the horizontal).
double horizontal_distance(double DISTANCE, double V);

}  // namespace palvik
