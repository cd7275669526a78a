// Spiral transition curves: the current spiral SPIRCM, a clothoid between a
// tangent and a circular curve; the clothoid series that every spiral
// computation uses; the commands that define a spiral (from its tangent
// end, from its two end points, or a compound spiral between two curves),
// the commands that compute on the defined spiral (a point by its length,
// the foot of a point, the crossings with a line, a circle and a second
// spiral), and the spiral-curve-spiral fit between two tangents. The
// geometry is computed apart from the commands, so that it can be checked
// on its own.
#pragma once

#include <cstdint>

namespace palvik {

// The current spiral: its points, length, degree of curve, turn and angles.
struct SPIRCM {
    std::int16_t spiral_number = -1;  // negative = no spiral defined
    std::int16_t tangent_end = 0;     // TS, or ST for a spiral laid out backwards
    std::int16_t spiral_pi = 0;
    std::int16_t curve_end = 0;       // SC or CS
    double length = 0.0;              // L
    double degree = 0.0;              // DC, radians, arc definition
    double turn = 0.0;                // +1 left, -1 right, travelled from the tangent end
    double theta = 0.0;               // spiral angle L * DC / 200
    double tangent_direction = 0.0;   // at the tangent end, into the spiral
};
extern struct SPIRCM SPIRCM;

// The start of a run: no spiral defined.
void clear_spiral();

// The clothoid series at arc length ELL from the tangent end, where the
// tangent has turned by TAU (radians): the distance along the tangent x and
// the offset to the side of the turn y by four terms, and the offset by
// three terms (y3), which the point by length uses.
struct Clothoid {
    double x = 0.0, y = 0.0, y3 = 0.0;
};
Clothoid clothoid(double ELL, double TAU);

// A spiral of length L and degree of curve DC (radians, arc definition):
// its angle, the curve end's distances along the tangent (X) and to the
// side (Y), and its short and long tangents.
struct SpiralElements {
    double theta = 0.0, X = 0.0, Y = 0.0, short_tangent = 0.0, long_tangent = 0.0;
};
SpiralElements spiral_elements(double L, double DC);
// The short and long tangents of the curve end at X, Y with spiral angle
// THETA (in E, with X, Y and THETA as given).
void spiral_tangents(double X, double Y, double THETA, SpiralElements& E);
// Whether a spiral angle leaves finite tangents: above 0 and below a half
// turn.
bool valid_spiral_angle(double THETA);

// The same series summed until its terms no longer count (x and y; y3 is
// y): it holds for a clothoid turned by several radians from its origin,
// where four terms do not.
Clothoid clothoid_summed(double ELL, double TAU);

// A compound spiral of length L from a curve of degree D1 into a curve of
// degree D2 (radians, arc definition, both above 0): the piece of the
// clothoid whose curvature runs evenly from the first curve's to the
// second's, its points found with the summed clothoid series from that
// clothoid's origin (two curves of one degree leave a circular arc). Its
// whole turn THETA and its tangents: T1 from the start along the first
// curve's tangent to the compound spiral's PI, T2 from there to the end;
// and the angle the clothoid has turned at the sharper end since its
// origin, which grows without bound as the two degrees come together.
struct CompoundSpiral {
    double theta = 0.0, t1 = 0.0, t2 = 0.0, origin_angle = 0.0;
};
CompoundSpiral compound_spiral(double L, double D1, double D2);

// The point of the current spiral at arc length ELL from its tangent end
// (TEX, TEY) and the direction of its tangent there.
struct SpiralPoint {
    double x = 0.0, y = 0.0, direction = 0.0;
};
SpiralPoint point_on_spiral(double TEX, double TEY, double ELL);

// The spiral-curve-spiral fit between tangents deflecting by I at the PI,
// with the curve's degree DC and the two spiral lengths: the angles of the
// spirals and of the curve, and the distance from the PI back to the TS.
struct SpiralFit {
    double theta1 = 0.0, theta2 = 0.0, curve_angle = 0.0;
    double long_tangent1 = 0.0;
    double pi_to_spiral_pi = 0.0;  // d, from the PI to the entry spiral's PI
    double pi_to_ts = 0.0;         // d + LT1
};
SpiralFit spiral_fit(double DC, double L1, double L2, double I);

// The crossing of two spirals, each from its tangent end along its
// tangent direction with its length and its end radius (signed: above 0
// turns left), by Newton's method from the crossing of the two tangents:
// the arc lengths and the point on the second spiral at its length; false
// when the tangents do not cross, the iteration finds no crossing, or the
// crossing lies beyond either spiral's ends.
struct SpiralCrossing {
    double arc1 = 0.0, arc2 = 0.0, x = 0.0, y = 0.0;
};
bool spiral_crossing(double X1, double Y1, double A1, double L1, double R1, double X2, double Y2, double A2, double L2,
                     double R2, SpiralCrossing& C);

// Executive 4's commands.
void KZSIM();  // a spiral from its tangent end (or backwards from its curve end)
void KZSPL();  // a spiral from its two end points and the tangent direction
void KZCOM();  // a compound spiral between two curves
void KZCSP();  // the point at an arc length
void KZSPF();  // the foot of a point
void KZLIN();  // the crossing with a line
void KZCUR();  // the crossing with a circle
void KZSPS();  // the crossing with a second spiral
void KZFIT();  // the spiral-curve-spiral fit between two tangents

}  // namespace palvik
