// The traverse routines on a job: the work file and its codes, beginning a
// traverse, courses of each kind with the figure they build, the refusals
// and the mended faults of the courses, the checks and the storing of the
// adjustment, the refusals of the balancing, and what the reset of the
// blocks forgets. The work file and the figure file are read back with the
// tests' own offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/adjust.h"
#include "palvik/geometry/blocks.h"
#include "palvik/geometry/courses.h"
#include "palvik/geometry/traverse.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
constexpr double N = kNullValue;  // a placeholder that text followed

// A record of "TRAV.TMP" as the tests decode it: the word at byte 0, the
// reals at 2, 10, ... 58; 66 bytes a record.
struct WorkBytes {
    std::int16_t word = 0;
    double r[8] = {};
};

class TraverseTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        CTVIN();
        ASSERT_GE(TRAVCM.NTVFL, 0);
        new_screen_lines();
    }
    // The command with its decoded fields (internal radians), the rest 0, as
    // the checker leaves them; then its routine.
    void run(std::int16_t command, const std::vector<double>& fields) {
        decode(command, fields);
        JOBCM.last_working_entry = JOBCM.last_stored_entry;
        if (command == cmd::kBeginTraverse) {
            CTRAV();
        } else if (command >= cmd::kTraverseToPoint && command <= cmd::kCloseByDeflection) {
            CTCRS();
        } else if (command >= cmd::kCompassRule && command <= cmd::kLeastSquares) {
            std::int16_t ier = 1;
            CTRV1(ier);
            CTRV2(ier);
            CTRV3(ier);
        } else if (command == cmd::kReferenceAzimuths || command == cmd::kSecondReference) {
            CTRBA();
        } else if (command == cmd::kBalanceAngles) {
            CTBAL();
        } else {
            CTRWT();
        }
    }
    WorkBytes work(int record) {
        std::string b = job_file("TRAV.TMP");
        const std::size_t at = static_cast<std::size_t>(record - 1) * 66;
        WorkBytes w;
        w.word = le_i16(b, at);
        for (std::size_t i = 0; i < 8; ++i) w.r[i] = le_f64(b, at + 2 + 8 * i);
        return w;
    }
    // Figure entries 1 to LFGAD as the figure file holds them.
    std::vector<int> entries() {
        const int size = figure_record("KZ001KZF", 5);
        std::vector<int> e;
        for (int k = 1; k <= size; ++k) e.push_back(figure_record("KZ001KZF", k + 11));
        return e;
    }
    // Stored lists, written straight into the figure file.
    void store_lists(const std::vector<int>& all) {
        std::int16_t size = 0;
        PALSZ(1, 1, static_cast<std::int16_t>(all.size()), size);
        for (std::size_t k = 0; k < all.size(); ++k) {
            std::int16_t v = static_cast<std::int16_t>(all[k]);
            PALFA(1, 2, static_cast<std::int16_t>(k + 1), v);
        }
        JOBCM.last_stored_entry = JOBCM.last_working_entry = static_cast<std::int16_t>(all.size());
    }
    bool undefined(std::int16_t n) {
        double px = 0, py = 0;
        KZGET(static_cast<std::int16_t>(-n), px, py);
        return px >= kNullValue;
    }
    // BEGIN TRAVERSE, then courses by azimuth (from, to, internal azimuth,
    // distance) with the angle and distance codes given, the last of them the
    // closing course; the lines they printed.
    Lines traverse(std::initializer_list<std::array<double, 4>> courses, double acode = 1, double dcode = 1) {
        run(cmd::kBeginTraverse, {});
        std::size_t k = 0;
        for (const auto& c : courses) {
            const bool last = ++k == courses.size();
            run(last ? cmd::kCloseByAzimuth : cmd::kTraverseAzimuth, {c[0], c[1], c[2], c[3], acode, dcode});
        }
        return new_screen_lines();
    }
    // A square of SIDE run clockwise on the map from point 1 at the origin:
    // 1, 2 (north), 3, 4 and back west to 1; the closing course 4 to 1 is
    // CLOSING_LENGTH long.
    Lines square(double closing_length = 100.0, double side = 100.0, double acode = 1, double dcode = 1) {
        put_point(1, 0, 0);
        Lines lines = traverse(
            {{1, 2, kPi / 2, side}, {2, 3, 0, side}, {3, 4, 3 * kPi / 2, side}, {4, 1, kPi, closing_length}}, acode,
            dcode);
        EXPECT_EQ(TRAVCM.ITVSW, 3);
        return lines;
    }
};

