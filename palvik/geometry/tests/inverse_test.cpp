// The walk of the inverse and area commands: areas of closed lists with
// straight courses and arcs turning left and right, the arcs' central
// angles, and the radius check. The expected areas were computed apart, by
// the coordinate area formula over the boundary with each arc sampled
// densely (200000 points), not by the walk's own formula.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/geometry/inverse.h"

namespace {

using palvik::InverseWalk;

struct Vertex {
    double x, y;
    int turn;  // the attribute of this point: +1 L, -1 R, 0 none
};

struct AreaCase {
    std::string name;
    std::vector<Vertex> list;
    double area;
    std::vector<double> deltas_degrees;  // central angles of the arc courses
};

double walk_area(const std::vector<Vertex>& list, std::vector<double>& deltas) {
    InverseWalk walk;
    walk.begin(list[0].x, list[0].y);
    for (std::size_t i = 1; i < list.size(); ++i) {
        walk.step(list[i].x, list[i].y, i >= 2 ? list[i - 1].turn : 0);
        if (walk.sign() != 0) deltas.push_back(walk.delta() * 180.0 / M_PI);
    }
    return std::abs(walk.accumulator());
}

TEST(InverseWalk, AreasOfClosedListsWithArcs) {
    const AreaCase cases[] = {
        {"square", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}}, 10000.0, {}},
        {"quarter circle left", {{100, 0, 0}, {0, 0, 1}, {0, 100, 0}, {100, 0, 0}}, 2853.9816, {90.0}},
        {"quarter circle right", {{0, 100, 0}, {0, 0, -1}, {100, 0, 0}, {0, 100, 0}}, 2853.9816, {90.0}},
        {"lot with a half circle bulging out (left)",
         {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {100, 100, 1}, {0, 100, 0}, {0, 0, 0}}, 35707.9633, {180.0}},
        {"lot with a half circle cut in (right)",
         {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {100, 100, -1}, {0, 100, 0}, {0, 0, 0}}, 4292.0367, {180.0}},
        {"three-quarter circle right", {{100, 0, 0}, {0, 0, -1}, {0, 100, 0}, {100, 0, 0}}, 28561.9449, {270.0}},
        // The same square walked the other way round, and from another corner.
        {"square clockwise", {{0, 100, 0}, {100, 100, 0}, {100, 0, 0}, {0, 0, 0}, {0, 100, 0}}, 10000.0, {}},
        // The first point's attribute has no effect: the caller passes 0.
        {"first point marked", {{100, 0, 1}, {0, 0, 1}, {0, 100, 0}, {100, 0, 0}}, 2853.9816, {90.0}},
    };
    for (const auto& c : cases) {
        std::vector<double> deltas;
        EXPECT_NEAR(walk_area(c.list, deltas), c.area, 1e-3) << c.name;
        ASSERT_EQ(deltas.size(), c.deltas_degrees.size()) << c.name;
        for (std::size_t i = 0; i < deltas.size(); ++i) EXPECT_NEAR(deltas[i], c.deltas_degrees[i], 1e-9) << c.name;
    }
}

TEST(InverseWalk, RadiusCheckAtOneTenThousandth) {
    struct Case {
        double pt_y;
        bool mismatch;
    };
    const Case cases[] = {{100.0, false}, {100.00005, false}, {100.0001, true}, {99.998, true}};
    for (const auto& c : cases) {
        InverseWalk walk;
        walk.begin(100, 0);
        walk.step(0, 0, 0);       // PC to the centre, radius 100
        walk.step(0, c.pt_y, 1);  // the arc course
        EXPECT_EQ(walk.radius_mismatch(), c.mismatch) << c.pt_y;
        EXPECT_NEAR(walk.delta(), M_PI / 2, 1e-9);
    }
}

TEST(InverseWalk, CoursesGiveAzimuthAndLength) {
    InverseWalk walk;
    walk.begin(0, 0);
    walk.step(3, 4, 0);
    EXPECT_DOUBLE_EQ(walk.length(), 5.0);
    EXPECT_NEAR(walk.azimuth(), std::atan2(4.0, 3.0), 1e-12);
    walk.step(3, -1, 0);
    EXPECT_DOUBLE_EQ(walk.length(), 5.0);
    EXPECT_NEAR(walk.azimuth(), 3 * M_PI / 2, 1e-12);
    EXPECT_NEAR(walk.previous_azimuth(), std::atan2(4.0, 3.0), 1e-12);
    EXPECT_DOUBLE_EQ(walk.previous_length(), 5.0);
}

}  // namespace
