// The file and device commands: listing, save, plotter, template and
// surface files, command files as input, deleting files, report units and
// echo; their refusals with the result lines and nothing of the state lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/devices.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/templates.h"
#include "runtime/dosname.h"
#include "runtime/units.h"
#include "tools/testkit/bytes.h"

namespace palvik_test {
namespace {

using namespace palvik;

class DevicesTest : public ShellTest {
protected:
    // A file command as the decoder leaves it: the quoted name in text 1,
    // field 1 the column after its opening quote; FIELDS the further fields.
    static void command(std::int16_t number, std::string_view line = "", std::vector<double> fields = {}) {
        set_line(line);
        DATACM.NMCMD = number;
        DATACM.ND = 0;
        DATACM.text1 = {};
        DATACM.length1 = 0;
        auto q = line.find('\'');
        if (q != std::string_view::npos) {
            auto e = line.find('\'', q + 1);
            std::string name(line.substr(q + 1, e - q - 1));
            name.resize(std::min<std::size_t>(name.size(), 8));
            std::string zero_filled = name + std::string(8 - name.size(), '\0');
            rt::fixtext::pack2(zero_filled, DATACM.text1);
            DATACM.length1 = static_cast<std::int16_t>(name.size());
            DATACM.rdata(1) = static_cast<double>(q + 2);
            DATACM.ND = 1;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) DATACM.rdata(static_cast<int>(i) + 2) = fields[i];
        PALDV();
    }
    std::vector<std::string> new_lines(std::size_t& seen) {
        auto lines = screen_lines();
        std::vector<std::string> added(lines.begin() + static_cast<long>(seen), lines.end());
        seen = lines.size();
        return added;
    }
};

TEST_F(DevicesTest, ListingFileTakesTheReportsUntilTheTerminalIsChosen) {
    ASSERT_EQ(start(), 1);
    std::size_t seen = 0;
    command(114, "LISTING 'LST'");
    EXPECT_EQ(new_lines(seen), std::vector<std::string>{"  ...FILE \"LST\" CREATED"});
    std::int16_t listing = LINECM.MOUT;
    EXPECT_GE(listing, kFirstFileUnit);
    PALHD(0, 1);
    EXPECT_EQ(rt::write_formatted(LINECM.MOUT, "(' A REPORT LINE')", {}), rt::IOS_OK);
    command(113);
    EXPECT_EQ(LINECM.MOUT, kScreenUnit);
    EXPECT_FALSE(rt::is_open(listing));  // the listing file is closed
    EXPECT_NE(file("LST").find(" A REPORT LINE\n"), std::string::npos);
    EXPECT_NE(file("LST").find(" TEST TABLES"), std::string::npos);  // under a page head

    // The name exists now: refused, and the reports stay where they went.
    command(114, "LISTING 'LST'");
    EXPECT_EQ(new_lines(seen), (std::vector<std::string>{" ---------- ERROR", "  ...FILE \"LST\" ALREADY EXISTS"}));
    EXPECT_EQ(LINECM.MOUT, kScreenUnit);
    EXPECT_NE(file("LST").find(" A REPORT LINE\n"), std::string::npos);
}

TEST_F(DevicesTest, RefusalsNameTheFileAndTheReason) {
    ASSERT_EQ(start(), 1);
    put_file("OLD", "KEEP\n");
    struct Case {
        std::int16_t command;
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {111, "READ 'NONE'", "  ...FILE \"NONE\" DOES NOT EXIST"},
        {119, "DELETE 'NONE'", "  ...FILE \"NONE\" DOES NOT EXIST"},
        {117, "SAVE 'OLD'", "  ...FILE \"OLD\" ALREADY EXISTS"},
        {118, "PLOT 'OLD'", "  ...FILE \"OLD\" ALREADY EXISTS"},
        {167, "TEMPLATE 'OLD'", "  ...FILE \"OLD\" ALREADY EXISTS"},
        {114, "LISTING", "  FILE NAME MISSING FROM FILE COMMAND"},
        {111, "READ", "  FILE NAME MISSING FROM FILE COMMAND"},
        {119, "DELETE", "  FILE NAME MISSING FROM FILE COMMAND"},
    };
    std::size_t seen = 0;
    int errors = 0;
    for (const auto& c : cases) {
        command(c.command, c.line);
        EXPECT_EQ(new_lines(seen), (std::vector<std::string>{" ---------- ERROR", c.message})) << c.line;
        EXPECT_EQ(RUNCM.error_count, ++errors) << c.line;
        EXPECT_EQ(file("OLD"), "KEEP\n") << c.line;
        EXPECT_EQ(LINECM.input_unit, kKeysUnit) << c.line;
        EXPECT_EQ(LINECM.MOUT, kScreenUnit) << c.line;
        EXPECT_EQ(LINECM.save_unit, -1) << c.line;
        EXPECT_EQ(PLOTCM.plotter_unit, -1) << c.line;
        EXPECT_EQ(TMPCM.unit, -1) << c.line;
    }
    for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) EXPECT_EQ(UTABCM(u), -1) << u;  // nothing left open
}

TEST_F(DevicesTest, DeleteRemovesTheFile) {
    ASSERT_EQ(start(), 1);
    put_file("GONE", "X\n");
    std::size_t seen = 0;
    command(119, "DELETE 'GONE'");
    EXPECT_EQ(new_lines(seen), std::vector<std::string>{"  ...FILE \"GONE\" DELETED"});
    EXPECT_FALSE(rt::exists("GONE"));
}

// A file that the name finds only in the DOS root folder is not deleted
// from there, nor is one that the system keeps (read-only); the command says
// so, in its own words, instead of reporting it deleted.
TEST_F(DevicesTest, DeleteOfAFileFoundInTheRootFolderIsRefused) {
    ASSERT_EQ(start(), 1);
    put_file("root/SHARED", "KEEP\n");
    put_file("LOCKED", "KEEP\n");
    ASSERT_EQ(::chmod((folder_ + "/LOCKED").c_str(), 0444), 0);
    setenv("DOS_ROOT", (folder_ + "/root").c_str(), 1);
    struct Case {
        const char* name;
        const char* where;
    } cases[] = {{"SHARED", "root/SHARED"}, {"LOCKED", "LOCKED"}};
    for (const auto& c : cases) {
        const int errors = RUNCM.error_count;
        std::size_t seen = screen_lines().size();
        command(119, "DELETE '" + std::string(c.name) + "'");
        auto lines = new_lines(seen);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "  ...FILE \"" + std::string(c.name) + "\" IS READ-ONLY");
        for (const auto& l : lines) EXPECT_EQ(l.find("DELETE ERROR"), std::string::npos) << l;
        EXPECT_EQ(RUNCM.error_count, errors + 1) << c.name;
        EXPECT_EQ(file(c.where), "KEEP\n") << c.name;
        for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) EXPECT_EQ(UTABCM(u), -1) << u;
    }
}

