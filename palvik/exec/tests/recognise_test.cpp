// Command recognition: abbreviations and scores, ties, numbers, data lines,
// help requests and pages, the run rules, edit mode, interrupts, the key
// digits and the expansion of recognised words.
#include <filesystem>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

const std::string kInvalid[] = {" ---------- ERROR", "  INVALID COMMAND"};

class RecogniseTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(start(), 1);
    }
    // The typed lines, then KZCMG; the command recognised.
    std::int16_t recognise(const std::string& typed, std::int16_t& ihpsw) {
        keyboard(typed);
        KZCMG(ihpsw);
        return DATACM.NMCMD;
    }
    std::int16_t recognise(const std::string& typed) {
        std::int16_t ihpsw = 0;
        return recognise(typed, ihpsw);
    }
    void clear_screen() {
        EXPECT_EQ(rt::close(kScreenUnit), rt::IOS_OK);
        rt::OpenSpec spec;
        spec.name = "SCREEN.TXT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
    }
    void run_active() {
        RUNCM.run_switch = 0;
        RUNCM.error_ceiling = 100;
    }
};

TEST_F(RecogniseTest, TypedWordsAreAbbreviationsOfCommandWords) {
    run_active();
    struct Case {
        const char* typed;
        std::int16_t command;  // 0: invalid
        std::int16_t ncol;     // the scan column after the words
    } cases[] = {
        {"LOCATE", 130, 7},
        {"LCT", 130, 4},             // L, C, T in order, skipping the others
        {"loc", 130, 4},             // small letters
        {"LOC P", 131, 6},           // two words matched beat one
        {"L/P", 131, 4},             // "/" separates words
        {"LOCATE   POINT", 131, 15},
        {"LOC 5 6", 130, 4},         // the data stay on the line
        {"LOC PX", 130, 4},          // PX is no abbreviation of POINT: LOCATE, with PX as data
        {"LOCATE POINTS", 130, 7},   // a typed word longer than its command word
        {"LST", 133, 4},             // LIST
        {"LIN", 132, 4},             // LINE
        {"LT", 0, 0},                // LIST and LOCATE tie: both hold an L, then a T
        {"E O S", 4, 6},
        {"end  of  session", 4, 17},
        {"N E", 2, 4},
        {"LI", 0, 0},                // LINE and LIST tie
        {"L", 0, 0},
        {"TL", 163, 3},              // TEMPLATE: T, then L after skipping E, M, P
        {"XYZ", 0, 0},
        {"PT", 5, 3},
        {"PL", 0, 0},                // no P... word holds an L after its P
    };
    for (const auto& c : cases) {
        clear_screen();
        RUNCM.continuation = 0;
        std::int16_t got = recognise(std::string(c.typed) + "\nE O S\n");
        if (c.command == 0) {
            EXPECT_EQ(got, 4) << c.typed << ": the next line is read";
            auto lines = screen_lines();
            ASSERT_GE(lines.size(), 4u) << c.typed;
            EXPECT_EQ(lines[1], std::string(" ") + c.typed) << c.typed;
            EXPECT_EQ(lines[2], kInvalid[0]) << c.typed;
            EXPECT_EQ(lines[3], kInvalid[1]) << c.typed;
        } else {
            EXPECT_EQ(got, c.command) << c.typed;
            EXPECT_EQ(LINECM.NCOL, c.ncol) << c.typed;
        }
    }
}

TEST_F(RecogniseTest, WithOnlyLineAndListInTheTables) {
    EXPECT_EQ(rt::close(1), rt::IOS_OK);
    ASSERT_EQ(start("", "header T\nprinter PRN:\n"
                        "command 4 outside 0000 0000 0000 7.2 END OF SESSION\n"
                        "command 132 outside 0000 0000 0000 1.0 LINE\n"
                        "command 133 outside 0000 0000 0000 1.0 LIST\n"),
              1);
    EXPECT_EQ(recognise("LT\n"), 133);        // L, then T after skipping I and S
    EXPECT_EQ(recognise("TL\nE O S\n"), 4);  // no word begins with T
    EXPECT_EQ(screen_lines().at(4), kInvalid[1]);
}

TEST_F(RecogniseTest, AnInvalidCommandIsCountedAndClearsThePreviousCommand) {
    DATACM.NCDSV = 131;
    EXPECT_EQ(recognise("FOO BAR\nLOCATE\n"), 130);
    auto lines = screen_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " >");
    EXPECT_EQ(lines[1], " FOO BAR");
    EXPECT_EQ(lines[2], kInvalid[0]);
    EXPECT_EQ(lines[3], kInvalid[1]);
    EXPECT_EQ(lines[4], " >");
    EXPECT_EQ(RUNCM.error_count, 1);
    EXPECT_EQ(DATACM.NCDSV, 0);
}

