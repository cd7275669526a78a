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


// A number keyed in with the puck on the sheet: digits, "." for the point
// (button 10), ended by button 11.
void key_in(Digit& d, const std::string& digits) {
    for (char c : digits) d.pick({30000, 30000}, c == '.' ? 10 : c - '0');
    d.pick({30000, 30000}, 11);
}

// Picks the command and waits for the menu to come back.
void one_line(Digit& d, Cell command, const std::string& message) {
    d.pick(command);
    ASSERT_TRUE(d.s.wait_screen(message)) << message << "\n" << d.screen().dump();
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
}

TEST(Settings, EachCommandWritesItsLineAtTheKeyboard) {
    Digit d;
    d.set_up();
    d.pick(kSetRange);
    d.answer("Enter range <keyboard>", "1000");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kSetMinMax);
    d.answer("Enter minimum distance <keyboard>", "2.5");
    d.answer("Enter maximum distance <keyboard>", "50");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kBias);
    d.answer("Enter EASTING bias <keyboard>", "10");
    d.answer("Enter NORTHING bias <keyboard>", "-20.5");
    d.answer("Enter ELEVATION bias <keyboard>", "3");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kCenter);
    ASSERT_TRUE(d.s.wait_screen("Digitize center point"));
    d.pick(at_map(1100, 2100));
    d.answer("Enter elevation <keyboard>", "55.5");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    one_line(d, kRandom, "RANDOM command written");
    one_line(d, kNoRandom, "NO_RANDOM command written");
    one_line(d, kClose, "CLOSE command written");
    one_line(d, kNoFixPath, "NO_FIX_PATH command written");
    one_line(d, kFixPath, "FIX_PATH command written");
    one_line(d, kNoFixContour, "NO_FIX_CONTOUR command written");
    one_line(d, kFixContour, "FIX_CONTOUR command written");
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

TEST(Settings, TheScreenShowsTheQuestionAndTheCurrentValue) {
    Digit d;
    d.set_up();
    d.pick(kSetMinMax);
    ASSERT_TRUE(d.s.wait_screen("Enter minimum distance <keyboard>"));
    const Terminal t = d.screen();
    expect_at(t, 3, 3, "SET_MIN_MAX command", Terminal::kReverse);
    expect_at(t, 5, 50, "<KEYBOARD> input", Terminal::kReverse);
    expect_at(t, 7, 5, "Enter minimum distance <keyboard>");
    // The current value, highlighted while it is asked.
    expect_at(t, 7, 50, " [    1.00] ", Terminal::kBold);
    d.s.type("\n");   // the default is taken
    ASSERT_TRUE(d.s.wait_screen("Enter maximum distance <keyboard>"));
    expect_at(d.screen(), 7, 50, " [    1.00] ");
    expect_at(d.screen(), 9, 50, " [  100.00] ", Terminal::kBold);
    d.s.type("\n");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " SET_MIN_MAX         1.00       100.00\n");
}

