// DIGIT's feature commands end to end with the tablet simulator: sessions
// that digitize paths, contours, points and boundaries, whose data files
// are compared byte for byte with lines written from the feature layouts
// ("(1X,A,10X,6F10.2)", "(1X,A,7F10.2)", "(1X,'DEFINE_BOUNDARY',2F10.2)",
// "(5X,'INVERSE',2F10.2)"), and their screens.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "digit/tests/digit_run.h"
#include "digit/tests/feature_lines.h"

namespace {

using namespace digit_test;
using testkit::Terminal;

// The line 18 text that shows a point of a feature.
std::string shown(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d X = ", number);
    return text;
}

std::vector<MapPoint> points_along(int count, double z = 0) {
    std::vector<MapPoint> points;
    for (int k = 1; k <= count; ++k) points.push_back({1000.0 + k, 2000.0 + 2 * k, z});
    return points;
}

// Picks a command and waits for its heading.
void command(Digit& d, Cell cell, const std::string& heading) {
    d.pick(cell);
    ASSERT_TRUE(d.s.wait_screen(heading)) << heading << "\n" << d.screen().dump();
}

// A CONTOUR at the elevation typed, its points picked one by one (number
// from: the feature's first point shown).
void contour(Digit& d, const std::string& elevation, const std::vector<MapPoint>& points, int from = 1) {
    command(d, kContour, "CONTOUR command");
    d.answer("Enter elevation <keyboard>", elevation);
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINTS"));
    for (std::size_t k = 0; k < points.size(); ++k) {
        d.pick(at_map(points[k].e, points[k].n));
        ASSERT_TRUE(d.s.wait_screen(shown(from + static_cast<int>(k)))) << k;
    }
}

void back_at_menu(Digit& d) { ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM")) << d.screen().dump(); }

TEST(Features, APathOfFivePointsWritesThreeLines) {
    Digit d;
    d.set_up();
    command(d, kPathManual, "PATH command - manual elevations");
    const Terminal t = d.screen_at("DIGITIZE POINT");
    expect_at(t, 5, 50, "<KEYBOARD> elevations", Terminal::kReverse);
    expect_at(t, 7, 10, "Digitize points using any key on the cursor");
    expect_at(t, 8, 10, "After digitizing the point enter the ");
    expect_at(t, 9, 10, "elevation at the terminal keyboard.");
    expect_at(t, 12, 10, "DELETE = delete last point");
    expect_at(t, 13, 10, "CANCEL = abort command");
    expect_at(t, 14, 10, "Enter next command to EXIT");
    expect_at(t, 17, 10, "DIGITIZE POINT");
    const std::vector<MapPoint> points = {
        {1100, 2100, 150}, {1200.5, 2150.2, 151.25}, {1300, 2200, -12}, {1400, 2300, 0}, {1500.7, 2400.1, 30000}};
    for (const MapPoint& p : points) {
        d.pick(at_map(p.e, p.n));
        char elevation[32];
        std::snprintf(elevation, sizeof elevation, "%g", p.z);
        d.answer("ENTER ELEVATION", elevation);
    }
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " PATH                 1100.00   2100.00    150.00   1200.50   2150.20    151.25\n"
              " *                    1300.00   2200.00    -12.00   1400.00   2300.00      0.00\n"
              " *                    1500.70   2400.10  30000.00\n");
}

TEST(Features, AContourOfFourPointsWritesAFirstLineAndOneContinuation) {
    Digit d;
    d.set_up();
    contour(d, "100", {{1100, 2100}, {1110, 2120}, {1120, 2130}, {1130, 2135.5}});
    const Terminal t = d.screen();
    expect_at(t, 3, 3, "CONTOUR command", Terminal::kReverse);
    expect_at(t, 7, 10, "Digitize points along the contour using ANY key");
    expect_at(t, 9, 15, "DELETE = delete last point");
    expect_at(t, 10, 15, "CANCEL = abort command");
    expect_at(t, 11, 15, "Select another command to EXIT");
    expect_at(t, 17, 10, "DIGITIZE POINTS");
    expect_at(t, 18, 5, "   4 X =    1130.00      Y =    2135.50      ELEV =       0.00");
    // Another command ends the contour, which is written, and runs.
    d.pick(kRandom);
    ASSERT_TRUE(d.s.wait_screen("RANDOM command written"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " CONTOUR    1100.00   2100.00    100.00   1110.00   2120.00   1120.00   2130.00\n"
              " *                    1130.00   2135.50\n"
              " RANDOM\n");
}

TEST(Features, The101stPointWritesTheFirst48AndKeepsTheRest) {
    Digit d;
    d.set_up();
    const auto points = points_along(101);
    contour(d, "250.5", points);
    // Written already: points 1 to 48, 16 lines.
    const auto r = d.exit();
    const std::vector<MapPoint> first(points.begin(), points.begin() + 48), rest(points.begin() + 48, points.end());
    const std::string expected =
        feature_lines(Feature::Contour, first, true, 250.5) + feature_lines(Feature::Contour, rest, false);
    EXPECT_EQ(r.files.at("OUT.DAT"), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 16 + 18);
}

TEST(Features, ACancelledFeatureWritesNothing) {
    Digit d;
    d.set_up();
    contour(d, "100", points_along(30));
    d.pick(kCancel);
    ASSERT_TRUE(d.s.wait_screen("CONTOUR command canceled"));
    back_at_menu(d);
    expect_at(d.screen(), 23, 10, "CONTOUR command canceled", Terminal::kBlink);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), "");
}

