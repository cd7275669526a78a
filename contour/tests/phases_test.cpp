// The cutting, the contour store, the smoothing and the threading phase in
// process, with their work files in a fresh job folder: level lists from the
// model's range, segments from the geometry of each cut, the store's records
// and buffer, the smoothing's steps, and whole levels threaded into stored
// contours that are read back.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"
#include "contour/threading.h"
#include "runtime/units.h"

namespace {

using namespace contour;
using testkit::le_f32;
using testkit::le_i16;

class Phases : public ctest::JobFolder {
protected:
    // A level list for a model of the given range, the given interval.
    void levels(float zmin, float zmax, float interval, double z0 = 0.0) {
        DTMCM.ZMIN = zmin;
        DTMCM.ZMAX = zmax;
        DTMCM.Z0 = z0;
        CINTCM.interval = interval;
        CRELST(unit::header, unit::segments);
    }
    std::vector<float> level_list() {
        std::vector<float> out;
        for (std::int16_t k = 1; k <= LEVLCM.nlevels; ++k) {
            float e = 0.0f;
            std::int16_t first = 0;
            REDHED(k, e, first);
            out.push_back(e);
        }
        return out;
    }
    // The segments of level k, in list order.
    std::vector<SegmentRecord> level_segments(std::int16_t k) {
        float e = 0.0f;
        std::int16_t next = 0;
        REDHED(k, e, next);
        std::vector<SegmentRecord> out;
        while (next > 0) {
            SegmentRecord s;
            REDLIN(next, s.xa, s.ya, s.xb, s.yb, next, s.used);
            out.push_back(s);
        }
        return out;
    }
};

CutTriangle triangle(CutPoint a, CutPoint b, CutPoint c) { return {a, b, c}; }

// ---- Level lists ----
TEST_F(Phases, LevelListRunsFromTheFirstLevelToTheHighest) {
    struct Case {
        float zmin, zmax, interval;
        double z0;
        std::vector<float> levels;
    };
    const Case cases[] = {
        {100.05f, 109.9f, 2.0f, 0.0, {100, 102, 104, 106, 108}},  // the lowest multiple at or above 99.94
        {0.05f, 9.9f, 2.0f, 100.0, {100, 102, 104, 106, 108}},    // the origin counts
        {-7.3f, -0.5f, 2.0f, 0.0, {-6, -4, -2}},                  // below zero alike
        {99.95f, 100.5f, 0.25f, 0.0, {100, 100.25f, 100.5f}},  // 99.75 lies below 99.84
        {0.0f, 1.0f, 0.1f, 0.0, {-0.1f, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zmin << " to " << c.zmax << " by " << c.interval);
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        levels(c.zmin, c.zmax, c.interval, c.z0);
        const std::vector<float> got = level_list();
        ASSERT_EQ(got.size(), c.levels.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], c.levels[k], 1e-5) << k;
            // Every level is first + (k - 1) * interval, as the cutting computes it.
            EXPECT_EQ(got[k], level_elevation(static_cast<int>(k + 1)));
        }
        EXPECT_EQ(LEVLCM.first, got.front());
        EXPECT_EQ(LEVLCM.last, got.back());
    }
    // The header file's own layout: 6-byte records, elevation then first segment.
    ASSERT_EQ(rt::close(unit::header), rt::IOS_OK);
    const std::string bytes = read("HEADER");
    ASSERT_EQ(bytes.size(), 12u * 6u);
    EXPECT_NEAR(le_f32(bytes, 6), 0.0f, 1e-6);
    EXPECT_EQ(le_i16(bytes, 6 + 4), 0);
}

