// PALVIK sessions end to end: the program in a fresh job folder with typed
// input and a fixed clock.
#include <fstream>
#include <sstream>

#include "palvik/exec/tests/shell_fixture.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

// Midnight, so a test names an hour by adding seconds to it: 20 * 3600 more gives eight in the
// evening.
constexpr long kMarch5 = 1709596800;  // 2024-03-05 00:00:00 UTC

const std::string kHint = "Enter HELP for a list of commands and additional information";

std::string lines_of(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}
// Each line holds one blank and is not empty; the output is compared whole, so blanks at line ends
// count too.
std::string blank_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " \n";
    return s;
}

// What the terminal shows from the start to the first prompt.
std::string greeting(const std::string& text) {
    // The last entry is the first prompt, so an expected text built on this goes straight on with
    // the reply to the first typed line.
    return lines_of({" ", " " + text, " ", " " + std::string(10, ' ') + kHint, " ", " >"});
}
// The end of the session, the farewell and the stop.
std::string farewell(const std::string& text) {
    return blank_lines(5) + lines_of({"  Good-bye...", " " + std::string(12, ' ') + text}) + blank_lines(6) +
           "Execution terminated : 0\n";
}
std::string session_end(const std::string& text) {
    // The time is 0 throughout because the clock stands still during a run. A start that fails
    // shows farewell() alone, without these lines.
    return blank_lines(2) +
           lines_of({" END OF SESSION", "      TOTAL SESSION TIME =  0 HR(S),  0 MIN,  0 SEC"}) + farewell(text);
}

// Padded with blanks to a common width, 18 characters for the greetings and 26 for the farewells,
// and the blanks are part of the expected output.
const std::string kMorning = "Good Morning...   ", kAfternoon = "Good Afternoon... ", kEvening = "Good Evening...   ";
const std::string kNiceMorning = "Have a Nice Morning!      ", kAfternoonBye = "Have a Pleasant Afternoon!",
                  kEveningBye = "Have an Enjoyable Evening!";

testkit::RunResult palvik(const std::string& typed, long clock = kMarch5 + 9 * 3600,
                          std::map<std::string, std::string> files = {}, std::map<std::string, std::string> env = {}) {
    testkit::RunSpec spec;
    spec.program = "palvik";
    spec.input = typed;
    spec.files = std::move(files);
    // Comes before the clock and the time zone are set, since assigning the map replaces its whole
    // content. The two entries set below therefore win over values a caller passes under the same
    // names.
    spec.env = std::move(env);
    spec.env["SOURCE_DATE_EPOCH"] = std::to_string(clock);
    spec.env["TZ"] = "UTC";
    return testkit::run(spec);
}

// A help page of the prepared data folder as the terminal shows it: every
// line 80 characters, the pager's prompt after every 21 lines.
std::string help_page(int number) {
    std::ifstream in(testkit::dos_dir() + "/PALVHLP/HELP." + std::to_string(number));
    std::string out, line;
    // The NULs are joined on as single characters, because a NUL inside a literal would end the
    // text when it is converted to a string.
    const std::string prompt = std::string(24, ' ') + '\0' + "press CR/NL to continue (or A CR/NL to abort)....." + '\0';
    for (int n = 0; std::getline(in, line); ++n) {
        if (n > 0 && n % 21 == 0) out += prompt + "\n";
        // Pads a short line with blanks and cuts a longer one at 80 characters.
        line.resize(80, ' ');
        out += line + "\n";
    }
    return out;
}

TEST(SessionTest, TheGreetingAndTheFarewellGoByTheHour) {
    struct Case {
        int hour, minute, second;
        const std::string& greeting;
        const std::string& farewell;
    } cases[] = {
        {0, 0, 0, kMorning, kNiceMorning},        {11, 59, 59, kMorning, kNiceMorning},
        {12, 0, 0, kAfternoon, kNiceMorning},     // at 12 o'clock: afternoon, and a nice morning
        {12, 59, 59, kAfternoon, kNiceMorning},   {13, 0, 0, kAfternoon, kAfternoonBye},
        {17, 59, 59, kAfternoon, kAfternoonBye},  {18, 0, 0, kEvening, kEveningBye},
        {23, 59, 59, kEvening, kEveningBye},
    };
    // Both sides of each change are tried, one second apart; 11:59:59 is kMarch5 + 43199. The
    // greeting changes at 12 and 18 o'clock, the farewell at 13 and 18.
    for (const auto& c : cases) {
        auto r = palvik("E O S\n", kMarch5 + c.hour * 3600 + c.minute * 60 + c.second);
        EXPECT_EQ(r.exit_status, 0) << c.hour;
        EXPECT_EQ(r.output, greeting(c.greeting) + session_end(c.farewell)) << c.hour << ":" << c.minute;
        EXPECT_EQ(r.files["PALVIK.LOG"], "E O S\n") << c.hour;
    }
}

