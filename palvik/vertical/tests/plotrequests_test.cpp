// Plot requests in the request file "KZPFTEMP", read back with the tests'
// own offsets (N at byte 0, X 2, Y 10, KVUD 18, KRSZ 20, NMSZ 22 of each
// 24-byte record, request k in record k + 1): figure points with lines and
// curve centres, the repeated marks, lines and curves that are not stored
// again, comments and shows with their characters, the range set, and the
// 16-bit limit of the request count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/vertical/plotrequests.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/tests/plot_fixture.h"
#include "runtime/fixtext.h"

namespace palvik_test {
namespace {

using namespace palvik;

struct Request {
    int N, KVUD, KRSZ, NMSZ;
    double X, Y;
};

class RequestsTest : public PlotJobTest {
protected:
    static void command(std::int16_t n, std::vector<double> fields) {
        decode(n, fields);
        KZPFL();
    }
    static void figure(std::int16_t n, const std::vector<std::int16_t>& entries) {
        command(n, {double(working_list(entries))});
    }
    // A text command: the line, with the scan at the "*" (where the checker
    // leaves it).
    static void text_command(std::int16_t n, std::string_view line, std::vector<double> fields) {
        set_line(line);
        LINECM.NCOL = static_cast<std::int16_t>(line.find('*') + 1);
        command(n, std::move(fields));
    }