// ---- Cutting one triangle ----
TEST_F(Phases, TriangleIsCutAtEveryLevelThroughIt) {
    levels(99.0f, 103.0f, 2.0f);
    // 99 at (0, 0), 101 at (10, 0), 103 at (0, 10): level 100 halves edge
    // 1-2 and cuts edge 1-3 a quarter of the way; level 102 cuts edge 1-3
    // three quarters of the way and halves edge 2-3; 104 lies above.
    CONTRI(triangle({0, 0, 99, 1}, {10, 0, 101, 2}, {0, 10, 103, 3}));
    ASSERT_EQ(LEVLCM.nsegments, 2);
    const auto at100 = level_segments(1), at102 = level_segments(2);
    ASSERT_EQ(at100.size(), 1u);
    ASSERT_EQ(at102.size(), 1u);
    EXPECT_EQ(at100[0].xa, 5.0f);
    EXPECT_EQ(at100[0].ya, 0.0f);
    EXPECT_EQ(at100[0].xb, 0.0f);
    EXPECT_EQ(at100[0].yb, 2.5f);
    EXPECT_EQ(at102[0].xa, 0.0f);
    EXPECT_EQ(at102[0].ya, 7.5f);
    EXPECT_EQ(at102[0].xb, 5.0f);
    EXPECT_EQ(at102[0].yb, 5.0f);
    EXPECT_FALSE(at100[0].used);

    // A flat triangle between levels cuts nothing; the segment cut last
    // heads its level's list.
    CONTRI(triangle({0, 0, 100.5f, 4}, {1, 0, 100.5f, 5}, {0, 1, 100.5f, 6}));
    EXPECT_EQ(LEVLCM.nsegments, 2);
    CONTRI(triangle({20, 0, 99, 7}, {30, 0, 101, 8}, {20, 10, 99.5f, 9}));
    const auto again = level_segments(1);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].xa, 25.0f);
    EXPECT_EQ(again[1].xa, 5.0f);
    // A vertex on the level: one or three crossings, skipped.
    const std::int16_t before = LEVLCM.nsegments;
    CONTRI(triangle({0, 0, 100, 10}, {1, 0, 101, 11}, {0, 1, 99, 12}));
    EXPECT_EQ(LEVLCM.nsegments, before);
}

// Two triangles that share an edge, each with the edge's ends in its own
// order, cut it at the same point bit for bit.
TEST_F(Phases, SharedEdgeIsCutAtOnePoint) {
    levels(0.0f, 10.0f, 1.0f);
    const CutPoint p2{0.1f, 0.7f, 0.3f, 2}, p3{3.7f, -1.3f, 7.7f, 3}, p1{-2, -2, 9, 1}, p4{4, 4, 0.1f, 4};
    for (float e : {1.0f, 2.0f, 3.0f, 5.0f, 7.0f}) {
        SCOPED_TRACE(e);
        float ax, ay, bx, by, cx, cy, dx, dy;
        bool found1 = false, found2 = false;
        CUTTRI(triangle(p1, p2, p3), e, ax, ay, bx, by, found1);  // edge 2-3 is the third: end B
        CUTTRI(triangle(p3, p2, p4), e, cx, cy, dx, dy, found2);  // edge 3-2 is the first: end A
        ASSERT_TRUE(found1);
        ASSERT_TRUE(found2);
        EXPECT_EQ(std::memcmp(&bx, &cx, 4), 0);
        EXPECT_EQ(std::memcmp(&by, &cy, 4), 0);
        const double t = (e - 0.3) / (7.7 - 0.3);  // from point 2 towards point 3
        EXPECT_NEAR(bx, 0.1 + t * 3.6, 1e-5);
        EXPECT_NEAR(by, 0.7 - t * 2.0, 1e-5);
    }
}

// A level outside the list has no header: a segment filed under it is a
// mismatch (message 16), never compared with an elevation that was not set.
TEST_F(Phases, LevelOutsideTheListIsAMismatch) {
    levels(100.0f, 104.0f, 2.0f);
    float e = 0.0f;
    std::int16_t first = 7;
    REDHED(0, e, first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(e, 1.0e20f);
    REDHED(4, e, first);
    EXPECT_EQ(first, 0);
    testing::internal::CaptureStdout();
    PUTLIN(0, 0, 1, 1, 106.0f);
    PUTLIN(0, 0, 1, 1, 98.0f);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(LEVLCM.nsegments, 0);
    EXPECT_NE(shown.find("segment dropped - its level header holds************"), std::string::npos) << shown;
    // A triangle far below the list reports once, never loops down to it.
    CONTRI(triangle({0, 0, -1.0e6f, 1}, {1, 0, 101, 2}, {0, 1, 101, 3}));
    EXPECT_EQ(LEVLCM.nsegments, 1);  // level 100 only
}

TEST_F(Phases, SegmentCountPastSixteenBitsEndsTheRun) {
    levels(100.0f, 104.0f, 2.0f);
    LEVLCM.nsegments = 32767;
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            std::int16_t record = 0;
            NEWLIN(0, 0, 1, 1, 0, record);
        },
        ::testing::ExitedWithCode(1), "more than 32767 contour segments - the map cannot be drawn");
}

