// DIGIT end to end with the tablet simulator: the output file, the line and
// the tablet's strings, the registration of menu and sheet, the command
// loop, and every way the run ends.
#include <signal.h>

#include <string>
#include <vector>

#include "digit/tests/digit_run.h"

namespace {

using namespace digit_test;
using testkit::Terminal;

// The exit status, not this text, tells success from failure: a run that the user ends early also
// closes with NORMALLY but exits with 1. The newline belongs to the constant because ends_with()
// checks it against the raw output; a comparison with a screen line has to drop it first.
const std::string kNormally = "Execution terminated : NORMALLY\n";

using CommandLoop = AtMenu;

// ---- The output file ----

TEST(OutputFile, TheEndOfTheKeyboardAtTheFileQuestionEndsTheRun) {
    Digit d("");
    const auto r = d.s.finish();
    // An end before the work has begun is a failure, whatever its text.
    EXPECT_EQ(r.exit_status, 1);
    const Terminal t = d.screen();
    expect_at(t, 21, 10, "User requested termination of DIGIT", Terminal::kBlink);
    EXPECT_EQ(t.line(22), kNormally.substr(0, kNormally.size() - 1));
    // The tablet was never started.
    EXPECT_EQ(d.s.port(), "");
    EXPECT_TRUE(tabletsim::same_settings(d.s.line(), d.s.line_before()));
    EXPECT_EQ(r.files.size(), 0u);
}

TEST(OutputFile, TheQuestionFollowsTheBanner) {
    Digit d("");
    ASSERT_TRUE(d.s.wait_screen("Enter name of OUTPUT file ? "));
    const std::string& out = d.s.screen();
    const std::string question = "Enter name of OUTPUT file ? ";
    // Everything before the first escape sequence is the plain banner, so it can be compared byte
    // for byte. The match holds only while the run's clock stands at midnight on 1 January 1970,
    // because the date and time are part of the text.
    EXPECT_EQ(out.substr(0, out.find("\x1b")),
              "\n " + std::string(54, '*') + "\n\n       DIGIT - version 2.01\n       Date:  1-Jan-1970\n"
              "       Time: 12: 0: 0 am\n\n " + std::string(54, '*') + "\n\n\n");
    // The screen as the question stands on it.
    const Terminal t(out.substr(0, out.find(question) + question.size()));
    expect_at(t, 3, 5, "OPENING OUTPUT FILE", Terminal::kReverse);
    expect_at(t, 5, 5, question);
    // The output was cut right after the question because the run goes on to print its termination
    // notice, which would move the cursor. The question starts at column 5 and is 28 characters
    // long with its final blank, so the cursor waits at 5 + 28 = 33.
    EXPECT_EQ(t.cursor_line(), 5);
    EXPECT_EQ(t.cursor_column(), 33);
    d.s.finish();
}

// The name is typed in small letters and looked up in capitals, so this covers the conversion as
// well as the creation. No command is picked between the set-up and EXIT, which is why the file
// must be there but hold nothing.
TEST(OutputFile, ANewFileIsCreatedEmptyUnderItsNameInCapitals) {
    Digit d("new.dat");
    d.set_up();
    const auto r = d.exit();
    ASSERT_EQ(r.files.count("NEW.DAT"), 1u) << r.files.begin()->first;
    EXPECT_EQ(r.files.at("NEW.DAT"), "");
}

TEST(OutputFile, AnExistingFileOffersItsOptions) {
    Digit d("OLD.DAT", {{"OLD.DAT", "OLD LINE\n"}});
    ASSERT_TRUE(d.s.wait_screen("SELECTION >> "));
    const Terminal t = d.screen();
    expect_at(t, 7, 5, "**WARNING**", Terminal::kBlink);
    EXPECT_EQ(t.line(9), "         File  OLD.DAT already exists");
    expect_screen(t, {{12, 20, "SELECT OPTION", Terminal::kReverse},
                      {14, 15, "1 - Overwrite file"},
                      {15, 15, "2 - Append to end of file"},
                      {16, 15, "3 - Select another file"},
                      {17, 15, "4 - QUIT"},
                      {19, 20, "SELECTION >> "}});
    // Bells add up over the whole output and are not reset when the screen is redrawn. The two
    // counted here are therefore still part of the five expected after the wrong answer: 2 + 1 +
    // 2.
    EXPECT_EQ(t.bells(), 2);
    // An answer out of range shows the options again.
    d.s.type("7\n");
    ASSERT_TRUE(d.s.wait_screen("SELECTION >> "));
    EXPECT_EQ(d.screen().bells(), 5);   // the complaint's and two more
    // Column 16 follows from the full line checked earlier: nine blanks, "File" and two more
    // blanks fill columns 1 to 15, so the name begins at 16.
    expect_at(d.screen(), 9, 16, "OLD.DAT already exists");
    d.s.type("4\n");
    const auto r = d.s.finish();
    EXPECT_EQ(r.exit_status, 1);
    expect_at(d.screen(), 21, 10, "User requested termination of DIGIT", Terminal::kBlink);
    EXPECT_EQ(r.files.at("OLD.DAT"), "OLD LINE\n");
    EXPECT_EQ(d.s.port(), "");
}

TEST(OutputFile, EachOptionForAnExistingFile) {
    // Each case starts from the same one-line OLD.DAT. Where tablet is true, the run gets past the
    // file question and has to be ended from the menu registration; where it is false, it ends at
    // the question and the port must stay silent. The file map is compared whole, so a stray or
    // lost file fails the case too.
    struct Case {
        std::vector<std::pair<std::string, std::string>> answers;   // question, answer
        bool tablet;                                               // the run goes on to the tablet
        std::map<std::string, std::string> files;                  // after the run
    };
    const std::string kSelection = "SELECTION >> ";
    const Case cases[] = {
        {{{kSelection, "1"}}, true, {{"OLD.DAT", ""}}},
        {{{kSelection, "2"}}, true, {{"OLD.DAT", "OLD LINE\n"}}},
        {{{kSelection, "3"}, {"Enter name of OUTPUT file ? ", "NEW.DAT"}}, true,
         {{"OLD.DAT", "OLD LINE\n"}, {"NEW.DAT", ""}}},
        {{{kSelection, "4"}}, false, {{"OLD.DAT", "OLD LINE\n"}}},
        {{}, false, {{"OLD.DAT", "OLD LINE\n"}}},                 // the end of the keyboard
        {{{kSelection, "r"}}, false, {{"OLD.DAT", "OLD LINE\n"}}},   // the back answer
    };
    for (const Case& c : cases) {
        Digit d("OLD.DAT", {{"OLD.DAT", "OLD LINE\n"}});
        const std::string what = c.answers.empty() ? "(end)" : c.answers.front().second;
        // An empty list types nothing more, so the keyboard simply ends at SELECTION. Option 3
        // needs two answers in order: the selection, then the new name at the file question, which
        // is asked a second time.
        for (const auto& [question, typed] : c.answers) d.answer(question, typed);
        if (c.tablet) {
            // Abandoning the menu at the start ends the run.
            ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER")) << what;
            d.pick({1000, 1000}, 2);
        }
        const auto r = d.s.finish();
        EXPECT_EQ(r.exit_status, 1) << what;
        EXPECT_EQ(r.files, c.files) << what;
        // Once the tablet has been started, even an abandoned run must send the termination string
        // after the initialising one. Both branches exit with 1, so the port and the notice's
        // column are what tell them apart.
        EXPECT_EQ(d.s.port(), c.tablet ? kInit + kTerm : "") << what;
        expect_at(d.screen(), 21, c.tablet ? 5 : 10, "User requested termination of DIGIT", Terminal::kBlink);
    }
}

TEST(OutputFile, AFileToOverwriteIsKeptWhenTheTabletCannotStart) {
    // No tablet on the port, or a definition that ends the run: the old
    // file is as it was.
    const struct {
        std::string what;
        std::map<std::string, std::string> files, env;
    } cases[] = {
        {"no tablet", {{"OLD.DAT", "OLD LINE\n"}}, {{"DOS_COM1", "/nonexistent/ttyS9"}}},
        {"a faulty definition",
         {{"OLD.DAT", "OLD LINE\n"}, {"EVIRON", eviron("TABLET.BAD")}, {"TABLET.BAD", "BAUD_RATE 2000\nEND\n"}},
         {}},
    };
    for (const auto& c : cases) {
        // The input names the old file and answers 1, overwrite. Since the file keeps its line
        // here but is empty in the overwrite case that reaches the menu, it may be emptied only
        // after the tablet has started; emptying it at the answer would lose the user's data
        // whenever the start fails.
        const auto r = testkit::run(digit_spec("OLD.DAT\n1\n", c.files, c.env));
        EXPECT_EQ(r.exit_status, 1) << c.what;
        EXPECT_EQ(r.files.at("OLD.DAT"), "OLD LINE\n") << c.what << "\n" << r.output;
    }
}

TEST(OutputFile, AFileThatCannotBeOpenedIsReportedAndTheNameAskedAgain) {
    Digit d("NOFOLDER/OUT.DAT");
    ASSERT_TRUE(d.s.wait_screen("Could not open"));
    ASSERT_TRUE(d.s.wait_screen("Enter name of OUTPUT file ? "));
    const Terminal t = d.screen();
    EXPECT_EQ(t.line(6), " ***ERROR*** Could not open NOFOLDER/OUT.DAT");
    expect_at(t, 5, 5, "Enter name of OUTPUT file ? ");
    EXPECT_EQ(t.bells(), 1);
    const auto r = d.s.finish();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.files.size(), 0u);
}

