// One run of the program end to end: the questions answered from standard
// input, resumed work, EARTH's own forms of the message, command-word and
// banner services, and the decisions on faulty data; and what the reset of
// the blocks clears of the questions.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;
using namespace earth_test;

// One section at station 100, existing ground level at 5 and finished ground level at 4 over the
// same offsets, -10 to 10. The first END closes the input cards and the second the output pass; a
// later test cuts off that last "END\n" to add output cards, so the deck must keep ending in
// exactly those four characters.
const std::string kSimple = "EXIST 100 -10 5 10 5\nFINISH 100 -10 4 10 4\nEND\nEND\n";

// Read from the source tree on every call, so two calls give equal but separate strings.
std::string sample() { return testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/earth/ROAD.INP"); }

// Counts whole-line matches only: a prompt with more text on its line is not counted. The cast
// lets the result be compared with plain int literals.
int count_lines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// ---- Questions ----

TEST(Questions, TheBannerComesFirst) {
    auto r = et::run_earth(et::new_work(), {{"ROAD.INP", kSimple}});
    const std::string stars = " " + std::string(54, '*');
    // The expected date and time are the start of the Unix epoch, midnight shown as 12 on a
    // twelve-hour clock. A run that took the real clock would fail here.
    const std::vector<std::string> want = {"",
                                           stars,
                                           "",
                                           "       EARTH version 3.23",
                                           "       Earthwork volumes, haul and staking from sections",
                                           "       Date:  1-Jan-1970",
                                           "       Time: 12: 0: 0 am",
                                           "",
                                           stars,
                                           "",
                                           "",
                                           kResuming,
                                           kDatabase,
                                           kInput,
                                           kOutput};
    const auto screen = lines_of(r.output);
    // Fatal on purpose: the next line steps want.size() elements into the screen, which would run
    // past its end if fewer lines came out. What follows the four questions is left open.
    ASSERT_GE(screen.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + want.size()), want);
}

