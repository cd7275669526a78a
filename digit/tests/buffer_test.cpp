// The point buffer over a data file of its own: the lines each kind of
// feature writes, the half dump of a full buffer, deleting and showing the
// last point. Expected lines are laid out here from the feature layouts
// with the C library's own number formatting.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "digit/buffer.h"
#include "digit/run.h"
#include "digit/tests/feature_lines.h"
#include "runtime/units.h"
#include "services/screen.h"
#include "services/tests/screen_fixture.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace {

using digit::PBUFCM;
using namespace digit_test;

// Point k of the tests' features.
double x_of(int k) { return 100.0 + k; }
double y_of(int k) { return 200.0 + k * 0.5; }
double z_of(int k) { return -k * 0.25; }

class Buffer : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        reset_screen_blocks();
        digit::reset_blocks();
        rt::OpenSpec spec;
        spec.name = "OUT.DAT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(digit::DGUNCM.data, spec), rt::IOS_OK);
        screen_ = std::make_unique<CapturedScreen>(folder_ + "/screen.out");
    }
    void TearDown() override {
        screen_.reset();
        EXPECT_EQ(rt::close(digit::DGUNCM.data), rt::IOS_OK);
        TempFolderTest::TearDown();
    }
    std::string written() {
        EXPECT_EQ(rt::flush(digit::DGUNCM.data), rt::IOS_OK);
        return testkit::read_file(folder_ + "/OUT.DAT");
    }
    std::string screen() { return screen_->take(); }
    static void put(int from, int to) {
        for (int k = from; k <= to; ++k)
            digit::PUTCRD(static_cast<float>(x_of(k)), static_cast<float>(y_of(k)), static_cast<float>(z_of(k)));
    }

    std::unique_ptr<CapturedScreen> screen_;
};

// Points from..to of the tests' features, and their lines.
std::vector<MapPoint> points(int from, int to) {
    std::vector<MapPoint> p;
    for (int k = from; k <= to; ++k) p.push_back({x_of(k), y_of(k), z_of(k)});
    return p;
}
std::string lines_of(std::int16_t kind, int from, int to, bool first) {
    return feature_lines(static_cast<Feature>(kind), points(from, to), first, 42.5);
}

TEST_F(Buffer, EachKindWritesItsLines) {
    const struct {
        std::int16_t kind;
        int points;
        std::string expected;
    } cases[] = {
        // PATH: two points a line, X, Y, Z.
        {digit::kPathFeature, 5,
         " PATH                  101.00    200.50     -0.25    102.00    201.00     -0.50\n"
         " *                     103.00    201.50     -0.75    104.00    202.00     -1.00\n"
         " *                     105.00    202.50     -1.25\n"},
        {digit::kPointsFeature, 1, " POINTS                101.00    200.50     -0.25\n"},
        // CONTOUR: the elevation after the first point, then three points a line.
        {digit::kContourFeature, 4,
         " CONTOUR     101.00    200.50     42.50    102.00    201.00    103.00    201.50\n"
         " *                     104.00    202.00\n"},
        {digit::kBoundaryFeature, 3,
         " DEFINE_BOUNDARY    101.00    200.50\n"
         "     INVERSE    102.00    201.00\n"
         "     INVERSE    103.00    201.50\n"},
        // An empty feature writes nothing.
        {digit::kPathFeature, 0, ""},
        {digit::kContourFeature, 0, ""},
        {digit::kBoundaryFeature, 0, ""},
    };
    std::string expected;
    for (const auto& c : cases) {
        digit::INTCRD(c.kind, 42.5f);
        put(1, c.points);
        digit::DMPALL();
        EXPECT_EQ(PBUFCM.count, 0);
        expected += c.expected;
        EXPECT_EQ(written(), expected) << "kind " << c.kind << ", " << c.points << " points";
    }
}

TEST_F(Buffer, The101stPointWritesTheFirst48AndKeepsTheRest) {
    const struct {
        std::int16_t kind;
        int lines;
    } cases[] = {
        {digit::kPathFeature, 24},
        {digit::kPointsFeature, 24},
        {digit::kContourFeature, 16},
        {digit::kBoundaryFeature, 48},
    };
    std::string expected;
    for (const auto& c : cases) {
        digit::INTCRD(c.kind, 42.5f);
        put(1, 100);
        EXPECT_EQ(written(), expected) << c.kind;
        put(101, 101);
        const std::string half = lines_of(c.kind, 1, 48, true);
        EXPECT_EQ(std::count(half.begin(), half.end(), '\n'), c.lines);
        expected += half;
        EXPECT_EQ(written(), expected) << c.kind;
        EXPECT_EQ(PBUFCM.count, 53);
        EXPECT_EQ(PBUFCM.feature_count, 101);
        EXPECT_FLOAT_EQ(PBUFCM.x[0], static_cast<float>(x_of(49)));
        EXPECT_FLOAT_EQ(PBUFCM.y[52], static_cast<float>(y_of(101)));
        EXPECT_FALSE(PBUFCM.first);
        // The rest follow as continuation lines.
        digit::DMPALL();
        expected += lines_of(c.kind, 49, 101, false);
        EXPECT_EQ(written(), expected) << c.kind;
    }
}

TEST_F(Buffer, DeleteTakesOnlyPointsOfTheBuffer) {
    digit::INTCRD(digit::kPathFeature, 0.0f);
    put(1, 101);
    const std::string half = written();
    for (int k = 0; k < 53; ++k) digit::DELCRD();
    EXPECT_EQ(PBUFCM.count, 0);
    EXPECT_EQ(PBUFCM.feature_count, 48);
    screen();
    // Written points cannot be deleted.
    digit::DELCRD();
    EXPECT_EQ(PBUFCM.feature_count, 0);
    EXPECT_NE(screen().find("BUFFER EMPTY - cannot delete point"), std::string::npos);
    digit::DMPALL();
    EXPECT_EQ(written(), half);
}

TEST_F(Buffer, TheLastPointIsShownWithTheFeaturesNumber) {
    digit::INTCRD(digit::kContourFeature, 0.0f);
    put(1, 101);
    screen();
    digit::DSPCRD();
    EXPECT_NE(screen().find(" 101 X =     201.00      Y =     250.50      ELEV =     -25.25"), std::string::npos);
    // With an empty buffer the line is only cleared.
    digit::INTCRD(digit::kContourFeature, 0.0f);
    digit::DSPCRD();
    EXPECT_EQ(screen().find(" X = "), std::string::npos);
}

}  // namespace
