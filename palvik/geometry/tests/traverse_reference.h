// Traverse adjustments computed independently of the program, in the
// surveyor's own terms: legs by azimuth (degrees clockwise from north) and
// length, points as northing and easting. The compass and transit rules
// correct latitudes and departures in proportion to the lengths or to the
// latitudes and departures themselves; the Crandall method corrects the
// lengths alone by weighted least squares; the least-squares adjustment
// solves the condition equations (the angles summed to the angular
// misclosure, the closure in northing and easting) by elimination on the
// normal equations. Adjusted points are then walked with the corrected
// azimuths and lengths, not through the program's linear forms.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace traverse_reference {

constexpr double kPi = 3.141592653589793;
constexpr double kArcsec = kPi / 180.0 / 3600.0;

inline double radians(double degrees) { return degrees * kPi / 180.0; }
inline double dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

struct Leg {
    double azimuth = 0;  // degrees, clockwise from north
    double length = 0;
    double angle_variance = 0;     // of the angle at its start, radians squared
    double length_variance = 0;    // feet squared
};

struct Point {
    double n = 0, e = 0;
};

inline double latitude(const Leg& l) { return l.length * std::cos(radians(l.azimuth)); }
inline double departure(const Leg& l) { return l.length * std::sin(radians(l.azimuth)); }

// The points of the legs from START (the last is the computed closing point).
inline std::vector<Point> walk(Point start, const std::vector<Leg>& legs) {
    std::vector<Point> p{start};
    for (const auto& l : legs) p.push_back({p.back().n + latitude(l), p.back().e + departure(l)});
    return p;
}

// The misclosure in northing and easting (the computed end less the start).
inline Point misclosure(const std::vector<Leg>& legs) {
    Point m;
    for (const auto& l : legs) {
        m.n += latitude(l);
        m.e += departure(l);
    }
    return m;
}

// Points from corrections of latitude and departure.
inline std::vector<Point> with_corrections(Point start, const std::vector<Leg>& legs, const std::vector<Point>& c) {
    std::vector<Point> p{start};
    for (std::size_t k = 0; k < legs.size(); ++k)
        p.push_back({p.back().n + latitude(legs[k]) + c[k].n, p.back().e + departure(legs[k]) + c[k].e});
    return p;
}

inline std::vector<Point> compass(Point start, const std::vector<Leg>& legs) {
    const Point m = misclosure(legs);
    double perimeter = 0;
    for (const auto& l : legs) perimeter += l.length;
    std::vector<Point> c;
    for (const auto& l : legs) c.push_back({-m.n * l.length / perimeter, -m.e * l.length / perimeter});
    return with_corrections(start, legs, c);
}

inline std::vector<Point> transit(Point start, const std::vector<Leg>& legs) {
    const Point m = misclosure(legs);
    double sum_lat = 0, sum_dep = 0;
    for (const auto& l : legs) {
        sum_lat += std::fabs(latitude(l));
        sum_dep += std::fabs(departure(l));
    }
    std::vector<Point> c;
    for (const auto& l : legs)
        c.push_back({-m.n * std::fabs(latitude(l)) / sum_lat, -m.e * std::fabs(departure(l)) / sum_dep});
    return with_corrections(start, legs, c);
}

