// The data file's feature lines as the tests expect them, laid out from the
// feature layouts with the C library's own number formatting:
// PATH and POINTS "(1X,A,10X,6F10.2)", two points a line with X, Y, Z;
// CONTOUR "(1X,A,7F10.2)" (X1, Y1, the elevation, two more points) and
// continuation lines "(1X,A,10X,6F10.2)" of three points' X, Y;
// DEFINE_BOUNDARY "(1X,'DEFINE_BOUNDARY',2F10.2)" and
// "(5X,'INVERSE',2F10.2)" for each further point.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace digit_test {

struct MapPoint {
    double e, n, z = 0;
};

inline std::string f10(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%10.2f", v);
    return text;
}

// The kinds of feature, as the buffer numbers them.
enum class Feature { Path = 1, Points = 2, Contour = 3, Boundary = 4 };

// The lines of the points of a feature; `first`: they begin the feature
// (its first line is among them). `elevation` is the contour's.
inline std::string feature_lines(Feature kind, const std::vector<MapPoint>& points, bool first = true,
                                 double elevation = 0) {
    std::string lines;
    const std::size_t n = points.size();
    switch (kind) {
        case Feature::Contour:
            for (std::size_t i = 0; i < n; i += 3) {
                const bool first_line = first && i == 0;
                lines += first_line ? " CONTOUR " : " *" + std::string(17, ' ');
                for (std::size_t k = i; k < std::min(i + 3, n); ++k) {
                    lines += f10(points[k].e) + f10(points[k].n);
                    if (first_line && k == 0) lines += f10(elevation);
                }
                lines += "\n";
            }
            break;
        case Feature::Boundary:
            for (std::size_t k = 0; k < n; ++k)
                lines += (first && k == 0 ? " DEFINE_BOUNDARY" : "     INVERSE") + f10(points[k].e) + f10(points[k].n) + "\n";
            break;
        default:
            for (std::size_t i = 0; i < n; i += 2) {
                std::string field = first && i == 0 ? (kind == Feature::Points ? "POINTS" : "PATH") : "*";
                field.resize(8, ' ');
                lines += " " + field + std::string(10, ' ');
                for (std::size_t k = i; k < std::min(i + 2, n); ++k)
                    lines += f10(points[k].e) + f10(points[k].n) + f10(points[k].z);
                lines += "\n";
            }
            break;
    }
    return lines;
}

}  // namespace digit_test
