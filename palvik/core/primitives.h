// The small routines on which every plane computation rests: the point at a
// direction and distance, the direction and distance between two points, an
// angle reduced into one turn or split into degrees, minutes and seconds,
// the null coordinate pair, the foot of a perpendicular, and an azimuth as a
// quadrant bearing with the configured letters. Azimuths are radians from
// the positive X axis towards the positive Y axis; coordinates are the
// job's internal ones. None of them reads or writes a file or keeps state.
#pragma once

#include <cstdint>

namespace palvik {

// X = X0 + D cos AZ, Y = Y0 + D sin AZ.
void KZXTL(double X0, double Y0, double AZ, double D, double& X, double& Y);
// Azimuth in [0, 2 pi) and distance from point 1 to point 2; two equal
// points give pi/2 and 0.
void KZINV(double X1, double Y1, double X2, double Y2, double& AZ, double& D);
// A reduced into [0, 2 pi) by whole turns. A that is not finite (NaN or
// infinity) is returned unchanged; an A of very many turns is reduced by
// the exact remainder first.
double KZNRM(double A);
// Degrees, minutes and seconds (two decimals, never 60.00) of A radians.
void KZDMS(double A, std::int16_t& ID, std::int16_t& IM, double& S);
// Both set to the null value.
void KZCLR(double& X, double& Y);
// Foot of the perpendicular from point 3 on the line through points 1 and
// 2; the null pair when points 1 and 2 are equal.
void KZFST(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& XF, double& YF);
// The quadrant bearing of AZ (in [0, 2 pi)): L1 and L2 the letter words of
// CONVCM, AZ overwritten with the bearing angle in [0, pi/2], and its
// degrees, minutes and seconds. An azimuth that prints as a quarter turn
// (printed_azimuth) takes the letters of that quarter turn.
void KZCAB(double& AZ, std::int16_t& L1, std::int16_t& ID, std::int16_t& IM, double& S, std::int16_t& L2);

// An azimuth (in [0, 2 pi)) as the reports print it: within half a
// hundredth of a second of a quarter turn it is that quarter turn exactly,
// and a whole turn is 0. So an azimuth 0.004 seconds short of north prints
// 0-0-0.00, never 360-0-0.00, and due south has one bearing whichever side
// of south it was computed on.
double printed_azimuth(double AZ);

}  // namespace palvik