// Solves the 3 by 3 system A x = b by elimination with pivoting.
inline std::array<double, 3> solve3(std::array<std::array<double, 4>, 3> m) {
    for (int i = 0; i < 3; ++i) {
        int p = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[p][i])) p = r;
        std::swap(m[i], m[p]);
        for (int r = 0; r < 3; ++r) {
            if (r == i) continue;
            const double f = m[r][i] / m[i][i];
            for (int c = 0; c < 4; ++c) m[r][c] -= f * m[i][c];
        }
    }
    return {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

// The legs turned by their share of the angular misclosure W (radians,
// clockwise), spread in proportion to the angle variances: what the
// Crandall method does before it corrects the lengths.
inline std::vector<Leg> turned(std::vector<Leg> legs, double w) {
    double total = 0;
    for (const auto& l : legs) total += l.angle_variance;
    double turn = 0;
    for (auto& l : legs) {
        turn += w * l.angle_variance / total;
        l.azimuth += turn / kArcsec / 3600.0;
    }
    return legs;
}

// The Crandall method: the azimuths held (after the turn by the angular
// misclosure W), the lengths corrected by weighted least squares so that
// the traverse closes.
inline std::vector<Point> crandall(Point start, std::vector<Leg> legs, double w = 0.0) {
    legs = turned(legs, w);
    const Point m = misclosure(legs);
    // Minimise the sum of v^2 / var subject to sum v (cos, sin) = -m.
    double snn = 0, see = 0, sne = 0;
    for (const auto& l : legs) {
        const double c = std::cos(radians(l.azimuth)), s = std::sin(radians(l.azimuth));
        snn += l.length_variance * c * c;
        see += l.length_variance * s * s;
        sne += l.length_variance * c * s;
    }
    const double det = snn * see - sne * sne;
    const double kn = (-m.n * see + m.e * sne) / det;
    const double ke = (-m.e * snn + m.n * sne) / det;
    for (auto& l : legs) {
        const double c = std::cos(radians(l.azimuth)), s = std::sin(radians(l.azimuth));
        l.length += l.length_variance * (kn * c + ke * s);
    }
    return walk(start, legs);
}

// Weighted least squares on the angles and the lengths. The conditions: the
// traverse closes in northing and easting (linearised), and with a closing
// reference the angle corrections (each turning its leg and every later
// one, clockwise) sum to the angular misclosure W, the reference less the
// last leg's azimuth. Without a reference there is no angle condition: the
// two closure conditions alone.
inline std::vector<Point> least_squares(Point start, std::vector<Leg> legs, std::optional<double> w = std::nullopt) {
    const std::size_t n = legs.size();
    const Point m = misclosure(legs);
    // Condition rows over the unknowns: angle corrections 0..n-1, length
    // corrections n..2n-1.
    std::vector<std::array<double, 3>> rows(2 * n, {0, 0, 0});
    std::vector<double> q(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const double c = std::cos(radians(legs[k].azimuth)), s = std::sin(radians(legs[k].azimuth));
        rows[k][0] = 1.0;
        for (std::size_t j = 0; j <= k; ++j) {  // turning leg j turns leg k
            rows[j][1] += -legs[k].length * s;
            rows[j][2] += legs[k].length * c;
        }
        rows[n + k][1] = c;
        rows[n + k][2] = s;
        q[k] = legs[k].angle_variance;
        q[n + k] = legs[k].length_variance;
    }
    const std::array<double, 3> f = {-w.value_or(0.0), m.n, m.e};
    std::array<std::array<double, 4>, 3> normal{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            for (std::size_t t = 0; t < 2 * n; ++t) normal[i][j] += rows[t][i] * q[t] * rows[t][j];
        normal[i][3] = -f[i];
    }
    std::array<double, 3> k{};
    if (w) {
        k = solve3(normal);
    } else {
        // The two closure conditions by Cramer's rule; no multiplier for
        // the angles' sum.
        const double det = normal[1][1] * normal[2][2] - normal[1][2] * normal[2][1];
        k[1] = (normal[1][3] * normal[2][2] - normal[1][2] * normal[2][3]) / det;
        k[2] = (normal[1][1] * normal[2][3] - normal[2][1] * normal[1][3]) / det;
    }
    double turn = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const double v_angle = q[t] * (rows[t][0] * k[0] + rows[t][1] * k[1] + rows[t][2] * k[2]);
        const double v_length = q[n + t] * (rows[n + t][1] * k[1] + rows[n + t][2] * k[2]);
        turn += v_angle;
        legs[t].azimuth += turn / kArcsec / 3600.0;
        legs[t].length += v_length;
    }
    return walk(start, legs);
}

// The loop of the tests: four courses of 639.15, 523.69, 409.54 and 815.93
// feet, N 26-10-00 E, S 75-24-35 E, S 3-42-54 E and S 87-40-07 W, that miss
// their start by 0.1571 feet (1 in 15,201); angles read to 5 seconds and
// lengths to 0.02 feet.
inline std::vector<Leg> loop_legs(double angle_sd_seconds = 5.0, double length_sd = 0.02) {
    const double va = (angle_sd_seconds * 4.84813681109536E-6) * (angle_sd_seconds * 4.84813681109536E-6);
    const double lengths[4] = {639.15, 523.69, 409.54, 815.93};
    const double azimuths[4] = {dms(26, 10, 0), dms(104, 35, 25), dms(176, 17, 6), dms(267, 40, 7)};
    std::vector<Leg> legs;
    for (int k = 0; k < 4; ++k) {
        const double d = lengths[k] - 1.0E-5;  // the length less the program's guard, as its variance takes it
        legs.push_back({azimuths[k], lengths[k], va, length_sd * length_sd * lengths[k] * lengths[k] / (d * d)});
    }
    return legs;
}
constexpr Point kLoopStart = {5000.0, 3000.0};

}  // namespace traverse_reference
