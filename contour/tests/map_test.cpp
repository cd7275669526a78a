// CONTOUR end to end: whole maps with labels, spot elevations, grids and
// borders, on the sample hill and on analytic models. The picture is taken
// apart with the tests' own reader and mapped back to the ground through the
// map's geometry; the clear boxes are worked out again from the texts drawn
// and the format file's sizes, and no contour or grid stroke may run into
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contour/tests/surfaces.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace ctest;

struct Vec {
    double x, y;
};

// A clear box on the ground: its centre, the unit vector along its
// baseline, and half its length and height.
struct GroundBox {
    Vec centre, along;
    double half_length, half_height;
    // The segment runs into the box shrunk by `inset` on every side.
    bool entered_by(Vec a, Vec b, double inset) const {
        auto local = [&](Vec p) {
            const double dx = p.x - centre.x, dy = p.y - centre.y;
            return Vec{dx * along.x + dy * along.y, -dx * along.y + dy * along.x};
        };
        const Vec p = local(a), q = local(b);
        double t0 = 0, t1 = 1;
        const double hx = half_length - inset, hy = half_height - inset;
        const double d[2] = {q.x - p.x, q.y - p.y}, s[2] = {p.x, p.y}, h[2] = {hx, hy};
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(d[k]) < 1e-12) {
                if (std::fabs(s[k]) >= h[k]) return false;
                continue;
            }
            double ta = (-h[k] - s[k]) / d[k], tb = (h[k] - s[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 < t1;
    }
};

// What the texts of a map are on the ground.
struct GroundText {
    std::string text;
    int pen;
    Vec first;        // the first character's cell, lower left
    Vec along, up;    // unit vectors of the baseline and of the characters' up
    double char_size; // ground units
};

GroundText on_ground(const DrawnText& t, const MapGeometry& g, const MapGeometry::Mapping& m) {
    const DevicePoint a = g.to_ground(m, t.at[0]);
    const DevicePoint b = g.to_ground(m, {t.at[0].x + 100 * t.up_y, t.at[0].y - 100 * t.up_x});
    const DevicePoint c = g.to_ground(m, {t.at[0].x + 100 * t.up_x, t.at[0].y + 100 * t.up_y});
    const double lb = std::hypot(b.x - a.x, b.y - a.y), lc = std::hypot(c.x - a.x, c.y - a.y);
    return {t.text, t.pen, {a.x, a.y}, {(b.x - a.x) / lb, (b.y - a.y) / lb}, {(c.x - a.x) / lc, (c.y - a.y) / lc},
            t.height * lc / 100};
}

// A label's box: its text starts half a character above its cell (centred
// on the contour) and the box runs a margin beyond both ends, a margin above
// and below the text.
GroundBox label_box(const GroundText& t, double margin) {
    const double n = static_cast<double>(t.text.size()), h = t.char_size;
    const Vec start{t.first.x + 0.5 * h * t.up.x, t.first.y + 0.5 * h * t.up.y};
    const double half = 0.5 * n * h;
    return {{start.x + half * t.along.x, start.y + half * t.along.y}, t.along, half + margin, 0.5 * h + margin};
}

// A spot's box is the same round its centred text.
GroundBox spot_box(const GroundText& t, double margin) { return label_box(t, margin); }

Vec text_centre(const GroundText& t) {
    const double n = static_cast<double>(t.text.size()), h = t.char_size;
    return {t.first.x + 0.5 * n * h * t.along.x + 0.5 * h * t.up.x, t.first.y + 0.5 * n * h * t.along.y + 0.5 * h * t.up.y};
}

// The elevation of a model at a ground point by its triangles (the
// elevations as stored, the origin's added); NAN outside the model.
double tin_z(const Model& m, double x, double y) {
    for (const Triangle& t : m.triangles) {
        const Point& a = m.points[static_cast<std::size_t>(t.v1 - 1)];
        const Point& b = m.points[static_cast<std::size_t>(t.v2 - 1)];
        const Point& c = m.points[static_cast<std::size_t>(t.v3 - 1)];
        const double d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        const double wa = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
        const double wb = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
        const double wc = 1 - wa - wb;
        if (wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9) return m.z0 + wa * a.z + wb * b.z + wc * c.z;
    }
    return NAN;
}

// The model's files read back with the tests' own offsets: header record 2
// (after the 88 bytes of record 1 and the length word) X0 at 0, Y0 at 8, Z0
// at 16; points of 16 bytes, triangles of 12.
Model read_model(const std::string& hed, const std::string& pnt, const std::string& tri) {
    Model m;
    const std::size_t values = 88 + 4;
    auto f64 = [&](std::size_t at) {
        std::uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(hed[at + static_cast<std::size_t>(i)]);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    };
    m.x0 = f64(values);
    m.y0 = f64(values + 8);
    m.z0 = f64(values + 16);
    for (std::size_t at = 0; at + 16 <= pnt.size(); at += 16)
        m.points.push_back({testkit::le_f32(pnt, at), testkit::le_f32(pnt, at + 4), testkit::le_f32(pnt, at + 8),
                            testkit::le_i16(pnt, at + 12), testkit::le_i16(pnt, at + 14)});
    for (std::size_t at = 0; at + 12 <= tri.size(); at += 12)
        m.triangles.push_back({testkit::le_i16(tri, at), testkit::le_i16(tri, at + 2), testkit::le_i16(tri, at + 4),
                               testkit::le_i16(tri, at + 6), testkit::le_i16(tri, at + 8), testkit::le_i16(tri, at + 10)});
    return m;
}

// The strokes of the given pens on the ground through a mapping.
std::vector<std::array<Vec, 2>> strokes_of(const Scene& s, std::set<int> pens, const MapGeometry& g,
                                           const MapGeometry::Mapping& m) {
    std::vector<std::array<Vec, 2>> out;
    for (const Stroke& st : s.strokes) {
        if (!pens.count(st.pen)) continue;
        const DevicePoint a = g.to_ground(m, st.a), b = g.to_ground(m, st.b);
        out.push_back({Vec{a.x, a.y}, Vec{b.x, b.y}});
    }
    return out;
}

// No stroke runs into a box.
void expect_clear(const std::vector<GroundBox>& boxes, const std::vector<std::array<Vec, 2>>& strokes, double inset,
                  const char* what) {
    for (std::size_t b = 0; b < boxes.size(); ++b)
        for (const auto& s : strokes)
            EXPECT_FALSE(boxes[b].entered_by(s[0], s[1], inset))
                << what << " from (" << s[0].x << ", " << s[0].y << ") to (" << s[1].x << ", " << s[1].y
                << ") in box " << b << " about (" << boxes[b].centre.x << ", " << boxes[b].centre.y << ")";
}

// Each wanted point has a drawn point of its own within the tolerance, and
// no drawn point is left over.
void expect_same_points(std::vector<Vec> got, const std::vector<Vec>& want, double tolerance) {
    EXPECT_EQ(got.size(), want.size());
    for (const Vec& w : want) {
        auto at = std::find_if(got.begin(), got.end(),
                               [&](const Vec& p) { return std::hypot(p.x - w.x, p.y - w.y) <= tolerance; });
        if (at == got.end()) {
            ADD_FAILURE() << "nothing drawn at (" << w.x << ", " << w.y << ")";
            continue;
        }
        got.erase(at);
    }
    for (const Vec& p : got) ADD_FAILURE() << "drawn at (" << p.x << ", " << p.y << ") where nothing is wanted";
}

// ---- The sample hill ----
// HILL.FMT: labels 0.1 inch high on index contours every 10 feet (pen 2),
// a box margin of 0.05 inch, spots with one decimal 0.1 inch right of the
// marker (pen 4, text 0.08 inch), grid lines, marks and annotation every 2
// inches (pen 3), annotation 0.15 inch out and 0.05 inch beside its line,
// 0.08 inch high, sheet and window borders (pen 1). At 15 feet to the inch
// from (9990, 19990): a window of 225 by 135 feet round the hill of 200 by
// 200 feet from (10000, 20000).
class SampleHill : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = CONTOUR_SAMPLES;
        testkit::RunSpec spec;
        spec.program = "contour";
        for (const char* f : {"HILL.HED", "HILL.PNT", "HILL.TRI", "HILL.FMT"}) spec.files[f] = testkit::read_file(dir + "/" + f);
        spec.input = "HILL\nHILL.FMT\nHILL.PIC\nN\n9990\n19990\n0\n0\n0\nNE\n15\n";
        spec.env["SOURCE_DATE_EPOCH"] = "0";
        run_ = new testkit::RunResult(testkit::run(spec));
        model_ = new Model(read_model(spec.files["HILL.HED"], spec.files["HILL.PNT"], spec.files["HILL.TRI"]));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete model_;
    }
    void SetUp() override {
        ASSERT_EQ(run_->exit_status, 0) << run_->output;
        scene_ = scene_of(read_picture(run_->files.at("HILL.PIC")));
        map_.x0 = map_.y0 = -10.0;
        map_.scale = 15.0;
    }
    std::vector<GroundText> texts(int pen, bool sheet) const {
        std::vector<GroundText> out;
        for (const DrawnText& t : scene_.texts)
            if (t.pen == pen) out.push_back(on_ground(t, map_, sheet ? map_.sheet() : map_.frame()));
        return out;
    }
    std::vector<GroundBox> boxes() const {
        std::vector<GroundBox> out;
        for (const GroundText& t : texts(2, false)) out.push_back(label_box(t, 0.05 * 15));
        for (const GroundText& t : texts(4, false)) out.push_back(spot_box(t, 0.05 * 15));
        return out;
    }
    double word() const { return map_.ground_per_word(map_.frame()); }

    static testkit::RunResult* run_;
    static Model* model_;
    Scene scene_;
    MapGeometry map_;
};
testkit::RunResult* SampleHill::run_ = nullptr;
Model* SampleHill::model_ = nullptr;