TEST_F(RecogniseTest, CommandsByNumber) {
    struct Case {
        const char* typed;
        std::int16_t command;
        std::int16_t ncol;
    } cases[] = {
        {"131", 131, 4}, {"131 5 6", 131, 4}, {"4", 4, 2}, {"0", 0, 0}, {"150", 0, 0} /* no words */,
        {"999", 0, 0},   {"65537", 0, 0} /* no 16-bit wrap */, {"-5", 0, 0},
    };
    for (const auto& c : cases) {
        clear_screen();
        std::int16_t got = recognise(std::string(c.typed) + "\nE O S\n");
        if (c.command == 0) {
            EXPECT_EQ(got, 4) << c.typed;
            EXPECT_EQ(screen_lines().at(3), kInvalid[1]) << c.typed;
        } else {
            EXPECT_EQ(got, c.command) << c.typed;
            EXPECT_EQ(LINECM.NCOL, c.ncol) << c.typed;
            EXPECT_EQ(RUNCM.KALPH, 0) << c.typed;  // no words
        }
    }
}

TEST_F(RecogniseTest, DataLinesBelongToThePreviousCommand) {
    DATACM.NCDSV = 131;
    EXPECT_EQ(recognise(" 12 34\n"), 131);
    EXPECT_EQ(DATACM.NCDSV, 131);

    // With no previous command the data line is passed over.
    DATACM.NCDSV = 0;
    clear_screen();
    EXPECT_EQ(recognise(" 12 34\nLIST\n"), 133);
    EXPECT_EQ(screen(), " >\n >\n") << "two prompts and no message";

    // Outside a run the data of a command that needs one are refused as the
    // command would be, and the next line is read.
    DATACM.NCDSV = 5;
    clear_screen();
    EXPECT_EQ(recognise(" 12\nLIST\n"), 133);
    EXPECT_EQ(screen(), " >\n -------- WARNING\n ...A RUN WAS NOT STARTED\n >\n");
    EXPECT_EQ(DATACM.NCDSV, 5);

    run_active();
    // The surface station: every further data line continues the same station.
    DATACM.NCDSV = 173;
    EXPECT_EQ(recognise(" 5 100\n"), 173);
    EXPECT_EQ(DATACM.NCDSV, -173);

    // During a run that started with words, a digit in column 1 is data too.
    RUNCM.KALPH = 1;
    DATACM.NCDSV = 5;
    EXPECT_EQ(recognise("131\n"), 5);
    RUNCM.KALPH = 0;
    EXPECT_EQ(recognise("131\n"), 131);
}

TEST_F(RecogniseTest, EmptyLinesCommentsAndSeparatorsArePassedOver) {
    EXPECT_EQ(recognise("\n* a comment\n   ;\nLIST\n"), 133);
    EXPECT_EQ(screen(), " >\n >\n >\n >\n");
}

TEST_F(RecogniseTest, HelpRequests) {
    struct Case {
        const char* typed;
        std::int16_t ihpsw;
        std::int16_t command;
    } cases[] = {
        {"HELP", kHelpAlone, 0},        {"help", kHelpAlone, 0},       {"H", kHelpAlone, 0},
        {"HLP", kHelpAlone, 0},         {"HP", kHelpAlone, 0},         {"HEL", kHelpAlone, 0},
        {"HELP * why", kHelpAlone, 0},  {"HELP LOC P", kHelpCommand, 131},
        {"HLP list", kHelpCommand, 133},
        {"HELP END OF RUN", kHelpCommand, 3},  // help is never refused by the run rules
        {"HELP/LIST", kHelpCommand, 133},      // a "/" ends the help word as a blank does
        {"HEL/", kHelpAlone, 0},
    };
    for (const auto& c : cases) {
        std::int16_t ihpsw = 0;
        EXPECT_EQ(recognise(std::string(c.typed) + "\nE O S\n", ihpsw), c.command) << c.typed;
        EXPECT_EQ(ihpsw, c.ihpsw) << c.typed;
    }
    // Words that are not help requests are taken as commands.
    for (const char* typed : {"HELPS", "HX", "HPL", "HELPLIST"}) {
        std::int16_t ihpsw = 0;
        clear_screen();
        EXPECT_EQ(recognise(std::string(typed) + "\nE O S\n", ihpsw), 4) << typed;
        EXPECT_EQ(ihpsw, kNoHelp) << typed;
        EXPECT_EQ(screen_lines().at(3), kInvalid[1]) << typed;
    }
    EXPECT_EQ(DATACM.NCDSV, 0);
}

