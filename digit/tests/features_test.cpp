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

using Features = AtMenu;

// The line 18 text that shows a point of a feature.
std::string shown(int number) {
    // The number is right-aligned in four columns, so shown(6) gives "   6 X = " and shown(101)
    // gives " 101 X = ". The leading blanks matter: waiting for point 1 cannot be satisfied by
    // point 11 or 101.
    char text[16];
    std::snprintf(text, sizeof text, "%4d X = ", number);
    return text;
}

// Each step is 1 map unit east and 2 north, which at_map turns into 10 and 20 whole tablet counts,
// so no rounding enters the expected text. Point 101 is (1101, 2101 + 101), tablet (7010, 3020).
// These eastings lie above 1000, so the tablet x is above 6000, clear of the menu, which ends at x
// = 5000.
std::vector<MapPoint> points_along(int count, double z = 0) {
    std::vector<MapPoint> points;
    for (int k = 1; k <= count; ++k) points.push_back({1000.0 + k, 2000.0 + 2 * k, z});
    return points;
}

// A CONTOUR at the elevation typed, its points picked one by one (number
// from: the feature's first point shown).
void contour(Digit& d, const std::string& elevation, const std::vector<MapPoint>& points, int from = 1) {
    // The heading, the elevation question and the digitize prompt are awaited in that order, so no
    // pick is sent while the program is still at its keyboard question.
    d.pick_and_see(kContour, "CONTOUR command");
    d.answer("Enter elevation <keyboard>", elevation);
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINTS"));
    for (std::size_t k = 0; k < points.size(); ++k) {
        d.pick(at_map(points[k].e, points[k].n));
        // Waiting for each point's number before the next pick means that all the points have been
        // taken when this returns, which the tests that then cancel, signal or exit rely on. A
        // failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(d.s.wait_screen(shown(from + static_cast<int>(k)))) << k;
    }
}

// A point picked on the sheet and its elevation typed.
void point(Digit& d, double easting, double northing, const std::string& elevation) {
    // This returns once the elevation has been typed, not once it has been accepted. Callers wait
    // for the next prompt, or for the refusal, before they depend on the point.
    d.pick(at_map(easting, northing));
    d.answer("ENTER ELEVATION", elevation);
}

// PATH across contours started, with the interval typed first.
void path_across(Digit& d, const std::string& interval) {
    // The interval has to be set from the menu before PATH starts, because buttons 1 and 2 step by
    // it. back_at_menu keeps the PATH pick from arriving while the interval command is still open.
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", interval);
    d.back_at_menu();
    d.pick_and_see(kPathAcross, "PATH command - across contours");
}

TEST_F(Features, APathOfFivePointsWritesThreeLines) {
    d.pick_and_see(kPathManual, "PATH command - manual elevations");
    const Terminal t = d.screen_at("DIGITIZE POINT");
    expect_screen(t, {{5, 50, "<KEYBOARD> elevations", Terminal::kReverse},
                      {7, 10, "Digitize points using any key on the cursor"},
                      {8, 10, "After digitizing the point enter the "},
                      {9, 10, "elevation at the terminal keyboard."},
                      {12, 10, "DELETE = delete last point"},
                      {13, 10, "CANCEL = abort command"},
                      {14, 10, "Enter next command to EXIT"},
                      {17, 10, "DIGITIZE POINT"}});
    // One count is a tenth of a map unit, so coordinates with one decimal survive the trip through
    // the tablet exactly: easting 1200.5 is picked at 6000 + 2005 = 8005. The elevations cover a
    // fraction, a negative, zero and 30000, the largest value the program accepts.
    const std::vector<MapPoint> points = {
        {1100, 2100, 150}, {1200.5, 2150.2, 151.25}, {1300, 2200, -12}, {1400, 2300, 0}, {1500.7, 2400.1, 30000}};
    for (const MapPoint& p : points) {
        char elevation[32];
        // %g types the value as a person would, 151.25 or -12, without padding or trailing zeros;
        // the two decimals in the file therefore come from the program's own formatting.
        std::snprintf(elevation, sizeof elevation, "%g", p.z);
        point(d, p.e, p.n, elevation);
    }
    // The last elevation must have been taken before EXIT is picked. The prompt coming back shows
    // that the program is at the puck again.
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // No command closes the path first: the EXIT pick itself ends the feature, and its five points
    // are written two to a line, as 2 + 2 + 1.
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " PATH                 1100.00   2100.00    150.00   1200.50   2150.20    151.25\n"
              " *                    1300.00   2200.00    -12.00   1400.00   2300.00      0.00\n"
              " *                    1500.70   2400.10  30000.00\n");
}

