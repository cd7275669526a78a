// Clear-box clipping in process: the crossing of two segments, the inside
// test, one segment clipped by one box, whole contours clipped in the store
// (against the boxes one by one, as every box tried on every segment would
// clip them), the index of the boxes against a search of every box, and
// grid lines cut under the boxes.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "contour/clearboxes.h"
#include "contour/clipping.h"
#include "contour/grids.h"
#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"

namespace {

using namespace contour;

// An upright box from (x0, y0) to (x1, y1), corners counter-clockwise from
// the lower left.
ClearBox box(float x0, float y0, float x1, float y1) {
    ClearBox b;
    b.x = {x0, x1, x1, x0};
    b.y = {y0, y0, y1, y1};
    return b;
}

TEST(ClipSegments, CrossingsOfTwoSegments) {
    struct Case {
        const char* what;
        std::array<float, 8> pq;  // P1, P2, Q1, Q2
        bool found;
        float x, y;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, true, 5, 5},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, false, 0, 0},
        {"meeting at P2 (t = 1)", {0, 0, 5, 5, 0, 10, 10, 0}, false, 0, 0},
        {"meeting at Q1 (s = 0)", {0, 0, 10, 10, 5, 5, 10, 0}, false, 0, 0},
        {"lines crossing beyond P2", {0, 0, 4, 4, 0, 10, 10, 0}, false, 0, 0},
        {"nearly parallel (|D| below 0.001)", {0, 0, 1, 0, 0, 1, 1, 1.0009f}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = -1, y = -1;
        bool found = !c.found;
        const auto& v = c.pq;
        LINCRS(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], x, y, found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, 1e-5);
            EXPECT_NEAR(y, c.y, 1e-5);
        }
    }
}

TEST(ClipSegments, InsideIsStrictlyInside) {
    // A box turned by 30 degrees: inside along and across its own sides.
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    ClearBox turned;
    const float along[4] = {0, 10, 10, 0}, across[4] = {0, 0, 4, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        turned.x[i] = 100 + along[i] * c - across[i] * s;
        turned.y[i] = 50 + along[i] * s + across[i] * c;
    }
    auto at = [&](float a, float b) { return std::array<float, 2>{100 + a * c - b * s, 50 + a * s + b * c}; };
    struct Case {
        float a, b;
        bool inside;
    };
    const Case cases[] = {{5, 2, true}, {0.01f, 0.01f, true}, {9.99f, 3.99f, true}, {-0.01f, 2, false},
                          {5, 4.01f, false}, {10.01f, 2, false}, {5, -0.01f, false}};
    for (const Case& k : cases) {
        const auto p = at(k.a, k.b);
        EXPECT_EQ(INBOX(p[0], p[1], turned), k.inside) << k.a << ", " << k.b;
    }
    const ClearBox upright = box(0, 0, 10, 4);
    EXPECT_FALSE(INBOX(0, 2, upright)) << "on a side";
    EXPECT_FALSE(INBOX(10, 4, upright)) << "on a corner";
}