TEST_F(TraverseTest, TheWorkFileStartsWithTheDefaultCodes) {
    EXPECT_EQ(job_file("TRAV.TMP").size(), 19u * 66u);
    struct Case {
        int record, word;
        double w[5];
    } cases[] = {
        {2, 2, {30, 2, 0.01, 0.05, 0}},     {7, 7, {15, 4, 0.01, 0.05, 0}},   {8, 8, {1, 2, 5, 4, 0.005}},
        {11, 11, {0.3, 4, 2, 8, 0.02}},     {13, 13, {0.3, 16, 2, 32, 0.02}}, {14, 2, {0.01, 0.03, 1, 0, 0}},
        {16, 4, {0.01, 0.015, 3, 0, 0}},    {17, 5, {0.033, 2, 1, 0, 0}},     {19, 7, {0.033, 2, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        WorkBytes w = work(c.record);
        EXPECT_EQ(w.word, c.word) << c.record;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w.r[i], c.w[i]) << c.record << " W" << i + 1;
    }
}

TEST_F(TraverseTest, SettingAndListingTheCodes) {
    run(cmd::kSetAngleCode, {14, 1, 2, 3, 4});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SELECTED CODE 14 IS NOT IN VALID RANGE"}));
    run(cmd::kSetAngleCode, {5, 1, 2, 3, 4, N, 6});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INCORRECT NUMBER OF PARAMETERS ENTERED"}));
    EXPECT_EQ(work(5).r[0], 15.0) << "record 5 keeps its factors";
    run(cmd::kSetDistanceCode, {1, 1, 2, 3});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SELECTED CODE  1 IS NOT IN VALID RANGE"}));
    // A direction code takes its fifth factor from field 7.
    run(cmd::kSetAngleCode, {9, 2, 3, 4, 5, N, 0.03});
    WorkBytes w = work(9);
    EXPECT_EQ(w.word, 9);
    EXPECT_EQ(w.r[0], 2.0);
    EXPECT_EQ(w.r[3], 5.0);
    EXPECT_EQ(w.r[4], 0.03);
    run(cmd::kSetDistanceCode, {6, 0.05, 3, 2});
    EXPECT_EQ(work(18).word, 6);
    EXPECT_EQ(work(18).r[0], 0.05);
    EXPECT_TRUE(new_screen_lines().empty());
    run(cmd::kListAngleCodes, {});
    Lines listing = new_screen_lines();
    ASSERT_GE(listing.size(), 32u);
    EXPECT_EQ(Lines(listing.begin(), listing.begin() + 8),
              (Lines{" ", "          VERNIER       ANGLE      CENTERING   TEMP GRADIENT",
                     "          READ TO    MEASUREMENT     ERROR     ACROSS SIGHT",
                     "   CODE  (SECONDS)     REPEATED     (FEET)      (DEG. F/FT)", "  ",
                     "     2     30.00           2.       0.0100        0.0500", "  ",
                     "     3     30.00           3.       0.0100        0.0500"}));
    EXPECT_NE(std::find(listing.begin(), listing.end(), "     9       2.00          3.           4.00         5.       0.0300"),
              listing.end());
    run(cmd::kListDistanceCodes, {});
    listing = new_screen_lines();
    EXPECT_NE(std::find(listing.begin(), listing.end(), "    6         0.0500          3.00          2."), listing.end());
}

TEST_F(TraverseTest, BeginningATraverse) {
    store_lists({5, 6, 10001, 7, 8, 10002});
    run(cmd::kBeginTraverse, {});
    EXPECT_EQ(TRAVCM.NFIG, 3);
    EXPECT_EQ(TRAVCM.ITVSW, 2);
    EXPECT_DOUBLE_EQ(TRAVCM.AZLST, kPi / 2) << "north, the user's zero direction";
    EXPECT_TRUE(new_screen_lines().empty()) << "announced with the first course";
    run(cmd::kBeginTraverse, {N, 2});
    EXPECT_EQ(new_screen_lines(), (Lines{" ", "  ...WARNING: A FIGURE     2 IS ALREADY STORED"}));
    EXPECT_EQ(TRAVCM.ITVSW, 2);
    run(cmd::kBeginTraverse, {N, 10000});
    EXPECT_EQ(new_screen_lines(),
              (Lines{" ---------- ERROR", "  FIG  10000 IS OUTSIDE THE VAILD RANGE OF FIG NUMBERS"}));
    EXPECT_EQ(TRAVCM.ITVSW, 1);
    run(cmd::kTraverseAzimuth, {7, 9, 0, 100, 1, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO PRECEEDING TRAVERSE COMMAND"}));
}

TEST_F(TraverseTest, FindingAndCopyingFigureEntries) {
    std::int16_t nfgad = -1, nprad = -1, found = 0;
    PALFF(1, nfgad, nprad, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(nfgad, 0);
    EXPECT_EQ(nprad, 0);
    store_lists({5, 6, 10001, 7, 8, 10002});
    PALFF(1, nfgad, nprad, found);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(nfgad, 3);
    EXPECT_EQ(nprad, 0);
    PALFF(2, nfgad, nprad, found);
    EXPECT_EQ(nfgad, 6);
    EXPECT_EQ(nprad, 3);
    std::int16_t last = 0;
    PALFS(4, 6, 4, last);
    EXPECT_EQ(last, 6);
    PALFS(4, 6, 1, last);  // down over the first list
    EXPECT_EQ(last, 3);
    EXPECT_EQ(entries(), (std::vector<int>{7, 8, 10002, 7, 8, 10002}));
}

TEST_F(TraverseTest, CoursesBuildTheTraverseAndItsFigure) {
    put_point(1, 0, 0);
    put_point(5, 30, 40);
    run(cmd::kBeginTraverse, {N, 7});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 1, 1});
    expect_point(2, 100, 0);
    EXPECT_EQ(new_screen_lines(), (Lines{"       2          0.0000        100.0000", ""}));
    WorkBytes r = work(20);
    EXPECT_EQ(r.word, 1);
    EXPECT_EQ(r.r[0], 0.0);          // azimuth
    EXPECT_EQ(r.r[2], 100.0);        // distance
    EXPECT_EQ(r.r[5], 100.0);        // dX
    EXPECT_EQ(r.r[4], 0.0);          // dY
    EXPECT_EQ(r.r[6] + r.r[7], 0.0);  // the sums before it
    EXPECT_NEAR(r.r[1], 2.349972988E-7, 1E-20);
    EXPECT_NEAR(r.r[3], 99.99800109863281 / ((100 - 1E-5) * (100 - 1E-5)), 1E-18);
    // An angle turned 90 degrees clockwise from the back direction (west):
    // north.
    run(cmd::kTraverseAngle, {2, 3, -kPi / 2 + 2 * kPi, 50, 1, 1});
    expect_point(3, 100, 50);
    r = work(21);
    EXPECT_NEAR(r.r[0], kPi / 2, 1E-12);
    EXPECT_EQ(r.r[7], 100.0);  // the sum of dX before it
    // To a stored point, with a deflection after it.
    run(cmd::kTraverseToPoint, {3, 5, 1, 1});
    run(cmd::kTraverseDeflection, {5, 6, 0, 10, 1, 1});
    double az = 0, d = 0;
    KZINV(100, 50, 30, 40, az, d);
    expect_point(6, 30 + 10 * std::cos(az), 40 + 10 * std::sin(az));
    EXPECT_EQ(entries(), (std::vector<int>{1, 2, 3, 5, 6, 10007}));
    EXPECT_EQ(TRAVCM.NPTS, 5);
    EXPECT_NEAR(TRAVCM.perimeter, 100 + 50 + d + 10, 1E-9);
}

TEST_F(TraverseTest, TheFirstCourseTurnsFromTheBacksight) {
    put_point(1, 0, 0);
    struct Case {
        std::int16_t command;
        double angle, expected;
    } cases[] = {
        {cmd::kTraverseAngle, 0, 0.3},               // back along the backsight
        {cmd::kTraverseDeflection, 0, 0.3 + kPi},    // the prolongation of the line from it
        {cmd::kTraverseAngle, kPi / 2, 0.3 + kPi / 2},
    };
    for (const auto& c : cases) {
        run(cmd::kBeginTraverse, {N, 3});
        run(cmd::kReferenceAzimuths, {0.3});
        run(c.command, {1, 2, c.angle, 10, 1, 1});
        EXPECT_NEAR(work(20).r[0], c.expected, 1E-12);
        expect_point(2, 10 * std::cos(c.expected), 10 * std::sin(c.expected), 1E-9);
    }
    // The vertical angle of field 12: a zenith angle of 100 degrees.
    run(cmd::kBeginTraverse, {N, 3});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 10, 1, 1, N, 0, N, 0, N, 1.7453292519943295});
    expect_point(2, 10 * std::cos(10 * kPi / 180), 0, 1E-9);
}

