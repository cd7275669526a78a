// Grids, borders and model points in process: the grid values of an axis,
// where a value meets an edge, and on a north-up map at 10 feet to the inch
// from (5, 3) (a window of 150 by 90 feet) the grid lines, ticks, edge
// marks and annotation texts at the places the options give, the borders
// and the model points, all read back from the picture.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "contour/borders.h"
#include "contour/grids.h"
#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"

namespace {

using namespace contour;
using ctest::DevicePoint;

TEST(GridValues, MultiplesOfTheIntervalOverTheWindow) {
    struct Case {
        const char* what;
        float low, high;
        double origin;
        float interval;
        float first;
        int count;
    };
    const Case cases[] = {
        // An interval of 1 inch at 100 feet to the inch over 1050 to 1420:
        // 1000 (outside the window, clipped by the frame) to 1400.
        {"from the one below the window", 1050, 1420, 0, 100, 1000, 5},
        {"the origin added and taken away", -50, 50, 5000, 100, -100, 2},
        {"below zero: toward zero", -150, 150, 0, 100, -100, 3},
        {"a window inside one interval", 10, 90, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridValues g = grid_values(c.low, c.high, c.origin, c.interval);
        EXPECT_FLOAT_EQ(g.value(0), c.first);
        EXPECT_EQ(g.count(), c.count);
        for (int i = 1; i < g.count(); ++i) EXPECT_FLOAT_EQ(g.value(i) - g.value(i - 1), c.interval);
    }
}

TEST(GridValues, WhereAValueMeetsAnEdge) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2, value;
        bool found;
        float at;
    };
    const Case cases[] = {
        {"inside", 0, 0, 10, 20, 5, true, 10},
        {"at the first end", 0, 0, 10, 20, 0, true, 0},
        {"at the second end", 0, 0, 10, 20, 10, true, 20},
        {"beyond the edge", 0, 0, 10, 20, 11, false, 0},
        {"an edge of constant X", 5, 0, 5.0005f, 20, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float y = -1;
        bool found = !c.found;
        XFINDY(c.x1, c.y1, c.x2, c.y2, c.value, y, found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(y, c.at, 1e-5);
        }
        float x = -1;
        YFINDX(c.y1, c.x1, c.y2, c.x2, c.value, x, found);  // the same with the axes exchanged
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.at, 1e-5);
        }
    }
}

class Grids : public ctest::MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        start_map(10.0f, 5.0f, 3.0f);
        map_.x0 = 5.0;
        map_.y0 = 3.0;
    }
    ctest::Scene scene() { return ctest::scene_of(ctest::read_picture(end_map())); }
    // A stroke's ends on the ground through the frame's or the sheet's view.
    std::array<DevicePoint, 2> ground(const ctest::Stroke& s, bool sheet) const {
        const auto m = sheet ? map_.sheet() : map_.frame();
        return {map_.to_ground(m, s.a), map_.to_ground(m, s.b)};
    }
    double word(bool sheet) const { return map_.ground_per_word(sheet ? map_.sheet() : map_.frame()); }
    ctest::MapGeometry map_;
};

TEST_F(Grids, GridLinesAtTheMultiplesOfTheirIntervals) {
    // Every 2 inches (20 feet): constant Y at 20 to 80 (0 lies below the
    // window and is clipped away), then constant X at 20 to 140, each across
    // the window.
    GRIDCM.lines_on = true;
    GRIDCM.line_pen = 3;
    GRIDCM.line_x_interval = 2.0f;
    GRIDCM.line_y_interval = 2.0f;
    GRDLNS();
    const ctest::Scene s = scene();
    std::vector<std::array<double, 3>> lines;  // value, from, to
    for (const ctest::Stroke& st : s.strokes) {
        EXPECT_EQ(st.pen, 3);
        const auto g = ground(st, false);
        if (std::fabs(g[0].y - g[1].y) < 0.1)
            lines.push_back({g[0].y, std::min(g[0].x, g[1].x), std::max(g[0].x, g[1].x)});
        else
            lines.push_back({g[0].x + 1000, std::min(g[0].y, g[1].y), std::max(g[0].y, g[1].y)});
    }
    const double w = 2 * word(false);
    std::vector<double> want = {20, 40, 60, 80};
    for (double x = 20; x <= 140; x += 20) want.push_back(1000 + x);
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i]);
        EXPECT_NEAR(lines[i][0], want[i], w);
        const bool constant_y = want[i] < 1000;
        // Across the window.
        EXPECT_NEAR(lines[i][1], constant_y ? 5 : 3, w);
        EXPECT_NEAR(lines[i][2], constant_y ? 155 : 93, w);
    }
}

