// Typed answers: their kinds, the complaints on line 23 and the help line
// byte for byte, and every kind of answer typed at a scripted keyboard.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/answers.h"
#include "services/screen.h"
#include "services/tests/screen_fixture.h"

namespace {

using namespace ansi;

// The bell sits inside the blink sequence here but before it in the two range complaints, and the
// help text has none of its own; the byte-for-byte comparison makes that order matter.
const std::string kBad = kBlink + "\a" + "INVALID ANSWER - try again" + kEndBlink;
const std::string kNoHelp = kBlink + "NO HELP AVAILABLE - see users manual" + kEndBlink;
// limit arrives already padded to its field, 8 characters for a real and 6 for an integer. With 9
// leading blanks and 30 characters of text the cursor ends in column 9 + 30 + 8 + 1 = 48, or 46
// for an integer.
std::string too_large(const std::string& limit) {
    return "\a" + kBlink + "ANSWER TOO LARGE - maximum =  " + limit + kEndBlink;
}
std::string too_small(const std::string& limit) {
    return "\a" + kBlink + "ANSWER TOO SMALL - minimum =  " + limit + kEndBlink;
}
// From line 24 (or below) back to line 23, cleared, at column 1.
const std::string kBackTo23 = kHome + times(kLineFeed, 22) + kClearToEnd;

// Letters count in either case, and rows with several of them fix which one wins: "yes, cancel" is
// 6, "Hyes" 7, "Return" 5 in spite of its e and n, "END" 3 in spite of its e, and "1E3" 4 rather
// than a number.
TEST(AnswerKinds, Parse) {
    struct Case {
        std::string answer;
        int kind;
        float real;
        int integer;
    };
    // A number outside the integer range is still kind 8 with its real value, but its integer is
    // 0, as for 40000 and -32700. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    const std::vector<Case> cases = {
        {"", 1, 0, 0},           {"          ", 1, 0, 0},     {"y", 2, 0, 0},          {"Yes", 2, 0, 0},
        {"no", 3, 0, 0},         {"e", 4, 0, 0},              {"EXIT", 4, 0, 0},       {"END", 3, 0, 0},        {"1E3", 4, 0, 0},
        {"r", 5, 0, 0},          {"Return", 5, 0, 0},         {"c", 6, 0, 0},          {"yes, cancel", 6, 0, 0},
        {"h", 7, 0, 0},          {"Hyes", 7, 0, 0},           {"12.5", 8, 12.5f, 13},  {" -2", 8, -2, -2},
        {"-2.5", 8, -2.5f, -3},  {"2.5", 8, 2.5f, 3},         {"2.49", 8, 2.49f, 2},   {"+", 8, 0, 0},
        {"32699.5", 8, 32699.5f, 32700}, {"40000", 8, 40000, 0}, {"-32700", 8, -32700, 0}, {"7   ", 8, 7, 7},
        {"?", 9, 0, 0},          {"1.2.3", 9, 0, 0},          {"5-", 9, 0, 0},
        // A number stands alone: more after it is no answer.
        {"7,8", 9, 0, 0},        {"10,000", 9, 0, 0},         {"10000 2000", 9, 0, 0}, {"5,", 9, 0, 0},
        {",5", 9, 0, 0},         {"12 x", 9, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects these starting values, so an output that PARSE leaves unset shows up as a
        // failure.
        std::int16_t kind = 0, integer = -99;
        float real = -99.0f;
        svc::PARSE(c.answer, kind, real, integer);
        EXPECT_EQ(kind, c.kind) << "'" << c.answer << "'";
        // The real and integer columns are fillers in rows of another kind.
        if (kind != 8) continue;
        EXPECT_FLOAT_EQ(real, c.real) << c.answer;
        EXPECT_EQ(integer, c.integer) << c.answer;
    }
}

// ---- Line 23 and the help line, on the ANSI terminal --------------------------

class AnswerScreen : public ScreenFolder {
protected:
    void SetUp() override {
        ScreenFolder::SetUp();
        define(shipped("ANSI.DEF"));
    }
};

TEST_F(AnswerScreen, ComplaintsAndHelp) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string bytes;
        int line, column;
        bool message_shown, help_shown;
    };
    const std::vector<Step> steps = {
        {"invalid answer", [] { svc::ISBAD(); },
         times(kLineFeed, 22) + kClearToEnd + blanks(9) + kBad, 23, 36, true, false},
        {"real too large", [] { svc::RTOBIG(10.0f); },
         kReturn + kClearToEnd + blanks(9) + too_large("   10.00"), 23, 48, true, false},
        {"real too small, limit too wide", [] { svc::R2SMAL(-9.8e9f); },
         kReturn + kClearToEnd + blanks(9) + too_small("********"), 23, 48, true, false},
        {"integer too large", [] { svc::ITOBIG(4); },
         kReturn + kClearToEnd + blanks(9) + too_large("     4"), 23, 46, true, false},
        {"integer too small", [] { svc::I2SMAL(-32768); },
         kReturn + kClearToEnd + blanks(9) + too_small("-32768"), 23, 46, true, false},
        {"help", [] { svc::HELP(); }, "\a" + kHome + times(kLineFeed, 21) + blanks(9) + kNoHelp, 22, 46, true, true},
        {"tidy: the help line, then line 23", [] { svc::tidy_answer(); },
         kReturn + kClearToEnd + kLineFeed + kClearToEnd, 23, 1, false, false},
        {"tidy with nothing shown", [] { svc::tidy_answer(); }, "", 23, 1, false, false},
        {"values into the buffer", [] { svc::ROUT(-0.004f); svc::IOUT(-32768); svc::IOUT(12); },
         "   -0.00-32768    12", 23, 1, false, false},
    };
    for (const Step& s : steps) {
        s.act();
        // Taken once a step, since each expected string holds the bytes of that step alone.
        EXPECT_EQ(take(), s.bytes) << s.what;
        EXPECT_EQ(svc::TERMCM.line, s.line) << s.what;
        EXPECT_EQ(svc::TERMCM.column, s.column) << s.what;
        EXPECT_EQ(svc::TERMCM.message_shown, s.message_shown) << s.what;
        EXPECT_EQ(svc::TERMCM.help_shown, s.help_shown) << s.what;
    }
    // Tidying clears help_shown but leaves the recorded range of the help text as it was.
    EXPECT_EQ(svc::TERMCM.help_first_line, 22);
    EXPECT_EQ(svc::TERMCM.help_last_line, 22);
}