TEST_F(TraverseTest, AFirstCourseToAPointTakesItsOwnLengthForTheBacksight) {
    // Angle code 2 at its defaults (vernier 30", twice, centering 0.01 ft,
    // gradient 0.05) with both sights 500 long, worked from the formula:
    // e = 15", a = b = 0.01 / 500, t = 5.4E-7 * 0.05 * 1000.
    const double arcsec = 4.84813681109536E-6, e = 15 * arcsec, a = 0.01 / 500, t = 5.4E-7 * 0.05 * 1000;
    const double expected = (e * e + 2 * a * a) / 2 + t * t + 4 * a * a;
    put_point(1, 0, 0);
    put_point(2, 300, 400);
    // The distance code 5 is no backsight distance.
    run(cmd::kBeginTraverse, {});
    run(cmd::kTraverseToPoint, {1, 2, 2, 5});
    EXPECT_NEAR(work(20).r[1], expected, 1E-18);
    // The same course by its azimuth gets the same weight.
    run(cmd::kBeginTraverse, {});
    run(cmd::kTraverseAzimuth, {1, 2, std::atan2(400.0, 300.0), 500, 2, 5});
    EXPECT_NEAR(work(20).r[1], expected, 1E-18);
}

TEST_F(TraverseTest, ReferenceDirections) {
    run(cmd::kBeginTraverse, {});
    run(cmd::kReferenceAzimuths, {1.5});
    EXPECT_EQ(TRAVCM.AZLST, 1.5);
    EXPECT_EQ(TRAVCM.AZCLS, kNullValue);
    run(cmd::kReferenceAzimuths, {1.5, N, 2.5});
    EXPECT_EQ(TRAVCM.AZCLS, 2.5);
    run(cmd::kSecondReference, {0.7});
    EXPECT_EQ(TRAVCM.second_reference, 0.7);
    run(cmd::kBeginTraverse, {});
    EXPECT_EQ(TRAVCM.AZCLS, kNullValue) << "a new traverse forgets them";
}

