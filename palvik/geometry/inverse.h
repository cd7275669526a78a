// Inverse and area report: KZNVR walks a typed point list course by course
// and reports distances, directions, angles, circular-arc courses and, for a
// closed list, the enclosed area in square feet and acres.
#pragma once

#include <cstdint>

namespace palvik {

// Square feet to the acre.
constexpr double kSquareFeetPerAcre = 43560.0;

// The course-by-course state of a walk along a point list, kept apart from
// the reports so that the area and arc figures can be checked on their own.
// The list PC, CC (with R or L), PT is an arc from PC to PT about CC.
class InverseWalk {
public:
    // The first point of the list.
    void begin(double x, double y);
    // The next point; SIGN is the curve sign of the course (-1 R, +1 L, 0
    // straight), taken from the attribute of the point the course leaves.
    void step(double x, double y, int sign);

    // Of the course just walked: internal azimuth and length, and those of
    // the course before it.
    double azimuth() const { return az_; }
    double length() const { return d_; }
    double previous_azimuth() const { return az_prev_; }
    double previous_length() const { return d_prev_; }
    int sign() const { return sign_; }
    // The central angle of an arc course (radians, 0 to 2 pi) and whether
    // its radius differs from the course before it by 0.0001 or more.
    double delta() const { return delta_; }
    bool radius_mismatch() const { return mismatch_; }
    // The signed sum of the trapezoids and arc sectors so far; the area of a
    // closed list is its magnitude.
    double accumulator() const { return area_; }

private:
    double y_first_ = 0.0;
    double x_ = 0.0, y_ = 0.0;
    double az_ = 0.0, d_ = 0.0;
    double az_prev_ = 0.0, d_prev_ = 0.0;
    int sign_ = 0;
    double delta_ = 0.0;
    bool mismatch_ = false;
    double area_ = 0.0;
};

// The inverse and area commands 10, 16, 17, 26, 27, 28, 72, 73, 89 and 90
// on the point list whose first entry RDATA(1) holds.
void KZNVR();

}  // namespace palvik
