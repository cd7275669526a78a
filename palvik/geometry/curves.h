// Circular curves and the current horizontal alignment curve ALNCM: one arc
// with its tangent points and stations, read by the stationing and offset
// commands. KZALI fits a curve between two tangents (with stationing, as the
// current curve, or as points only); KZSCU defines the current curve from
// points or lays out a simple curve from its degree of curve. The geometry
// is computed apart from the commands, so that it can be checked on its own.
#pragma once

#include <cstdint>
#include <string_view>

namespace palvik {

// The current alignment curve: one arc, its tangent points, stations and
// radial directions.
struct ALNCM {
    std::int16_t curve_number = -1;   // -1 = no curve defined
    double turn = 0.0;                // +1 turns left (counter-clockwise), -1 right
    double radius = 0.0;
    double forward_direction = 0.0;   // azimuth from the PI towards the PT
    double back_direction = 0.0;      // azimuth from the PI towards the PC
    std::int16_t pc_point = 0;
    std::int16_t pt_point = 0;
    double pc_station = 0.0;
    double pt_station = 0.0;
    double pc_radial = 0.0;           // azimuth from the radius point towards the PC
    double pt_radial = 0.0;           // azimuth from the radius point towards the PT
    std::int16_t radius_point = 0;    // the curve's centre
};
extern struct ALNCM ALNCM;

// The start of a run: no current alignment curve.
void clear_alignment();

// Of a circular curve of radius R and central angle DELTA (radians): the
// tangent length, the arc length, the external distance, the long chord,
// and the degree of curve (radians) by a 100-unit chord (0 for a radius of
// 50 or less) and by a 100-unit arc.
struct CurveElements {
    double tangent = 0.0, length = 0.0, external = 0.0, chord = 0.0;
    double degree_chord = 0.0, degree_arc = 0.0;
};
CurveElements curve_elements(double R, double DELTA);

// The tangents from the PI towards a back point (azimuth BACK) and a forward
// point (azimuth FORWARD): TURN +1 when the curve between them turns left,
// -1 right, and the central angle DELTA in [0, pi].
void tangent_turn(double BACK, double FORWARD, int& TURN, double& DELTA);

// Why a curve between tangents cannot be made: a tangent of zero length,
// tangents in one line (no deflection), tangents that reverse (a half
// turn), a computed tangent length below zero, no radius to fit.
enum class CurveFault { none, zero_tangent, in_line, reversed, negative_tangent, no_radius };

// A curve between the back tangent (from the PI through point B) and the
// forward tangent (through point F).
struct TangentCurve {
    int turn = 0;
    double delta = 0.0, radius = 0.0, tangent = 0.0;
    double back = 0.0, forward = 0.0;       // azimuths from the PI
    double back_length = 0.0, forward_length = 0.0;  // from the PI to B and to F
    double pc_x = 0.0, pc_y = 0.0, pt_x = 0.0, pt_y = 0.0;
    double centre_x = 0.0, centre_y = 0.0;
};
// The deflection of the tangents (both of a length above zero, neither in
// line nor reversed): the turn, the central angle and the two azimuths.
CurveFault tangents(double BX, double BY, double PIX, double PIY, double FX, double FY, TangentCurve& C);
// The curve of radius R, or of tangent length T: its PC, PT and centre.
void curve_by_radius(double PIX, double PIY, double R, TangentCurve& C);
CurveFault curve_by_tangent(double PIX, double PIY, double T, TangentCurve& C);

// The simple curve laid out from the PC along azimuth A, turning TURN with
// degree of curve D (radians, arc definition: R = 100 / D) and central
// angle DELTA: the radius, tangent and arc length, the PI and the PT, and
// the forward azimuth.
struct SimpleCurve {
    double radius = 0.0, tangent = 0.0, length = 0.0, forward = 0.0;
    double pi_x = 0.0, pi_y = 0.0, pt_x = 0.0, pt_y = 0.0;
};
SimpleCurve simple_curve(double PCX, double PCY, double A, int TURN, double D, double DELTA);

// A user's curve sign: 1 turns in the sense of the user's angles, -1
// against it; else "CURVE SIGN MUST BE 1 OR -1" (counted).
bool valid_sign(std::int16_t SIGN);
// A degree of curve turned into the internal sense: above 0 and not above
// a half turn; else "INVALID DEGREE OF CURVE" (counted).
bool valid_degree(double DEGREE);
// The user's azimuth of AZ in degrees, minutes and seconds, written with
// LAYOUT (three items).
void azimuth_line(std::string_view LAYOUT, double AZ);

// Commands below 106: the alignment curve between two tangents, with
// stationing, as the current curve; 106 and above: a curve tangent to two
// lines, stored as points only.
void KZALI();
// Command 35: the current curve from points; any other: the simple curve.
void KZSCU();
// The simple curve of KZSCU; false when it is refused (then the decoded
// command is not rewritten for a following spiral).
bool lay_out_simple_curve();

}  // namespace palvik