TEST_F(TraverseTest, ARefusedCourseLeavesItsPointUndefinedAndTheTraverseGoesOn) {
    put_point(1, 0, 0);
    put_point(9, 5, 5);
    run(cmd::kBeginTraverse, {});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 1, 1});
    new_screen_lines();
    run(cmd::kTraverseAzimuth, {1, 9, 0, 100, 1, 1});  // 1 is not the last point
    Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              (Lines{" ---------- ERROR", "  REFERENCE PT    1, IS NOT THE SAME AS LAST PT     2"}));
    EXPECT_TRUE(undefined(9));
    EXPECT_EQ(TRAVCM.ITVSW, 2);
    EXPECT_EQ(TRAVCM.NPTS, 2);
    run(cmd::kTraverseAzimuth, {2, 3, kPi / 2, 100, 1, 1});
    expect_point(3, 100, 100);
    EXPECT_EQ(entries(), (std::vector<int>{1, 2, 3, 10001}));
}

TEST_F(TraverseTest, TheFigureIsReplacedAndKeptAtTheEndOfTheLists) {
    // Figure 2 exists between two others; the traverse replaces it.
    store_lists({5, 6, 10001, 7, 8, 9, 10002, 10, 11, 10003});
    put_point(1, 0, 0);
    run(cmd::kBeginTraverse, {N, 2});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 1, 1});
    EXPECT_EQ(entries(), (std::vector<int>{5, 6, 10001, 10, 11, 10003, 1, 2, 10002}));
    // Another list stored after it: the next course brings it back to the
    // end, and the entries freed there are zero.
    std::vector<int> now = entries();
    now.insert(now.end(), {12, 13, 14, 10004});
    store_lists(now);
    run(cmd::kTraverseAzimuth, {2, 3, kPi / 2, 100, 1, 1});
    EXPECT_EQ(entries(), (std::vector<int>{5, 6, 10001, 10, 11, 10003, 12, 13, 14, 10004, 1, 2, 3, 10002}));
    EXPECT_EQ(JOBCM.last_stored_entry, 14);
    EXPECT_EQ(figure_record("KZ001KZF", 14 + 11 + 1), 0) << "the entry freed past the end";
}

