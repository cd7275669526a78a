// Spot elevations in process on a small model: a point ringed by six
// triangles, the summit, the pit and the slope of it, rings that are open,
// broken or that never come back, and the spot's marker, text and clear box
// on the map, the text placed by its offsets and showing the model's own
// elevation.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "contour/clearboxes.h"
#include "contour/spots.h"
#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"

namespace {

using namespace contour;

// Point 1 at (50, 50), the six rim points 2 to 7 round it at 20 feet;
// triangle k = (1, rim k, rim k + 1), its neighbours the triangles before
// and after it round point 1, none outside the rim.
ctest::Model hexagon(float centre, const std::vector<float>& rim) {
    ctest::Model m;
    m.z0 = 100.0;
    m.points.push_back({50, 50, centre, 1, 0});
    for (int k = 0; k < 6; ++k) {
        const double a = k * 1.0471975512;
        m.points.push_back({float(50 + 20 * std::cos(a)), float(50 + 20 * std::sin(a)),
                            rim[static_cast<std::size_t>(k)], k + 1, 1});
    }
    for (int k = 1; k <= 6; ++k)
        m.triangles.push_back({1, k + 1, k % 6 + 2, (k + 4) % 6 + 1, 0, k % 6 + 1});
    m.zmin = centre;
    m.zmax = centre;
    for (float z : rim) m.zmin = std::min(m.zmin, z), m.zmax = std::max(m.zmax, z);
    return m;
}

class Spots : public ctest::MapFolder {
protected:
    bool extreme(const ctest::Model& m) {
        open_model(m);
        float x, y, z;
        std::int16_t triangle, flag;
        GETPNT(1, x, y, z, triangle, flag);
        return LMINMX(1, x, y, z, triangle);
    }
};

TEST_F(Spots, SummitsAndPitsAreExtremesSlopesAndFlatsAreNot) {
    struct Case {
        const char* what;
        float centre;
        std::vector<float> rim;
        bool extreme;
    };
    const Case cases[] = {
        {"summit", 10, {5, 6, 5, 7, 5, 6}, true},
        {"pit", 0, {5, 6, 5, 7, 5, 6}, true},
        {"slope: each triangle has a rim point above and one below", 7, {5, 9, 5, 9, 5, 9}, false},
        {"one rim point above", 8, {5, 6, 5, 9, 5, 6}, false},
        {"level with a rim point", 7, {5, 6, 7, 6, 5, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        svc::OPNERR(unit::messages, "ERRMSG.$CT", 0, unit::screen);
        EXPECT_EQ(extreme(hexagon(c.centre, c.rim)), c.extreme);
    }
}

TEST_F(Spots, RingsThatDoNotCloseMakeNoExtreme) {
    struct Case {
        const char* what;
        std::function<void(ctest::Model&)> change;
    };
    const Case cases[] = {
        // The walk would read triangle 0.
        {"open: the point on the model's edge", [](ctest::Model& m) { m.triangles[2].n3 = 0; m.triangles[3].n1 = 0; }},
        {"a neighbour the point is no vertex of",
         [](ctest::Model& m) {
             m.triangles.push_back({2, 3, 4, 0, 0, 0});
             m.triangles[2].n3 = 7;
         }},
        // From triangle 2 to 3 and back to 2 for ever.
        {"a ring that never comes back", [](ctest::Model& m) { m.triangles[1].n1 = 3; m.triangles[2].n3 = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        svc::OPNERR(unit::messages, "ERRMSG.$CT", 0, unit::screen);
        ctest::Model m = hexagon(10, {5, 6, 5, 7, 5, 6});
        c.change(m);
        EXPECT_FALSE(extreme(m));
    }
}

TEST_F(Spots, APointThatIsNoVertexOfItsTriangleEndsTheRun) {
    ctest::Model m = hexagon(10, {5, 6, 5, 7, 5, 6});
    m.points[0].triangle = 2;
    m.triangles[1] = {2, 3, 4, 0, 0, 0};  // triangle 2 no longer has point 1
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            extreme(m);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "a model point is not a vertex of the triangle it names");
}

// The spot's text centre in ground coordinates: the first character's cell
// moved forward by half the text and up by half its height.
ctest::DevicePoint text_centre(const ctest::DrawnText& t, const ctest::MapGeometry& map) {
    const double n = static_cast<double>(t.text.size());
    const double bx = t.up_y, by = -t.up_x;
    const ctest::DevicePoint d{t.at[0].x + 0.5 * n * t.width * bx + 0.5 * t.height * t.up_x,
                               t.at[0].y + 0.5 * n * t.width * by + 0.5 * t.height * t.up_y};
    return map.to_ground(map.frame(), d);
}

class SpotMap : public Spots {
protected:
    // At 100 feet to the inch: texts 0.1 inch (10 feet) high, box margin
    // 0.05 inch (5 feet), one decimal.
    void SetUp() override {
        Spots::SetUp();
        start_map(100.0f, -100.0f, -100.0f);
        map_.x0 = map_.y0 = -100.0;
        map_.scale = 100.0;
        ACLPCM = {true, 0, 0, 0.05f};
        OPNANN(unit::annclp);
        SPOTCM = {true, 4, 3, true, 5, 0.1f, 0.0f, 0.0f, 1};
    }
    ctest::Scene spots_of(const ctest::Model& m) {
        open_model(m);
        TRIWND();
        SPOTS();
        return ctest::scene_of(ctest::read_picture(end_map()));
    }
    ctest::MapGeometry map_;
};

TEST_F(SpotMap, ASummitGetsItsMarkerAndElevationCentredOnIt) {
    const ctest::Scene scene = spots_of(hexagon(12.34f, {5, 6, 5, 7, 5, 6}));
    ASSERT_EQ(scene.markers.size(), 1u);
    EXPECT_EQ(scene.markers[0].pen, 4);
    EXPECT_EQ(scene.markers[0].marker, 3);
    const ctest::DevicePoint at = map_.to_ground(map_.frame(), scene.markers[0].at);
    const double word = map_.ground_per_word(map_.frame());
    EXPECT_NEAR(at.x, 50, word);
    EXPECT_NEAR(at.y, 50, word);
    ASSERT_EQ(scene.texts.size(), 1u);
    EXPECT_EQ(scene.texts[0].text, "112.3");
    EXPECT_EQ(scene.texts[0].pen, 5);
    const ctest::DevicePoint c = text_centre(scene.texts[0], map_);
    EXPECT_NEAR(c.x, 50, 2 * word);
    EXPECT_NEAR(c.y, 50, 2 * word);
    // The box: the text (5 characters of 10 feet) and a margin of 5 feet
    // on every side, centred on the point.
    ASSERT_EQ(stored_boxes().size(), 1u);
    const ClearBox b = stored_boxes()[0];
    const float xs[4] = {20, 80, 80, 20}, ys[4] = {40, 40, 60, 60};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(b.x[k], xs[k], 1e-3) << k;
        EXPECT_NEAR(b.y[k], ys[k], 1e-3) << k;
    }
}

TEST_F(SpotMap, TheTextMovesByItsOffsetsPastHalfItsSize) {
    // Offsets of 0.2 inch to the right and 0.1 inch up: the centre is half
    // the text (25 feet) and 20 feet to the right, half its height (5 feet)
    // and 10 feet up.
    SPOTCM.x_offset = 0.2f;
    SPOTCM.up_offset = 0.1f;
    const ctest::Scene scene = spots_of(hexagon(0.0f, {5, 6, 5, 7, 5, 6}));
    ASSERT_EQ(scene.texts.size(), 1u);
    EXPECT_EQ(scene.texts[0].text, "100.0");
    const ctest::DevicePoint c = text_centre(scene.texts[0], map_);
    const double word = map_.ground_per_word(map_.frame());
    EXPECT_NEAR(c.x, 50 + 25 + 20, 2 * word);
    EXPECT_NEAR(c.y, 50 + 5 + 10, 2 * word);
    const ClearBox b = stored_boxes()[0];
    EXPECT_NEAR(b.x[0], 95 - 30, 1e-3);
    EXPECT_NEAR(b.y[0], 65 - 10, 1e-3);
    EXPECT_NEAR(b.x[2], 95 + 30, 1e-3);
    EXPECT_NEAR(b.y[2], 65 + 10, 1e-3);
}

TEST_F(SpotMap, NegativeOffsetsMoveTheTextLeftAndDown) {
    SPOTCM.x_offset = -0.2f;
    SPOTCM.up_offset = -0.1f;
    const ctest::Scene scene = spots_of(hexagon(0.0f, {5, 6, 5, 7, 5, 6}));
    ASSERT_EQ(scene.texts.size(), 1u);
    const ctest::DevicePoint c = text_centre(scene.texts[0], map_);
    const double word = map_.ground_per_word(map_.frame());
    EXPECT_NEAR(c.x, 50 - 20 - 25, 2 * word);
    EXPECT_NEAR(c.y, 50 - 10 - 5, 2 * word);
}

TEST_F(SpotMap, WithoutItsTextASpotIsTheMarkerAlone) {
    SPOTCM.text_on = false;
    const ctest::Scene scene = spots_of(hexagon(12.34f, {5, 6, 5, 7, 5, 6}));
    EXPECT_EQ(scene.markers.size(), 1u);
    EXPECT_TRUE(scene.texts.empty());
    EXPECT_TRUE(stored_boxes().empty());
}

TEST_F(SpotMap, PointsThatMayNotCarryASpotOrLieOutsideTheWindowGetNone) {
    ctest::Model m = hexagon(12.34f, {5, 6, 5, 7, 5, 6});
    m.points[0].flag = 1;
    EXPECT_TRUE(spots_of(m).markers.empty());
    EXPECT_EQ(rt::close_all(), rt::IOS_OK);
    start_map(1.0f, 100.0f, 100.0f);  // a window of 15 by 9 feet far from the hill
    EXPECT_TRUE(spots_of(hexagon(12.34f, {5, 6, 5, 7, 5, 6})).markers.empty());
}

TEST_F(SpotMap, TheTextShowsTheModelsElevationNotTheNudgedCopy) {
    // 110.00 lies on a level of the 2-foot interval: the scratch copy holds
    // it as 110.015, which would show as 110.02.
    SPOTCM.decimals = 2;
    CINTCM.interval = 2.0f;
    open_model(hexagon(10.0f, {5, 6, 5, 7, 5, 6}));
    NEWPTF(unit::scratch);
    float x, y, z;
    std::int16_t triangle, flag;
    GETPNT(1, x, y, z, triangle, flag);
    EXPECT_FLOAT_EQ(z, 10.015f);
    EXPECT_FLOAT_EQ(model_elevation(1), 10.0f);
    TRIWND();
    SPOTS();
    const ctest::Scene scene = ctest::scene_of(ctest::read_picture(end_map()));
    ASSERT_EQ(scene.texts.size(), 1u);
    EXPECT_EQ(scene.texts[0].text, "110.00");
}

TEST_F(SpotMap, SpotsOffDrawNothing) {
    SPOTCM.on = false;
    const ctest::Scene scene = spots_of(hexagon(12.34f, {5, 6, 5, 7, 5, 6}));
    EXPECT_TRUE(scene.markers.empty());
    EXPECT_TRUE(scene.texts.empty());
}

}  // namespace