// The answers to the pager's prompts of a help page: one empty line for each.
std::string pager_answers(int number) {
    std::ifstream in(testkit::dos_dir() + "/PALVHLP/HELP." + std::to_string(number));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    // Has to agree with the prompts in help_page(). With an answer too few the pager would take
    // the next command as its answer. 21 lines give 20 / 21 = 0 answers, 22 give 1 and 43 give 2.
    return std::string(static_cast<std::size_t>(lines > 0 ? (lines - 1) / 21 : 0), '\n');
}

TEST(SessionTest, ASessionAtTheKeyboard) {
    // The commands also come in lower case, cut to initials and joined by commas: h e o r has to
    // bring the page of END OF RUN, and E,O,S has to end the session.
    std::string typed = "help\n" + pager_answers(0) + lines_of({"HELP E O S", "FOO", "END OF RUN", "h e o r", "E,O,S"});
    auto r = palvik(typed);
    EXPECT_EQ(r.exit_status, 0);
    std::string expected = greeting(kMorning) + help_page(0) + " >\n" + help_page(4) + " >\n" +
                           lines_of({" FOO", " ---------- ERROR", "  INVALID COMMAND", " >"}) +
                           lines_of({" -------- WARNING", " ...A RUN WAS NOT STARTED", " >"}) + help_page(3) +
                           " >\n" + session_end(kNiceMorning);
    EXPECT_EQ(r.output, expected);
    // The log holds the lines read at the keyboard (the pager's answer is no
    // command line), cleaned as they were read.
    EXPECT_EQ(r.files["PALVIK.LOG"], lines_of({"help", "HELP E O S", "FOO", "END OF RUN", "h e o r", "E O S"}));
    EXPECT_EQ(r.errors, "");
}

