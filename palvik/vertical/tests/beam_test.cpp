// The camber under a straight beam of 100 ft in four parts, from 9+50 to
// 10+50 under the crest curve of PVI 10+00 (+2 %, -1 %, L 200, PVC 9+00 at
// 98): the pavement y = 98 + 0.02 x - 0.03 x^2 / 400 gives 98.8125,
// 99.078125, 99.25, 99.328125 and 99.3125; the chord from 98.8125 to
// 99.3125 lies 0.140625, 0.1875 and 0.140625 ft below them: 0, 1.6875,
// 2.25, 1.6875 and 0 inches.
#include <gtest/gtest.h>

#include <vector>

#include "palvik/vertical/beam.h"

namespace palvik {
namespace {

double pavement(double sta) {
    const double x = sta - 900.0;
    return 98.0 + 0.02 * x - 0.03 * x * x / 400.0;
}

TEST(BeamCamber, AStraightBeamUnderACrestCurve) {
    std::vector<BeamPoint> points;
    for (int i = 0; i <= 4; ++i) {
        BeamPoint p;
        p.x = 950.0 + 25.0 * i;
        p.station = p.x;
        p.elevation = pavement(p.station);
        points.push_back(p);
    }
    const auto cambers = beam_cambers(points, 100.0, pavement(1050.0));
    const std::vector<double> want = {0.0, 1.6875, 2.25, 1.6875, 0.0};
    ASSERT_EQ(cambers.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(cambers[i], want[i], 1e-9) << i;
}

TEST(BeamCamber, ThePointOnTheChordAndAboveIt) {
    // On the chord: 0; 0.05 ft above it: 0.6000 in. The distance is the
    // straight one between the points (a 3-4-5 triangle here).
    std::vector<BeamPoint> points(3);
    points[0].elevation = 10.0;
    points[1].x = 3.0;
    points[1].y = 4.0;
    points[1].elevation = 10.5 + 0.05;
    points[2].x = 6.0;
    points[2].y = 8.0;
    points[2].elevation = 11.0;
    const auto cambers = beam_cambers(points, 10.0, 11.0);
    EXPECT_NEAR(cambers[0], 0.0, 1e-12);
    EXPECT_NEAR(cambers[1], 0.6, 1e-9);
    EXPECT_NEAR(cambers[2], 0.0, 1e-9);
}

}  // namespace
}  // namespace palvik
