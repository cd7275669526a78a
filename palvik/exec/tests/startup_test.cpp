// Start-up: the convention letters, the loading of the command tables and
// their checks, and the printer.
#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/startup.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "palvik/geometry/traverse.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/templates.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

// Just two commands, so that the table entries expected in TheTablesAreLoaded can be worked out by
// hand.
const char* const kSmallCatalogue = R"(
header SMALL
printer PRN:
command 3 run     0000 0000 0000 7.1 END OF RUN
command 4 outside 0000 0000 0000 7.2 END OF SESSION
)";

// The start-up array with the given nine convention letters.
StartupArray startup_array(const char* letters) {
    // The first two entries are the keyboard's unit and the printer's unit. The letters fill
    // entries 9 to 17, so the text must have nine characters; in RUVURNESW the compass letters
    // NESW land in 14 to 17.
    StartupArray a{};
    a[0] = kKeysUnit;
    a[1] = 1;
    for (int i = 0; i < 9; ++i) a[static_cast<std::size_t>(9 + i)] = rt::fixtext::word1(letters[i]);
    return a;
}

TEST(BlocksTest, TheCharacterTableHoldsItsCharactersInOrder) {
    reset_blocks();
    // These 39 characters fill positions 1 to 39. The second run starts at 41 and its 15
    // characters end with the semicolon at 55.
    const std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-*,";
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CHARCM(static_cast<int>(i) + 1), rt::fixtext::word1(expected[i])) << i + 1;
    // The distance from a capital letter to its small one, 97 - 65 for A.
    EXPECT_EQ(CHARCM(kChShift), 32);
    const std::string rest = "a.!? ()/'+\"=[];";
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(CHARCM(41 + static_cast<int>(i)), rt::fixtext::word1(rest[i])) << 41 + i;
    EXPECT_EQ(CHARCM(kChSeparator), CHARCM(kChSemicolon));
    // A fresh block without the steps that reset_blocks() adds, which shows the plain load values.
    CHARCM = {};
    EXPECT_EQ(CHARCM(kChShift), 0);  // both set at start-up, 0 at load
    EXPECT_EQ(CHARCM(kChSeparator), 0);
}