TEST_F(Grids, TickCrossesAtTheGridsIntersections) {
    // Ticks every 2 inches, 0.1 inch across: arms 0.5 feet either way.
    GRIDCM.ticks_on = true;
    GRIDCM.tick_pen = 5;
    GRIDCM.tick_x_interval = 2.0f;
    GRIDCM.tick_y_interval = 2.0f;
    GRIDCM.tick_size = 0.1f;
    GRDTKS();
    const ctest::Scene s = scene();
    std::map<std::pair<int, int>, int> arms;
    for (const ctest::Stroke& st : s.strokes) {
        EXPECT_EQ(st.pen, 5);
        const auto g = ground(st, false);
        const double cx = (g[0].x + g[1].x) / 2, cy = (g[0].y + g[1].y) / 2;
        EXPECT_NEAR(std::hypot(g[1].x - g[0].x, g[1].y - g[0].y), 1.0, 2 * word(false));
        arms[{static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))}]++;
        EXPECT_NEAR(cx, std::round(cx / 20) * 20, 2 * word(false));
        EXPECT_NEAR(cy, std::round(cy / 20) * 20, 2 * word(false));
    }
    // X 20 to 140 by Y 20 to 80 (those at 0 lie outside the window).
    EXPECT_EQ(arms.size(), 7u * 4u);
    for (const auto& [at, n] : arms) EXPECT_EQ(n, 2) << at.first << ", " << at.second;
}

TEST_F(Grids, EdgeMarksWhereTheValuesMeetTheWindowsEdges) {
    // Marks every 2 inches from the edge outward to 0.1 inch (1 foot):
    // X values 20 to 140 on the top and bottom edges, Y values 20 to 80 on
    // the right and left, in this order for each value.
    GRIDCM.marks_on = true;
    GRIDCM.mark_pen = 6;
    GRIDCM.mark_start = 0.0f;
    GRIDCM.mark_end = 0.1f;
    GRIDCM.mark_x_interval = 2.0f;
    GRIDCM.mark_y_interval = 2.0f;
    GRDMRK();
    const ctest::Scene s = scene();
    std::vector<std::array<double, 4>> want;
    for (double x = 20; x <= 140; x += 20) {
        want.push_back({x, 93, x, 94});  // top, outward up
        want.push_back({x, 3, x, 2});    // bottom, outward down
    }
    for (double y = 20; y <= 80; y += 20) {
        want.push_back({155, y, 156, y});  // right
        want.push_back({5, y, 4, y});      // left
    }
    ASSERT_EQ(s.strokes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.strokes[i].pen, 6);
        const auto g = ground(s.strokes[i], true);
        EXPECT_NEAR(g[0].x, want[i][0], 2 * word(true));
        EXPECT_NEAR(g[0].y, want[i][1], 2 * word(true));
        EXPECT_NEAR(g[1].x, want[i][2], 2 * word(true));
        EXPECT_NEAR(g[1].y, want[i][3], 2 * word(true));
    }
}

// The first character's cell of a text on the ground, through the sheet.
DevicePoint first_cell(const ctest::DrawnText& t, const ctest::MapGeometry& map) {
    return map.to_ground(map.sheet(), t.at[0]);
}

