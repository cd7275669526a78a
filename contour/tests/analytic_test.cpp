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

#include "contour/tests/surfaces.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace ctest;

struct Point {
    double x, y;
};
using Line = std::vector<Point>;

// The drawn lines in ground coordinates, relative to the model's origin,
// through the map frame's view.
std::vector<Line> drawn_lines(const Picture& pic, const Map& map) {
    const MapGeometry geometry = geometry_of(map);
    std::vector<Line> lines;
    for (const PictureItem& item : pic.items) {
        if (item.command != 0) continue;
        const DevicePoint g = geometry.to_ground(geometry.frame(), {double(item.params[0]), double(item.params[1])});
        if (!item.draw || lines.empty()) lines.push_back({});
        lines.back().push_back({g.x, g.y});
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.size() < 2; }), lines.end());
    return lines;
}

std::vector<Line> run_map(const Surface& s, const Map& map, Model& model) {
    model = grid_model(s);
    const testkit::RunResult r = run_contour(model, map_blocks(map), map);
    return drawn_lines(read_picture(r.files.at("M.PIC")), map);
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
    const Map map = straight_map(10.0f);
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
    const Map map = straight_map(2.0f);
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
    const Map map = straight_map(5.0f);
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