TEST(Questions, AnAnswerOtherThanYesOrNoIsAskedAgain) {
    // "X" and the empty line are both refused, then a lower-case "n" is taken as no. That makes
    // one first question and two repeats, hence three prompts and two error lines below.
    auto r = et::run_earth("X\n\nn\nROAD.DB\nROAD.INP\nROAD.LST\n", {{"ROAD.INP", kSimple}});
    const auto screen = lines_of(r.output);
    EXPECT_EQ(count_lines(screen, kResuming), 3);
    EXPECT_EQ(count_lines(screen, " " + kBell + "***ERROR*** invalid response"), 2);
    EXPECT_TRUE(has_lines(screen, {kResuming, "", "", " " + kBell + "***ERROR*** invalid response", kResuming}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(et::decode_database(et::database_of(r)).sections.size(), 1u);
}

// A run that ends before its work keeps its stop text; its exit status
// tells it from a finished run.
TEST(Questions, TheEndOfTheKeyboardAtAnyQuestionQuits) {
    // Every entry breaks off at another point: before the first answer, after "N", after the
    // database, after the input file, after "Y", at the question that follows when the report is
    // given the name of the input file, and when a database that does not exist is asked for
    // again.
    const std::vector<std::string> typed = {"", "N\n", "N\nROAD.DB\n", "N\nROAD.DB\nROAD.INP\n", "Y\n",
                                            "N\nROAD.DB\nROAD.INP\nROAD.INP\n", "Y\nNOPE.DB\n"};
    for (const auto& t : typed) {
        auto r = et::run_earth(t, {{"ROAD.INP", kSimple}});
        EXPECT_EQ(r.exit_status, 1) << t;
        EXPECT_TRUE(r.output.ends_with("\n\n" + kAbort + "\n\n\n" + kOk)) << r.output;
        // Quitting during the questions must not leave an empty report behind.
        EXPECT_EQ(r.files.count("ROAD.LST"), 0u) << t;
    }
}

TEST(Questions, AnExistingDatabaseForNewWorkOffersItsOptions) {
    const std::string old = "old contents";
    const std::vector<std::string> warning = {" " + kBell + "**WARNING**  file ROAD.DB already exist",
                                              "",
                                              "          SELECT OPTION",
                                              "",
                                              "     1 - overwrite file",
                                              "     2 - select new name",
                                              "     3 - quit "};
    // 1: overwritten (after two answers that are not options).
    auto overwrite = et::run_earth("N\nROAD.DB\n7\nx\n1\nROAD.INP\nROAD.LST\n", {{"ROAD.INP", kSimple}, {"ROAD.DB", old}});
    auto screen = lines_of(overwrite.output);
    EXPECT_TRUE(has_lines(screen, warning)) << overwrite.output;
    EXPECT_EQ(count_lines(screen, kSelection), 3);
    EXPECT_EQ(count_lines(screen, " " + kBell + "***ERROR*** invalid response"), 2);
    const auto db = et::decode_database(et::database_of(overwrite));
    ASSERT_EQ(db.sections.size(), 1u);
    EXPECT_EQ(db.records, 3u);

    // 2: another name; the old file stays.
    auto other = et::run_earth("N\nROAD.DB\n2\nNEW.DB\nROAD.INP\nROAD.LST\n", {{"ROAD.INP", kSimple}, {"ROAD.DB", old}});
    EXPECT_EQ(et::database_of(other), old);
    EXPECT_EQ(et::decode_database(et::database_of(other, "NEW.DB")).sections.size(), 1u);
    EXPECT_EQ(count_lines(lines_of(other.output), kDatabase), 2);

    // 3: quit.
    auto quit = et::run_earth("N\nROAD.DB\n3\n", {{"ROAD.INP", kSimple}, {"ROAD.DB", old}});
    EXPECT_TRUE(quit.output.ends_with(kAbort + "\n\n\n" + kOk));
    EXPECT_EQ(quit.exit_status, 1);
    // The old bytes must survive a quit: choosing to leave may not have emptied the file first.
    EXPECT_EQ(et::database_of(quit), old);
}

// A selection stands alone on its line: "1 3" is neither 1 nor 3, "3," not 3.
TEST(Questions, AnOptionWithMoreOnItsLineIsAskedAgain) {
    const std::string old = "old contents";
    // Reading just the leading number would do harm either way: "1 3" taken as 1 would overwrite
    // the old file, and "3," taken as 3 would quit. The unchanged old database and the exit status
    // of 0 below rule out both.
    auto r = et::run_earth("N\nROAD.DB\n1 3\n3,\n2\nNEW.DB\nROAD.INP\nROAD.LST\n",
                           {{"ROAD.INP", kSimple}, {"ROAD.DB", old}});
    const auto screen = lines_of(r.output);
    EXPECT_EQ(count_lines(screen, kSelection), 3);
    EXPECT_EQ(count_lines(screen, " " + kBell + "***ERROR*** invalid response"), 2);
    EXPECT_EQ(et::database_of(r), old);
    EXPECT_EQ(et::decode_database(et::database_of(r, "NEW.DB")).sections.size(), 1u);
    EXPECT_EQ(r.exit_status, 0);
}

TEST(Questions, ADatabaseThatCannotBeCreatedIsAskedAgainAndSpoilsNothing) {
    // The database of new work is created once every question is answered.
    auto r = et::run_earth("N\nNOFOLDER/ROAD.DB\nROAD.INP\nROAD.LST\nROAD.DB\n", {{"ROAD.INP", kSimple}});
    EXPECT_TRUE(has_lines(lines_of(r.output), {kOutput, " **WARNING** could not open database file NOFOLDER/ROAD.DB",
                                               " **REPORTED BY** OPDBMS", kDatabase}))
        << r.output;
    const auto db = et::decode_database(et::database_of(r));
    EXPECT_FALSE(db.header.error);
    EXPECT_NE(r.output.find("UPDATES SAVED"), std::string::npos);
}

TEST(Questions, ResumedWorkAsksAgainForADatabaseThatDoesNotExist) {
    // A finished run supplies a real database for the resumed run to open; its bytes are handed
    // over as a file of the new job.
    auto first = et::run_cards(kSimple);
    auto r = et::run_earth("Y\nNOPE.DB\nROAD.DB\nOUT.INP\nROAD2.LST\n",
                           {{"ROAD.DB", et::database_of(first)}, {"OUT.INP", "END\n"}});
    const auto screen = lines_of(r.output);
    EXPECT_TRUE(has_lines(screen, {kDatabase, " " + kBell + "***ERROR*** file NOPE.DB does not exist", kDatabase,
                                   kInput}))
        << r.output;
    EXPECT_NE(r.output.find("UPDATES SAVED"), std::string::npos);

    // Without a good name the input file is never asked for.
    auto gone = et::run_earth("Y\nNOPE.DB\n", {{"ROAD.DB", et::database_of(first)}});
    EXPECT_EQ(gone.output.find(kInput), std::string::npos);
    EXPECT_TRUE(gone.output.ends_with(kAbort + "\n\n\n" + kOk));
}

TEST(Questions, AMissingInputFileIsAskedAgain) {
    auto r = et::run_earth("N\nROAD.DB\nMISSING.INP\nROAD.INP\nROAD.LST\n", {{"ROAD.INP", kSimple}});
    EXPECT_TRUE(has_lines(lines_of(r.output),
                          {kInput, " " + kBell + "***ERROR*** file MISSING.INP not found", "", "", kInput}))
        << r.output;
    EXPECT_EQ(r.exit_status, 0);
}

TEST(Questions, AnExistingReportFileIsOverwrittenOrAppendedTo) {
    const std::string old = "EARLIER REPORT\n";
    const std::vector<std::string> warning = {" " + kBell + "**WARNING** file ROAD.LST already exists",
                                              "",
                                              "          SELECT OPTION",
                                              "",
                                              "     1 - overwrite file",
                                              "     2 - append to end of file",
                                              "     3 - select new name",
                                              "     4 - quit"};
    // "0" is refused before "2" is taken. The report must then open with the old text followed
    // directly by the first heading: nothing is cut off and nothing is put between the two.
    auto append = et::run_earth("N\nROAD.DB\nROAD.INP\nROAD.LST\n0\n2\n", {{"ROAD.INP", kSimple}, {"ROAD.LST", old}});
    EXPECT_TRUE(has_lines(lines_of(append.output), warning)) << append.output;
    const std::string report = et::report_of(append);
    EXPECT_TRUE(report.starts_with(old + et::heading_line(1) + "\n")) << report;
    EXPECT_TRUE(report.ends_with("UPDATES SAVED <<<\n"));

    // The report name is the last answer of new_work(), so the option for the existing file can
    // simply be added after it.
    auto overwrite = et::run_earth(et::new_work() + "1\n", {{"ROAD.INP", kSimple}, {"ROAD.LST", old}});
    EXPECT_TRUE(et::report_of(overwrite).starts_with(et::heading_line(1)));

    // Option 3 asks for another name; the old report keeps its bytes and the new one starts with
    // its own first heading.
    auto other = et::run_earth(et::new_work() + "3\nOTHER.LST\n", {{"ROAD.INP", kSimple}, {"ROAD.LST", old}});
    EXPECT_EQ(et::report_of(other), old);
    EXPECT_TRUE(et::report_of(other, "OTHER.LST").starts_with(et::heading_line(1)));

    auto quit = et::run_earth(et::new_work() + "4\n", {{"ROAD.INP", kSimple}, {"ROAD.LST", old}});
    EXPECT_TRUE(quit.output.ends_with(kAbort + "\n\n\n" + kOk));
    EXPECT_EQ(quit.exit_status, 1);
    EXPECT_EQ(et::report_of(quit), old);
}

// The DOS root, where the suite's fonts, tables and messages are, is read
// and never written: a database or report named there is refused when it is
// typed, before an option to overwrite is offered, and asked again.
TEST(Questions, NamesInTheDosRootAreRefusedAndAskedAgain) {
    // The test works on a copy of the DOS root because it adds files to it and would damage the
    // shared one if a refusal failed.
    const std::string root = testkit::make_temp_dir();
    std::filesystem::copy(testkit::dos_dir(), root, std::filesystem::copy_options::recursive);
    testkit::write_file(root + "/FONT.$DB", "FONT\n");
    testkit::write_file(root + "/PALVCMD.DAT", "TABLE\n");
    const std::string refused = "is in the DOS root, which is read-only";
    // Three spellings of a place in the root are tried: a leading backslash, a drive with a
    // backslash, and a lower-case drive with no backslash. The first two name files that exist,
    // the third one that does not, so the refusal cannot depend on the file being there.
    auto r = et::run_earth("N\n\\PALVCMD.DAT\nROAD.DB\nROAD.INP\nC:\\FONT.$DB\nc:new.lst\nROAD.LST\n",
                           {{"ROAD.INP", kSimple}}, {{"DOS_ROOT", root}});
    const auto screen = lines_of(r.output);
    EXPECT_TRUE(has_lines(screen, {kDatabase, " " + kBell + "***ERROR*** file \\PALVCMD.DAT " + refused, kDatabase}))
        << r.output;
    EXPECT_TRUE(has_lines(screen, {kOutput, " " + kBell + "***ERROR*** file C:\\FONT.$DB " + refused, kOutput,
                                   " " + kBell + "***ERROR*** file c:new.lst " + refused, kOutput}))
        << r.output;
    // Two of the refused files exist and would bring up the overwrite menu if the check for the
    // root came after the check for an existing file.
    EXPECT_EQ(r.output.find("overwrite"), std::string::npos);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.output.find("UPDATES SAVED"), std::string::npos);
    EXPECT_EQ(testkit::read_file(root + "/FONT.$DB"), "FONT\n");
    EXPECT_EQ(testkit::read_file(root + "/PALVCMD.DAT"), "TABLE\n");
    EXPECT_FALSE(std::filesystem::exists(root + "/new.lst"));

    // Resumed work writes its database: one in the root is refused too.
    auto first = et::run_cards(kSimple);
    testkit::write_file(root + "/ROAD.DB", et::database_of(first));
    // Here the file in the root is a sound database, so its place is the one reason to refuse it.
    // The keyboard then ends, and the bytes are compared to show that nothing was written.
    auto resumed = et::run_earth("Y\n\\ROAD.DB\n", {}, {{"DOS_ROOT", root}});
    EXPECT_TRUE(has_lines(lines_of(resumed.output), {kDatabase, " " + kBell + "***ERROR*** file \\ROAD.DB " + refused,
                                                     kDatabase}))
        << resumed.output;
    EXPECT_EQ(testkit::read_file(root + "/ROAD.DB"), et::database_of(first));
}

// ---- Resumed work ----

TEST(ResumedWork, GoesStraightToTheOutputPassAndSavesItsSettings) {
    auto first = et::run_cards(sample());
    const std::string before = et::database_of(first);
    // The resumed run gets output cards only, and no input pass stands before them. Its four
    // settings are looked for in the saved header further down.
    auto r = et::run_earth(et::resumed_work(), {{"ROAD.DB", before},
                                                {"OUT.INP", "SHRINK 80 120\nMETRIC\nPAGING\nDETAIL\nEND\n"}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.output.ends_with("          >>> UPDATES SAVED <<<\n" + kOk));
    const std::vector<std::string> want = {et::heading_line(1), et::kNoticeLine, "", " SHRINK 80 120", " METRIC",
                                           " PAGING", " DETAIL", " END", "",
                                           "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                                           "          >>> UPDATES SAVED <<<"};
    EXPECT_EQ(lines_of(et::report_of(r, "ROAD2.LST")), want);
    const std::string after = et::database_of(r);
    // Equal length is required first, since the comparison of everything past the first record
    // means little, and substr could throw, if the file had shrunk.
    ASSERT_EQ(after.size(), before.size());
    // Only the header changes.
    EXPECT_EQ(after.substr(et::kRecord), before.substr(et::kRecord));
    const auto h = et::decode_database(after).header;
    // The card gives percent and the header holds fractions: 80 becomes 0.8 and 120 becomes 1.2.
    EXPECT_FLOAT_EQ(h.shrink, 0.8f);
    EXPECT_FLOAT_EQ(h.swell, 1.2f);
    EXPECT_EQ(h.haul_name, "m-km ");
    EXPECT_FLOAT_EQ(h.factors[3], 1000.0f);
    EXPECT_TRUE(h.page_per_report);
    EXPECT_TRUE(h.detail_report);
    // No card of the resumed run sets the equation count, the highest elevation or the grade. They
    // come from the first run and must survive the rewriting of the header.
    EXPECT_EQ(h.equations, 1);
    EXPECT_FLOAT_EQ(h.highest, 500.0f);
    EXPECT_TRUE(h.grade_defined);
}

TEST(ResumedWork, TheEndOfTheFileEndsTheOutputPassLikeItsEndCard) {
    auto first = et::run_cards(kSimple);
    // The deck has no END card. The SHRINK before the end of the file must still be saved, 50
    // percent as 0.5.
    auto r = et::run_earth(et::resumed_work(), {{"ROAD.DB", et::database_of(first)}, {"OUT.INP", "SHRINK 50 50\n"}});
    EXPECT_TRUE(r.output.ends_with("          >>> UPDATES SAVED <<<\n" + kOk));
    EXPECT_FLOAT_EQ(et::decode_database(et::database_of(r)).header.shrink, 0.5f);
}

TEST(ResumedWork, AProjectWithErrorsKeepsItsHeader) {
    // Two existing sections with neither finished ground nor a template make the first run fail
    // its data check, which sets the error mark in the saved header.
    auto first = et::run_cards("EXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nEND\nEND\n");
    const std::string before = et::database_of(first);
    ASSERT_TRUE(et::decode_database(before).header.error);
    auto r = et::run_earth(et::resumed_work(), {{"ROAD.DB", before}, {"OUT.INP", "SHRINK 50 50\nEND\n"}});
    EXPECT_TRUE(r.output.ends_with("          >>> THERE ARE ERRORS IN THE DATA <<<\n" + kOk)) << r.output;
    // The whole file is compared, so even the valid SHRINK 50 50 of the resumed run must not reach
    // the header of a project marked as faulty.
    EXPECT_EQ(et::database_of(r), before);
}

TEST(ResumedWork, InputCardsAreNoOutputCards) {
    auto first = et::run_cards(kSimple);
    // EXIST is a proper word among the input cards, but the output pass knows only its own words.
    // The five carets in the report stand under its five letters.
    auto r = et::run_earth(et::resumed_work(), {{"ROAD.DB", et::database_of(first)},
                                                {"OUT.INP", "EXIST 300 -1 1 1 1\nEND\n"}});
    EXPECT_TRUE(has_lines(lines_of(et::report_of(r, "ROAD2.LST")),
                          {" EXIST 300 -1 1 1 1", " ^^^^^", error_line(et::message_text(msg::kUnknownKeyword))}));
    EXPECT_TRUE(r.output.ends_with("          >>> THERE ARE ERRORS IN THE DATA <<<\n" + kOk));
}

// ---- EARTH's forms of the shared services ----

// A data folder holding only the named files of the prepared one.
std::string data_folder(const std::vector<std::string>& names, std::map<std::string, std::string> extra = {}) {
    const std::string folder = testkit::make_temp_dir();
    for (const auto& n : names) testkit::write_file(folder + "/" + n, testkit::read_file(testkit::dos_dir() + "/" + n));
    for (const auto& [n, bytes] : extra) testkit::write_file(folder + "/" + n, bytes);
    return folder;
}

TEST(ServiceForms, WithoutTheMessageFileTheRunGoesOnAndEveryMessageIsAnError) {
    const std::string dos = data_folder({"EVIRON", "INPTCMND.DF", "OUPTCMND.DF"});
    // The second EXIST arrives while station 100 has no finished ground, which calls for a message
    // whose text cannot be looked up. The run has to print its substitute line and still finish.
    auto r = et::run_cards("EXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nEND\nEND\n", {}, {{"DOS_ROOT", dos}});
    EXPECT_EQ(r.exit_status, 0);
    // The complaint about the message file comes before the first question, so it is made once at
    // the start and does not wait for the first message that is needed.
    EXPECT_TRUE(has_lines(lines_of(r.output), {"     ***ERROR*** could not open ERRMSG.$CT",
                                               "     error detected in OPNERR", "", "", kResuming}))
        << r.output;
    const std::string missing = et::unavailable_line(msg::kNoFinishedGround);
    EXPECT_NE(et::report_of(r).find(missing), std::string::npos);
    EXPECT_NE(r.output.find(missing), std::string::npos);
    EXPECT_NE(et::report_of(r).find("THERE ARE ERRORS IN THE INPUT DATA"), std::string::npos);
    // With no file to give a severity, the message counts as an error, and the saved project is
    // marked as faulty.
    EXPECT_TRUE(et::decode_database(et::database_of(r)).header.error);
}

TEST(ServiceForms, AMissingCommandWordFileStopsTheRunAbnormally) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"INPTCMND.DF", {"EVIRON", "ERRMSG.$CT", "OUPTCMND.DF"}},
        {"OUPTCMND.DF", {"EVIRON", "ERRMSG.$CT", "INPTCMND.DF"}},
    };
    // The folder of each case holds everything but the one command-word file, so the stop can be
    // put down to that file, whose name must appear in the last lines of the screen.
    for (const auto& [missing, present] : cases) {
        // Before the database of new work is made: no file is left.
        auto r = et::run_cards(kSimple, {}, {{"DOS_ROOT", data_folder(present)}});
        EXPECT_NE(r.exit_status, 0) << missing;
        EXPECT_TRUE(r.output.ends_with(" ***ERROR*** could not open command file " + missing +
                                       "\n **ERROR DETECTED** by CMNDIN\nExecution terminated : ABNORMALLY\n"))
            << r.output;
        EXPECT_EQ(r.files.count("ROAD.DB"), 0u) << missing;
        EXPECT_EQ(r.files.count("ROAD.LST"), 0u) << missing;
    }
    // Resumed work reads no input cards: it needs no input word file.
    const auto first = et::run_cards(kSimple);
    // The same folder without INPTCMND.DF stops new work in the loop above, yet resumed work must
    // run to its normal end with it. The first run uses the ordinary data folder, as it does read
    // input cards.
    auto resumed = et::run_earth(et::resumed_work(), {{"ROAD.DB", et::database_of(first)}, {"OUT.INP", "END\n"}},
                                 {{"DOS_ROOT", data_folder({"EVIRON", "ERRMSG.$CT", "OUPTCMND.DF"})}});
    EXPECT_TRUE(resumed.output.ends_with(">>> UPDATES SAVED <<<\n" + kOk)) << resumed.output;
}