    std::vector<Request> requests() {
        const std::string b = job_file("KZPFTEMP");
        std::vector<Request> out;
        for (int k = 1; k <= PLOTCM.NPREC; ++k) {
            const std::size_t at = static_cast<std::size_t>(k) * 24;
            out.push_back({le_i16(b, at), le_i16(b, at + 18), le_i16(b, at + 20), le_i16(b, at + 22), le_f64(b, at + 2),
                           le_f64(b, at + 10)});
        }
        return out;
    }
};

void expect_request(const Request& r, int n, int kvud, int krsz, int nmsz, double x, double y) {
    EXPECT_EQ(r.N, n);
    EXPECT_EQ(r.KVUD, kvud) << n;
    EXPECT_EQ(r.KRSZ, krsz) << n;
    EXPECT_EQ(r.NMSZ, nmsz) << n;
    EXPECT_EQ(r.X, x) << n;
    EXPECT_EQ(r.Y, y) << n;
}

TEST_F(RequestsTest, AFigureWithALineBackOnItselfStoresWhatItAdds) {
    PLOTCM.symbol_sizes = {12, 8, 10, 10};
    figure(cmd::kPlotLines, {3, 4, 3});
    // 3 with its marks, 4 with the line from 3; the last 3 carries nothing
    // (the line 4 to 3 is the line 3 to 4) and is not stored.
    auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    expect_request(r[0], 3, 0, 12, 8, 100, 100);
    expect_request(r[1], 4, 1, 12, 8, 0, 100);
    EXPECT_EQ(PLOTCM.request_file > 0, true);
    EXPECT_EQ(PLOTCM.ref_x, 0.0);  // the job origin
}

TEST_F(RequestsTest, TheSameFigureTwiceAddsNothing) {
    figure(cmd::kPlotLines, {1, 2});
    figure(cmd::kPlotLines, {1, 2});
    figure(cmd::kPlotLines, {2, 1});  // the same line the other way round
    auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    expect_request(r[0], 1, 0, 10, 10, 0, 0);
    expect_request(r[1], 2, 1, 10, 10, 100, 0);
}

TEST_F(RequestsTest, LargerMarksRaiseTheStoredOnes) {
    figure(cmd::kPlotPoints, {1, 2});
    PLOTCM.symbol_sizes = {30, 5, 10, 10};
    figure(cmd::kPlotPoints, {2});
    auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    expect_request(r[1], 2, 0, 30, 10, 100, 0);
}

TEST_F(RequestsTest, AShowEndsTheSearchForRepeatedMarks) {
    figure(cmd::kPlotLines, {1, 2});
    text_command(cmd::kPlotShow, "PLOT SHOW * PEN 2", {});
    figure(cmd::kPlotLines, {1, 2});
    auto r = requests();
    // The show's header and its six characters " PEN 2", then the figure
    // again with its marks and line.
    ASSERT_EQ(r.size(), 2u + 7u + 2u);
    EXPECT_EQ(r[2].N, kShowRequest);
    EXPECT_EQ(r[2].NMSZ, 6);
    EXPECT_EQ(r[2].X, 0.0);
    std::string text;
    for (int i = 3; i <= 8; ++i) {
        EXPECT_EQ(r[i].N, kShowRequest);
        text.push_back(rt::fixtext::char1(static_cast<std::int16_t>(r[i].KVUD)));
    }
    EXPECT_EQ(text, " PEN 2");
    expect_request(r[9], 1, 0, 10, 10, 0, 0);
    expect_request(r[10], 2, 1, 10, 10, 100, 0);
}

TEST_F(RequestsTest, CurveCentresCarryTheirSenseAndTicks) {
    // 2, centre 5 to the right, 4; then 4, centre 5 to the left, 2 in the
    // other figure's direction.
    figure(cmd::kPlotLines, {2, 5, kAttributeRight, 4});
    PLOTCM.symbol_sizes = {20, 10, 5, 5};
    figure(cmd::kPlotLines, {1, 5, kAttributeLeft, 3});
    auto r = requests();
    ASSERT_EQ(r.size(), 6u);
    expect_request(r[0], 2, 0, 10, 10, 100, 0);
    expect_request(r[1], 5, -1020, 10, 10, 50, 50);  // 1000 x -1 less twice the cross size
    expect_request(r[2], 4, 1, 10, 10, 0, 100);
    expect_request(r[3], 1, 0, 20, 10, 0, 0);
    // The centre was plotted before with larger marks: they stay, and this
    // one is stored for its curve only.
    expect_request(r[4], 5, -3040, 0, 0, 50, 50);
    expect_request(r[5], 3, 1, 20, 10, 100, 100);
}

TEST_F(RequestsTest, ACurveStoredAgainInEitherDirectionIsNotRepeated) {
    figure(cmd::kPlotLines, {2, 5, kAttributeRight, 4});
    figure(cmd::kPlotLines, {2, 5, kAttributeRight, 4});  // the same curve
    figure(cmd::kPlotLines, {4, 5, kAttributeLeft, 2});   // the same curve backwards
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(RequestsTest, AnUndefinedPointBreaksTheLine) {
    figure(cmd::kPlotLines, {1, 9, 2});
    auto r = requests();
    ASSERT_EQ(r.size(), 2u);
    expect_request(r[0], 1, 0, 10, 10, 0, 0);
    expect_request(r[1], 2, 0, 10, 10, 100, 0);  // no line from the undefined 9
    auto lines = new_screen_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  POINT     9 UNDEFINED"), lines.end());
}

TEST_F(RequestsTest, CommentsAtAPointAndOnThePaper) {
    // The shipped conventions put the vertical offset first.
    text_command(cmd::kPlotComment, "PLOT COMMENT 3 0.25 -1.5 * LOT 5", {3, kNullValue, 0.25, -1.5});
    text_command(cmd::kPlotComment, "PLOT COMMENT 0 0 0 *AB", {0, 0, 0, 0});
    auto r = requests();
    ASSERT_EQ(r.size(), 7u + 3u);
    EXPECT_EQ(r[0].N, kCommentRequest);
    EXPECT_EQ(r[0].X, 100.0);
    EXPECT_EQ(r[0].Y, 100.0);
    EXPECT_EQ(r[0].KVUD, -150);  // horizontal
    EXPECT_EQ(r[0].KRSZ, 25);    // vertical
    EXPECT_EQ(r[0].NMSZ, 6);
    EXPECT_EQ(r[7].X, kNullValue);
    EXPECT_EQ(r[7].NMSZ, 2);
    EXPECT_EQ(r[9].KVUD, rt::fixtext::word1('B'));
    EXPECT_EQ(r[9].X, kNullValue);
}

TEST_F(RequestsTest, ACommentNeedsItsTextAndADefinedPoint) {
    text_command(cmd::kPlotComment, "PLOT COMMENT 3 *", {3});
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" -------- WARNING", "  NO COMMENT TO PLOT"}));
    text_command(cmd::kPlotComment, "PLOT COMMENT 9 * X", {9});
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" ---------- ERROR", "  POINT     9 UNDEFINED"}));
    EXPECT_EQ(PLOTCM.NPREC, 0);
}