// ---- The contour store ----
class Store : public ctest::JobFolder {
protected:
    void SetUp() override {
        JobFolder::SetUp();
        OPNCON(unit::conhed, unit::conpnt);
    }
    // A contour of n segments along X, from (0, 0) one unit each, stored
    // as the threading does.
    void store_contour(int n, float y = 0.0f) {
        CLINCM.first_record = static_cast<std::int16_t>(CLINCM.nrecords + 1);
        CLINCM.nsegments = 0;
        CLINCM.xmin = CLINCM.xmax = 0.0f;
        CLINCM.ymin = CLINCM.ymax = y;
        CLINCM.last_x = 0.0f;
        CLINCM.last_y = y;
        for (int k = 1; k <= n; ++k) CONPNT(static_cast<float>(k), y + (k == 7 ? 1.0f : 0.0f));
        DMPCON();
        CLINCM.ncontours = static_cast<std::int16_t>(CLINCM.ncontours + 1);
        PUTCON(CLINCM.ncontours);
    }
};

TEST_F(Store, SegmentsFillRecordsOfFifty) {
    store_contour(50);
    EXPECT_EQ(CLINCM.nrecords, 1);
    store_contour(51);
    EXPECT_EQ(CLINCM.nrecords, 3);
    GETCON(2);
    EXPECT_EQ(CLINCM.first_record, 2);
    EXPECT_EQ(CLINCM.nsegments, 51);
    EXPECT_EQ(CLINCM.top, 7);  // the segment ending highest
    EXPECT_EQ(CLINCM.xmax, 51.0f);
    Segment4 s;
    GCONLN(51, s);
    EXPECT_EQ(s, (Segment4{50, 0, 51, 0}));
    GCONLN(1, s);
    EXPECT_EQ(s, (Segment4{0, 0, 1, 0}));
    float x = 0, y = 0;
    GCONPT(52, x, y);  // one past the last: segment 1's end
    EXPECT_EQ(x, 1.0f);
    // The header's layout: 30 bytes, first record at 20, segments at 22.
    ASSERT_EQ(rt::close(unit::conhed), rt::IOS_OK);
    const std::string h = read("CONHED");
    ASSERT_EQ(h.size(), 60u);
    EXPECT_EQ(le_i16(h, 30 + 20), 2);
    EXPECT_EQ(le_i16(h, 30 + 22), 51);
    EXPECT_EQ(le_i16(h, 30 + 28), 7);
    EXPECT_EQ(le_f32(h, 30 + 8), 51.0f);
}

TEST_F(Store, ChangedSegmentsAreWrittenBeforeAnotherRecordIsRead) {
    store_contour(60);
    GETCON(1);
    Pieces pieces{};
    pieces[0] = {2, 0, 2.5f, 0};  // length 0.5
    pieces[1] = {2.5f, 0, 3, 0};  // length 0.5: the first is kept
    UPDLIN(3, pieces, 2);
    Segment4 s;
    GCONLN(60, s);  // the other record: the change goes to disk first
    GCONLN(3, s);
    EXPECT_EQ(s, (Segment4{2, 0, 2.5f, 0}));
    pieces[0] = {0, 0, 2, 0};
    pieces[1] = {0, 0, 5, 0};
    UPDLIN(4, pieces, 2);  // lengths 2 and 5: the second
    UPDLIN(5, pieces, 0);  // deleted
    UPDLIN(6, pieces, 1);
    GETCON(1);  // writes the changed buffer
    GCONLN(4, s);
    EXPECT_EQ(s, (Segment4{0, 0, 5, 0}));
    GCONLN(5, s);
    EXPECT_EQ(s[0], kDeletedSegment);
    EXPECT_EQ(s[3], kDeletedSegment);
    GCONLN(6, s);
    EXPECT_EQ(s, (Segment4{0, 0, 2, 0}));
}

