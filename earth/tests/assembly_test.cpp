// Section assembly and the area scan on their own: the geometric routines
// against values worked by hand, and the edge cases of ditches, side slopes
// and full ground lines on sections set up in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "earth/assembly.h"
#include "earth/message_numbers.h"
#include "earth/reports.h"
#include "earth/run.h"
#include "earth/tests/earth_files.h"
#include "earth/volumes.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace {

using namespace earth;
namespace et = earth_test;
using et::expect_floats;


// One call of CROSS: the first two points are one segment, the last two the other. The values x
// and y count only where found is true.
struct CrossCase {
    const char* what;
    std::array<float, 8> points;  // x1 y1 x2 y2 x3 y3 x4 y4
    bool found;
    float x, y;
};

// The cases hold the end tolerance between two bounds: a crossing 0.04 past an end is accepted,
// one 0.1 past it is not.
TEST(Geometry, CrossingsOfTwoSegments) {
    const std::vector<CrossCase> cases = {
        {"two sloping lines", {0, 0, 10, 10, 0, 10, 10, 0}, true, 5, 5},
        {"parallel lines", {0, 0, 10, 10, 0, 1, 10, 11}, false, 0, 0},
        {"both vertical", {1, 0, 1, 5, 1, 2, 1, 8}, false, 0, 0},
        {"a vertical face met by a level line", {2, 0, 2, 4, 0, 3, 10, 3}, true, 2, 3},
        {"a level line passing above a vertical face", {2, 0, 2, 4, 0, 4.1f, 10, 4.1f}, false, 0, 0},
        {"within the tolerance beyond the face's second end", {2, 0, 2, 4, 0, 4.04f, 10, 4.04f}, true, 2, 4.04f},
        {"a crossing 0.04 beyond the first segment's end", {0, 0, 10, 0, 10.04f, -1, 10.04f, 1}, true, 10.04f, 0},
        {"a crossing 0.1 beyond the first segment's end", {0, 0, 10, 0, 10.1f, -1, 10.1f, 1}, false, 0, 0},
        {"lines that would cross beyond both segments", {0, 0, 1, 1, 5, 0, 6, -1}, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto& p = c.points;
        float x = 0, y = 0;
        // Starts as the opposite of the expected answer, so a CROSS that leaves the flag unset
        // fails the case.
        bool found = !c.found;
        CROSS(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], x, y, found);
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found && found) {
            EXPECT_NEAR(x, c.x, 1e-4) << c.what;
            EXPECT_NEAR(y, c.y, 1e-4) << c.what;
        }
    }
}

TEST(Geometry, BracketAndElevation) {
    Line offsets{};
    const std::vector<float> given = {-20, -5, -5, 10};
    std::copy(given.begin(), given.end(), offsets.begin());
    struct Case {
        float x;
        std::int16_t index;
        bool outside;
    };
    // The index counts from 1 and names the right-hand point of the pair around x: -6 lies between
    // points 1 and 2 and gives 2, while 0 lies between points 3 and 4 and gives 4. At the vertical
    // face at -5 the first pair that reaches it is taken, so the answer is 2 and not 3 or 4. The
    // end offsets -20 and 10 still count as inside.
    for (const Case& c : std::vector<Case>{{-20, 2, false}, {-6, 2, false}, {-5, 2, false}, {0, 4, false},
                                           {10, 4, false}, {-20.5f, 0, true}, {11, 0, true}}) {
        std::int16_t index = 0;
        bool outside = false;
        BRACKT(offsets, c.x, index, 4, outside);
        EXPECT_EQ(outside, c.outside) << c.x;
        // No index is expected for an x outside the line, so only the flag is checked there.
        if (!c.outside) {
            EXPECT_EQ(index, c.index) << c.x;
        }
    }
    // A bracket found leaves an error set before as it was.
    std::int16_t index = 0;
    // The offset 0 lies inside the line, so the flag can stay true only because BRACKT does not
    // clear it.
    bool outside = true;
    BRACKT(offsets, 0, index, 4, outside);
    EXPECT_TRUE(outside);

    // A quarter of the way from 10 to 20: 10 + 10 * 2.5 / 10 = 12.5.
    EXPECT_FLOAT_EQ(GELV(0, 10, 10, 20, 2.5f), 12.5f);
    EXPECT_FLOAT_EQ(GELV(5, 7, 5.005f, 3, 5), 3.0f);  // a vertical face: the lower end
}

