// The figure store: storing a working list as a new figure, again unchanged,
// changed (removed for good by command 70, marked deleted by 86), with two
// working lists in use, and the typed form of the listings; then the
// command itself on a job's figure file, the file read back with the
// tests' own offsets (entry k is record k + 11, two bytes a record).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/figstore.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Entries = std::vector<std::int16_t>;
using Lines = std::vector<std::string>;

TEST(FigureStore, StoresChangesAndKeepsFigures) {
    struct Case {
        const char* name;
        Entries entries;
        int S;
        int n;
        bool remove_old;
        StoreResult result;
        Entries after;
        int S_after, W_after, first;
        Entries previous;
    } cases[] = {
        {"a new figure", {1, 2, 3, 10000}, 0, 5, true, StoreResult::stored, {1, 2, 3, 10005}, 4, 4, 1, {}},
        {"the same list again", {1, 2, 3, 10005, 1, 2, 3, 10000}, 4, 5, true, StoreResult::unchanged,
         {1, 2, 3, 10005, 1, 2, 3, 10000}, 4, 8, 1, {}},
        {"changed, the old list removed", {1, 2, 3, 10005, 1, 2, 4, 10000}, 4, 5, true, StoreResult::changed,
         {1, 2, 4, 10005}, 4, 4, 1, {1, 2, 3}},
        {"changed, the old list marked deleted", {1, 2, 3, 10005, 1, 2, 4, 10000}, 4, 5, false, StoreResult::changed,
         {0, 2, 3, 10000, 1, 2, 4, 10005}, 8, 8, 5, {1, 2, 3}},
        {"a longer list", {1, 2, 3, 10005, 1, 2, 3, 4, 10000}, 4, 5, true, StoreResult::changed,
         {1, 2, 3, 4, 10005}, 5, 5, 1, {1, 2, 3}},
        {"a shorter list", {1, 2, 3, 10005, 1, 2, 10000}, 4, 5, true, StoreResult::changed, {1, 2, 10005}, 3, 3, 1,
         {1, 2, 3}},
        // Figures after the old one move down with the new list.
        {"between other figures", {7, 8, 10002, 1, 2, 10005, 4, 5, 10003, 6, -9, 10000}, 9, 5, true,
         StoreResult::changed, {7, 8, 10002, 4, 5, 10003, 6, -9, 10005}, 9, 9, 7, {1, 2}},
        {"figure 15 is not figure 5", {1, 2, 10015, 3, 4, 10000}, 3, 5, true, StoreResult::stored,
         {1, 2, 10015, 3, 4, 10005}, 6, 6, 4, {}},
        {"no working list", {1, 2, 10005}, 3, 5, true, StoreResult::nothing, {1, 2, 10005}, 3, 3, 0, {}},
        // Two working lists (the list typed for a command and the list it
        // built): the one that ends at W is stored and compared, so that a
        // first list equal to the old figure does not hide the new one.
        {"two working lists", {1, 2, 3, 10005, 1, 2, 3, 10000, 1, 2, 3, 4, 10000}, 4, 5, true, StoreResult::changed,
         {1, 2, 3, 10000, 1, 2, 3, 4, 10005}, 9, 9, 5, {1, 2, 3}},
        {"two working lists, a new figure", {1, 2, 10000, 3, 4, 10000}, 0, 8, true, StoreResult::stored,
         {1, 2, 10000, 3, 4, 10008}, 6, 6, 4, {}},
    };
    for (const auto& c : cases) {
        FigureArea area{c.entries, c.S, static_cast<int>(c.entries.size())};
        StoreOutcome out = store_figure(area, c.n, c.remove_old);
        EXPECT_EQ(out.result, c.result) << c.name;
        area.entries.resize(static_cast<std::size_t>(area.W));
        EXPECT_EQ(area.entries, c.after) << c.name;
        EXPECT_EQ(area.S, c.S_after) << c.name;
        EXPECT_EQ(area.W, c.W_after) << c.name;
        if (c.result != StoreResult::nothing) { EXPECT_EQ(out.first, c.first) << c.name; }
        EXPECT_EQ(out.previous, c.previous) << c.name;
    }
}