// ---- Smoothing ----
class Smoothing : public Store {
protected:
    // The chords stored for a line fed with the points given, the first
    // and last as steering points.
    std::vector<Segment4> smoothed(const std::vector<std::array<float, 2>>& points) {
        CLINCM.first_record = static_cast<std::int16_t>(CLINCM.nrecords + 1);
        CLINCM.nsegments = 0;
        BSMTH(points.front()[0], points.front()[1]);
        for (std::size_t i = 1; i + 1 < points.size(); ++i) SMTH(points[i][0], points[i][1]);
        ESMTH(points.back()[0], points.back()[1]);
        DMPCON();
        CLINCM.ncontours = static_cast<std::int16_t>(CLINCM.ncontours + 1);
        PUTCON(CLINCM.ncontours);
        GETCON(CLINCM.ncontours);
        std::vector<Segment4> out;
        for (std::int16_t k = 1; k <= CLINCM.nsegments; ++k) {
            Segment4 s;
            GCONLN(k, s);
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(Smoothing, StepToleranceAndBlendedPoints) {
    // Scale 100: step 20, tolerance 2. Factor 0 (smoothing 1): straight chords.
    SDLT(20.0f, 0.0f);
    const auto chords = smoothed({{-10, 0}, {0, 0}, {1.5f, 0}, {45, 0}, {90, 0}, {100, 0}});
    // From the steering point to the first vertex; 1.5 from it is dropped;
    // the 45 units to the next vertex get 2 points 15 apart; the next span
    // too; the last chord and the steering point.
    const std::vector<Segment4> want = {{-10, 0, 0, 0},  {0, 0, 15, 0},  {15, 0, 30, 0}, {30, 0, 45, 0},
                                        {45, 0, 60, 0},  {60, 0, 75, 0}, {75, 0, 90, 0}, {90, 0, 100, 0}};
    ASSERT_EQ(chords.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(chords[i][static_cast<std::size_t>(j)], want[i][static_cast<std::size_t>(j)], 1e-4) << i;
}

TEST_F(Smoothing, BlendedPointsFollowTheParabolas) {
    // Full blending (factor 1) of points 10 apart in X on the parabola
    // y = x * x / 40: straight chords between them pass up to 0.625 above
    // it; the blended points lie within a sixth of that.
    SDLT(5.0f, 1.0f);
    std::vector<std::array<float, 2>> pts;
    for (int x = -40; x <= 40; x += 10) pts.push_back({float(x), float(x * x) / 40.0f});
    const auto chords = smoothed(pts);
    ASSERT_GT(chords.size(), 12u);
    int blended = 0;
    for (std::size_t i = 1; i + 1 < chords.size(); ++i) {
        const float x = chords[i][2];
        EXPECT_NEAR(chords[i][3], x * x / 40.0f, 0.1) << i;
        blended += std::fmod(std::fabs(x), 10.0f) > 0.5f;
    }
    EXPECT_GE(blended, 6);
}

// A line whose window accepts too few points stores only what it accepted,
// never the points the window kept from the line before.
TEST_F(Smoothing, ShortLineStoresOnlyItsOwnPoints) {
    SDLT(20.0f, 0.0f);
    const auto first = smoothed({{-100, 500}, {0, 500}, {100, 500}, {200, 500}, {300, 500}});
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(smoothed({{0, 0}, {0.5f, 0}, {1, 0}}).empty());  // nothing past the steering point
    const auto two = smoothed({{0, 0}, {50, 0}, {50.5f, 0}});    // the trailing steering point too close
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], (Segment4{0, 0, 50, 0}));
}

TEST_F(Smoothing, IndexContours) {
    CINTCM.interval = 2.0f;
    CINTCM.index_step = 5;
    CINTCM.index_on = true;
    EXPECT_TRUE(ISINDX(100.0f));
    EXPECT_TRUE(ISINDX(-100.0f));
    EXPECT_TRUE(ISINDX(110.005f));   // within 0.01 of a multiple of 10
    EXPECT_FALSE(ISINDX(110.015f));
    EXPECT_FALSE(ISINDX(102.0f));
    CINTCM.index_on = false;
    EXPECT_FALSE(ISINDX(100.0f));
}

// ---- The threading phase ----
class Sorting : public Phases {
protected:
    void SetUp() override {
        Phases::SetUp();
        MAPWCM.scale = 10.0f;  // step 2, tolerance 0.2
        CINTCM.smoothing = 1.0f;  // straight chords
    }
    struct Stored {
        bool closed;
        float elevation;
        std::vector<Segment4> segments;
    };
    std::vector<Stored> sort() {
        CONSRT(unit::conhed, unit::conpnt, unit::sorter);
        std::vector<Stored> out;
        for (std::int16_t c = 1; c <= CLINCM.ncontours; ++c) {
            GETCON(c);
            Stored st{CLINCM.closed, CLINCM.elevation, {}};
            for (std::int16_t k = 1; k <= CLINCM.nsegments; ++k) {
                Segment4 s;
                GCONLN(k, s);
                st.segments.push_back(s);
            }
            out.push_back(st);
        }
        return out;
    }
};

// Twice the area enclosed by the chords, positive counter-clockwise.
double twice_area(const std::vector<Segment4>& segments) {
    double a = 0;
    for (const Segment4& s : segments) a += double(s[0]) * s[3] - double(s[2]) * s[1];
    return a;
}

TEST_F(Sorting, ClosedSquareRunsClockwiseWhateverTheOrderOfCutting) {
    const std::array<Segment4, 4> sides = {{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}};
    std::array<int, 4> order = {0, 1, 2, 3};
    int runs = 0;
    do {
        for (int flips : {0, 5, 10, 15}) {
            SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3] << " flips " << flips);
            EXPECT_EQ(rt::close_all(), rt::IOS_OK);
            CLINCM = {};
            levels(99.0f, 101.0f, 2.0f);
            for (int i = 0; i < 4; ++i) {
                Segment4 s = sides[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
                if (flips & (1 << i)) s = {s[2], s[3], s[0], s[1]};
                PUTLIN(s[0], s[1], s[2], s[3], 100.0f);
            }
            const auto stored = sort();
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_TRUE(stored[0].closed);
            EXPECT_EQ(stored[0].elevation, 100.0f);
            EXPECT_LT(twice_area(stored[0].segments), -150.0) << "clockwise";
            ++runs;
        }
    } while (std::next_permutation(order.begin(), order.end()) && runs < 40);
}

TEST_F(Sorting, OpenSegmentGetsSteeringPointsBeyondItsEnds) {
    levels(99.0f, 101.0f, 2.0f);
    PUTLIN(10, 20, 13, 24, 100.0f);
    const auto stored = sort();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].closed);
    const auto& s = stored[0].segments;
    ASSERT_GE(s.size(), 3u);
    // 4 segment lengths beyond each end: (-2, 4) and (25, 40); the line is
    // stored in one of its two directions.
    const Segment4 first = s.front(), last = s.back();
    const bool forwards = first[0] < 0.0f;
    const std::array<float, 2> lead = forwards ? std::array<float, 2>{-2, 4} : std::array<float, 2>{25, 40};
    const std::array<float, 2> trail = forwards ? std::array<float, 2>{25, 40} : std::array<float, 2>{-2, 4};
    EXPECT_NEAR(first[0], lead[0], 1e-4);
    EXPECT_NEAR(first[1], lead[1], 1e-4);
    EXPECT_NEAR(last[2], trail[0], 1e-4);
    EXPECT_NEAR(last[3], trail[1], 1e-4);
}