// What one severity must do: the prefix before the text, whether the run stops, and whether the
// saved header is marked as faulty. The last is checked only when the run goes on, so its value in
// a row that stops has no effect.
struct SeverityCase {
    int severity;
    std::string prefix;
    bool stops;
    bool error;
};

TEST(ServiceForms, TheSeverityOfTheMessageFileDecidesItsEffect) {
    // Severity 1 leaves the project good and 2 marks it as faulty; 3 and 4 end the run. 7 has no
    // prefix of its own: it prints as a warning but stops the run all the same, so prefix and
    // effect are decided separately.
    const std::vector<SeverityCase> cases = {
        {1, " **WARNING** ", false, false},
        {2, " ***ERROR*** ", false, true},
        {3, " ***SEVERE** ", true, true},
        {4, " **INTERNAL* ", true, true},
        {7, " **WARNING** ", true, true},
    };
    for (const auto& c : cases) {
        // The message file is built here so that one message changes its severity while deck and
        // text stay the same. The section at station 100 prints through I5 and F5.2 as "    1+
        // 0.00".
        const std::string messages =
            et::message_file({{msg::kNoFinishedGround, c.severity, 3, "(A,'no finished ground at',I5,'+',F5.2)"}});
        const std::string dos = data_folder({"EVIRON", "INPTCMND.DF", "OUPTCMND.DF"}, {{"ERRMSG.$CT", messages}});
        auto r = et::run_cards("EXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nEND\nEND\n", {}, {{"DOS_ROOT", dos}});
        const std::vector<std::string> shown = {c.prefix + "no finished ground at    1+ 0.00",
                                                " **REPORTED BY** GOESIN"};
        EXPECT_TRUE(has_lines(lines_of(r.output), shown)) << c.severity << r.output;
        EXPECT_TRUE(has_lines(lines_of(et::report_of(r)), shown)) << c.severity;
        if (c.stops) {
            // The severe line goes to screen and report alike; the closing "Execution terminated"
            // goes to the screen only, after it, so the report ends one line earlier.
            const std::string severe = " **SEVERE ERROR**   **execution terminated**\n";
            EXPECT_TRUE(r.output.ends_with(severe + "Execution terminated : ABNORMALLY\n")) << r.output;
            EXPECT_TRUE(et::report_of(r).ends_with(severe)) << c.severity;
            EXPECT_NE(r.exit_status, 0);
        } else {
            EXPECT_EQ(r.exit_status, 0);
            EXPECT_EQ(et::decode_database(et::database_of(r)).header.error, c.error) << c.severity;
        }
    }
}

