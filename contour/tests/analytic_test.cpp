// CONTOUR end to end on models whose contours are known: a cone (circles), a
// pyramid (squares), a plane (parallel straight lines), a saddle whose grid
// vertices lie exactly on levels, and a bowl below zero. The lines are
// decoded from the picture file, mapped back to ground coordinates with the
// map frame's geometry, and held against the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contour/tests/testfiles.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace ctest;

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

int point_number(const Surface& s, int i, int j) { return j * s.nx + i + 1; }

Model grid_model(const Surface& s) {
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
    return m;
}

// The elevation of the model at a ground point as its triangles carry it,
// with the vertices nudged off the levels as the run nudges them (by 0.015
// when within 0.01 of a multiple of the interval, counted in [0, interval)).
double model_z(const Surface& s, const Model& m, float interval, double x, double y) {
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

struct Map {
    float interval = 10.0f;
    float smoothing = 0.0f;   // full blending
    float curve_step = 0.05f; // the kernel samples the curves every 0.05 inch
    double corner_x = -10.0, corner_y = -10.0;  // ground, relative to the origin
    double scale = 25.0;  // feet per inch
};

struct Point {
    double x, y;
};
using Line = std::vector<Point>;

// The drawn lines in ground coordinates, relative to the model's origin. The
// map is north up on a 17 by 11 sheet, its 15 by 9 inch frame an inch in;
// the kernel's window is the map window widened by a thousandth of its
// extent on each side, and its viewport the frame's share of the sheet's
// viewport on the 166 cm device.
std::vector<Line> drawn_lines(const Picture& pic, const Map& map) {
    const double device = 166.0 / 2.54, ex = 17.0 / device, ey = 11.0 / device;
    const double vx0 = 1 * ex / 17, vx1 = 16 * ex / 17, vy0 = 1 * ey / 11, vy1 = 10 * ey / 11;
    const double w = 15 * map.scale, h = 9 * map.scale;
    const double wx0 = map.corner_x - 0.001 * w, wx1 = map.corner_x + w + 0.001 * w;
    const double wy0 = map.corner_y - 0.001 * h, wy1 = map.corner_y + h + 0.001 * h;
    auto ground = [&](int word_x, int word_y) {
        const double dx = (word_x + 0.5) / 32767.0, dy = (word_y + 0.5) / 32767.0;
        return Point{wx0 + (dx - vx0) * (wx1 - wx0) / (vx1 - vx0), wy0 + (dy - vy0) * (wy1 - wy0) / (vy1 - vy0)};
    };
    std::vector<Line> lines;
    for (const PictureItem& item : pic.items) {
        if (item.command != 0) continue;
        const Point p = ground(item.params[0], item.params[1]);
        if (!item.draw || lines.empty()) lines.push_back({});
        lines.back().push_back(p);
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.size() < 2; }), lines.end());
    return lines;
}