TEST_F(Features, AContourOfFourPointsWritesAFirstLineAndOneContinuation) {
    contour(d, "100", {{1100, 2100}, {1110, 2120}, {1120, 2130}, {1130, 2135.5}});
    const Terminal t = d.screen();
    // The last row shows ELEV = 0.00 although 100 was typed. The contour's elevation is not
    // repeated beside its points on the screen; it appears once in the file, after the first X and
    // Y.
    expect_screen(t, {{3, 3, "CONTOUR command", Terminal::kReverse},
                      {7, 10, "Digitize points along the contour using ANY key"},
                      {9, 15, "DELETE = delete last point"},
                      {10, 15, "CANCEL = abort command"},
                      {11, 15, "Select another command to EXIT"},
                      {17, 10, "DIGITIZE POINTS"},
                      {18, 5, "   4 X =    1130.00      Y =    2135.50      ELEV =       0.00"}});
    // Another command ends the contour, which is written, and runs.
    d.one_line(kRandom, "RANDOM command written");
    // A first line holds three points beside the elevation, so the fourth point opens a
    // continuation line. RANDOM follows the contour in the file, which shows that the open feature
    // is written before the command that ended it.
    EXPECT_EQ(data_file_at_exit(),
              " CONTOUR    1100.00   2100.00    100.00   1110.00   2120.00   1120.00   2130.00\n"
              " *                    1130.00   2135.50\n"
              " RANDOM\n");
}

TEST_F(Features, The101stPointWritesTheFirst48AndKeepsTheRest) {
    const auto points = points_along(101);
    // The helper waits for the numbers 1 to 101, so this also checks that the numbering on the
    // screen runs on after the first 48 points have left the buffer.
    contour(d, "250.5", points);
    // Written already: points 1 to 48, 16 lines.
    const auto r = d.exit();
    // 48 points fill exactly 16 lines of three, and the 53 left over take 17 full lines and one of
    // two points, 18 in all. Because the cut falls between lines, the joined text equals that of
    // one unbroken contour. This test therefore shows that nothing is lost or repeated; the
    // cancelled long contour below shows that the first part really was written early.
    const std::vector<MapPoint> first(points.begin(), points.begin() + 48), rest(points.begin() + 48, points.end());
    const std::string expected =
        feature_lines(Feature::Contour, first, true, 250.5) + feature_lines(Feature::Contour, rest, false);
    EXPECT_EQ(r.files.at("OUT.DAT"), expected);
    // This counts the lines of the expected text itself, so that an error in feature_lines cannot
    // quietly agree with the program.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 16 + 18);
}

TEST_F(Features, ACancelledFeatureWritesNothing) {
    // Thirty points stay well below the 101 that trigger the early write, so the whole contour is
    // still in the buffer when CANCEL is picked.
    contour(d, "100", points_along(30));
    d.one_line(kCancel, "CONTOUR command canceled");
    expect_at(d.screen(), 23, 10, "CONTOUR command canceled", Terminal::kBlink);
    EXPECT_EQ(data_file_at_exit(), "");
}

TEST_F(Features, ACancelledLongFeatureKeepsWhatWasWritten) {
    // The lines of the half dump stay when the feature is cancelled later.
    const auto points = points_along(105);
    // The 101st point sends points 1 to 48 to the file. CANCEL then drops the 57 still held, and
    // what is already in the file is not taken back.
    contour(d, "7", points);
    d.one_line(kCancel, "CONTOUR command canceled");
    EXPECT_EQ(data_file_at_exit(), feature_lines(Feature::Contour, {points.begin(), points.begin() + 48}, true, 7));
}