// A file of the working folder is deleted even when the root folder holds
// one of its name.
TEST_F(DevicesTest, DeleteOfAWorkingFileLeavesTheRootFoldersCopy) {
    ASSERT_EQ(start(), 1);
    put_file("root/TWIN", "ROOT\n");
    put_file("TWIN", "HERE\n");
    setenv("DOS_ROOT", (folder_ + "/root").c_str(), 1);
    std::size_t seen = screen_lines().size();
    command(119, "DELETE 'TWIN'");
    EXPECT_EQ(new_lines(seen), std::vector<std::string>{"  ...FILE \"TWIN\" DELETED"});
    EXPECT_EQ(file("root/TWIN"), "ROOT\n");
    EXPECT_EQ(rt::find_file("TWIN"), rt::Found::InRoot);  // the working folder's file is gone
}

TEST_F(DevicesTest, CommandFilesNestTwoDeep) {
    ASSERT_EQ(start(), 1);
    put_file("ONE", "X\n");
    put_file("TWO", "Y\n");
    put_file("THREE", "Z\n");
    command(111, "READ 'ONE'");
    std::int16_t one = LINECM.input_unit;
    EXPECT_NE(one, kKeysUnit);
    EXPECT_EQ(LINECM.previous_input, kKeysUnit);
    command(111, "READ 'TWO'");  // from inside the first file
    std::int16_t two = LINECM.input_unit;
    EXPECT_EQ(LINECM.previous_input, one);
    std::size_t seen = screen_lines().size();
    command(111, "READ 'THREE'");  // a third level is refused
    EXPECT_EQ(new_lines(seen), (std::vector<std::string>{" ---------- ERROR", "  TOO MANY NESTED INPUT FILES"}));
    EXPECT_EQ(LINECM.input_unit, two);
    command(110);  // both files closed, input from the keyboard
    EXPECT_EQ(LINECM.input_unit, kKeysUnit);
    EXPECT_EQ(LINECM.previous_input, kKeysUnit);
    EXPECT_FALSE(rt::is_open(one));
    EXPECT_FALSE(rt::is_open(two));
    command(110);  // nothing open: nothing changes
    EXPECT_EQ(LINECM.input_unit, kKeysUnit);
    for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) EXPECT_EQ(UTABCM(u), -1) << u;
}