TEST(ClipSegments, OneSegmentByOneBox) {
    const ClearBox b = box(10, 10, 20, 14);
    struct Case {
        const char* what;
        Segment4 segment;
        std::int16_t pieces;
        Segment4 first, second;
    };
    const Case cases[] = {
        {"wholly inside: deleted", {12, 11, 18, 13}, 0, {}, {}},
        {"wholly outside: kept", {0, 0, 5, 5}, 1, {0, 0, 5, 5}, {}},
        {"through from side to side", {0, 12, 30, 12}, 2, {0, 12, 10, 12}, {20, 12, 30, 12}},
        {"through, from the other side", {30, 12, 0, 12}, 2, {30, 12, 20, 12}, {10, 12, 0, 12}},
        {"into the box", {0, 12, 15, 12}, 1, {0, 12, 10, 12}, {}},
        {"out of the box", {15, 12, 30, 12}, 1, {20, 12, 30, 12}, {}},
        {"ending on a side from outside", {0, 12, 10, 12}, 1, {0, 12, 10, 12}, {}},
        {"ending on a side from inside", {15, 12, 20, 12}, 0, {}, {}},
        {"along a side's line, outside", {0, 14, 30, 14}, 1, {0, 14, 30, 14}, {}},
        {"parallel inside the box, through both ends", {5, 12, 25, 12}, 2, {5, 12, 10, 12}, {20, 12, 25, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pieces pieces{};
        std::int16_t n = -1;
        CLPLIN(c.segment, b, pieces, n);
        ASSERT_EQ(n, c.pieces);
        for (int i = 0; i < n; ++i) {
            const Segment4& want = i == 0 ? c.first : c.second;
            for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(pieces[static_cast<std::size_t>(i)][k], want[k], 1e-4) << i;
        }
    }
    // Crossings are ordered from the segment's first end whatever side they
    // are found on first.
    Crossings crossings{};
    std::int16_t n = 0;
    BOXXST({30, 12, 0, 12}, b, crossings, n);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(crossings[0][0], 20, 1e-5);
    EXPECT_NEAR(crossings[1][0], 10, 1e-5);
}

TEST(ClipSegments, ACornerInsideTheExtent) {
    const ClearBox b = box(10, 10, 20, 14);
    EXPECT_TRUE(INXTNT(15, 0, 30, 30, b));
    EXPECT_FALSE(INXTNT(0, 0, 30, 30, box(-5, -5, 40, 40))) << "a box larger than the extent";
    EXPECT_FALSE(INXTNT(10, 10, 20, 14, b)) << "corners on the extent's edges";
}

// ---- Whole contours ----
class Clipping : public ctest::MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        start_map(10.0f);
        ACLPCM.on = true;
        OPNANN(unit::annclp);
    }
    void add(const ClearBox& b) {
        // Through the box file's own routine: a box of the given corners is
        // recorded from corner 1 along the baseline.
        const float dx = b.x[1] - b.x[0], dy = b.y[1] - b.y[0];
        const float angle = std::atan2(dy, dx), length = std::hypot(dx, dy);
        const float height = std::hypot(b.x[3] - b.x[0], b.y[3] - b.y[0]);
        const float c = std::cos(angle), s = std::sin(angle);
        ANNBOX(b.x[0] - 0.5f * height * s, b.y[0] + 0.5f * height * c, 0.0f, angle, length, height);
    }
};

TEST_F(Clipping, ContoursAreCutUnderTheBoxes) {
    // A line through two boxes, segments one unit long: the segments inside
    // are deleted, those crossing a side end on it.
    // The line ends turning up to (100, 80), so that the contour's extent
    // holds corners of both boxes.
    std::vector<std::array<float, 2>> points;
    for (int i = 0; i <= 100; ++i) points.push_back({float(i), 50.0f});
    points.push_back({100.0f, 80.0f});
    store_polyline(points, 100.0f);
    add(box(10.5f, 48, 20.5f, 52));
    add(box(60, 40, 70, 60));
    CNIFRC();
    const std::vector<Segment4> s = segments_of(1);
    ASSERT_EQ(s.size(), 101u);
    for (std::size_t k = 0; k < 100; ++k) {
        SCOPED_TRACE(k + 1);
        const float x1 = float(k), x2 = float(k + 1);
        if (x1 >= 11 && x2 <= 20) {
            EXPECT_EQ(s[k][0], kDeletedSegment);
        } else if (x1 == 10) {
            EXPECT_EQ(s[k], (Segment4{10, 50, 10.5f, 50}));
        } else if (x1 == 20) {
            EXPECT_EQ(s[k], (Segment4{20.5f, 50, 21, 50}));
        } else if (x1 >= 61 && x2 <= 70) {
            // Inside the second box, 69 to 70 ending on its side.
            EXPECT_EQ(s[k][0], kDeletedSegment);
        } else {
            // 59 to 60 ends on the second box's side from outside, and 60 to
            // 61 starts on it: no crossing, and the first end is not inside.
            EXPECT_EQ(s[k], (Segment4{x1, 50, x2, 50}));
        }
    }
}