TEST(Features, ACancelledLongFeatureKeepsWhatWasWritten) {
    // The lines of the half dump stay when the feature is cancelled later.
    Digit d;
    d.set_up();
    const auto points = points_along(105);
    contour(d, "7", points);
    d.pick(kCancel);
    ASSERT_TRUE(d.s.wait_screen("CONTOUR command canceled"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), feature_lines(Feature::Contour, {points.begin(), points.begin() + 48}, true, 7));
}

TEST(Features, ExitDuringAContourWritesItThenEndsTheRun) {
    Digit d;
    d.set_up();
    contour(d, "95", {{1100, 2100}, {1101, 2102}});
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
    EXPECT_EQ(r.files.at("OUT.DAT"), " CONTOUR    1100.00   2100.00     95.00   1101.00   2102.00\n");
    EXPECT_EQ(d.s.port(), kInit + kTerm);
}

TEST(Features, DeleteRemovesTheLastPointOfTheBuffer) {
    Digit d;
    d.set_up();
    contour(d, "100", {{1100, 2100}, {1200, 2200}});
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    d.pick(kDelete);
    d.pick(kDelete);   // nothing left
    ASSERT_TRUE(d.s.wait_screen("BUFFER EMPTY - cannot delete point"));
    expect_at(d.screen(), 23, 10, "BUFFER EMPTY - cannot delete point", Terminal::kBlink);
    EXPECT_EQ(d.screen().line(18), "");
    // The next pick clears the message.
    d.pick(at_map(1300, 2300));
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    EXPECT_EQ(d.screen().line(23), "");
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " CONTOUR    1300.00   2300.00    100.00\n");
}

TEST(Features, PointsWithTheirElevationsTypedOrRefused) {
    Digit d;
    d.set_up();
    command(d, kPoints, "POINTS command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const Terminal t = d.screen();
    expect_at(t, 7, 10, "Digitize points using ANY key on cursor");
    expect_at(t, 8, 10, "After digitizing the point enter the");
    expect_at(t, 9, 10, "elevation using the terminal keyboard.");
    expect_at(t, 13, 10, "DELETE = delete last point");
    expect_at(t, 14, 10, "CANCEL = abort command");
    expect_at(t, 15, 10, "Enter next command to EXIT");
    d.pick(at_map(1100, 2100));
    ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
    expect_at(d.screen(), 18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV = ");
    d.s.type("12.5\n");
    // An empty answer takes the last elevation.
    d.pick(at_map(1200, 2200));
    d.answer("ENTER ELEVATION", "");
    // An elevation out of range drops the point.
    d.pick(at_map(1300, 2300));
    d.answer("ENTER ELEVATION", "40000");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    d.pick(at_map(1400, 2400));
    d.answer("ENTER ELEVATION", "-3");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // DELETE, then the point again.
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen("RE-DIGITIZE POINT"));
    d.pick(at_map(1500, 2500));
    d.answer("ENTER ELEVATION", "-4");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " POINTS               1100.00   2100.00     12.50   1200.00   2200.00     12.50\n"
              " *                    1500.00   2500.00     -4.00\n");
}

TEST(Features, AbortedPointsAndPathsWriteNothing) {
    const struct {
        Cell command;
        std::string heading, typed, message;
        unsigned attributes;
    } cases[] = {
        {kPoints, "POINTS command", "R", "POINT command aborted", Terminal::kBlink},
        {kPoints, "POINTS command", "", "POINT command aborted", Terminal::kBlink},
        {kPathManual, "PATH command - manual elevations", "R", "PATH command aborted", Terminal::kBlink},
        {kPathManual, "PATH command - manual elevations", "", "PATH command aborted", 0},
    };
    for (const auto& c : cases) {
        Digit d;
        d.set_up();
        command(d, c.command, c.heading);
        d.pick(at_map(1100, 2100));
        d.answer("ENTER ELEVATION", "5");
        d.pick(at_map(1200, 2200));
        if (c.typed.empty()) {
            ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
            d.s.type("6\n");
            ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
            d.pick(kCancel);   // the CANCEL pick
        } else {
            d.answer("ENTER ELEVATION", c.typed);   // the back answer
        }
        ASSERT_TRUE(d.s.wait_screen(c.message)) << c.message;
        back_at_menu(d);
        expect_at(d.screen(), 23, 10, c.message, c.attributes);
        const auto r = d.exit();
        EXPECT_EQ(r.files.at("OUT.DAT"), "") << c.message;
    }
}