class Annotation : public Grids {
protected:
    void SetUp() override {
        Grids::SetUp();
        DTMCM.X0 = 5200.0;  // ground X of the window 5205 to 5355
        GRIDCM.annotation_on = true;
        GRIDCM.annotation_pen = 7;
        GRIDCM.annotation_distance = 0.15f;  // 1.5 feet
        GRIDCM.annotation_offset = 0.05f;    // 0.5 feet
        GRIDCM.annotation_height = 0.08f;    // 0.8 feet: texts of 5 characters are 4 feet long
        GRIDCM.annotation_along = true;
        GRIDCM.annotation_x_interval = 2.0f;
        GRIDCM.annotation_y_interval = 2.0f;
    }
    // The texts by their text.
    std::map<std::string, std::vector<ctest::DrawnText>> texts() {
        std::map<std::string, std::vector<ctest::DrawnText>> out;
        for (const ctest::DrawnText& t : scene().texts) out[t.text].push_back(t);
        return out;
    }
};

TEST_F(Annotation, ValuesWithTheirLettersAlongTheGridLinesBesideThem) {
    ANGRDS();
    const auto t = texts();
    // X 5220 to 5340 on the top and bottom edges, Y 20 to 80 on the right
    // and left.
    std::vector<std::string> want;
    for (int x = 5220; x <= 5340; x += 20) want.push_back(std::to_string(x) + "E");
    for (int y = 20; y <= 80; y += 20) want.push_back(std::to_string(y) + "N");
    ASSERT_EQ(t.size(), want.size());
    const double w = 2 * word(true);
    for (const std::string& text : want) {
        SCOPED_TRACE(text);
        ASSERT_EQ(t.count(text), 1u);
        ASSERT_EQ(t.at(text).size(), 2u);
        for (const ctest::DrawnText& d : t.at(text)) EXPECT_EQ(d.pen, 7);
    }
    // 5280E: the grid line X = 80 on the map. Below the bottom edge the text
    // reads upward, its far end the annotation distance from the edge, its
    // cells 0.5 to 1.3 feet right of the line; above the top edge it starts
    // the distance away.
    const auto& e = t.at("5280E");
    for (const ctest::DrawnText& d : e) {
        EXPECT_NEAR(d.up_x, -1.0, 1e-3);
        EXPECT_NEAR(d.up_y, 0.0, 1e-3);
    }
    const DevicePoint top = first_cell(e[0], map_), bottom = first_cell(e[1], map_);  // edges right, top, left, bottom
    EXPECT_NEAR(bottom.x, 80 + 1.3, w);
    EXPECT_NEAR(bottom.y, 3 - 1.5 - 4, w);
    EXPECT_NEAR(top.x, 80 + 1.3, w);
    EXPECT_NEAR(top.y, 93 + 1.5, w);
    // 40N: right of the right edge and left of the left edge, reading
    // eastward, its cells 0.5 to 1.3 feet above the line.
    const auto& n = t.at("40N");
    for (const ctest::DrawnText& d : n) {
        EXPECT_NEAR(d.up_x, 0.0, 1e-3);
        EXPECT_NEAR(d.up_y, 1.0, 1e-3);
    }
    const DevicePoint right = first_cell(n[0], map_), left = first_cell(n[1], map_);
    EXPECT_NEAR(right.x, 155 + 1.5, w);
    EXPECT_NEAR(right.y, 40 + 0.5, w);
    EXPECT_NEAR(left.x, 5 - 1.5 - 2.4, w);  // "40N" is 3 characters, 2.4 feet
    EXPECT_NEAR(left.y, 40 + 0.5, w);
}

