// Faults of the input side found by trying the program, each run end to end
// on a small deck or with the answers that showed it: the database decoded
// record by record with the test's own offsets, the listing and the screen
// compared line by line.
#include <gtest/gtest.h>

#include <functional>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;
using namespace earth_test;

// Mirror code 0 leaves the two points as they stand: a flat finished ground at elevation 0 from
// -10 to 10. A deck that starts with it needs no FINISH cards, and any finished elevation other
// than 0 must come from a shift.
const std::string kTemplate = "TEMPLATE 0 -10 0 10 0\n";

// Stations in the order of the section records, so that one comparison of vectors checks their
// number, order and values together. Exact equality holds because the decks use whole stations,
// which a float stores without rounding.
std::vector<float> stations(const Database& db) {
    std::vector<float> s;
    for (const auto& section : db.sections) s.push_back(section.station);
    return s;
}

// What one run of a deck leaves behind, decoded once and handed to the check of its case: the raw
// run for exit status and files, the database records, and the listing split into lines.
struct Deck {
    testkit::RunResult result;
    Database db;
    std::vector<std::string> listing;
};

// The first END closes the input pass and the second the output pass. The cards must end with a
// newline, or the first END would be glued to the last card and read as part of it.
Deck run_deck(const std::string& cards) {
    Deck r;
    r.result = et::run_cards(cards + "END\nEND\n");
    r.db = et::decode_database(et::database_of(r.result));
    r.listing = lines_of(et::report_of(r.result));
    return r;
}

// ---- Database and results corrupted without a message ----

struct DeckCase {
    std::string what;
    std::string cards;
    // Run on the finished deck. An ASSERT inside it leaves just this function, so the cases after
    // it are still tried.
    std::function<void(const Deck&)> check;
};

