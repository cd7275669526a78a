// The command-line reader: cleaning, the prompt and the session log, the end
// of input, carry-over, command files, keyboard insertion and the scan.
#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/startup.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

class ReaderTest : public ShellTest {
protected:
    // Connects the session log to PALVIK.LOG.
    void open_log() {
        rt::OpenSpec spec;
        spec.name = "PALVIK.LOG";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(32, spec), rt::IOS_OK);
        LOGCM.unit = 32;
        LOGCM.status = 0;
    }
    // Makes a command file the current input, opened through the file service.
    std::int16_t command_file(const std::string& lines) {
        put_file("CMDS.TXT", lines);
        auto name = packed_name("CMDS.TXT");
        std::int16_t unit = -1, ier = 0;
        PALVC(2, name, 8, unit, 0, ier);
        EXPECT_EQ(ier, 0);
        LINECM.previous_input = LINECM.input_unit;
        LINECM.input_unit = unit;
        return unit;
    }
    std::string log() {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        return file("PALVIK.LOG");
    }
};

TEST_F(ReaderTest, TypedLinesAreCleaned) {
    struct Case {
        const char* typed;
        const char* line;
    } cases[] = {
        {"A,B,C", "A B C"},
        {"TEXT 'A,B'", "TEXT 'A,B'"},               // quoted text stays as typed
        {"A,\tB,C", "A  B,C"},                       // a control character ends the cleaning
        {"X,,Y", "X  Y"},
        {"1 2 ; 3", "1 2 ; 3"},                      // the separator is kept
        {"P \"Q,R\" S,T", "P \"Q,R\" S,T"},
        {"  LOCATE  ", "  LOCATE"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ12   ",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ12"},  // 80 columns
        // More than 80 columns: the line is refused whole, never cut.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ123456789", ""},
        {"A\tB\tC 'D\tE'", "A B C 'D E'"},     // every control character is blanked
    };
    for (const auto& c : cases) {
        keyboard(std::string(c.typed) + "\n");
        KZRED();
        EXPECT_EQ(line_text(), c.line) << c.typed;
        EXPECT_EQ(LINECM.NCOL, 1);
    }
}

TEST_F(ReaderTest, KeyboardLinesArePromptedAndLogged) {
    open_log();
    keyboard("FIRST, LINE\n\nTHIRD\n");
    for (int i = 0; i < 3; ++i) KZRED();
    EXPECT_EQ(screen(), " >\n >\n >\n");
    EXPECT_EQ(log(), "FIRST  LINE\n\nTHIRD\n");

    // Lines of a command file are neither prompted nor logged; at its end the
    // file is closed and input returns to where it came from.
    std::int16_t unit = command_file("FROM FILE\n");
    KZRED();
    EXPECT_EQ(line_text(), "FROM FILE");
    KZRED();
    EXPECT_EQ(LINECM.LCOL, 0);
    EXPECT_EQ(LINECM.input_unit, LINECM.keyboard);
    EXPECT_EQ(LINECM.previous_input, LINECM.keyboard);
    EXPECT_EQ(UTABCM(unit), -1);
    EXPECT_FALSE(rt::is_open(unit));
    EXPECT_EQ(screen(), " >\n >\n >\n");
    EXPECT_EQ(log(), "FIRST  LINE\n\nTHIRD\n");
}

TEST_F(ReaderTest, TheEndOfTheKeyboardReadsAsEndOfSession) {
    for (const char* keys : {"", "\x1a"}) {
        open_log();
        LINECM.keyboard_ends = 0;
        keyboard(keys);
        KZRED();
        EXPECT_EQ(line_text(), "E O S");
        EXPECT_EQ(LINECM.LCOL, 5);
        EXPECT_FALSE(input_has_ended());
        KZRED();
        EXPECT_EQ(line_text(), "E O S");
        EXPECT_TRUE(input_has_ended());  // a second end in a row ends the session for good
        EXPECT_EQ(log(), "E O S\nE O S\n");
        EXPECT_EQ(rt::close(32), rt::IOS_OK);
    }
}

TEST_F(ReaderTest, TheRestOfALineIsTheNextLine) {
    open_log();
    keyboard("");
    set_line("E O R;E O S   ");
    LINECM.MCOL = 7;
    KZRED();
    EXPECT_EQ(line_text(), "E O S");
    EXPECT_EQ(LINECM.MCOL, 0);
    EXPECT_EQ(screen(), "");  // no prompt
    EXPECT_EQ(log(), "");     // and not logged again
    // A carried line is not cleaned again.
    set_line("A;B,C");
    LINECM.MCOL = 3;
    KZRED();
    EXPECT_EQ(line_text(), "B,C");
}