TEST(OutputFile, TheFilesOfTheRunAreNeverWrittenOver) {
    // The list mixes small letters, a leading backslash and a name taken from EVIRON's own text
    // (\TABLET.DEF), so the refusal cannot rest on one fixed spelling.
    const std::string names[] = {"EVIRON", "digdef.cmd", "\\TABLET.DEF", "ERRMSG.$CT", "TERMINAL"};
    for (const std::string& name : names) {
        Digit d(name, {{"EVIRON", eviron("\\TABLET.DEF")}});
        ASSERT_TRUE(d.s.wait_screen("DIGIT reads")) << name;
        const auto r = d.s.finish();
        EXPECT_NE(r.output.find(" ***ERROR*** DIGIT reads " + name + " - enter another name\a\n"), std::string::npos)
            << name;
        // EVIRON is the one file handed to the run, so a count of 1 means that a refused name did
        // not leave an empty file behind. The next check shows that EVIRON itself was not altered
        // when it was the name typed.
        EXPECT_EQ(r.files.size(), 1u) << name;
        EXPECT_EQ(r.files.at("EVIRON"), eviron("\\TABLET.DEF")) << name;
    }
}

TEST(OutputFile, TheDosRootIsNeverWritten) {
    // Three ways of naming the DOS root: a leading backslash without a drive, a drive without a
    // backslash, and a full path in small letters. The error must repeat the name as it was typed,
    // not a converted form.
    for (const std::string name : {"\\OUT.DAT", "C:OUT.DAT", "c:\\data\\out.dat"}) {
        Digit d(name);
        ASSERT_TRUE(d.s.wait_screen("read-only DOS root")) << name;
        const auto r = d.s.finish();
        EXPECT_NE(r.output.find(" ***ERROR*** " + name + " is in the read-only DOS root - enter another name\a\n"),
                  std::string::npos)
            << name;
        EXPECT_EQ(r.files.size(), 0u) << name;
        EXPECT_EQ(r.exit_status, 1) << name;  // the input ended at the question: no work was done
    }
}