// The decks share one loop that expects a normal exit, and differ in what their check reads from
// the records and the listing.
TEST(CorruptedWithoutAMessage, EachDeckGoesIntoTheDatabaseAsGiven) {
    // The existing ground is flat in each section and one unit higher than in the one before, 5 to
    // 8, so a record written over by another card or section shows up by its elevation.
    const std::string four_sections = kTemplate +
                                      "EXIST 0 -20 5 20 5\nEXIST 100 -20 6 20 6\n"
                                      "EXIST 200 -20 7 20 7\nEXIST 300 -20 8 20 8\n";
    // The text before the padding is 18 characters, so 50.50 starts in column 77 and its last 0
    // stands in column 81. Cut at 80 columns the card would still read as a well-formed section,
    // with 50.5 at offset 20 and the point 30 5 lost; that is why it has to be refused and not
    // shortened.
    const std::string card_too_long =
        "EXIST 100 -20 5 20" + std::string(76 - 18, ' ') + "50.50 30 5";  // 50.50 in columns 77 to 81
    // 45 ones are about 1.1e44: beyond the largest float, about 3.4e38, but well within a double,
    // so reading the digits succeeds and the range has to be checked apart from that.
    const std::string digits(45, '1');
    const std::vector<DeckCase> cases = {
        {"an equation and a ditch between the grade and its profile touch no database record",
         four_sections + "GRADE 10 14\nEQUATION 1000 1000\nLEFTDITCH -2 -1 -1 -1\nPROFILE 150 13 100\n"
                         "EXIST 400 -20 9 20 9\n",
         [](const Deck& r) {
             // Grade 10 at 0+00 to 14 at 3+00, a curve of 100 at 1+50 (13):
             // 1+00 and 2+00 are the ends of the curve, on the tangents.
             ASSERT_EQ(stations(r.db), (std::vector<float>{0, 100, 200, 300, 400}));
             // The first tangent rises 3 over 150, so 1+00 lies at 10 + 2 = 12; the second rises 1
             // over 150, so 2+00 lies 50/150 above 13. The section at 4+00 comes after the grade's
             // end at 3+00 and keeps 0.
             const std::vector<float> grade = {10, 12, 13 + 50.0f / 150, 14, 0};
             for (std::size_t i = 0; i < 5; ++i) {
                 const auto& s = r.db.sections[i];
                 // The fifth section, given after the profile, carries the series on with 9.
                 const float ground = 5 + static_cast<float>(i);
                 expect_floats(s.existing_elevations, {ground, ground}, "existing " + std::to_string(i));
                 expect_floats(s.finished_elevations, {0, 0}, "finished " + std::to_string(i));
                 EXPECT_NEAR(s.grade_elevation, grade[i], 1e-4) << i;
                 // No FINISH card is in the deck, so the finished ground of all five sections
                 // comes from the template, which has to survive the grade, equation, ditch and
                 // profile cards in between.
                 EXPECT_TRUE(s.existing_given && s.finished_given) << i;
                 // The ditch is in force from the next input section on.
                 EXPECT_EQ(s.left_ditch_pairs, i == 4 ? 2 : 0) << i;
             }
             // The card gives pairs, -2 -1 and -1 -1, while the record holds five offsets first
             // and then the five values that go with them, with unused slots at 0.
             expect_floats(r.db.sections[4].left_ditch, {-2, -1, 0, 0, 0, -1, -1, 0, 0, 0}, "ditch");
             // Back and ahead are both 1000, so the equation is counted but moves no distance, and
             // it lies beyond the last station anyway.
             EXPECT_EQ(r.db.header.equations, 1);
             EXPECT_FALSE(r.db.header.error);
         }},
        {"a carried template is shifted once, across ditch and equation cards",
         kTemplate + "SHIFT 1 0 1 1\nEXIST 0 -20 5 20 5\nLEFTDITCH -1 -1\nEXIST 100 -20 5 20 5\n"
                     "EQUATION 1000 1000\nEXIST 200 -20 5 20 5\nRIGHTDITCH 1 -1\nEXIST 300 -20 5 20 5\n",
         [](const Deck& r) {
             // Must hold before the loop, since a loop over no sections would pass without
             // comparing anything.
             ASSERT_EQ(r.db.sections.size(), 4u);
             // 1 up and 1 % of 10 outward on either side.
             for (const auto& s : r.db.sections)
                 expect_floats(s.finished_elevations, {1.1f, 1.1f}, "station " + std::to_string(s.station));
         }},
        {"the template and the tables given before the grade go on after its profile",
         "LEFTCUT 1 10 2\nRIGHTDITCH 1 -1 2 -1\nTEMPLATE -1 -10 0 0 0.2\n"
         "EXIST 0 -20 5 20 5\nEXIST 100 -20 6 20 6\nGRADE 10 11\nPROFILE 50 10.5 0\n"
         "EXIST 200 -20 7 20 7\nRIGHTFILL 2 5\nEXIST 300 -20 8 20 8\n",
         [](const Deck& r) {
             // Sections from before and after the grade and profile cards have to stand in one
             // unbroken row of records.
             ASSERT_EQ(stations(r.db), (std::vector<float>{0, 100, 200, 300}));
             // The grade runs over the sections given before its card, 0+00 to 1+00, from 10 to
             // 11. The two later sections lie outside it and hold 0, which is not counted as an
             // error as long as a grade is defined.
             const std::vector<float> grade = {10, 11, 0, 0};
             for (std::size_t i = 0; i < 4; ++i) {
                 const auto& s = r.db.sections[i];
                 const std::string at = "section " + std::to_string(i);
                 EXPECT_TRUE(s.existing_given && s.finished_given) << at;
                 // Mirror code -1 turns the left half, -10 0 and 0 0.2, into three points; the
                 // centre point is not doubled.
                 expect_floats(s.finished_offsets, {-10, 0, 10}, at);
                 expect_floats(s.finished_elevations, {0, 0.2f, 0}, at);
                 EXPECT_NEAR(s.grade_elevation, grade[i], 1e-4) << at;
                 // Index 1 is the left cut table. LEFTCUT 1 10 2 is one pair, ratio 1 for a width
                 // of 10, and the odd value left at the end, 2, is the extension.
                 EXPECT_EQ(s.slope_pairs[1], 1) << at;
                 expect_floats(s.slope_tables[1], {1, 0, 0, 0, 10, 0, 0, 0}, at);
                 EXPECT_FLOAT_EQ(s.extensions[1], 2) << at;
                 EXPECT_EQ(s.right_ditch_pairs, 2) << at;
                 expect_floats(s.right_ditch, {1, 2, 0, 0, 0, -1, -1, 0, 0, 0}, at);
                 // RIGHTFILL stands after the third section, so its table is empty in the records
                 // written before it and filled in the last one.
                 EXPECT_EQ(s.slope_pairs[2], i == 3 ? 1 : 0) << at;
             }
             // Ratio 2 is stored as the slope 1/2, negative because it is a fill, with its width
             // of 5 four slots further on.
             expect_floats(r.db.sections[3].slope_tables[2], {-0.5f, 0, 0, 0, 5, 0, 0, 0}, "right fill");
             EXPECT_FALSE(r.db.header.error);
             EXPECT_EQ(et::count_of(et::report_of(r.result), "***ERROR***"), 0);
         }},
        {"a card longer than 80 columns is refused with a marker in column 81",
         kTemplate + "EXIST 0 -20 5 20 5\n" + card_too_long + "\nEXIST 200 -20 5 20 5\n",
         [card_too_long](const Deck& r) {
             // The refused card leaves no section at 1+00, not even one made of the points that
             // fit into 80 columns.
             EXPECT_EQ(stations(r.db), (std::vector<float>{0, 200}));
             // The listing puts one blank before each card, so the blank and 80 more bring the
             // caret under column 81, the first that does not fit.
             EXPECT_TRUE(has_lines(r.listing, {" " + card_too_long, " " + std::string(80, ' ') + "^",
                                               error_line("card longer than 80 columns"), " **REPORTED BY** MRKERR"}))
                 << et::report_of(r.result);
             EXPECT_TRUE(r.db.header.error);
         }},
        {"a comma right after the keyword only separates it from the first value",
         kTemplate + "SHIFT,0.5,2,-2,-3\nEXIST 100 -20 5 20 5\n" + et::level_grade(0, 200),
         [](const Deck& r) {
             // The keyword is followed by a comma and no blank. Taken as an empty first value, it
             // would move the others one place on: up 0, sideways 0.5, and 2 % and -2 % for the
             // sides.
             ASSERT_EQ(r.db.sections.size(), 1u);
             // Up 0.5, then 2 % down over 10 on the left and 3 % on the right;
             // the centre line 2 to the right.
             expect_floats(r.db.sections[0].finished_elevations, {0.3f, 0.2f}, "finished");
             expect_floats(r.db.sections[0].existing_offsets, {-22, 18}, "existing");
             EXPECT_FALSE(r.db.header.error);
         }},
        {"a number too large for a real is a bad value, not infinity",
         kTemplate + "EXIST 0 -20 5 20 5\nEXIST 100 -20 " + digits + " 20 5\nEXIST 200 -20 5 20 5\n",
         [digits](const Deck& r) {
             // One bad value drops the whole card, and the section after it is read as usual.
             EXPECT_EQ(stations(r.db), (std::vector<float>{0, 200}));
             // The 14 blanks after the margin span "EXIST 100 -20 ", and the 45 carets then cover
             // the digits exactly.
             EXPECT_TRUE(has_lines(r.listing, {" EXIST 100 -20 " + digits + " 20 5",
                                               " " + std::string(14, ' ') + std::string(45, '^'),
                                               error_line("invalid number on card")}))
                 << et::report_of(r.result);
             EXPECT_TRUE(r.db.header.error);
         }},
        {"a mirror code beyond every integer leaves the half as given",
         "TEMPLATE 99999999999 -10 0 0 0\nEXIST 0 -20 5 20 5\n",
         [](const Deck& r) {
             ASSERT_EQ(r.db.sections.size(), 1u);
             // A mirrored half would give -10, 0 and 10; two offsets show that the huge code was
             // neither wrapped nor clamped to a mirror code.
             expect_floats(r.db.sections[0].finished_offsets, {-10, 0}, "finished");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Deck r = run_deck(c.cards);
        // A refused card is an error in the data and is kept in the header; the program itself
        // still ends normally.
        EXPECT_EQ(r.result.exit_status, 0);
        c.check(r);
    }
}

// ---- Hangs and lost files ----

// A data folder holding the prepared files, with the named ones replaced.
std::string data_folder(std::map<std::string, std::string> replaced) {
    const std::string folder = testkit::make_temp_dir();
    for (const char* name : {"EVIRON", "ERRMSG.$CT", "INPTCMND.DF", "OUPTCMND.DF"})
        testkit::write_file(folder + "/" + name, testkit::read_file(testkit::dos_dir() + "/" + name));
    // Written after the prepared files, so a name given here ends up with its new bytes instead of
    // the prepared ones.
    for (const auto& [name, bytes] : replaced) testkit::write_file(folder + "/" + name, bytes);
    return folder;
}

std::string shipped(const std::string& name) { return testkit::read_file(testkit::dos_dir() + "/" + name); }

// The words of a shipped word file with one more word, or without its last.
std::string one_word_more(const std::string& name) { return shipped(name) + "EXTRA\n"; }
// Removing the final newline first lets the search find the one before the last word: "A\nB\n"
// becomes "A\nB" and then "A\n". The file must not be empty and must end with a single newline.
std::string one_word_less(const std::string& name) {
    std::string words = shipped(name);
    words.pop_back();
    return words.substr(0, words.rfind('\n') + 1);
}

// The count is the number of words in the altered file and slots the number the program has room
// for. Both appear in the expected message.
struct WordFileCase {
    std::string file, words;
    int count, slots;
    bool resumed = false;
};

// The word files are checked before any file is made or opened for writing:
// a database chosen for overwrite and a report file keep what they held.
TEST(HangsAndLostFiles, AWordFileOfAnotherWordCountIsRefused) {
    // Each word file is tried one word too long and one too short, and the longer output file also
    // on resumed work, where the questions asked before the check are different.
    const std::vector<WordFileCase> cases = {
        {"INPTCMND.DF", one_word_more("INPTCMND.DF"), 27, 26},
        {"INPTCMND.DF", one_word_less("INPTCMND.DF"), 25, 26},
        {"OUPTCMND.DF", one_word_more("OUPTCMND.DF"), 17, 16},
        {"OUPTCMND.DF", one_word_less("OUPTCMND.DF"), 15, 16},
        {"OUPTCMND.DF", one_word_more("OUPTCMND.DF"), 17, 16, true},
    };
    // Plain text in place of a real database and report is enough here, because the files are
    // compared byte for byte and never decoded.
    const std::string old_database = "old database", old_report = "old report\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " of " + std::to_string(c.count) + " words" + (c.resumed ? ", resumed work" : ""));
        testkit::RunSpec spec;
        spec.program = "earth";
        // In new work the 1 after ROAD.DB and the 1 after ROAD.LST choose to overwrite the file
        // that is already there, so both old files are at stake when the word file is refused.
        spec.input = c.resumed ? et::resumed_work("ROAD.DB", "ROAD.INP", "ROAD.LST") + "1\n"
                               : "N\nROAD.DB\n1\nROAD.INP\nROAD.LST\n1\n";
        // No end card: the end of the file ends the pass that meets it.
        spec.files = {{"ROAD.INP", "EXIST 100 -10 5 10 5\nFINISH 100 -10 4 10 4\n" +
                                       std::string(c.file == "OUPTCMND.DF" ? "END\n" : "")},
                      {"ROAD.DB", old_database},
                      {"ROAD.LST", old_report}};
        // The program finds the word files through DOS_ROOT, so each case gets a folder of its own
        // with just one file replaced.
        spec.env = {{"DOS_ROOT", data_folder({{c.file, c.words}})}, {"SOURCE_DATE_EPOCH", et::kEpoch}};
        // Turns a run that never ends into a failure of this case instead of a test that never
        // returns.
        spec.timeout_seconds = 10;
        const auto r = testkit::run(spec);
        EXPECT_FALSE(r.timed_out);
        EXPECT_NE(r.exit_status, 0);
        char want[160];
        // The two numbers are printed four columns wide, so 27 appears with two blanks before it.
        // The text stays well below the 160 characters of the buffer; a longer one would be cut
        // and could not match.
        std::snprintf(want, sizeof want,
                      " ***ERROR*** command file %s holds%4d words, not%4d\n **ERROR DETECTED** by CMNDIN\n"
                      "Execution terminated : ABNORMALLY\n",
                      c.file.c_str(), c.count, c.slots);
        // The questions and answers come earlier on the screen and are not compared; the refusal
        // has to be the last thing shown.
        EXPECT_TRUE(r.output.ends_with(want)) << r.output;
        EXPECT_EQ(r.files.at("ROAD.DB"), old_database);
        EXPECT_EQ(r.files.at("ROAD.LST"), old_report);
    }
}

// One run described by what is typed and what lies in the folder, and judged by the screen, the
// files kept, the files absent and whether the work was completed. Lists left empty demand
// nothing.
struct FileCase {
    std::string what;
    std::string typed;
    std::map<std::string, std::string> files;
    std::vector<std::string> screen;         // consecutive screen lines
    std::map<std::string, std::string> kept;  // files left as they were
    std::vector<std::string> absent;         // files the run must not leave
    bool completes = false;                  // the run reaches "UPDATES SAVED"
    std::vector<std::string> read_only = {};
};

// The name is shown as it was typed, so a refused road.db appears in small letters even when the
// file is ROAD.DB.
std::string in_use(const std::string& name) { return " " + kBell + "***ERROR*** file " + name + " is in use in this run"; }

TEST(HangsAndLostFiles, NoRunDestroysAFileItHasOpenOrReads) {
    const std::string cards = "EXIST 100 -10 5 10 5\nFINISH 100 -10 4 10 4\nEND\nEND\n";
    // A database made by a real run, so that resumed work gets past the check of the file and
    // reaches the question under test.
    const std::string database = et::database_of(et::run_cards(cards));
    ASSERT_FALSE(database.empty());
    const std::string old = "old contents";
    // Several names differ from the open file just in case, as road.db and ROAD.DB do, and must
    // still count as the same file. After a refusal the same question appears again, hence the
    // question before and after the message. Where the typed answers run out at a question, the
    // run ends there without doing its work.
    const std::vector<FileCase> cases = {
        {"resumed work: a report named like the open database",
         "Y\nROAD.DB\nOUT.INP\nroad.db\nROAD2.LST\n",
         {{"ROAD.DB", database}, {"OUT.INP", "END\n"}},
         {kOutput, in_use("road.db"), kOutput},
         {},
         {},
         true},
        {"new work: an input deck named like the database to be created",
         "N\nROAD.INP\n1\nroad.inp\n",
         {{"ROAD.INP", cards}},
         {kInput, in_use("road.inp"), kInput},
         {{"ROAD.INP", cards}},
         {"ROAD.LST"}},
        {"new work: a report named like the input deck",
         "N\nROAD.DB\nROAD.INP\nROAD.INP\nROAD.LST\n",
         {{"ROAD.INP", cards}},
         {kOutput, in_use("ROAD.INP"), kOutput},
         {{"ROAD.INP", cards}},
         {},
         true},
        {"new work: a report named like the database to be created",
         "N\nROAD.DB\nROAD.INP\nRoad.Db\nROAD.LST\n",
         {{"ROAD.INP", cards}},
         {kOutput, in_use("Road.Db"), kOutput},
         {},
         {},
         true},
        {"new work: quitting at the input question leaves no database",
         "N\nNEW.DB\n",
         {{"ROAD.INP", cards}},
         {kDatabase, kInput, "", "", kAbort},
         {},
         {"NEW.DB"}},
        {"new work: quitting at the report question after overwrite keeps the old database",
         "N\nROAD.DB\n1\nROAD.INP\n",
         {{"ROAD.INP", cards}, {"ROAD.DB", old}},
         {kInput, kOutput, "", "", kAbort},
         {{"ROAD.DB", old}},
         {"ROAD.LST"}},
        {"a file of the scratch file's name is not the scratch file",
         et::new_work(),
         {{"ROAD.INP", cards}, {"EARTH$$$.TMP", old}},
         {},
         {{"EARTH$$$.TMP", old}},
         {},
         true},
        {"resumed work refuses a database that cannot be written",
         "Y\nROAD.DB\n",
         {{"ROAD.DB", database}},
         {kDatabase, " **WARNING** could not open database file ROAD.DB", " **REPORTED BY** OPDBMS", kDatabase},
         {{"ROAD.DB", database}},
         {},
         false,
         {"ROAD.DB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::RunSpec spec;
        spec.program = "earth";
        spec.input = c.typed;
        spec.files = c.files;
        spec.read_only = c.read_only;
        spec.env = {{"SOURCE_DATE_EPOCH", et::kEpoch}};
        const auto r = testkit::run(spec);
        // A run that ends at a question before its work exits with 1.
        EXPECT_EQ(r.exit_status, c.completes ? 0 : 1);
        EXPECT_TRUE(has_lines(lines_of(r.output), c.screen)) << r.output;
        // Compared byte for byte, so a file that was opened for writing and emptied, or written
        // again with other contents, fails.
        for (const auto& [name, bytes] : c.kept) {
            ASSERT_TRUE(r.files.count(name)) << name;
            EXPECT_EQ(r.files.at(name), bytes) << name;
        }
        for (const auto& name : c.absent) EXPECT_EQ(r.files.count(name), 0u) << name;
        // Checked both ways: a completed run must say so, and a run that stopped at a question
        // must not.
        EXPECT_EQ(r.output.find("UPDATES SAVED") != std::string::npos, c.completes) << r.output;
        // The deck has one section at 1+00, and resumed work adds none, so one section means the
        // same in either kind of run.
        if (c.completes) {
            const auto db = et::decode_database(et::database_of(r));
            EXPECT_EQ(db.sections.size(), 1u);
        }
    }
}

// ---- Messages and smaller faults ----

struct MessageCase {
    // A deck that raises one message and the lines of the listing that must follow one another
    // when it does.
    std::string what;
    std::string typed;  // empty: new work on ROAD.INP
    std::string cards;
    std::vector<std::string> lines;  // consecutive lines of the listing
};

TEST(MessagesAndSmallerFaults, EachMessageNamesTheStationOrTheNameItShould) {
    const std::string sections = kTemplate + "EXIST 0 -20 5 20 5\n";
    // The station is printed as hundreds and rest, 100 as 1+ 0.00. For -50 the hundreds are 0,
    // which has no sign of its own, so the minus has to be written separately: -0+50.00. Repeating
    // a station is the simplest way to get a negative one into a message.
    const std::vector<MessageCase> cases = {
        {"129 names the station of its card", "", sections + "EXIST 100 -20 5 20\n",
         {" EXIST 100 -20 5 20", error_line("odd number of offset/elevation values at    1+ 0.00")}},
        {"108 names the station of its card", "", sections + "EXIST 200 -20 5 20 5\nEXIST 100 -20 5 20 5\n",
         {" EXIST 100 -20 5 20 5", error_line("section out of station order or repeated at    1+ 0.00")}},
        {"131 names its card", "", sections + "EQUATION 100\n",
         {" EQUATION 100", error_line("wrong number of values on the EQUATION card"), " **REPORTED BY** EQNDEF"}},
        {"a negative station prints with its sign", "",
         kTemplate + "EXIST -150 -20 5 20 5\nEXIST -150 -20 5 20 5\n",
         {error_line("section out of station order or repeated at   -1+50.00")}},
        {"a station between -100 and 0 keeps its sign", "",
         kTemplate + "EXIST -50 -20 5 20 5\nEXIST -50 -20 5 20 5\n",
         {error_line("section out of station order or repeated at   -0+50.00")}},
        {"a grade before any section names no station", "", "GRADE 10 11\nPROFILE 50 10 0\n" + sections,
         {" GRADE 10 11", error_line("grade definition before any section - grade not applied"),
          " **REPORTED BY** GRDDEF", " PROFILE 50 10 0"}},
        {"a database on the null device is named", "N\nNUL\n1\nROAD.INP\nROAD.LST\n", sections,
         {error_line("file NUL is not a sound project database"), " **REPORTED BY** BEGER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = et::run_earth(c.typed.empty() ? et::new_work() : c.typed, {{"ROAD.INP", c.cards + "END\nEND\n"}});
        const std::string report = et::report_of(r);
        EXPECT_TRUE(has_lines(lines_of(report), c.lines)) << report;
        // Five asterisks in a row are the Fortran sign of a number too wide for its field. The
        // frames of the messages have at most three together, so they do not trip this check.
        EXPECT_EQ(report.find("*****"), std::string::npos) << report;
    }
}

TEST(MessagesAndSmallerFaults, ATypedNameLongerThan40IsRefusedNotCut) {
    // 43 characters. Cut to 40 it would be a valid name of 40 letters without its extension, and
    // the work would go to a file nobody asked for.
    const std::string name = std::string(40, 'A') + ".DB";
    auto r = et::run_earth("N\n" + name + "\nROAD.DB\nROAD.INP\nROAD.LST\n",
                           {{"ROAD.INP", "EXIST 100 -10 5 10 5\nFINISH 100 -10 4 10 4\nEND\nEND\n"}});
    // The caret stands under column 41, the first character too many, and the database question is
    // then asked again before the input question.
    EXPECT_TRUE(has_lines(lines_of(r.output), {kDatabase, " " + name, " " + std::string(40, ' ') + "^",
                                               " " + kBell + "***ERROR*** file name longer than 40 characters",
                                               kDatabase, kInput}))
        << r.output;
    std::vector<std::string> left;
    for (const auto& [file, bytes] : r.files) left.push_back(file);
    // The complete list of files is compared, so a file of the shortened name or a forgotten
    // scratch file would show.
    EXPECT_EQ(left, (std::vector<std::string>{"ROAD.DB", "ROAD.INP", "ROAD.LST"}));
    EXPECT_NE(r.output.find("UPDATES SAVED"), std::string::npos);
}

// The sections at 0 and 5000 make the range wide enough for all the points, which lie from 10 to
// 1330.
TEST(MessagesAndSmallerFaults, AFullProfileRecordIsSavedAsAnError) {
    // 133 profile points: 4 + 399 values do not fit the 400 of the record.
    std::string cards = "EXIST 0 -10 5 10 5\nFINISH 0 -10 4 10 4\nEXIST 5000 -10 5 10 5\nFINISH 5000 -10 4 10 4\n"
                        "GRADE 100 100\nPROFILE";
    // Six points to a card keep it below 80 columns: at most 11 characters a point, 66 and the
    // keyword. The curves are 1 long and the points 10 apart, so the curves do not overlap and the
    // full record is what gets reported.
    for (int i = 1; i <= 133; ++i) {
        if (i > 1 && (i - 1) % 6 == 0) cards += "\n*";
        cards += " " + std::to_string(10 * i) + " 100 1";
    }
    auto r = et::run_cards(cards + "\nEND\nEND\n");
    const auto db = et::decode_database(et::database_of(r));
    EXPECT_TRUE(db.header.error);
    // The count is the place after the last value stored: 8 for the one point of a short profile,
    // and 4 + 3 x 132 + 1 = 401 when 132 points fill the record. The 133rd point is not stored.
    EXPECT_EQ(db.profile_count, 401);
    const auto listing = lines_of(et::report_of(r));
    EXPECT_TRUE(has_lines(listing, {error_line(et::message_text(msg::kProfileFull)), " **REPORTED BY** ENDER"}));
    // This is the closing line of the whole run, which says DATA where the end of the input pass
    // says INPUT DATA.
    EXPECT_TRUE(has_lines(listing, {"", "          >>> THERE ARE ERRORS IN THE DATA <<<"}));
}

}  // namespace