TEST(ServiceForms, ASevereMessageStopsTheRunEvenWhileMessagesAreOff) {
    const std::string messages = et::message_file({{msg::kNoFinishedGround, 3, 1, "(A,'no finished ground')"}});
    const std::string dos = data_folder({"EVIRON", "INPTCMND.DF", "OUPTCMND.DF"}, {{"ERRMSG.$CT", messages}});
    // NOMESSAGES hides the text of the message but not its effect: the severe line still shows and
    // the run still stops. Otherwise a deck could switch off the stop together with the printing.
    auto r = et::run_cards("NOMESSAGES\nEXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nEND\nEND\n", {}, {{"DOS_ROOT", dos}});
    EXPECT_EQ(r.output.find("no finished ground"), std::string::npos);
    EXPECT_TRUE(r.output.ends_with(" **SEVERE ERROR**   **execution terminated**\nExecution terminated : ABNORMALLY\n"))
        << r.output;
    EXPECT_NE(r.exit_status, 0);
}

// ---- Faulty data ----

TEST(FaultyData, AShrinkOrSwellFactorOfZeroOrLessIsRefused) {
    // Cutting the last four characters removes the second END, so the SHRINK cards land in the
    // output pass, and a new END closes it.
    auto r = et::run_cards(kSimple.substr(0, kSimple.size() - 4) + "SHRINK 0 110\nSHRINK 95 -5\nEND\n");
    const auto listing = lines_of(et::report_of(r));
    EXPECT_TRUE(has_lines(listing, {" SHRINK 0 110", error_line("shrink or swell factor    0.00 % refused - not above 0"),
                                    " **REPORTED BY** GETOUT"}));
    EXPECT_TRUE(has_lines(listing, {" SHRINK 95 -5", error_line("shrink or swell factor   -5.00 % refused - not above 0")}));
    const auto h = et::decode_database(et::database_of(r)).header;
    // The two factors of a card are judged one by one. "0 110" leaves shrink alone and sets swell
    // to 1.1; "95 -5" sets shrink to 0.95 and leaves swell at 1.1. A card refused as a whole would
    // lose one good value from each line.
    EXPECT_FLOAT_EQ(h.shrink, 0.95f);
    EXPECT_FLOAT_EQ(h.swell, 1.1f);
    // A refused factor is reported but does not stop the project from being saved, unlike the
    // section errors in the other tests.
    EXPECT_NE(r.output.find("UPDATES SAVED"), std::string::npos);
}