TEST(OutputFile, ANameLongerThanItsFieldIsRefusedWithAMarker) {
    const std::string name(41, 'A');
    Digit d(name);
    ASSERT_TRUE(d.s.wait_screen("longer than"));
    ASSERT_TRUE(d.s.wait_screen("Enter name of OUTPUT file ? "));
    const Terminal t = d.screen();
    // The typed name starts at column 33, right after the question. Forty characters fill columns
    // 33 to 72, so the 41st, the first one too many, stands at 73, and the marker is set under it
    // on the next line.
    expect_at(t, 6, 73, "^");
    EXPECT_EQ(t.line(7), " ***ERROR*** File name longer than 40 characters");
    const auto r = d.s.finish();
    EXPECT_EQ(r.files.size(), 0u);
}

// ---- The line and the tablet's strings ----

TEST(Tablet, TheLineIsSetUpAndTheTabletInitialised) {
    Digit d;
    ASSERT_TRUE(d.s.wait_port(kInit));
    ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER"));
    // The settings are read only after the initialising string and the first prompt have both
    // arrived. Read earlier, they could still be those from before the run set up the line.
    const termios line = d.s.line();
    EXPECT_EQ(cfgetospeed(&line), B9600);
    // With CSTOPB clear the line uses one stop bit. With ECHO and ICANON off, the tablet's bytes
    // are not sent back to it and reach the program without waiting for a line end, which binary
    // reports do not have.
    EXPECT_FALSE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_lflag & (ECHO | ICANON));
    const Terminal t = d.screen();
    expect_screen(t, {{3, 3, "LOCATE MENU", Terminal::kReverse},
                      {6, 11, "Position the menu on the digitizer surface and"},
                      {7, 11, "digitize its four corners in the requested order"},
                      {9, 21, "1 KEY = start again"},
                      {10, 21, "2 KEY = abort command"},
                      {11, 21, "use any other key to digitize points"},
                      {15, 11, "LOWER LEFT CORNER"}});
    EXPECT_EQ(t.line(16), "");
    d.pick({1000, 1000}, 2);
    d.s.finish();
}

