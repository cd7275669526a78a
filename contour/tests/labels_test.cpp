// Contour labels and clear boxes in process: the angle helpers, the
// right-reading rule, the point at a distance, the run tests, the box
// corners and their record, and whole contours labelled on a map whose
// placements are worked out by hand from the rules (label length, least
// distance, window margin).
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "contour/clearboxes.h"
#include "contour/labels.h"
#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"

namespace {

using namespace contour;
using testkit::le_f32;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(LabelAngles, AnglesComeIntoOneTurnAndDifferencesIntoHalfOne) {
    struct Case {
        float a;
        float normal;
    };
    // The remainder of a + 12.56637 by 6.28319: 0 itself comes out just
    // below a whole turn; an angle below -4 pi comes into the turn as well.
    const Case norms[] = {{0.0f, 6.28318f}, {1.0f, 0.99999f}, {-kPi / 2, 4.71237f}, {7.0f, 0.71680f},
                          {-20.0f, 5.13275f}, {-30.0f, 1.41594f}};
    for (const Case& c : norms) EXPECT_NEAR(ANORM(c.a), c.normal, 2e-5) << c.a;
    struct Diff {
        float a, b, d;
    };
    const Diff diffs[] = {{0.1f, 0.3f, 0.2f}, {0.3f, 0.1f, 0.2f}, {0.1f, 6.2f, 0.18319f}, {-3.0f, 3.0f, 0.28319f},
                          {0.0f, kPi, kPi}, {1.0f, 1.0f + 2 * kPi, 0.0f}};
    for (const Diff& d : diffs) EXPECT_NEAR(ADIFF(d.a, d.b), d.d, 1e-4) << d.a << " " << d.b;
}

TEST(LabelAngles, TextsReadFromTheMapsLeftOrUpward) {
    struct Case {
        const char* what;
        float up;  // the map's up angle
        float x1, y1, x2, y2;
        float sx, sy, ux, uy;
    };
    const float north = kPi / 2;
    const Case cases[] = {
        {"east on a north-up map", north, 0, 0, 10, 0, 0, 0, 0, 1},
        {"west: from the far end", north, 10, 0, 0, 0, 0, 0, 0, 1},
        {"north: reads upward", north, 0, 0, 0, 10, 0, 0, -1, 0},
        {"south: upward from the far end", north, 0, 10, 0, 0, 0, 0, -1, 0},
        {"north-east", north, 0, 0, 3, 4, 0, 0, -0.8f, 0.6f},
        {"north on an east-up map is leftward", 0.0f, 0, 0, 0, 10, 0, 10, 1, 0},
        {"south on an east-up map", 0.0f, 0, 10, 0, 0, 0, 10, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float sx, sy, ux, uy;
        RGHRDN(c.x1, c.y1, c.x2, c.y2, c.up, sx, sy, ux, uy);
        EXPECT_NEAR(sx, c.sx, 1e-5);
        EXPECT_NEAR(sy, c.sy, 1e-5);
        EXPECT_NEAR(ux, c.ux, 1e-5);
        EXPECT_NEAR(uy, c.uy, 1e-5);
    }
}

TEST(LabelAngles, PointAtTheLabelLengthAlongASegment) {
    struct Case {
        const char* what;
        float ax, ay, bx, by, radius;
        bool found;
        float x, y;
    };
    // The centre is the origin.
    const Case cases[] = {
        {"crossing inside the segment", 3, 0, 10, 0, 5, true, 5, 0},
        {"both crossings: the one further along", -10, 0, 10, 0, 5, true, 5, 0},
        {"both crossings, the other way", 10, 0, -10, 0, 5, true, -5, 0},
        {"at the segment's end", 0, 0, 5, 0, 5, true, 5, 0},
        {"segment beyond the circle", 6, 0, 10, 0, 5, false, 0, 0},
        {"segment missing the circle", 0, 10, 10, 10, 5, false, 0, 0},
        {"segment too short to use", 4.99f, 0, 5.01f, 0, 5, false, 0, 0},
        {"oblique", 0, 0, 6, 8, 5, true, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = 0, y = 0;
        bool found = !c.found;
        DSTPNT(0, 0, c.ax, c.ay, c.bx, c.by, c.radius, x, y, found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, 1e-4);
            EXPECT_NEAR(y, c.y, 1e-4);
        }
    }
}

// A run of points from a start, each chord of the given length turned by
// the given angle from the one before.
struct PointRun {
    std::vector<float> x, y;
    int n() const { return static_cast<int>(x.size()); }
};
PointRun run_of(float direction, float step, const std::vector<float>& turns) {
    PointRun r{{0.0f}, {0.0f}};
    for (float t : turns) {
        direction += t;
        r.x.push_back(r.x.back() + step * std::cos(direction));
        r.y.push_back(r.y.back() + step * std::sin(direction));
    }
    return r;
}

TEST(LabelRuns, ShortSteepAndBentRuns) {
    const float north = kPi / 2;
    struct Case {
        const char* what;
        PointRun run;
        bool short_, steep, bent;
    };
    const Case cases[] = {
        {"one point", run_of(0, 2, {}), true, true, false},
        {"straight east, long enough", run_of(0, 2, {0, 0, 0}), false, false, false},
        {"straight east, too short", run_of(0, 1, {0, 0, 0}), true, false, false},
        {"along the vertical", run_of(north, 2, {0, 0, 0}), false, true, false},
        {"down the vertical", run_of(-north, 2, {0, 0, 0}), false, true, false},
        {"0.2 rad off the vertical", run_of(north + 0.2f, 2, {0, 0, 0}), false, false, false},
        // Chords turning 0.5, -0.5, 0.5: 1.5 rad over 5 points, 0.3 a point.
        {"zigzag", run_of(0, 2, {0, 0.5f, -0.5f, 0.5f}), false, false, true},
        // 0.1 rad a chord over 4 chords: 0.06 a point, 0.3 end to end.
        {"gentle bend", run_of(0, 2, {0, 0.1f, 0.1f, 0.1f}), false, false, false},
        // Six chords turning 0.1 each: 0.5 end to end.
        {"long bend", run_of(0, 2, {0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TOSHRT(c.run.x, c.run.y, c.run.n(), 5.0f), c.short_);
        EXPECT_EQ(TOPERP(c.run.x, c.run.y, c.run.n(), north), c.steep);
        EXPECT_EQ(TOANG(c.run.x, c.run.y, c.run.n()), c.bent);
    }
}

using LabelSpacing = ctest::JobFolder;

TEST_F(LabelSpacing, NearnessLooksAtTheLastTwentyLabels) {
    LABLCM.spacing = 3.0f;
    MAPWCM.scale = 10.0f;  // 30 ground units
    LabelRing ring;
    ring.x[0] = 0.0f;
    ring.y[0] = 0.0f;
    EXPECT_FALSE(TONEAR(ring, 0, 0.0f, 0.0f)) << "no label placed";
    EXPECT_TRUE(TONEAR(ring, 1, 29.9f, 0.0f));
    EXPECT_FALSE(TONEAR(ring, 1, 30.0f, 0.0f));
    // 25 labels: slot k holds the latest of the labels that share it.
    for (int i = 0; i < kLabelRing; ++i) ring.x[static_cast<std::size_t>(i)] = 1000.0f + 100.0f * float(i);
    EXPECT_TRUE(TONEAR(ring, 25, 1910.0f, 0.0f));
    EXPECT_FALSE(TONEAR(ring, 25, 0.0f, 0.0f));
}

// ---- Clear boxes ----
class ClearBoxes : public ctest::JobFolder {
protected:
    // The corners of box b as "ANNCLP" holds them: X at 8(k - 1), Y at
    // 8(k - 1) + 4 of the 32-byte record.
    std::vector<std::array<float, 2>> record_of(int b) {
        const std::string file = read("ANNCLP");
        std::vector<std::array<float, 2>> corners;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = 32 * static_cast<std::size_t>(b - 1) + 8 * k;
            corners.push_back({le_f32(file, at), le_f32(file, at + 4)});
        }
        return corners;
    }
};

TEST_F(ClearBoxes, CornersRunFromTheMarginBeforeTheStart) {
    ACLPCM.on = true;
    OPNANN(unit::annclp);
    ASSERT_TRUE(exists("ANNCLP"));
    // Start (10, 20), margin 1, length 10, height 4.
    ANNBOX(10, 20, 1, 0.0f, 10, 4);
    ANNBOX(10, 20, 1, kPi / 2, 10, 4);
    EXPECT_EQ(ACLPCM.nboxes, 2);
    const std::vector<std::vector<std::array<float, 2>>> want = {
        {{9, 18}, {19, 18}, {19, 22}, {9, 22}},
        {{12, 19}, {12, 29}, {8, 29}, {8, 19}},
    };
    for (int b = 1; b <= 2; ++b) {
        const auto corners = record_of(b);
        ClearBox box;
        GANCLP(static_cast<std::int16_t>(b), box);
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "box " << b << " corner " << k + 1);
            EXPECT_NEAR(corners[k][0], want[b - 1][k][0], 1e-4);
            EXPECT_NEAR(corners[k][1], want[b - 1][k][1], 1e-4);
            EXPECT_EQ(box.x[k], corners[k][0]);
            EXPECT_EQ(box.y[k], corners[k][1]);
        }
    }
}

TEST_F(ClearBoxes, NoBoxesWithoutClipping) {
    OPNANN(unit::annclp);
    EXPECT_FALSE(exists("ANNCLP"));
    ANNBOX(10, 20, 1, 0.0f, 10, 4);
    EXPECT_EQ(ACLPCM.nboxes, 0);
}

TEST_F(ClearBoxes, ABoxFileThatCannotBeCreatedSwitchesClippingOff) {
    write("ANNCLP", "kept");
    ASSERT_EQ(::chmod((folder_ + "/ANNCLP").c_str(), 0444), 0);
    ACLPCM.on = true;
    testing::internal::CaptureStdout();
    OPNANN(unit::annclp);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("could not create work file ANNCLP"), std::string::npos) << shown;
    EXPECT_FALSE(ACLPCM.on);
    ANNBOX(10, 20, 1, 0.0f, 10, 4);
    EXPECT_EQ(ACLPCM.nboxes, 0);
    EXPECT_EQ(read("ANNCLP"), "kept");
}