TEST_F(TraverseTest, AClosingCourseReportsTheMisclosure) {
    // Perimeter 400, closing distance 0.04 east of the start: 1 in 10000.
    Lines lines = square(99.97, 100.01);
    ASSERT_GE(lines.size(), 4u);
    // Due east, whatever the last bit of its northing.
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"    CLOSING COURSE  DIST=    0.0400  BRG= S 90- 0- 0.00 E", "",
                     "    ERROR OF CLOSURE RATIO= 1 IN    10000.0000", "  "}));
    EXPECT_EQ(entries(), (std::vector<int>{1, 2, 3, 4, 1, 10001}));
    EXPECT_EQ(TRAVCM.NPTS, 5);
    EXPECT_NEAR(TRAVCM.perimeter, 0.04, 1E-9);
    EXPECT_NEAR(std::remainder(TRAVCM.closing_azimuth, 2 * kPi), 0.0, 1E-9) << "from the known point to the computed one";
    EXPECT_EQ(TRAVCM.AZCLS, kNullValue) << "no closing reference was given";
    // A perfect closure has no finite ratio.
    lines = square(100.0);
    EXPECT_EQ(lines[lines.size() - 2], "    ERROR OF CLOSURE RATIO= 1 IN**************");
    run(cmd::kTraverseAzimuth, {1, 5, 0, 10, 1, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO PRECEEDING TRAVERSE COMMAND"}));
}

TEST_F(TraverseTest, MendedFaultsOfTheCourses) {
    put_point(1, 0, 0);
    put_point(8, 7, 7);
    run(cmd::kBeginTraverse, {});
    // A course of no length has no weights: refused, its point undefined,
    // nothing written.
    run(cmd::kTraverseAzimuth, {1, 8, 0, 0, 2, 2});
    EXPECT_EQ(new_screen_lines(),
              (Lines{" ", "  THIS TRAVERSE WILL BE STORED AS FIGURE     1", " ---------- ERROR", "  DISTANCE IS ZERO",
                     " -------- WARNING", "  POINT     8 CHANGED  ", "          PREVIOUS VALUE WAS",
                     "                 7.0000         7.0000"}));
    EXPECT_TRUE(undefined(8));
    EXPECT_EQ(TRAVCM.NPTS, 0);
    EXPECT_EQ(job_file("TRAV.TMP").size(), 19u * 66u);
    // Codes above their ranges.
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 14, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SELECTED CODE 14 IS NOT IN VALID RANGE"}));
    run(cmd::kTraverseToPoint, {1, 8, 1, 8});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  SELECTED CODE  8 IS NOT IN VALID RANGE"}));
    // A negative distance: the reverse direction, the length positive.
    run(cmd::kTraverseAzimuth, {1, 2, 0, -100, 1, 1});
    expect_point(2, -100, 0);
    EXPECT_NEAR(work(20).r[0], kPi, 1E-12);
    EXPECT_EQ(work(20).r[2], 100.0);
    EXPECT_EQ(work(20).r[5], -100.0);
    // The closing course by coordinates takes them in the order points are
    // typed: northing (Y) first with the built-in conventions.
    run(cmd::kCloseByCoordinates, {2, 1, 0.03, 0.04, 1, 1});
    EXPECT_NEAR(work(21).r[5], 0.04 + 100, 1E-12);  // dX: from -100 to the typed easting
    EXPECT_NEAR(work(21).r[4], 0.03, 1E-12);
    EXPECT_NEAR(TRAVCM.perimeter, 0.05, 1E-12);
}

TEST_F(TraverseTest, AFigureDeletedUnderTheTraverse) {
    put_point(1, 0, 0);
    run(cmd::kBeginTraverse, {N, 4});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 1, 1});
    store_lists({});
    std::int16_t size = 0;
    PALSZ(1, 1, 0, size);
    new_screen_lines();
    run(cmd::kTraverseAzimuth, {2, 3, 0, 100, 1, 1});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  FIGURE     4 NO LONGER EXISTS"}));
    EXPECT_EQ(TRAVCM.ITVSW, 1);
}