TEST(Tablet, AWholeRunEndsWithExitAndPutsTheLineBack) {
    Digit d;
    d.set_up();
    const Terminal menu = d.screen();
    expect_at(menu, 3, 3, "SELECT MENU ITEM", Terminal::kReverse);
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    const Terminal t = d.screen();
    expect_at(t, 21, 10, "DIGIT - normal termination");
    EXPECT_EQ(t.line(22), "Execution terminated : NORMALLY");
    EXPECT_TRUE(r.output.ends_with(kNormally));
    d.expect_tablet_released();
    EXPECT_EQ(r.files.at("OUT.DAT"), "");
}

TEST(Tablet, ABinaryTablet) {
    Digit d("OUT.DAT", {{"EVIRON", eviron("\\TABLETB.DEF")}}, "TABLETB.DEF");
    ASSERT_TRUE(d.s.wait_port("\x1b%B\r"));
    // Bytes without the header bit before a report are passed over.
    ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER"));
    // Both bytes lack the header bit. Since 0x7f has its seven low bits set, the header bit must
    // be the top one, 0x80. Two such bytes are dropped silently, while the five sent later make up
    // a whole record and are announced as a bad read.
    d.s.send(std::string("\x01\x7f", 2));
    d.locate_menu(kLowerLeft, kLowerRight, kUpperRight, kUpperLeft, true);
    d.orient_sheet();
    d.back_at_menu();
    // A record's worth of bytes without the header bit is a bad read.
    d.s.send(std::string("\x01\x02\x03\x04\x05", 5));
    ASSERT_TRUE(d.s.wait_screen("Bad digitizer read - reenter point"));
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
    EXPECT_EQ(d.s.port(), "\x1b%B\r\x1b%R\r");
}

TEST(Tablet, ABinaryReportCutShortIsABadReadAndTheNextReportIsKept) {
    Digit d("OUT.DAT", {{"EVIRON", eviron("\\TABLETB.DEF")}}, "TABLETB.DEF");
    d.set_up();
    // RANDOM's report loses its last byte; NO_RANDOM's, right behind it,
    // is read from its own header.
    d.s.short_pick(kRandom.x, kRandom.y, 0);
    // This report follows the cut one without a pause. A reader that simply took a full record's
    // count of bytes would swallow this report's header to complete RANDOM's, and both picks would
    // be lost.
    d.pick(kNoRandom);
    ASSERT_TRUE(d.s.wait_screen("Bad digitizer read - reenter point")) << d.screen().dump();
    ASSERT_TRUE(d.s.wait_screen("NO_RANDOM command written")) << d.screen().dump();
    d.back_at_menu();
    const auto r = d.exit();
    // The whole content is compared: the cut RANDOM must leave no record, and NO_RANDOM must be
    // written exactly once.
    EXPECT_EQ(r.files.at("OUT.DAT"), " NO_RANDOM\n");
}

