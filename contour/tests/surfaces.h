// Analytic terrain models for the end-to-end tests: a grid of points over
// a surface z = f(x, y), triangulated cell by cell, with each triangle's
// neighbours, each point's triangle and each point's flag worked out from
// the triangles (0 inside the model, 1 on its edge); the model's elevation
// at a ground point as its triangles carry it; and a run of the built
// program drawing a map of it with the given format options.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "contour/tests/testfiles.h"
#include "tools/testkit/testkit.h"

namespace ctest {

// A grid of nx by ny points h apart from the origin, z = f(x, y) absolute;
// each cell split along its main diagonal where `main` says so, else along
// the other.
struct Surface {
    int nx = 21, ny = 21;
    double h = 10.0;
    double x0 = 5000.0, y0 = 8000.0, z0 = 100.0;
    std::function<double(double, double)> f;
    std::function<bool(int, int)> main = [](int, int) { return true; };
};

inline int point_number(const Surface& s, int i, int j) { return j * s.nx + i + 1; }

// Each triangle's neighbour across V1-V2, V2-V3 and V3-V1 (0 where no other
// triangle has the side), a triangle for each point, and the flag 0 for a
// point every side of which two triangles share.
inline void connect(Model& m) {
    std::map<std::pair<int, int>, std::vector<int>> sides;
    auto key = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    for (std::size_t t = 0; t < m.triangles.size(); ++t) {
        const Triangle& tr = m.triangles[t];
        for (auto [a, b] : {std::pair{tr.v1, tr.v2}, std::pair{tr.v2, tr.v3}, std::pair{tr.v3, tr.v1}})
            sides[key(a, b)].push_back(static_cast<int>(t) + 1);
    }
    std::vector<bool> inside(m.points.size(), true);
    for (std::size_t t = 0; t < m.triangles.size(); ++t) {
        Triangle& tr = m.triangles[t];
        const int self = static_cast<int>(t) + 1;
        auto across = [&](int a, int b) {
            const std::vector<int>& on = sides[key(a, b)];
            if (on.size() < 2) {
                inside[static_cast<std::size_t>(a - 1)] = inside[static_cast<std::size_t>(b - 1)] = false;
                return 0;
            }
            return on[0] == self ? on[1] : on[0];
        };
        tr.n1 = across(tr.v1, tr.v2);
        tr.n2 = across(tr.v2, tr.v3);
        tr.n3 = across(tr.v3, tr.v1);
        for (int v : {tr.v1, tr.v2, tr.v3}) m.points[static_cast<std::size_t>(v - 1)].triangle = self;
    }
    for (std::size_t p = 0; p < m.points.size(); ++p) m.points[p].flag = inside[p] ? 0 : 1;
}

inline Model grid_model(const Surface& s) {
    Model m;
    m.x0 = s.x0;
    m.y0 = s.y0;
    m.z0 = s.z0;
    m.zmin = 1e30f;
    m.zmax = -1e30f;
    for (int j = 0; j < s.ny; ++j)
        for (int i = 0; i < s.nx; ++i) {
            const double x = i * s.h, y = j * s.h;
            const float z = static_cast<float>(s.f(x, y) - s.z0);
            m.points.push_back({float(x), float(y), z, 1, 1});
            m.zmin = std::min(m.zmin, z);
            m.zmax = std::max(m.zmax, z);
        }
    for (int j = 0; j + 1 < s.ny; ++j)
        for (int i = 0; i + 1 < s.nx; ++i) {
            const int p00 = point_number(s, i, j), p10 = point_number(s, i + 1, j);
            const int p01 = point_number(s, i, j + 1), p11 = point_number(s, i + 1, j + 1);
            if (s.main(i, j)) {
                m.triangles.push_back({p00, p10, p11, 0, 0, 0});
                m.triangles.push_back({p00, p11, p01, 0, 0, 0});
            } else {
                m.triangles.push_back({p00, p10, p01, 0, 0, 0});
                m.triangles.push_back({p10, p11, p01, 0, 0, 0});
            }
        }
    connect(m);
    return m;
}

// The elevation of the model at a ground point as its triangles carry it,
// with the vertices nudged off the levels as the run nudges them (by 0.015
// when within 0.01 of a multiple of the interval, counted in [0, interval)).
inline double model_z(const Surface& s, const Model& m, float interval, double x, double y) {
    auto z_of = [&](int i, int j) {
        const float zr = m.points[static_cast<std::size_t>(point_number(s, i, j) - 1)].z;
        double r = std::fmod(double(zr) + s.z0 + 0.01, interval);
        if (r < 0) r += interval;
        return double(r <= 0.02 ? zr + 0.015f : zr) + s.z0;
    };
    const int i = std::clamp(static_cast<int>(std::floor(x / s.h)), 0, s.nx - 2);
    const int j = std::clamp(static_cast<int>(std::floor(y / s.h)), 0, s.ny - 2);
    const double u = x / s.h - i, v = y / s.h - j;
    const double z00 = z_of(i, j), z10 = z_of(i + 1, j), z01 = z_of(i, j + 1), z11 = z_of(i + 1, j + 1);
    if (s.main(i, j)) return u >= v ? z00 + u * (z10 - z00) + v * (z11 - z10) : z00 + v * (z01 - z00) + u * (z11 - z01);
    return u + v <= 1 ? z00 + u * (z10 - z00) + v * (z01 - z00) : z11 + (1 - u) * (z01 - z11) + (1 - v) * (z10 - z11);
}

// The map of a run: the contour options, the window's lower-left corner on
// the ground relative to the model's origin, the scale, and the bearing
// that is up (degrees in a quadrant).
struct Map {
    float interval = 10.0f;
    float smoothing = 0.0f;   // full blending
    float curve_step = 0.05f; // the kernel samples the curves every 0.05 inch
    double corner_x = -10.0, corner_y = -10.0;
    double scale = 25.0;  // feet per inch
    double bearing = 0.0;
    std::string quadrant = "NE";
};

// A map of straight chords drawn as they are: the lines lie exactly on the
// contours of the model's triangles.
inline Map straight_map(float interval) {
    Map map;
    map.interval = interval;
    map.smoothing = 1.0f;
    map.curve_step = 0.0f;
    return map;
}

// The up angle as the run computes it from the bearing and quadrant, and
// the map's place on the device.
inline double up_angle(const Map& map) {
    const float b = static_cast<float>(map.bearing);
    float up = 90.0f - b;
    if (map.quadrant == "NW") up = 90.0f + b;
    if (map.quadrant == "SW") up = 270.0f - b;
    if (map.quadrant == "SE") up = 270.0f + b;
    return static_cast<double>(up * 0.0174533f);
}
inline MapGeometry geometry_of(const Map& map) {
    MapGeometry g;
    g.x0 = map.corner_x;
    g.y0 = map.corner_y;
    g.scale = map.scale;
    g.up = up_angle(map);
    return g;
}

// The format record 2 for a map: every feature off but the contours.
inline std::string map_blocks(const Map& map) {
    std::string blocks = format_blocks();
    putf(blocks, fmt::interval, map.interval);
    putf(blocks, fmt::smoothing, map.smoothing);
    putf(blocks, fmt::curve_step, map.curve_step);
    return blocks;
}

// Runs the program on the model with the format options and the map's
// window, the model points plotted when asked; the run must end normally
// without a message.
inline testkit::RunResult run_contour(const Model& model, const std::string& blocks, const Map& map,
                                      bool plot_points = false) {
    testkit::RunSpec spec;
    spec.program = "contour";
    spec.files = {{"M.HED", header_file(model)}, {"T.PNT", point_file(model)}, {"T.TRI", triangle_file(model)},
                  {"M.FMT", format_file(blocks)}};
    char window[200];
    std::snprintf(window, sizeof window, "%.3f\n%.3f\n%g\n0\n0\n%s\n%.3f\n", model.x0 + map.corner_x,
                  model.y0 + map.corner_y, map.bearing, map.quadrant.c_str(), map.scale);
    spec.input = std::string("M\nM.FMT\nM.PIC\n") + (plot_points ? "Y\n" : "N\n") + window;
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find(" Sheet boundaries\n CONTOUR - normal ending\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("***ERROR***"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("**WARNING**"), std::string::npos) << r.output;
    EXPECT_TRUE(read_picture(r.files["M.PIC"]).framing_ok);
    return r;
}

}  // namespace ctest