TEST(Features, AManualPathNeedsItsElevationTyped) {
    // The empty answer is refused as too small; only the current point is
    // dropped, and the point is asked again.
    Digit d;
    d.set_up();
    command(d, kPathManual, "PATH command - manual elevations");
    d.pick(at_map(1100, 2100));
    d.answer("ENTER ELEVATION", "7");
    d.pick(at_map(1200, 2200));
    d.answer("ENTER ELEVATION", "");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum ="));
    ASSERT_TRUE(d.s.wait_screen("RE-DIGITIZE POINT"));
    d.pick(at_map(1300, 2300));
    d.answer("ENTER ELEVATION", "8");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " PATH                 1100.00   2100.00      7.00   1300.00   2300.00      8.00\n");
}

TEST(Features, PointsWithElevationsKeyedWithThePuck) {
    Digit d;
    d.set_up();
    d.pick(kCursorInput);
    ASSERT_TRUE(d.s.wait_screen("NUMERIC input from cursor"));
    back_at_menu(d);
    command(d, kPoints, "POINTS command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    expect_at(d.screen(), 5, 50, "<CURSOR> elevations", Terminal::kReverse);
    expect_at(d.screen(), 9, 10, "elevation using the buttons on the cursor");
    const auto key_in = [&](const std::string& digits, int end_button) {
        for (char c : digits) d.pick({30000, 30000}, c == '.' ? 10 : c - '0');
        d.pick({30000, 30000}, end_button);
    };
    d.pick(at_map(1100, 2100));
    ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
    key_in("12.5", 11);
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // Beyond the keyboard's limit: refused and keyed again.
    d.pick(at_map(1200, 2200));
    ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
    key_in("40000", 11);
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    key_in("4", 11);
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // A point ended by another command: stored with the digits keyed so far.
    d.pick(at_map(1300, 2300));
    ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
    d.pick({30000, 30000}, 9);
    d.pick(kFixPath);
    ASSERT_TRUE(d.s.wait_screen("FIX_PATH command written"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " POINTS               1100.00   2100.00     12.50   1200.00   2200.00      4.00\n"
              " *                    1300.00   2300.00      9.00\n"
              " FIX_PATH\n");
}

TEST(Features, APathAcrossContoursStepsByTheInterval) {
    Digit d;
    d.set_up();
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "5");
    back_at_menu(d);
    command(d, kPathAcross, "PATH command - across contours");
    ASSERT_TRUE(d.s.wait_screen("    cursor key"));
    const Terminal start = d.screen();
    expect_at(start, 5, 50, "<KEYBOARD> elevations", Terminal::kReverse);
    expect_at(start, 7, 10, "1.  Digitize starting point using any ");
    d.pick(at_map(1100, 2100));
    ASSERT_TRUE(d.s.wait_screen("2.  Enter elevation <keyboard> "));
    expect_at(d.screen(), 18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV = ");
    d.s.type("100\n");
    ASSERT_TRUE(d.s.wait_screen("Select another command to EXIT"));
    const Terminal keys = d.screen();
    expect_at(keys, 7, 10, "Digitize remaining points using the following keys");
    expect_at(keys, 9, 15, "1 = go up to next contour");
    expect_at(keys, 12, 15, "4 = enter non-contour elevation");
    expect_at(keys, 15, 15, "CANCEL = abort the command");
    expect_at(keys, 18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV =     100.00");
    const int buttons[] = {1, 1, 2, 3};
    for (int k = 0; k < 4; ++k) {
        d.pick(at_map(1110 + 10 * k, 2100), buttons[k]);
        ASSERT_TRUE(d.s.wait_screen(shown(k + 2)));
    }
    // Another button is refused; button 4 takes a typed elevation and
    // leaves the stepping where it was.
    d.pick(at_map(1200, 2100), 7);
    ASSERT_TRUE(d.s.wait_screen("INVALID KEY PRESSED"));
    d.pick(at_map(1160, 2100), 4);
    d.answer("ELEV = ", "107.25");
    ASSERT_TRUE(d.s.wait_screen(shown(6)));
    d.pick(at_map(1170, 2100), 1);
    ASSERT_TRUE(d.s.wait_screen(shown(7)));
    // DELETE takes the stepping back to the new last point.
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen(shown(6)));
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen(shown(5)));
    d.pick(at_map(1180, 2100), 2);
    ASSERT_TRUE(d.s.wait_screen(shown(6)));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " PATH                 1100.00   2100.00    100.00   1110.00   2100.00    105.00\n"
              " *                    1120.00   2100.00    110.00   1130.00   2100.00    105.00\n"
              " *                    1140.00   2100.00    105.00   1180.00   2100.00    100.00\n");
}