TEST_F(ReaderTest, MarkersAreReplacedByTypedText) {
    struct Case {
        const char* what;
        const char* typed;  // the line, then the answers
        const char* line;
        const char* shown;  // the terminal after the prompt " >"
        std::int16_t go_on;
    } cases[] = {
        {"plain answer", "X @K 5\n12.5\n", "X 12.5 5", " Enter data : \n", 1},
        {"small k", "X @k 5\nAB\n", "X AB 5", " Enter data : \n", 1},
        {"empty answer", "X @K 5\n\n", "", " Enter data : \n", -1},
        {"end of input as answer", "X @K 5\n", "", " Enter data : \n", -1},
        {"quoted prompt", "X @K 'GIVE THE HEIGHT' 5\n7\n", "X 7 5", " GIVE THE HEIGHT\n", 1},
        {"one-character prompt", "X @K 'H' 5\n7\n", "X 7 5", " Enter data : \n", 1},
        {"unclosed quote", "X @K 'OPEN 5\n7\n", "X 7 'OPEN 5", " Enter data : \n", 1},
        {"the answer is cleaned", "X @K\n1,2\n", "X 1 2", " Enter data : \n", 1},
        {"an inserted marker asks again", "X @K\n@K\n9\n", "X 9", " Enter data : \n Enter data : \n", 1},
        {"a marker after a quote stays", "TEXT 'A' @K\n", "TEXT 'A' @K", "", 1},
        {"@ without K", "A@B\n", "A@B", "", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::close(kScreenUnit), rt::IOS_OK);
        rt::OpenSpec spec;
        spec.name = "SCREEN.TXT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
        INTRCM.go_on = 1;
        keyboard(c.typed);
        KZRED();
        EXPECT_EQ(line_text(), c.line) << c.what;
        EXPECT_EQ(screen(), std::string(" >\n") + c.shown) << c.what;
        EXPECT_EQ(INTRCM.go_on, c.go_on) << c.what;
    }
}

// The insertion routine itself moves the line's end right and warns of the
// columns that it pushes out.
TEST_F(ReaderTest, TheInsertionWarnsOfTheColumnsItPushesOut) {
    set_line("A @K" + std::string(74, ' ') + "YZ");  // Y and Z in columns 79 and 80
    std::array<std::int16_t, 80> answer;
    answer.fill(blank());
    for (int i = 0; i < 7; ++i) answer[static_cast<std::size_t>(i)] = rt::fixtext::word1(static_cast<char>('1' + i));
    INSRTSTR(3, 5, 2, 7, answer, LINECM.LINE);
    LINECM.LCOL = 80;
    EXPECT_EQ(rt::fixtext::trim(line_text()), "A 1234567");
    auto lines = screen_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " - WARNING -  5 CHARACTERS LOST AT END OF INPUT LINE");
}

// An answer that pushes its line past column 80 refuses the line whole: it
// is shown as the answer would make it, with the marker at column 81, and
// counted; nothing of it runs. An answer too long to fit at all is named so.
TEST_F(ReaderTest, AnAnswerThatMakesTheLineTooLongRefusesIt) {
    open_log();
    struct Case {
        const char* what;
        std::string typed, answer, grown, message;
    } cases[] = {
        {"the line's last columns pushed out", "A @K" + std::string(74, ' ') + "YZ", "1234567",
         "A 1234567" + std::string(74, ' ') + "YZ", "  LINE LONGER THAN 80 CHARACTERS"},
        {"an answer that does not fit", "X" + std::string(76, ' ') + "@K", "12345", "X" + std::string(76, ' ') + "12345",
         "  ANSWER TOO LONG"},
    };
    std::string logged;
    for (const auto& c : cases) {
        const int errors = RUNCM.error_count;
        const std::size_t seen = screen_lines().size();
        keyboard(c.typed + "\n" + c.answer + "\n");
        KZRED();
        EXPECT_EQ(line_text(), "") << c.what;
        EXPECT_EQ(LINECM.LCOL, 0) << c.what;
        EXPECT_EQ(RUNCM.error_count, errors + 1) << c.what;
        auto lines = screen_lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(seen));
        const std::vector<std::string> expected = {" >", " Enter data : ", " " + c.grown, std::string(80, ' ') + "--",
                                                   " ---------- ERROR", c.message};
        EXPECT_EQ(lines, expected) << c.what;
        logged += c.typed + "\n";
        EXPECT_EQ(log(), logged) << c.what;  // the line as typed
    }
}

TEST_F(ReaderTest, TheScanSkipsBlanksAndStopsAtCommentsAndSeparators) {
    struct Case {
        const char* line;
        std::int16_t ncol_in;
        char nchar;  // 0: none
        std::int16_t ncol_out;
    } cases[] = {
        {"  abc", 1, 'A', 3}, {"  ABC", 4, 'B', 4}, {"     ", 1, 0, 1}, {"  * COMMENT", 1, 0, 3},
        {" ;X", 1, 0, 2},     {"*X", 1, 0, 1},      {"12", 3, 0, 3},     {"{", 1, '[', 1},
    };
    for (const auto& c : cases) {
        set_line(c.line);
        LINECM.NCOL = c.ncol_in;
        std::int16_t nchar = -1;
        KZCOC(nchar);
        EXPECT_EQ(nchar, c.nchar == 0 ? 0 : rt::fixtext::word1(c.nchar)) << c.line;
        EXPECT_EQ(LINECM.NCOL, c.ncol_out) << c.line;
    }
}

TEST_F(ReaderTest, ADatumStillDueIsLookedForOnTheNextLines) {
    keyboard("\n  * nothing yet\n  7.5\n");
    set_line("SCALE");
    LINECM.NCOL = 6;
    std::int16_t nchar = 0;
    KZCOL(nchar);
    EXPECT_EQ(nchar, CHARCM(kChZero + 7));
    EXPECT_EQ(line_text(), "  7.5");
    EXPECT_EQ(LINECM.NCOL, 3);
    EXPECT_EQ(RUNCM.continuation, 1);
}

TEST_F(ReaderTest, DigitsAndTheirCharacters) {
    for (std::int16_t d = 0; d <= 9; ++d) {
        std::int16_t c = 0, v = -1;
        KZI2A(d, c);
        EXPECT_EQ(c, rt::fixtext::word1(static_cast<char>('0' + d)));
        KZA2I(c, v);
        EXPECT_EQ(v, d);
    }
    std::int16_t v = -1;
    KZA2I(rt::fixtext::word1('A'), v);
    EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace palvik_test
