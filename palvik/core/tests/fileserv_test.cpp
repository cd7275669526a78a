// The file service: result codes, the unit table, names, and deletion.
#include <filesystem>

#include "palvik/core/fileserv.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/units.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

using namespace palvik;
namespace fs = std::filesystem;

// Fixture for PALVC, the call that opens, creates, closes and deletes files by operation number.
// The palvc shorthand serves the operations that take a name; 4 (close one unit) and 5 (close
// those held) are called directly with an empty name.
class FileServiceTest : public ShellTest {
protected:
    // PALVC with a name given as text; returns IER.
    std::int16_t palvc(std::int16_t op, const std::string& name, std::int16_t lrec, std::int16_t& unit) {
        auto words = packed_name(name);
        // Starts at a value no case expects, so a call that never sets its result code cannot pass
        // for 0.
        std::int16_t ier = -99;
        PALVC(op, words, static_cast<std::int16_t>(name.size()), unit, lrec, ier);
        return ier;
    }
    bool exists(const std::string& name) { return fs::exists(folder_ + "/" + name); }
};

// The sign of lrec picks the form: 0 is formatted text, a positive value is the record length of
// direct access, and a negative one is unformatted sequential.
TEST_F(FileServiceTest, OpenCreateAndDeleteGiveTheirCodes) {
    put_file("OLD.TXT", "first line\n");
    struct Case {
        const char* what;
        std::int16_t op;
        const char* name;
        std::int16_t lrec;
        std::int16_t ier;
        bool gets_unit;
    } cases[] = {
        {"open missing formatted", 1, "NONE.TXT", 0, 4, false},
        {"open missing, negative record length", 1, "NONE.PLT", -720, 4, false},
        {"open missing direct access", 1, "NONE.KZC", 32, 4, false},
        {"open existing formatted", 2, "OLD.TXT", 0, 0, true},
        {"operation 7 as operation 2", 7, "OLD.TXT", 0, 0, true},
        {"create over an existing file", 3, "OLD.TXT", 0, 5, false},
        {"create a new text file", 3, "NEW.TXT", 0, 0, true},
        {"create direct access", 3, "NEW.KZC", 32, 0, true},
        {"create unformatted sequential", 3, "NEW.PLT", -720, 0, true},
        {"delete a missing file", 6, "NONE.TXT", 0, 0, false},
        {"an operation outside 1 to 7 acts as 1", 9, "NONE.TXT", 0, 4, false},
    };
    for (const auto& c : cases) {
        std::int16_t unit = -1;
        EXPECT_EQ(palvc(c.op, c.name, c.lrec, unit), c.ier) << c.what;
        // Checked both ways: a case that should get a unit needs one from the file range, and the
        // others must stay outside it.
        EXPECT_EQ(unit >= kFirstFileUnit && unit <= kLastFileUnit, c.gets_unit) << c.what << ": unit " << unit;
        if (unit > 0) {
            std::int16_t ier = 0;
            // Closing within the loop lets the next case start with no unit held. The close also
            // writes -1 back into the caller's variable.
            PALVC(4, {}, 0, unit, 0, ier);
            EXPECT_EQ(ier, 0) << c.what;
            EXPECT_EQ(unit, -1) << c.what;
        }
    }
    EXPECT_EQ(file("OLD.TXT"), "first line\n");  // the refused create left it alone
    EXPECT_TRUE(exists("NEW.TXT"));
}