TEST_F(DevicesTest, SaveAndPlotterFilesReplaceTheirPredecessors) {
    ASSERT_EQ(start(), 1);
    command(117, "SAVE 'S1'");
    std::int16_t s1 = LINECM.save_unit;
    command(117, "SAVE 'S2'");
    EXPECT_FALSE(rt::is_open(s1));
    EXPECT_NE(LINECM.save_unit, s1);
    command(118, "PLOT 'P1'");
    std::int16_t p1 = PLOTCM.plotter_unit;
    EXPECT_GE(p1, kFirstFileUnit);
    // Unformatted sequential: a record comes out framed by its length words.
    std::vector<std::uint8_t> rec(720, 7);
    EXPECT_EQ(rt::write_binary(p1, rec), rt::IOS_OK);
    command(118, "PLOT 'P2'");
    EXPECT_FALSE(rt::is_open(p1));
    EXPECT_EQ(file("P1").size(), 728u);
}

TEST_F(DevicesTest, TemplateFileHeaderAndReopening) {
    ASSERT_EQ(start(), 1);
    command(167, "TEMPLATE 'TMP1'", {12.7, 0, 3, 0, -4});
    ASSERT_GE(TMPCM.unit, kFirstFileUnit);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    // Record 1 decoded by its own offsets: ten 16-bit words.
    std::string bytes = file("TMP1");
    ASSERT_EQ(bytes.size(), 20u);
    const std::int16_t expected[10] = {0x2054, 0, 0, 0, 20, 12, 3, -4, 0, 0};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(testkit::le_i16(bytes, 2 * i), expected[i]) << i;

    std::size_t seen = screen_lines().size();
    command(167, "TEMPLATE 'TMP1'");
    EXPECT_EQ(new_lines(seen), (std::vector<std::string>{" ---------- ERROR", "  ...FILE \"TMP1\" IS ALREADY OPEN"}));
    command(167, "TEMPLATE 'TMP2'");  // another name: the first one is closed first
    int in_use = 0;
    for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) in_use += UTABCM(u) == 0;
    EXPECT_EQ(in_use, 1);
    EXPECT_EQ(rt::fixtext::unpack2(TMPCM.name, 4), "TMP2");
    EXPECT_EQ(TMPCM.name_length, 4);

    command(172, "SURFACE 'SRF'");
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    bytes = file("SRF");
    ASSERT_EQ(bytes.size(), 20u);
    const std::int16_t surface[10] = {0x2053, 0, 0, 0, 20, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(testkit::le_i16(bytes, 2 * i), surface[i]) << i;
}

TEST_F(DevicesTest, EchoSwitchOnlyDuringARun) {
    ASSERT_EQ(start(), 1);
    command(116);
    EXPECT_EQ(LINECM.listing_switch, -1);
    RUNCM.run_switch = 0;
    LINECM.listing_switch = 0;
    command(116);
    EXPECT_EQ(LINECM.listing_switch, 1);
    command(115);
    EXPECT_EQ(LINECM.listing_switch, 0);
}

}  // namespace
}  // namespace palvik_test
