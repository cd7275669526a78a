// Points against the current alignment curve and along an alignment
// figure: KZOFF sets out a point from a station and offset on the current
// curve (the arc in ALNCM with its back and forward tangents) or finds the
// station and offset of a point and its foot; KZPOA stores the point at one
// station and offset of a figure, or a run of points at every multiple of a
// station interval. Offsets are positive to the right of the direction of
// travel.
#pragma once

namespace palvik {

// The current curve with the coordinates of its PC, PT and radius point.
struct CurveFrame {
    double turn = 0.0, radius = 0.0;
    double back = 0.0, forward = 0.0;        // azimuths from the PI to the PC and to the PT
    double pc_station = 0.0, pt_station = 0.0;
    double pc_radial = 0.0, pt_radial = 0.0;  // azimuths from the radius point
    double pc_x = 0.0, pc_y = 0.0, pt_x = 0.0, pt_y = 0.0, centre_x = 0.0, centre_y = 0.0;
};

// The point at station S and offset O: on the back tangent up to the PC
// station, on the forward tangent from the PT station, else on the arc.
void set_out_on_curve(const CurveFrame& C, double S, double O, double& X, double& Y);

// The station and offset of a point and the foot of its perpendicular: on
// the arc when the point is abreast of it, else on the nearer tangent.
struct CurveStation {
    double station = 0.0, offset = 0.0, foot_x = 0.0, foot_y = 0.0;
};
CurveStation station_on_curve(const CurveFrame& C, double X, double Y);

// Commands below 38: set out a point; 38: the station and offset of a
// point; above 38: the same, storing the foot.
void KZOFF();
// Command 95: points at a station interval; 96: one point at a station.
void KZPOA();

}  // namespace palvik