// ---- A scripted keyboard -----------------------------------------------------

struct Typed {
    const char* what;
    std::vector<std::string> args;         // real|int DEFAULT MIN MAX
    std::string input;                     // the keyboard
    std::map<std::string, std::string> files;
    std::string screen;                    // everything on standard output
    // again=1 asks for another answer; back=1 comes with r, e or the end of input, and end=1 with
    // the last two. value stays at the default until an answer is accepted, and at is the cursor's
    // line and column.
    std::string results;                   // one line an answer
};

const std::string kStop = kReset + "Execution terminated : DONE\n";
const std::string kNoTerminal = "NOTHING=NONE\n";   // a logical-name file without TERMINAL

TEST(ScriptedKeyboard, EveryKindOfAnswer) {
    const std::vector<Typed> cases = {
        {"a number above the range, then one inside", {"real", "5", "0", "10"}, "12.5\n7\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("   10.00") + kBackTo23 + kStop,
         "again=1 back=0 value=5 end=0 at=23,48\n"
         "again=0 back=0 value=7 end=0 at=23,1\n"},
        {"an empty answer with the default outside the range", {"real", "20", "0", "10"}, "\n5\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("   10.00") + kBackTo23 + kStop,
         "again=1 back=0 value=20 end=0 at=23,48\n"
         "again=0 back=0 value=5 end=0 at=23,1\n"},
        {"an empty answer keeps the default", {"real", "3", "0", "10"}, "\n", {}, kStop,
         "again=0 back=0 value=3 end=0 at=2,1\n"},
        // A number stands alone on its line: more after it, within the first
        // 10 characters or past them, is no answer; a value typed past them
        // is not dropped for the default either.
        {"a value with more after it", {"real", "3", "0", "100000"}, "10,000\n10000 2000\n5         9\n          5\n4\n",
         {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + kBad + times(kBackTo23 + blanks(9) + kBad, 3) + kBackTo23 +
             kStop,
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=0 back=0 value=4 end=0 at=23,1\n"},
        {"blanks after a value are nothing", {"int", "3", "0", "10"}, "7            \n", {}, kStop,
         "again=0 back=0 value=7 end=0 at=2,1\n"},
        {"yes, no, anything else; cancel; then a number", {"real", "3", "0", "10"}, "y\nN\n?\n1.2.3\nc\n4\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + kBad + times(kBackTo23 + blanks(9) + kBad, 3) + kBackTo23 +
             kStop,
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=1 back=0 value=3 end=0 at=24,1\n"
         "again=0 back=0 value=4 end=0 at=23,1\n"},
        {"cancel before yes", {"real", "3", "0", "10"}, "yes, cancel\n4\n", {}, kStop,
         "again=1 back=0 value=3 end=0 at=2,1\n"
         "again=0 back=0 value=4 end=0 at=3,1\n"},
        {"help, help again, then a number", {"real", "1", "0", "10"}, "h\nH\n2\n", {},
         "\a" + times(kLineFeed, 20) + blanks(9) + kNoHelp + kHome + times(kLineFeed, 21) + kClearToEnd + kStop,
         "again=1 back=0 value=1 end=0 at=22,46\n"
         "again=1 back=0 value=1 end=0 at=23,1\n"
         "again=0 back=0 value=2 end=0 at=22,1\n"},
        {"back", {"real", "1", "0", "10"}, "r\n", {}, kStop, "again=0 back=1 value=1 end=0 at=2,1\n"},
        {"end after a complaint clears line 23", {"real", "1", "0", "10"}, "11\ne\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("   10.00") + kBackTo23 + kStop,
         "again=1 back=0 value=1 end=0 at=23,48\n"
         "again=0 back=1 value=1 end=1 at=23,1\n"},
        {"1E3 is the end, not a number", {"real", "1", "0", "10000"}, "1E3\n", {}, kStop,
         "again=0 back=1 value=1 end=1 at=2,1\n"},
        {"the end of the keyboard input is the end", {"real", "1", "0", "10"}, "", {}, kStop,
         "again=0 back=1 value=1 end=1 at=2,1\n"},
        {"integers: too large for an integer, too small, then rounded", {"int", "0", "-5", "5"},
         "40000\n-40000\n-2.5\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("     5") + kBackTo23 + blanks(9) +
             too_small("    -5") + kBackTo23 + kStop,
         "again=1 back=0 value=0 end=0 at=23,46\n"
         "again=1 back=0 value=0 end=0 at=23,46\n"
         "again=0 back=0 value=-3 end=0 at=23,1\n"},
        {"integers: -2 stays -2", {"int", "0", "-2", "2"}, "-2\n", {}, kStop,
         "again=0 back=0 value=-2 end=0 at=2,1\n"},
        {"integers: 2.5 rounds to 3", {"int", "0", "0", "2"}, "2.5\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("     2") + kBackTo23 + kStop,
         "again=1 back=0 value=0 end=0 at=23,46\n"
         "again=0 back=1 value=0 end=1 at=23,1\n"},
        {"integers: an empty answer checks the default", {"int", "9", "1", "4"}, "\n3\n", {},
         times(kLineFeed, 21) + kClearToEnd + blanks(9) + too_large("     4") + kBackTo23 + kStop,
         "again=1 back=0 value=9 end=0 at=23,46\n"
         "again=0 back=0 value=3 end=0 at=23,1\n"},
        {"no terminal definition: blanks only", {"real", "3", "0", "10"}, "y\n5\n", {{"EVIRON", kNoTerminal}},
         blanks(77) + blanks(9) + "INVALID ANSWER - try again" + blanks(77) + "Execution terminated : DONE\n",
         "again=1 back=0 value=3 end=0 at=23,36\n"
         "again=0 back=0 value=5 end=0 at=23,1\n"},
    };
    for (const Typed& c : cases) {
        testkit::RunSpec spec;
        spec.program = SCREEN_DRIVER;
        spec.args = c.args;
        spec.input = c.input;
        spec.files = c.files;
        const testkit::RunResult r = testkit::run(spec);
        // Leaving by e or by the end of input is a normal end, so the status is 0 in those cases
        // too.
        EXPECT_EQ(r.exit_status, 0) << c.what;
        EXPECT_EQ(r.output, c.screen) << c.what;
        EXPECT_EQ(r.files.count("RESULT") ? r.files.at("RESULT") : "<none>", c.results) << c.what;
    }
}

}  // namespace