TEST_F(RecogniseTest, HelpOnAnAmbiguousCommandListsTheCandidates) {
    std::int16_t ihpsw = 0;
    EXPECT_EQ(recognise("HELP LI\nE O S\n", ihpsw), 4);
    auto lines = screen_lines();
    std::vector<std::string> expected = {" >", " ??? LINE", " ??? LIST", " HELP LI", kInvalid[0], kInvalid[1], " >"};
    EXPECT_EQ(lines, expected);
    // Help on a command that matches nothing lists nothing.
    clear_screen();
    EXPECT_EQ(recognise("HELP QQ\nE O S\n", ihpsw), 4);
    expected = {" >", " HELP QQ", kInvalid[0], kInvalid[1], " >"};
    EXPECT_EQ(screen_lines(), expected);
}

TEST_F(RecogniseTest, OutsideARunOnlyCommandsAllowedThereRun) {
    DATACM.NCDSV = 131;
    EXPECT_EQ(recognise("END OF RUN\nLIST\n"), 133);
    std::vector<std::string> expected = {" >", " -------- WARNING", " ...A RUN WAS NOT STARTED", " >"};
    EXPECT_EQ(screen_lines(), expected);
    EXPECT_EQ(RUNCM.error_count, 0);  // a warning counts nothing
    EXPECT_EQ(DATACM.NCDSV, 3);      // kept by the accepted LIST
    EXPECT_EQ(RUNCM.KALPH, 1);
}

TEST_F(RecogniseTest, DuringARunSomeCommandsFollowOnlyCertainOthers) {
    run_active();
    struct Step {
        const char* typed;
        std::int16_t command;  // 0: a sequence error
        std::int16_t ncdsv;    // the previous command afterwards
    } steps[] = {
        {"POINT", 5, 5},       {"ELEVATION", 44, 5},  {"ELEVATION", 44, 5},  {"LOCATE", 130, 5} /* allowed outside */,
        {"ELEVATION", 44, 5},  {"CLEAR", 140, 140},   {"ELEVATION", 0, 140}, {"LANES", 0, 140},
        {"TEMPLATE", 163, 163}, {"LANES", 164, 164},  {"LANES", 164, 164},   {"CLEAR", 140, 140},
    };
    for (const auto& s : steps) {
        clear_screen();
        RUNCM.error_count = 0;
        std::int16_t got = recognise(std::string(s.typed) + "\nEND OF SESSION\n");
        EXPECT_EQ(got, s.command == 0 ? 4 : s.command) << s.typed;
        if (s.command == 0) { EXPECT_EQ(screen_lines().at(3), kInvalid[1]) << s.typed; }
        EXPECT_EQ(DATACM.NCDSV, s.ncdsv) << s.typed;
    }
}

TEST_F(RecogniseTest, EditModeIsAnnouncedAtEveryCommand) {
    RUNCM.run_switch = 0;
    RUNCM.error_count = 1;  // above the ceiling 0
    EXPECT_EQ(recognise("LIST\n"), 133);
    EXPECT_EQ(recognise("LINE\n"), 132);
    std::vector<std::string> expected = {" ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >",
                                         " ...SORRY, OVER   0 FATAL ERRORS - PALV IS NOW IN EDIT MODE", " >"};
    EXPECT_EQ(screen_lines(), expected);
    EXPECT_EQ(DATACM.execution_switch, 2);
}

TEST_F(RecogniseTest, AnInterruptReturnsInputToTheKeyboard) {
    run_active();
    put_file("CMDS.TXT", "LINE\n");
    auto name = packed_name("CMDS.TXT");
    std::int16_t unit = -1, ier = 0;
    PALVC(2, name, 8, unit, 0, ier);
    ASSERT_EQ(ier, 0);
    LINECM.input_unit = unit;
    INTRCM.go_on = -1;
    EXPECT_EQ(recognise("LIST\n"), 133);  // the keyboard's line, not the file's
    EXPECT_EQ(screen_lines().front(), " INTERRUPT REQUEST");
    EXPECT_EQ(INTRCM.go_on, 1);
    EXPECT_EQ(LINECM.input_unit, LINECM.keyboard);
    EXPECT_EQ(UTABCM(unit), -1);  // the command file it left is closed
    // An empty answer to a keyboard insertion is an interrupt too.
    clear_screen();
    EXPECT_EQ(recognise("LINE @K\n\nLIST\n"), 133);
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{" >", " Enter data : ", " INTERRUPT REQUEST", " >"}));
}