TEST(Geometry, DitchCentreLines) {
    struct Case {
        const char* what;
        std::vector<float> x, y;
        bool found;
        float offset, elevation;
    };
    // Points run from the road edge outward. A flat bottom gives its middle, (16 + 18) / 2 = 17,
    // also when no rising point follows it. A lowest point at the edge, or a single one at the
    // outer end, is no ditch.
    const std::vector<Case> cases = {
        {"a V ditch", {12, 14, 16}, {10, 8, 10}, true, 14, 8},
        {"a flat bottom", {12, 16, 18, 22}, {10, 8, 8, 10}, true, 17, 8},
        {"a flat bottom against the outer slope", {12, 16, 18}, {10, 8, 8}, true, 17, 8},
        {"the lowest at the edge", {12, 16, 18}, {7, 8, 9}, false, 0, 0},
        {"the lowest outermost", {12, 16, 18}, {10, 9, 8}, false, 0, 0},
    };
    for (const auto& c : cases) {
        Line x{}, y{};
        std::copy(c.x.begin(), c.x.end(), x.begin());
        std::copy(c.y.begin(), c.y.end(), y.begin());
        float offset = 0, elevation = 0;
        bool none = !c.found;
        DCHCL(x, y, 1, static_cast<std::int16_t>(c.x.size() - 1), offset, elevation, none);
        EXPECT_EQ(!none, c.found) << c.what;
        if (c.found) {
            EXPECT_FLOAT_EQ(offset, c.offset) << c.what;
            EXPECT_FLOAT_EQ(elevation, c.elevation) << c.what;
        }
    }
}

// Sets up sections directly in the shared blocks, without cards or a database, and runs ASEMBL on
// them. The helpers fill the blocks that ASEMBL reads, and the finished line is read back from
// XSECCM afterwards.
class Assembly : public et::MessagesFolder {
protected:
    void SetUp() override {
        et::MessagesFolder::SetUp();
        METRIC();
    }
    // Takes offset and elevation in turn, from left to right. Points beyond the new count keep
    // their old values, so the count alone marks the end of the line.
    static void ground(std::vector<float> pairs, bool existing) {
        auto& x = existing ? XSECCM.existing_offsets : XSECCM.finished_offsets;
        auto& y = existing ? XSECCM.existing_elevations : XSECCM.finished_elevations;
        for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
            x[i] = pairs[2 * i];
            y[i] = pairs[2 * i + 1];
        }
        (existing ? XSECCM.existing_count : XSECCM.finished_count) = static_cast<std::int16_t>(pairs.size() / 2);
        (existing ? VOLSCM.existing_given : VOLSCM.finished_given) = true;
    }
    // Takes slope and width in turn but stores the slopes in elements 0 to 3 and the widths in 4
    // to 7, so a table holds at most four pairs. With {1, 2} the slope 1 goes to element 0 and the
    // width 2 to element 4. The tests use tables 0 and 2 for fill and 1 and 3 for cut.
    static void slopes(int table, std::vector<float> slope_width, float extension) {
        auto& t = SLOPCM.tables[static_cast<std::size_t>(table)];
        for (std::size_t k = 0; k < slope_width.size() / 2; ++k) {
            t[k] = slope_width[2 * k];
            t[k + 4] = slope_width[2 * k + 1];
        }
        SLOPCM.pair_counts[static_cast<std::size_t>(table)] = static_cast<std::int16_t>(slope_width.size() / 2);
        SLOPCM.extensions[static_cast<std::size_t>(table)] = extension;
    }
    // Gives the line in the same offset and elevation order that ground takes, so expected values
    // can be written the same way.
    static std::vector<float> finished() {
        std::vector<float> v;
        for (int i = 0; i < XSECCM.finished_count; ++i) {
            v.push_back(XSECCM.finished_offsets[static_cast<std::size_t>(i)]);
            v.push_back(XSECCM.finished_elevations[static_cast<std::size_t>(i)]);
        }
        return v;
    }
    // The catch points left and right, and the numbers, counted from 1, of the existing points
    // that bound them on the outside.
    struct Result {
        float lx = 0, ly = 0, rx = 0, ry = 0;
        std::int16_t le = 0, re = 0;
        bool error = false;
    };
    static Result assemble() {
        Result r;
        ASEMBL(r.lx, r.ly, r.rx, r.ry, r.le, r.re, r.error);
        return r;
    }
};