TEST(FaultyData, AStationIsRoundedBeforeItIsPrinted) {
    // 1299.996 rounds to 1300.00 and prints as 13+ 0.00. Split before rounding, it would give 12
    // and 99.996, which needs six characters as 100.00 and does not fit F5.2.
    auto r = et::run_cards("EXIST 1299.996 -10 5 10 5\nEXIST 1400 -10 5 10 5\nEND\nEND\n");
    const std::string line = error_line("no finished ground or template for the section at   13+ 0.00");
    EXPECT_TRUE(has_lines(lines_of(et::report_of(r)), {line})) << et::report_of(r);
}

// A deck without its two END cards, and whether the station order message is expected. The same
// flag also stands for the error mark in the header and for the missing "UPDATES SAVED".
struct OrderCase {
    std::string cards;
    bool reported;
};

TEST(FaultyData, ASectionOutOfStationOrderOrRepeatedIsAnError) {
    // Only the first 40 characters of the message are searched for, so the test does not depend on
    // how the rest of its line is printed.
    const std::string order = error_line(et::message_text(msg::kStationOrder).substr(0, 40));
    // Refused are a station that goes back, one given twice, and one that returns after its ground
    // is complete. Allowed are finished ground given before the existing ground of the same
    // station, as at 200, and a start below zero, since -50 to 0 still increases. The last deck
    // carries a grade because it has to pass without any error.
    const std::vector<OrderCase> cases = {
        {"TEMPLATE 0 -5 0 5 0\nEXIST 200 -10 5 10 5\nEXIST 100 -10 5 10 5\n", true},
        {"TEMPLATE 0 -5 0 5 0\nEXIST 100 -10 5 10 5\nEXIST 100 -10 6 10 6\n", true},
        {"EXIST 100 -10 5 10 5\nFINISH 100 -5 0 5 0\nFINISH 100 -5 0 5 0\nEXIST 100 -10 6 10 6\n", true},
        {"EXIST 100 -10 5 10 5\nFINISH 100 -5 0 5 0\nFINISH 200 -5 0 5 0\nEXIST 200 -10 5 10 5\n", false},
        {"TEMPLATE 0 -5 0 5 0\nEXIST -50 -10 5 10 5\nEXIST 0 -10 5 10 5\n" + et::level_grade(-50, 0), false},
    };
    for (const auto& c : cases) {
        auto r = et::run_cards(c.cards + "END\nEND\n");
        const std::string report = et::report_of(r);
        // Both sides are truth values, so a message that is missing and one that should not be
        // there fail alike.
        EXPECT_EQ(report.find(order) != std::string::npos, c.reported) << c.cards << report;
        const auto h = et::decode_database(et::database_of(r)).header;
        EXPECT_EQ(h.error, c.reported) << c.cards;
        EXPECT_EQ(report.find("UPDATES SAVED") == std::string::npos, c.reported) << c.cards;
        if (c.reported) {
            EXPECT_NE(report.find("THERE ARE ERRORS IN THE INPUT DATA"), std::string::npos);
        }
    }
}