TEST_F(RecogniseTest, ALineThatFollowedBadDataIsTriedAsACommand) {
    set_line("LINE");
    LINECM.NCOL = 5;  // where the checker left it
    RUNCM.continuation = -1;
    EXPECT_EQ(recognise("LIST\n"), 132);  // the line in hand, from its first column
    EXPECT_EQ(screen(), "");
    EXPECT_EQ(RUNCM.continuation, 0);
    // A line of data, its bad data reported already, is passed over without
    // a message and is not decoded again.
    set_line("   5 6");
    RUNCM.continuation = -1;
    EXPECT_EQ(recognise("LIST\n"), 133);
    EXPECT_EQ(screen(), " >\n");
    EXPECT_EQ(RUNCM.continuation, 0);
    // A line that begins with a letter is read as the command it is, its own
    // errors reported and counted.
    clear_screen();
    set_line("XYZ 5");
    RUNCM.continuation = -1;
    RUNCM.error_count = 0;
    EXPECT_EQ(recognise("LIST\n"), 133);
    EXPECT_EQ(screen(), " XYZ 5\n" + kInvalid[0] + "\n" + kInvalid[1] + "\n >\n");
    EXPECT_EQ(RUNCM.error_count, 1);
}

TEST_F(RecogniseTest, ACommandWhoseDataWereToComeGetsACommandLine) {
    run_active();
    // Its data due on the next line (nothing typed after its words), the
    // command gets a command: a counted error names it, and the line is
    // read as the command it is.
    std::int16_t nxt = 0, ihpsw = 0;
    keyboard("POINT\nLOCATE\n");
    PALGC(nxt, ihpsw);
    ASSERT_EQ(nxt, -1);
    KZCMG(ihpsw);
    EXPECT_EQ(DATACM.NMCMD, 130);
    EXPECT_EQ(RUNCM.error_count, 1);
    EXPECT_NE(screen().find(" ---------- ERROR\n  DATA MISSING FOR POINT\n"), std::string::npos) << screen();
    // Also after an empty line or a comment.
    RUNCM.error_count = 0;
    keyboard("POINT\n\n* note\nLOCATE\n");
    PALGC(nxt, ihpsw);
    KZCMG(ihpsw);
    EXPECT_EQ(DATACM.NMCMD, 130);
    EXPECT_EQ(RUNCM.error_count, 1);
    // A data line, an empty line or a comment before it are no command.
    for (const char* next : {"  5\n", "\n  5\n", "* note\n  5\n"}) {
        SCOPED_TRACE(next);
        RUNCM.error_count = 0;
        keyboard(std::string("POINT\n") + next);
        PALGC(nxt, ihpsw);
        KZCMG(ihpsw);
        EXPECT_EQ(DATACM.NMCMD, 5);
        EXPECT_EQ(RUNCM.error_count, 0);
        EXPECT_EQ(RUNCM.data_due, 0);
    }
}

TEST_F(RecogniseTest, KeyDigitsAreLoadedIntoTheDataFields) {
    struct Case {
        const char* typed;
        std::int16_t distance_first;
        std::int16_t nxt;
        std::array<double, 6> first_fields;
    } cases[] = {
        {"POINT", 0, -1, {1, 0, 0, 0, 0, 0}},   // a distance is due: the data follow on the next line
        {"POINT 5", 0, 0, {1, 0, 0, 0, 0, 0}},  // decode the rest of the line
        {"CLEAR", 0, 1, {9, 0, 0, 0, 0, 0}},    // a placeholder needs no data
        {"LOCATE", 0, 1, {0, 0, 0, 0, 0, 0}},
        {"PAUSE", 0, 1, {0, 0, 0, 0, 0, 0}},    // command 126 takes no decoded data
        {"TURN", 0, -1, {2, 2, 4, 0, 0, 0}},
        {"TURN", 1, -1, {2, 2, 1, 4, 0, 0}},    // the distance before the direction
        {"BEARING", 1, -1, {2, 2, 3, 1, 4, 0}},
        {"BEARING", 0, -1, {2, 2, 3, 4, 0, 0}},
    };
    run_active();
    for (const auto& c : cases) {
        DATACM.RDATA.fill(0.0);
        DATACM.ND = 7;
        JOBCM.last_stored_entry = 12;
        JOBCM.last_working_entry = 40;
        RUNCM.distance_first = c.distance_first;
        keyboard(std::string(c.typed) + "\n");
        std::int16_t nxt = -5, ihpsw = 0;
        PALGC(nxt, ihpsw);
        EXPECT_EQ(nxt, c.nxt) << c.typed;
        for (int i = 0; i < 6; ++i) { EXPECT_EQ(DATACM.RDATA[static_cast<std::size_t>(i)], c.first_fields[static_cast<std::size_t>(i)]) << c.typed << " field " << i + 1; }
        if (DATACM.NMCMD != 126) {
            EXPECT_EQ(DATACM.ND, 0) << c.typed;
            EXPECT_EQ(JOBCM.last_working_entry, 12) << c.typed << ": the working area is emptied";
        }
    }
}

