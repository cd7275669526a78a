// The curve, stationing and stake-out commands end to end, typed by their
// words: the textbook curve of radius 1000 turning 30 degrees right (T =
// 1000 tan 15 = 267.9492, L = 1000 pi / 6 = 523.5988, E = 1000 / cos 15 -
// 1000 = 35.2762, long chord 2000 sin 15 = 517.6381, degree by chord
// 2 asin(0.05) = 5-43-55.08, by arc 0.1 rad = 5-43-46.48), its alignment
// listing with points every 100 feet (on the arc at C + R along the angle
// (s - PC) / R, worked out apart), the deflection table at 50-foot
// stations (deflection s / 2R, chord 2R sin(s / 2R)), points set out and
// stationed back, a simple curve of 5 degrees, and station texts in
// reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::blocks;
using palvik_session::palvik;
using palvik_session::text;

// B (N 5000, E 4000), the PI (N 5000, E 5000), F 1000 from the PI at
// azimuth 120; the curve's PC 4, radius point 5, PT 6; B at 100+00.
const std::string kCurve = text({"START OF RUN 1 2 1", "POINT 1 5000 4000", "POINT 2 5000 5000",
                                 "POINT 3 4500 5866.025404", "ALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 10000 0"});
constexpr std::size_t kCurveLines = 5;
const std::string kAlignment = "(1 4 C 5 R 6 3)";
// The data of its arc in a listing.
const std::string kArcData = text({" CC    5      4000.0000      4732.0508    RAD= 1000.0000   30- 0- 0.00 R", " ",
                                   "  DEGREE (CHORD)=  5-43-55.08   DEGREE (ARC)=  5-43-46.48   L=  523.5988", "",
                                   " PI           5000.0000      5000.0000    TAN=  267.9492   EXT=  35.2762", ""});

std::vector<std::string> session(const std::string& typed) {
    auto r = palvik(kCurve + typed + text({"E O R", "E O S"}));
    EXPECT_EQ(r.exit_status, 0) << r.output;
    return blocks(r.output);
}

TEST(AlignmentSession, TheTextbookCurveAndItsListing) {
    auto b = session(text({"STATION ALIGNMENT " + kAlignment + " 1 10000 100"}));
    ASSERT_GT(b.size(), kCurveLines + 1);
    EXPECT_EQ(b[kCurveLines - 1], text({" ALIGNMENT CURVE",
                                        " ",
                                        " CURVE    1  SIGN  1   R=  1000.0000   TAN=   267.9492",
                                        "  NB TO PC=  732.0508   CURVE LENGTH=  523.5988   DEFL= 30- 0- 0.00",
                                        "  STA PC=      107+32.051          STA PT=      112+55.650",
                                        "",
                                        "       4       5000.0000       4732.0508        0.0000",
                                        "",
                                        "       6       4866.0254       5232.0508        0.0000",
                                        "",
                                        "       5       4000.0000       4732.0508",
                                        ""}));
    EXPECT_EQ(b[kCurveLines],
              text({" STATION ALIGNMENT",
                    " ",
                    "       1      5000.0000      4000.0000        100+00.000",
                    "                                                           90- 0- 0.00  ",
                    " POL          5000.0000      4100.0000        101+00.000",
                    " POL          5000.0000      4200.0000        102+00.000",
                    " POL          5000.0000      4300.0000        103+00.000",
                    " POL          5000.0000      4400.0000        104+00.000",
                    " POL          5000.0000      4500.0000        105+00.000",
                    " POL          5000.0000      4600.0000        106+00.000",
                    " POL          5000.0000      4700.0000        107+00.000",
                    " ",
                    " ",
                    " PC    4      5000.0000      4732.0508        107+32.051    0- 0- 0.00 L",
                    "                                                           90- 0- 0.00  ",
                    }) + kArcData + text({
                    " POC          4997.6923      4799.9477        108+00.000",
                    " POC          4985.9297      4899.2116        109+00.000",
                    " POC          4964.3159      4996.8052        110+00.000",
                    " POC          4933.0670      5091.7535        111+00.000",
                    " POC          4892.4952      5183.1077        112+00.000",
                    "                                                          120- 0- 0.00  ",
                    " ",
                    " PT    6      4866.0254      5232.0508        112+55.650    0- 0- 0.00 L",
                    "                                                          120- 0- 0.00  ",
                    " POL          4843.8502      5270.4594        113+00.000",
                    " POL          4793.8502      5357.0619        114+00.000",
                    " POL          4743.8502      5443.6645        115+00.000",
                    " POL          4693.8502      5530.2670        116+00.000",
                    " POL          4643.8502      5616.8696        117+00.000",
                    " POL          4593.8502      5703.4721        118+00.000",
                    " POL          4543.8502      5790.0746        119+00.000",
                    " ",
                    " ",
                    "       3      4500.0000      5866.0254        119+87.700",
                    " "}));
}