TEST(BlocksTest, LoadValuesOfTheLaterBlocks) {
    reset_blocks();
    EXPECT_EQ(UNITCM.ITRSW, 2);
    // Names and texts are packed two characters to a word, so the number passed counts characters,
    // not words.
    EXPECT_EQ(rt::fixtext::unpack2(TRAVCM.NAMTV, 8), "TRAV.TMP");
    EXPECT_EQ(TRAVCM.NTVFL, -1);
    EXPECT_EQ(TRAVCM.NBPTV, 66);
    EXPECT_EQ(TRAVCM.AZCLS, 1.0E20);
    EXPECT_EQ(TMPCM.header, (std::array<std::int16_t, 10>{rt::fixtext::word1('T'), 0, 0, 0, 20, -1, 0, 0, 0, 0}));
    EXPECT_EQ(SRFCM.header, (std::array<std::int16_t, 10>{rt::fixtext::word1('S'), 0, 0, 0, 20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PLOTCM.symbol_sizes, (std::array<std::int16_t, 4>{10, 10, 10, 10}));
    EXPECT_EQ(PLOTCM.ref_x, 1.0E20);
    EXPECT_EQ(rt::fixtext::unpack2(GRETCM.hint, 60), "Enter HELP for a list of commands and additional information");
    EXPECT_EQ(rt::fixtext::unpack2(GRETCM.farewells[1], 26), "Have a Pleasant Afternoon!");
    EXPECT_DOUBLE_EQ(CONSCM.half_pi, 1.570796326794897);
    EXPECT_EQ(LIMTCM.end_mark_base, 10000);
}

class StartupTest : public ShellTest {
protected:
    std::int16_t begin(const char* letters = "RUVURNESW") {
        // Starts at 0, a value no test expects, so a KZBEG that left NSW unset would be noticed.
        std::int16_t nsw = 0;
        KZBEG(startup_array(letters), nsw);
        return nsw;
    }
};

TEST_F(StartupTest, TheBuiltInLettersGiveAzimuthsClockwiseFromNorth) {
    write_tables(kSmallCatalogue);
    std::int16_t nsw = 0;
    // KZPAR takes no letters from the caller. The values expected below are the ones that begin()
    // gets with RUVURNESW.
    KZPAR(nsw);
    EXPECT_EQ(nsw, 1);
    EXPECT_EQ(CONVCM.horizontal_sign, 1);
    EXPECT_EQ(CONVCM.vertical_sign, 1);
    EXPECT_EQ(CONVCM.coordinate_order, 2);
    EXPECT_DOUBLE_EQ(CONVCM.zero_offset, -1.570796326794897);
    EXPECT_EQ(CONVCM.angle_sense, -1);
    EXPECT_EQ(a1_text(CONVCM.bearing_letters), "NESW");
    EXPECT_EQ(CHARCM(kChSeparator), rt::fixtext::word1(';'));
    EXPECT_EQ(LINECM.MOUT, kScreenUnit);
    EXPECT_EQ(LINECM.input_unit, kKeysUnit);
    // A good start prints nothing.
    EXPECT_EQ(screen(), "");
}

TEST_F(StartupTest, OtherConventions) {
    write_tables(kSmallCatalogue);
    // Letters 1 to 3 set the two signs and the coordinate order; the fourth is the direction of
    // angle 0 and the fifth that of 90 degrees. The offset is the angle of the zero direction,
    // counted counter-clockwise from the right, with its sign turned: U lies at 90 degrees and
    // gives -1.5708. The sense is 1 if 90 degrees lies counter-clockwise from zero, as with R and
    // U, and -1 if clockwise, as with U and R.
    struct Case {
        const char* letters;
        std::int16_t h, v, order, sense;
        double offset;
    } cases[] = {
        {"LDHRUNESW", -1, -1, 1, 1, 0.0},
        {"RUVRDNESW", 1, 1, 2, -1, 0.0},
        {"RUVDRNESW", 1, 1, 2, 1, 1.570796326794897},
        {"RUVDLNESW", 1, 1, 2, -1, 1.570796326794897},
        {"RUVLDNESW", 1, 1, 2, 1, 3.141592653589793},
        {"RUVULNESW", 1, 1, 2, 1, -1.570796326794897},
        {"RUVURBCDE", 1, 1, 2, -1, -1.570796326794897},
    };
    for (const auto& c : cases) {
        // Cleared so that values left by the case before cannot satisfy the checks.
        CONVCM = {};
        EXPECT_EQ(begin(c.letters), 1) << c.letters;
        EXPECT_EQ(CONVCM.horizontal_sign, c.h) << c.letters;
        EXPECT_EQ(CONVCM.vertical_sign, c.v) << c.letters;
        EXPECT_EQ(CONVCM.coordinate_order, c.order) << c.letters;
        EXPECT_EQ(CONVCM.angle_sense, c.sense) << c.letters;
        EXPECT_DOUBLE_EQ(CONVCM.zero_offset, c.offset) << c.letters;
        // Releases the printer's unit, which a good start leaves open, before the next case starts
        // again.
        EXPECT_EQ(rt::close(1), rt::IOS_OK);
    }
}

TEST_F(StartupTest, ABadLetterStopsTheStart) {
    write_tables(kSmallCatalogue);
    struct Case {
        const char* letters;
        const char* line;
    } cases[] = {
        {"XUVURNESW", "  ERROR IN KZPAR.  ISGH = (X)"},
        {"RXVURNESW", "  ERROR IN KZPAR.  ISGV = (X)"},
        {"RUXURNESW", "  ERROR IN KZPAR.  ISEQ = (X)"},
        {"RUVXRNESW", "  ERROR IN KZPAR.  IZZ  = (X)"},
        {"RUVUUNESW", "  ERROR IN KZPAR.  IZ90 = (U)"},  // 90 degrees must lie a quarter turn away
        {"RUVRLNESW", "  ERROR IN KZPAR.  IZ90 = (L)"},
        {"RUVURAESW", "  ERROR IN KZPAR.       = (A)"},
        {"RUVURGESW", "  ERROR IN KZPAR.       = (G)"},
        {"RUVURN1SW", "  ERROR IN KZPAR.  M90  = (1)"},
        {"RUVURNEGW", "  ERROR IN KZPAR.  M180 = (G)"},
        {"RUVURNENW", "  ERROR IN KZPAR.  M180 = (N)"},  // the third equals the first
        {"RUVURNESE", "  ERROR IN KZPAR.  M270 = (E)"},  // the fourth equals the second
    };
    for (const auto& c : cases) {
        // Each case gets an empty screen, so the comparison below sees only its own message.
        EXPECT_EQ(rt::close(kScreenUnit), rt::IOS_OK);
        rt::OpenSpec spec;
        spec.name = "SCREEN.TXT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
        EXPECT_EQ(begin(c.letters), 2) << c.letters;
        EXPECT_EQ(screen(), std::string(c.line) + "\n") << c.letters;
        EXPECT_FALSE(rt::is_open(1)) << c.letters << ": nothing more is done";
    }
}

TEST_F(StartupTest, TheTablesAreLoaded) {
    write_tables(kSmallCatalogue);
    EXPECT_EQ(begin(), 1);
    // The highest command number, not the number of commands, which is two.
    EXPECT_EQ(CMDCM.NCMD, 4);
    // IK gives the place of a command's first word in JK: words 1 to 3 belong to END OF RUN and 4
    // to 6 to END OF SESSION. The outside command has a negative entry. The entry after the last
    // command, 7, marks where its words end.
    EXPECT_EQ(CMDCM.ik(3), 1);
    EXPECT_EQ(CMDCM.ik(4), -4);
    EXPECT_EQ(CMDCM.ik(5), 7);
    // END OF SESSION points to the END and OF of END OF RUN: each word is
    // stored once.
    EXPECT_EQ(CMDCM.jk(4), 1);
    EXPECT_EQ(CMDCM.jk(5), 5);
    EXPECT_EQ(CMDCM.jk(6), 12);  // END OF RUN takes 11 positions
    EXPECT_EQ(CMDCM.ky(1, 4), 0);
    // Executive 7 with routine 2, from 7.2 in the catalogue: 7 * 1000 + 2.
    EXPECT_EQ(CMDCM.ingto(4), 7002);
    // Two characters to a word, rounded up: END, OF, RUN and SESSION with a blank after each take
    // 4 + 3 + 4 + 8 = 19.
    EXPECT_EQ(CMDCM.half_length, 10);  // 19 characters
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.header, 6), "SMALL ");
    EXPECT_EQ(PAGECM.header_length, 3);
    for (int u = 7; u <= 20; ++u) { EXPECT_EQ(UTABCM(u), -1) << "the table file's unit is released"; }
}

