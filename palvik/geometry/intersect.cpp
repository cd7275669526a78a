#include "palvik/geometry/intersect.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/primitives.h"
#include "palvik/core/trace.h"

namespace palvik {

namespace {

// The rounding of a squared radius, relative to it.
constexpr double kTouchingTolerance = 1.0E-12;

}  // namespace

void KZZIN(double X1, double Y1, double AZ1, double X2, double Y2, double AZ2, double& XI, double& YI) {
    KZCLR(XI, YI);
    if (X1 < kNull && X2 < kNull) {
        const double c1 = std::cos(AZ1), s1 = std::sin(AZ1), c2 = std::cos(AZ2), s2 = std::sin(AZ2);
        const double d = s2 * c1 - s1 * c2;
        // Not parallel (a direction that is not a number is no direction).
        if (std::fabs(d) >= kParallelTolerance) {
            XI = (s2 * c1 * X2 - s1 * c2 * X1 - (Y2 - Y1) * c1 * c2) / d;
            YI = (s2 * c1 * Y1 - s1 * c2 * Y2 - (X1 - X2) * s1 * s2) / d;
        }
    }
    trace("(' .KZZIN. XI=',F16.4,', YI=',F16.4)", {XI, YI});
}

void KZPIN(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4, double& XI,
           double& YI) {
    KZCLR(XI, YI);
    const double a1 = X2 - X1, b1 = Y2 - Y1, a2 = X4 - X3, b2 = Y4 - Y3;
    const double den = a2 * b1 - a1 * b2;
    const double lengths = std::sqrt(a1 * a1 + b1 * b1) * std::sqrt(a2 * a2 + b2 * b2);
    // A line given by two equal points has no direction: it is taken as
    // parallel, so no division by its zero length.
    if (!(lengths > 0.0) || !(std::fabs(den) / lengths >= kParallelTolerance)) return;
    XI = (a2 * b1 * X1 - a1 * b2 * X3 - (Y1 - Y3) * a1 * a2) / den;
    YI = (a2 * b1 * Y3 - a1 * b2 * Y1 - (X3 - X1) * b1 * b2) / den;
}

void KZALZ(double XC, double YC, double R, double XL, double YL, double AZL, double& XA, double& YA, double& XB,
           double& YB) {
    KZCLR(XA, YA);
    KZCLR(XB, YB);
    double az = 0.0, dist = 0.0;
    KZINV(XL, YL, XC, YC, az, dist);
    const double e = dist * std::sin(AZL - az);  // the centre's signed distance from the line
    double xf = 0.0, yf = 0.0;
    KZXTL(XC, YC, AZL + CONSCM.half_pi, e, xf, yf);
    // A tangent line touches the circle, also when rounding in the
    // centre's distance puts it a hair outside: a shortfall within the
    // rounding of R squared counts as touching.
    double h2 = R * R - e * e;
    if (h2 < 0.0 && -h2 <= kTouchingTolerance * R * R) h2 = 0.0;
    if (!(h2 >= 0.0)) return;  // the line misses the circle
    const double h = std::sqrt(h2);
    KZXTL(xf, yf, AZL, -h, XA, YA);
    KZXTL(xf, yf, AZL, h, XB, YB);
}

void KZAAI(double X1, double Y1, double R1, double X2, double Y2, double R2, double& XA, double& YA, double& XB,
           double& YB) {
    double az = 0.0, d = 0.0;
    KZINV(X1, Y1, X2, Y2, az, d);
    // Equal centres: the chord is put out of reach, so nothing is found.
    const double p = d <= 0.0 ? kNull : (d * d + R1 * R1 - R2 * R2) / (2.0 * d);
    double xf = 0.0, yf = 0.0;
    KZXTL(X1, Y1, az, p, xf, yf);
    KZALZ(X1, Y1, R1, xf, yf, az + CONSCM.half_pi, XA, YA, XB, YB);
}

void KZPOC(std::int16_t ISIDE, double XA, double YA, double XB, double YB, double& XP, double& YP) {
    if (!(XP < kNull)) return;
    const double cross = (XB - XA) * (YP - YA) - (YB - YA) * (XP - XA);
    if (ISIDE * cross > 0.0) KZCLR(XP, YP);
}

void KZPOL(std::int16_t IS, double X1, double Y1, std::int16_t IE, double X2, double Y2, double& XP, double& YP) {
    if (!(XP < kNull)) return;
    double dx = X2 - X1, dy = Y2 - Y1;
    if (std::fabs(dx) < kSegmentTolerance) dx = 0.0;
    if (std::fabs(dy) < kSegmentTolerance) dy = 0.0;
    const bool before = IS > 0 && ((X1 - XP) * dx > 0.0 || (Y1 - YP) * dy > 0.0);
    const bool beyond = IE > 0 && ((XP - X2) * dx > 0.0 || (YP - Y2) * dy > 0.0);
    if (before || beyond) KZCLR(XP, YP);
}

void offset_sideways(double X, double Y, double AZ, double OFFSET, double& XO, double& YO) {
    KZXTL(X, Y, AZ - CONSCM.half_pi, OFFSET, XO, YO);
}

double acute_angle(double ANGLE) {
    const double a = KZNRM(std::fabs(ANGLE));
    return CONSCM.half_pi - std::fabs(std::fabs(a - CONSCM.pi) - CONSCM.half_pi);
}

}  // namespace palvik
