// DIGIT's settings and one-line commands end to end with the tablet
// simulator: the lines they write to the data file, their screens and
// messages, numbers typed at the keyboard or keyed in with the puck, and
// the numbers they refuse.
#include <string>
#include <vector>

#include "digit/tests/digit_run.h"

namespace {

using namespace digit_test;
using testkit::Terminal;

using Settings = AtMenu;
using PuckEntry = AtMenu;

TEST_F(Settings, EachCommandWritesItsLineAtTheKeyboard) {
    d.pick(kSetRange);
    d.answer("Enter range <keyboard>", "1000");
    d.back_at_menu();
    d.pick(kSetMinMax);
    d.answer("Enter minimum distance <keyboard>", "2.5");
    d.answer("Enter maximum distance <keyboard>", "50");
    d.back_at_menu();
    d.pick(kBias);
    d.answer("Enter EASTING bias <keyboard>", "10");
    d.answer("Enter NORTHING bias <keyboard>", "-20.5");
    d.answer("Enter ELEVATION bias <keyboard>", "3");
    d.back_at_menu();
    d.pick_and_see(kCenter, "Digitize center point");
    d.pick(at_map(1100, 2100));
    d.answer("Enter elevation <keyboard>", "55.5");
    d.back_at_menu();
    d.one_line(kRandom, "RANDOM command written");
    d.one_line(kNoRandom, "NO_RANDOM command written");
    d.one_line(kClose, "CLOSE command written");
    d.one_line(kNoFixPath, "NO_FIX_PATH command written");
    d.one_line(kFixPath, "FIX_PATH command written");
    d.one_line(kNoFixContour, "NO_FIX_CONTOUR command written");
    d.one_line(kFixContour, "FIX_CONTOUR command written");
    expect_at(d.screen(), 23, 10, "FIX_CONTOUR command written");
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " SET_RANGE      1000.000\n"
              " SET_MIN_MAX         2.50        50.00\n"
              " BIAS        10.00       -20.50         3.00\n"
              " CENTER     1100.00     2100.00       55.50\n"
              " RANDOM\n"
              " NO_RANDOM\n"
              " CLOSE\n"
              " NO_FIX_PATH\n"
              " FIX_PATH\n"
              " NO_FIX_CONTOUR\n"
              " FIX_CONTOUR\n");
}

TEST_F(Settings, TheScreenShowsTheQuestionAndTheCurrentValue) {
    d.pick_and_see(kSetMinMax, "Enter minimum distance <keyboard>");
    const Terminal t = d.screen();
    expect_screen(t, {{3, 3, "SET_MIN_MAX command", Terminal::kReverse},
                      {5, 50, "<KEYBOARD> input", Terminal::kReverse},
                      {7, 5, "Enter minimum distance <keyboard>"}});
    // The current value, highlighted while it is asked.
    expect_at(t, 7, 50, " [    1.00] ", Terminal::kBold);
    d.s.type("\n");   // the default is taken
    ASSERT_TRUE(d.s.wait_screen("Enter maximum distance <keyboard>"));
    expect_at(d.screen(), 7, 50, " [    1.00] ");
    expect_at(d.screen(), 9, 50, " [  100.00] ", Terminal::kBold);
    d.s.type("\n");
    d.back_at_menu();
    EXPECT_EQ(data_file_at_exit(), " SET_MIN_MAX         1.00       100.00\n");
}