TEST(Tablet, APortThatCannotBeOpenedEndsTheRunNamingIt) {
    // Only the port's device path is replaced; the file question is answered as usual. The error
    // takes the place of NORMALLY in the closing line and carries both the DOS port name and the
    // device path, followed by the system's own reason.
    const auto r = testkit::run(digit_spec("OUT.DAT\n", {}, {{"DOS_COM1", "/nonexistent/ttyS9"}}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("Execution terminated : ***ERROR*** serial port COM1 (/nonexistent/ttyS9) cannot be "
                            "opened: No such file or directory\n"),
              std::string::npos)
        << r.output;
}

TEST(Tablet, EverySignalEndSendsTheTerminationAndPutsTheLineBack) {
    // Each signal gets a fresh run that has been taken as far as the command menu, so the tablet
    // is started and the line changed when the signal arrives. Both must be undone although the
    // run does not pass through EXIT.
    for (const auto& c : kSignalEnds) {
        Digit d;
        d.set_up();
        d.s.signal(c.signal);
        const auto r = d.s.finish();
        EXPECT_EQ(r.exit_status, c.status) << c.text;
        EXPECT_TRUE(r.output.ends_with(c.text)) << r.output;
        d.expect_tablet_released(c.text);
        EXPECT_EQ(r.files.count("OUT.DAT"), 1u);
    }
}

// ---- Registering the menu ----

TEST(LocateMenu, BadReportsAreAnnouncedAndTheCornerReadAgain) {
    Digit d;
    ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER"));
    // Two kinds of bad report are tried at the same prompt: a complete line that is not a report,
    // then a pick cut short. Neither may count as a corner, or the four good picks that follow
    // would be assigned one place off.
    d.s.send("JUNK\r\n");
    ASSERT_TRUE(d.s.wait_screen("Bad digitizer read - reenter points"));
    const Terminal t = d.screen();
    expect_at(t, 23, 10, "Bad digitizer read - reenter points", Terminal::kBlink);
    d.s.short_pick(1000, 1000, 0);
    ASSERT_TRUE(d.s.wait_screen("Bad digitizer read - reenter points"));
    d.locate_menu(kLowerLeft, kLowerRight, kUpperRight, kUpperLeft, true);
    // The announcement was cleared as soon as the good report came.
    EXPECT_EQ(d.screen_at("LOWER RIGHT CORNER").line(23), "");
    d.orient_sheet();
    d.exit();
}

TEST(LocateMenu, ButtonOneStartsAgainFromTheFirstCorner) {
    Digit d;
    ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER"));
    d.pick_and_see({1, 1}, "LOWER RIGHT CORNER");
    // Button 1 discards the corner already taken, and its own position is not used as a corner
    // either. Had (1, 1) been kept, the next four picks would register a different menu and the
    // EXIT pick at the end would miss its cell.
    d.pick({2, 1}, 1);
    d.locate_menu();
    d.orient_sheet();
    d.back_at_menu();
    const auto r = d.exit();
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
}

TEST(LocateMenu, AMenuWithoutWidthIsRefusedAndItsCornersAskedAgain) {
    Digit d;
    // The lower corners coincide, so the width is 0 while the height is 7000. The refusal comes
    // only after all four corners have been picked, which is why four are sent here and four again
    // afterwards.
    d.pick_corners({1000, 1000}, {1000, 1000}, {1000, 8000}, {1000, 8000});
    ASSERT_TRUE(d.s.wait_screen("***ERROR*** menu corners too close together"));
    expect_at(d.screen(), 23, 10, "***ERROR*** menu corners too close together", Terminal::kBlink);
    // The same screen asks for the four corners again.
    d.locate_menu();
    d.orient_sheet();
    d.back_at_menu();
    const auto r = d.exit();
    EXPECT_EQ(r.exit_status, 0);
}

TEST(LocateMenu, AbandonedAtTheStartEndsTheRunAfterTheTablet) {
    Digit d;
    ASSERT_TRUE(d.s.wait_screen("LOWER LEFT CORNER"));
    d.pick_and_see({1000, 1000}, "LOWER RIGHT CORNER");
    d.pick({5000, 1000}, 2);
    // The keyboard plays no part in this end: button 2 at the second corner is enough. At the
    // start there is no earlier menu to fall back on, so abandoning the location ends the run
    // instead of returning to the command loop.
    const auto r = d.s.finish();
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("MENU position not changed"), std::string::npos);
    const Terminal t = d.screen();
    expect_at(t, 21, 5, "User requested termination of DIGIT", Terminal::kBlink);
    EXPECT_TRUE(r.output.ends_with(kNormally));
    d.expect_tablet_released();
}