TEST(FaultyData, AFileThatIsNoSoundDatabaseIsRefusedForResumedWork) {
    auto good = et::database_of(et::run_cards(kSimple));
    // Overwrites as many bytes as it is given, so the file keeps its length and only the patched
    // value is wrong. Each call starts from the good database, so faults do not add up.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string db = good;
        db.replace(at, bytes.size(), bytes);
        return db;
    };
    // The patches give their length explicitly because they hold zero bytes, at which a string
    // built from a plain literal would end. 31 equations is one more than the thirty the program
    // keeps, and a last section at 40 lies far past the few records that this small deck writes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"three bytes", "abc"},
        {"31 equations", patched(240, std::string("\x1F\x00", 2))},
        {"last section beyond the file", patched(262, std::string("\x28\x00", 2))},
        {"no unit factors", patched(273, std::string(16, '\0'))},
    };
    for (const auto& [what, bytes] : cases) {
        auto r = et::run_earth("Y\nROAD.DB\n", {{"ROAD.DB", bytes}});
        const auto screen = lines_of(r.output);
        EXPECT_TRUE(has_lines(screen, {kDatabase, error_line("file ROAD.DB is not a sound project database"),
                                       " **REPORTED BY** OPDBMS", kDatabase}))
            << what << r.output;
        // The keyboard ends after the refused name. Reaching the input question would mean that
        // the faulty file had been accepted.
        EXPECT_EQ(r.output.find(kInput), std::string::npos) << what;
        EXPECT_EQ(et::database_of(r), bytes) << what;
    }
}