TEST_F(Settings, RefusedAnswersAreAskedAgainAndCancelledCommandsWriteNothing) {
    // The maximum may not lie below the minimum just entered.
    d.pick(kSetMinMax);
    d.answer("Enter minimum distance <keyboard>", "10");
    d.answer("Enter maximum distance <keyboard>", "5");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =     10.00"));
    d.answer("Enter maximum distance <keyboard>", "20");
    d.back_at_menu();
    // The back answer cancels.
    d.pick(kSetRange);
    d.answer("Enter range <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("RANGE command canceled"));
    expect_at(d.screen(), 23, 10, "RANGE command canceled", Terminal::kBlink);
    d.back_at_menu();
    // A bias the data file's field cannot hold is refused, not written as
    // asterisks.
    d.pick(kBias);
    // -999999999 is -1.0E9 as a 32-bit real: 14 characters with 2 decimals.
    d.answer("Enter EASTING bias <keyboard>", "-999999999");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE FOR THE DATA FILE - try again"));
    expect_at(d.screen(), 23, 10, "ANSWER TOO LARGE FOR THE DATA FILE - try again", Terminal::kBlink);
    d.answer("Enter EASTING bias <keyboard>", "-5");
    d.answer("Enter NORTHING bias <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("BIAS command canceled"));
    d.back_at_menu();
    // CENTER: a menu pick for the point ends it without a word; the back
    // answer cancels it.
    d.pick_and_see(kCenter, "Digitize center point");
    d.pick_and_see(kRandom, "SELECT MENU ITEM");
    d.pick_and_see(kCenter, "Digitize center point");
    d.pick(at_map(1100, 2100));
    d.answer("Enter elevation <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("CENTER command canceled"));
    d.back_at_menu();
    EXPECT_EQ(data_file_at_exit(), " SET_MIN_MAX        10.00        20.00\n");
}

TEST_F(Settings, TheContourInterval) {
    // Without an interval PATH across contours returns at once.
    d.one_line(kPathAcross, "Contour interval not set");
    expect_at(d.screen(), 23, 10, "Contour interval not set", Terminal::kBlink);
    d.pick_and_see(kInterval, "Enter contour interval <keyboard>");
    const Terminal t = d.screen();
    expect_screen(t, {{3, 3, "CONTOUR INTERVAL", Terminal::kReverse},
                      {7, 5, "This command sets the contour interval"},
                      {8, 5, "used with the PATH ACROSS CONTOURS menu"},
                      {9, 5, "item.  You must set the contour interval"},
                      {10, 5, "prior to using PATH ACROSS CONTOURS"}});
    d.s.type("0\n");
    ASSERT_TRUE(d.s.wait_screen("Invalid contour interval"));
    // The refused interval is not kept: cancelled now, it is still not set.
    d.answer("Enter contour interval <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("Contour interval not set"));
    d.back_at_menu();
    d.one_line(kPathAcross, "Contour interval not set");
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "5");
    d.back_at_menu();
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("Contour interval not changed"));
    d.back_at_menu();
    // The interval is not written.
    EXPECT_EQ(data_file_at_exit(), "");
}

TEST_F(Settings, AnInvalidIntervalStaysShownUntilTheNextAnswer) {
    d.pick_and_see(kInterval, "Enter contour interval <keyboard>");
    d.s.type("0\n");
    ASSERT_TRUE(d.s.wait_screen("Invalid contour interval"));
    // Asked again with the refusal still on line 23.
    ASSERT_TRUE(d.s.wait_screen("Enter contour interval <keyboard>"));
    ASSERT_TRUE(d.s.wait_screen("] "));
    expect_at(d.screen(), 23, 10, "Invalid contour interval", Terminal::kBlink);
    // The next answer taken clears it.
    d.s.type("7\n");
    d.back_at_menu();
    EXPECT_EQ(d.screen().line(23), "");
}

TEST_F(Settings, CommentLinesUpToTheBackslash) {
    d.pick_and_see(kComment, "COMMENT command");
    const std::vector<std::string> typed = {"first line   ", "  indented", "    ", "last\\ not this"};
    for (std::size_t k = 0; k < typed.size(); ++k) {
        ASSERT_TRUE(d.s.wait_screen("! ")) << k;
        d.s.type(typed[k] + "\n");
    }
    d.back_at_menu();
    // A comment whose first line begins with the backslash writes nothing.
    d.pick_and_see(kComment, "comment with a \\ character after last word");
    d.s.type("\\\n");
    d.back_at_menu();
    // After 16 lines the comment ends by itself.
    d.pick_and_see(kComment, "COMMENT command");
    std::string sixteen;
    for (int k = 1; k <= 16; ++k) {
        ASSERT_TRUE(d.s.wait_screen("! ")) << k;
        d.s.type("line " + std::to_string(k) + "\n");
        sixteen += " ! line " + std::to_string(k) + "\n";
    }
    d.back_at_menu();
    EXPECT_EQ(data_file_at_exit(), " ! first line\n !   indented\n ! \n ! last\n" + sixteen);
}

TEST_F(Settings, ACommentLineLongerThanItsRecordIsTypedAgain) {
    d.pick_and_see(kComment, "! ");
    d.s.type(std::string(81, 'x') + "\n");
    ASSERT_TRUE(d.s.wait_screen("Comment line longer than 80 characters - reenter line"));
    ASSERT_TRUE(d.s.wait_screen("! "));
    d.s.type(std::string(80, 'y') + "\n");
    ASSERT_TRUE(d.s.wait_screen("! "));
    d.s.type("\\\n");
    d.back_at_menu();
    EXPECT_EQ(data_file_at_exit(), " ! " + std::string(80, 'y') + "\n");
}

TEST_F(Settings, InputAndBeepSwitches) {
    const struct {
        Cell cell;
        std::string message;
    } cases[] = {
        {kCursorInput, "NUMERIC input from cursor"},
        {kKeyboardInput, "NUMERIC input from keyboard"},
        {kBeepOff, "BEEP turned off"},
        {kBeepOn, "BEEP turned on"},
    };
    for (const auto& c : cases) {
        const int bells = d.screen().bells();
        d.one_line(c.cell, c.message);
        expect_at(d.screen(), 23, 10, c.message);
        // The pick's bell (while the beep is on) and the message's.
        EXPECT_EQ(d.screen().bells() - bells, c.cell.x == kBeepOn.x && c.cell.y == kBeepOn.y ? 1 : 2) << c.message;
    }
    // With the beep off a pick rings no bell.
    d.one_line(kBeepOff, "BEEP turned off");
    const int bells = d.screen().bells();
    d.one_line(kRandom, "RANDOM command written");
    EXPECT_EQ(d.screen().bells() - bells, 1);
    EXPECT_EQ(data_file_at_exit(), " RANDOM\n");
}

// ---- Numbers keyed in with the puck ----

TEST_F(PuckEntry, DigitsThePointDeleteAndRecall) {
    d.one_line(kCursorInput, "NUMERIC input from cursor");
    // 1, 2, the point, 5: 12.5.
    d.pick_and_see(kSetRange, "Enter RANGE <cursor>  ");
    expect_at(d.screen(), 5, 50, "<CURSOR> input", Terminal::kReverse);
    d.key_in("12.5");
    d.back_at_menu();
    // DELETE after 1, 2 starts again at 0.
    d.pick_and_see(kSetRange, "Enter RANGE <cursor>  ");
    d.pick({30000, 30000}, 1);
    d.pick({30000, 30000}, 2);
    d.pick(kDelete);
    d.key_in("7");
    d.back_at_menu();
    // Recall takes the last value and shows it.
    d.pick_and_see(kSetRange, "Enter RANGE <cursor>  ");
    d.pick_and_see(kRecall, "      7.00");
    expect_at(d.screen_at("      7.00"), 7, 27, "      7.00");
    d.back_at_menu();
    // CANCEL cancels; another menu pick starts the command again.
    d.pick_and_see(kSetRange, "Enter RANGE <cursor>  ");
    d.pick({30000, 30000}, 3);
    d.pick_and_see(kRandom, "SET_RANGE command");
    d.one_line(kCancel, "RANGE command canceled");
    EXPECT_EQ(data_file_at_exit(),
              " SET_RANGE        12.500\n"
              " SET_RANGE         7.000\n"
              " SET_RANGE         7.000\n");
}

TEST_F(PuckEntry, ValuesOutsideTheKeyboardsLimitsAreRefusedAndKeyedAgain) {
    d.one_line(kCursorInput, "NUMERIC input from cursor");
    d.pick_and_see(kSetRange, "Enter RANGE <cursor>  ");
    d.key_in("2000");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =   1000.00"));
    expect_at(d.screen(), 23, 10, "ANSWER TOO LARGE - maximum =   1000.00", Terminal::kBlink);
    // The digits keyed so far are gone from the screen.
    expect_at(d.screen(), 7, 27, "          ");
    d.key_in("5");
    d.back_at_menu();
    // The minimum distance: at least 0.01; the maximum not below it.
    d.pick_and_see(kSetMinMax, "Enter minimum distance <cursor>  ");
    d.key_in("0");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =      0.01"));
    d.key_in("20");
    ASSERT_TRUE(d.s.wait_screen("Enter MAXIMUM distance <cursor>  "));
    d.key_in("10");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =     20.00"));
    d.key_in("30");
    d.back_at_menu();
    // A refused recall value is keyed again too.
    d.pick_and_see(kInterval, "Enter contour interval <cursor>    ");
    d.key_in("0");
    ASSERT_TRUE(d.s.wait_screen("Invalid contour interval"));
    d.key_in("2.5");
    d.back_at_menu();
    EXPECT_EQ(data_file_at_exit(),
              " SET_RANGE         5.000\n"
              " SET_MIN_MAX        20.00        30.00\n");
}

}  // namespace