TEST(LocateMenu, ATurnedMenuIsReadAsItLies) {
    // The lower edge runs up the tablet: the menu is turned a quarter left.
    Digit d;
    ASSERT_TRUE(d.s.wait_port(kInit));
    d.locate_menu({9000, 1000}, {9000, 5000}, {2000, 5000}, {2000, 1000});
    // The sheet points are moved to the right of x = 9000 because this menu covers x from 2000 to
    // 9000 and y from 1000 to 5000. A point such as (6000, 1000), used in other tests, would touch
    // the menu, and a menu pick abandons the orientation.
    d.orient_sheet(false, {20000, 1000}, {23000, 5000});
    d.back_at_menu();
    // Row r, column c of the menu lies at x = 9000 - (r - 0.5) 1000,
    // y = 1000 + (c - 0.5) 1000.
    const auto turned = [](int row, int column) { return Cell{9000 - (row - 1) * 1000 - 500, 1000 + (column - 1) * 1000 + 500}; };
    // Worked through, row 6, column 1 gives x = 9000 - 5000 - 500 = 3500 and y = 1000 + 0 + 500 =
    // 1500, the middle of CANCEL. Were the turn ignored, this position would be looked up in the
    // wrong cell.
    d.one_line(turned(6, 1), "No active command");   // CANCEL
    d.pick_and_see(turned(7, 2), "ORIENT SHEET");
    ASSERT_TRUE(d.s.wait_screen("Digitize first point"));
    d.one_line(turned(1, 1), "MAP position not changed");   // a menu pick abandons it
    d.pick(turned(6, 4));   // EXIT
    const auto r = d.s.finish();
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
}

// ---- Orienting the sheet ----

TEST(OrientSheet, TheScreenAsksForTwoPointsAtTheKeyboard) {
    Digit d;
    d.locate_menu();
    ASSERT_TRUE(d.s.wait_screen("Digitize first point"));
    const Terminal t = d.screen();
    expect_screen(t, {{3, 3, "ORIENT SHEET", Terminal::kReverse},
                      {5, 50, "<KEYBOARD> coordinates", Terminal::kReverse},
                      {8, 11, "Position sheet on digitizer surface and"},
                      {9, 11, "digitize points as requested.  Enter the"},
                      {10, 11, "coordinates of the points at the KEYBOARD"},
                      {15, 11, "Digitize first point"}});
    d.sheet_point("Digitize first point", {6000, 1000}, "1000", "2000", true);
    const Terminal easting = d.screen_at("Enter EASTING coordinate > ");
    expect_at(easting, 16, 11, "Enter EASTING coordinate > ");
    // The prompt starts at column 11 and takes 27 characters with its final blank, so typing
    // begins at 11 + 27 = 38.
    EXPECT_EQ(easting.cursor_column(), 38);
    expect_at(d.screen_at("Enter NORTHING coordinate > "), 17, 11, "Enter NORTHING coordinate > ");
    // The points lie 5000 counts apart on the tablet and 500 apart on the map (300 east, 400
    // north), so neither distance is zero and the pair is accepted.
    d.sheet_point("Digitize second point", {9000, 5000}, "1300", "2400");
    ASSERT_TRUE(d.s.wait_screen("MAP has been located"));
    const Terminal located = d.screen_at("MAP has been located");
    expect_at(located, 15, 11, "Digitize second point");
    expect_at(located, 23, 10, "MAP has been located");
    d.exit();
}

