// The clothoid worked out apart from the program, for the spiral tests: the
// Fresnel integrals by Simpson's rule.
#pragma once

#include <cmath>

namespace clothoid_reference {

struct Exact {
    double x, y;
};

// At arc ELL along the clothoid whose tangent turns by THETA over length L:
// x = integral of cos(THETA (s / L)^2), y of sin, on 4000 panels (far below
// the series' truncation).
inline Exact fresnel(double ell, double L, double theta) {
    const int n = 4000;
    const double h = ell / n;
    double sx = 0, sy = 0;
    for (int i = 0; i <= n; ++i) {
        const double s = i * h, t = theta * (s / L) * (s / L);
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sx += w * std::cos(t);
        sy += w * std::sin(t);
    }
    return {sx * h / 3.0, sy * h / 3.0};
}

// The end of a curve of length L whose curvature runs evenly from K1 to K2
// (turning left, from the origin along the x axis): cos and sin of its
// direction integrated on 20000 panels.
inline Exact linear_curvature(double L, double k1, double k2) {
    const int n = 20000;
    const double h = L / n;
    double sx = 0, sy = 0;
    for (int i = 0; i <= n; ++i) {
        const double s = i * h, phi = k1 * s + (k2 - k1) * s * s / (2 * L);
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sx += w * std::cos(phi);
        sy += w * std::sin(phi);
    }
    return {sx * h / 3.0, sy * h / 3.0};
}

}  // namespace clothoid_reference