TEST_F(Assembly, ADitchAboveTheGroundIsNotBuiltAndTheSlopeStartsAtTheEdge) {
    // Ground 3 below the road; the ditch would go 2 down from the edge.
    ground({-50, -3, 50, -3}, true);
    ground({-10, 0, 10, 0}, false);
    DTCHCM.left = {-3, -2, 0, 0, 0, -2, -2, 0, 0, 0};
    DTCHCM.left_pairs = 2;
    slopes(0, {-1, 100}, 0);  // left fill 1:1
    slopes(2, {-1, 100}, 0);
    const Result r = assemble();
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(DTCHCM.left_built);
    // The ditch at -2 would still hang above the ground at -3, so the 1:1 fill starts at the edge
    // and runs 3 out and 3 down: -10 - 3 = -13.
    expect_floats(finished(), {-13, -3, -10, 0, 10, 0, 13, -3}, "finished");
    // Numbers in the finished line, counted from 1: the new catch point comes first, which makes
    // the left edge point 2 and the right edge point 3.
    EXPECT_EQ(SLOPCM.left_slope_start, 2);
    EXPECT_EQ(SLOPCM.right_slope_start, 3);
    // The ground has only the points at -50 and 50, and both catch points lie between them.
    EXPECT_EQ(r.le, 1);
    EXPECT_EQ(r.re, 2);
}

TEST_F(Assembly, ACutTableThatNeverReachesTheGroundEndsAtTheExtensionOnTheGround) {
    // Ground 10 above; one break of 1:1 over 2, then 3 more to the catch point.
    ground({-50, 10, 50, 10}, true);
    ground({-10, 0, 10, 0}, false);
    slopes(1, {1, 2}, 3);
    slopes(3, {1, 2}, 3);
    const Result r = assemble();
    EXPECT_FALSE(r.error);
    // The slope goes from the edge at -10 to -12, 2 up; the extension of 3 then leads to -15,
    // where the elevation is taken from the ground, 10.
    expect_floats(finished(), {-15, 10, -12, 2, -10, 0, 10, 0, 12, 2, 15, 10}, "finished");
    EXPECT_FLOAT_EQ(r.lx, -15);
    EXPECT_FLOAT_EQ(r.ry, 10);
    // Two points now stand to the left of the road, the catch point and the break, so the left
    // edge is point 3.
    EXPECT_EQ(SLOPCM.left_slope_start, 3);
    EXPECT_EQ(SLOPCM.right_slope_start, 4);
}

// In the two slope cases the 1:1 cut would meet the ground, 2 above the road, at offset 12 on its
// side, but the ground ends at 11. The full line has no room for the points that the slopes must
// add.
TEST_F(Assembly, SlopesAndDitchesThatRunOffTheGroundOrTheLineAreReported) {
    struct Case {
        const char* what;
        std::vector<float> existing;
        int finished_points;
        std::int16_t left_ditch_pairs;
        int message;
    };
    const std::vector<Case> cases = {
        {"existing ground ending before the left slope", {-11, 2, 50, 2}, 2, 0, msg::kLeftSlopeOutside},
        {"existing ground ending before the right slope", {-50, 2, 11, 2}, 2, 0, msg::kRightSlopeOutside},
        {"a left ditch beyond the existing ground", {-12, 2, 50, 2}, 2, 2, msg::kLeftDitchOutside},
        {"a finished ground of 100 points", {-50, 2, 50, 2}, 100, 0, msg::kTooManyPoints},
    };
    for (const auto& c : cases) {
        // Clears the section, the tables and the error left by the case before. It also puts the
        // units back to feet, so METRIC has to follow.
        reset_blocks();
        METRIC();
        ground(c.existing, true);
        std::vector<float> line;
        for (int i = 0; i < c.finished_points; ++i) {
            // Spreads the points evenly from -10 to 10. The division needs at least two points,
            // which give just the two edges.
            line.push_back(-10.0f + 20.0f * static_cast<float>(i) / static_cast<float>(c.finished_points - 1));
            line.push_back(0);
        }
        ground(line, false);
        DTCHCM.left = {-4, -2, 0, 0, 0, -1, -1, 0, 0, 0};
        // With 0 pairs the ditch values set above are not used, so the slope cases run without a
        // ditch.
        DTCHCM.left_pairs = c.left_ditch_pairs;
        slopes(1, {1, 100}, 0);
        slopes(3, {1, 100}, 0);
        const Result r = assemble();
        EXPECT_TRUE(r.error) << c.what;
        EXPECT_TRUE(reported(c.message)) << c.what;
        // A line that cannot take more points must be refused, not written past its end.
        EXPECT_LE(XSECCM.finished_count, kMaxPoints) << c.what;
    }
}