TEST(Features, APathAcrossContoursStartsAgainWhenItsLastPointIsDeleted) {
    Digit d;
    d.set_up();
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "2");
    back_at_menu(d);
    command(d, kPathAcross, "PATH command - across contours");
    d.pick(at_map(1100, 2100));
    d.answer("2.  Enter elevation <keyboard> ", "50");
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen("1.  Digitize starting point using any "));
    d.pick(at_map(1200, 2100));
    // The empty answer is refused as too large: the command starts again.
    d.answer("2.  Enter elevation <keyboard> ", "");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    ASSERT_TRUE(d.s.wait_screen("1.  Digitize starting point using any "));
    d.pick(at_map(1300, 2100));
    d.answer("2.  Enter elevation <keyboard> ", "60");
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    d.pick(at_map(1310, 2100), 2);
    ASSERT_TRUE(d.s.wait_screen(shown(2)));
    d.pick(kCancel);
    ASSERT_TRUE(d.s.wait_screen("PATH command canceled"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), "");
}

TEST(Features, ABoundaryClosedWithoutPointsWritesOnlyClose) {
    Digit d;
    d.set_up();
    command(d, kBoundary, "DEFINE_BOUNDARY command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const Terminal t = d.screen();
    expect_at(t, 7, 10, "Digitize the boundary points in order using");
    expect_at(t, 9, 10, "last point digitize the CLOSE command to exit");
    expect_at(t, 16, 10, "CLOSE  = terminate the command");
    expect_at(t, 18, 10, "DIGITIZE POINT");
    d.pick(kClose);
    ASSERT_TRUE(d.s.wait_screen("CLOSE command written"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " CLOSE\n");
}

TEST(Features, ABoundaryItsPointsAndItsClose) {
    Digit d;
    d.set_up();
    command(d, kBoundary, "DEFINE_BOUNDARY command");
    d.pick(at_map(1100, 2100));
    ASSERT_TRUE(d.s.wait_screen("   1 X =    1100.00      Y =    2100.00"));
    d.pick(at_map(1200, 2100));
    d.pick(at_map(1250, 2100));
    ASSERT_TRUE(d.s.wait_screen("   3 X =    1250.00"));
    d.pick(kDelete);
    ASSERT_TRUE(d.s.wait_screen("   2 X =    1200.00      Y =    2100.00"));
    // Only CLOSE and CANCEL end it.
    d.pick(kRandom);
    ASSERT_TRUE(d.s.wait_screen("Invalid command entered"));
    expect_at(d.screen(), 23, 10, "Invalid command entered", Terminal::kBlink);
    d.pick(at_map(1200, 2200.5));
    ASSERT_TRUE(d.s.wait_screen("   3 X =    1200.00      Y =    2200.50"));
    EXPECT_EQ(d.screen().line(23), "");
    d.pick(kClose);
    ASSERT_TRUE(d.s.wait_screen("CLOSE command written"));
    back_at_menu(d);
    // A cancelled boundary writes nothing.
    command(d, kBoundary, "DEFINE_BOUNDARY command");
    d.pick(at_map(1100, 2100));
    d.pick(kCancel);
    ASSERT_TRUE(d.s.wait_screen("DEFINE_BOUNDARY command canceled"));
    back_at_menu(d);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " DEFINE_BOUNDARY   1100.00   2100.00\n"
              "     INVERSE   1200.00   2100.00\n"
              "     INVERSE   1200.00   2200.50\n"
              " CLOSE\n");
}

TEST(Features, APointTheDataFileCannotHoldIsRefused) {
    // A sheet whose map coordinates reach past F10.2's 9999999.99.
    Digit d;
    d.set_up();
    d.pick(kOrientSheet);
    d.sheet_point("Digitize first point", {6000, 1000}, "9999000", "2000");
    d.sheet_point("Digitize second point", {9000, 5000}, "9999300", "2400");
    ASSERT_TRUE(d.s.wait_screen("MAP has been located"));
    back_at_menu(d);
    command(d, kContour, "CONTOUR command");
    d.answer("Enter elevation <keyboard>", "10");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINTS"));
    d.pick({6000 + 10 * 1000, 1000});   // easting 10000000.00: 11 characters
    ASSERT_TRUE(d.s.wait_screen("Coordinates too large for the data file - reenter point"));
    expect_at(d.screen(), 23, 10, "Coordinates too large for the data file - reenter point", Terminal::kBlink);
    d.pick({6000 + 10 * 500, 1000});
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " CONTOUR 9999500.00   2000.00     10.00\n");
}

}  // namespace