TEST_F(FileServiceTest, OpenedFilesWorkInTheirForm) {
    put_file("OLD.TXT", "first line\n");
    std::int16_t text = -1, direct = -1, binary = -1;
    ASSERT_EQ(palvc(7, "OLD.TXT", 0, text), 0);
    std::string line;
    EXPECT_EQ(rt::read_line(text, line), rt::IOS_OK);
    EXPECT_EQ(line, "first line");

    ASSERT_EQ(palvc(3, "TABLE.KZC", 32, direct), 0);
    std::vector<std::uint8_t> record(32, 7);
    // Only record 2 is written, yet record 1 still takes up its place, so the file comes to 2 * 32
    // = 64 bytes.
    EXPECT_EQ(rt::write_direct(direct, 2, record), rt::IOS_OK);
    ASSERT_EQ(palvc(3, "PICTURE.PLT", -720, binary), 0);
    EXPECT_EQ(rt::write_binary(binary, record), rt::IOS_OK);
    std::int16_t none = -1, ier = 0;
    // Operation 5 needs no unit. The sizes are read after it, once the three files are closed, and
    // -1 in the table marks a unit as free.
    PALVC(5, {}, 0, none, 0, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(fs::file_size(folder_ + "/TABLE.KZC"), 64u);       // record 2 of 32 bytes
    EXPECT_EQ(fs::file_size(folder_ + "/PICTURE.PLT"), 32u + 8);  // one framed record
    for (int u = kFirstFileUnit; u <= kLastFileUnit; ++u) { EXPECT_EQ(UTABCM(u), -1) << u; }
}

// Fourteen files fill the table from 7 to 20, so file F2 holds unit 9.
TEST_F(FileServiceTest, UnitsSevenToTwentyAreHandedOutInOrder) {
    std::vector<std::int16_t> units;
    for (int i = 0; i < 14; ++i) {
        std::int16_t unit = -1;
        ASSERT_EQ(palvc(3, "F" + std::to_string(i) + ".TXT", 0, unit), 0);
        units.push_back(unit);
    }
    for (int i = 0; i < 14; ++i) { EXPECT_EQ(units[static_cast<std::size_t>(i)], 7 + i); }
    std::int16_t unit = 0;
    EXPECT_EQ(palvc(3, "F14.TXT", 0, unit), kNoFreeUnit);  // the fifteenth file
    EXPECT_EQ(unit, -1);
    // Running out of units must be noticed before the disk is touched, or the refused create would
    // leave an empty file behind.
    EXPECT_FALSE(exists("F14.TXT"));
    // A freed unit is handed out again.
    std::int16_t ier = 0, nine = 9;
    // With the table full, unit 9 is the only one free after this close, so the next create has to
    // get it.
    PALVC(4, {}, 0, nine, 0, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(palvc(3, "F14.TXT", 0, unit), 0);
    EXPECT_EQ(unit, 9);
}

// Units below 7 give one code; a unit past 20, or one in the table that holds no file, gives
// another.
TEST_F(FileServiceTest, ClosingUnitsOutsideTheTableIsRefused) {
    struct Case {
        std::int16_t unit;
        std::int16_t ier;
    } cases[] = {{5, kCloseReserved}, {6, kCloseReserved}, {1, kCloseReserved}, {21, kCloseNotHeld},
                 {12, kCloseNotHeld} /* free */};
    for (const auto& c : cases) {
        std::int16_t unit = c.unit, ier = 0;
        PALVC(4, {}, 0, unit, 0, ier);
        EXPECT_EQ(ier, c.ier) << "unit " << c.unit;
    }
}

TEST_F(FileServiceTest, NamesOfTwentyCharactersAndNoMore) {
    std::int16_t unit = -1;
    EXPECT_EQ(palvc(3, std::string(16, 'A') + ".TXT", 0, unit), 0);  // exactly 20
    EXPECT_TRUE(exists(std::string(16, 'A') + ".TXT"));
    for (int length : {21, 22}) {
        // Neither a unit number nor the -1 of a free one, so a write to the variable would show.
        unit = -5;
        EXPECT_EQ(palvc(3, std::string(static_cast<std::size_t>(length - 4), 'B') + ".TXT", 0, unit), kNameTooLong);
        EXPECT_EQ(unit, -5) << "the unit is left as it was";
    }
    std::int16_t ier = 0;
    std::vector<std::int16_t> empty(11, 0);
    PALVC(3, empty, 0, unit, 0, ier);
    EXPECT_EQ(ier, kNoName);
    auto lines = screen_lines();
    // Two names that are too long and one empty name give three lines; the name of exactly 20
    // characters prints nothing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0*** DSKOC detected error.  Name being entered is to long.");
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], "0***DSKOC detected error.  No name passed to routine.");
}

