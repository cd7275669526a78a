#include "palvik/core/primitives.h"

#include <algorithm>
#include <cmath>

#include "palvik/core/blocks.h"

namespace palvik {

namespace {

// Beyond this many turns KZNRM takes the remainder before it steps.
constexpr double kStepTurns = 1024.0;

// Half a hundredth of a second of arc, in quarter turns: the rounding of the
// seconds that the reports print.
constexpr double kPrintedQuarterTurns = 0.005 / (90.0 * 3600.0);

// The quarter turn (0 to 3; a whole turn is 0) that AZ prints as, or -1.
int printed_quarter_turn(double AZ) {
    const double turns = AZ / (CONSCM.pi * 0.5);
    if (!(std::fabs(turns) < 8.0)) return -1;  // beyond the turns a caller normalises, or not a number
    const double nearest = std::round(turns);
    if (std::fabs(turns - nearest) > kPrintedQuarterTurns) return -1;
    return (static_cast<int>(nearest) % 4 + 4) % 4;
}

}  // namespace

void KZXTL(double X0, double Y0, double AZ, double D, double& X, double& Y) {
    X = X0 + D * std::cos(AZ);
    Y = Y0 + D * std::sin(AZ);
}

void KZINV(double X1, double Y1, double X2, double Y2, double& AZ, double& D) {
    double dx = X2 - X1;
    double dy = Y2 - Y1;
    if (dx != 0.0) {
        AZ = std::atan(dy / dx);
        if (dx < 0.0) {
            AZ += CONSCM.pi;
        } else if (dy < 0.0) {
            AZ += CONSCM.two_pi;
        }
    } else {
        AZ = dy >= 0.0 ? CONSCM.half_pi : 3.0 * CONSCM.half_pi;
    }
    D = std::sqrt(dx * dx + dy * dy);
}

double KZNRM(double A) {
    // Not a number, or an infinite angle: returned as it is, for the
    // caller's null checks (stepping would never end).
    if (!std::isfinite(A)) return A;
    // Ordinary angles are stepped by whole turns, so their results stay
    // those of the stepping bit for bit; an angle of many turns is first
    // brought within one turn by the exact remainder, so that no angle
    // takes more than a few steps.
    if (std::fabs(A) >= kStepTurns * CONSCM.two_pi) A = std::fmod(A, CONSCM.two_pi);
    while (A < 0.0) A += CONSCM.two_pi;
    while (A >= CONSCM.two_pi) A -= CONSCM.two_pi;
    return A;
}

void KZDMS(double A, std::int16_t& ID, std::int16_t& IM, double& S) {
    // Half a hundredth of a second of arc, in degrees, rounds the seconds.
    double t = A * 57.29577951308232 + 1.388888888888889E-6;
    ID = static_cast<std::int16_t>(std::trunc(t));
    double m = (t - ID) * 60.0;
    IM = static_cast<std::int16_t>(std::trunc(m));
    S = std::trunc((m - IM) * 6000.0) / 100.0;
}

void KZCLR(double& X, double& Y) {
    X = CONSCM.null_value;
    Y = CONSCM.null_value;
}

void KZFST(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& XF, double& YF) {
    double a = X2 - X1;
    double b = Y2 - Y1;
    double l = a * a + b * b;
    if (l == 0.0) {
        KZCLR(XF, YF);
        return;
    }
    XF = (b * b * X1 + a * a * X3 + a * b * (Y3 - Y1)) / l;
    YF = (a * a * Y1 + b * b * Y3 + a * b * (X3 - X1)) / l;
}

void KZCAB(double& AZ, std::int16_t& L1, std::int16_t& ID, std::int16_t& IM, double& S, std::int16_t& L2) {
    // The quarter turn as the exact half of pi, so that pi/2, pi and 3 pi/2
    // begin their quadrants. An azimuth outside one turn is taken into the
    // nearest quadrant so the letters stay in range.
    // An azimuth that prints as a quarter turn is that quarter turn, which
    // begins its quadrant.
    const double quarter = CONSCM.pi * 0.5;
    const int boundary = printed_quarter_turn(AZ);
    int q = boundary >= 0 ? boundary + 1 : std::clamp(static_cast<int>(std::trunc(AZ / quarter + 1.0)), 1, 4);
    int first = 3 - (q - 2) * (q - 3);
    int second = 2 * (q / 3) + 2;
    L1 = CONVCM.bearing_letters[static_cast<std::size_t>(first - 1)];
    L2 = CONVCM.bearing_letters[static_cast<std::size_t>(second - 1)];
    if (boundary >= 0) {
        AZ = boundary % 2 == 0 ? 0.0 : quarter;
    } else {
        AZ = quarter - std::fabs(std::fabs(AZ - CONSCM.pi) - quarter);
    }
    KZDMS(AZ, ID, IM, S);
}

double printed_azimuth(double AZ) {
    const int boundary = printed_quarter_turn(AZ);
    return boundary >= 0 ? boundary * (CONSCM.pi * 0.5) : AZ;
}

}  // namespace palvik