TEST_F(RequestsTest, TheRequestCountStopsAtItsLimit) {
    // A request file whose 32766th request is a show (the search for
    // repeated marks stops there).
    text_command(cmd::kPlotShow, "PLOT SHOW *", {});
    PlotRequest show;
    show.N = kShowRequest;
    show.X = 0.0;
    ASSERT_TRUE(write_request(32766, show));
    PLOTCM.NPREC = 32766;
    figure(cmd::kPlotLines, {1, 2});
    EXPECT_EQ(PLOTCM.NPREC, kMostRequests);  // 1 stored, 2 not
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" -------- WARNING", "  PLOT FILE FULL"}));
    text_command(cmd::kPlotComment, "PLOT COMMENT 1 * A", {1});
    EXPECT_EQ(new_screen_lines(), (std::vector<std::string>{" -------- WARNING", "  PLOT FILE FULL"}));
    EXPECT_EQ(PLOTCM.NPREC, kMostRequests);
    const std::string b = job_file("KZPFTEMP");
    EXPECT_EQ(b.size(), 32768u * 24u);
    EXPECT_EQ(le_i16(b, 32767u * 24u), 1);
}

TEST(RangeSet, NumbersFoundAddedAndWidened) {
    struct Case {
        std::string name;
        std::vector<std::pair<int, int>> ranges;
        int n, found;
        std::vector<std::pair<int, int>> after;
        int capacity = 100;
    };
    const Case cases[] = {
        {"empty", {}, 5, 0, {{5, 5}}},
        {"inside", {{5, 9}}, 7, 1, {{5, 9}}},
        {"just above", {{5, 6}}, 7, 0, {{5, 7}}},
        {"just below", {{5, 6}}, 4, 0, {{4, 6}}},
        {"apart", {{5, 6}}, 9, 0, {{5, 6}, {9, 9}}},
        {"between two, both widened", {{1, 3}, {5, 7}}, 4, 0, {{1, 4}, {4, 7}}},
        {"in a later range", {{1, 3}, {5, 7}}, 6, 1, {{1, 3}, {5, 7}}},
        {"full: not recorded", {{1, 1}, {5, 5}}, 10, 0, {{1, 1}, {5, 5}}, 2},
    };
    for (const auto& c : cases) {
        std::array<std::int16_t, 100> lo{}, hi{};
        auto nr = static_cast<std::int16_t>(c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            lo[i] = static_cast<std::int16_t>(c.ranges[i].first);
            hi[i] = static_cast<std::int16_t>(c.ranges[i].second);
        }
        std::int16_t found = -1;
        KZRGS(static_cast<std::int16_t>(c.n), found, lo, hi, static_cast<std::int16_t>(c.capacity), nr);
        EXPECT_EQ(found, c.found) << c.name;
        ASSERT_EQ(nr, static_cast<std::int16_t>(c.after.size())) << c.name;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(lo[i], c.after[i].first) << c.name;
            EXPECT_EQ(hi[i], c.after[i].second) << c.name;
        }
    }
}

}  // namespace
}  // namespace palvik_test