TEST(FigureStore, ListingsInTheTypedForm) {
    struct Case {
        const char* name;
        int n;
        Entries entries;
        Lines lines;
    } cases[] = {
        {"points", 5, {1, 2, 3}, {"                5 ( 1 2 3)"}},
        {"runs and centres", 12, {4, -9, 12, -10001, 15, -17, 20, -10003, 21},
         {"               12 ( 4-9 C12R 15-17 C20L 21)"}},
        {"a run to a centre", 3, {1, -9, -10001, 11}, {"                3 ( 1-C9R 11)"}},
        {"four digits", 9999, {9999}, {"             9999 ( 9999)"}},
        // The tenth entry would start at item 66: a continuation line.
        {"two lines", 7, {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, -1020},
         {"                7 ( 1001 1002 1003 1004 1005 1006 1007 1008 1009",
          "                   1010-1020)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(figure_listing(c.n, c.entries), c.lines) << c.name;
}

// The command on a job's figure file.
class FigureStoreCommand : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        new_screen_lines();
    }
    // A command's working lists, as the figure decoder leaves them.
    void working(std::initializer_list<Entries> lists) {
        JOBCM.last_working_entry = JOBCM.last_stored_entry;
        for (const auto& list : lists) working_list(list);
    }
    void command(std::int16_t number, std::vector<double> fields) {
        decode(number, fields);
        KZSLF(1);
    }
    void store(int n, const Entries& list) {
        working({list});
        command(cmd::kStoreFigure, {double(n)});
    }
    // Entries 1 .. LFGAD of the figure file on disk.
    Entries file_entries() {
        Entries e;
        const int size = figure_record("KZ001KZF", 5);
        for (int k = 1; k <= size; ++k) e.push_back(figure_record("KZ001KZF", k + 11));
        return e;
    }
};

TEST_F(FigureStoreCommand, StoreEchoChangeAndTheFirstEntry) {
    store(5, {1, 2, 3});
    EXPECT_EQ(new_screen_lines(), (Lines{"                5"}));
    EXPECT_EQ(DATACM.rdata(1), 1.0) << "the stored list's first entry";
    EXPECT_EQ(DATACM.rdata(10), 5.0);
    EXPECT_EQ(file_entries(), (Entries{1, 2, 3, 10005}));
    store(5, {1, 2, 3});
    EXPECT_EQ(new_screen_lines(), (Lines{"                5"})) << "unchanged: only the echo";
    EXPECT_EQ(DATACM.rdata(1), 1.0);
    store(5, {1, 2, 4});
    EXPECT_EQ(new_screen_lines(), (Lines{" -------- WARNING", "  FIGURE    5 CHANGED",
                                         "          PREVIOUS VALUE OF FIGURE    5 WAS",
                                         "                 5 ( 1 2 3)", " ", "                5"}));
    EXPECT_EQ(RUNCM.error_count, 0);
    EXPECT_EQ(file_entries(), (Entries{1, 2, 4, 10005}));
    EXPECT_EQ(JOBCM.last_stored_entry, 4);
    // Figure 0 and 10000 are no figures.
    for (double n : {0.0, 10000.0}) {
        RUNCM.error_ceiling = 10;
        store(static_cast<int>(n), {1, 2});
        auto lines = new_screen_lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "  INVALID FIGURE" + std::string(n == 0 ? "     0" : " 10000"));
    }
}

TEST_F(FigureStoreCommand, ANewListBehindAnotherWorkingList) {
    store(5, {1, 2, 3});
    new_screen_lines();
    // The list typed for a command equals figure 5; the list the command
    // built after it is the one stored.
    working({{1, 2, 3}, {1, 2, 3, 9}});
    command(cmd::kStoreFigure, {5});
    auto lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  FIGURE    5 CHANGED");
    DATACM.NMCMD = cmd::kShowFigures;
    working({{5}});
    DATACM.rdata(1) = JOBCM.last_stored_entry + 1;
    KZSLF(1);
    EXPECT_EQ(new_screen_lines(), (Lines{"                 5 ( 1 2 3 9)", " "}));
}

TEST_F(FigureStoreCommand, ADivisionsNewListIsStoredThroughTheWorkingArea) {
    store(5, {1, 2, 3});
    new_screen_lines();
    // A figure division names figure 5, whose list the decoder copies into
    // the working area; the division appends the list it builds after it and
    // hands that to the store as command 70 with the new figure's number.
    working({{1, 2, 3}});
    working_list({1, 11, 12, 3});
    DATACM.NMCMD = cmd::kStoreFigure;
    DATACM.rdata(1) = 6;
    KZSLF(1);
    EXPECT_EQ(new_screen_lines(), (Lines{"                6"}));
    EXPECT_EQ(file_entries(), (Entries{1, 2, 3, 10005, 1, 2, 3, 10000, 1, 11, 12, 3, 10006}))
        << "the built list is figure 6; figure 5 is left as it was";
    EXPECT_EQ(DATACM.rdata(1), 9.0) << "the first entry of the stored list";
    EXPECT_EQ(JOBCM.last_stored_entry, 13);
    working({{5, -6}});
    DATACM.NMCMD = cmd::kShowFigures;
    DATACM.rdata(1) = JOBCM.last_stored_entry + 1;
    KZSLF(1);
    EXPECT_EQ(new_screen_lines(), (Lines{"                 5 ( 1 2 3)", " ", "                 6 ( 1 11 12 3)", " "}));
}

TEST_F(FigureStoreCommand, ListingsInOrderOnTheReportUnitAndTheSaveFile) {
    store(3, {1, 2});
    store(1, {7, -9});
    store(12, {4, -9, 12, -10001, 15});
    store(2, {5});
    new_screen_lines();
    auto list = [&](std::int16_t command, const Entries& numbers) {
        working({numbers});
        DATACM.NMCMD = command;
        DATACM.rdata(1) = JOBCM.last_stored_entry + 1;
        KZSLF(1);
    };
    list(cmd::kShowFigures, {1, -10});
    EXPECT_EQ(new_screen_lines(), (Lines{"                 1 ( 7-9)", " ", "                 2 ( 5)", " ",
                                         "                 3 ( 1 2)", " "}));
    list(cmd::kShowFigures, {12, 10, -1});  // 12, then 10 down to 1; 10 has no figure
    EXPECT_EQ(new_screen_lines(),
              (Lines{"                12 ( 4-9 C12R 15)", " ", "                 3 ( 1 2)", " ", "                 2 ( 5)",
                     " ", "                 1 ( 7-9)", " "}));
    list(cmd::kWriteFigures, {1, -3});
    EXPECT_TRUE(new_screen_lines().empty()) << "no save file: nothing";
    auto name = packed_name("SAVE.TXT");
    std::int16_t unit = 0, ier = 0;
    PALVC(3, name, 8, unit, 0, ier);
    ASSERT_EQ(ier, 0);
    LINECM.save_unit = unit;
    list(cmd::kWriteFigures, {2, -3});
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    EXPECT_TRUE(new_screen_lines().empty());
    EXPECT_EQ(file("SAVE.TXT"), "                 2 ( 5)\n                 3 ( 1 2)\n");
}

}  // namespace
}  // namespace palvik_test
