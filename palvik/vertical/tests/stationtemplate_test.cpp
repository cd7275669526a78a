// The interpolated template against hand values: the four-lane template
// with the profile at joint 3 and the lane between two stations.
#include <gtest/gtest.h>

#include <vector>

#include "palvik/vertical/stationtemplate.h"

namespace palvik {
namespace {

// Interpolates lane templates at a station, then checks the resulting section, the elevation
// differences read from it and the faults returned for unusable input.
const std::vector<TemplateLane> kFourLanes = {{2, 3.0, -2.0}, {3, 3.6, 2.0}, {4, 3.6, -2.0}, {5, 3.0, -4.0}};

TEST(InterpolatedTemplate, TheFourLaneSectionFromEdgeToEdge) {
    InterpolatedTemplate t;
    ASSERT_EQ(interpolate_template({{100.0, kFourLanes}}, 100.0, 3, t), TemplateFault::kNone);
    std::vector<double> x, e;
    template_section(t, x, e);
    // Slopes are percentages signed from left to right, so a lane left of the joint is run
    // backwards: -3.6 * 0.02 = -0.072, then -0.072 + 3.0 * 0.02 = -0.012 at the left edge.
    const std::vector<double> want_x = {-6.6, -3.6, 0.0, 3.6, 6.6}, want_e = {-0.012, -0.072, 0.0, -0.072, -0.192};
    ASSERT_EQ(x.size(), want_x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(x[i], want_x[i], 1e-12) << i;
        EXPECT_NEAR(e[i], want_e[i], 1e-12) << i;
    }
    // Offset 5.0 lies 1.4 into the outer right lane: -0.072 - 1.4 * 0.04 = -0.128. Offset -8.6 is
    // 2.0 past the left edge, where the edge lane's slope carries on.
    struct Case { double offset, del; } cases[] = {
        {5.0, -0.128}, {3.6, -0.072}, {-6.6, -0.012}, {-8.6, -0.012 + 0.04}, {0.0, 0.0}, {1.0, -0.02}};
    for (const auto& c : cases) EXPECT_NEAR(template_difference_at(t, c.offset), c.del, 1e-12) << c.offset;
}

TEST(InterpolatedTemplate, HalfwayBetweenStationsAndItsFaults) {
    const std::vector<TemplateStation> two = {{0.0, {{2, 12.0, -2.0}}}, {200.0, {{2, 14.0, -4.0}}}};
    InterpolatedTemplate t;
    ASSERT_EQ(interpolate_template(two, 100.0, 2, t), TemplateFault::kNone);
    // Stops here if the lane is missing, since the next checks index element 0.
    ASSERT_EQ(t.left_x.size(), 1u);
    EXPECT_DOUBLE_EQ(t.left_x[0], -13.0);
    EXPECT_DOUBLE_EQ(t.left_slope[0], -3.0);
    EXPECT_DOUBLE_EQ(t.fraction, 0.5);
    EXPECT_EQ(interpolate_template(two, 250.0, 2, t), TemplateFault::kNoTemplate);
    EXPECT_EQ(interpolate_template(two, -1.0, 2, t), TemplateFault::kNoTemplate);
    EXPECT_EQ(interpolate_template(two, 200.0, 2, t), TemplateFault::kNone);  // an end station itself
    EXPECT_EQ(interpolate_template(two, 100.0, 3, t), TemplateFault::kNoProfileJoint);
    // Both stations lack joint 3; the first of the two is reported.
    EXPECT_DOUBLE_EQ(t.failed_station, 0.0);
    // Lane counts agree but the second joint numbers, 3 and 4, do not, so the lanes cannot be
    // paired.
    const std::vector<TemplateStation> differ = {{0.0, {{2, 12.0, -2.0}, {3, 1.0, 1.0}}},
                                                 {200.0, {{2, 14.0, -4.0}, {4, 1.0, 1.0}}}};
    EXPECT_EQ(interpolate_template(differ, 100.0, 2, t), TemplateFault::kInvalid);
}

}  // namespace
}  // namespace palvik