TEST_F(StartupTest, CharactersComeInRecordsOf512Words) {
    // Ten one-word commands of 99 letters: 1000 characters with their blanks.
    std::string source = "header BIG\nprinter PRN:\n";
    // The words run from A to J, one letter each, so the letter at a position tells which word it
    // belongs to.
    for (int i = 0; i < 10; ++i)
        source += "command " + std::to_string(10 + i) + " outside 0000 0000 0000 1.0 " +
                  std::string(99, static_cast<char>('A' + i)) + "\n";
    auto records = catalogue_records(source);
    // The fourth count is the number of characters. They spread over two records, 512 + 488 =
    // 1000.
    ASSERT_EQ(records[0][3], 1000);
    ASSERT_EQ(records[3].size(), 512u);
    ASSERT_EQ(records[4].size(), 488u);
    put_file("PALVCMD.DAT", framed(records));
    EXPECT_EQ(begin(), 1);
    // The border between the records falls inside the sixth word, which takes positions 501 to 600
    // with its blank. The last position must be the blank of the tenth word, which a lost or
    // doubled character would shift.
    EXPECT_EQ(CMDCM.k(512), rt::fixtext::word1('F'));
    EXPECT_EQ(CMDCM.k(513), rt::fixtext::word1('F'));
    EXPECT_EQ(CMDCM.k(1000), rt::fixtext::word1(' '));
    EXPECT_EQ(CMDCM.half_length, 500);
}

TEST_F(StartupTest, AMissingTableFileIsReported) {
    // No table file was written, and DOS_ROOT names the same empty job folder.
    EXPECT_EQ(begin(), 2);
    EXPECT_EQ(screen(), " Could not open command file - (PALVCMD.DAT ), Error code=  4\n");
}