TEST_F(ClearBoxes, BoxNumberOutsideTheStoredBoxesEndsTheRun) {
    ACLPCM.on = true;
    OPNANN(unit::annclp);
    ANNBOX(10, 20, 1, 0.0f, 10, 4);
    ClearBox box;
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            GANCLP(2, box);
        },
        ::testing::ExitedWithCode(1), "clear box number outside the stored boxes");
}

TEST_F(ClearBoxes, BoxCountPastSixteenBitsEndsTheRun) {
    ACLPCM.on = true;
    OPNANN(unit::annclp);
    ACLPCM.nboxes = 32767;
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            ANNBOX(10, 20, 1, 0.0f, 10, 4);
        },
        ::testing::ExitedWithCode(1), "more than 32767 clear boxes - the map cannot be drawn");
}

// ---- Labelling whole contours ----
// A north-up map at 10 feet to the inch from (0, 0): the window is 150 by
// 90 feet; labels 0.1 inch high with a box margin of 0.05 inch make a label
// of three characters (2 * 0.05 + 3 * 0.1) * 10 = 4 feet long and its box
// (2 * 0.05 + 0.1) * 10 = 2 feet high; the labels keep 3 inches (30 feet)
// apart and 0.25 inch (2.5 feet) inside the window.
class Labelling : public ctest::MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        start_map(10.0f);
        ACLPCM = {true, 0, 0, 0.05f};
        LABLCM = {true, 2, 0.1f, 3.0f, 0.25f};
        CINTCM.index_on = true;
        CINTCM.index_step = 5;
        OPNANN(unit::annclp);
    }
    // The label starts: corner 1 of each box moved forward by the margin
    // and up by half the box, along the box's baseline.
    std::vector<std::array<float, 2>> starts() {
        const float k = MAPWCM.scale, g = ACLPCM.margin * k, half = (2 * ACLPCM.margin + LABLCM.height) * k / 2;
        std::vector<std::array<float, 2>> out;
        for (const ClearBox& b : stored_boxes()) {
            const float dx = b.x[1] - b.x[0], dy = b.y[1] - b.y[0], l = std::hypot(dx, dy);
            const float ex = dx / l, ey = dy / l;
            out.push_back({b.x[0] + g * ex - half * ey, b.y[0] + g * ey + half * ex});
        }
        return out;
    }
    // The map started afresh at a scale, its store and boxes empty.
    void restart_labels(float scale) {
        MAPWCM.scale = scale;
        restart_map();
        OPNANN(unit::annclp);
    }
    // A line of points one foot apart from `from` in the direction given.
    static std::vector<std::array<float, 2>> line(std::array<float, 2> from, float direction, int points,
                                                  float step = 1.0f) {
        std::vector<std::array<float, 2>> out;
        for (int i = 0; i < points; ++i)
            out.push_back({from[0] + step * float(i) * std::cos(direction), from[1] + step * float(i) * std::sin(direction)});
        return out;
    }
};