TEST(SessionTest, TheEndOfInputEndsTheSession) {
    // The input runs out after the HELP line. The program then supplies E O S itself, which shows
    // as a second line in the log.
    auto r = palvik("HELP END OF SESSION\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, greeting(kMorning) + help_page(4) + " >\n" + session_end(kNiceMorning));
    EXPECT_EQ(r.files["PALVIK.LOG"], "HELP END OF SESSION\nE O S\n");
}

TEST(SessionTest, AFurtherCommandOnTheLineRunsWithoutAPrompt) {
    // The only prompt expected is the one in greeting(): the command after the semicolon is taken
    // from the same line. The log keeps that line in one piece.
    auto r = palvik("189;E O S\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, greeting(kMorning) + session_end(kNiceMorning));
    EXPECT_EQ(r.files["PALVIK.LOG"], "189;E O S\n");
}

TEST(SessionTest, AnOldLogIsReplaced) {
    auto r = palvik("E O S\n", kMarch5, {{"PALVIK.LOG", "LINES OF AN EARLIER SESSION\n"}});
    EXPECT_EQ(r.files["PALVIK.LOG"], "E O S\n");
}

TEST(SessionTest, AmbiguousAndUnknownCommandsWithTheirOwnTables) {
    // LI fits both LINE and LIST. As a command it is simply invalid, while HELP LI names the two
    // candidates before the same error.
    const char* tables = R"(
header TEST
printer PRN:
command 4   outside 0000 0000 0000 7.2 END OF SESSION
command 198 outside 0000 0000 0000 1.0 LINE
command 199 outside 0000 0000 0000 1.0 LIST
)";
    auto r = palvik(lines_of({"LI", "HELP LI", "HELP LINE", "LIST", "E O S"}), kMarch5 + 20 * 3600,
                    {{"PALVCMD.DAT", framed(catalogue_records(tables))}});
    EXPECT_EQ(r.exit_status, 0);
    // LIST prints nothing here, so its only trace is the second of the two prompts in a row before
    // the session ends.
    std::string expected = greeting(kEvening) + lines_of({" LI", " ---------- ERROR", "  INVALID COMMAND", " >"}) +
                           lines_of({" ??? LINE", " ??? LIST", " HELP LI", " ---------- ERROR", "  INVALID COMMAND",
                                     " >"}) +
                           lines_of({" ER...NO HELP FOR THIS COMMAND", " >", " >"}) + session_end(kEveningBye);
    EXPECT_EQ(r.output, expected);
}

TEST(SessionTest, WhenTheTablesLackTheEndOfSessionTheEndOfInputStillEndsIt) {
    const char* tables = "header T\nprinter PRN:\ncommand 133 run 0000 0000 0000 1.0 LIST\n";
    // With no input at all the program supplies E O S, which these tables do not know. It is
    // refused and a new prompt follows; the second E O S ends the session, and the log holds both.
    auto r = palvik("", kMarch5, {{"PALVCMD.DAT", framed(catalogue_records(tables))}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, greeting(kMorning) +
                            lines_of({" E O S", " ---------- ERROR", "  INVALID COMMAND", " >"}) +
                            session_end(kNiceMorning));
    EXPECT_EQ(r.files["PALVIK.LOG"], "E O S\nE O S\n");
}

// The first record of the shipped command-table file: N1, NCMD, N2, N3, N4.
std::vector<int> shipped_counts(const std::string& bytes) {
    std::vector<int> counts;
    // The data start after the 4-byte length word, so the five counts lie at bytes 4, 6, 8, 10 and
    // 12.
    for (std::size_t i = 0; i < 5; ++i) counts.push_back(testkit::le_i16(bytes, 4 + 2 * i));
    return counts;
}

std::string kzbeg_line(int status, const std::vector<int>& counts) {
    std::string s = "  KZBEG,KERR=  " + std::to_string(status);
    for (int c : counts) s += " " + std::to_string(c);
    return s + "\n";
}

TEST(SessionTest, WithoutItsTablesPalvikStopsAtOnce) {
    std::string empty_root = testkit::make_temp_dir();
    // DOS_ROOT names an empty folder and the job folder gets no table file either, so there is
    // none to open. The stop comes before the greeting and before a log exists.
    auto r = palvik("E O S\n", kMarch5, {}, {{"DOS_ROOT", empty_root}});
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(r.output, " Could not open command file - (PALVCMD.DAT ), Error code=  4\n" + farewell(kNiceMorning));
    EXPECT_EQ(r.files.count("PALVIK.LOG"), 0u);
}

TEST(SessionTest, ATruncatedTableFileStopsTheStart) {
    std::string shipped = testkit::read_file(testkit::dos_dir() + "/PALVCMD.DAT");
    ASSERT_GT(shipped.size(), 40u);
    auto counts = shipped_counts(shipped);
    // The cut at 30 bytes lies behind the five counts, which end with byte 13, so the KZBEG line
    // still shows the shipped values.
    auto r = palvik("E O S\n", kMarch5, {{"PALVCMD.DAT", shipped.substr(0, 30)}});
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(r.output, " Command file - (PALVCMD.DAT ) can not be read successfully.\n" +
                            kzbeg_line(9 /* a record whose length words are cut off */, counts) +
                            farewell(kNiceMorning));
}

TEST(SessionTest, AnInconsistentTableFileStopsTheStart) {
    std::string spoilt = testkit::read_file(testkit::dos_dir() + "/PALVCMD.DAT");
    ASSERT_GT(spoilt.size(), 40u);
    spoilt[8] = static_cast<char>(0xE7);  // N2, the number of command words: 999
    spoilt[9] = 0x03;
    auto counts = shipped_counts(spoilt);
    // Confirms that bytes 8 and 9 are the third count: E7 03, low byte first, reads as 0x03E7.
    ASSERT_EQ(counts[2], 999);
    auto r = palvik("E O S\n", kMarch5, {{"PALVCMD.DAT", spoilt}});
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(r.output, " Command file - (PALVCMD.DAT ) can not be read successfully.\n" +
                            kzbeg_line(15 /* a value out of its range */, counts) + farewell(kNiceMorning));
}

TEST(SessionTest, AnUnusablePrinterIsReportedOnceAndTheSessionGoesOn) {
    std::string folder = testkit::make_temp_dir();
    // The path leads through a folder that does not exist, so the open fails. Unlike a failure of
    // the tables, this leaves the exit status at 0; the message stands before the greeting.
    auto r = palvik("E O S\n", kMarch5, {}, {{"DOS_PRN", folder + "/missing/printer"}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.output, " Could not open printer - (PRN:), Error code=  6, reports go to the terminal\n" +
                            greeting(kMorning) + session_end(kNiceMorning));
}

}  // namespace
}  // namespace palvik_test