TEST(AlignmentSession, BearingsAndARangeOfStations) {
    auto b = session(text({"STATION ALIGNMENT BEARINGS " + kAlignment + " 1 10000 100 11000 11300"}));
    ASSERT_GT(b.size(), kCurveLines);
    // From 110+00: the pieces before are passed over, the arc is the first
    // listed (its interval points from 110+00 on), the listing ends at the
    // last course's start with 113+00 on its line. The PC, the first vertex
    // listed, has no direction before it; the PT has the arc's.
    EXPECT_EQ(b[kCurveLines],
              text({" STATION ALIGNMENT BEARINGS",
                    " ",
                    " PC    4      5000.0000      4732.0508        107+32.051",
                    "                                                         S 90- 0- 0.00 E",
                    }) + kArcData + text({
                    " POC          4964.3159      4996.8052        110+00.000",
                    " POC          4933.0670      5091.7535        111+00.000",
                    " POC          4892.4952      5183.1077        112+00.000",
                    "                                                         S 60- 0- 0.00 E",
                    " ",
                    " PT    6      4866.0254      5232.0508        112+55.650    0- 0- 0.00 L",
                    "                                                         S 60- 0- 0.00 E",
                    " POL          4843.8502      5270.4594        113+00.000",
                    " ",
                    " ",
                    "       3      4500.0000      5866.0254        119+87.700",
                    " "}));
}