TEST_F(Annotation, OffsetsOnEitherSideAndTextsAlongTheEdge) {
    struct Case {
        const char* what;
        bool along;
        float offset;
        double x;  // the first cell of 5280E below the bottom edge
        double y;
    };
    const Case cases[] = {
        // Along the line, the other side: cells 0.5 to 1.3 feet left of it.
        {"along, offset -0.05", true, -0.05f, 80 - 0.5, 3 - 1.5 - 4},
        {"along, offset 0: centred on the line", true, 0.0f, 80 + 0.4, 3 - 1.5 - 4},
        // Along the edge beyond the distance, starting the offset past the
        // line, ending it before the line, or centred on it.
        {"along the edge, offset 0.05", false, 0.05f, 80 + 0.5, 3 - 1.5 - 0.8},
        {"along the edge, offset -0.05", false, -0.05f, 80 - 0.5 - 4, 3 - 1.5 - 0.8},
        {"along the edge, offset 0", false, 0.0f, 80 - 2, 3 - 1.5 - 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart_map();
        GRIDCM.annotation_along = c.along;
        GRIDCM.annotation_offset = c.offset;
        ANGRDS();
        const auto t = texts();
        ASSERT_EQ(t.count("5280E"), 1u);
        const DevicePoint cell = first_cell(t.at("5280E")[1], map_);  // the bottom edge's
        EXPECT_NEAR(cell.x, c.x, 2 * word(true));
        EXPECT_NEAR(cell.y, c.y, 2 * word(true));
    }
}

TEST_F(Grids, NothingIsDrawnForFeaturesSwitchedOff) {
    GRIDS();
    BONDRY();
    const ctest::Scene s = scene();
    EXPECT_TRUE(s.strokes.empty());
    EXPECT_TRUE(s.texts.empty());
}

TEST_F(Grids, SheetAndWindowBordersThroughTheirCorners) {
    SHETCM.border_on = true;
    SHETCM.border_pen = 1;
    FRAMCM.border_on = true;
    FRAMCM.border_pen = 2;
    BONDRY();
    const ctest::Scene s = scene();
    ASSERT_EQ(s.strokes.size(), 8u);
    // The sheet from (-5, -7) to (165, 103), the window from (5, 3) to
    // (155, 93), each from its lower-left corner round counter-clockwise.
    const double sheet[5][2] = {{-5, -7}, {165, -7}, {165, 103}, {-5, 103}, {-5, -7}};
    const double window[5][2] = {{5, 3}, {155, 3}, {155, 93}, {5, 93}, {5, 3}};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto& corners = i < 4 ? sheet : window;
        const std::size_t k = i % 4;
        EXPECT_EQ(s.strokes[i].pen, i < 4 ? 1 : 2);
        const auto g = ground(s.strokes[i], true);
        EXPECT_NEAR(g[0].x, corners[k][0], 2 * word(true));
        EXPECT_NEAR(g[0].y, corners[k][1], 2 * word(true));
        EXPECT_NEAR(g[1].x, corners[k + 1][0], 2 * word(true));
        EXPECT_NEAR(g[1].y, corners[k + 1][1], 2 * word(true));
    }
}

TEST_F(Grids, ModelPointsWithTheirNumbersAndElevations) {
    // Point 17 at (50, 40), 104.256 with the origin's 100; the others lie
    // outside the window.
    ctest::Model m;
    m.z0 = 100.0;
    for (int n = 1; n <= 16; ++n) m.points.push_back({1000.0f + float(n), 0, 1, 0, 1});
    m.points.push_back({50, 40, 4.256f, 0, 1});
    m.triangles.push_back({1, 2, 3, 0, 0, 0});
    m.zmin = 1;
    m.zmax = 4.256f;
    open_model(m);
    TRIWND();
    WNDCLP();
    PLTDOT();
    const ctest::Scene s = scene();
    ASSERT_EQ(s.markers.size(), 1u);
    EXPECT_EQ(s.markers[0].marker, 4);
    EXPECT_EQ(s.markers[0].pen, 1);
    ASSERT_EQ(s.texts.size(), 2u);
    EXPECT_EQ(s.texts[0].text, "17");
    EXPECT_EQ(s.texts[1].text, "104.26");
    // Texts 0.05 inch (0.5 feet) high, starting 0.5 feet right of the point,
    // centred 0.5 feet above and below it.
    const DevicePoint number = map_.to_ground(map_.frame(), s.texts[0].at[0]);
    const DevicePoint elevation = map_.to_ground(map_.frame(), s.texts[1].at[0]);
    const double w = 2 * word(false);
    EXPECT_NEAR(number.x, 50.5, w);
    EXPECT_NEAR(number.y, 40.5 - 0.25, w);
    EXPECT_NEAR(elevation.x, 50.5, w);
    EXPECT_NEAR(elevation.y, 39.5 - 0.25, w);
}

}  // namespace