TEST_F(Features, ExitDuringAContourWritesItThenEndsTheRun) {
    contour(d, "95", {{1100, 2100}, {1101, 2102}});
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
    EXPECT_EQ(r.files.at("OUT.DAT"), " CONTOUR    1100.00   2100.00     95.00   1101.00   2102.00\n");
    // The port holds the start string followed directly by the termination string, so nothing else
    // was sent to the tablet during the session.
    EXPECT_EQ(d.s.port(), kInit + kTerm);
}

// This is a plain TEST because the AtMenu fixture builds its Digit with default arguments, while
// the file size limit has to be given to the constructor. Such tests must call set_up themselves.
TEST(FeatureCases, AFailedWriteAtExitEndsTheRunWithWholeLinesOnly) {
    // Room for 200 bytes: the contour's first two lines of 80 bytes reach
    // the file, its third (60 bytes) does not, and no part of it stays.
    Digit d("OUT.DAT", {}, "TABLET.DEF", {}, 200);
    d.set_up();
    const std::vector<MapPoint> points = points_along(8);
    contour(d, "95", points);
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output.find("DIGIT - normal termination"), std::string::npos) << r.output;
    // The record number counts lines of the file, not points: the eight points make lines of 3, 3
    // and 2, and the third is the one that fails.
    EXPECT_NE(r.output.find("Execution terminated : ***ERROR*** OUT.DAT record 3 cannot be written: "),
              std::string::npos)
        << r.output;
    const std::string lines = feature_lines(Feature::Contour, points, true, 95);
    // The cut at 160 bytes below stands for two whole lines only while these lengths hold, so they
    // are checked first. The 40 bytes of room left under the limit are too few for the 60-byte
    // third line.
    ASSERT_EQ(lines.size(), 80u + 80u + 60u);
    EXPECT_EQ(r.files.at("OUT.DAT"), lines.substr(0, 160));
    // Even when the run ends in an error, the tablet still gets its termination string.
    EXPECT_EQ(d.s.port(), kInit + kTerm);
}

TEST(FeatureCases, AHangUpOrSigtermWritesTheOpenFeature) {
    const std::vector<MapPoint> points = points_along(3);
    const std::string contour_lines = feature_lines(Feature::Contour, points, true, 95);
    // Only the first point is expected. The second has been picked but has no elevation yet when
    // the signal arrives, so it is not part of what is written.
    const std::string points_lines = feature_lines(Feature::Points, {{1100, 2100, 7}});
    // waiting: the puck (a contour's next point) or the keyboard (a point's
    // elevation); cancelled: the contour was cancelled before the signal.
    const struct {
        SignalEnd end;
        bool at_keyboard, cancelled;
        std::string file;
    } cases[] = {
        {kSignalEnds[1], false, false, contour_lines}, {kSignalEnds[2], false, false, contour_lines},
        {kSignalEnds[1], true, false, points_lines},   {kSignalEnds[2], true, false, points_lines},
        {kSignalEnds[1], false, true, ""},
        // Ctrl-Break stays as it is: the feature is not written.
        {kSignalEnds[0], false, false, ""},
    };
    // A signal ends the run, so each case needs a Digit of its own, set up from the start.
    for (const auto& c : cases) {
        const std::string what = c.end.text + (c.at_keyboard ? " at the keyboard" : "") + (c.cancelled ? " cancelled" : "");
        Digit d;
        d.set_up();
        if (c.at_keyboard) {
            d.pick_and_see(kPoints, "POINTS command");
            ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
            point(d, 1100, 2100, "7");
            ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT")) << what;
            d.pick_and_see(at_map(1200, 2200), "ENTER ELEVATION");
            // Waiting for the open ELEV field makes sure the program is reading the keyboard when
            // the signal comes; a signal sent earlier could still find it at the puck.
            ASSERT_TRUE(d.s.wait_screen("ELEV = ")) << what;
        } else {
            contour(d, "95", points);
            // After the cancel the program is back at the menu with no open feature, so the signal
            // must not bring the dropped points into the file.
            if (c.cancelled) d.one_line(kCancel, "CONTOUR command canceled");
        }
        d.s.signal(c.end.signal);
        const auto r = d.s.finish();
        // The statuses follow the shell's convention of 128 plus the signal number: 130 for
        // SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(r.exit_status, c.end.status) << what;
        EXPECT_TRUE(r.output.ends_with(c.end.text)) << what << r.output;
        EXPECT_EQ(r.files.at("OUT.DAT"), c.file) << what;
        // Whichever way the run ends, the tablet must have its termination string and the serial
        // line its earlier settings.
        d.expect_tablet_released(what);
    }
}

