/*
 * Runs PALVIK's shell routines inside a test, with files in a temporary folder in place of the
 * terminal and the keyboard. Catalogue text is compiled to 16-bit word records, framed as bytes
 * and stored as PALVCMD.DAT, which KZPAR then loads. The routines work on global blocks, so these
 * are reset before and after each test, and the unit numbers are entered only after the reset.
 * What a routine prints is read back from SCREEN.TXT once the units are flushed.
 */
#include "palvik/exec/tests/shell_fixture.h"

#include <cstdlib>
#include <sstream>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/reports.h"
#include "palvik/exec/blocks.h"
#include "palvik/exec/startup.h"
#include "runtime/fixtext.h"
#include "runtime/le.h"
#include "runtime/units.h"
#include "tools/palvcmd/catalogue.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {

using namespace palvik;

// Several names overlap: LOCATE is also the first word of LOCATE POINT, LINE and LIST share their
// first two letters, and END OF RUN and END OF SESSION differ only in the last word.
const char* const kTestCatalogue = R"(
header TEST TABLES
printer PRN:
command   2 outside 0000 0000 0000 1.0 NO EDIT
command   3 run     0000 0000 0000 7.1 END OF RUN
command   4 outside 0000 0000 0000 7.2 END OF SESSION
command   5 run     1000 0000 0000 1.0 POINT
command  11 run     2240 0000 0000 1.0 TURN
command  13 run     2234 0000 0000 1.0 BEARING
command  44 run     0000 0000 0000 1.0 ELEVATION
command 126 run     1234 5678 9123 1.0 PAUSE
command 130 outside 0000 0000 0000 1.0 LOCATE
command 131 outside 0000 0000 0000 1.0 LOCATE POINT
command 132 outside 0000 0000 0000 1.0 LINE
command 133 outside 0000 0000 0000 1.0 LIST
command 140 run     9000 0000 0000 1.0 CLEAR
command 141 outside 9100 0000 0000 1.0 SHIFT
command 142 outside 1000 0000 0000 1.0 SCALE
command 163 run     0000 0000 0000 1.0 TEMPLATE
command 164 run     0000 0000 0000 1.0 LANES
command 173 run     0000 0000 0000 1.0 SURFACE
)";

void reset_blocks() {
    // Has to come first: the case shift and the separator are 0 at load, so a later reset would
    // wipe out the two settings below.
    reset_program_blocks();
    set_case_shift();
    CHARCM(kChSeparator) = CHARCM(kChSemicolon);
}

std::string framed(const std::vector<std::vector<std::int16_t>>& records) {
    std::string out;
    for (const auto& r : records) {
        // Two bytes a word plus both length words: a record of 5 words gets 5 * 2 + 8 = 18,
        // written as 12 00 00 00 in hexadecimal.
        std::uint32_t length = static_cast<std::uint32_t>(r.size() * 2 + 8);
        std::string word(4, '\0');
        for (int i = 0; i < 4; ++i) word[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        out += word;
        for (auto v : r) {
            // Taken as unsigned so that the shift brings in no sign bits; -4 becomes FFFC and is
            // written as FC FF.
            auto u = static_cast<std::uint16_t>(v);
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
        out += word;
    }
    return out;
}

std::vector<std::vector<std::int16_t>> catalogue_records(std::string_view source) {
    palvcmd::Catalogue catalogue;
    std::vector<std::vector<std::int16_t>> records;
    std::string error;
    // A failure here marks the test as failed but does not stop it; the records are returned as
    // they stand.
    EXPECT_TRUE(palvcmd::parse(source, catalogue, error)) << error;
    EXPECT_TRUE(palvcmd::build_records(catalogue, records, error)) << error;
    return records;
}

void ShellTest::SetUp() {
    TempFolderTest::SetUp();
    setenv("DOS_ROOT", folder_.c_str(), 1);
    // A printer path inherited from the caller's environment would otherwise replace PRN: in the
    // tests.
    unsetenv("DOS_PRN");
    reset_blocks();
    rt::OpenSpec spec;
    spec.name = "SCREEN.TXT";
    spec.status = rt::Status::New;
    ASSERT_EQ(rt::open(kScreenUnit, spec), rt::IOS_OK);
    UNITCM.NTERM = kScreenUnit;
    UNITCM.NERMS = kScreenUnit;
    UNITCM.NRDR = kKeysUnit;
    LINECM.IDSPL = kScreenUnit;
    LINECM.MOUT = kScreenUnit;
    LINECM.message_unit = kScreenUnit;
    LINECM.keyboard = kKeysUnit;
    LINECM.input_unit = kKeysUnit;
    LINECM.previous_input = kKeysUnit;
}

void ShellTest::TearDown() {
    // Closes every unit a test may have used, connected or not, before the folder is given up, so
    // that no unit stays open for the next test.
    for (int u : {1, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, kScreenUnit, kKeysUnit, 32, 33})
        EXPECT_EQ(rt::close(u), rt::IOS_OK);
    reset_blocks();
    unsetenv("DOS_ROOT");
    TempFolderTest::TearDown();
}

void ShellTest::keyboard(std::string_view typed) {
    // Lets a test call this again: the old file is released and reading starts at the first of the
    // new lines.
    EXPECT_EQ(rt::close(kKeysUnit), rt::IOS_OK);
    put_file("KEYS.TXT", std::string(typed));
    rt::OpenSpec spec;
    spec.name = "KEYS.TXT";
    spec.status = rt::Status::Old;
    ASSERT_EQ(rt::open(kKeysUnit, spec), rt::IOS_OK);
}

void ShellTest::write_tables(std::string_view source) { put_file("PALVCMD.DAT", framed(catalogue_records(source))); }

std::int16_t ShellTest::start(std::string_view typed, std::string_view source) {
    // The typed lines and the tables must be in place before KZPAR runs, since it loads the
    // tables. It sets NSW to 1 after a good start and to 2 after a failed one.
    keyboard(typed);
    write_tables(source);
    std::int16_t nsw = 0;
    KZPAR(nsw);
    return nsw;
}

std::string ShellTest::screen() {
    // Output may still be held in the units' buffers, and the file is read from outside them.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    return file("SCREEN.TXT");
}

std::vector<std::string> ShellTest::screen_lines() {
    std::vector<std::string> lines;
    std::istringstream in(screen());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string ShellTest::file(const std::string& name) { return testkit::read_file(folder_ + "/" + name); }

void ShellTest::put_file(const std::string& name, const std::string& bytes) {
    testkit::write_file(folder_ + "/" + name, bytes);
}

std::string ShellTest::line_text() {
    std::string s;
    for (int c = 1; c <= LINECM.LCOL; ++c) s.push_back(rt::fixtext::char1(LINECM.line(c)));
    return s;
}

void ShellTest::set_line(std::string_view text) {
    // Clears what an earlier, longer line left behind the new text.
    LINECM.LINE.fill(rt::fixtext::word1(' '));
    for (std::size_t i = 0; i < text.size() && i < 80; ++i) LINECM.LINE[i] = rt::fixtext::word1(text[i]);
    // Text beyond column 80 is dropped and trailing blanks do not count: "LIST  " gives LCOL 4,
    // and a blank or empty text gives 0.
    std::size_t n = std::min<std::size_t>(text.size(), 80);
    while (n > 0 && text[n - 1] == ' ') --n;
    LINECM.LCOL = static_cast<std::int16_t>(n);
    LINECM.NCOL = 1;
}

}  // namespace palvik_test