TEST_F(RecogniseTest, RecognisedWordsAreExpandedDuringARun) {
    run_active();
    LINECM.listing_switch = 0;
    // From the keyboard the full words are shown, and the typed words blanked.
    EXPECT_EQ(recognise("LOC P 5 6\n"), 131);
    EXPECT_EQ(line_text(), "      5 6");
    EXPECT_EQ(screen(), " >\n LOCATE POINT\n");

    // From a command file the words take the typed words' place when the
    // data leave room, and the line is echoed.
    clear_screen();
    put_file("CMDS.TXT", "LOC P         5 6\nLOC P 5 6\n");
    auto name = packed_name("CMDS.TXT");
    std::int16_t unit = -1, ier = 0;
    PALVC(2, name, 8, unit, 0, ier);
    LINECM.input_unit = unit;
    std::int16_t ihpsw = 0;
    KZCMG(ihpsw);
    EXPECT_EQ(line_text(), "LOCATE POINT  5 6");
    KZCMG(ihpsw);
    EXPECT_EQ(line_text(), "      5 6");
    EXPECT_EQ(screen(), " LOCATE POINT  5 6\n LOCATE POINT\n       5 6\n");
}

class HelpPageTest : public RecogniseTest {
protected:
    void help_file(int number, int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i) text += "HELP LINE " + std::to_string(i) + "\n";
        put_file("PALVHLP/HELP." + std::to_string(number), text);
    }
    static std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
    static std::string prompt() {
        return std::string(24, ' ') + std::string(1, '\0') + "press CR/NL to continue (or A CR/NL to abort)....." +
               std::string(1, '\0');
    }
};

TEST_F(HelpPageTest, LongPagesStopAfterEveryTwentyOneLines) {
    help_file(0, 45);
    keyboard("\n\n");
    std::int16_t nxt = 1, ihpsw = kHelpAlone;
    CHLP2(nxt, ihpsw);
    EXPECT_EQ(nxt, -1);
    std::vector<std::string> expected;
    for (int i = 1; i <= 45; ++i) {
        if (i == 22 || i == 43) expected.push_back(prompt());
        expected.push_back(padded("HELP LINE " + std::to_string(i)));
    }
    EXPECT_EQ(screen_lines(), expected);
}

TEST_F(HelpPageTest, APageOfFortyTwoLinesEndsWithoutAPrompt) {
    help_file(0, 42);
    keyboard("\n");
    std::int16_t nxt = 1, ihpsw = kHelpAlone;
    CHLP2(nxt, ihpsw);
    EXPECT_EQ(screen_lines().size(), 43u);
}

TEST_F(HelpPageTest, AStopsThePage) {
    help_file(131, 30);
    keyboard("a\nLIST\n");
    std::int16_t nxt = 1, ihpsw = kHelpCommand;
    DATACM.NMCMD = 131;
    CHLP2(nxt, ihpsw);
    auto lines = screen_lines();
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines.back(), prompt());
    KZCMG(ihpsw);  // reading goes on with the next typed line
    EXPECT_EQ(DATACM.NMCMD, 133);
}

TEST_F(HelpPageTest, AMissingPageIsReported) {
    std::int16_t nxt = 1, ihpsw = kHelpCommand;
    DATACM.NMCMD = 133;
    CHLP2(nxt, ihpsw);
    EXPECT_EQ(nxt, -1);
    EXPECT_EQ(screen(), " ER...NO HELP FOR THIS COMMAND\n");
    // Not a help request: nothing.
    nxt = 1, ihpsw = kNoHelp;
    CHLP2(nxt, ihpsw);
    EXPECT_EQ(nxt, 1);
}

}  // namespace
}  // namespace palvik_test