TEST_F(Assembly, ASectionOnTheFinishedGradeHasNoCutAndNoFill) {
    ground({-20, 0, 20, 0}, true);
    ground({-10, 0, 10, 0}, false);
    const Result r = assemble();
    // Ends the test on an error, since the indexes in the result are used as subscripts below.
    ASSERT_FALSE(r.error);
    // Without tables the catch points lie straight below the edges.
    expect_floats(finished(), {-10, 0, -10, 0, 10, 0, 10, 0}, "finished");
    // Each scan position is the right-hand point of the first strip, counted from 1, so it is one
    // past the point where the scan begins.
    std::int16_t existing = static_cast<std::int16_t>(r.le + 1), next = 2;
    float cut = 0, fill = 0;
    bool error = false;
    // Pulls the bounding ground points in to the catch points, so that both lines span -10 to 10.
    // The elevations can stay because this ground is level.
    XSECCM.existing_offsets[static_cast<std::size_t>(r.le - 1)] = r.lx;
    XSECCM.existing_offsets[static_cast<std::size_t>(r.re - 1)] = r.rx;
    XAREA(0, XSECCM.existing_offsets, XSECCM.existing_elevations, existing, r.re, XSECCM.finished_offsets,
          XSECCM.finished_elevations, next, XSECCM.finished_count, cut, fill, error);
    EXPECT_FALSE(error);
    EXPECT_FLOAT_EQ(cut, 0);
    EXPECT_FLOAT_EQ(fill, 0);
}

TEST_F(Assembly, TheAreaScanSplitsAStripWhereTheLinesCross) {
    // Ground from 1 above to 1 below a level road 20 wide between catch
    // points straight at its edges: two triangles of 10 x 1 / 2 each side of
    // the crossing at the centre line.
    ground({-10, 1, 10, -1}, true);
    // The vertical faces at -10 and 10 join the road edges to the ground, so the finished line
    // begins and ends on the existing one.
    ground({-10, 1, -10, 0, 10, 0, 10, -1}, false);
    std::int16_t existing = 2, next = 2;
    float cut = 0, fill = 0;
    bool error = false;
    XAREA(0, XSECCM.existing_offsets, XSECCM.existing_elevations, existing, 2, XSECCM.finished_offsets,
          XSECCM.finished_elevations, next, 4, cut, fill, error);
    EXPECT_FALSE(error);
    // Cut is positive and fill negative. Without the split at the crossing, the 1 above and the 1
    // below would cancel to no area at all.
    EXPECT_FLOAT_EQ(cut, 5);
    EXPECT_FLOAT_EQ(fill, -5);

    // An existing ground that ends before the finished one: 135.
    ground({-10, 1, 0, 0}, true);
    // The positions go back to the first strip for the second scan.
    existing = 2;
    next = 2;
    cut = fill = 0;
    XAREA(0, XSECCM.existing_offsets, XSECCM.existing_elevations, existing, 2, XSECCM.finished_offsets,
          XSECCM.finished_elevations, next, 4, cut, fill, error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(reported(msg::kAreaScan));
}

}  // namespace