std::vector<Line> run_map(const Surface& s, const Map& map, Model& model) {
    model = grid_model(s);
    std::string blocks = format_blocks();
    putf(blocks, fmt::interval, map.interval);
    putf(blocks, fmt::smoothing, map.smoothing);
    putf(blocks, fmt::curve_step, map.curve_step);
    testkit::RunSpec spec;
    spec.program = "contour";
    spec.files = {{"M.HED", header_file(model)}, {"T.PNT", point_file(model)}, {"T.TRI", triangle_file(model)},
                  {"M.FMT", format_file(blocks)}};
    char window[200];
    std::snprintf(window, sizeof window, "%.3f\n%.3f\n0\n0\n0\nNE\n%.3f\n", s.x0 + map.corner_x,
                  s.y0 + map.corner_y, map.scale);
    spec.input = "M\nM.FMT\nM.PIC\nN\n" + std::string(window);
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    const testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find(" Drawing contours\n Sheet boundaries\n CONTOUR - normal ending\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("***ERROR***"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("**WARNING**"), std::string::npos) << r.output;
    const Picture pic = read_picture(r.files.at("M.PIC"));
    EXPECT_TRUE(pic.framing_ok);
    return drawn_lines(pic, map);
}

// A map of straight chords drawn as they are: the lines lie exactly on the
// contours of the model's triangles.
Map straight(float interval) {
    Map map;
    map.interval = interval;
    map.smoothing = 1.0f;
    map.curve_step = 0.0f;
    return map;
}

// The level nearest an elevation.
double nearest_level(double z, double interval) { return std::round(z / interval) * interval; }

bool closed(const Line& l, double tolerance) {
    return std::hypot(l.front().x - l.back().x, l.front().y - l.back().y) <= tolerance;
}

TEST(AnalyticMaps, ConeGivesCirclesAtTheAnalyticRadii) {
    // z = 200 - r about (100, 100): the level E lies at radius 200 - E.
    Surface s;
    s.nx = s.ny = 41;
    s.h = 5.0;
    s.f = [](double x, double y) { return 200.0 - std::hypot(x - 100, y - 100); };
    Model m;
    const Map map;
    const std::vector<Line> lines = run_map(s, map, m);
    ASSERT_FALSE(lines.empty());
    std::map<int, std::set<int>> sectors;  // level -> the tenth-of-a-turn sectors its points reach
    std::map<int, int> closed_lines;
    for (const Line& l : lines) {
        const double r0 = std::hypot(l[0].x - 100, l[0].y - 100);
        const int level = static_cast<int>(nearest_level(200 - r0, 10));
        const double radius = 200.0 - level;
        for (const Point& p : l) {
            const double r = std::hypot(p.x - 100, p.y - 100);
            if (radius >= 20) {
                EXPECT_NEAR(r, radius, 0.1 + 7.0 / radius) << "level " << level;
            }
            sectors[level].insert(static_cast<int>(std::floor((std::atan2(p.y - 100, p.x - 100) + M_PI) / (M_PI / 5))));
        }
        if (closed(l, 0.5)) ++closed_lines[level];
    }
    // Every level whose circle lies inside the model is one closed line all
    // the way round.
    for (int level = 110; level <= 180; level += 10) {
        SCOPED_TRACE(level);
        EXPECT_EQ(closed_lines[level], 1);
        EXPECT_EQ(sectors[level].size(), 10u);
    }
}

TEST(AnalyticMaps, PyramidGivesSquares) {
    // z = 200 - max(|dx|, |dy|) about (100, 100), the cells split along the
    // ridges so that every face is flat; straight chords drawn as they are.
    Surface s;
    s.f = [](double x, double y) { return 200.0 - std::max(std::fabs(x - 100), std::fabs(y - 100)); };
    s.main = [](int i, int j) { return (i < 10) == (j < 10); };
    const Map map = straight(10.0f);
    Model m;
    const std::vector<Line> lines = run_map(s, map, m);
    std::map<int, int> squares;
    for (const Line& l : lines) {
        const double d0 = std::max(std::fabs(l[0].x - 100), std::fabs(l[0].y - 100));
        const int level = static_cast<int>(nearest_level(200 - d0, 10));
        for (const Point& p : l)
            EXPECT_NEAR(std::max(std::fabs(p.x - 100), std::fabs(p.y - 100)), 200.0 - level, 0.15) << level;
        if (closed(l, 0.2)) ++squares[level];
    }
    for (int level = 110; level <= 190; level += 10) EXPECT_EQ(squares[level], 1) << level;
}

TEST(AnalyticMaps, PlaneGivesParallelLinesAtTheAnalyticSpacing) {
    // z = 100 + 0.3 x + 0.4 y: the gradient is 0.5, so levels 5 apart are
    // straight lines 10 apart, across the whole model.
    Surface s;
    s.f = [](double x, double y) { return 100 + 0.3 * x + 0.4 * y; };
    s.main = [](int i, int j) { return (i + j) % 3 != 0; };
    Map map;
    map.interval = 5.0f;
    Model m;
    const std::vector<Line> lines = run_map(s, map, m);
    std::set<int> levels;
    for (const Line& l : lines) {
        const int level = static_cast<int>(nearest_level(100 + 0.3 * l[0].x + 0.4 * l[0].y, 5));
        levels.insert(level);
        for (const Point& p : l) {
            // Distance from the level's line.
            EXPECT_NEAR((0.3 * p.x + 0.4 * p.y + 100 - level) / 0.5, 0.0, 0.1) << level;
        }
        EXPECT_FALSE(closed(l, 1.0));
    }
    // From 105 to 235 (the model rises 140 feet): 27 levels, each one line.
    EXPECT_EQ(levels.size(), 27u);
    EXPECT_EQ(lines.size(), 27u);
}

// Every drawn point lies on its level of the model as its triangles carry
// it, and every line runs from the model's edge to its edge or closes.
void expect_on_levels(const Surface& s, const Model& m, const Map& map, const std::vector<Line>& lines,
                      std::set<int>& levels) {
    const double edge = (s.nx - 1) * s.h;
    for (const Line& l : lines) {
        const double z0 = model_z(s, m, map.interval, l[0].x, l[0].y);
        const double level = nearest_level(z0, map.interval);
        levels.insert(static_cast<int>(level));
        for (const Point& p : l) EXPECT_NEAR(model_z(s, m, map.interval, p.x, p.y), level, 0.05) << level;
        if (closed(l, 0.2)) continue;
        for (const Point& end : {l.front(), l.back()}) {
            const double to_edge = std::min({end.x, end.y, edge - end.x, edge - end.y});
            EXPECT_LT(to_edge, 0.2) << "level " << level << " ends inside the model at " << end.x << ", " << end.y;
        }
    }
}

TEST(AnalyticMaps, SaddleWithVerticesOnLevels) {
    // z = 100 + dx dy / 100: every vertex of the 10-foot grid has a whole
    // elevation, half of them on the 2-foot levels; they are nudged off them
    // and every line still runs edge to edge without a break.
    Surface s;
    s.f = [](double x, double y) { return 100 + (x - 100) * (y - 100) / 100; };
    const Map map = straight(2.0f);
    Model m;
    std::set<int> levels;
    expect_on_levels(s, m, map, run_map(s, map, m), levels);
    // The model runs from 0 to 200: levels 2 to 198, and 0 and 200 at the
    // corners (nudged above the level, the corner points keep them away).
    for (int level = 2; level <= 198; level += 2) EXPECT_EQ(levels.count(level), 1u) << level;
}

TEST(AnalyticMaps, BowlBelowZero) {
    // z = -60 + r^2 / 400 about (100, 100), all of it below zero, the origin
    // at -50: closed circles for the levels whose circle lies in the model.
    Surface s;
    s.z0 = -50.0;
    s.f = [](double x, double y) { return -60 + ((x - 100) * (x - 100) + (y - 100) * (y - 100)) / 400; };
    const Map map = straight(5.0f);
    Model m;
    const std::vector<Line> lines = run_map(s, map, m);
    std::set<int> levels;
    expect_on_levels(s, m, map, lines, levels);
    std::map<int, int> circles;
    for (const Line& l : lines) {
        if (!closed(l, 0.2)) continue;
        const int level = static_cast<int>(nearest_level(model_z(s, m, map.interval, l[0].x, l[0].y), 5));
        ++circles[level];
        const double radius = std::sqrt(400.0 * (level + 60));
        for (const Point& p : l) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), radius, 1.0) << level;
    }
    for (int level : {-55, -50, -45, -40, -35}) EXPECT_EQ(circles[level], 1) << level;
    EXPECT_EQ(levels.count(-15), 1u);
}

}  // namespace