TEST_F(SampleHill, EveryPhaseRunsAndTheRunEndsNormally) {
    const std::string phases =
        " Initializing graphics\n Cutting contours\n Sorting contours\n Initializing annotation clipping \n"
        " Contour annotation\n Spot elevations\n Grid lines\n Contour interference clipping\n Drawing contours\n"
        " Sheet boundaries\n CONTOUR - normal ending\nExecution terminated : NORMALLY\n";
    const std::string& out = run_->output;
    ASSERT_GE(out.size(), phases.size());
    EXPECT_EQ(out.substr(out.size() - phases.size()), phases);
    // The work files are gone; the scratch copy stays.
    for (const char* f : {"ANNCLP", "CONHED", "CONPNT", "HEADER", "LNKLST", "SORTER"}) EXPECT_EQ(run_->files.count(f), 0u) << f;
    EXPECT_EQ(run_->files.count("SCRATCH.PNT"), 1u);
}

TEST_F(SampleHill, LabelsLieOnTheirIndexContours) {
    const std::vector<GroundText> labels = texts(2, false);
    std::map<std::string, int> count;
    for (const GroundText& t : labels) {
        SCOPED_TRACE(t.text);
        ++count[t.text];
        // The label starts on the contour of its elevation (the smoothing
        // moves the line by a little from the triangles' straight cuts).
        const Vec start{t.first.x + 0.5 * t.char_size * t.up.x, t.first.y + 0.5 * t.char_size * t.up.y};
        EXPECT_NEAR(tin_z(*model_, start.x, start.y), std::stod(t.text), 0.3);
        EXPECT_NEAR(t.char_size, 0.1 * 15, 2 * word());
        // Right-reading: the baseline runs towards the map's right, or up.
        EXPECT_GT(t.along.x, -1e-3);
    }
    EXPECT_EQ(count.size(), 2u);
    EXPECT_GE(count["110"], 3);
    EXPECT_GE(count["100"], 1);
}