// A line that starts with a segment far shorter than the smoothing's
// tolerance (0.2 here): its steering point, 4 lengths of that segment beyond
// the end, would be dropped as a repeat of the end, and the drawn curve would
// stop a whole span short. The steering point comes from the first point
// further along that puts it beyond the tolerance.
TEST_F(Sorting, SteeringPointBeyondATinyEndSegment) {
    levels(99.0f, 101.0f, 2.0f);
    PUTLIN(10, 0, 20, 0, 100.0f);
    PUTLIN(0.01f, 0, 10, 0, 100.0f);
    PUTLIN(0, 0, 0.01f, 0, 100.0f);  // cut last: the line starts with it
    const auto stored = sort();
    ASSERT_EQ(stored.size(), 1u);
    const auto& s = stored[0].segments;
    ASSERT_GE(s.size(), 3u);
    // Stored from (20, 0) towards the tiny end (the area sum is 0): the last
    // chord runs from the end's vertex to 4 times (10, 0) beyond it.
    EXPECT_NEAR(s.back()[0], 0.01f, 1e-4);
    EXPECT_NEAR(s.back()[2], -40.0f, 1e-3);
    EXPECT_NEAR(s.front()[0], 60.0f, 1e-3);  // the other end, 4 times (10, 0) beyond (20, 0)
}

TEST_F(Sorting, DegenerateSegmentsStoreNothingAndEmptyLevelsAreCrossed) {
    levels(95.0f, 107.0f, 2.0f);  // levels 96 to 106
    PUTLIN(5, 5, 5.0005f, 5, 96.0f);  // equal ends
    // Two separate lines at 100, then one at 104 past the empty 102.
    PUTLIN(0, 0, 10, 0, 100.0f);
    PUTLIN(10, 0, 20, 0, 100.0f);
    PUTLIN(0, 50, 10, 50, 100.0f);  // cut last: first in the list
    PUTLIN(0, 0, 30, 30, 104.0f);
    const auto stored = sort();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].elevation, 100.0f);
    EXPECT_NEAR(stored[0].segments.front()[1], 50.0f, 1e-3);  // the line holding the list's first segment
    EXPECT_EQ(stored[1].elevation, 100.0f);
    EXPECT_NEAR(stored[1].segments.front()[1], 0.0f, 1e-3);
    EXPECT_EQ(stored[2].elevation, 104.0f);
    // The level files are gone; the store stays for the later phases.
    EXPECT_FALSE(exists("HEADER"));
    EXPECT_FALSE(exists("LNKLST"));
    EXPECT_FALSE(exists("SORTER"));
    EXPECT_TRUE(rt::is_open(unit::conhed));
}

}  // namespace