TEST_F(Labelling, LabelsKeepTheLeastDistanceAlongAStraightContour) {
    // Along y = 50 from x = 0 to 150: the first point inside the shrunk
    // window is x = 3; a run reaches the label length 4 feet at x = 7; the
    // next run may start 30 feet on. The last run would start at 153,
    // outside the window.
    store_polyline(line({0, 50}, 0.0f, 151), 110.0f);
    ADDANN(unit::annclp);
    const auto s = starts();
    ASSERT_EQ(s.size(), 5u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i][0], 3.0f + 30.0f * float(i), 1e-3) << i;
        EXPECT_NEAR(s[i][1], 50.0f, 1e-3) << i;
    }
    // The first box: 2.5 to 6.5 along the line, 49 to 51 across it.
    const ClearBox b = stored_boxes()[0];
    EXPECT_NEAR(b.x[0], 2.5f, 1e-3);
    EXPECT_NEAR(b.y[0], 49.0f, 1e-3);
    EXPECT_NEAR(b.x[2], 6.5f, 1e-3);
    EXPECT_NEAR(b.y[2], 51.0f, 1e-3);
    // The texts: "110" five times, upright, its characters 0.1 inch apart.
    const ctest::Scene scene = ctest::scene_of(ctest::read_picture(end_map()));
    ASSERT_EQ(scene.texts.size(), 5u);
    for (const ctest::DrawnText& t : scene.texts) {
        EXPECT_EQ(t.text, "110");
        EXPECT_EQ(t.pen, 2);
        EXPECT_NEAR(t.up_x, 0.0, 1e-4);
        EXPECT_NEAR(t.up_y, 1.0, 1e-4);
    }
}