TEST_F(TraverseTest, AClosingPointThatIsNotStored) {
    put_point(1, 0, 0);
    run(cmd::kBeginTraverse, {});
    run(cmd::kTraverseAzimuth, {1, 2, 0, 100, 1, 1});
    new_screen_lines();
    run(cmd::kCloseByAzimuth, {2, 9, kPi, 100, 1, 1});
    EXPECT_EQ(new_screen_lines(),
              (Lines{" ---------- ERROR", "  POINT     9 UNDEFINED", " ---------- ERROR", "  POINT NOT STORED TO CLOSE ON"}));
    EXPECT_EQ(TRAVCM.ITVSW, 1);
    EXPECT_EQ(entries(), (std::vector<int>{1, 2, 10001}));
}

TEST_F(TraverseTest, TheAdjustmentChecksItsTraverse) {
    put_point(1, 0, 0);
    run(cmd::kCompassRule, {});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO LAST COURSE STORED"}));
    // Two courses out and back are not enough.
    traverse({{1, 2, 0, 100}, {2, 1, kPi, 100}});
    run(cmd::kCompassRule, {});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  TRAVERSE FIG     1  DOES NOT CONTAIN AT LEAST 4 PTS"}));
    // A traverse that closes elsewhere.
    put_point(7, 100, 100);
    traverse({{1, 2, 0, 100}, {2, 3, 0, 100}, {3, 7, kPi / 2, 100}});
    run(cmd::kTransitRule, {});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  FIRST PT    1 IS DIFFERENT FROM LAST PT    7"}));
    // A triangle back to its start is accepted.
    traverse({{1, 2, 0, 100}, {2, 3, 2 * kPi / 3, 100}, {3, 1, 4 * kPi / 3, 100.02}});
    run(cmd::kCompassRule, {});
    Lines lines = new_screen_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " * COORDINATES BY COMPASS RULE"), lines.end());
    EXPECT_EQ(lines.back(), "       1         0.0000         0.0000");
}

