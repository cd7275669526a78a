// The dividing, intersection, tangent, arc-area and figure commands end to
// end: typed by their words (and short forms) and by their numbers, with
// their reports and the stored figures read back from the figure file with
// the test's own offsets (entry k is record k + 11 of 2 bytes). The square
// 1 (0, 0), 2 (100, 0), 3 (100, 100), 4 (0, 100) carries the geometry; the
// expected coordinates were worked out apart from the program: equal parts
// and the 270 degree arc's middle at -135 degrees (70.7107 each way), the
// diagonals' crossing, the diagonal moved 10 to its right meeting the other
// at 50 + 5 sqrt 2 = 57.0711, circles of radius 100 about 1 and 3 meeting
// at 2 and 4, x = 25 on the circle of radius 50 at y = sqrt(1875) =
// 43.3013, the tangent from 3 to the circle of radius 30 about 1 touching
// at 45 - acos(30 / sqrt 20000) degrees (25.2304, -16.2304) with the length
// sqrt(20000 - 900) = 138.2027 and the azimuth 32-45-09.63, the half
// circle's sector pi 50^2 / 2 = 3926.991.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/bytes.h"

namespace {

using palvik_session::blocks;
using palvik_session::palvik;
using palvik_session::text;

const std::string kSquare = text({"POINT 1 0 0", "POINT 2 0 100", "POINT 3 100 100", "POINT 4 100 0"});

TEST(CogoSession, GeometryByWords) {
    auto r = palvik(text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"}) + kSquare +
                    text({"O L 1 2 10 11 12", "DIVIDE LINE 1 2 4 20", "DIVIDE ARC 2 4 1 2 30",
                          "POINT ON ARC 2 1 31 157.0796327", "AZIMUTH INTERSECTION 40 1 45.0 2 315.0",
                          "BEARING INTERSECTION 41 1 1 45.0 2 4 45.0", "LINE INTERSECTION 42 1 3 2 4",
                          "LINE INTERSECTION 43 1 3 2 4 10", "LINE INTERSECTION 44 1 2 4 3",
                          "LINE INTERSECTION 45 1 1 2 4", "CIRCLE INTERSECTION 50 1 100 3 100 2",
                          "C I 51 1 100 3 100 -2", "CIRCLE AZIMUTH INTERSECTION 52 1 50 20 0.0 4",
                          "TANGENT LINE 60 1 10 61 2 10", "TANGENT LINE 62 1 30 63 3 0",
                          "PERPENDICULAR OFFSET 70 3 1 2", "ARC AREA 1 2 50", "AREA 1 2 3 4 1", "ADD ARC AREA 1 2 50",
                          "AREA 1 2 99 1", "SUBTRACT ARC AREA 1 2 50", "FIGURE ANGLES 1 2 3 4 1",
                          "CIRCLE BEARING INTERSECTION 53 1 50 3 S45-00-00W 3", "LINE BEARING INTERSECTION 46 1 3 2 N45-00-00W",
                          "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GE(b.size(), 30u) << r.output;
    const std::vector<std::string> expected = {
        text({" OFFSET LINE", "      11        -10.0000          0.0000", "", "      12        -10.0000        100.0000",
              ""}),
        text({" DIVIDE LINE", "      20          0.0000         25.0000", "", "      21          0.0000         50.0000",
              "", "      22          0.0000         75.0000", ""}),
        text({" DIVIDE ARC", "      30        -70.7107        -70.7107", ""}),
        text({" POINT ON ARC", "      31       -100.0000          0.0000", ""}),
        text({" AZIMUTH INTERSECTION", "      40         50.0000         50.0000", ""}),
        text({" BEARING INTERSECTION", "      41         50.0000         50.0000", ""}),
        text({" LINE INTERSECTION", "      42         50.0000         50.0000", ""}),
        text({" LINE INTERSECTION", "      43         42.9289         57.0711", ""}),
        text({" LINE INTERSECTION", " -------- WARNING", "  NO INTERSECTION"}),  // parallel
        text({" LINE INTERSECTION", " -------- WARNING", "  NO INTERSECTION"}),  // a line of no length
        text({" CIRCLE INTERSECTION", "      50          0.0000        100.0000", ""}),
        text({" CIRCLE INTERSECTION", "      51        100.0000          0.0000", ""}),
        text({" CIRCLE AZIMUTH INTERSECTION", "      52         43.3013         25.0000", ""}),
        text({" TANGENT LINE", "      60        -10.0000          0.0000", "", "      61        -10.0000        100.0000",
              "", "     FROM PT   60 TO PT   61  AZ=  90- 0- 0.00  DIST=      100.0000", " "}),
        text({" TANGENT LINE", "      62        -16.2304         25.2304", "", "      63        100.0000        100.0000",
              "", "     FROM PT   62 TO PT   63  AZ=  32-45- 9.63  DIST=      138.2027", " "}),
        text({" PERPENDICULAR OFFSET", "      70          0.0000        100.0000", "",
              "     FROM PT    1 TO PT   70  DIST=      100.0000                  ", " ",
              "     FROM PT   70 TO PT    3  DIST=      100.0000 LEFT ", " "}),
        text({" ARC AREA", "      SEGMENT AREA=     3926.991 SQ.FT.=   0.09015130 ACRES R=   50.0000", " ",
              "                      CHORD=  100.0000 DELTA=180- 0- 0.00    L=  157.0796", " "}),
        text({" AREA", " ", "              AREA=     10000.0000 SQ.FT.=    0.229568411 ACRES", " "}),
        text({" ADD ARC AREA", "      SEGMENT AREA=     3926.991 SQ.FT.=   0.09015130 ACRES R=   50.0000", " ",
              "                      CHORD=  100.0000 DELTA=180- 0- 0.00    L=  157.0796", " ",
              "              AREA=    13926.991 SQ.FT.=   0.31971972 ACRES", " "}),
        // An undefined point leaves no area, and then there is none to take
        // an arc's area from.
        text({" AREA", " ---------- ERROR", "  POINT    99 UNDEFINED"}),
        text({" SUBTRACT ARC AREA", " ---------- ERROR", "  AREA IS UNDEFINED"}),
        text({" FIGURE ANGLES", "   ANGLE    1    2    3       100.0000        90- 0- 0.00        100.0000", " ",
              "   ANGLE    2    3    4       100.0000        90- 0- 0.00        100.0000", " ",
              "   ANGLE    3    4    1       100.0000        90- 0- 0.00        100.0000", " "}),
        // The diagonal through 1 and 3 meets the circle of radius 50 about 1
        // at 50 / sqrt 2 = 35.3553 each way, and the line from 2 to the
        // north-west at (50, 50).
        text({" CIRCLE BEARING INTERSECTION", "      53         35.3553         35.3553", ""}),
        text({" LINE BEARING INTERSECTION", "      46         50.0000         50.0000", ""}),
    };
    const std::size_t first = 6;  // after the start, the error ceiling and the four points
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(b[first + i], expected[i]) << "block " << first + i;
    EXPECT_NE(r.output.find("        2 ERROR(S) DURING RUN"), std::string::npos);
}

// The figure file's stored entries, decoded with the test's own offsets:
// LFGAD in record 5, entry k in record k + 11.
std::vector<std::int16_t> figure_entries(const std::string& file, int count) {
    std::vector<std::int16_t> e;
    for (int k = 1; k <= count; ++k) e.push_back(testkit::le_i16(file, static_cast<std::size_t>(k + 10) * 2));
    return e;
}

TEST(CogoSession, FiguresByNumbers) {
    // By numbers: the run is started by its number too, so that a line
    // beginning with a number is a command and not data.
    const std::string points = text({"5 1 0 0", "5 2 0 100", "5 3 100 100", "5 4 100 0"});
    auto r = palvik(text({"186 1 2 2", "160 20"}) + points + text({"70 7 (1 2 3 4 1)", "70 9 (1-4 1)", "3"}) +
                    text({"186 1 2 1", "160 20"}) + points +
                    text({"70 5 (1 2 3 4 1)", "70 5 (1 2 3 4 1)", "70 5 (1-4 1)", "70 6 5 T", "82 (5)", "82 6-5",
                          "62 5", "26 5", "86 (8 10) (7 9) 2", "86 (5) (9) 2", "82 1-20", "94 (6)", "82 1-20", "117 'FIG.SAV'",
                          "84 5-10", "19 40 1 3 2 4", "104 41 1 3 2 0.0", "22 42 1 100 2 4 4", "3", "4"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    auto b = blocks(r.output);
    ASSERT_GE(b.size(), 35u) << r.output;
    const std::vector<std::string> expected = {
        text({" STORE FIGURE", "                5"}),
        text({" STORE FIGURE", "                5"}),  // unchanged: only the echo
        text({" STORE FIGURE", " -------- WARNING", "  FIGURE    5 CHANGED", "          PREVIOUS VALUE OF FIGURE    5 WAS",
              "                 5 ( 1 2 3 4 1)", " ", "                5"}),
        text({" STORE FIGURE", "                6"}),
        text({" SHOW FIGURES", "                 5 ( 1-4 1)", " "}),
        text({" SHOW FIGURES", "                 6 ( 1 4-1)", " ", "                 5 ( 1-4 1)", " "}),
        text({" FIGURE ANGLES", "   ANGLE    1    2    3       100.0000        90- 0- 0.00        100.0000", " ",
              "   ANGLE    2    3    4       100.0000        90- 0- 0.00        100.0000", " ",
              "   ANGLE    3    4    1       100.0000        90- 0- 0.00        100.0000", " "}),
        text({" AREA", " ", "              AREA=     10000.0000 SQ.FT.=    0.229568411 ACRES", " "}),
        text({" FETCH FIGURES"}),
        // Figure 9 of table 2 holds the list of figure 5: compared with the
        // fetched list, not with the typed number lists before it, figure 5
        // is unchanged.
        text({" FETCH FIGURES"}),
        text({" SHOW FIGURES", "                 5 ( 1-4 1)", " ", "                 6 ( 1 4-1)", " ",
              "                 8 ( 1 2 3 4 1)", " ", "                10 ( 1-4 1)", " "}),
        text({" ERASE FIGURES"}),
        text({" SHOW FIGURES", "                 5 ( 1-4 1)", " ", "                 8 ( 1 2 3 4 1)", " ",
              "                10 ( 1-4 1)", " "}),
        text({" SAVE FILE", "  ...FILE \"FIG.SAV\" CREATED"}),
        text({" WRITE FIGURES"}),
        text({" LINE INTERSECTION", "      40         50.0000         50.0000", ""}),
        text({" LINE AZIMUTH INTERSECTION", "      41        100.0000        100.0000", ""}),
        text({" CIRCLE LINE INTERSECTION", "      42        100.0000          0.0000", ""}),
    };
    const std::size_t first = 15;  // two runs' starts, error ceilings, points and the first table's figures
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(b[first + i], expected[i]) << "block " << first + i;
    EXPECT_NE(r.output.find("        0 ERROR(S) DURING RUN"), std::string::npos);
    EXPECT_EQ(r.files["FIG.SAV"], text({"                 5 ( 1-4 1)", "                 8 ( 1 2 3 4 1)",
                                        "                10 ( 1-4 1)"}));
    // The stored figures, packed from entry 1: the fetched number lists and
    // the erased figure 6 are gone. Later entries are the working lists of
    // the last commands, none of them a stored figure.
    const std::string& f = r.files["KZ001KZF"];
    const int size = testkit::le_i16(f, 4 * 2);
    ASSERT_GE(size, 14);
    auto entries = figure_entries(f, size);
    EXPECT_EQ(std::vector<std::int16_t>(entries.begin(), entries.begin() + 14),
              (std::vector<std::int16_t>{1, -4, 1, 10005, 1, 2, 3, 4, 1, 10008, 1, -4, 1, 10010}));
    for (int k = 15; k <= size; ++k) { EXPECT_LE(entries[static_cast<std::size_t>(k - 1)], 10000) << k; }
    // The source table keeps its figures.
    const std::string& g = r.files["KZ002KZF"];
    EXPECT_EQ(figure_entries(g, 10), (std::vector<std::int16_t>{1, 2, 3, 4, 1, 10007, 1, -4, 1, 10009}));
}

TEST(CogoSession, HelpPagesOfTheNewCommands) {
    auto r = palvik(text({"HELP LINE INTERSECTION", "HELP SH F", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find("LINE INTERSECTION                                                 (command 19)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("SHOW FIGURES                                                      (command 82)"),
              std::string::npos)
        << r.output;
}

// The figure store keeps what it read of a figure file between commands:
// another job's file, or the same job's file opened again, is read afresh.
// Figure 5 of job 1 is not figure 5 of job 2, and job 1's figure 5 is found
// again when its job comes back.
TEST(CogoSession, EachJobsFiguresAreItsOwn) {
    auto r = palvik(text({"START OF RUN 1 1 1"}) + kSquare +
                    text({"STORE FIGURE 5 (1 2 3)", "STORE FIGURE 6 (2 3)", "END OF RUN", "START OF RUN 1 2 2"}) + kSquare +
                    text({"STORE FIGURE 5 (1 2 4)", "STORE FIGURE 5 (1 2 4)", "END OF RUN", "START OF RUN 1 1 1",
                          "STORE FIGURE 5 (1 2 3)", "STORE FIGURE 6 (2 4)", "END OF RUN"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    std::vector<std::string> stores;
    for (const std::string& b : blocks(r.output))
        if (b.rfind(" STORE FIGURE", 0) == 0) stores.push_back(b);
    const std::vector<std::string> expected = {
        text({" STORE FIGURE", "                5"}),
        text({" STORE FIGURE", "                6"}),
        text({" STORE FIGURE", "                5"}),  // new in job 2
        text({" STORE FIGURE", "                5"}),  // unchanged
        text({" STORE FIGURE", "                5"}),  // job 1's figure 5 as it was
        text({" STORE FIGURE", " -------- WARNING", "  FIGURE    6 CHANGED", "          PREVIOUS VALUE OF FIGURE    6 WAS",
              "                 6 ( 2 3)", " ", "                6"}),
    };
    EXPECT_EQ(stores, expected) << r.output;
}

}  // namespace