TEST_F(Labelling, TheLabelReadsFromTheMapsLeftWhicheverWayTheContourRuns) {
    store_polyline(line({150, 50}, kPi, 151), 110.0f);  // westward
    ADDANN(unit::annclp);
    const auto s = starts();
    ASSERT_EQ(s.size(), 5u);
    // Runs start at 147, 117, ...; each label starts at its run's far
    // (western) end, 4 feet on.
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i][0], 143.0f - 30.0f * float(i), 1e-3) << i;
    const ClearBox b = stored_boxes()[0];
    EXPECT_NEAR(b.x[1] - b.x[0], 4.0f, 1e-3) << "the box runs eastward";
}

TEST_F(Labelling, ContoursThatGetNoLabel) {
    struct Case {
        const char* what;
        std::vector<std::array<float, 2>> points;
        float elevation;
        int labels;
    };
    std::vector<std::array<float, 2>> zigzag;
    for (int i = 0; i <= 140; ++i) zigzag.push_back({5.0f + float(i), 40.0f + ((i % 2) ? 0.6f : 0.0f)});
    const Case cases[] = {
        {"along the map's vertical", line({50, 5}, kPi / 2, 80), 110.0f, 0},
        // Points 1.1 feet apart: runs from the 1st, 29th and 57th points
        // (30.8 feet apart); the 85th is past the end.
        {"0.2 rad off the vertical", line({50, 5}, kPi / 2 + 0.2f, 70, 1.1f), 110.0f, 3},
        {"not an index contour", line({0, 50}, 0.0f, 151), 102.0f, 0},
        {"bending at every point", zigzag, 110.0f, 0},
        {"outside the shrunk window", line({0, 1}, 0.0f, 151), 110.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart_labels(10.0f);
        store_polyline(c.points, c.elevation);
        ADDANN(unit::annclp);
        EXPECT_EQ(ACLPCM.nboxes, c.labels);
    }
}

TEST_F(Labelling, LabelsOrIndexContoursOffLabelNothing) {
    store_polyline(line({0, 50}, 0.0f, 151), 110.0f);
    LABLCM.on = false;
    ADDANN(unit::annclp);
    EXPECT_EQ(ACLPCM.nboxes, 0);
    LABLCM.on = true;
    CINTCM.index_on = false;
    ADDANN(unit::annclp);
    EXPECT_EQ(ACLPCM.nboxes, 0);
    const ctest::Scene scene = ctest::scene_of(ctest::read_picture(end_map()));
    EXPECT_TRUE(scene.texts.empty());
}

TEST_F(Labelling, AClosedContourIsSearchedFromItsHighestPoint) {
    // A square 60 feet a side, clockwise from its lower-left corner, one
    // foot a segment: its highest points are the top side's, the first of
    // them (the end of the top segment) the upper-left corner (20, 80).
    std::vector<std::array<float, 2>> square;
    for (int i = 0; i <= 60; ++i) square.push_back({20.0f, 20.0f + float(i)});
    for (int i = 1; i <= 60; ++i) square.push_back({20.0f + float(i), 80.0f});
    for (int i = 1; i <= 60; ++i) square.push_back({80.0f, 80.0f - float(i)});
    for (int i = 1; i <= 60; ++i) square.push_back({80.0f - float(i), 20.0f});
    store_polyline(square, 110.0f, true);
    GETCON(1);
    EXPECT_EQ(CLINCM.top, 60);
    ADDANN(unit::annclp);
    const auto s = starts();
    ASSERT_FALSE(s.empty());
    // From the corner along the top: the run from (20, 80) reaches 4 feet
    // at (24, 80); a run turning a corner bends too much.
    EXPECT_NEAR(s[0][0], 20.0f, 1e-3);
    EXPECT_NEAR(s[0][1], 80.0f, 1e-3);
    EXPECT_NEAR(s[1][0], 50.0f, 1e-3);
    EXPECT_NEAR(s[1][1], 80.0f, 1e-3);
}

TEST_F(Labelling, TheSpacingTestForgetsAllButTheLastTwentyLabels) {
    // Out along y = 50 and back along y = 51 at 60 feet to the inch
    // (labels 30 feet apart at 0.5 inch; the window 900 by 540 feet, 15
    // feet inside it): 26 labels on the way out, then labels on the way back
    // only near the first ones, which the ring has forgotten.
    restart_labels(60.0f);
    LABLCM.spacing = 0.5f;
    std::vector<std::array<float, 2>> hairpin = line({0, 50}, 0.0f, 401, 2.0f);
    for (int i = 0; i <= 400; ++i) hairpin.push_back({800.0f - 2.0f * float(i), 51.0f});
    store_polyline(hairpin, 110.0f);
    ADDANN(unit::annclp);
    const auto s = starts();
    ASSERT_GT(s.size(), 27u);
    std::size_t out = 0;
    while (out < s.size() && s[out][1] < 50.5f) ++out;
    EXPECT_EQ(out, 26u);
    bool near_a_forgotten_label = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::size_t j = i >= 20 ? i - 20 : 0; j < i; ++j)
            EXPECT_GE(std::hypot(s[i][0] - s[j][0], s[i][1] - s[j][1]), 30.0f - 1e-3f) << i << " near " << j;
        for (std::size_t j = 0; j + 20 < i; ++j)
            near_a_forgotten_label |= std::hypot(s[i][0] - s[j][0], s[i][1] - s[j][1]) < 30.0f;
    }
    EXPECT_TRUE(near_a_forgotten_label);
}

TEST_F(Labelling, NoPointAtTheLabelLengthLeavesTheLabelUndrawn) {
    // A run whose chord reaches the label length only on a segment too short
    // to be searched: message 20, no text, no box.
    store_polyline({{10, 50}, {10.001f, 50}, {14.0f, 50}, {14.01f, 50}, {40, 80}}, 110.0f);
    testing::internal::CaptureStdout();
    ADDANN(unit::annclp);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("no point at label length along the run - label not drawn"), std::string::npos) << shown;
    EXPECT_EQ(ACLPCM.nboxes, 0);
    const ctest::Scene scene = ctest::scene_of(ctest::read_picture(end_map()));
    EXPECT_TRUE(scene.texts.empty());
}

}  // namespace
