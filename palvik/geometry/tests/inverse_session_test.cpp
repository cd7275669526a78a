// The inverse and area commands end to end: a lot with straight courses and
// a half circle turning left and right, a traverse for angles and
// deflections, a 3-4-5 course for bearings, and the open-list error. The
// expected lines were written from the report layouts with values worked
// out apart from the program: the areas by the coordinate area formula over
// the boundary with the arc sampled densely, the arc length pi r, the
// bearing of (300, 400) as atan(3/4) = 36-52-11.63.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::blocks;
using palvik_session::kNineOClock;
using palvik_session::palvik;
using palvik_session::text;

// The lot: 1 (N 0, E 0), 2 (0, 200), 3 (100, 200), the centre 4 (100, 100)
// of a half circle of radius 100 from 3 to 5 (100, 0), and back to 1.
const std::string kLot = text({"START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200", "POINT 3 100 200",
                               "POINT 4 100 100", "POINT 5 100 0", "POINT 6 400 300"});
constexpr int kLotLines = 7;

TEST(InverseSession, AreaOfALotWithAnArcLeftAndRight) {
    auto r = palvik(kLot + text({"AREA AZIMUTHS 1 2 3 C 4 L 5 1", "AREA 1 2 3 C 4 R 5 1", "AREA BEARINGS 1 6 2 1",
                                 "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLotLines + 3));
    // Left: the half circle bulges out of the 200 by 100 rectangle,
    // 20000 + pi 100^2 / 2 square feet.
    EXPECT_EQ(b[kLotLines], text({
                                " AREA AZIMUTHS",
                                "       1         0.0000         0.0000",
                                "                                              90- 0- 0.00       200.0000",
                                "       2         0.0000       200.0000",
                                "                                               0- 0- 0.00       100.0000",
                                "       3       100.0000       200.0000",
                                "                                             270- 0- 0.00       100.0000",
                                " ",
                                " CC    4       100.0000       100.0000 DELTA=180- 0- 0.00 L L=  314.1593",
                                "",  // the empty record after the arc line
                                "                                             270- 0- 0.00       100.0000",
                                "       5       100.0000         0.0000",
                                "                                             180- 0- 0.00       100.0000",
                                "       1         0.0000         0.0000",
                                " ",
                                "              AREA=     35707.9633 SQ.FT.=    0.819742040 ACRES",
                                " ",
                            }));
    // Right: the half circle is cut into it, 20000 - pi 100^2 / 2.
    EXPECT_EQ(b[kLotLines + 1],
              text({" AREA", " ", "              AREA=      4292.0367 SQ.FT.=    0.098531605 ACRES", " "}));
    // Bearings of the triangle 1, 6 (N 400, E 300), 2: N 36-52-11.63 E for
    // 500 feet, area 200 * 400 / 2 = 40000.
    const std::string& tri = b[kLotLines + 2];
    EXPECT_NE(tri.find("\n                                            N 36-52-11.63 E      500.0000\n"), std::string::npos)
        << tri;
    EXPECT_NE(tri.find("\n              AREA=     40000.0000 SQ.FT.=    0.918273646 ACRES\n"), std::string::npos) << tri;
}

TEST(InverseSession, CoursesDistancesAnglesAndDeflections) {
    auto r = palvik(kLot + text({"INVERSE DISTANCES 1 2", "INVERSE AZIMUTHS 1 6", "INVERSE BEARINGS 1 6",
                                 "COURSE ANGLES 1 2 3", "COURSE DEFLECTIONS 1 2 3", "COURSE AZIMUTHS 3 C 4 R 5",
                                 "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLotLines + 6));
    EXPECT_EQ(b[kLotLines], text({" INVERSE DISTANCES", "     FROM PT    1 TO PT    2 DIST=      200.0000 FT.", " "}));
    EXPECT_EQ(b[kLotLines + 1],
              text({" INVERSE AZIMUTHS", "    FROM PT    1 TO PT    6  AZ=   36-52-11.63   DIST=      500.0000", " "}));
    EXPECT_EQ(b[kLotLines + 2],
              text({" INVERSE BEARINGS", "    FROM PT    1 TO PT    6 BRG= N 36-52-11.63 E DIST=      500.0000", " "}));
    // East, then north: the angle at 2 from the line back to 1 is 90
    // degrees, and the course turns 90 degrees left.
    EXPECT_EQ(b[kLotLines + 3], text({
                                    " COURSE ANGLES",
                                    "       1         0.0000         0.0000",
                                    "                                                     DIST=      200.0000",
                                    "       2         0.0000       200.0000        90- 0- 0.00  ",
                                    "                                                     DIST=      100.0000",
                                    "       3       100.0000       200.0000",
                                    " ",
                                }));
    EXPECT_EQ(b[kLotLines + 4], text({
                                    " COURSE DEFLECTIONS",
                                    "       1         0.0000         0.0000",
                                    "                                                     DIST=      200.0000",
                                    "       2         0.0000       200.0000        90- 0- 0.00 L",
                                    "                                                     DIST=      100.0000",
                                    "       3       100.0000       200.0000",
                                    " ",
                                }));
    // An arc listing without an area: the centre is shown on its arc line.
    EXPECT_EQ(b[kLotLines + 5], text({
                                    " COURSE AZIMUTHS",
                                    "       3       100.0000       200.0000",
                                    "                                             270- 0- 0.00       100.0000",
                                    " ",
                                    " CC    4       100.0000       100.0000 DELTA=180- 0- 0.00 R L=  314.1593",
                                    "",  // the empty record after the arc line
                                    "                                             270- 0- 0.00       100.0000",
                                    "       5       100.0000         0.0000",
                                    " ",
                                }));
}

TEST(InverseSession, OpenListsAndUnequalRadiiAreReported) {
    // The error ceiling raised, so that the first error does not turn to
    // edit mode.
    auto r = palvik(kLot + text({"SET MAXIMUM ERRORS 10", "AREA 1 2 3", "AREA 1 2 3 C 4 L 6 1", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), static_cast<std::size_t>(kLotLines + 3));
    b.erase(b.begin() + kLotLines);
    EXPECT_EQ(b[kLotLines], text({" AREA", " ---------- ERROR", "  FIRST POINT DIFFERENT FROM LAST"}));
    // 4 to 6 is 360.5551 against the radius 100: reported, and the area
    // still comes out.
    const std::string& arc = b[kLotLines + 1];
    EXPECT_NE(arc.find(" ---------- ERROR\n  ***  RADIUS DO NOT MATCH  ***\n"), std::string::npos) << arc;
    EXPECT_NE(arc.find("AREA="), std::string::npos) << arc;
    EXPECT_NE(r.output.find("     2 ERROR(S) DURING RUN"), std::string::npos);
}

}  // namespace