TEST_F(SampleHill, NoContourOrGridStrokeRunsIntoAClearBox) {
    const std::vector<GroundBox> b = boxes();
    ASSERT_GE(b.size(), 5u);
    // Contours are straight chords inside a box only to within the blending
    // of the kernel's curves near the cut: 0.1 feet, a seventh of the margin.
    expect_clear(b, strokes_of(scene_, {1, 2}, map_, map_.frame()), 0.1, "contour");
    expect_clear(b, strokes_of(scene_, {3}, map_, map_.frame()), 2 * word(), "grid line");
    // And the contours do reach the boxes: each label has a contour end
    // within a box margin of its box.
    for (const GroundText& t : texts(2, false)) {
        const GroundBox box = label_box(t, 0.05 * 15);
        const GroundBox grown{box.centre, box.along, box.half_length + 0.75, box.half_height + 0.75};
        int near_ends = 0;
        for (const auto& s : strokes_of(scene_, {2}, map_, map_.frame()))
            near_ends += grown.entered_by(s[0], s[0], -1e-9) || grown.entered_by(s[1], s[1], -1e-9);
        EXPECT_GE(near_ends, 2) << t.text << " at " << t.first.x << ", " << t.first.y;
    }
}

TEST_F(SampleHill, TheSummitHasItsSpotElevation) {
    // Point 13 at (100, 100), 112.28 feet: the marker on it, 112.3 centred
    // half the text (5 characters of 0.08 inch) and 0.1 inch to its right.
    ASSERT_EQ(scene_.markers.size(), 1u);
    EXPECT_EQ(scene_.markers[0].pen, 4);
    EXPECT_EQ(scene_.markers[0].marker, 3);
    const DevicePoint at = map_.to_ground(map_.frame(), scene_.markers[0].at);
    EXPECT_NEAR(at.x, 100, word());
    EXPECT_NEAR(at.y, 100, word());
    const std::vector<GroundText> spot = texts(4, false);
    ASSERT_EQ(spot.size(), 1u);
    EXPECT_EQ(spot[0].text, "112.3");
    const Vec c = text_centre(spot[0]);
    EXPECT_NEAR(c.x, 100 + 0.1 * 15 + 0.5 * 5 * 0.08 * 15, 2 * word());
    EXPECT_NEAR(c.y, 100, 2 * word());
}