TEST_F(Clipping, ABoxWithNoCornerInTheContoursExtentLeavesItAlone) {
    // A small closed contour inside a large box.
    store_polyline({{40, 40}, {40, 42}, {42, 42}, {42, 40}, {40, 40}}, 100.0f, true);
    add(box(30, 30, 50, 50));
    CNIFRC();
    const std::vector<Segment4> s = segments_of(1);
    EXPECT_EQ(s[0], (Segment4{40, 40, 40, 42}));
    EXPECT_EQ(s[3], (Segment4{42, 40, 40, 40}));
}

TEST_F(Clipping, NothingIsCutWithClippingOff) {
    store_polyline({{0, 40}, {100, 60}}, 100.0f);
    add(box(10, 40, 20, 50));  // the line runs through it, its corner (20, 50) inside the extent
    ACLPCM.on = false;
    CNIFRC();
    EXPECT_EQ(segments_of(1)[0], (Segment4{0, 40, 100, 60}));
    ACLPCM.on = true;
    CNIFRC();
    EXPECT_NE(segments_of(1)[0], (Segment4{0, 40, 100, 60}));
}

TEST_F(Clipping, TheIndexCutsAsEveryBoxTriedOnEverySegment) {
    // Random boxes (some turned, some large, some tiny) and random wandering
    // contours: the store after the phase against the store clipped by every
    // box in order, as the routines alone do it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit_range(0.0f, 1.0f);
    for (int b = 0; b < 300; ++b) {
        const float cx = 150 * unit_range(rng), cy = 90 * unit_range(rng);
        const float length = b % 50 == 0 ? 60.0f : (b % 7 == 0 ? 0.3f : 2 + 6 * unit_range(rng));
        const float height = 1 + 2 * unit_range(rng), angle = 3.2f * unit_range(rng);
        const float c = std::cos(angle), s = std::sin(angle);
        ClearBox k;
        const float along[4] = {0, length, length, 0}, across[4] = {0, 0, height, height};
        for (std::size_t i = 0; i < 4; ++i) {
            k.x[i] = cx + along[i] * c - across[i] * s;
            k.y[i] = cy + along[i] * s + across[i] * c;
        }
        add(k);
    }
    std::vector<std::vector<Segment4>> expected;
    for (int contour = 0; contour < 40; ++contour) {
        std::vector<std::array<float, 2>> points{{150 * unit_range(rng), 90 * unit_range(rng)}};
        float direction = 6.3f * unit_range(rng);
        const int n = 5 + contour * 7;
        for (int i = 0; i < n; ++i) {
            direction += 0.6f * (unit_range(rng) - 0.5f);
            const float step = i == 0 ? 25.0f : 0.3f + 2 * unit_range(rng);  // a long steering chord first
            points.push_back({points.back()[0] + step * std::cos(direction), points.back()[1] + step * std::sin(direction)});
        }
        store_polyline(points, 100.0f);
        // Every box in order, every segment, by the routines.
        const float xmin = CLINCM.xmin, xmax = CLINCM.xmax, ymin = CLINCM.ymin, ymax = CLINCM.ymax;
        std::vector<Segment4> segments;
        for (std::size_t i = 1; i < points.size(); ++i)
            segments.push_back({points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]});
        for (const ClearBox& k : stored_boxes()) {  // as recorded, to the last bit
            if (!INXTNT(xmin, ymin, xmax, ymax, k)) continue;
            for (Segment4& s : segments) {
                Pieces pieces{};
                std::int16_t np = 0;
                CLPLIN(s, k, pieces, np);
                s = kept_piece(pieces, np);
            }
        }
        expected.push_back(segments);
    }
    CNIFRC();
    int changed = 0;
    for (std::size_t c = 0; c < expected.size(); ++c) {
        const std::vector<Segment4> got = segments_of(static_cast<std::int16_t>(c + 1));
        ASSERT_EQ(got.size(), expected[c].size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k], expected[c][k]) << "contour " << c + 1 << " segment " << k + 1;
            changed += got[k] != Segment4{} && got[k][0] == kDeletedSegment;
        }
    }
    EXPECT_GT(changed, 20) << "the boxes cut the contours";
}

