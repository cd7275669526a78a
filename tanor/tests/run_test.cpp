// TANOR end to end with the tablet simulator: the section file compared
// byte for byte with the lines its layouts give, the screens of a section,
// the dialogs, what is refused when typed or digitized, and every end.
#include <signal.h>

#include <string>
#include <vector>

#include "tanor/tests/tanor_run.h"

namespace {

using namespace tanor_test;
using testkit::Terminal;

// The section lines of the tests, written from the layouts
// "(1X,'EXIST   ',7F10.2)" and "(1X,'*',17X,6F10.2)".
const std::string kFourPoints =
    " EXIST      1234.50    -50.00    100.00    -30.00    100.10      0.00    100.20\n"
    " *                      50.00    100.30\n";

// Section 12+34.50: the centre line at (5000, 5000), the right point 50 feet
// to its right at elevation 100.3, the left point 50 feet to its left at
// elevation 100; three points stepped up by the interval of 0.1 reach the
// right point's elevation (100 + 0.1 + 0.1 + 0.1 is not 100.3 in 32 bits).
const Point kCentre{5000, 5000}, kRight{5500, 5000}, kLeft{4500, 5000};

void four_points(Tanor& t) {
    t.start("1234.5", kCentre, "100.3", kRight, "100", kLeft);
    t.point({4700, 5000}, 1);
    t.point({5000, 5000}, 1);
    t.point({5500, 5000}, 1);
    t.end_section();
}

TEST(Sections, FourPointsAreAFirstLineAndAContinuationLine) {
    Tanor t;
    t.scale();
    four_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
    EXPECT_EQ(t.screen().line(19), "") << "no NO MATCH";
    EXPECT_EQ(r.output.find("NO MATCH"), std::string::npos);
}

}  // namespace
