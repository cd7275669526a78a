// Station equations, station texts, shifts, mirroring and the notice line:
// the routines that work on the blocks alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "earth/database.h"
#include "earth/grade.h"
#include "earth/input.h"
#include "earth/output.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/shifts.h"
#include "earth/station.h"
#include "runtime/iostat.h"
#include "services/messages.h"

namespace {

using namespace earth;

class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        reset_blocks();
        svc::EMSGCM = {};
    }
    void TearDown() override {
        reset_blocks();
        svc::EMSGCM = {};
    }
};

void add_equation(float back, float ahead) {
    CardValues v{};
    v[0] = back;
    v[1] = ahead;
    EQNDEF(v, 2);
}

using DistanceCase = std::tuple<std::vector<std::pair<float, float>>, float, float>;

TEST_F(Blocks, ContinuousDistanceGoesThroughTheEquations) {
    // (back, ahead) equations, station, continuous distance.
    const std::vector<DistanceCase> cases = {
        {{}, 1234.5f, 1234.5f},
        {{{1050, 1000}}, 999.99f, 999.99f},
        {{{1050, 1000}}, 1000.0f, 1050.0f},
        {{{1050, 1000}}, 1500.0f, 1550.0f},
        {{{250, 300}}, 300.0f, 250.0f},
        {{{250, 300}}, 200.0f, 200.0f},
        // Two equations in increasing order of ahead station: both add up.
        {{{1050, 1000}, {2000, 2100}}, 1500.0f, 1550.0f},
        {{{1050, 1000}, {2000, 2100}}, 2100.0f, 2050.0f},
        {{{1050, 1000}, {2000, 2100}}, 3000.0f, 2950.0f},
    };
    for (const auto& [equations, station, distance] : cases) {
        reset_blocks();
        for (auto [back, ahead] : equations) add_equation(back, ahead);
        EXPECT_FLOAT_EQ(DIST(station), distance) << "station " << station;
    }
}

TEST_F(Blocks, EquationCardsOfTheWrongSizeOrBeyondThirtyAreIgnored) {
    CardValues v{};
    v[0] = 1050;
    v[1] = 1000;
    v[2] = 7;
    EQNDEF(v, 3);
    EQNDEF(v, 1);
    EXPECT_EQ(EQNSCM.count, 0);
    EXPECT_TRUE(svc::EMSGCM.error_seen);  // each refusal is reported
    for (int i = 0; i < 31; ++i) add_equation(100.0f * static_cast<float>(i) + 10.0f, 100.0f * static_cast<float>(i));
    EXPECT_EQ(EQNSCM.count, 30);
    EXPECT_FLOAT_EQ(EQNSCM.ahead[29], 2900.0f);
    EXPECT_FLOAT_EQ(EQNSCM.back_minus_ahead[29], 10.0f);
}

TEST_F(Blocks, StationsAreRoundedBeforeTheyAreSplit) {
    struct Case {
        float station;
        int hundreds;
        float rest;
    };
    const std::vector<Case> cases = {
        {1299.996f, 13, 0.0f}, {1234.5f, 12, 34.5f}, {99.995f, 1, 0.0f},  {0.004f, 0, 0.0f},
        {-150.0f, -1, 50.0f},  {350.0f, 3, 50.0f},   {1299.994f, 12, 99.99f},
    };
    for (const auto& c : cases) {
        std::int16_t hundreds = 0;
        float rest = 0;
        STAT(c.station, hundreds, rest);
        EXPECT_EQ(hundreds, c.hundreds) << c.station;
        EXPECT_NEAR(rest, c.rest, 1e-3) << c.station;
        EXPECT_LT(rest, 100.0f) << c.station;
    }
}

// The printed station text: the minus goes with the hundreds, also for a
// station between -100 and 0, which would otherwise print as its opposite.
TEST_F(Blocks, AStationPrintsWithItsSign) {
    const std::vector<std::pair<float, std::string>> cases = {
        {-50.0f, "   -0+50.00"}, {-0.01f, "   -0+ 0.01"}, {-99.995f, "   -1+ 0.00"}, {-150.0f, "   -1+50.00"},
        {-0.004f, "    0+ 0.00"}, {0.0f, "    0+ 0.00"},  {50.0f, "    0+50.00"},   {1234.5f, "   12+34.50"},
    };
    for (const auto& [station, text] : cases) {
        const StationText s = station_items(station);
        std::vector<std::string> lines;
        ASSERT_EQ(rt::format_records("(I5,'+',F5.2)", {s.hundreds, s.rest}, lines), rt::IOS_OK);
        EXPECT_EQ(lines, std::vector<std::string>{text}) << station;
    }
}

// A template of three points carried through MOVE with the shifts given.
TEST_F(Blocks, ShiftsRaiseTheFinishedGroundAndMoveTheExistingGround) {
    XSECCM.finished_count = 3;
    XSECCM.finished_offsets = {-10.0f, 0.0f, 20.0f};
    XSECCM.finished_elevations = {1.0f, 2.0f, 3.0f};
    XSECCM.existing_count = 2;
    XSECCM.existing_offsets = {-50.0f, 50.0f};
    CardValues card{};
    card[0] = 0.5f;   // vertical shift
    card[1] = 4.0f;   // horizontal shift
    card[2] = 2.0f;   // left cross slope, percent
    card[3] = -1.0f;  // right cross slope, percent
    SETMOV(card);
    GRADCM.grade_elevation = 100.0f;
    MOVE();
    // Left: 1 + 0.5 + 100 + 0.02 x 10; centre: 2 + 0.5 + 100; right: 3 + 0.5 + 100 - 0.01 x 20.
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[0], 101.7f);
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[1], 102.5f);
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[2], 103.3f);
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[0], -54.0f);
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[1], 46.0f);

    // An already shifted template keeps its elevations; the existing
    // ground moves again.
    VOLSCM.shifted = true;
    MOVE();
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[1], 102.5f);
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[0], -58.0f);
}