TEST(OrientSheet, PointsTooCloseOrAtOneMapPlaceAreRefused) {
    // The scale is map distance over tablet distance, so both must differ from zero: equal tablet
    // points would mean dividing by zero, and equal map points would give a scale of 0 that puts
    // the whole sheet on one spot. Each case makes just one of the two distances zero.
    const struct {
        const char* what;
        Cell second;
        std::string easting, northing;
        std::string message;
    } cases[] = {
        {"on the tablet", {6000, 1000}, "1300", "2400", "***ERROR*** digitizer points too close together"},
        {"on the map", {9000, 5000}, "1000", "2000", "***ERROR*** map coordinates of the points are the same"},
    };
    for (const auto& c : cases) {
        Digit d;
        d.locate_menu();
        d.sheet_point("Digitize first point", {6000, 1000}, "1000", "2000");
        d.sheet_point("Digitize second point", c.second, c.easting, c.northing);
        ASSERT_TRUE(d.s.wait_screen("Press RETURN to continue")) << c.what;
        const Terminal t = d.screen();
        expect_at(t, 21, 5, c.message, Terminal::kBlink);
        expect_at(t, 22, 5, "Press RETURN to continue");
        // The refusal waits for RETURN at the keyboard, not for a pick. Nothing of the refused
        // pair is kept, so both points must be entered again.
        d.s.type("\n");
        // The first point is asked again.
        d.orient_sheet();
        ASSERT_TRUE(d.s.wait_screen("SELECT MENU ITEM")) << c.what;
        d.exit();
    }
}

TEST(OrientSheet, AnEmptyCoordinateIsTooSmallAndThePointIsAskedAgain) {
    Digit d;
    d.locate_menu();
    ASSERT_TRUE(d.s.wait_screen("Digitize first point"));
    d.pick({6000, 1000});
    // An empty answer is refused rather than read as a valid coordinate. The refusal drops the
    // point as well, so the tablet pick has to be repeated, not just the number.
    d.answer("Enter EASTING coordinate > ", "");
    ASSERT_TRUE(d.s.wait_screen("ANSWER TOO SMALL"));
    d.orient_sheet();
    d.back_at_menu();
    d.exit();
}

TEST(OrientSheet, TheEndOfTheKeyboardAtEachQuestionEndsTheRunAfterTheTablet) {
    const struct {
        const char* at;
        int coordinates_typed;   // before the keyboard ends
        bool too_close;
    } cases[] = {
        {"the first easting", 0, false},
        {"the first northing", 1, false},
        {"the second easting", 2, false},
        {"Press RETURN", 4, true},
    };
    for (const auto& c : cases) {
        Digit d;
        d.locate_menu();
        ASSERT_TRUE(d.s.wait_screen("Digitize first point")) << c.at;
        d.pick({6000, 1000});
        const char* questions[] = {"Enter EASTING coordinate > ", "Enter NORTHING coordinate > "};
        // Even values of i answer eastings and odd ones northings; the typed numbers are 1000,
        // 1001, 1002 and 1003. The two map places therefore differ, and in the Press RETURN case
        // only the repeated tablet position causes the refusal.
        for (int i = 0; i < c.coordinates_typed; ++i) {
            if (i == 2) {
                ASSERT_TRUE(d.s.wait_screen("Digitize second point")) << c.at;
                d.pick(c.too_close ? Cell{6000, 1000} : Cell{9000, 5000});
            }
            d.answer(questions[i % 2], "100" + std::to_string(i));
        }
        // With two coordinates typed, the loop stops before its own pick of the second point, so
        // that pick is made here. Without it the run would be waiting for the tablet, not at the
        // second easting, when the keyboard ends.
        if (c.coordinates_typed == 2) {
            ASSERT_TRUE(d.s.wait_screen("Digitize second point")) << c.at;
            d.pick({9000, 5000});
        }
        d.s.end_keyboard();
        const auto r = d.s.finish();
        EXPECT_EQ(r.exit_status, 1) << c.at;
        EXPECT_NE(r.output.find("MAP position not changed"), std::string::npos) << c.at;
        expect_at(d.screen(), 21, 5, "User requested termination of DIGIT", Terminal::kBlink);
        d.expect_tablet_released(c.at);
    }
}