// ---- Files that cannot be written ----

std::string write_failure(const std::string& file, std::size_t record, int error_number) {
    return "***ERROR*** " + file + " record " + std::to_string(record) + " cannot be written: write error (" +
           std::strerror(error_number) + ")";
}

// Under a file-size limit of 1024 bytes neither the database (records of
// 1856 bytes) nor the report fits: the run ends with a failure naming each
// file and its first record that did not reach the disk, never with "UPDATES
// SAVED", and the bytes written stay on disk.
TEST(FilesThatCannotBeWritten, UnderAFileSizeLimitTheRunFailsNamingTheRecords) {
    // An unlimited run of the same deck gives the full report and database; the limited run must
    // leave exactly their first 1024 bytes. Both have to be longer than that, or the limit would
    // not be reached.
    const auto whole = et::run_cards(sample());
    ASSERT_EQ(whole.exit_status, 0) << whole.output;
    const std::string report = et::report_of(whole), database = et::database_of(whole);
    ASSERT_GT(report.size(), 1024u);
    ASSERT_GT(database.size(), 1024u);

    // The run is described by hand here because it needs a file size limit. The fixed clock has to
    // be set as well, or the dates in the report could differ from those of the unlimited run.
    testkit::RunSpec spec;
    spec.program = "earth";
    spec.input = et::new_work();
    spec.files = {{"ROAD.INP", sample()}};
    spec.env = {{"SOURCE_DATE_EPOCH", et::kEpoch}};
    spec.file_size_limit = 1024;
    auto r = testkit::run(spec);
    // Each newline in the first 1024 bytes ends a line that is wholly on disk, and the next line
    // is the first one lost: 20 newlines would name record 21. For the database the division gives
    // 1024 / 1856 = 0, so record 1 already fails.
    const std::size_t report_record = static_cast<std::size_t>(std::count(report.begin(), report.begin() + 1024, '\n')) + 1;
    const std::size_t database_record = 1024 / et::kRecord + 1;
    // Both failures must be named, the report before the database, with the closing words standing
    // between them.
    EXPECT_TRUE(r.output.ends_with(write_failure("ROAD.LST", report_record, EFBIG) + "\nExecution terminated : " +
                                   write_failure("project database ROAD.DB", database_record, EFBIG) + "\n"))
        << r.output;
    EXPECT_EQ(r.output.find(">>> UPDATES SAVED <<<"), std::string::npos);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(et::report_of(r), report.substr(0, 1024));
    EXPECT_EQ(et::database_of(r), database.substr(0, 1024));
}