TEST(BoxIndexSearch, NamesEveryBoxThatMeetsTheRectangle) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-500.0f, 500.0f);
    std::vector<ClearBox> boxes;
    for (int b = 0; b < 2000; ++b) {
        const float x = u(rng), y = u(rng), w = b % 100 == 0 ? 400.0f : 1 + std::fabs(u(rng)) / 50;
        boxes.push_back(box(x, y, x + w, y + w / 3));
    }
    // Boxes that can clip nothing are never named.
    boxes.push_back(box(NAN, 0, 1, 1));
    boxes.push_back(box(0, 0, INFINITY, 1));
    const BoxIndex index(boxes);
    std::vector<std::int16_t> near;
    for (int q = 0; q < 500; ++q) {
        const float x = u(rng), y = u(rng), w = q % 50 == 0 ? 2000.0f : std::fabs(u(rng)) / 20;
        index.near(x, y, x + w, y + w / 2, near);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        for (std::size_t b = 0; b < 2000; ++b) {
            const ClearBox& k = boxes[b];
            const bool meets = k.x[0] <= x + w && k.x[1] >= x && k.y[0] <= y + w / 2 && k.y[2] >= y;
            if (meets) {
                EXPECT_TRUE(std::binary_search(near.begin(), near.end(), static_cast<std::int16_t>(b + 1)))
                    << "box " << b + 1 << " query " << q;
            }
        }
        EXPECT_FALSE(std::binary_search(near.begin(), near.end(), std::int16_t{2001}));
        EXPECT_FALSE(std::binary_search(near.begin(), near.end(), std::int16_t{2002}));
    }
    // A segment with an end that is no number is tried against every box in
    // the unbounded direction.
    index.near_segment(0, NAN, 1, 1, near);
    for (std::size_t b = 0; b < 2000; ++b) {
        if (boxes[b].x[0] <= 1 && boxes[b].x[1] >= 0) {
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), static_cast<std::int16_t>(b + 1))) << b + 1;
        }
    }
}

// ---- Grid lines under the boxes ----
// The grid line's pieces as drawn, in ground X along the line y = 45.
std::vector<std::array<double, 2>> pieces_along(const std::string& picture) {
    const ctest::Scene scene = ctest::scene_of(ctest::read_picture(picture));
    ctest::MapGeometry map;
    std::vector<std::array<double, 2>> out;
    for (const ctest::Stroke& s : scene.strokes) {
        const ctest::DevicePoint a = map.to_ground(map.frame(), s.a), b = map.to_ground(map.frame(), s.b);
        EXPECT_NEAR(a.y, 45.0, 0.1);
        out.push_back({std::min(a.x, b.x), std::max(a.x, b.x)});
    }
    return out;
}

TEST_F(Clipping, AGridLineIsCutIntoThirtyPiecesAtTheMost) {
    // Forty boxes a unit wide along the line, 3.5 apart from x = 2: the
    // first 29 cut it into 30 pieces; the others leave the last piece whole.
    for (int i = 0; i < 40; ++i) add(box(1.5f + 3.5f * float(i), 44, 2.5f + 3.5f * float(i), 46));
    WNDCLP();
    DRWGRD(0, 45, 150, 45);
    const auto pieces = pieces_along(end_map());
    ASSERT_EQ(pieces.size(), 30u);
    const double word = ctest::MapGeometry{}.ground_per_word(ctest::MapGeometry{}.frame());
    EXPECT_NEAR(pieces[0][0], 0.0, 2 * word);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_NEAR(pieces[i][1], 1.5 + 3.5 * double(i), 2 * word) << i;      // up to box i + 1
        EXPECT_NEAR(pieces[i + 1][0], 2.5 + 3.5 * double(i), 2 * word) << i;  // from its far side
    }
    EXPECT_NEAR(pieces.back()[1], 150.0, 2 * word);
}

TEST_F(Clipping, GridLinesAreWholeWithClippingOff) {
    add(box(10, 44, 20, 46));
    ACLPCM.on = false;
    WNDCLP();
    DRWGRD(0, 45, 150, 45);
    const auto pieces = pieces_along(end_map());
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0][1] - pieces[0][0], 150.0, 0.1);
}

}  // namespace