// ---- The command loop ----

TEST_F(CommandLoop, PicksOutsideTheMenuAndOnItsEdges) {
    // The menu spans x from 1000 to 5000 and y from 1000 to 8000, in cells of 1000 by 1000. At x =
    // 5000 the offset is 4000, which gives column 4000 / 1000 + 1 = 5, one too many; at (4999,
    // 7999) the offsets 3999 and 6999 still give column 4, row 7.
    const struct {
        Cell at;
        std::string text;
        int line, column;
        unsigned attributes;
    } cases[] = {
        {{20000, 20000}, "***ERROR*** Select menu item", 23, 5, Terminal::kBlink},   // on the sheet
        {{5000, 3500}, "***ERROR*** Select menu item", 23, 5, Terminal::kBlink},     // u equal to the width: column 5
        {{1000, 1000}, "CENTER command", 3, 3, Terminal::kReverse},   // the lower-left corner: row 1, column 1
        {{4999, 7999}, "NUMERIC input from cursor", 23, 10, 0},        // just inside the upper-right corner
    };
    for (const auto& c : cases) {
        d.pick(c.at);
        ASSERT_TRUE(d.s.wait_screen(c.text)) << c.text;
        const Terminal t = d.screen();
        expect_at(t, c.line, c.column, c.text, c.attributes);
        if (c.line == 23) {
            // The heading stays.
            expect_at(t, 3, 3, "SELECT MENU ITEM", Terminal::kReverse);
        } else {
            // A menu pick ends CENTER without a point.
            d.pick_and_see(kExit, "SELECT MENU ITEM");
        }
    }
    const auto r = d.exit();
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
    EXPECT_EQ(r.files.at("OUT.DAT"), "");
}

TEST_F(CommandLoop, KeysOutsideACommandHaveNoActiveCommand) {
    for (Cell key : {kCancel, kDelete, kRecall}) {
        d.one_line(key, "No active command");
        const Terminal t = d.screen();
        expect_at(t, 23, 10, "No active command", Terminal::kBlink);
        expect_at(t, 3, 3, "SELECT MENU ITEM", Terminal::kReverse);
        for (int line = 4; line <= 22; ++line) EXPECT_EQ(t.line(line), "") << line;
    }
    d.exit();
}

TEST_F(CommandLoop, LocateMenuAndOrientSheetRegisterAgain) {
    d.pick(kLocateMenu);
    // The menu now lies 10000 counts to the right.
    d.locate_menu({11000, 1000}, {15000, 1000}, {15000, 8000}, {11000, 8000});
    d.back_at_menu();
    // If the old box were still in force, this pick would end the run and the steps below would
    // fail. The new menu begins at x = 11000, so the old EXIT cell now lies outside it.
    d.pick(kExit);   // where EXIT was: no menu there any more
    ASSERT_TRUE(d.s.wait_screen("***ERROR*** Select menu item"));
    d.pick({kOrientSheet.x + 10000, kOrientSheet.y});
    d.orient_sheet();
    d.back_at_menu();
    d.pick({kExit.x + 10000, kExit.y});
    const auto r = d.s.finish();
    expect_at(d.screen(), 21, 10, "DIGIT - normal termination");
}

TEST_F(CommandLoop, TheBellRingsForEveryPick) {
    // The picks made during set-up have already rung the bell, so the count is taken as a
    // difference from this point.
    const int before = d.screen().bells();
    d.pick_and_see({20000, 20000}, "Select menu item");
    EXPECT_EQ(d.screen().bells(), before + 3);   // the pick's and the complaint's two
    d.exit();
}

}  // namespace
