// DIGIT run end to end against the tablet simulator: the program in a
// fresh folder, typed answers at its keyboard, the tablet's reports on its
// COM1, paced by its prompts.
#pragma once

#include <gtest/gtest.h>

#include <csignal>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/tabletsim/session.h"
#include "tools/testkit/terminal.h"

namespace digit_test {

// The shipped text tablet's strings.
inline const std::string kInit = "\x1b%P\r";
inline const std::string kTerm = "\x1b%R\r";

inline tabletsim::TabletFormat shipped_format(const std::string& name) {
    tabletsim::TabletFormat f;
    std::string error;
    if (!tabletsim::read_format(testkit::dos_dir() + "/" + name, testkit::dos_dir(), f, error))
        ADD_FAILURE() << error;
    return f;
}

// The logical names of a job folder whose tablet is another definition.
inline std::string eviron(const std::string& digitizer) {
    return "TERMINAL=\\ANSI.DEF\nDIGITIZR=" + digitizer + "\n";
}

inline testkit::RunSpec digit_spec(const std::string& typed, std::map<std::string, std::string> files = {},
                                   std::map<std::string, std::string> env = {}) {
    testkit::RunSpec spec;
    spec.program = "digit";
    spec.input = typed;
    spec.files = std::move(files);
    // No test reaches for a serial port of the machine.
    spec.env["DOS_COM1"] = "/nonexistent/tty";
    for (auto& [name, value] : env) spec.env[name] = value;
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    return spec;
}

// The menu as the tests lay it: lower-left corner at (1000, 1000), 1000
// counts a column and a row, square to the tablet.
struct Cell {
    long x, y;
};
inline Cell cell(int row, int column) { return {1000 + (column - 1) * 1000 + 500, 1000 + (row - 1) * 1000 + 500}; }
// The commands on the menu, by row and column.
inline const Cell kCenter = cell(1, 1), kBeepOn = cell(1, 2), kBeepOff = cell(1, 3), kRecall = cell(1, 4);
inline const Cell kBias = cell(2, 1), kSetRange = cell(2, 2), kRandom = cell(2, 3), kNoRandom = cell(2, 4);
inline const Cell kInterval = cell(3, 1), kPathAcross = cell(3, 2), kBoundary = cell(3, 3), kClose = cell(3, 4);
inline const Cell kSetMinMax = cell(4, 1), kPathManual = cell(4, 2), kNoFixPath = cell(4, 3), kFixPath = cell(4, 4);
inline const Cell kPoints = cell(5, 1), kContour = cell(5, 2), kNoFixContour = cell(5, 3), kFixContour = cell(5, 4);
inline const Cell kCancel = cell(6, 1), kDelete = cell(6, 2), kComment = cell(6, 3), kExit = cell(6, 4);
inline const Cell kLocateMenu = cell(7, 1), kOrientSheet = cell(7, 2), kKeyboardInput = cell(7, 3),
                  kCursorInput = cell(7, 4);
inline const Cell kLowerLeft{1000, 1000}, kLowerRight{5000, 1000}, kUpperRight{5000, 8000}, kUpperLeft{1000, 8000};

// The signals that end a run as Ctrl-Break does: the exit status and the
// last line they give.
struct SignalEnd {
    int signal;
    int status;
    std::string text;
};
inline const SignalEnd kSignalEnds[] = {
    {SIGINT, 130, "Execution terminated because of CTRL-BREAK\n"},
    {SIGTERM, 143, "Execution terminated because of SIGTERM\n"},
    {SIGHUP, 129, "Execution terminated because of SIGHUP\n"},
};

// Text at a screen position, and its attributes there.
inline void expect_at(const testkit::Terminal& t, int line, int column, const std::string& text,
                      unsigned attributes = 0) {
    EXPECT_EQ(t.text(line, column, text.size()), text) << "line " << line << "\n" << t.dump();
    EXPECT_EQ(t.attributes(line, column), attributes) << text << " at " << line << ", " << column;
}

// Texts at their screen positions, each with its attributes there.
struct At {
    int line, column;
    std::string text;
    unsigned attributes = 0;
};
inline void expect_screen(const testkit::Terminal& t, const std::vector<At>& texts) {
    for (const At& a : texts) expect_at(t, a.line, a.column, a.text, a.attributes);
}

// The sheet as the tests orient it: tablet (6000, 1000) is easting 1000,
// northing 2000, and 10 counts are one map unit, square to the tablet. The
// tablet point of a map point.
inline Cell at_map(double easting, double northing) {
    return {std::lround(6000 + 10 * (easting - 1000)), std::lround(1000 + 10 * (northing - 2000))};
}

// A tablet program run through the simulator: answers typed after their
// questions, and the screen as a terminal shows it.
class TabletRun {
public:
    TabletRun(testkit::RunSpec spec, tabletsim::TabletFormat format) : s(std::move(spec), std::move(format)) {}

    // Waits for the question, then types the answer.
    void answer(const std::string& question, const std::string& typed) {
        ASSERT_TRUE(s.wait_screen(question)) << question << "\n" << screen().dump();
        s.type(typed + "\n");
    }