// A trailing blank counts: "PALVCMD.DAT " is 11 characters and a blank, so 12. Counting stops at
// 21, which is enough to show that a name exceeds the limit of 20.
TEST_F(FileServiceTest, NameLengthStopsAtTheFirstNul) {
    struct Case {
        std::string name;
        std::int16_t length;
    } cases[] = {{"A", 1}, {"PALVCMD.DAT ", 12}, {std::string(20, 'X'), 20}, {std::string(30, 'X'), 21}};
    for (const auto& c : cases) {
        std::int16_t length = -1;
        auto words = packed_name(c.name);
        ICHRV(words, length);
        EXPECT_EQ(length, c.length) << c.name;
    }
}

TEST_F(FileServiceTest, DeletionFreesTheUnitItNames) {
    std::int16_t unit = -1;
    ASSERT_EQ(palvc(3, "WORK.TMP", 0, unit), 0);
    ASSERT_EQ(unit, 7);
    // A copy is passed because the call sets its argument to -1.
    std::int16_t named = unit;
    EXPECT_EQ(palvc(6, "WORK.TMP", 0, named), 0);
    EXPECT_EQ(named, -1);
    EXPECT_FALSE(exists("WORK.TMP"));
    EXPECT_EQ(UTABCM(7), -1);

    // A file that is not open is deleted by name; a missing one is no error.
    put_file("LOOSE.TXT", "x\n");
    std::int16_t none = -1;
    EXPECT_EQ(palvc(6, "LOOSE.TXT", 0, none), 0);
    EXPECT_FALSE(exists("LOOSE.TXT"));
    none = -1;
    EXPECT_EQ(palvc(6, "LOOSE.TXT", 0, none), 0);

    // Naming a unit for a file that does not exist still frees the unit.
    ASSERT_EQ(palvc(3, "OTHER.TXT", 0, unit), 0);
    named = unit;
    EXPECT_EQ(palvc(6, "NOTTHERE.TXT", 0, named), 0);
    // The unit table and the runtime must agree: an entry freed while the runtime still had the
    // unit open would hand out a unit in use.
    EXPECT_EQ(UTABCM(unit), -1);
    EXPECT_FALSE(rt::is_open(unit));
}

TEST_F(FileServiceTest, DeleteAndCreateReplacesAFile) {
    put_file("LIST.TXT", "old\n");
    std::int16_t unit = -1, ier = 0;
    auto words = packed_name("LIST.TXT");
    // Operation 7 here deletes and creates, whereas 7 given to PALVC opens an existing file as 2
    // does.
    DSKOC(7, words, 0, unit, ier);
    EXPECT_EQ(ier, kDone);
    EXPECT_EQ(unit, 7);
    EXPECT_EQ(rt::close(unit), rt::IOS_OK);
    EXPECT_EQ(file("LIST.TXT"), "");
}

// The folder does not exist, so the create fails. If its unit stayed taken, the next create would
// get 8 instead of 7.
TEST_F(FileServiceTest, AFailedOpenFreesItsUnit) {
    std::int16_t unit = -1;
    EXPECT_EQ(palvc(3, "NOFOLDER/X.TXT", 0, unit), kOpenFailed);
    EXPECT_EQ(unit, -1);
    EXPECT_EQ(UTABCM(7), -1);
    EXPECT_EQ(palvc(3, "Y.TXT", 0, unit), 0);
    EXPECT_EQ(unit, 7);
}

// The file lies only in the folder that DOS_ROOT names, not in the working folder. Just its
// content is checked, not the result code of the delete.
TEST_F(FileServiceTest, AFileOfTheDataFolderIsNeverDeleted) {
    std::string data = testkit::make_temp_dir();
    testkit::write_file(data + "/SHIPPED.DAT", "keep\n");
    setenv("DOS_ROOT", data.c_str(), 1);
    std::int16_t none = -1;
    palvc(6, "SHIPPED.DAT", 0, none);
    EXPECT_EQ(testkit::read_file(data + "/SHIPPED.DAT"), "keep\n");
}

TEST_F(FileServiceTest, RenameCutsNamesAtTheirFirstBlank) {
    put_file("KZTMPLKZ", "t\n");
    std::int16_t status = -1;
    // Both names come padded with blanks, which must not become part of the name on disk.
    RENAME("KZTMPLKZ            ", "ROAD.TPL  ", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(exists("ROAD.TPL"));
    EXPECT_FALSE(exists("KZTMPLKZ"));
}

}  // namespace
}  // namespace palvik_test
