// File units: connecting, text lines, binary framed records, direct-access
// records, devices, the console, and file queries by DOS name.
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/units.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rt::Access;
using rt::Form;
using rt::OpenSpec;
using rt::Status;

// Fields other than these three keep OpenSpec's defaults, and the tests below use such a unit for
// text lines read and written in order.
OpenSpec text(std::string name, Status status = Status::Unknown, bool append = false) {
    OpenSpec s;
    s.name = std::move(name);
    s.status = status;
    s.append = append;
    return s;
}

// Only the form differs from text(), so records are still taken in order, but each is framed by
// length words instead of ending in a line feed.
OpenSpec binary(std::string name, Status status = Status::Unknown) {
    OpenSpec s = text(std::move(name), status);
    s.form = Form::Unformatted;
    return s;
}

// recl is the record length in bytes and has no default here, because it fixes where each record
// lies. FailedOpensLeaveTheUnitClosed passes 0 and expects the open to be refused.
OpenSpec direct(std::string name, int recl, Status status = Status::Unknown) {
    OpenSpec s = text(std::move(name), status);
    s.access = Access::Direct;
    s.form = Form::Unformatted;
    s.recl = recl;
    return s;
}

// Both helpers copy by iterator range and not through a C string, so zero bytes inside a record
// survive the conversion in either direction.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The length word of a framed record, built here byte by byte.
std::string word(std::uint32_t v) {
    // The low byte comes first: 728 is 0x2D8 and gives D8 02 00 00. The braces build the string
    // from exactly four characters, so zero bytes count and the word is four bytes long for every
    // value.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// This asks the system directly, with the exact case and no DOS lookup, so it can tell
// "Victim.Txt" from "VICTIM.TXT" on a case-sensitive file system. A folder counts as existing too.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Reading stops at the first status that is not IOS_OK. That status is handed back so that the
// caller can check that the file really ended and that no error cut the list short.
std::vector<std::string> all_lines(int unit, int& final_status) {
    std::vector<std::string> lines;
    std::string line;
    while ((final_status = rt::read_line(unit, line)) == rt::IOS_OK) lines.push_back(line);
    return lines;
}

// Each case runs in a fresh working folder with its own DOS root and printer file.
class Units : public testkit::TempFolderTest {
protected:
    // The base class runs first because folder_ and subfolder() come from it. A failed ASSERT here
    // keeps the test body from running, so no test writes into a folder it did not mean to use.
    void SetUp() override {
        TempFolderTest::SetUp();
        work_ = subfolder("work");
        root_ = subfolder("root");
        // The tests name their files by relative paths, both through rt and through read() and
        // write(), so all of them depend on this change of folder.
        ASSERT_EQ(::chdir(work_.c_str()), 0);
        ::setenv("DOS_ROOT", root_.c_str(), 1);
        // The printer file lies beside the working folder and the root, not in them, so no lookup
        // by DOS name comes across it. It is only a path at this point; nothing here creates the
        // file.
        prn_ = folder_ + "/printer.out";
        ::setenv("DOS_PRN", prn_.c_str(), 1);
    }
    void TearDown() override {
        // Some tests end with a unit still connected, as RewindAndBackspaceOnText does with unit
        // 15, and leave the closing to this call. It comes before the base class's clean-up and
        // while the DOS settings still stand. A buffer that cannot be written out here fails the
        // test.
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        TempFolderTest::TearDown();
        ::unsetenv("DOS_ROOT");
        ::unsetenv("DOS_PRN");
    }
    // These two take host paths as they are, past the layer under test, so a test can prove which
    // real file was touched and what bytes it holds.
    static std::string read(const std::string& name) { return testkit::read_file(name); }
    static void write(const std::string& name, const std::string& bytes) { testkit::write_file(name, bytes); }

    std::string work_, root_, prn_;
};

// --- connecting ---

TEST_F(Units, UnitNumbersAndConnectionStates) {
    // Unit numbers run from 0 to 99. The numbers just outside are refused here, and the loop at
    // the end of the test opens both edges, 0 and 99.
    EXPECT_EQ(rt::open(-1, text("A.TXT")), rt::IOS_BAD_UNIT);
    EXPECT_EQ(rt::open(100, text("A.TXT")), rt::IOS_BAD_UNIT);
    EXPECT_EQ(rt::write_line(100, "X"), rt::IOS_BAD_UNIT);
    EXPECT_EQ(rt::close(100), rt::IOS_BAD_UNIT);
    EXPECT_FALSE(file_exists("A.TXT"));

    // Keyboard and screen are connected from the start, without an open.
    EXPECT_TRUE(rt::is_open(rt::kKeyboard));
    EXPECT_TRUE(rt::is_open(rt::kScreen));
    EXPECT_FALSE(rt::is_open(7));
    EXPECT_EQ(rt::write_line(7, "X"), rt::IOS_NOT_OPEN);
    std::string line;
    EXPECT_EQ(rt::read_line(7, line), rt::IOS_NOT_OPEN);
    EXPECT_EQ(rt::write_binary(7, Bytes{1}), rt::IOS_NOT_OPEN);
    EXPECT_EQ(rt::write_direct(7, 1, Bytes{1}), rt::IOS_NOT_OPEN);
    EXPECT_EQ(rt::rewind(7), rt::IOS_NOT_OPEN);
    EXPECT_EQ(rt::close(7), rt::IOS_OK);  // closing an unconnected unit does nothing

    // The console units are never really closed.
    EXPECT_EQ(rt::close(rt::kKeyboard), rt::IOS_OK);
    EXPECT_EQ(rt::close(rt::kScreen, true), rt::IOS_OK);
    EXPECT_TRUE(rt::is_open(rt::kKeyboard));
    EXPECT_TRUE(rt::is_open(rt::kScreen));
    // A console unit cannot be moved to a file, but opening it as the console again changes
    // nothing and succeeds.
    EXPECT_EQ(rt::open(rt::kScreen, text("A.TXT")), rt::IOS_ALREADY_OPEN);
    EXPECT_EQ(rt::open(rt::kScreen, text("CON")), rt::IOS_OK);

    for (int unit : {0, 7, 99}) {
        ASSERT_EQ(rt::open(unit, text("U" + std::to_string(unit) + ".TXT", Status::New)), rt::IOS_OK);
        EXPECT_TRUE(rt::is_open(unit));
        // The second open must be refused before it touches the disk; the check after the loop
        // that OTHER.TXT does not exist depends on that.
        EXPECT_EQ(rt::open(unit, text("OTHER.TXT")), rt::IOS_ALREADY_OPEN);
        EXPECT_EQ(rt::unit_path(unit), "U" + std::to_string(unit) + ".TXT");
        EXPECT_EQ(rt::close(unit), rt::IOS_OK);
        EXPECT_FALSE(rt::is_open(unit));
        // An unconnected unit has an empty path, so the path of an earlier connection cannot be
        // taken for a current one.
        EXPECT_EQ(rt::unit_path(unit), "");
    }
    EXPECT_FALSE(file_exists("OTHER.TXT"));
}

TEST_F(Units, FailedOpensLeaveTheUnitClosed) {
    write("LOCKED.DAT", "KEEP ME\n");
    ::chmod("LOCKED.DAT", 0444);
    ::mkdir("FOLDER", 0777);
    // Every case uses unit 12 in turn. If one failed open left the unit connected, the next case
    // would get IOS_ALREADY_OPEN in place of its own status.
    struct Case {
        OpenSpec spec;
        int status;
    };
    // The status tells the causes apart. A folder is "not found" for Old but "open failed" for
    // New. "locked.dat" meets LOCKED.DAT although the case differs, so New is refused there. The
    // serial names give IOS_DEVICE in either case, with or without the colon. A record length of 0
    // fails before D.DA is created.
    const Case cases[] = {
        {text("MISSING.TXT", Status::Old), rt::IOS_NOT_FOUND},
        {text("MISSING.TXT", Status::Old, true), rt::IOS_NOT_FOUND},  // append creates nothing
        {binary("MISSING.BIN", Status::Old), rt::IOS_NOT_FOUND},
        {direct("MISSING.DA", 8, Status::Old), rt::IOS_NOT_FOUND},
        {text("FOLDER", Status::Old), rt::IOS_NOT_FOUND},  // a folder is no file
        {text("FOLDER", Status::New), rt::IOS_OPEN_FAILED},
        {text("locked.dat", Status::New), rt::IOS_EXISTS},  // a read-only file is not replaced
        {binary("LOCKED.DAT", Status::New), rt::IOS_EXISTS},
        {text("NOSUCH\\A.TXT", Status::New), rt::IOS_OPEN_FAILED},
        {text("AUX"), rt::IOS_DEVICE},
        {text("COM1:", Status::New), rt::IOS_DEVICE},
        {binary("com3"), rt::IOS_DEVICE},
        {direct("D.DA", 0, Status::New), rt::IOS_OPEN_FAILED},
        {text("   ", Status::Old), rt::IOS_NOT_FOUND},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::open(12, c.spec), c.status) << c.spec.name;
        EXPECT_FALSE(rt::is_open(12)) << c.spec.name;
    }
    // New would empty a file it may replace, so the unchanged text shows that the refusals came
    // before any truncation.
    EXPECT_EQ(read("LOCKED.DAT"), "KEEP ME\n");
    EXPECT_FALSE(file_exists("MISSING.TXT"));
    EXPECT_FALSE(file_exists("D.DA"));
}