TEST_F(SampleHill, GridLinesMarksAndAnnotationAtTheGroundCoordinates) {
    // Every 30 feet of ground: X 9990 to 10200, Y 20010 to 20100 in the
    // window from 9990 to 10215 and 19990 to 20125.
    std::vector<double> xs, ys;
    for (double x = 9990; x <= 10200; x += 30) xs.push_back(x - 10000);
    for (double y = 20010; y <= 20100; y += 30) ys.push_back(y - 20000);
    const std::vector<GroundBox> b = boxes();
    // A mark reaches more than a foot beyond the window; the grid lines
    // stay on it.
    auto beyond = [](Vec p) { return std::max({-10 - p.x, p.x - 215, -10 - p.y, p.y - 125}); };
    auto is_mark = [&](const std::array<Vec, 2>& s) { return std::max(beyond(s[0]), beyond(s[1])) > 1.0; };
    const auto lines = strokes_of(scene_, {3}, map_, map_.frame());
    // Each grid stroke lies on a grid value; together those of a value cover
    // its line but under the boxes.
    std::map<double, std::vector<std::array<double, 2>>> covered;  // value + 1000 for constant X
    for (const auto& s : lines) {
        if (is_mark(s)) continue;
        EXPECT_LT(std::max(beyond(s[0]), beyond(s[1])), 0.3);
        if (std::fabs(s[0].x - s[1].x) < 0.05) {
            const double v = std::round((s[0].x + 10) / 30) * 30 - 10;
            EXPECT_NEAR(s[0].x, v, 2 * word());
            covered[v + 1000].push_back({std::min(s[0].y, s[1].y), std::max(s[0].y, s[1].y)});
        } else {
            const double v = std::round((s[0].y - 10) / 30) * 30 + 10;
            EXPECT_NEAR(s[0].y, v, 2 * word());
            EXPECT_NEAR(s[1].y, v, 2 * word());
            covered[v].push_back({std::min(s[0].x, s[1].x), std::max(s[0].x, s[1].x)});
        }
    }
    EXPECT_EQ(covered.size(), xs.size() + ys.size());
    auto expect_covered = [&](double value, bool constant_x) {
        SCOPED_TRACE(testing::Message() << (constant_x ? "X " : "Y ") << value);
        const auto& pieces = covered[constant_x ? value + 1000 : value];
        const double from = constant_x ? -10 : -10, to = constant_x ? 125 : 215;
        for (double t = from + 0.25; t < to - 0.25; t += 0.5) {
            const Vec p = constant_x ? Vec{value, t} : Vec{t, value};
            bool in_box = false;
            for (const GroundBox& k : b) in_box |= k.entered_by(p, p, -0.2);
            if (in_box) continue;
            bool drawn = false;
            for (const auto& piece : pieces) drawn |= piece[0] - 2 * word() <= t && t <= piece[1] + 2 * word();
            EXPECT_TRUE(drawn) << "at " << t;
        }
    };
    for (double x : xs) expect_covered(x, true);
    for (double y : ys) expect_covered(y, false);

    // Marks from the edges outward to 0.1 inch (1.5 feet): the X values on
    // the bottom and top edges, the Y values on the right and left.
    std::vector<Vec> marks;
    for (const auto& s : strokes_of(scene_, {3}, map_, map_.sheet())) {
        if (!is_mark(s)) continue;
        EXPECT_NEAR(std::hypot(s[1].x - s[0].x, s[1].y - s[0].y), 1.5, 3 * word());
        EXPECT_NEAR(beyond(s[0]), 0.0, 3 * word()) << "from the edge";
        marks.push_back(s[0]);
    }
    std::vector<Vec> want;
    for (double x : xs) want.push_back({x, -10}), want.push_back({x, 125});
    for (double y : ys) want.push_back({215, y}), want.push_back({-10, y});
    expect_same_points(marks, want, 3 * word());

    // The annotation: each value with its letter beyond both edges it
    // meets, pen 3.
    std::map<std::string, int> annotation;
    for (const GroundText& t : texts(3, true)) ++annotation[t.text];
    std::map<std::string, int> expected;
    for (int x = 9990; x <= 10200; x += 30) expected[std::to_string(x) + "E"] = 2;
    for (int y = 20010; y <= 20100; y += 30) expected[std::to_string(y) + "N"] = 2;
    EXPECT_EQ(annotation, expected);
}