TEST_F(StartupTest, ABadTableFileIsRefused) {
    const auto good = catalogue_records(kSmallCatalogue);
    using Records = std::vector<std::vector<std::int16_t>>;
    // The records are, in order, the counts, IK, JK, the characters, the key words and the header;
    // the printer's name comes last. Each case changes one place in them.
    struct Case {
        const char* what;
        void (*spoil)(Records&);
    } cases[] = {
        {"more commands than IK entries", [](Records& r) { r[0][1] = r[0][0]; }},
        {"IK longer than its array", [](Records& r) { r[0][0] = 201; }},
        {"too many words", [](Records& r) { r[0][2] = 401; }},
        {"too many characters", [](Records& r) { r[0][3] = 1024; }},
        {"too few key words", [](Records& r) { r[0][4] = 9; }},
        {"a word index beyond the words", [](Records& r) { r[1][2] = 99; }},
        {"a word start beyond the characters", [](Records& r) { r[2][0] = 500; }},
        {"a word without its blank", [](Records& r) { r[3].back() = rt::fixtext::word1('X'); }},
        {"a key word of five digits", [](Records& r) { r[4][2] = 10000; }},
        {"a header longer than 34 words", [](Records& r) { r[5][0] = 35; }},
        {"a short record", [](Records& r) { r[1].pop_back(); }},
        {"no printer record", [](Records& r) { r.pop_back(); }},
        {"one skipped record missing", [](Records& r) { r.erase(r.end() - 2); }},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so the changes do not add up.
        Records records = good;
        c.spoil(records);
        put_file("PALVCMD.DAT", framed(records));
        EXPECT_EQ(rt::close(kScreenUnit), rt::IOS_OK);
        rt::OpenSpec spec;
        spec.name = "SCREEN.TXT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
        EXPECT_EQ(begin(), 2) << c.what;
        EXPECT_EQ(screen(), " Command file - (PALVCMD.DAT ) can not be read successfully.\n") << c.what;
        // A refused file has to give its unit back as well, or the tables would hold it for the
        // rest of the program.
        for (int u = 7; u <= 20; ++u) { EXPECT_EQ(UTABCM(u), -1) << c.what; }
    }
    // A file cut in the middle of a record.
    std::string bytes = framed(good);
    // The cuts fall inside the first length word, just after the first record of 4 + 10 + 4 = 18
    // bytes, and inside the last record, which loses its closing length word and one byte of data.
    for (std::size_t cut : {std::size_t{3}, std::size_t{20}, bytes.size() - 5}) {
        put_file("PALVCMD.DAT", bytes.substr(0, cut));
        EXPECT_EQ(rt::close(kScreenUnit), rt::IOS_OK);
        rt::OpenSpec spec;
        spec.name = "SCREEN.TXT";
        spec.status = rt::Status::New;
        ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
        EXPECT_EQ(begin(), 2) << "cut at " << cut;
        EXPECT_EQ(screen(), " Command file - (PALVCMD.DAT ) can not be read successfully.\n") << "cut at " << cut;
    }
}

TEST_F(StartupTest, ThePrinterIsNamedByTheTableFile) {
    write_tables("header H\nprinter LIST.PRN\ncommand 4 outside 0000 0000 0000 7.2 END OF SESSION\n");
    EXPECT_EQ(begin(), 1);
    EXPECT_EQ(rt::write_line(LINECM.printer, "TO THE PRINTER"), rt::IOS_OK);
    // Closing the unit brings the line into the file before it is read.
    EXPECT_EQ(rt::close(1), rt::IOS_OK);
    EXPECT_EQ(file("LIST.PRN"), "TO THE PRINTER\n");
}

TEST_F(StartupTest, AnUnusablePrinterSendsReportsToTheTerminal) {
    write_tables(kSmallCatalogue);
    setenv("DOS_PRN", (folder_ + "/no/such/folder/prn").c_str(), 1);
    EXPECT_EQ(begin(), 1);
    // Follows the start directly, and the checks do not leave the test early, so the setting
    // cannot reach a later test.
    unsetenv("DOS_PRN");
    EXPECT_EQ(screen(), " Could not open printer - (PRN:), Error code=  6, reports go to the terminal\n");
    // The reports' unit becomes the terminal's, so later report lines need no check for a missing
    // printer.
    EXPECT_EQ(LINECM.printer, LINECM.IDSPL);
}

}  // namespace
}  // namespace palvik_test