TEST_F(Blocks, ANewShiftPutsACarriedTemplateBackFirst) {
    XSECCM.finished_count = 2;
    XSECCM.finished_offsets = {-10.0f, 10.0f};
    XSECCM.finished_elevations = {0.0f, 0.0f};
    CardValues card{};
    card[0] = 1.0f;
    card[2] = 10.0f;  // left 10 %
    SETMOV(card);
    MOVE();
    VOLSCM.shifted = true;  // carried to the next section
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[0], 2.0f);
    CardValues next{};
    next[0] = 3.0f;
    SETMOV(next);
    EXPECT_FALSE(VOLSCM.shifted);
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[0], 0.0f);
    EXPECT_FLOAT_EQ(XSECCM.finished_elevations[1], 0.0f);
    EXPECT_FLOAT_EQ(VOLSCM.vertical_shift, 3.0f);
    EXPECT_FLOAT_EQ(VOLSCM.left_cross_slope, 0.0f);
}

struct MirrorCase {
    bool left_half;
    std::vector<float> offsets, elevations;
    std::vector<float> want_offsets, want_elevations;
};

TEST_F(Blocks, HalfTemplatesAreMirroredAboutTheCentreLine) {
    const std::vector<MirrorCase> cases = {
        // Left half ending on the centre line: that point is not doubled.
        {true, {-20, -12, 0}, {-2, -0.24f, 0}, {-20, -12, 0, 12, 20}, {-2, -0.24f, 0, -0.24f, -2}},
        // Left half stopping short of it: every point is mirrored.
        {true, {-20, -2}, {-2, 0}, {-20, -2, 2, 20}, {-2, 0, 0, -2}},
        // Right half starting on the centre line.
        {false, {0, 12, 20}, {0, -0.24f, -2}, {-20, -12, 0, 12, 20}, {-2, -0.24f, 0, -0.24f, -2}},
        {false, {3, 20}, {1, -2}, {-20, -3, 3, 20}, {-2, 1, 1, -2}},
    };
    for (const auto& c : cases) {
        reset_blocks();
        XSECCM.finished_count = static_cast<std::int16_t>(c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            XSECCM.finished_offsets[i] = c.offsets[i];
            XSECCM.finished_elevations[i] = c.elevations[i];
        }
        c.left_half ? DUPLFT() : DUPRGH();
        ASSERT_EQ(XSECCM.finished_count, static_cast<int>(c.want_offsets.size()));
        for (std::size_t i = 0; i < c.want_offsets.size(); ++i) {
            EXPECT_FLOAT_EQ(XSECCM.finished_offsets[i], c.want_offsets[i]) << i;
            EXPECT_FLOAT_EQ(XSECCM.finished_elevations[i], c.want_elevations[i]) << i;
        }
    }
}

TEST_F(Blocks, AMirrorThatWouldPassOneHundredPointsLeavesTheHalfAsGiven) {
    // 51 points ending on the centre line would make 101.
    XSECCM.finished_count = 51;
    for (int i = 0; i < 51; ++i) XSECCM.finished_offsets[i] = static_cast<float>(i - 50);
    DUPLFT();
    EXPECT_EQ(XSECCM.finished_count, 51);
    EXPECT_TRUE(svc::EMSGCM.error_seen);
    // 50 points short of the centre line make exactly 100.
    XSECCM.finished_count = 50;
    for (int i = 0; i < 50; ++i) XSECCM.finished_offsets[i] = static_cast<float>(i - 51);
    DUPLFT();
    EXPECT_EQ(XSECCM.finished_count, 100);
    EXPECT_FLOAT_EQ(XSECCM.finished_offsets[50], 2.0f);
    EXPECT_FLOAT_EQ(XSECCM.finished_offsets[99], 51.0f);
}

TEST_F(Blocks, TheNoticeLineIsCutToSeventyCharacters) {
    SETNTC(std::string(75, 'x'));
    EXPECT_EQ(NOTCCM.length, 70);
    EXPECT_EQ(NOTCCM.text, std::string(70, 'x'));
    SETNTC("Short notice   ");
    EXPECT_EQ(NOTCCM.length, 12);
    EXPECT_EQ(NOTCCM.text.size(), 70u);
}

TEST_F(Blocks, LimitsTakeTheNineValuesInOrder) {
    CardValues v{};
    for (int i = 0; i < 9; ++i) v[i] = static_cast<float>(i + 1);
    LIMITS(v);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(LIMSCM.limits[i], static_cast<float>(i + 1));
    EXPECT_FALSE(svc::EMSGCM.error_seen);
    v[0] = 10;  // existing: lowest above highest
    LIMITS(v);
    EXPECT_TRUE(svc::EMSGCM.error_seen);
}

}  // namespace