TEST(AlignmentSession, AZeroDeflectionIsNoTurnToTheRight) {
    // A curve of radius 1000 turning 27 degrees left (F at azimuth 63 from
    // the PI; T = 1000 tan 13.5 = 240.0788, L = 471.2389): the PC's and the
    // PT's deflections, the arc's tangents against the courses, are zero
    // however they round.
    auto r = palvik(text({"START OF RUN 1 2 1", "POINT 1 5000 4000", "POINT 2 5000 5000", "POINT 3 5453.990500 5891.006524",
                          "ALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 10000 0", "STATION ALIGNMENT (1 4 C 5 L 6 3) 1 10000",
                          "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find(" PC    4      5000.0000      4759.9212        107+59.921    0- 0- 0.00 L\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(" PT    6      5108.9935      5213.9117        112+31.160    0- 0- 0.00 L\n"),
              std::string::npos)
        << r.output;
}

TEST(AlignmentSession, ADeflectionTableAtFiftyFootStations) {
    // The instrument on the PC with the backsight on the PI: each deflection
    // is s / 2R, the distance 2R sin(s / 2R), the subchord that of a 50-foot
    // arc (49.9948) and of the last 23.5988 (23.5982); the PT lies at the
    // long chord, 517.6381, deflected by half the central angle.
    auto b = session(text({"STAKE OUT DEFLECTIONS (4 C 5 R 6) 50 50 4 2"}));
    ASSERT_GT(b.size(), kCurveLines);
    EXPECT_EQ(b[kCurveLines], text({" STAKE OUT DEFLECTIONS",
                                    " ",
                                    "         STATION    DEFLECTION ANGLE     DISTANCE       SUBCHORD",
                                    " ",
                                    "          0+00.000      0- 0- 0.00         0.0000         0.0000",
                                    "                                                       ALIGN POINT    4",
                                    " ",
                                    "          0+50.000      1-25-56.62        49.9948        49.9948",
                                    " ",
                                    "          1+00.000      2-51-53.24        99.9583        49.9948",
                                    " ",
                                    "          1+50.000      4-17-49.86       149.8594        49.9948",
                                    " ",
                                    "          2+00.000      5-43-46.48       199.6668        49.9948",
                                    " ",
                                    "          2+50.000      7- 9-43.10       249.3495        49.9948",
                                    " ",
                                    "          3+00.000      8-35-39.72       298.8763        49.9948",
                                    " ",
                                    "          3+50.000     10- 1-36.34       348.2163        49.9948",
                                    " ",
                                    "          4+00.000     11-27-32.96       397.3387        49.9948",
                                    " ",
                                    "          4+50.000     12-53-29.58       446.2127        49.9948",
                                    " ",
                                    "          5+00.000     14-19-26.20       494.8079        49.9948",
                                    " ",
                                    "          5+23.599     15- 0- 0.00       517.6381        23.5982",
                                    "                                                       ALIGN POINT    6",
                                    " "}));
}

TEST(AlignmentSession, PointsSetOutAndStationedBack) {
    // Before the PC, on the arc and after the PT, at offsets right and left.
    auto b = session(text({"POINT ON CURVE 7 10500 10", "POINT ON CURVE 8 11000 -10", "POINT ON CURVE 9 11500 5",
                           "STATION ON CURVE 7", "STATION ON CURVE 8", "STATION ON CURVE 9", "FOOT ON CURVE 10 8",
                           "POINT 11 4900 5100", "PROJECT POINT " + kAlignment + " 1 10000 12 11",
                           "STATION POINTS " + kAlignment + " (11 12) 1 10000"}));
    ASSERT_GT(b.size(), kCurveLines + 9);
    const std::size_t at = kCurveLines;
    // 10 right of the back tangent heading east is south of it.
    EXPECT_EQ(b[at], text({" POINT ON CURVE", "       7       4990.0000       4500.0000", ""}));
    EXPECT_EQ(b[at + 3], text({" STATION ON CURVE", "      POINT    7     STATION =      105+00.000     OFFSET =   10.0000",
                               ""}));
    EXPECT_EQ(b[at + 4], text({" STATION ON CURVE", "      POINT    8     STATION =      110+00.000     OFFSET =  -10.0000",
                               ""}));
    EXPECT_EQ(b[at + 5], text({" STATION ON CURVE", "      POINT    9     STATION =      115+00.000     OFFSET =    5.0000",
                               ""}));
    // The foot of 8 is the arc's point at 110+00 (4964.3159, 4996.8052).
    EXPECT_EQ(b[at + 6], text({" FOOT ON CURVE", "      POINT    8     STATION =      110+00.000     OFFSET =  -10.0000",
                               "", "      10       4964.3159       4996.8052", ""}));
    // The point put at 11's station is stationed back there, offset 0.
    EXPECT_EQ(b[at + 9], text({" STATION POINTS",
                               " ",
                               "    POINT         STATION            OFFSET      ON SEGMENT",
                               "",
                               "      11         111+20.148          27.6901       4 -    6",
                               "",
                               "      12         111+20.148           0.0000       4 -    6",
                               ""}));
}

TEST(AlignmentSession, APointAtAStationBeyondTheFigureIsLeftUndefined) {
    // 130+00 lies beyond the last vertex (119+87.70): point 40 keeps no old
    // position (its old one is reported changed) and the failure is counted.
    auto r = palvik(kCurve + text({"POINT 40 1 1", "POINT AT STATION " + kAlignment + " 1 10000 40 13000", "E O R",
                                   "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const auto b = blocks(r.output);
    ASSERT_GT(b.size(), kCurveLines + 2);
    EXPECT_EQ(b[kCurveLines + 1], text({" POINT AT STATION", " -------- WARNING", "  POINT    40 CHANGED  ",
                                        "          PREVIOUS VALUE WAS", "                 1.0000         1.0000",
                                        " ---------- ERROR", "  POINT    40 UNDEFINED",
                                        " ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE"}));
    EXPECT_NE(r.output.find("        1 ERROR(S) DURING RUN\n"), std::string::npos) << r.output;
}

TEST(AlignmentSession, ASimpleCurveOfFiveDegrees) {
    // R = 100 / D = 1145.9156, T = R tan 15 = 307.0472, L = 600; from the
    // PC heading east: PI at E 4732.0508 + T, PT at T on azimuth 120.
    auto r = palvik(text({"START OF RUN 1 2 1", "POINT 1 5000 4000", "POINT 4 5000 4732.0508",
                          "SIMPLE CURVE 2 1 4 70 71 5.0 30.0 1", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GT(b.size(), 3u);
    EXPECT_EQ(b[3], text({" SIMPLE CURVE", "   SIMPLE CURVE    2", "", "       4       5000.0000       4732.0508", "",
                          "      70       5000.0000       5039.0980", "", "      71       4846.4764       5305.0086", "",
                          "        TAN LENGTH =       307.0472     CURVE LENGTH =       600.0000", " ",
                          "                                       BACK AZIMUTH =  90- 0- 0.00",
                          "                                    FORWARD AZIMUTH = 120- 0- 0.00", ""}));
}

TEST(AlignmentSession, StationTextsInReports) {
    // A point behind B (station 0 here) has a negative station; one set out
    // at station 0 comes back as 0+00.000, whatever the sign of its rounding;
    // a station of more than eight digits of hundreds prints as stars.
    auto b = palvik(text({"START OF RUN 1 2 1", "POINT 1 5000 4000", "POINT 2 5000 5000", "POINT 3 4500 5866.025404",
                          "ALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 0 0", "POINT 7 4990 3876.5", "STATION ON CURVE 7",
                          "POINT ON CURVE 8 0 5", "STATION ON CURVE 8",
                          "ALIGNMENT CURVE 1 1 2 3 4 5 6 1000 0 10000000000 0", "E O R", "E O S"}));
    auto blk = blocks(b.output);
    ASSERT_GT(blk.size(), 9u);
    EXPECT_EQ(blk[6], text({" STATION ON CURVE", "      POINT    7     STATION =       -1+23.500     OFFSET =   10.0000",
                            ""}));
    EXPECT_EQ(blk[8], text({" STATION ON CURVE", "      POINT    8     STATION =        0+00.000     OFFSET =    5.0000",
                            ""}));
    EXPECT_NE(blk[9].find("  STA PC=****************          STA PT=****************\n"), std::string::npos) << blk[9];
}

}  // namespace