TEST(Settings, RefusedAnswersAreAskedAgainAndCancelledCommandsWriteNothing) {
    Digit d;
    d.set_up();
    // The maximum may not lie below the minimum just entered.
    d.pick(kSetMinMax);
    d.answer("Enter minimum distance <keyboard>", "10");
    d.answer("Enter maximum distance <keyboard>", "5");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =     10.00"));
    d.answer("Enter maximum distance <keyboard>", "20");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // The back answer cancels.
    d.pick(kSetRange);
    d.answer("Enter range <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("RANGE command canceled"));
    expect_at(d.screen(), 23, 10, "RANGE command canceled", Terminal::kBlink);
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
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
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // CENTER: a menu pick for the point ends it without a word; the back
    // answer cancels it.
    d.pick(kCenter);
    ASSERT_TRUE(d.s.wait_screen("Digitize center point"));
    d.pick(kRandom);
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kCenter);
    ASSERT_TRUE(d.s.wait_screen("Digitize center point"));
    d.pick(at_map(1100, 2100));
    d.answer("Enter elevation <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("CENTER command canceled"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " SET_MIN_MAX        10.00        20.00\n");
}

TEST(Settings, TheContourInterval) {
    Digit d;
    d.set_up();
    // Without an interval PATH across contours returns at once.
    d.pick(kPathAcross);
    ASSERT_TRUE(d.s.wait_screen("Contour interval not set"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    expect_at(d.screen(), 23, 10, "Contour interval not set", Terminal::kBlink);
    d.pick(kInterval);
    ASSERT_TRUE(d.s.wait_screen("Enter contour interval <keyboard>"));
    const Terminal t = d.screen();
    expect_at(t, 3, 3, "CONTOUR INTERVAL", Terminal::kReverse);
    expect_at(t, 7, 5, "This command sets the contour interval");
    expect_at(t, 8, 5, "used with the PATH ACROSS CONTOURS menu");
    expect_at(t, 9, 5, "item.  You must set the contour interval");
    expect_at(t, 10, 5, "prior to using PATH ACROSS CONTOURS");
    d.s.type("0\n");
    ASSERT_TRUE(d.s.wait_screen("Invalid contour interval"));
    // The refused interval is not kept: cancelled now, it is still not set.
    d.answer("Enter contour interval <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("Contour interval not set"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kPathAcross);
    ASSERT_TRUE(d.s.wait_screen("Contour interval not set"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "5");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    d.pick(kInterval);
    d.answer("Enter contour interval <keyboard>", "R");
    ASSERT_TRUE(d.s.wait_screen("Contour interval not changed"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    // The interval is not written.
    EXPECT_EQ(r.files.at("OUT.DAT"), "");
}

TEST(Settings, CommentLinesUpToTheBackslash) {
    Digit d;
    d.set_up();
    d.pick(kComment);
    ASSERT_TRUE(d.s.wait_screen("COMMENT command"));
    const std::vector<std::string> typed = {"first line   ", "  indented", "    ", "last\\ not this"};
    for (std::size_t k = 0; k < typed.size(); ++k) {
        ASSERT_TRUE(d.s.wait_screen("! ")) << k;
        d.s.type(typed[k] + "\n");
    }
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // A comment whose first line begins with the backslash writes nothing.
    d.pick(kComment);
    ASSERT_TRUE(d.s.wait_screen("comment with a \\ character after last word"));
    d.s.type("\\\n");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // After 16 lines the comment ends by itself.
    d.pick(kComment);
    ASSERT_TRUE(d.s.wait_screen("COMMENT command"));
    std::string sixteen;
    for (int k = 1; k <= 16; ++k) {
        ASSERT_TRUE(d.s.wait_screen("! ")) << k;
        d.s.type("line " + std::to_string(k) + "\n");
        sixteen += " ! line " + std::to_string(k) + "\n";
    }
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " ! first line\n !   indented\n ! \n ! last\n" + sixteen);
}

TEST(Settings, ACommentLineLongerThanItsRecordIsTypedAgain) {
    Digit d;
    d.set_up();
    d.pick(kComment);
    ASSERT_TRUE(d.s.wait_screen("! "));
    d.s.type(std::string(81, 'x') + "\n");
    ASSERT_TRUE(d.s.wait_screen("Comment line longer than 80 characters - reenter line"));
    ASSERT_TRUE(d.s.wait_screen("! "));
    d.s.type(std::string(80, 'y') + "\n");
    ASSERT_TRUE(d.s.wait_screen("! "));
    d.s.type("\\\n");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " ! " + std::string(80, 'y') + "\n");
}

TEST(Settings, InputAndBeepSwitches) {
    Digit d;
    d.set_up();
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
        one_line(d, c.cell, c.message);
        expect_at(d.screen(), 23, 10, c.message);
        // The pick's bell (while the beep is on) and the message's.
        EXPECT_EQ(d.screen().bells() - bells, c.cell.x == kBeepOn.x && c.cell.y == kBeepOn.y ? 1 : 2) << c.message;
    }
    // With the beep off a pick rings no bell.
    one_line(d, kBeepOff, "BEEP turned off");
    const int bells = d.screen().bells();
    one_line(d, kRandom, "RANDOM command written");
    EXPECT_EQ(d.screen().bells() - bells, 1);
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"), " RANDOM\n");
}

// ---- Numbers keyed in with the puck ----

TEST(PuckEntry, DigitsThePointDeleteAndRecall) {
    Digit d;
    d.set_up();
    one_line(d, kCursorInput, "NUMERIC input from cursor");
    // 1, 2, the point, 5: 12.5.
    d.pick(kSetRange);
    ASSERT_TRUE(d.s.wait_screen("Enter RANGE <cursor>  "));
    expect_at(d.screen(), 5, 50, "<CURSOR> input", Terminal::kReverse);
    key_in(d, "12.5");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // DELETE after 1, 2 starts again at 0.
    d.pick(kSetRange);
    ASSERT_TRUE(d.s.wait_screen("Enter RANGE <cursor>  "));
    d.pick({30000, 30000}, 1);
    d.pick({30000, 30000}, 2);
    d.pick(kDelete);
    key_in(d, "7");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // Recall takes the last value and shows it.
    d.pick(kSetRange);
    ASSERT_TRUE(d.s.wait_screen("Enter RANGE <cursor>  "));
    d.pick(kRecall);
    ASSERT_TRUE(d.s.wait_screen("      7.00"));
    expect_at(d.screen_at("      7.00"), 7, 27, "      7.00");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // CANCEL cancels; another menu pick starts the command again.
    d.pick(kSetRange);
    ASSERT_TRUE(d.s.wait_screen("Enter RANGE <cursor>  "));
    d.pick({30000, 30000}, 3);
    d.pick(kRandom);
    ASSERT_TRUE(d.s.wait_screen("SET_RANGE command"));
    d.pick(kCancel);
    ASSERT_TRUE(d.s.wait_screen("RANGE command canceled"));
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " SET_RANGE        12.500\n"
              " SET_RANGE         7.000\n"
              " SET_RANGE         7.000\n");
}

TEST(PuckEntry, ValuesOutsideTheKeyboardsLimitsAreRefusedAndKeyedAgain) {
    Digit d;
    d.set_up();
    one_line(d, kCursorInput, "NUMERIC input from cursor");
    d.pick(kSetRange);
    ASSERT_TRUE(d.s.wait_screen("Enter RANGE <cursor>  "));
    key_in(d, "2000");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO LARGE - maximum =   1000.00"));
    expect_at(d.screen(), 23, 10, "ANSWER TOO LARGE - maximum =   1000.00", Terminal::kBlink);
    // The digits keyed so far are gone from the screen.
    expect_at(d.screen(), 7, 27, "          ");
    key_in(d, "5");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // The minimum distance: at least 0.01; the maximum not below it.
    d.pick(kSetMinMax);
    ASSERT_TRUE(d.s.wait_screen("Enter minimum distance <cursor>  "));
    key_in(d, "0");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =      0.01"));
    key_in(d, "20");
    ASSERT_TRUE(d.s.wait_screen("Enter MAXIMUM distance <cursor>  "));
    key_in(d, "10");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL - minimum =     20.00"));
    key_in(d, "30");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    // A refused recall value is keyed again too.
    d.pick(kInterval);
    ASSERT_TRUE(d.s.wait_screen("Enter contour interval <cursor>    "));
    key_in(d, "0");
    ASSERT_TRUE(d.s.wait_screen("Invalid contour interval"));
    key_in(d, "2.5");
    ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM"));
    const auto r = d.exit();
    EXPECT_EQ(r.files.at("OUT.DAT"),
              " SET_RANGE         5.000\n"
              " SET_MIN_MAX        20.00        30.00\n");
}

}  // namespace