TEST_F(TraverseTest, WhereTheAdjustedPointsGo) {
    square(100.04);
    const std::vector<int> traverse = {1, 2, 3, 4, 1, 10001};
    // Only the report: nothing stored, the traverse's own numbers shown.
    run(cmd::kCompassRule, {});
    Lines report = new_screen_lines();
    EXPECT_EQ(entries(), traverse);
    expect_point(2, 0, 100);
    EXPECT_NE(std::find(report.begin(), report.end(), "       2       100.0000         0.0100"), report.end());
    // In place: the traverse's own points take the adjusted coordinates.
    run(cmd::kCompassRule, {N, 1});
    expect_point(2, 0.04 * 100 / 400.04, 100, 1E-8);
    expect_point(1, 0, 0);
    EXPECT_EQ(entries(), traverse);
    // From 101 with a step of 0 (1) as a new figure, announced.
    run(cmd::kCompassRule, {N, 101, N, 0});
    report = new_screen_lines();
    EXPECT_NE(std::find(report.begin(), report.end(), "  ADJUSTED POINTS WILL BE STORED AS FIGURE     2"), report.end());
    std::vector<int> expected = traverse;
    expected.insert(expected.end(), {101, 102, 103, 104, 101, 10002});
    EXPECT_EQ(entries(), expected);
    expect_point(102, 0.04 * 100 / 400.04, 100, 1E-8);
    // A step of 2.7 is 2; figure 2 given again is replaced.
    run(cmd::kTransitRule, {N, 201, N, 2.7, N, 2});
    expected = traverse;
    expected.insert(expected.end(), {201, 203, 205, 207, 201, 10002});
    EXPECT_EQ(entries(), expected);
    // A step that cuts to 0, and one that runs past 9999.
    new_screen_lines();
    run(cmd::kCompassRule, {N, 301, N, 0.5});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  STEP OF PT NUMBERS IS ZERO"}));
    run(cmd::kCompassRule, {N, 9990, N, 4});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NOT ENOUGH PTS TO STORE ADJUSTED TRAVERSE"}));
    run(cmd::kCompassRule, {N, 10000});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  PT  10000 IS NOT IN VALID RANGE"}));
    run(cmd::kCompassRule, {N, 301, N, 1, N, 10000});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  FIG  10000 IS NOT IN VALID RANGE"}));
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(undefined(301));
    // Angle code 2 keeps its factors through the adjustments.
    EXPECT_EQ(work(2).word, 2);
    EXPECT_EQ(work(2).r[0], 30.0);
    EXPECT_EQ(work(1).word, 0) << "the first hand-over record";
}

TEST_F(TraverseTest, AnAdjustmentThatCannotBeSolvedStoresNothing) {
    // Every distance fixed (typed deviations of 0): no Crandall solution.
    square(100.04, 100, 1, 0);
    const std::vector<int> figures = entries();
    run(cmd::kCrandallMethod, {N, 101});
    EXPECT_EQ(new_screen_lines(), (Lines{" ERROR: NO SOLUTION, COURSES PARALLEL, CHECK DATA"}));
    EXPECT_EQ(entries(), figures);
    EXPECT_TRUE(undefined(101));
    // The compass rule has no such system; with the distances fixed it
    // corrects nothing, and says how much is fixed.
    run(cmd::kCompassRule, {});
    Lines report = new_screen_lines();
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(Lines(report.begin(), report.begin() + 3),
              (Lines{" ", "    PERIMETER (ADJUSTED)=          0.0000", "    PERIMETER (FIXED)=           400.0400"}));
    // Every angle fixed as well.
    square(100.04, 100, 0, 1);
    run(cmd::kLeastSquares, {N, 101});
    EXPECT_EQ(new_screen_lines(), (Lines{" ERROR: ALL SIDES FIXED, CHECK DATA"}));
    EXPECT_TRUE(undefined(101));
}