// A report sent to a printer that takes nothing: the database is saved, and
// the end names the printer; the screen never shows the end as normal. Both
// ends: the output pass's end card, and the end of a deck of input cards
// only, which ends the run as the stop card does.
TEST(FilesThatCannotBeWritten, AReportToAFullPrinterFailsTheRun) {
    // Cut before the first END card, so neither the end of the input cards nor the output pass is
    // present and the deck just runs out.
    const std::string input_cards = sample().substr(0, sample().find("END\n"));
    for (const std::string& deck : {sample(), input_cards}) {
        SCOPED_TRACE(deck == input_cards ? "input cards only" : "the sample");
        const auto whole = et::run_cards(deck);
        ASSERT_EQ(whole.exit_status, 0);
        // Naming the printer brings up a selection, answered with "1". Every write to /dev/full
        // fails with "no space left", so the very first report record is lost.
        auto r = et::run_earth(et::new_work("ROAD.DB", "ROAD.INP", "PRN") + "1\n", {{"ROAD.INP", deck}},
                               {{"DOS_PRN", "/dev/full"}});
        // Nothing may stand between the selection prompt and the failure, so a normal ending shown
        // first and corrected afterwards would fail too.
        EXPECT_TRUE(
            r.output.ends_with(kSelection + "\nExecution terminated : " + write_failure("PRN", 1, ENOSPC) + "\n"))
            << r.output;
        EXPECT_EQ(r.output.find("PROGRAM TERMINATED"), std::string::npos) << r.output;
        EXPECT_EQ(r.exit_status, 1);
        // Losing the report must not cost the work: the database equals, byte for byte, that of a
        // run with a good report.
        EXPECT_EQ(et::database_of(r), et::database_of(whole));
    }
}

// ---- The reset between cases ----

// The questions asked in this process, the keyboard and the screen on files
// of the job folder.
class AskedHere : public et::MessagesFolder {
protected:
    static constexpr std::int16_t kKeys = 31, kScreen = 32;
    void SetUp() override {
        et::MessagesFolder::SetUp();
        // Starts as true, so an open that never sets the flag fails the check instead of passing
        // unnoticed.
        bool failed = true;
        svc::TXOPEN(kScreen, "SCREEN.TXT", true, false, failed);
        ASSERT_FALSE(failed);
    }
    // The lines typed next; the questions read them and show on the screen
    // file.
    void typed(const std::string& lines) {
        // The unit is closed before its file is replaced and opened again, so reading starts at
        // the first of the new lines. On the first call this fixture has not opened the unit yet,
        // and the close is still expected to report no error.
        EXPECT_EQ(rt::close(kKeys), rt::IOS_OK);
        testkit::write_file(folder_ + "/KEYS.TXT", lines);
        bool failed = true;
        svc::TXOPEN(kKeys, "KEYS.TXT", false, false, failed);
        ASSERT_FALSE(failed);
        // Set on every call and not once in SetUp, so that a reset of the blocks between two calls
        // cannot leave the questions without their units.
        earth::FILECM.keyboard_unit = kKeys;
        earth::FILECM.screen_unit = kScreen;
    }
};

// A case that named a database of new work leaves nothing of it to the next
// case: the name is gone, and an input file of that name is no database
// waiting to be created.
TEST_F(AskedHere, TheResetForgetsTheDatabaseOfTheQuestions) {
    typed("ROAD.DB\n");
    // Starts as true, so the check below passes only if OPDBMS itself clears it on accepting the
    // name.
    bool quit = true;
    earth::OPDBMS(true, quit);
    ASSERT_FALSE(quit);
    ASSERT_EQ(earth::database_name(), "ROAD.DB");

    earth::reset_blocks();
    EXPECT_EQ(earth::database_name(), "");
    // The name given earlier for the database now belongs to an input file. Had the reset kept the
    // old name, OPINPT would turn the file down as being in use, which is the text searched for on
    // the screen file.
    testkit::write_file(folder_ + "/ROAD.DB", kSimple);
    typed("ROAD.DB\n");
    earth::OPINPT(quit);
    EXPECT_FALSE(quit);
    EXPECT_EQ(file("SCREEN.TXT").find("in use"), std::string::npos) << file("SCREEN.TXT");
}

}  // namespace