TEST_F(Units, NewReplacesAnExistingFileFoundWhateverItsCase) {
    // The old text is longer than the new, so bytes left over from it would show in the final
    // comparison.
    write("report.lis", "OLD LINE\nOLD LINE 2\n");
    ASSERT_EQ(rt::open(10, text("REPORT.LIS", Status::New)), rt::IOS_OK);
    // The unit reports the spelling found on disk, not the one asked for.
    EXPECT_EQ(rt::unit_path(10), "report.lis");
    ASSERT_EQ(rt::write_line(10, "NEW"), rt::IOS_OK);
    ASSERT_EQ(rt::close(10), rt::IOS_OK);
    EXPECT_EQ(read("report.lis"), "NEW\n");
    // A second file that differs only in case would make later lookups of this DOS name ambiguous.
    EXPECT_FALSE(file_exists("REPORT.LIS"));
}

TEST_F(Units, OldOpensTheRealPathFoundByCaseOrTheRoot) {
    ::mkdir("Sub", 0777);
    write("Sub/Inner.Dat", "IN SUB\n");
    write(root_ + "/HELPTEXT", "FROM ROOT\n");
    write(root_ + "/both.txt", "ROOT COPY\n");
    write("BOTH.TXT", "WORK COPY\n");
    struct Case {
        std::string name, path, first_line;
    };
    // Each part of a name is matched without regard to case, and the backslash separates folders.
    // A bare name is tried in the working folder and then in the root; a leading backslash goes
    // straight to the root. That is why "Both.Txt" and "\BOTH.TXT" reach different files here.
    const Case cases[] = {
        {"SUB\\INNER.DAT", "Sub/Inner.Dat", "IN SUB"},
        {"helptext", root_ + "/HELPTEXT", "FROM ROOT"},
        {"Both.Txt", "BOTH.TXT", "WORK COPY"},  // the working folder first
        {"\\BOTH.TXT", root_ + "/both.txt", "ROOT COPY"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(rt::open(11, text(c.name, Status::Old)), rt::IOS_OK) << c.name;
        // A file in the working folder gives a relative path, and one from the root gives the
        // root's full path.
        EXPECT_EQ(rt::unit_path(11), c.path);
        std::string line;
        EXPECT_EQ(rt::read_line(11, line), rt::IOS_OK);
        EXPECT_EQ(line, c.first_line);
        EXPECT_EQ(rt::close(11), rt::IOS_OK);
    }
}

TEST_F(Units, UnknownOpensAnExistingFileOrCreatesOne) {
    write("KEEP.TXT", "FIRST\nSECOND\n");
    ASSERT_EQ(rt::open(9, text("keep.txt")), rt::IOS_OK);
    std::string line;
    EXPECT_EQ(rt::read_line(9, line), rt::IOS_OK);
    EXPECT_EQ(line, "FIRST");
    EXPECT_EQ(rt::close(9), rt::IOS_OK);
    // An open with Unknown followed by a read and a close must leave an existing file as it was;
    // only a missing file is created.
    EXPECT_EQ(read("KEEP.TXT"), "FIRST\nSECOND\n");

    ASSERT_EQ(rt::open(9, text("Fresh.Txt")), rt::IOS_OK);
    EXPECT_EQ(rt::write_line(9, "X"), rt::IOS_OK);
    EXPECT_EQ(rt::close(9), rt::IOS_OK);
    // A file that is created takes the case of the name as it was given, here mixed case.
    EXPECT_EQ(read("Fresh.Txt"), "X\n");
}

TEST_F(Units, CloseKeepsOrDeletes) {
    ASSERT_EQ(rt::open(8, text("GONE.TXT", Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::write_line(8, "DATA"), rt::IOS_OK);
    // The second argument asks for the file to be deleted. The line just written goes with it.
    EXPECT_EQ(rt::close(8, true), rt::IOS_OK);
    EXPECT_FALSE(file_exists("GONE.TXT"));

    ASSERT_EQ(rt::open(8, binary("KEPT.BIN", Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::write_binary(8, Bytes{1, 2}), rt::IOS_OK);
    EXPECT_EQ(rt::close(8, false), rt::IOS_OK);
    // Two data bytes and a length word of four bytes on each side make 10.
    EXPECT_EQ(read("KEPT.BIN").size(), 10u);

    // A file found through the DOS root is never deleted there.
    write(root_ + "/SHARED.DAT", "SHARED\n");
    ASSERT_EQ(rt::open(8, text("SHARED.DAT", Status::Old)), rt::IOS_OK);
    // The name is a bare one, so the refusal is IOS_DELETE_FAILED; TheDosRootIsReadOnly gets
    // IOS_ROOT_READ_ONLY for a name that gives the root outright. In both cases the close itself
    // takes place, and the unit is free afterwards.
    EXPECT_EQ(rt::close(8, true), rt::IOS_DELETE_FAILED);
    EXPECT_FALSE(rt::is_open(8));
    EXPECT_EQ(read(root_ + "/SHARED.DAT"), "SHARED\n");
}

// --- text lines ---

TEST_F(Units, LinesEndWithLfAndComeBackAsWritten) {
    ASSERT_EQ(rt::open(10, text("LINES.TXT", Status::New)), rt::IOS_OK);
    const std::vector<std::string> lines = {"FIRST LINE", "", "  INDENTED  ", std::string(300, 'X')};
    for (const auto& l : lines) ASSERT_EQ(rt::write_line(10, l), rt::IOS_OK);
    ASSERT_EQ(rt::write_bytes(10, "\x1b" "E"), rt::IOS_OK);  // raw bytes, no record end
    ASSERT_EQ(rt::write_line(10, "TAIL"), rt::IOS_OK);
    ASSERT_EQ(rt::close(10), rt::IOS_OK);
    // The raw bytes end no record, so the next line continues them and both come back as one line.
    // The literals are split after \x1b because E is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(read("LINES.TXT"), "FIRST LINE\n\n  INDENTED  \n" + std::string(300, 'X') + "\n\x1b" "ETAIL\n");

    ASSERT_EQ(rt::open(10, text("LINES.TXT", Status::Old)), rt::IOS_OK);
    int end = 0;
    auto got = all_lines(10, end);
    EXPECT_EQ(end, rt::IOS_END);
    auto expected = lines;
    expected.push_back("\x1b" "ETAIL");
    EXPECT_EQ(got, expected);
    std::string line = "UNTOUCHED";
    EXPECT_EQ(rt::read_line(10, line), rt::IOS_END);  // stays at the end
    // A read that meets the end leaves the caller's string alone, so old text in it must not be
    // taken for a new line; only the status tells.
    EXPECT_EQ(line, "UNTOUCHED");
}

TEST_F(Units, TextInputDropsATrailingCrAndEndsAtControlZ) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // One CR is dropped where a line ends, be it at a line feed, at Control-Z or at the end of the
    // file: "ONE\r\r\n" keeps its first CR. Control-Z ends the input wherever it stands, and text
    // before it on the same line still counts as a line. An empty file has no lines, while "\n\n"
    // has two empty ones.
    const Case cases[] = {
        {"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
        {"ONE\r\r\n", {"ONE\r"}},  // one CR only
        {"A\rB\n", {"A\rB"}},      // a CR inside the line stays
        {"ONE\nTWO", {"ONE", "TWO"}},
        {"ONE\r\nTWO\r", {"ONE", "TWO"}},
        {"ONE\n\x1aTWO\n", {"ONE"}},
        {"ONE\r\n\x1a", {"ONE"}},
        {"ONE\x1a", {"ONE"}},
        {"ONE\r\x1aXX\n", {"ONE"}},
        {"\x1a", {}},
        {"", {}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        write("IN.TXT", c.bytes);
        ASSERT_EQ(rt::open(13, text("IN.TXT", Status::Old)), rt::IOS_OK);
        int end = 0;
        EXPECT_EQ(all_lines(13, end), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_EQ(end, rt::IOS_END);
        EXPECT_EQ(rt::close(13), rt::IOS_OK);
    }
}

TEST_F(Units, LongFilesReadInOnePass) {
    // Lines across many read-ahead chunks, with CR LF ends split anywhere.
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "LINE " + std::to_string(i) + std::string(i % 97, '.') + "\r\n";
    write("BIG.TXT", bytes);
    ASSERT_EQ(rt::open(13, text("BIG.TXT", Status::Old)), rt::IOS_OK);
    std::string line;
    for (int i = 0; i < 20000; ++i) {
        // ASSERT stops at the first wrong line; one slip would otherwise report thousands of
        // failures after it.
        ASSERT_EQ(rt::read_line(13, line), rt::IOS_OK);
        ASSERT_EQ(line, "LINE " + std::to_string(i) + std::string(i % 97, '.'));
    }
    EXPECT_EQ(rt::read_line(13, line), rt::IOS_END);
}

TEST_F(Units, AppendWritesAfterTheLastLine) {
    struct Case {
        std::string before, after;
    };
    // Control-Z and whatever follows it are cut off before the new line is written; left in place,
    // the mark would hide the appended line from every later read. Existing CR LF ends stay, and
    // the new line gets only a line feed, so "L1\r\n\x1a" becomes "L1\r\nL3\n".
    const Case cases[] = {
        {"L1\nL2\n", "L1\nL2\nL3\n"},
        {"L1\nL2", "L1\nL2\nL3\n"},  // a last line without its end gets one
        {"L1\r\n\x1a", "L1\r\nL3\n"},
        {"L1\r\n\x1aGARBAGE\n", "L1\r\nL3\n"},
        {"", "L3\n"},
    };
    for (const auto& c : cases) {
        write("LOG.TXT", c.before);
        // The lower-case name must find LOG.TXT; with Old, an append creates nothing when the
        // lookup fails.
        ASSERT_EQ(rt::open(14, text("log.txt", Status::Old, true)), rt::IOS_OK);
        ASSERT_EQ(rt::write_line(14, "L3"), rt::IOS_OK);
        ASSERT_EQ(rt::close(14), rt::IOS_OK);
        EXPECT_EQ(read("LOG.TXT"), c.after) << testing::PrintToString(c.before);
    }
}

TEST_F(Units, RewindAndBackspaceOnText) {
    write("R.TXT", "A\nBB\nCCC\n");
    ASSERT_EQ(rt::open(15, text("R.TXT", Status::Old)), rt::IOS_OK);
    std::string line;
    ASSERT_EQ(rt::read_line(15, line), rt::IOS_OK);
    // After one read the unit stands before BB; one step back puts it before A again.
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(line, "A");
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(line, "CCC");
    // Meeting the end counts as passing a record of its own, and the next backspace has to undo
    // that first.
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_END);
    // Back over the end, then over the last line.
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_END);
    // Three steps from the end: over the end itself, over CCC and over BB, so that BB is read
    // next.
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(line, "BB");
    EXPECT_EQ(rt::rewind(15), rt::IOS_OK);
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);  // at the start: stays there
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(line, "A");
    // A write makes its record the last one.
    ASSERT_EQ(rt::write_line(15, "NEW"), rt::IOS_OK);
    // The write came after A was read, so BB and CCC are gone from the file and nothing follows
    // NEW.
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_END);
    ASSERT_EQ(rt::rewind(15), rt::IOS_OK);
    int end = 0;
    // This read runs into the end, yet the write of X after it is accepted and lands behind NEW; a
    // program may read a file through and then go on writing.
    EXPECT_EQ(all_lines(15, end), (std::vector<std::string>{"A", "NEW"}));
    // Backspace over a record just written replaces it.
    ASSERT_EQ(rt::write_line(15, "X"), rt::IOS_OK);
    ASSERT_EQ(rt::backspace(15), rt::IOS_OK);
    ASSERT_EQ(rt::write_line(15, "Y"), rt::IOS_OK);
    ASSERT_EQ(rt::close(15), rt::IOS_OK);
    // Y stands where X was: a backspace over a fresh record followed by a write leaves no trace of
    // the first one.
    EXPECT_EQ(read("R.TXT"), "A\nNEW\nY\n");

    // A last line without a line end steps back as well.
    write("S.TXT", "ONE\nTWO");
    ASSERT_EQ(rt::open(15, text("S.TXT", Status::Old)), rt::IOS_OK);
    all_lines(15, end);
    // The first step goes back over the end that all_lines met, the second over TWO, although no
    // line feed closes it.
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::backspace(15), rt::IOS_OK);
    EXPECT_EQ(rt::read_line(15, line), rt::IOS_OK);
    EXPECT_EQ(line, "TWO");
}

TEST_F(Units, ReadOnlyFileReadsButRefusesWrites) {
    write("RO.TXT", "LINE\n");
    ::chmod("RO.TXT", 0444);
    ASSERT_EQ(rt::open(16, text("RO.TXT", Status::Old)), rt::IOS_OK);
    // The answer must be no for the super-user as well, so this check stands outside the
    // conditions on the user id below, where the system might let the write through.
    EXPECT_FALSE(rt::writable(16)) << "a program can ask before it writes";
    std::string line;
    EXPECT_EQ(rt::read_line(16, line), rt::IOS_OK);
    EXPECT_EQ(line, "LINE");
    if (::geteuid() != 0) {  // the super-user may write any file
        EXPECT_EQ(rt::write_line(16, "MORE"), rt::IOS_WRITE_ERROR);
    }
    // The refused write leaves no failure behind on the unit, so the close succeeds, unlike after
    // a buffer that could not be written out.
    EXPECT_EQ(rt::close(16), rt::IOS_OK);
    if (::geteuid() != 0) {
        EXPECT_EQ(read("RO.TXT"), "LINE\n");
    }
    EXPECT_FALSE(rt::writable(16)) << "closed";
    ASSERT_EQ(rt::open(16, text("RW.TXT", Status::New)), rt::IOS_OK);
    EXPECT_TRUE(rt::writable(16));
    EXPECT_EQ(rt::close(16), rt::IOS_OK);
}

TEST_F(Units, ListDirectedReadSkipsEmptyLines) {
    // The nine lines hold, in order: two blank ones, "12.5, 3", an empty one, "-4 /", "ABC", "7",
    // "2.25E1" and an empty one. Each read below skips blank lines and then uses up one whole
    // line, whatever it took from it.
    write("VALUES.TXT", "\n   \n 12.5, 3\n\n-4 /\nABC\n7\n  2.25E1\n\n");
    ASSERT_EQ(rt::open(17, text("VALUES.TXT", Status::Old)), rt::IOS_OK);
    double d = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    float f = 0;
    EXPECT_EQ(rt::read_list(17, d), rt::IOS_OK);
    EXPECT_EQ(d, 12.5);  // the rest of its line (", 3") is passed over
    // The slash ends the list, and what follows the value on the line is dropped.
    EXPECT_EQ(rt::read_list(17, i16), rt::IOS_OK);
    EXPECT_EQ(i16, -4);
    EXPECT_EQ(rt::read_list(17, i32), rt::IOS_BAD_VALUE);  // "ABC", its line used up
    // The bad value did not block the unit: its line counts as read, and the next read starts at
    // "7".
    EXPECT_EQ(rt::read_list(17, i32), rt::IOS_OK);
    EXPECT_EQ(i32, 7);
    EXPECT_EQ(rt::read_list(17, f), rt::IOS_OK);
    // 2.25E1 is 22.5, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(f, 22.5f);
    EXPECT_EQ(rt::read_list(17, d), rt::IOS_END);  // only an empty line was left
}

TEST_F(Units, FormattedAndListDirectedRecords) {
    ASSERT_EQ(rt::open(18, text("FMT.TXT", Status::New)), rt::IOS_OK);
    // 1X gives a blank, A the two letters and I5 the number in five columns: " AB   42".
    EXPECT_EQ(rt::write_formatted(18, "(1X,A,I5)", {"AB", 42}), rt::IOS_OK);
    // The slash in the layout ends a record, so one call writes two lines: 7 in three columns,
    // then 2.5 with two decimals in six.
    EXPECT_EQ(rt::write_formatted(18, "(I3,/,F6.2)", {7, 2.5}), rt::IOS_OK);
    EXPECT_EQ(rt::write_list(18, {1, 2.5, "X"}), rt::IOS_OK);
    // The records the layout completed before its fault are written.
    EXPECT_EQ(rt::write_formatted(18, "(I3,/,I3)", {9, "TEXT"}), rt::IOS_LAYOUT_MISMATCH);
    ASSERT_EQ(rt::close(18), rt::IOS_OK);
    // The list-directed line starts with a blank of its own. The last line comes from the call
    // that failed: "  9" was complete at the slash, and the record with the mismatch left nothing.
    EXPECT_EQ(read("FMT.TXT"), " AB   42\n  7\n  2.50\n 1 2.5 X\n  9\n");

    write("IN.TXT", "  12  3.5\r\nNAME\n\x1aLOST\n");
    ASSERT_EQ(rt::open(18, text("IN.TXT", Status::Old)), rt::IOS_OK);
    std::int32_t n = 0;
    double x = 0;
    std::string name;
    // I4 takes "  12" and F5.1 takes the next five characters, "  3.5". The slash moves on to the
    // second line for the name, and the CR of the first line never reaches a field.
    EXPECT_EQ(rt::read_formatted(18, "(I4,F5.1,/,A)", {n, x, name}), rt::IOS_OK);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(name, "NAME");
    // Control-Z ends formatted input just as it ends plain lines, so "LOST" is never delivered.
    EXPECT_EQ(rt::read_formatted(18, "(A)", {name}), rt::IOS_END);
}

// --- binary framed records ---

TEST_F(Units, BinaryRecordsAreFramedByLengthWordsOnDisk) {
    Bytes picture(720);
    // Seven is odd, so the pattern runs through all 256 byte values, among them CR, LF and
    // Control-Z. Binary records must carry these as plain data.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(rt::open(20, binary("PIC.BIN", Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::write_binary(20, Bytes{1, 2, 3}), rt::IOS_OK);
    // An empty record is a real record: it takes eight bytes on disk and is read back as one.
    ASSERT_EQ(rt::write_binary(20, Bytes{}), rt::IOS_OK);
    ASSERT_EQ(rt::write_binary(20, picture), rt::IOS_OK);
    ASSERT_EQ(rt::close(20), rt::IOS_OK);

    // Layout: word 11 at 0, data 4..6, word at 7; word 8 at 11 and 15;
    // word 728 at 19, data 23..742, word at 743; 747 bytes in all.
    std::string disk = read("PIC.BIN");
    ASSERT_EQ(disk.size(), 747u);
    // A length word counts the data and both words, so three bytes of data give 11.
    EXPECT_EQ(disk.substr(0, 11), word(11) + "\x01\x02\x03" + word(11));
    EXPECT_EQ(disk.substr(11, 8), word(8) + word(8));
    // 720 and 8 make 728, or 0x2D8. The bytes are spelled out here so that the order on disk is
    // checked without the help of word().
    EXPECT_EQ(disk.substr(19, 4), std::string("\xD8\x02\x00\x00", 4));  // 728
    EXPECT_EQ(disk.substr(23, 720), str(picture));
    EXPECT_EQ(disk.substr(743, 4), word(728));

    ASSERT_EQ(rt::open(20, binary("PIC.BIN", Status::Old)), rt::IOS_OK);
    Bytes got;
    EXPECT_EQ(rt::read_binary(20, got), rt::IOS_OK);
    EXPECT_EQ(got, (Bytes{1, 2, 3}));
    EXPECT_EQ(rt::read_binary(20, got), rt::IOS_OK);
    // The vector still held the three bytes of the record before; an empty record must clear it.
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(rt::read_binary(20, got), rt::IOS_OK);
    EXPECT_EQ(got, picture);
    EXPECT_EQ(rt::read_binary(20, got), rt::IOS_END);
    EXPECT_EQ(rt::read_binary(20, got), rt::IOS_END);
}

TEST_F(Units, BinaryReadsOfPartOrMoreThanARecord) {
    // Three records of 3, 2 and 1 data bytes, each word being the data length plus 8.
    write("P.BIN", word(11) + "\x01\x02\x03" + word(11) + word(10) + "\x04\x05" + word(10) + word(9) + "\x06" +
                       word(9));
    ASSERT_EQ(rt::open(21, binary("P.BIN", Status::Old)), rt::IOS_OK);
    Bytes two(2), three(3);
    // Given a span, the read wants exactly as many bytes as the span holds; given the vector
    // itself, as in the test before, it takes the record's own length.
    EXPECT_EQ(rt::read_binary(21, std::span<std::uint8_t>(two)), rt::IOS_OK);  // the rest is skipped
    EXPECT_EQ(two, (Bytes{1, 2}));
    EXPECT_EQ(rt::read_binary(21, std::span<std::uint8_t>(three)), rt::IOS_SHORT_RECORD);  // consumed
    Bytes one(1);
    // The record that was too short has been passed over, so this read gets the third record and
    // not the second one again.
    EXPECT_EQ(rt::read_binary(21, std::span<std::uint8_t>(one)), rt::IOS_OK);
    EXPECT_EQ(one, (Bytes{6}));
    EXPECT_EQ(rt::read_binary(21, std::span<std::uint8_t>(one)), rt::IOS_END);
}

TEST_F(Units, BadFramesAreReadErrorsNeverData) {
    const std::string good = word(11) + "ABC" + word(11);
    struct Case {
        const char* what;
        std::string bytes;
        int first, second;  // statuses of two reads
    };
    // A frame counts only if both words agree, are at least 8 and fit in the file. "HELLO WORLD"
    // fails because its first four letters, low byte first, give the length 0x4C4C4548. The second
    // read of a bad frame fails again: the unit does not move on to look for a later record.
    const Case cases[] = {
        {"empty file", "", rt::IOS_END, rt::IOS_END},
        {"words disagree", word(11) + "ABC" + word(12), rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"trailing word missing", word(11) + "ABC", rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"truncated data", word(11) + "AB", rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"part of a word", std::string("\x0b\x00", 2), rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"word below 8", word(4) + word(4), rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"huge word", word(0x7FFFFFF0u) + "ABC" + word(11), rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"text file", "HELLO WORLD\n", rt::IOS_BAD_FRAME, rt::IOS_BAD_FRAME},
        {"good then garbage", good + "XY", rt::IOS_OK, rt::IOS_BAD_FRAME},
        {"good then good", good + good, rt::IOS_OK, rt::IOS_OK},
    };
    for (const auto& c : cases) {
        write("F.BIN", c.bytes);
        ASSERT_EQ(rt::open(22, binary("F.BIN", Status::Old)), rt::IOS_OK);
        // The two nines are a marker: a read that fails must leave them, so that a caller never
        // sees part of a damaged record.
        Bytes got = {9, 9};
        int first = rt::read_binary(22, got);
        EXPECT_EQ(first, c.first) << c.what;
        if (first == rt::IOS_OK) {
            EXPECT_EQ(str(got), "ABC") << c.what;
        }
        if (first != rt::IOS_OK) {
            EXPECT_EQ(got, (Bytes{9, 9})) << c.what;
        }
        EXPECT_EQ(rt::read_binary(22, got), c.second) << c.what;
        EXPECT_EQ(rt::close(22), rt::IOS_OK);
    }
}

TEST_F(Units, RewindAndBackspaceOnBinary) {
    ASSERT_EQ(rt::open(23, binary("B.BIN", Status::New)), rt::IOS_OK);
    // Record i holds i bytes of value i, so both length and content show which record came back.
    for (std::uint8_t i = 1; i <= 3; ++i) ASSERT_EQ(rt::write_binary(23, Bytes(i, i)), rt::IOS_OK);
    ASSERT_EQ(rt::rewind(23), rt::IOS_OK);
    Bytes got;
    ASSERT_EQ(rt::read_binary(23, got), rt::IOS_OK);
    ASSERT_EQ(rt::backspace(23), rt::IOS_OK);
    ASSERT_EQ(rt::read_binary(23, got), rt::IOS_OK);
    EXPECT_EQ(got, Bytes(1, 1));
    ASSERT_EQ(rt::read_binary(23, got), rt::IOS_OK);
    ASSERT_EQ(rt::read_binary(23, got), rt::IOS_OK);
    EXPECT_EQ(got, Bytes(3, 3));
    EXPECT_EQ(rt::read_binary(23, got), rt::IOS_END);
    ASSERT_EQ(rt::backspace(23), rt::IOS_OK);  // over the end
    ASSERT_EQ(rt::backspace(23), rt::IOS_OK);  // over record 3
    ASSERT_EQ(rt::backspace(23), rt::IOS_OK);  // over record 2
    // Three steps back from the end leave the unit before record 2.
    ASSERT_EQ(rt::read_binary(23, got), rt::IOS_OK);
    EXPECT_EQ(got, Bytes(2, 2));
    // Writing after record 2 makes the new record the last.
    ASSERT_EQ(rt::write_binary(23, Bytes{7}), rt::IOS_OK);
    ASSERT_EQ(rt::close(23), rt::IOS_OK);
    // Record 3 is gone: the write after record 2 cut the file there, and the single byte 7
    // follows.
    EXPECT_EQ(read("B.BIN"), word(9) + "\x01" + word(9) + word(10) + "\x02\x02" + word(10) + word(9) + "\x07" + word(9));
}

TEST_F(Units, AppendOnBinaryWritesAfterTheLastRecord) {
    write("A.BIN", word(9) + "\x01" + word(9));
    OpenSpec spec = binary("A.BIN", Status::Old);
    // binary() takes no append argument, so the flag is set on the finished spec.
    spec.append = true;
    ASSERT_EQ(rt::open(24, spec), rt::IOS_OK);
    ASSERT_EQ(rt::write_binary(24, Bytes{2}), rt::IOS_OK);
    EXPECT_EQ(rt::close(24), rt::IOS_OK);
    EXPECT_EQ(read("A.BIN"), word(9) + "\x01" + word(9) + word(9) + "\x02" + word(9));
}

// --- direct access ---

TEST_F(Units, DirectRecordsSitAtFixedOffsetsWithPadding) {
    ASSERT_EQ(rt::open(25, direct("D.DA", 8, Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::write_direct(25, 3, bytes("CCCCCCCC")), rt::IOS_OK);  // extends the file
    EXPECT_EQ(rt::flush(25), rt::IOS_OK);
    // Record 3 starts at (3 - 1) * 8 = 16. The two records before it were never written and are
    // zeros in the file.
    EXPECT_EQ(read("D.DA"), std::string(16, '\0') + "CCCCCCCC");
    EXPECT_EQ(rt::write_direct(25, 1, bytes("AAA")), rt::IOS_OK);  // padded with zeros
    EXPECT_EQ(rt::write_direct(25, 2, bytes("BBBBBBBBB")), rt::IOS_LONG_RECORD);
    EXPECT_EQ(rt::write_direct(25, 0, bytes("X")), rt::IOS_BAD_RECNO);
    EXPECT_EQ(rt::write_direct(25, -5, bytes("X")), rt::IOS_BAD_RECNO);
    EXPECT_EQ(rt::flush(25), rt::IOS_OK);
    // The refused nine bytes left record 2 as it was, all zeros. The explicit length of 8 keeps
    // the zeros of the literal, which would otherwise end the string after AAA.
    EXPECT_EQ(read("D.DA"), std::string("AAA\0\0\0\0\0", 8) + std::string(8, '\0') + "CCCCCCCC");

    Bytes rec(8), part(4), more(9);
    EXPECT_EQ(rt::read_direct(25, 1, rec), rt::IOS_OK);
    EXPECT_EQ(str(rec), std::string("AAA\0\0\0\0\0", 8));
    // A buffer shorter than the record is filled with the record's first bytes; only one longer
    // than the record is an error, as the nine bytes below show.
    EXPECT_EQ(rt::read_direct(25, 3, part), rt::IOS_OK);
    EXPECT_EQ(str(part), "CCCC");
    EXPECT_EQ(rt::read_direct(25, 2, rec), rt::IOS_OK);
    EXPECT_EQ(rec, Bytes(8, 0));
    EXPECT_EQ(rt::read_direct(25, 1, more), rt::IOS_SHORT_RECORD);
    EXPECT_EQ(rt::read_direct(25, 4, rec), rt::IOS_PAST_END);
    EXPECT_EQ(rt::read_direct(25, 0, rec), rt::IOS_BAD_RECNO);
    EXPECT_EQ(rt::close(25), rt::IOS_OK);

    // A record only partly in the file is beyond its end.
    write("SHORT.DA", std::string(20, 'Z'));
    ASSERT_EQ(rt::open(25, direct("short.da", 8, Status::Old)), rt::IOS_OK);
    EXPECT_EQ(rt::read_direct(25, 2, rec), rt::IOS_OK);
    rec.assign(8, 1);
    EXPECT_EQ(rt::read_direct(25, 3, rec), rt::IOS_PAST_END);
    EXPECT_EQ(rec, Bytes(8, 1));  // nothing taken from the partial record
}

// The forms that put records on the disk write them out first: a direct
// record and a line held in memory are in the files afterwards, one unit's
// alone or every unit's.
TEST_F(Units, RecordsPutOnTheDiskAreInTheFiles) {
    ASSERT_EQ(rt::open(25, direct("D.DA", 4, Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::open(26, text("T.TXT", Status::New)), rt::IOS_OK);
    // Record 2 is written before record 1, so the file first shows four zeros and then the data.
    ASSERT_EQ(rt::write_direct(25, 2, bytes("BBBB")), rt::IOS_OK);
    ASSERT_EQ(rt::write_line(26, "LINE 1"), rt::IOS_OK);
    EXPECT_EQ(read("D.DA"), "");  // held in memory
    EXPECT_EQ(rt::flush_to_disk(25), rt::IOS_OK);
    EXPECT_EQ(read("D.DA"), std::string(4, '\0') + "BBBB");
    EXPECT_EQ(read("T.TXT"), "");  // the other unit's line is not yet out
    ASSERT_EQ(rt::write_direct(25, 1, bytes("AAAA")), rt::IOS_OK);
    EXPECT_EQ(rt::flush_all_to_disk(), rt::IOS_OK);
    EXPECT_EQ(read("D.DA"), "AAAABBBB");
    EXPECT_EQ(read("T.TXT"), "LINE 1\n");
    // The screen has no disk file behind it, but asking for it is no error, so callers need not
    // tell the units apart.
    EXPECT_EQ(rt::flush_to_disk(rt::kScreen), rt::IOS_OK);
    EXPECT_EQ(rt::close(25), rt::IOS_OK);
    EXPECT_EQ(rt::close(26), rt::IOS_OK);
    EXPECT_EQ(rt::flush_to_disk(25), rt::IOS_NOT_OPEN);
}

// A run of records written or read in one call is the records one by one:
// the same bytes at the same offsets, the same statuses, and a read that
// passes the file's end names the first record beyond it.
TEST_F(Units, RunsOfDirectRecordsAreTheRecordsOneByOne) {
    write("OLD.DA", "AAAABBBBCCCC");
    ASSERT_EQ(rt::open(25, direct("OLD.DA", 4, Status::Old)), rt::IOS_OK);
    Bytes two(8);
    EXPECT_EQ(rt::read_direct_records(25, 2, two), rt::IOS_OK);  // the first read of the file
    EXPECT_EQ(str(two), "BBBBCCCC");
    // The run replaces record 3 and adds record 4, crossing the old end in one call.
    EXPECT_EQ(rt::write_direct_records(25, 3, bytes("DDDDEEEE")), rt::IOS_OK);  // over the end
    // Five bytes are not a whole number of records of 4. The run is refused as a whole, and the
    // contents checked below show that not even its first record was written.
    EXPECT_EQ(rt::write_direct_records(25, 1, bytes("XXXXX")), rt::IOS_LONG_RECORD);
    EXPECT_EQ(rt::write_direct_records(25, 0, bytes("XXXX")), rt::IOS_BAD_RECNO);
    // Record 6 lies beyond the end, but an empty run must not extend the file to reach it.
    EXPECT_EQ(rt::write_direct_records(25, 6, Bytes{}), rt::IOS_OK);  // nothing: the file stays
    EXPECT_EQ(rt::flush(25), rt::IOS_OK);
    EXPECT_EQ(read("OLD.DA"), "AAAABBBBDDDDEEEE");

    Bytes three(12, 1);
    EXPECT_EQ(rt::read_direct_records(25, 3, three), rt::IOS_PAST_END);
    // The run asked for records 3 to 5 and the file holds four, so 5 is the first one missing.
    EXPECT_EQ(rt::last_failure().record, 5);
    Bytes odd(6);
    // Six bytes end in the middle of the second record; for a read this is IOS_SHORT_RECORD, where
    // a write gives IOS_LONG_RECORD.
    EXPECT_EQ(rt::read_direct_records(25, 1, odd), rt::IOS_SHORT_RECORD);
    EXPECT_EQ(rt::read_direct_records(25, -1, two), rt::IOS_BAD_RECNO);
    EXPECT_EQ(rt::read_direct_records(25, 1, three), rt::IOS_OK);
    EXPECT_EQ(str(three), "AAAABBBBDDDD");
    EXPECT_EQ(rt::close(25), rt::IOS_OK);

    // A new file written as a run from its third record: zeros before it.
    ASSERT_EQ(rt::open(25, direct("NEW.DA", 4, Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::write_direct_records(25, 3, bytes("FFFFGGGG")), rt::IOS_OK);
    EXPECT_EQ(rt::close(25), rt::IOS_OK);
    EXPECT_EQ(read("NEW.DA"), std::string(8, '\0') + "FFFFGGGG");
}

// Records held in memory are seen where they are, as the reads would give
// them; a range the file does not hold whole, a unit of another kind or
// one not open shows nothing.
TEST_F(Units, HeldRecordsAreSeenWithoutACopy) {
    write("OLD.DA", "AAAABBBBCCCC");
    ASSERT_EQ(rt::open(25, direct("OLD.DA", 4, Status::Old)), rt::IOS_OK);
    // The view is copied into a string at once, so none is kept across the later write or close.
    // An empty string stands for "nothing shown".
    const auto seen = [](int first, int count) {
        const std::span<const std::uint8_t> v = rt::held_direct_records(25, first, count);
        return std::string(v.begin(), v.end());
    };
    EXPECT_EQ(seen(1, 3), "AAAABBBBCCCC");
    EXPECT_EQ(seen(2, 2), "BBBBCCCC");
    // Record 3 is there and record 4 is not: the range is shown whole or not at all, never cut to
    // what exists.
    EXPECT_EQ(seen(3, 2), "");  // past the end
    EXPECT_EQ(seen(0, 1), "");
    EXPECT_EQ(seen(1, 0), "");
    ASSERT_EQ(rt::write_direct(25, 4, bytes("DDDD")), rt::IOS_OK);
    EXPECT_EQ(seen(3, 2), "CCCCDDDD");  // as written, before it is on disk
    EXPECT_EQ(rt::close(25), rt::IOS_OK);
    EXPECT_EQ(seen(1, 1), "");
    ASSERT_EQ(rt::open(26, text("T.TXT", Status::New)), rt::IOS_OK);
    EXPECT_TRUE(rt::held_direct_records(26, 1, 1).empty());
    EXPECT_EQ(rt::close(26), rt::IOS_OK);
}

// Records cost memory, not system calls: ten thousand direct records
// written and read back in any order, and ten thousand lines, take a handful
// of calls in all; everything is on disk after the close.
TEST_F(Units, TenThousandRecordsCostNoSystemCallEach) {
    constexpr int kRecords = 10000, kLength = 64;
    const long before = testkit::io_system_calls();
    ASSERT_EQ(rt::open(26, direct("WORK.DA", kLength, Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::open(27, text("WORK.TXT", Status::New)), rt::IOS_OK);
    Bytes rec(kLength);
    for (int r = 1; r <= kRecords; ++r) {
        // The first byte depends on the record number and the rest count up from it, modulo 256,
        // so a record returned for its neighbour is noticed.
        for (int i = 0; i < kLength; ++i) rec[i] = static_cast<std::uint8_t>(r * 31 + i);
        ASSERT_EQ(rt::write_direct(26, r, rec), rt::IOS_OK);
        ASSERT_EQ(rt::write_line(27, "LINE " + std::to_string(r)), rt::IOS_OK);
    }
    // Reading backwards makes each record come before the one just read, which reading ahead
    // through the file would not help.
    for (int r = kRecords; r >= 1; --r) {
        ASSERT_EQ(rt::read_direct(26, r, rec), rt::IOS_OK);
        ASSERT_EQ(rec[0], static_cast<std::uint8_t>(r * 31));
        ASSERT_EQ(rec[kLength - 1], static_cast<std::uint8_t>(r * 31 + kLength - 1));
    }
    EXPECT_EQ(rt::close(26), rt::IOS_OK);
    EXPECT_EQ(rt::close(27), rt::IOS_OK);
    // Counted after both closes, so that the calls which finally write the buffers out are
    // included.
    const long after = testkit::io_system_calls();
    // A negative count means that the system gives no such figure; the limit is then not checked,
    // and the contents still are.
    if (before >= 0) {
        EXPECT_LT(after - before, 20);
    }
    const std::string all = read("WORK.DA");
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kRecords * kLength));
    for (int r = 1; r <= kRecords; ++r)
        ASSERT_EQ(static_cast<std::uint8_t>(all[static_cast<std::size_t>((r - 1) * kLength)]), static_cast<std::uint8_t>(r * 31));
    EXPECT_EQ(read("WORK.TXT").substr(0, 14), "LINE 1\nLINE 2\n");
}

// A direct-access file that outgrows its 16 MiB buffer goes on record by
// record in the file itself: nothing held before is lost, and every record
// reads back.
TEST_F(Units, ADirectFileThatOutgrowsItsBufferKeepsEveryRecord) {
    // 16 MiB hold exactly 4096 records of 4096 bytes, so record 4097 is the first that does not
    // fit, and about a hundred more follow it.
    constexpr int kLength = 4096, kRecords = 4200;  // 17.2 MB
    ASSERT_EQ(rt::open(26, direct("BIG.DA", kLength, Status::New)), rt::IOS_OK);
    Bytes rec(kLength);
    auto fill = [&](int r) {
        // One byte in every 512 is set, eight in a record, and the rest stay zero. That is enough
        // to tell neighbouring records apart without filling 17 MB byte by byte.
        for (int i = 0; i < kLength; i += 512) rec[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r + i / 512);
    };
    for (int r = 1; r <= kRecords; ++r) {
        fill(r);
        ASSERT_EQ(rt::write_direct(26, r, rec), rt::IOS_OK) << r;
    }
    Bytes got(kLength);
    // The first records, the ones on both sides of the buffer's limit and the last.
    for (int r : {1, 2, 4095, 4096, 4097, 4200}) {
        fill(r);
        ASSERT_EQ(rt::read_direct(26, r, got), rt::IOS_OK) << r;
        EXPECT_EQ(got, rec) << r;
    }
    EXPECT_EQ(rt::read_direct(26, kRecords + 1, got), rt::IOS_PAST_END);
    EXPECT_EQ(rt::close(26), rt::IOS_OK);
    EXPECT_EQ(std::filesystem::file_size(work_ + "/BIG.DA"), static_cast<std::uintmax_t>(kLength) * kRecords);
}

// What another program changed in a file (at the pause) is seen after the
// buffers are written out and forgotten; what the run wrote before is there.
TEST_F(Units, AfterFlushAndForgetTheFilesAreReadAsOnDisk) {
    ASSERT_EQ(rt::open(26, direct("SHARED.DA", 4, Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::write_direct(26, 1, bytes("MINE")), rt::IOS_OK);
    Bytes rec(4);
    // This read has the record come from memory once before the buffers are dropped.
    ASSERT_EQ(rt::read_direct(26, 1, rec), rt::IOS_OK);
    ASSERT_EQ(rt::flush_and_forget(), rt::IOS_OK);
    EXPECT_EQ(read("SHARED.DA"), "MINE");
    write("SHARED.DA", "MINEYOUR");
    // The unit stayed open all along. Had it kept its old buffer, the file would seem to hold one
    // record and this read would be past the end.
    ASSERT_EQ(rt::read_direct(26, 2, rec), rt::IOS_OK);
    EXPECT_EQ(str(rec), "YOUR");
    EXPECT_EQ(rt::close(26), rt::IOS_OK);
}

// A buffer that cannot be written out fails its unit: the failure names the
// file, the first record lost and the system's reason, and comes back from
// every later write, flush and close of the unit.
TEST_F(Units, AFailedBufferFailsItsUnitUntilItIsClosed) {
    ::setenv("DOS_PRN", "/dev/full", 1);
    ASSERT_EQ(rt::open(30, text("PRN", Status::New)), rt::IOS_OK);
    // The device /dev/full refuses every write with ENOSPC, but a line that only goes to the
    // buffer succeeds; the error shows at the flush.
    EXPECT_EQ(rt::write_line(30, "ONE"), rt::IOS_OK);  // buffered
    EXPECT_EQ(rt::write_line(30, "TWO"), rt::IOS_OK);
    EXPECT_EQ(rt::flush(30), rt::IOS_WRITE_ERROR);
    const rt::IoFailure first = rt::last_failure();
    EXPECT_EQ(first.status, rt::IOS_WRITE_ERROR);
    EXPECT_EQ(first.file, "PRN");
    // Both lines were lost, and the first of them is the one named.
    EXPECT_EQ(first.record, 1);
    EXPECT_EQ(first.error_number, ENOSPC);
    EXPECT_EQ(rt::write_line(30, "THREE"), rt::IOS_WRITE_ERROR);
    // The third line is refused because of the earlier loss, so the failure still names record 1
    // and not record 3.
    EXPECT_EQ(rt::last_failure().record, 1);
    EXPECT_EQ(rt::flush_all(), rt::IOS_WRITE_ERROR);
    // The close reports the loss once more but does free the unit; otherwise the failure would
    // stay with it for the rest of the run.
    EXPECT_EQ(rt::close(30), rt::IOS_WRITE_ERROR);
    EXPECT_EQ(rt::last_failure().file, "PRN");
    // The unit is free again, and a fresh file on it works.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    ASSERT_EQ(rt::open(30, text("FRESH.TXT", Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::write_line(30, "FINE"), rt::IOS_OK);
    EXPECT_EQ(rt::close(30), rt::IOS_OK);
    EXPECT_EQ(read("FRESH.TXT"), "FINE\n");
}

// A file the system cannot read gives a read error naming the record, never
// its end.
TEST_F(Units, AReadErrorIsNoEndOfFile) {
    std::error_code no_mem;
    // On Linux, reading /proc/self/mem from offset 0 asks for memory at address 0, which is not
    // mapped, and fails with EIO. The link gives it a name in the working folder.
    std::filesystem::create_symlink("/proc/self/mem", work_ + "/MEM.TXT", no_mem);
    ASSERT_FALSE(no_mem);
    if (rt::open(31, text("MEM.TXT", Status::Old)) != rt::IOS_OK) GTEST_SKIP() << "the system gives no /proc/self/mem";
    std::string line;
    EXPECT_EQ(rt::read_line(31, line), rt::IOS_READ_ERROR);
    EXPECT_EQ(rt::last_failure().file, "MEM.TXT");
    EXPECT_EQ(rt::last_failure().record, 1);
    EXPECT_EQ(rt::last_failure().error_number, EIO);
    // A failed read loses no data of the program, so the close is a success, unlike after a failed
    // write.
    EXPECT_EQ(rt::close(31), rt::IOS_OK);
}

TEST_F(Units, OperationsOfTheWrongKindAreRefused) {
    ASSERT_EQ(rt::open(27, text("T.TXT", Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::open(28, binary("B.BIN", Status::New)), rt::IOS_OK);
    ASSERT_EQ(rt::open(29, direct("D.DA", 4, Status::New)), rt::IOS_OK);
    Bytes b(2);
    std::string line;
    // Each of the three units gets the operations of the other two kinds. The refusals depend on
    // how the unit was opened, not on what its file contains.
    EXPECT_EQ(rt::write_binary(27, b), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::write_direct(27, 1, b), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::write_line(28, "X"), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::write_formatted(28, "(I3)", {1}), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::read_line(28, line), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::read_direct(28, 1, b), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::write_bytes(29, "X"), rt::IOS_WRONG_ACCESS);
    EXPECT_EQ(rt::read_binary(29, b), rt::IOS_WRONG_ACCESS);
    // A direct-access unit has no current record to step back from.
    EXPECT_EQ(rt::backspace(29), rt::IOS_WRONG_ACCESS);
    // The console is refused as a device, a status apart from that of a file opened in another
    // way.
    EXPECT_EQ(rt::write_binary(rt::kScreen, b), rt::IOS_DEVICE);
}

// --- devices ---

TEST_F(Units, PrinterBytesAreAppendedUnchangedToItsTarget) {
    write(prn_, "EARLIER\n");
    ASSERT_EQ(rt::open(30, text("PRN", Status::New)), rt::IOS_OK);  // new never deletes a device
    // A device has no path, so nothing can mistake the printer's target for a file of the program.
    EXPECT_EQ(rt::unit_path(30), "");
    // The length is given because the third byte is zero; printer control bytes must pass with
    // nothing added, dropped or changed.
    ASSERT_EQ(rt::write_bytes(30, std::string("\x1b@\x00\xff", 4)), rt::IOS_OK);
    ASSERT_EQ(rt::write_line(30, "REPORT LINE"), rt::IOS_OK);
    std::string line;
    EXPECT_EQ(rt::read_line(30, line), rt::IOS_DEVICE);
    ASSERT_EQ(rt::close(30, true), rt::IOS_OK);  // the device is never deleted
    // A device name counts in any case and with an extension, so "lpt1.txt" is the printer and no
    // file of that name is made.
    ASSERT_EQ(rt::open(31, text("lpt1.txt")), rt::IOS_OK);
    ASSERT_EQ(rt::write_line(31, "SECOND"), rt::IOS_OK);
    EXPECT_EQ(rt::close(31), rt::IOS_OK);
    EXPECT_EQ(read(prn_), "EARLIER\n" + std::string("\x1b@\x00\xff", 4) + "REPORT LINE\nSECOND\n");
    EXPECT_EQ(rt::delete_file("PRN:"), rt::IOS_DELETE_FAILED);
    EXPECT_TRUE(file_exists(prn_));

    // Without the setting the printer is PRN.OUT in the working folder, created when missing.
    ::unsetenv("DOS_PRN");
    // Old succeeds although PRN.OUT is not there yet: the printer as a device exists, and its
    // target is created on demand.
    ASSERT_EQ(rt::open(31, text("LPT2:", Status::Old)), rt::IOS_OK);
    EXPECT_EQ(rt::write_line(31, "DEFAULT"), rt::IOS_OK);
    EXPECT_EQ(rt::close(31), rt::IOS_OK);
    EXPECT_EQ(read("PRN.OUT"), "DEFAULT\n");
}

TEST_F(Units, NulDiscardsAndReadsAsEnded) {
    // The name is recognised with an extension and behind a folder that does not exist. The unit
    // takes all three kinds of write, whichever way it was opened, where a file would answer
    // IOS_WRONG_ACCESS.
    for (OpenSpec spec : {text("NUL", Status::New), binary("nul.dat"), direct("SUB\\NUL", 8)}) {
        ASSERT_EQ(rt::open(32, spec), rt::IOS_OK) << spec.name;
        EXPECT_EQ(rt::write_line(32, "GONE"), rt::IOS_OK);
        EXPECT_EQ(rt::write_binary(32, Bytes{1}), rt::IOS_OK);
        EXPECT_EQ(rt::write_direct(32, 1, Bytes{1}), rt::IOS_OK);
        std::string line;
        Bytes got;
        EXPECT_EQ(rt::read_line(32, line), rt::IOS_END);
        EXPECT_EQ(rt::read_binary(32, got), rt::IOS_END);
        EXPECT_EQ(rt::close(32, true), rt::IOS_OK);
    }
    EXPECT_FALSE(file_exists("NUL"));
    EXPECT_FALSE(file_exists("nul.dat"));
}

// --- queries by name ---

TEST_F(Units, ExistsAnswersAsAnOpenOfAnOldFileWould) {
    write("HERE.TXT", "x");
    write(root_ + "/ROOTED.DAT", "x");
    ::mkdir("ADIR", 0777);
    ::mkdir("sub", 0777);
    struct Case {
        const char* name;
        bool exists;
    };
    // Trailing blanks do not count. The root serves as a fallback for bare names only, so
    // "SUB\ROOTED.DAT" is not found there, while a drive letter or a leading backslash names the
    // root directly. Folders and the empty name do not exist; devices do, even with an extension.
    const Case cases[] = {
        {"HERE.TXT", true},     {"here.txt  ", true},    {"ROOTED.DAT", true},   {"rooted.dat", true},
        {"\\ROOTED.DAT", true}, {"C:ROOTED.DAT", true},  {"SUB\\ROOTED.DAT", false}, {"ADIR", false},
        {"MISSING", false},     {"CON", true},           {"nul", true},          {"PRN:", true},
        {"AUX", true},          {"COM2", true},          {"LPT3.X", true},       {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::exists(c.name), c.exists) << c.name;
        int st = rt::open(33, text(c.name, Status::Old));
        // An open as old succeeds just where the file exists (the serial
        // devices exist but are not opened here).
        bool serial = std::string_view(c.name).starts_with("AUX") || std::string_view(c.name).starts_with("COM");
        if (!serial) {
            EXPECT_EQ(st == rt::IOS_OK, c.exists) << c.name;
        }
        // Where the open failed the unit is not connected, and closing it is still IOS_OK, so one
        // call serves every case.
        EXPECT_EQ(rt::close(33), rt::IOS_OK);
    }
}

TEST_F(Units, AUnitKnowsItsDosNameAndWhichNamesReachItsFile) {
    write("Model.Pnt", "m");
    write("OTHER.PNT", "o");
    write(root_ + "/ROOTPTS.PNT", "r");
    ASSERT_EQ(rt::open(11, text("model.pnt   ", Status::Old)), rt::IOS_OK);
    ASSERT_EQ(rt::open(12, text("ROOTPTS.PNT", Status::Old)), rt::IOS_OK);
    ASSERT_EQ(rt::open(13, text("NUL", Status::Old)), rt::IOS_OK);
    // The DOS name keeps the case it was opened with and loses its trailing blanks; the host
    // spelling, Model.Pnt, is not used here. A device and a closed unit have no name.
    EXPECT_EQ(rt::unit_name(11), "model.pnt");
    EXPECT_EQ(rt::unit_name(12), "ROOTPTS.PNT");
    EXPECT_EQ(rt::unit_name(13), "");
    EXPECT_EQ(rt::unit_name(14), "");
    struct Case {
        const char* name;
        int unit;
        bool reaches;
    };
    // The question is whether creating a file of this name would hit the unit's own file. Unit 13
    // is a device, 14 is closed and 200 is out of range; all three answer no instead of failing.
    const Case cases[] = {
        {"MODEL.PNT", 11, true},     {"model.pnt", 11, true},      {".\\Model.Pnt", 11, true},
        {"OTHER.PNT", 11, false},    {"NEW.PNT", 11, false},       {"", 11, false},
        // A new file of a bare name goes to the working folder, never over
        // the file found in the root; the root named outright is that file.
        {"ROOTPTS.PNT", 12, false},  {"\\ROOTPTS.PNT", 12, true},
        {"NUL", 13, false},          {"MODEL.PNT", 14, false},     {"MODEL.PNT", 200, false},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::names_unit_file(c.name, c.unit), c.reaches) << c.name << " " << c.unit;
    EXPECT_EQ(rt::close(11), rt::IOS_OK);
    EXPECT_EQ(rt::unit_name(11), "");
    EXPECT_FALSE(rt::names_unit_file("MODEL.PNT", 11));
}

TEST_F(Units, DeleteAndRenameActOnlyWhereTheNameSays) {
    write("Victim.Txt", "v");
    write(root_ + "/SHARED.DAT", "s");
    write("LOCKED.TXT", "l");
    ::chmod("LOCKED.TXT", 0444);
    ::mkdir("ADIR", 0777);

    EXPECT_EQ(rt::delete_file("VICTIM.TXT  "), rt::IOS_OK);
    EXPECT_FALSE(file_exists("Victim.Txt"));
    EXPECT_EQ(rt::delete_file("VICTIM.TXT"), rt::IOS_NOT_FOUND);
    EXPECT_EQ(rt::delete_file("SHARED.DAT"), rt::IOS_NOT_FOUND);  // never through the root fallback
    EXPECT_TRUE(file_exists(root_ + "/SHARED.DAT"));
    // Unix lets a read-only file be deleted when its folder is writable, so this refusal has to
    // come from the file's own mode, as DOS would have it.
    EXPECT_EQ(rt::delete_file("LOCKED.TXT"), rt::IOS_DELETE_FAILED);
    EXPECT_TRUE(file_exists("LOCKED.TXT"));
    EXPECT_EQ(rt::delete_file("ADIR"), rt::IOS_NOT_FOUND);
    EXPECT_EQ(rt::delete_file("NUL"), rt::IOS_DELETE_FAILED);
    EXPECT_EQ(rt::delete_file("\\SHARED.DAT"), rt::IOS_ROOT_READ_ONLY);  // the root named outright is read-only
    EXPECT_TRUE(file_exists(root_ + "/SHARED.DAT"));

    write("kzsurfkz", "NEW CONTENT");
    write("SURF.DAT", "OLD");
    // The system's own rename replaces its target silently; here an existing target stops it, and
    // both files stay as they were.
    EXPECT_EQ(rt::rename_file("KZSURFKZ", "surf.dat"), rt::IOS_DELETE_FAILED);  // the target is in the way
    EXPECT_EQ(read("SURF.DAT"), "OLD");
    ASSERT_EQ(rt::delete_file("SURF.DAT"), rt::IOS_OK);
    EXPECT_EQ(rt::rename_file("KZSURFKZ", "Surf.Dat"), rt::IOS_OK);
    EXPECT_EQ(read("Surf.Dat"), "NEW CONTENT");
    EXPECT_FALSE(file_exists("kzsurfkz"));
    // Source and target are the same file under DOS rules, so the target is not "in the way", and
    // the name on disk keeps its spelling.
    EXPECT_EQ(rt::rename_file("surf.dat", "SURF.DAT"), rt::IOS_OK);  // the same DOS name
    EXPECT_EQ(read("Surf.Dat"), "NEW CONTENT");
    EXPECT_EQ(rt::rename_file("NOSUCH", "OTHER"), rt::IOS_NOT_FOUND);
    // A device or a missing folder as the target gives the same status as an occupied name, and
    // the source stays.
    EXPECT_EQ(rt::rename_file("Surf.Dat", "PRN"), rt::IOS_DELETE_FAILED);
    EXPECT_EQ(rt::rename_file("Surf.Dat", "NOSUCH\\X"), rt::IOS_DELETE_FAILED);
}

// The DOS root named by a drive letter or a leading backslash is read, and
// never written: no create, overwrite, append, delete or rename reaches it,
// whichever way the name gives it; the files stay as they were.
TEST_F(Units, TheDosRootIsReadOnly) {
    write(root_ + "/FONT.$DB", "FONT\n");
    write(root_ + "/TABLE.DA", "12345678");
    const std::string font = root_ + "/FONT.$DB";
    struct Case {
        const char* what;
        OpenSpec spec;
    };
    // Unknown is refused for a missing file because it would have to create it. The last case
    // matters most: a bare name looks harmless, but an append would follow the fallback and write
    // into the root.
    const Case refused[] = {
        {"new over a root file", text("C:\\FONT.$DB", Status::New)},
        {"new by the drive letter alone", text("c:font.$db", Status::New)},
        {"new beside the root files", text("\\REPORT.TXT", Status::New)},
        {"unknown, not yet there", direct("\\NEW.DA", 8)},
        {"append to a root file", text("\\FONT.$DB", Status::Old, true)},
        {"append to a root file found by a bare name", text("FONT.$DB", Status::Old, true)},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(rt::open(12, c.spec), rt::IOS_ROOT_READ_ONLY) << c.what;
        EXPECT_FALSE(rt::is_open(12)) << c.what;
    }
    EXPECT_FALSE(file_exists(root_ + "/REPORT.TXT"));
    EXPECT_FALSE(file_exists(root_ + "/NEW.DA"));

    // Opened as it exists, a root file is read, and takes no write.
    ASSERT_EQ(rt::open(12, text("\\FONT.$DB", Status::Old)), rt::IOS_OK);
    EXPECT_FALSE(rt::writable(12));
    std::string line;
    EXPECT_EQ(rt::read_line(12, line), rt::IOS_OK);
    EXPECT_EQ(line, "FONT");
    // Any refusal will do here; what counts is that the write is not accepted, and the file's
    // contents are compared below.
    EXPECT_NE(rt::write_line(12, "OVER"), rt::IOS_OK);
    EXPECT_EQ(rt::close(12, true), rt::IOS_ROOT_READ_ONLY);  // nor deleted on close
    // Unknown is accepted here because TABLE.DA already exists and can be opened for reading
    // alone.
    ASSERT_EQ(rt::open(13, direct("C:TABLE.DA", 8)), rt::IOS_OK);
    EXPECT_FALSE(rt::writable(13));
    EXPECT_NE(rt::write_direct(13, 1, bytes("ABCDEFGH")), rt::IOS_OK);
    (void)rt::close(13);

    EXPECT_EQ(rt::deletable("\\FONT.$DB"), rt::IOS_ROOT_READ_ONLY);
    EXPECT_EQ(rt::delete_file("C:\\FONT.$DB"), rt::IOS_ROOT_READ_ONLY);
    write("MINE.TXT", "m");
    // Both directions are refused: moving a file into the root, and moving one out of it, which
    // would delete it there.
    EXPECT_EQ(rt::rename_file("MINE.TXT", "\\MINE.TXT"), rt::IOS_ROOT_READ_ONLY);
    EXPECT_EQ(rt::rename_file("\\FONT.$DB", "FONT.OLD"), rt::IOS_ROOT_READ_ONLY);
    EXPECT_EQ(read(font), "FONT\n");
    EXPECT_EQ(read(root_ + "/TABLE.DA"), "12345678");
    EXPECT_EQ(read("MINE.TXT"), "m");

    // A bare name still makes its new file in the working folder.
    ASSERT_EQ(rt::open(12, text("FONT.$DB", Status::New)), rt::IOS_OK);
    EXPECT_EQ(rt::close(12), rt::IOS_OK);
    EXPECT_TRUE(file_exists("FONT.$DB"));
    EXPECT_EQ(read(font), "FONT\n");

    // The answer rests on the name alone: "d:x" and PALVCMD.DAT do not exist in the root and
    // count, while the bare FONT.$DB does exist there and does not count.
    EXPECT_TRUE(rt::names_dos_root("C:\\FONT.$DB"));
    EXPECT_TRUE(rt::names_dos_root("d:x"));
    EXPECT_TRUE(rt::names_dos_root("\\PALVCMD.DAT  "));
    EXPECT_FALSE(rt::names_dos_root("FONT.$DB"));
    EXPECT_FALSE(rt::names_dos_root("SUB\\FONT.$DB"));
    EXPECT_FALSE(rt::names_dos_root("\\PRN"));  // a device, no file
}

// What a delete would meet, asked without deleting.
TEST_F(Units, DeletableTellsWhatADeleteWouldMeet) {
    write("FREE.TXT", "f");
    write("LOCKED.TXT", "l");
    ::chmod("LOCKED.TXT", 0444);
    write(root_ + "/SHARED.DAT", "s");
    ::mkdir("SHUT", 0777);
    // The file itself may be written; it is the folder, made read-only next, that prevents its
    // removal.
    write("SHUT/IN.TXT", "i");
    ::chmod("SHUT", 0555);
    // Folder permissions do not bind the super-user, so the expected answer depends on who runs
    // the test.
    const bool root_user = ::geteuid() == 0;
    // The answers are finer than those of delete_file: a read-only file gives IOS_EXISTS and a
    // device IOS_DEVICE, where the delete itself says IOS_DELETE_FAILED for both.
    struct Case {
        const char* name;
        int status;
    } cases[] = {
        {"free.txt", rt::IOS_OK},        {"NOSUCH.TXT", rt::IOS_NOT_FOUND},       {"PRN", rt::IOS_DEVICE},
        {"prn.out", rt::IOS_DEVICE},     {"\\SHARED.DAT", rt::IOS_ROOT_READ_ONLY}, {"SHARED.DAT", rt::IOS_NOT_FOUND},
        {"LOCKED.TXT", rt::IOS_EXISTS},
        {"SHUT\\IN.TXT", root_user ? rt::IOS_OK : rt::IOS_DELETE_FAILED},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::deletable(c.name), c.status) << c.name;
    EXPECT_TRUE(file_exists("FREE.TXT"));  // nothing deleted
    ::chmod("SHUT", 0777);
}

// --- the console ---

// Runs `body` in a child whose keyboard and screen are pipes; the parent
// waits for the screen to show `wait_for` before typing `input`. Returns the
// whole screen output, or "TIMEOUT" when the text never came.
template <class Body>
std::string with_console(Body body, const std::string& wait_for, const std::string& input,
                         const std::string& check_file = "", std::string* file_at_prompt = nullptr) {
    // The parent types into in[1] and watches out[0]; the other two ends belong to the child.
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return "PIPE";
    // What is still buffered at the fork would exist in both processes and be written twice, so
    // the unit layer and the C streams are both emptied first.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        body();
        // The child leaves through _exit, which runs no exit handlers and flushes no streams, so
        // lines still held must be written out here.
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        ::_exit(0);
    }
    ::close(in[0]);
    ::close(out[1]);
    // A child that ends before all its input is typed must not end the test.
    auto previous_pipe_handler = std::signal(SIGPIPE, SIG_IGN);
    std::string screen;
    char buf[4096];
    bool typed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // An empty wait_for is found at once in the empty screen, so the input is typed without
        // waiting. Once it is typed, the write end is closed and the child meets the end of its
        // input after the last byte.
        if (!typed && screen.find(wait_for) != std::string::npos) {
            // The file is read before anything is typed, while the child is still waiting for its
            // line, so it shows what was on disk at the prompt.
            if (file_at_prompt != nullptr) *file_at_prompt = testkit::read_file(check_file);
            if (!input.empty()) {
                ssize_t ignored = ::write(in[1], input.data(), input.size());
                (void)ignored;
            }
            ::close(in[1]);
            typed = true;
        }
        // The limit of ten seconds covers the whole run, so a child that hangs, before or after
        // its prompt, is ended and reported.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            std::signal(SIGPIPE, previous_pipe_handler);
            return "TIMEOUT";
        }
        pollfd p{out[0], POLLIN, 0};
        // The wait is cut into steps of 100 ms so that the deadline is checked even when the child
        // prints nothing.
        if (::poll(&p, 1, 100) <= 0) continue;
        ssize_t n = ::read(out[0], buf, sizeof buf);
        // A read of zero bytes means that the last write end is closed, normally because the child
        // has ended. This works only because the parent closed its own copy of out[1].
        if (n <= 0) break;
        screen.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!typed) ::close(in[1]);
    ::waitpid(pid, nullptr, 0);
    std::signal(SIGPIPE, previous_pipe_handler);
    return screen;
}

TEST_F(Units, EverythingIsFlushedBeforeTheKeyboardIsRead) {
    auto body = [] {
        if (rt::open(40, text("LOG.TXT", Status::New)) != rt::IOS_OK) return;
        rt::checked::write_line(40, "LOGGED BEFORE");
        // The prompt has no line end, so its appearance shows that the output is flushed by the
        // read and not by a finished line.
        rt::checked::write_bytes(rt::kScreen, "NAME? ");
        std::string line;
        int st = rt::read_line(rt::kKeyboard, line);
        rt::checked::write_line(rt::kScreen, "GOT " + std::to_string(st) + " [" + line + "]");
        rt::checked::close(40);
    };
    std::string log_at_prompt;
    std::string screen = with_console(body, "NAME? ", "SMITH\r\nMORE\n", "LOG.TXT", &log_at_prompt);
    // The CR is dropped from the typed line, and MORE is never asked for. Status 0 is IOS_OK.
    EXPECT_EQ(screen, "NAME? GOT 0 [SMITH]\n");
    // The log file was neither flushed nor closed by the program; reading the keyboard put its
    // line on disk.
    EXPECT_EQ(log_at_prompt, "LOGGED BEFORE\n");
}

TEST_F(Units, KeyboardInputEndsAndStaysEnded) {
    auto body = [] {
        std::string line;
        if (rt::open(41, text("CON", Status::New)) != rt::IOS_OK) return;  // the console on another unit shares the keyboard
        for (int i = 0; i < 5; ++i) {
            int unit = i % 2 == 0 ? rt::kKeyboard : 41;
            // The dash is a marker: at the end of input the string is left alone, so "-1 -" shows
            // the end status and the untouched string together.
            line = "-";
            int st = rt::read_line(unit, line);
            rt::checked::write_line(i % 2 == 0 ? rt::kScreen : 41, std::to_string(st) + " " + line);
        }
        rt::checked::close(41);
        rt::checked::close(rt::kScreen);
        rt::checked::write_line(rt::kScreen, "STILL HERE");
    };
    // A 0x1A byte ends the keyboard input like the end of the pipe.
    EXPECT_EQ(with_console(body, "", "ONE\nTWO\n\x1aTHREE\n"), "0 ONE\n0 TWO\n-1 -\n-1 -\n-1 -\nSTILL HERE\n");
    // A last line without a line end still counts as one line; after it both units report the end
    // each time.
    EXPECT_EQ(with_console(body, "", "ONE"), "0 ONE\n-1 -\n-1 -\n-1 -\n-1 -\nSTILL HERE\n");
}

TEST_F(Units, ScreenOutputKeepsItsOrder) {
    auto body = [] {
        rt::checked::write_bytes(rt::kScreen, "AB");
        rt::checked::write_line(rt::kScreen, "C");
        // A line written to the keyboard's unit appears on the screen, in its turn among the
        // others.
        rt::checked::write_line(rt::kKeyboard, "TO FIVE");
        rt::checked::write_formatted(rt::kScreen, "(1X,A,I3)", {"N=", 5});
        // The list form puts a blank before the line and the text starts with one of its own,
        // hence the two blanks in the expected output.
        rt::checked::write_list(rt::kScreen, {" DELETE ERROR =", 2});
        // These lines come to about 129,000 bytes, more than a Linux pipe holds by default, so the
        // child has to wait for the parent to read and the output goes out in several pieces,
        // which must stay in order.
        for (int i = 0; i < 20000; ++i) rt::checked::write_line(rt::kScreen, "L" + std::to_string(i));
        rt::checked::write_line(rt::kScreen, "LAST");
    };
    std::string expected = "ABC\nTO FIVE\n N=  5\n  DELETE ERROR = 2\n";
    for (int i = 0; i < 20000; ++i) expected += "L" + std::to_string(i) + "\n";
    expected += "LAST\n";
    EXPECT_EQ(with_console(body, "", ""), expected);
}

}  // namespace