    // The screen as it stands now.
    testkit::Terminal screen() const { return testkit::Terminal(s.terminal()); }
    // The screen as it stood when the text had last been written.
    testkit::Terminal screen_at(const std::string& text) const {
        const std::string shown = s.terminal();
        const std::size_t at = shown.rfind(text);
        return testkit::Terminal(shown.substr(0, at == std::string::npos ? 0 : at + text.size()));
    }

    tabletsim::Session s;
};

class Digit : public TabletRun {
public:
    // The name typed at the file question ("": the keyboard ends there).
    // file_size_limit: the largest file the run may write (-1: no limit).
    explicit Digit(const std::string& name = "OUT.DAT", std::map<std::string, std::string> files = {},
                   const std::string& definition = "TABLET.DEF", std::map<std::string, std::string> env = {},
                   long file_size_limit = -1)
        : TabletRun(limited(digit_spec("", std::move(files), std::move(env)), file_size_limit),
                    shipped_format(definition)) {
        if (name.empty()) {
            s.end_keyboard();
            return;
        }
        answer("Enter name of OUTPUT file ? ", name);
    }

    void pick(Cell c, int button = 0) { s.pick(c.x, c.y, button); }

    static testkit::RunSpec limited(testkit::RunSpec spec, long file_size_limit) {
        spec.file_size_limit = file_size_limit;
        return spec;
    }

    // Picks, then waits for the text: a command's heading, its message.
    void pick_and_see(Cell c, const std::string& text, int button = 0) {
        pick(c, button);
        ASSERT_TRUE(s.wait_screen(text)) << text << "\n" << screen().dump();
    }

    // Waits for the menu to come back.
    void back_at_menu() { ASSERT_TRUE(s.wait_screen("SELECT MENU ITEM")) << screen().dump(); }

    // A command that ends at once: its message, then the menu again.
    void one_line(Cell c, const std::string& message) {
        pick_and_see(c, message);
        if (::testing::Test::HasFatalFailure()) return;
        back_at_menu();
    }

    // A number keyed in with the puck on the sheet: digits, "." for the
    // point (button 10), ended by button 11.
    void key_in(const std::string& digits) {
        for (char c : digits) pick({30000, 30000}, c == '.' ? 10 : c - '0');
        pick({30000, 30000}, 11);
    }

    // The four corners picked, lower left first, as each is asked for (the
    // first already asked when the test has waited for it).
    void pick_corners(Cell ll, Cell lr, Cell ur, Cell ul, bool first_asked = false) {
        const Cell corners[] = {ll, lr, ur, ul};
        const char* labels[] = {"LOWER LEFT CORNER", "LOWER RIGHT CORNER", "UPPER RIGHT CORNER", "UPPER LEFT CORNER"};
        for (int k = 0; k < 4; ++k) {
            if (k > 0 || !first_asked) {
                ASSERT_TRUE(s.wait_screen(labels[k])) << labels[k] << "\n" << screen().dump();
            }
            pick(corners[k]);
        }
    }

    // The menu located at the four corners.
    void locate_menu(Cell ll = {1000, 1000}, Cell lr = {5000, 1000}, Cell ur = {5000, 8000}, Cell ul = {1000, 8000},
                     bool first_asked = false) {
        pick_corners(ll, lr, ur, ul, first_asked);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(s.wait_screen("MENU has been located")) << screen().dump();
    }

    // A sheet point and its coordinates typed at the keyboard (the point
    // already asked when the test has waited for it).
    void sheet_point(const char* which, Cell at, const std::string& easting, const std::string& northing,
                     bool asked = false) {
        if (!asked) {
            ASSERT_TRUE(s.wait_screen(which)) << screen().dump();
        }
        pick(at);
        answer("Enter EASTING coordinate > ", easting);
        answer("Enter NORTHING coordinate > ", northing);
    }

    void orient_sheet(bool first_asked = false, Cell first = {6000, 1000}, Cell second = {9000, 5000}) {
        sheet_point("Digitize first point", first, "1000", "2000", first_asked);
        sheet_point("Digitize second point", second, "1300", "2400");
        ASSERT_TRUE(s.wait_screen("MAP has been located")) << screen().dump();
    }

    // From the start to the first "SELECT MENU ITEM".
    void set_up() {
        ASSERT_TRUE(s.wait_port(s.format().initialisation)) << s.port();
        locate_menu();
        orient_sheet();
        ASSERT_TRUE(s.wait_screen("SELECT MENU ITEM")) << screen().dump();
    }

    // EXIT, and the end of the run.
    testkit::RunResult exit() {
        pick(kExit);
        return s.finish();
    }

    // The tablet sent its termination string and the line is as it was
    // before the run.
    void expect_tablet_released(const std::string& what = "") {
        EXPECT_EQ(s.port(), kInit + kTerm) << what;
        EXPECT_TRUE(tabletsim::same_settings(s.line(), s.line_before())) << what;
    }
};

// A run at the menu before each test: the tablet started, the menu located
// and the sheet oriented.
class AtMenu : public ::testing::Test {
protected:
    void SetUp() override { d.set_up(); }
    // EXIT; the data file as the run left it.
    std::string data_file_at_exit() { return d.exit().files.at("OUT.DAT"); }

    Digit d;
};

}  // namespace digit_test