TEST_F(Features, DeleteRemovesTheLastPointOfTheBuffer) {
    contour(d, "100", {{1100, 2100}, {1200, 2200}});
    d.pick_and_see(kDelete, shown(1));
    d.pick(kDelete);
    d.pick(kDelete);   // nothing left
    ASSERT_TRUE(d.s.wait_screen("BUFFER EMPTY - cannot delete point"));
    expect_at(d.screen(), 23, 10, "BUFFER EMPTY - cannot delete point", Terminal::kBlink);
    EXPECT_EQ(d.screen().line(18), "");
    // The next pick clears the message.
    d.pick_and_see(at_map(1300, 2300), shown(1));
    EXPECT_EQ(d.screen().line(23), "");
    // The elevation belongs to the contour and not to its first point: 100 outlives the emptied
    // buffer and is written with the new first point.
    EXPECT_EQ(data_file_at_exit(), " CONTOUR    1300.00   2300.00    100.00\n");
}

TEST_F(Features, PointsWithTheirElevationsTypedOrRefused) {
    d.pick_and_see(kPoints, "POINTS command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const Terminal t = d.screen();
    expect_screen(t, {{7, 10, "Digitize points using ANY key on cursor"},
                      {8, 10, "After digitizing the point enter the"},
                      {9, 10, "elevation using the terminal keyboard."},
                      {13, 10, "DELETE = delete last point"},
                      {14, 10, "CANCEL = abort command"},
                      {15, 10, "Enter next command to EXIT"}});
    d.pick_and_see(at_map(1100, 2100), "ENTER ELEVATION");
    expect_at(d.screen(), 18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV = ");
    // The question has already been waited for, so the answer is typed directly instead of through
    // point, which would pick again.
    d.s.type("12.5\n");
    // An empty answer takes the last elevation.
    point(d, 1200, 2200, "");
    // An elevation out of range drops the point.
    point(d, 1300, 2300, "40000");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    point(d, 1400, 2400, "-3");
    // The point at 1400 must be stored before DELETE is picked, since the pick is meant to remove
    // that one and leave the two before it.
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // DELETE, then the point again.
    d.pick_and_see(kDelete, "RE-DIGITIZE POINT");
    point(d, 1500, 2500, "-4");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // Of the five points picked, the one at 1300 was refused and the one at 1400 deleted, which
    // leaves three on two lines. The second carries 12.50, taken over from the first.
    EXPECT_EQ(data_file_at_exit(),
              " POINTS               1100.00   2100.00     12.50   1200.00   2200.00     12.50\n"
              " *                    1500.00   2500.00     -4.00\n");
}

TEST(FeatureCases, AbortedPointsAndPathsWriteNothing) {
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
    // Each case has one point fully accepted before the abort, so an unchanged file shows that the
    // whole feature is dropped and not just the point in hand.
    for (const auto& c : cases) {
        Digit d;
        d.set_up();
        d.pick_and_see(c.command, c.heading);
        point(d, 1100, 2100, "5");
        d.pick(at_map(1200, 2200));
        // An empty typed field selects the CANCEL route. CANCEL is a pick, so the second point's
        // elevation is answered first to bring the program back to the puck; the other route
        // aborts from the elevation question itself.
        if (c.typed.empty()) {
            ASSERT_TRUE(d.s.wait_screen("ENTER ELEVATION"));
            d.s.type("6\n");
            ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
            d.pick(kCancel);   // the CANCEL pick
        } else {
            d.answer("ENTER ELEVATION", c.typed);   // the back answer
        }
        ASSERT_TRUE(d.s.wait_screen(c.message)) << c.message;
        d.back_at_menu();
        expect_at(d.screen(), 23, 10, c.message, c.attributes);
        const auto r = d.exit();
        EXPECT_EQ(r.files.at("OUT.DAT"), "") << c.message;
    }
}

TEST_F(Features, AManualPathNeedsItsElevationTyped) {
    // The empty answer is refused as too small; only the current point is
    // dropped, and the point is asked again.
    d.pick_and_see(kPathManual, "PATH command - manual elevations");
    point(d, 1100, 2100, "7");
    // The same empty answer is treated differently elsewhere: POINTS repeats the last elevation,
    // while a path across contours refuses it as too large and starts again.
    point(d, 1200, 2200, "");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum ="));
    ASSERT_TRUE(d.s.wait_screen("RE-DIGITIZE POINT"));
    point(d, 1300, 2300, "8");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    EXPECT_EQ(data_file_at_exit(),
              " PATH                 1100.00   2100.00      7.00   1300.00   2300.00      8.00\n");
}

TEST_F(Features, PointsWithElevationsKeyedWithThePuck) {
    d.one_line(kCursorInput, "NUMERIC input from cursor");
    d.pick_and_see(kPoints, "POINTS command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    expect_at(d.screen(), 5, 50, "<CURSOR> elevations", Terminal::kReverse);
    expect_at(d.screen(), 9, 10, "elevation using the buttons on the cursor");
    d.pick_and_see(at_map(1100, 2100), "ENTER ELEVATION");
    // The keys sent are buttons 1, 2, 10 for the point, 5, and 11 to end the number, all picked at
    // (30000, 30000), away from the menu so that none is read as a command.
    d.key_in("12.5");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // Beyond the keyboard's limit: refused and keyed again.
    d.pick_and_see(at_map(1200, 2200), "ENTER ELEVATION");
    d.key_in("40000");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    // Only the number is keyed again: the 4 goes to the point already picked at 1200. At the
    // keyboard, an elevation out of range drops the point instead.
    d.key_in("4");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    // A point ended by another command: stored with the digits keyed so far.
    d.pick_and_see(at_map(1300, 2300), "ENTER ELEVATION");
    // Button 9 is keyed without the closing button 11. The FIX_PATH pick that follows ends the
    // number, the point and the feature, so the point is stored with 9.00 ahead of the FIX_PATH
    // line.
    d.pick({30000, 30000}, 9);
    d.one_line(kFixPath, "FIX_PATH command written");
    EXPECT_EQ(data_file_at_exit(),
              " POINTS               1100.00   2100.00     12.50   1200.00   2200.00      4.00\n"
              " *                    1300.00   2300.00      9.00\n"
              " FIX_PATH\n");
}

TEST_F(Features, APathAcrossContoursStepsByTheInterval) {
    path_across(d, "5");
    ASSERT_TRUE(d.s.wait_screen("    cursor key"));
    const Terminal start = d.screen();
    expect_at(start, 5, 50, "<KEYBOARD> elevations", Terminal::kReverse);
    expect_at(start, 7, 10, "1.  Digitize starting point using any ");
    d.pick_and_see(at_map(1100, 2100), "2.  Enter elevation <keyboard> ");
    expect_at(d.screen(), 18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV = ");
    d.s.type("100\n");
    ASSERT_TRUE(d.s.wait_screen("Select another command to EXIT"));
    const Terminal keys = d.screen();
    expect_screen(keys, {{7, 10, "Digitize remaining points using the following keys"},
                         {9, 15, "1 = go up to next contour"},
                         {12, 15, "4 = enter non-contour elevation"},
                         {15, 15, "CANCEL = abort the command"},
                         {18, 5, "   1 X =    1100.00      Y =    2100.00      ELEV =     100.00"}});
    // With interval 5 from 100, button 1 goes up, 2 goes down and 3 stays: 105, 110, 105, 105. The
    // starting point is number 1, hence shown(k + 2).
    const int buttons[] = {1, 1, 2, 3};
    for (int k = 0; k < 4; ++k) {
        d.pick_and_see(at_map(1110 + 10 * k, 2100), shown(k + 2), buttons[k]);
    }
    // Another button is refused; button 4 takes a typed elevation and
    // leaves the stepping where it was.
    d.pick_and_see(at_map(1200, 2100), "INVALID KEY PRESSED", 7);
    d.pick(at_map(1160, 2100), 4);
    d.answer("ELEV = ", "107.25");
    // The sixth point gets number 6, so the pick refused for button 7 was not counted.
    ASSERT_TRUE(d.s.wait_screen(shown(6)));
    d.pick_and_see(at_map(1170, 2100), shown(7), 1);
    // DELETE takes the stepping back to the new last point.
    d.pick_and_see(kDelete, shown(6));
    d.pick_and_see(kDelete, shown(5));
    // Button 1 had raised the stepping to 110 at point 7. With points 7 and 6 deleted it is back
    // at point 5's 105, and button 2 gives 100; without that return the file would show 105 here.
    d.pick_and_see(at_map(1180, 2100), shown(6), 2);
    EXPECT_EQ(data_file_at_exit(),
              " PATH                 1100.00   2100.00    100.00   1110.00   2100.00    105.00\n"
              " *                    1120.00   2100.00    110.00   1130.00   2100.00    105.00\n"
              " *                    1140.00   2100.00    105.00   1180.00   2100.00    100.00\n");
}

TEST(FeatureCases, ANonContourElevationLeavesTheCurrentElevation) {
    // Interval 5 from 100: button 1 goes to 105; button 4 takes 107.5,
    // typed or keyed with the puck, and the next button 1 steps from 105.
    for (const bool cursor : {false, true}) {
        // The two input modes run as separate sessions and must produce the same file.
        Digit d;
        d.set_up();
        if (cursor) d.one_line(kCursorInput, "NUMERIC input from cursor");
        // A number asked by its question: typed, or keyed with the puck.
        const auto number = [&](const std::string& question, const std::string& value) {
            ASSERT_TRUE(d.s.wait_screen(question)) << question;
            if (cursor) {
                d.key_in(value);
            } else {
                d.s.type(value + "\n");
            }
        };
        d.pick(kInterval);
        number(cursor ? "Enter contour interval <cursor>    " : "Enter contour interval <keyboard>", "5");
        d.back_at_menu();
        d.pick_and_see(kPathAcross, "PATH command - across contours");
        d.pick(at_map(1100, 2100));
        number(cursor ? "2.  Enter elevation <cursor>     " : "2.  Enter elevation <keyboard> ", "100");
        ASSERT_TRUE(d.s.wait_screen(shown(1)));
        d.pick_and_see(at_map(1110, 2100), shown(2), 1);
        d.pick(at_map(1120, 2100), 4);
        number("ELEV = ", "107.5");
        ASSERT_TRUE(d.s.wait_screen(shown(3)));
        // The step starts from 105 and gives 110.00; starting from the typed 107.5 it would give
        // 112.50.
        d.pick_and_see(at_map(1130, 2100), shown(4), 1);
        EXPECT_EQ(d.exit().files.at("OUT.DAT"),
                  " PATH                 1100.00   2100.00    100.00   1110.00   2100.00    105.00\n"
                  " *                    1120.00   2100.00    107.50   1130.00   2100.00    110.00\n")
            << (cursor ? "cursor" : "keyboard");
    }
}

TEST_F(Features, APathAcrossContoursStartsAgainWhenItsLastPointIsDeleted) {
    path_across(d, "2");
    d.pick(at_map(1100, 2100));
    d.answer("2.  Enter elevation <keyboard> ", "50");
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    // Deleting the only point does not leave an empty buffer to go on with, as a contour does:
    // without a starting elevation there is nothing to step from, so the program asks for the
    // starting point again.
    d.pick_and_see(kDelete, "1.  Digitize starting point using any ");
    d.pick(at_map(1200, 2100));
    // The empty answer is refused as too large: the command starts again.
    d.answer("2.  Enter elevation <keyboard> ", "");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =  30000.00"));
    ASSERT_TRUE(d.s.wait_screen("1.  Digitize starting point using any "));
    d.pick(at_map(1300, 2100));
    d.answer("2.  Enter elevation <keyboard> ", "60");
    // The numbering begins at 1 again, so neither the deleted start at 1100 nor the refused one at
    // 1200 is still counted.
    ASSERT_TRUE(d.s.wait_screen(shown(1)));
    d.pick_and_see(at_map(1310, 2100), shown(2), 2);
    d.one_line(kCancel, "PATH command canceled");
    EXPECT_EQ(data_file_at_exit(), "");
}

TEST_F(Features, ABoundaryClosedWithoutPointsWritesOnlyClose) {
    d.pick_and_see(kBoundary, "DEFINE_BOUNDARY command");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINT"));
    const Terminal t = d.screen();
    expect_screen(t, {{7, 10, "Digitize the boundary points in order using"},
                      {9, 10, "last point digitize the CLOSE command to exit"},
                      {16, 10, "CLOSE  = terminate the command"},
                      {18, 10, "DIGITIZE POINT"}});
    // The DEFINE_BOUNDARY line is written with the first point, so a boundary without points
    // leaves only its CLOSE line.
    d.one_line(kClose, "CLOSE command written");
    EXPECT_EQ(data_file_at_exit(), " CLOSE\n");
}

TEST_F(Features, ABoundaryItsPointsAndItsClose) {
    d.pick_and_see(kBoundary, "DEFINE_BOUNDARY command");
    d.pick_and_see(at_map(1100, 2100), "   1 X =    1100.00      Y =    2100.00");
    d.pick(at_map(1200, 2100));
    d.pick_and_see(at_map(1250, 2100), "   3 X =    1250.00");
    d.pick_and_see(kDelete, "   2 X =    1200.00      Y =    2100.00");
    // Only CLOSE and CANCEL end it.
    d.pick_and_see(kRandom, "Invalid command entered");
    expect_at(d.screen(), 23, 10, "Invalid command entered", Terminal::kBlink);
    d.pick_and_see(at_map(1200, 2200.5), "   3 X =    1200.00      Y =    2200.50");
    EXPECT_EQ(d.screen().line(23), "");
    d.one_line(kClose, "CLOSE command written");
    // A cancelled boundary writes nothing.
    d.pick_and_see(kBoundary, "DEFINE_BOUNDARY command");
    d.pick(at_map(1100, 2100));
    // CANCEL drops only the open boundary; the first one, already closed, stays in the file.
    d.one_line(kCancel, "DEFINE_BOUNDARY command canceled");
    EXPECT_EQ(data_file_at_exit(),
              " DEFINE_BOUNDARY   1100.00   2100.00\n"
              "     INVERSE   1200.00   2100.00\n"
              "     INVERSE   1200.00   2200.50\n"
              " CLOSE\n");
}

TEST_F(Features, APointTheDataFileCannotHoldIsRefused) {
    // A sheet whose map coordinates reach past F10.2's 9999999.99.
    d.pick(kOrientSheet);
    // The tablet points are those of the usual orientation and the scale stays at 10 counts a
    // unit; only the eastings are moved up, to 9999000 at x = 6000.
    d.sheet_point("Digitize first point", {6000, 1000}, "9999000", "2000");
    d.sheet_point("Digitize second point", {9000, 5000}, "9999300", "2400");
    ASSERT_TRUE(d.s.wait_screen("MAP has been located"));
    d.back_at_menu();
    d.pick_and_see(kContour, "CONTOUR command");
    d.answer("Enter elevation <keyboard>", "10");
    ASSERT_TRUE(d.s.wait_screen("DIGITIZE POINTS"));
    d.pick({6000 + 10 * 1000, 1000});   // easting 10000000.00: 11 characters
    ASSERT_TRUE(d.s.wait_screen("Coordinates too large for the data file - reenter point"));
    expect_at(d.screen(), 23, 10, "Coordinates too large for the data file - reenter point", Terminal::kBlink);
    // This easting, 9999500.00, fills all ten characters of the field and is accepted. It is shown
    // as point 1, so the refused pick was not counted.
    d.pick_and_see({6000 + 10 * 500, 1000}, shown(1));
    EXPECT_EQ(data_file_at_exit(), " CONTOUR 9999500.00   2000.00     10.00\n");
}

}  // namespace
