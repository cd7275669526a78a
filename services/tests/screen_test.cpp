// Screen moves and attributes through a terminal definition, byte for byte,
// with the tracked position after each; the buffer and its flushing; the
// reading of terminal definitions.
#include <functional>
#include <string>
#include <vector>

#include "services/answers.h"
#include "services/screen.h"
#include "services/tests/screen_fixture.h"

namespace {

using namespace ansi;

// Drives the screen services under several terminal definitions and compares the bytes they queue
// and the position they track, then checks the output buffer and the reader of definitions. A test
// first calls define(), which loads the command words and the TERMINAL file, and then reads the
// results from TERMCM, TSEQCM and SBUFCM. Those blocks are global, so the fixture resets them
// before each test. Faulty definitions run in the separate screen driver, because an error in one
// ends the program. The last test checks the shipped data files the services depend on.
struct Move {
    const char* what;
    std::function<void()> act;
    std::string bytes;   // what the move puts into the buffer
    int line, column;    // the tracked position after it
};

class ScreenMoves : public ScreenFolder {
protected:
    // The moves build on one another: each starts where the one before ended, so changing or
    // dropping a row shifts the expected bytes and positions of those after it. The buffer must be
    // empty at the start, or leftovers would be charged to the first move.
    void run(const std::vector<Move>& moves) {
        ASSERT_EQ(take(), "");
        for (const Move& m : moves) {
            m.act();
            // take() also empties the buffer, so the next row sees its own bytes alone.
            EXPECT_EQ(take(), m.bytes) << m.what;
            // 0 lies outside the screen, whose lines and columns count from 1, so a position
            // GETLOC failed to set would show.
            std::int16_t line = 0, column = 0;
            svc::GETLOC(line, column);
            EXPECT_EQ(line, m.line) << m.what;
            EXPECT_EQ(column, m.column) << m.what;
        }
    }
};

TEST_F(ScreenMoves, AnsiDefinition) {
    define(shipped("ANSI.DEF"));
    ASSERT_EQ(svc::TERMCM.mode, 1);
    run({
        {"home", [] { svc::HOME(); }, kHome, 1, 1},
        {"clear leaves the position", [] { svc::CLEAR(); }, kClear, 1, 1},
        {"down to line 10", [] { svc::TOLINE(10); }, times(kLineFeed, 9), 10, 1},
        {"right to column 10", [] { svc::TOCOLM(10); }, blanks(9), 10, 10},
        {"highlighted text at 10,20", [] { svc::SCRIBE(10, 20, "ABC", 2); },
         blanks(10) + kBold + "ABC" + kEndBold, 10, 23},
        {"back 3 columns (3 < 20)", [] { svc::TOCOLM(20); }, times(kBackspace, 3), 10, 20},
        {"20 to 5: distance 15 not below 5", [] { svc::TOCOLM(5); }, kReturn + blanks(4), 10, 5},
        {"right to column 30", [] { svc::TOCOLM(30); }, blanks(25), 10, 30},
        {"30 to 10: distance 20 not below 10", [] { svc::TOCOLM(10); }, kReturn + blanks(9), 10, 10},
        {"up from line 10 to 3: home, 2 line feeds", [] { svc::TOLINE(3); }, kHome + times(kLineFeed, 2), 3, 1},
        {"right to column 30", [] { svc::TOCOLM(30); }, blanks(29), 3, 30},
        {"clear to the end of the line", [] { svc::CLRLIN(); }, kClearToEnd, 3, 30},
        {"clear lines 7 and 8", [] { svc::CLRFT(7, 8); },
         kReturn + times(kLineFeed, 4) + kClearToEnd + kLineFeed + kClearToEnd, 8, 1},
        {"two new lines", [] { svc::NULINE(2); }, kReturn + times(kLineFeed, 2), 10, 1},
        {"backspaces stop at column 1", [] { svc::BKSPAC(3); }, times(kBackspace, 3), 10, 1},
        {"blinking X", [] { svc::SCRIBE(12, 1, "X", 1); }, times(kLineFeed, 2) + kBlink + "X" + kEndBlink, 12, 2},
        {"reversed Y", [] { svc::SCRIBE(12, 3, "Y", 3); }, " " + kReverse + "Y" + kEndReverse, 12, 4},
        {"underlined Z", [] { svc::SCRIBE(12, 5, "Z", 4); }, " " + kUnderline + "Z" + kEndUnderline, 12, 6},
        {"attribute 0 and 5 send nothing", [] { svc::STATRI(0); svc::STATRI(5); svc::CLATRI(5); }, "", 12, 6},
        {"two bells", [] { svc::BELL(2); }, "\a\a", 12, 6},
        {"a value shown highlighted", [] { svc::WRTREL(12.5f, 2); }, kBold + " [   12.50] " + kEndBold, 12, 18},
        {"column 0 is column 1", [] { svc::TOCOLM(0); }, kReturn, 12, 1},
        {"column 200 is column 80", [] { svc::TOCOLM(200); }, blanks(79), 12, 80},
        {"line 0 is line 1", [] { svc::TOLINE(0); }, kHome, 1, 1},
        {"line 99 is line 24", [] { svc::TOLINE(99); }, times(kLineFeed, 23), 24, 1},
        {"the reset at the end", [] { svc::TTEND(); }, kReset, 24, 1},
    });
}

TEST_F(ScreenMoves, ReturnAndLineFeedOnly) {
    define("RETURN 13\nLINEFEED 10\nEND\n");
    // The definition has no mode line; lacking a home sequence is enough to give mode 3.
    ASSERT_EQ(svc::TERMCM.mode, 3);   // no home sequence
    // Without a home sequence a line can't be reached by number, so any TOLINE is one new line and
    // the tracked line goes up by one whatever was asked: TOLINE(5) leads from 1 to 2. From column
    // 23 to 21 backspaces would be shorter, but none are defined, so a new line and 20 blanks do
    // it. The position may also move with nothing sent, as BKSPAC(2) does from 21 to 19.
    run({
        {"home at column 1 sends nothing", [] { svc::HOME(); }, "", 1, 1},
        {"clear", [] { svc::CLEAR(); }, "\r\n ---------\r\n", 1, 1},
        {"any line: one new line", [] { svc::TOLINE(5); }, "\r\n", 2, 1},
        {"any line: one new line (up)", [] { svc::TOLINE(1); }, "\r\n", 3, 1},
        {"right to column 10", [] { svc::TOCOLM(10); }, blanks(9), 3, 10},
        {"text at 5,20: a new line, blanks, no attribute", [] { svc::SCRIBE(5, 20, "ABC", 2); },
         "\r\n" + blanks(19) + "ABC", 4, 23},
        {"left: a new line, then blanks", [] { svc::TOCOLM(21); }, "\r\n" + blanks(20), 5, 21},
        {"clear to the end of the line: a line feed", [] { svc::CLRLIN(); }, "\n", 6, 21},
        {"clearing lines does nothing", [] { svc::CLRFT(7, 8); }, "", 6, 21},
        {"backspaces without a sequence", [] { svc::BKSPAC(2); }, "", 6, 19},
        {"two new lines", [] { svc::NULINE(2); }, "\r\n\n", 8, 1},
        {"a bell", [] { svc::BELL(1); }, "\a", 8, 1},
        {"a value, attribute ignored", [] { svc::WRTREL(-1.5f, 1); }, " [   -1.50] ", 8, 13},
        {"attributes and the reset send nothing",
         [] { svc::HILITE(); svc::BGBLNK(); svc::BGRVRS(); svc::BGULIN(); svc::TTEND(); }, "", 8, 13},
    });
}

TEST_F(ScreenMoves, NoDefinition) {
    define("");
    ASSERT_EQ(svc::TERMCM.mode, 0);
    // The tracked position follows the moves even when no byte can be sent for them. Going left to
    // column 21 counts an unsent return and then sends 20 blanks. CLRLIN from column 1 sends 77
    // blanks, reaching column 78, and leaves the position at column 1. 1234567.00 needs 10 columns
    // where 8 are given, so the field fills with asterisks.
    run({
        {"home at column 1", [] { svc::HOME(); }, "", 1, 1},
        {"clear: only the dashes", [] { svc::CLEAR(); }, " ---------", 1, 1},
        {"down to line 5: nothing sent", [] { svc::TOLINE(5); }, "", 5, 1},
        {"right to column 10", [] { svc::TOCOLM(10); }, blanks(9), 5, 10},
        {"text at 5,20", [] { svc::SCRIBE(5, 20, "ABC", 2); }, blanks(10) + "ABC", 5, 23},
        {"left: an unsent return, then blanks", [] { svc::TOCOLM(21); }, blanks(20), 5, 21},
        {"up to line 3: nothing sent", [] { svc::TOLINE(3); }, "", 3, 1},
        {"clear to the end of the line: blanks to 78", [] { svc::CLRLIN(); }, blanks(77), 3, 1},
        {"clear line 7", [] { svc::CLRFT(7, 7); }, blanks(77), 7, 1},
        {"backspaces", [] { svc::BKSPAC(2); }, "", 7, 1},
        {"no bell", [] { svc::BELL(2); }, "", 7, 1},
        {"a value too wide for 8 columns", [] { svc::WRTREL(1234567.0f, 0); }, " [********] ", 7, 13},
        {"new lines", [] { svc::NULINE(3); }, "", 10, 1},
        {"the reset", [] { svc::TTEND(); }, "", 10, 1},
    });
}

TEST_F(ScreenMoves, ClearWithHomeButNoClearSequence) {
    define("HOME 27 91 72\nRETURN 13\nLINEFEED 10\n");
    ASSERT_EQ(svc::TERMCM.mode, 0);   // no mode line: the mode stays 0, with cursor control
    // With no clear sequence the screen is scrolled away: 25 + 23 = 48 line feeds, twice the 24
    // lines. The tracked line stops at 24, and home isn't sent by CLEAR itself.
    run({
        {"48 new lines", [] { svc::CLEAR(); }, "\r" + std::string(25, '\n') + "\r" + std::string(23, '\n'), 24, 1},
        {"home", [] { svc::HOME(); }, kHome, 1, 1},
    });
}

TEST_F(ScreenMoves, DefinitionWithoutReturnOrLineFeedSendsNothingForThem) {
    define("MODE1\nHOME 27 91 72\nEND\n");
    run({
        {"carriage return", [] { svc::CRGRTN(); }, "", 1, 1},
        {"line feeds", [] { svc::LNFEED(2); }, "", 3, 1},
        {"backspace", [] { svc::TOCOLM(5); svc::BKSPAC(1); }, blanks(4), 3, 4},
    });
}

// ---- The buffer ----------------------------------------------------------

class ScreenBuffer : public ScreenFolder {};

TEST_F(ScreenBuffer, FlushesOnlyWhenFlushedOrFull) {
    define("");
    // Opened after define(), so whatever start-up wrote is not in the file.
    CapturedOutput out(folder_ + "/out.bin");
    const std::string a(250, 'a'), b(10, 'b'), c(5, 'c'), d(600, 'd');
    svc::A2OUT(a);
    svc::A2OUT(std::string(5, 'x'));   // 255 exactly: still waiting
    EXPECT_EQ(svc::SBUFCM.count, 255);
    svc::DMPBUF();
    svc::DMPBUF();                     // an empty buffer writes nothing
    svc::A2OUT(a);
    // 250 + 10 would make 260, so the waiting text is written whole and the new text starts an
    // empty buffer; the two are not split at 255.
    svc::A2OUT(b);                     // would pass 255: the 250 go first
    EXPECT_EQ(svc::SBUFCM.count, 10);
    svc::A2OUT(c);
    // The 15 waiting characters go out first. The 600 then leave in two full buffers of 255, which
    // makes 510 written and 90 waiting.
    svc::A2OUT(d);                     // longer than the buffer: flushed in pieces
    EXPECT_EQ(svc::SBUFCM.count, 90);
    // finish() puts standard output back and flushes the runtime's units, but doesn't dump the
    // screen buffer, so the last 90 characters are still queued for take() below.
    const std::string written = out.finish();
    EXPECT_EQ(written, a + std::string(5, 'x') + a + b + c + d.substr(0, 510));
    EXPECT_EQ(take(), std::string(90, 'd'));
}

// ---- Reading the definition ------------------------------------------------

class TerminalDefinition : public ScreenFolder {};

TEST_F(TerminalDefinition, ShippedFilesThroughTheLogicalName) {
    setenv("DOS_ROOT", SUITE_DOS_DIR, 1);
    // Loads the logical names, through which TERMINAL leads to ANSI.DEF in the DOS root. It has to
    // come before OPNTRM. The other tests skip it, as define() writes a file called TERMINAL
    // itself.
    svc::EVLOAD(10);
    svc::SETCHN(5, 6, 12, 15);
    svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
    svc::CMNDIN(6, 15, "SCREEN.CMD");
    // Keywords are known by their slot in this list, so a missing word would shift the meaning of
    // those after it.
    ASSERT_EQ(svc::word_count(), 22);
    svc::OPNTRM(5, 6, 12, 15);
    const auto& t = svc::TERMCM;
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(t.lines_per_answer, 1);
    // Each field is a slot in the pool, not the text; sequence() turns it into characters.
    // Start-up and reset have the same codes but are defined separately.
    const std::vector<std::pair<std::int16_t, std::string>> expected = {
        {t.home, kHome},           {t.clear, kClear},           {t.clear_to_end, kClearToEnd},
        {t.backspace, kBackspace}, {t.carriage_return, kReturn}, {t.line_feed, kLineFeed},
        {t.blink_on, kBlink},      {t.blink_off, kEndBlink},     {t.highlight_on, kBold},
        {t.highlight_off, kEndBold}, {t.start_up, kReset},       {t.reset, kReset},
        {t.reverse_on, kReverse},  {t.reverse_off, kEndReverse}, {t.underline_on, kUnderline},
        {t.underline_off, kEndUnderline},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sequence(expected[i].first), expected[i].second) << "sequence " << i;
    // Each sequence is an index character and its codes, one after another.
    int pool = 0;
    // Here 58 codes and 16 index characters make 74. Start-up and reset count twice, so equal
    // sequences may not share their place.
    for (const auto& e : expected) pool += 1 + static_cast<int>(e.second.size());
    EXPECT_EQ(svc::TSEQCM.used, pool);
}

TEST_F(TerminalDefinition, LinesAndTheirMeanings) {
    struct Case {
        const char* what;
        std::string definition;
        int mode, lines_per_answer;
        std::string home;
    };
    const std::vector<Case> cases = {
        {"a home sequence continued on the next line", "MODE1\nHOME 27\nMORE 91\nMORE 72\nEND\n", 1, 1, kHome},
        {"keyword glued to its number", "MODE2\nHOME27,91,72\nEND\n", 2, 1, kHome},
        {"comments, blank lines and TABs", "! a terminal\n\n\tMODE1 ! cursor control\nHOME\t27 91\t72 ! home\n",
         1, 1, kHome},
        {"lines per answer rounded", "MODE1\nHOME 27\nANSWERLINES 1.5\nEND\n", 1, 2, kEsc},
        {"lines per answer 2.4", "MODE1\nHOME 27\nANSWERLINES 2.4\nEND\n", 1, 2, kEsc},
        {"lines per answer 0 and 23, the screen's bounds", "MODE1\nHOME 27\nANSWERLINES 0\nANSWERLINES 23\nEND\n", 1, 23,
         kEsc},
        {"no home sequence: mode 3", "MODE1\nRETURN 13\nLINEFEED 10\nEND\n", 3, 1, "<none>"},
        {"mode 3 asked for", "MODE3\nHOME 27 91 72\nEND\n", 3, 1, kHome},
        {"the end of the file ends it", "MODE2\nHOME 12", 2, 1, "\f"},
        {"nothing after the end keyword is read", "MODE1\nHOME 27\nEND\nNONSENSE 9X\n", 1, 1, kEsc},
        {"the last definition of a sequence holds", "MODE1\nHOME 1\nHOME 2\n", 1, 1, "\x02"},
        {"an empty sequence", "MODE1\nHOME\n", 1, 1, ""},
        {"codes are rounded", "MODE1\nHOME 26.5 90.6 71.9\n", 1, 1, kHome},
    };
    for (const Case& c : cases) {
        // define() doesn't reset anything, so a home sequence from the case before could otherwise
        // hide that this one defines none. It also writes TERMINAL only when given text, so a case
        // with an empty definition would read the previous file again.
        reset_blocks();
        define(c.definition);
        EXPECT_EQ(svc::TERMCM.mode, c.mode) << c.what;
        EXPECT_EQ(svc::TERMCM.lines_per_answer, c.lines_per_answer) << c.what;
        EXPECT_EQ(sequence(svc::TERMCM.home), c.home) << c.what;
    }
}

TEST_F(TerminalDefinition, EndOfFileEndsItWhateverTheLastWord) {
    // A vocabulary whose last word is not the end keyword: the end of the file
    // gives slot 20, a sequence keyword, and the definition still ends there.
    std::string words;
    // The X closes the number. Without it K1 would begin K10 to K19, and a word that begins a
    // later one hides it.
    for (int k = 1; k <= 20; ++k) words += "K" + std::to_string(k) + "X\n";
    put("SCREEN.CMD", words);
    // K1X stands in the slot of the mode 1 keyword, K4X in that of home and K20X in that of
    // underline off. The line for K20X is last on purpose: its codes must survive the end of the
    // file, which gives the same slot.
    put("TERMINAL", "K1X\nK4X 27 91 72\nK20X 27 91 50 52 109\n");
    // The steps of define() are written out here because define() would put the shipped command
    // words over the ones made above.
    svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
    svc::CMNDIN(6, 15, "SCREEN.CMD");
    svc::OPNTRM(5, 6, 12, 15);
    EXPECT_EQ(svc::TERMCM.mode, 1);
    EXPECT_EQ(sequence(svc::TERMCM.home), kHome);
    EXPECT_EQ(sequence(svc::TERMCM.underline_off), kEndUnderline);
    EXPECT_FALSE(rt::is_open(15));
}

TEST_F(TerminalDefinition, LongestSequencesFillThePoolExactly) {
    // 255 positions: 9 sequences of an index and 25 codes (234), one of an
    // index and 20 codes (21).
    std::string definition = "MODE1\n";
    const char* words[] = {"HOME", "CLEAR", "CLREOL", "BACKSPACE", "RETURN", "LINEFEED", "BLINK", "ENDBLINK",
                           "HIGHLIGHT"};
    // The 25 codes are split 12 and 13 because a line holds at most 80 columns: HIGHLIGHT with 25
    // numbers of three columns would take 9 + 75 = 84.
    for (const char* w : words) definition += std::string(w) + times(" 65", 12) + "\nMORE" + times(" 65", 13) + "\n";
    definition += "RESET" + times(" 66", 20) + "\nEND\n";
    define(definition);
    // An index character holds the pool position of its sequence's last code, and 255 is the
    // largest value one byte can hold, so the pool can't grow without a change of this layout.
    EXPECT_EQ(svc::TSEQCM.used, 255);
    // With the sequences stored in the order read, this one has its index at 235 and its codes at
    // 236 to 255.
    EXPECT_EQ(sequence(svc::TERMCM.reset), std::string(20, 'B'));
    EXPECT_EQ(sequence(svc::TERMCM.highlight_on), std::string(25, 'A'));
}

TEST(FaultyTerminalDefinition, MessagesAndStop) {
    const std::string summary =
        " ***ERROR*** Errors in TERMINAL DEF file\n error detected in TRMDEF\n"
        "Execution terminated : ***SEVERE ERROR*** abnormal termination\n";
    const std::string free_line = " ***ERROR*** Free continuation line in TERMINAL DEF file\n";
    const std::string invalid = " ***ERROR*** invalid command in term ctrl file\n";
    std::string full_pool = "MODE1\n";
    const char* words[] = {"HOME",     "CLEAR",     "CLREOL",       "BACKSPACE", "RETURN",
                           "LINEFEED", "BLINK",     "ENDBLINK",     "HIGHLIGHT", "ENDHIGHLIGHT"};
    // Ten sequences of 26 positions need 260, five more than the pool has.
    for (const char* w : words) full_pool += std::string(w) + times(" 65", 12) + "\nMORE" + times(" 65", 13) + "\n";
    struct Case {
        const char* what;
        std::string definition;
        std::string output;
    };
    // Reading goes on after a fault, so the special lines come in the order of the faults and the
    // summary follows once. Bad numbers and values out of range have no line of their own. After
    // "MORE 9X" the sequence is closed, so the next MORE counts as free. 24 answer lines are
    // refused where 23 are taken. The long line has 7 + 80 + 2 = 89 columns.
    const std::vector<Case> cases = {
        {"a free continuation line", "MODE1\nMORE 27\nHOME 27 91 72\nEND\n", free_line + summary},
        {"an unknown keyword", "BOGUS 1\nHOME 27\n", invalid + summary},
        {"a bad number", "HOME 27 9X\n", summary},
        {"26 numbers on a line", "HOME" + times(" 1", 26) + "\n", summary},
        {"a code above 255", "HOME 27 256\n", summary},
        {"a negative code", "HOME -1\n", summary},
        {"sequences beyond the pool", full_pool + "END\n", summary},
        {"every line is read after an error", "BOGUS\nMORE 1\nHOME 27\nEND\n", invalid + free_line + summary},
        {"a bad continuation stops its sequence", "HOME 27\nMORE 9X\nMORE 72\nEND\n", free_line + summary},
        {"lines per answer below 0", "ANSWERLINES -5\nEND\n", summary},
        {"lines per answer beyond the screen", "ANSWERLINES 40000\nEND\n", summary},
        {"lines per answer of 24", "ANSWERLINES 24\nEND\n", summary},
        {"lines per answer not given", "ANSWERLINES\nEND\n", summary},
        {"a line longer than 80 columns", "HOME 27" + std::string(80, ' ') + "91\nEND\n",
         " ***ERROR*** line longer than 80 columns in term ctrl file\n" + summary},
    };
    for (const Case& c : cases) {
        testkit::RunSpec spec;
        spec.program = SCREEN_DRIVER;
        spec.args = {"start"};
        // Only TERMINAL is supplied; the command words come from the shipped DOS root. The file in
        // the job folder is read in place of the shipped definition.
        spec.files = {{"TERMINAL", c.definition}};
        const testkit::RunResult r = testkit::run(spec);
        EXPECT_NE(r.exit_status, 0) << c.what;
        EXPECT_EQ(r.output, c.output) << c.what;
        // The driver opens RESULT before it starts up, so the file exists; being empty, it shows
        // that the run ended before the mode was reported.
        EXPECT_EQ(r.files.at("RESULT"), "") << c.what;
    }
}

TEST(FaultyTerminalDefinition, SoundDefinitionRunsOn) {
    testkit::RunSpec spec;
    spec.program = SCREEN_DRIVER;
    spec.args = {"start"};
    const testkit::RunResult r = testkit::run(spec);   // the shipped files of the DOS root
    EXPECT_EQ(r.exit_status, 0);
    // The one reset sequence is TTEND's. The driver dumps the buffer before it stops, which puts
    // the sequence ahead of the closing line.
    EXPECT_EQ(r.output, kReset + "Execution terminated : DONE\n");
    EXPECT_EQ(r.files.at("RESULT"), "mode=1 lines=1\n");
}

TEST(ShippedFiles, WordsMessagesAndLogicalNames) {
    // "SCREEN.CMD": 22 words in slot order; no word begins a later one, so
    // every keyword can be reached.
    std::vector<std::string> words;
    {
        const std::string text = testkit::read_file(std::string(SUITE_DOS_DIR) + "/SCREEN.CMD");
        std::size_t from = 0;
        // A word counts only when a newline follows it, so a last line without one would be lost
        // and the count of 22 would fail.
        for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
            words.push_back(text.substr(from, nl - from));
    }
    ASSERT_EQ(words.size(), 22u);
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_FALSE(words[i].empty());
        EXPECT_LE(words[i].size(), 20u);
        // Each word is compared just with later ones, because the earlier slot wins a match. The
        // test also catches the same word given twice.
        for (std::size_t j = i + 1; j < words.size(); ++j)
            EXPECT_NE(words[j].rfind(words[i], 0), 0u) << words[i] << " hides " << words[j];
    }
    // The card reader's messages 1 to 3: errors (severity 2) without items.
    const std::string messages = testkit::read_file(std::string(SUITE_DOS_DIR) + "/ERRMSG.$CT");
    ASSERT_GE(messages.size(), 3u * 84);
    for (int n = 1; n <= 3; ++n) {
        // Records are 84 bytes with nothing between them, so message 3 starts at byte 168.
        const std::string record = messages.substr(static_cast<std::size_t>(n - 1) * 84, 84);
        // Form 1 and severity 2 as two-byte integers, low byte first. The length 4 is needed
        // because the text holds zero bytes, at the first of which a plain literal would end.
        EXPECT_EQ(record.substr(0, 4), std::string("\x01\x00\x02\x00", 4)) << "message " << n;
        EXPECT_EQ(record.substr(4, 3), "(A,") << "message " << n;
    }
    // "EVIRON" finds the terminal definition in the DOS root.
    EXPECT_NE(testkit::read_file(std::string(SUITE_DOS_DIR) + "/EVIRON").find("\nTERMINAL=\\ANSI.DEF\n"),
              std::string::npos);
    // Other tests take their definition from the data folder while programs read the DOS root, so
    // the two copies must stay the same.
    EXPECT_EQ(testkit::read_file(std::string(SUITE_DOS_DIR) + "/ANSI.DEF"), shipped("ANSI.DEF"));
}

}  // namespace