TEST_F(TraverseTest, BalancingRefusesWhatItCannotBalance) {
    run(cmd::kBalanceAngles, {1, kPi / 2});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO PRECEEDING TRAVERSE COMMAND"}));
    put_point(1, 0, 0);
    put_point(9, 0.03, 0.04);
    run(cmd::kBeginTraverse, {});
    new_screen_lines();
    run(cmd::kBalanceAngles, {1, kPi / 2});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  LAST COURSE OF TRAVERSE NOT ENTERED YET"}));
    // A traverse of its closing course alone turns no angle.
    run(cmd::kCloseByAzimuth, {1, 9, 0, 0.05, 1, 1});
    new_screen_lines();
    run(cmd::kBalanceAngles, {1, kPi / 2});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO ANGLES IN TRAVERSE TO BALANCE"}));
    // No angle can be adjusted (typed deviations of 0): said, and nothing
    // changes.
    square(100.04, 100, 0, 1);
    // The closing angle 270 less 10 seconds, turned clockwise (internally
    // the negative turn).
    const double closing = kPi / 2 + 10 * 4.84813681109536E-6;
    run(cmd::kBalanceAngles, {1, closing});
    EXPECT_EQ(new_screen_lines(), (Lines{" ", "  CLOSING ANGULAR DEVIATION (SEC) =     10.00", " -------- WARNING",
                                         "  NO ADJUSTABLE ANGLES, NOTHING CHANGED"}));
    expect_point(3, 100, 100);
    // The figure deleted after the closing course.
    square(100.04);
    std::int16_t size = 0;
    PALSZ(1, 1, 0, size);
    JOBCM.last_stored_entry = 0;
    run(cmd::kBalanceAngles, {1, closing});
    Lines lines = new_screen_lines();
    char gone[40];
    std::snprintf(gone, sizeof gone, "  FIGURE %5d NO LONGER EXISTS", TRAVCM.NFIG);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{" ---------- ERROR", gone}));
    expect_point(3, 100, 100);
}

TEST_F(TraverseTest, ADeviationBelowAHundredthOfASecondChangesNothing) {
    square(100.04);
    const WorkBytes before = work(22);
    // The square's exterior angles are 270 each; the closing angle 270 less
    // 0.004 seconds, turned clockwise (internal: counter-clockwise negative).
    run(cmd::kBalanceAngles, {1, -(3 * kPi / 2 - 0.004 * 4.84813681109536E-6) + 2 * kPi});
    Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  CLOSING ANGULAR DEVIATION (SEC) =      0.00");
    EXPECT_EQ(work(22).r[0], before.r[0]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  CLOSING COURSE  DIST=    0.0400  BRG= N 90- 0- 0.00 W"),
              lines.end());
}

// The figure entry the last course wrote, which the course trace shows, is
// forgotten with the geometry's blocks: the next case's trace starts as the
// program loads.
TEST_F(TraverseTest, TheResetForgetsTheEntryTheLastCourseWrote) {
    square();
    reset_geometry_blocks();
    UNITCM.ITRSW = 1;
    run(cmd::kTraverseAzimuth, {1, 2, kPi / 2, 100, 1, 1});
    UNITCM.ITRSW = 2;
    const Lines lines = new_screen_lines();
    const auto traced = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.find(" LFGA=") != std::string::npos; });
    ASSERT_NE(traced, lines.end());
    EXPECT_NE(traced->find(" LFGA=    0,"), std::string::npos) << *traced;
}

}  // namespace
}  // namespace palvik_test