TEST_F(SampleHill, SheetAndWindowBorders) {
    // The sheet from (-25, -25) to (230, 140), the window from (-10, -10)
    // to (215, 125), each a closed line of pen 1.
    const auto lines = strokes_of(scene_, {1}, map_, map_.sheet());
    auto has = [&](Vec a, Vec b) {
        for (const auto& s : lines)
            if (std::hypot(s[0].x - a.x, s[0].y - a.y) < 3 * word() && std::hypot(s[1].x - b.x, s[1].y - b.y) < 3 * word())
                return true;
        return false;
    };
    const Vec sheet[5] = {{-25, -25}, {230, -25}, {230, 140}, {-25, 140}, {-25, -25}};
    const Vec window[5] = {{-10, -10}, {215, -10}, {215, 125}, {-10, 125}, {-10, -10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(has(sheet[k], sheet[k + 1])) << "sheet side " << k;
        EXPECT_TRUE(has(window[k], window[k + 1])) << "window side " << k;
    }
}

// ---- Analytic models ----
// The format options of the analytic maps: labels on index contours every
// `index_step` intervals, 0.1 inch high (pen 2), 3 inches apart, 0.25 inch
// inside the window; a box margin of 0.05 inch; spots with `decimals`
// (pen 4, marker 3, text 0.1 inch on the point); grid lines every inch.
std::string full_blocks(const Map& map, int index_step, int decimals) {
    std::string b = map_blocks(map);
    putl(b, fmt::clip_on, true);
    putf(b, fmt::clip_margin, 0.05f);
    putl(b, fmt::label_on, true);
    put16(b, fmt::label_on + 4, 2);
    putf(b, fmt::label_on + 6, 0.1f);
    putf(b, fmt::label_on + 10, 3.0f);
    putf(b, fmt::label_margin, 0.25f);
    put16(b, fmt::contour_pen, 1);
    putl(b, fmt::index_on, true);
    put16(b, fmt::index_pen, 2);
    put16(b, fmt::index_step, index_step);
    putl(b, fmt::spot_on, true);
    put16(b, fmt::spot_pen, 4);
    put16(b, fmt::spot_marker, 3);
    putl(b, fmt::spot_text_on, true);
    put16(b, fmt::spot_text_pen, 4);
    putf(b, fmt::spot_height, 0.1f);
    put16(b, fmt::spot_decimals, decimals);
    putl(b, fmt::grid_on, true);
    put16(b, fmt::grid + 4, 3);
    putf(b, fmt::grid_x, 1.0f);
    putf(b, fmt::grid_y, 1.0f);
    return b;
}

struct AnalyticMap {
    Model model;
    Scene scene;
    MapGeometry geometry;
    std::vector<GroundText> labels, spots;
    std::vector<GroundBox> boxes;
};

AnalyticMap run_analytic(const Surface& s, const Map& map, int index_step, int decimals) {
    AnalyticMap a;
    a.model = grid_model(s);
    const testkit::RunResult r = run_contour(a.model, full_blocks(map, index_step, decimals), map);
    a.scene = scene_of(read_picture(r.files.at("M.PIC")));
    a.geometry = geometry_of(map);
    const double margin = 0.05 * map.scale;
    for (const DrawnText& t : a.scene.texts) {
        const GroundText g = on_ground(t, a.geometry, a.geometry.frame());
        if (t.pen == 2) a.labels.push_back(g), a.boxes.push_back(label_box(g, margin));
        if (t.pen == 4) a.spots.push_back(g), a.boxes.push_back(spot_box(g, margin));
    }
    return a;
}

TEST(AnalyticMapsAnnotated, ConeLabelledOnItsCirclesWithItsPeak) {
    // z = 200 - r about (100, 100) on a grid 5 feet apart: index contours
    // every 50 feet are the circles of radius 50 and 100; the peak is a
    // vertex at 200 feet, on a level, which the copy raises to 200.015.
    Surface s;
    s.nx = s.ny = 41;
    s.h = 5.0;
    s.f = [](double x, double y) { return 200.0 - std::hypot(x - 100, y - 100); };
    const Map map = straight_map(10.0f);
    const AnalyticMap a = run_analytic(s, map, 5, 2);
    const double word = a.geometry.ground_per_word(a.geometry.frame());
    ASSERT_GE(a.labels.size(), 3u);
    std::set<std::string> texts;
    for (const GroundText& t : a.labels) {
        texts.insert(t.text);
        const Vec start{t.first.x + 0.5 * t.char_size * t.up.x, t.first.y + 0.5 * t.char_size * t.up.y};
        // The cone falls a foot a foot: the start is read back to 1.5 words.
        EXPECT_NEAR(model_z(s, a.model, map.interval, start.x, start.y), std::stod(t.text), 3 * word) << t.text;
        EXPECT_NEAR(std::hypot(start.x - 100, start.y - 100), 200 - std::stod(t.text), 0.1) << t.text;
    }
    EXPECT_EQ(texts.count("150"), 1u);
    // The peak: the marker on it and the model's elevation, not the copy's.
    ASSERT_EQ(a.scene.markers.size(), 1u);
    const DevicePoint peak = a.geometry.to_ground(a.geometry.frame(), a.scene.markers[0].at);
    EXPECT_NEAR(peak.x, 100, word);
    EXPECT_NEAR(peak.y, 100, word);
    ASSERT_EQ(a.spots.size(), 1u);
    EXPECT_EQ(a.spots[0].text, "200.00");
    const Vec c = text_centre(a.spots[0]);
    EXPECT_NEAR(c.x, 100, 2 * word);
    EXPECT_NEAR(c.y, 100, 2 * word);
    // The straight chords stop at the boxes' sides, to within the device's
    // words.
    expect_clear(a.boxes, strokes_of(a.scene, {1, 2}, a.geometry, a.geometry.frame()), 2 * word, "contour");
    expect_clear(a.boxes, strokes_of(a.scene, {3}, a.geometry, a.geometry.frame()), 2 * word, "grid line");
}

TEST(AnalyticMapsAnnotated, BowlBelowZeroHasItsPitSpot) {
    // z = -60 + r^2 / 400 about (100, 100), the origin at -50: the pit is a
    // vertex at -60, on a level of the 5-foot interval.
    Surface s;
    s.z0 = -50.0;
    s.f = [](double x, double y) { return -60 + ((x - 100) * (x - 100) + (y - 100) * (y - 100)) / 400; };
    const Map map = straight_map(5.0f);
    const AnalyticMap a = run_analytic(s, map, 2, 2);
    const double word = a.geometry.ground_per_word(a.geometry.frame());
    ASSERT_EQ(a.spots.size(), 1u);
    EXPECT_EQ(a.spots[0].text, "-60.00");
    const Vec c = text_centre(a.spots[0]);
    EXPECT_NEAR(c.x, 100, 2 * word);
    EXPECT_NEAR(c.y, 100, 2 * word);
    // Index contours every 10 feet: -50, -40, ...; each label on its level.
    ASSERT_FALSE(a.labels.empty());
    for (const GroundText& t : a.labels) {
        const Vec start{t.first.x + 0.5 * t.char_size * t.up.x, t.first.y + 0.5 * t.char_size * t.up.y};
        EXPECT_NEAR(model_z(s, a.model, map.interval, start.x, start.y), std::stod(t.text), 3 * word) << t.text;
        EXPECT_EQ(std::lround(std::stod(t.text)) % 10, 0) << t.text;
    }
    expect_clear(a.boxes, strokes_of(a.scene, {1, 2}, a.geometry, a.geometry.frame()), 2 * word, "contour");
}

TEST(AnalyticMapsAnnotated, GridOfARotatedMapCrossesItsWindowObliquely) {
    // A plane, the map's up the bearing N 30 E: grid lines every inch (25
    // feet) of ground X and Y, marks and annotation where the values meet
    // the turned window's edges.
    Surface s;
    s.f = [](double x, double y) { return 100 + 0.3 * x + 0.4 * y; };
    Map map = straight_map(5.0f);
    map.bearing = 30.0;
    map.corner_x = 40.0;
    map.corner_y = -60.0;
    map.scale = 20.0;
    std::string b = map_blocks(map);
    putl(b, fmt::grid_on, true);
    put16(b, fmt::grid + 4, 3);
    putf(b, fmt::grid_x, 1.25f);  // 25 feet
    putf(b, fmt::grid_y, 1.25f);
    putl(b, fmt::marks_on, true);
    put16(b, fmt::grid + 36, 5);
    putf(b, fmt::grid + 42, 0.1f);  // marks to 2 feet out
    putf(b, fmt::mark_x, 1.25f);
    putf(b, fmt::mark_y, 1.25f);
    putl(b, fmt::ann_on, true);
    put16(b, fmt::grid + 58, 6);
    putf(b, fmt::grid + 60, 0.15f);
    putf(b, fmt::grid + 68, 0.08f);
    putl(b, fmt::grid + 72, true);
    putf(b, fmt::ann_x, 1.25f);
    putf(b, fmt::ann_y, 1.25f);
    const Model model = grid_model(s);
    const testkit::RunResult r = run_contour(model, b, map);
    const Scene scene = scene_of(read_picture(r.files.at("M.PIC")));
    const MapGeometry g = geometry_of(map);
    const double word = g.ground_per_word(g.frame());
    // The window's corners on the ground: 300 feet along the map's right
    // (60 degrees below the ground X axis... the up direction is 60 degrees
    // from it) and 180 feet along its up.
    const double u = g.up;
    const Vec right{std::sin(u), -std::cos(u)}, up{std::cos(u), std::sin(u)};
    const Vec c0{40, -60};
    const Vec corners[4] = {c0, {c0.x + 300 * right.x, c0.y + 300 * right.y},
                            {c0.x + 300 * right.x + 180 * up.x, c0.y + 300 * right.y + 180 * up.y},
                            {c0.x + 180 * up.x, c0.y + 180 * up.y}};
    // Every grid stroke lies on a multiple of 25 feet of X or of Y.
    int grid = 0;
    for (const auto& st : strokes_of(scene, {3}, g, g.frame())) {
        ++grid;
        const bool constant_x = std::fabs(st[0].x - st[1].x) < 0.05;
        const double v = constant_x ? st[0].x : st[0].y;
        EXPECT_NEAR(v, std::round(v / 25) * 25, 2 * word);
        if (!constant_x) {
            EXPECT_NEAR(st[1].y, st[0].y, 2 * word);
        }
    }
    EXPECT_GT(grid, 10);
    // Where each multiple of 25 meets each edge, the edges lengthened at
    // both ends by a fraction of their length.
    auto meetings_with = [&](double lengthen) {
        std::vector<Vec> at;
        const int edge_ends[4][2] = {{1, 2}, {2, 3}, {3, 0}, {0, 1}};
        for (const auto& ends : edge_ends) {
            const Vec c = corners[ends[0]], d = corners[ends[1]];
            const Vec a{c.x - lengthen * (d.x - c.x), c.y - lengthen * (d.y - c.y)};
            const Vec b2{d.x + lengthen * (d.x - c.x), d.y + lengthen * (d.y - c.y)};
            for (int axis = 0; axis < 2; ++axis) {
                const double pa = axis ? a.y : a.x, pb = axis ? b2.y : b2.x;
                for (double v = std::ceil(std::min(pa, pb) / 25) * 25; v <= std::max(pa, pb); v += 25) {
                    const double t = (pa - v) / (pa - pb);
                    at.push_back({a.x + t * (b2.x - a.x), a.y + t * (b2.y - a.y)});
                }
            }
        }
        return at;
    };
    // The marks, 2 feet outward from the edges themselves.
    const std::vector<Vec> want = meetings_with(0.0);
    std::vector<Vec> marks;
    for (const auto& st : strokes_of(scene, {5}, g, g.sheet())) {
        EXPECT_NEAR(std::hypot(st[1].x - st[0].x, st[1].y - st[0].y), 2.0, 3 * word);
        marks.push_back(st[0]);
    }
    expect_same_points(marks, want, 3 * word);
    // An annotation text for each meeting with an edge lengthened by a
    // thousandth (a value just past a corner is annotated too).
    const std::size_t meetings = meetings_with(0.001).size();
    std::size_t annotated = 0;
    for (const DrawnText& t : scene.texts) {
        if (t.pen != 6) continue;
        ++annotated;
        const char letter = t.text.back();
        EXPECT_TRUE(letter == 'E' || letter == 'N') << t.text;
        const long value = std::stol(t.text.substr(0, t.text.size() - 1));
        EXPECT_EQ(value % 25, 0) << t.text;
    }
    EXPECT_EQ(annotated, meetings);
}

}  // namespace
