// Figure lists in the figure file: the point and range iterators over
// runs and attributes, the entry layout on disk, and the deletion of
// figures with the compaction of the stored lists.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/exec/tests/job_fixture.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Entries = std::vector<std::int16_t>;

class FigureFileTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 3);
    }
    // Appends stored lists (each with its end mark) and returns the first
    // entry of each.
    std::vector<std::int16_t> store(const std::vector<Entries>& lists) {
        std::vector<std::int16_t> starts;
        for (const auto& l : lists) {
            starts.push_back(static_cast<std::int16_t>(JOBCM.last_working_entry + 1));
            for (auto e : l) append_working_entry(e);
        }
        JOBCM.last_stored_entry = JOBCM.last_working_entry;
        return starts;
    }
    Entries entries(std::int16_t from, std::int16_t to) {
        Entries out;
        for (std::int16_t k = from; k <= to; ++k) {
            std::int16_t e = 0;
            PALFA(1, 1, k, e);
            out.push_back(e);
        }
        return out;
    }
    // KZFIG from a list's start to its end: the points with their IND.
    std::vector<std::pair<int, int>> points(std::int16_t start) {
        std::vector<std::pair<int, int>> out;
        std::int16_t loc = start, npt = 0, ind = 0;
        for (int guard = 0; guard < 100; ++guard) {
            KZFIG(loc, npt, ind);
            out.emplace_back(npt, ind);
            if (npt >= 10000) break;
        }
        return out;
    }
    std::vector<std::vector<int>> ranges(std::int16_t start) {
        std::vector<std::vector<int>> out;
        std::int16_t loc = start, first = 0, last = 0, step = 0;
        for (int guard = 0; guard < 100; ++guard) {
            KZFRG(loc, first, last, step);
            if (step == 0) break;
            out.push_back({first, last, step});
        }
        return out;
    }
};

TEST_F(FigureFileTest, EntriesAreRecordsAfterTheTablesState) {
    store({{3, -6, 10006}});
    std::string f = job_file("KZ003KZF");
    ASSERT_EQ(f.size(), 14u * 2u);
    EXPECT_EQ(le_i16(f, 11 * 2), 3);  // entry 1 in record 12
    EXPECT_EQ(le_i16(f, 12 * 2), -6);
    EXPECT_EQ(le_i16(f, 13 * 2), 10006);
    EXPECT_EQ(figure_record("KZ003KZF", 5), 3);  // LFGAD
    EXPECT_EQ(JOBCM.LFGAD, 3);
}

TEST_F(FigureFileTest, PointsAndRangesOfAList) {
    auto s = store({{3, -6, 10006}, {9, -7, 10002}, {5, -10003, 8, 10001}, {2, -2, 4, 10008}});
    EXPECT_EQ(points(s[0]), (std::vector<std::pair<int, int>>{{3, 9994}, {4, 6}, {5, 6}, {6, 20006}, {10006, 0}}));
    EXPECT_EQ(ranges(s[0]), (std::vector<std::vector<int>>{{3, 3, 1}, {4, 6, 1}}));
    EXPECT_EQ(points(s[1]), (std::vector<std::pair<int, int>>{{9, 9993}, {8, 7}, {7, 20002}, {10002, 0}}));
    EXPECT_EQ(ranges(s[1]), (std::vector<std::vector<int>>{{9, 9, 1}, {8, 7, -1}}));
    // The attribute is returned with its point and never as a point.
    EXPECT_EQ(points(s[2]), (std::vector<std::pair<int, int>>{{5, -3}, {8, 20001}, {10001, 0}}));
    EXPECT_EQ(ranges(s[2]), (std::vector<std::vector<int>>{{5, 5, 1}, {8, 8, 1}}));
    // A run that ends at the point before it holds no point.
    EXPECT_EQ(points(s[3]), (std::vector<std::pair<int, int>>{{2, 9998}, {4, 20008}, {10008, 0}}));
    EXPECT_EQ(ranges(s[3]), (std::vector<std::vector<int>>{{2, 2, 1}, {3, 2, 1}, {4, 4, 1}}));
}

TEST_F(FigureFileTest, TheLastStoredEntryIsTheLastNumberedEndMark) {
    store({{1, 2, 10001}, {3, 10004}});
    append_working_entry(5);
    append_working_entry(10000);  // a working list left over
    EXPECT_EQ(last_stored_entry(), 5);
    EXPECT_EQ(find_figure(4), 4);
    EXPECT_EQ(find_figure(1), 1);
    EXPECT_EQ(find_figure(2), 0);
}

TEST_F(FigureFileTest, DeletingFiguresPacksTheRest) {
    struct Case {
        std::vector<Entries> deleted;  // the figure-number list typed
        Entries expected;
    } cases[] = {
        {{{2, 5, 10000}}, {1, 10001, 3, 3, 10003, 7, 10007}},
        {{{2, -5, 10000}}, {1, 10001, 7, 10007}},  // a run deletes 2 to 5
        {{{7, -5, 10000}}, {1, 10001, 2, 10002, 3, 3, 10003}},  // in either order
        {{{9, 10000}}, {1, 10001, 2, 10002, 3, 3, 10003, 5, 10005, 7, 10007}},  // nothing to delete
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) {  // each case on a fresh table
            TearDown();
            SetUp();
        }
        store({{1, 10001}, {2, 10002}, {3, 3, 10003}, {5, 10005}, {7, 10007}});
        std::int16_t list = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
        for (auto e : c.deleted[0]) append_working_entry(e);
        DATACM.NMCMD = 90;
        DATACM.rdata(1) = list;
        KZDEL();
        EXPECT_EQ(JOBCM.last_stored_entry, static_cast<std::int16_t>(c.expected.size()));
        EXPECT_EQ(JOBCM.LFGAD, JOBCM.last_stored_entry) << "the working lists are dropped";
        EXPECT_EQ(figure_record("KZ003KZF", 5), JOBCM.LFGAD);
        EXPECT_EQ(entries(1, JOBCM.last_stored_entry), c.expected);
    }
}

// A position before the first entry (what a failed figure datum leaves) or
// past the entries written is the end of the list, and a list that lacks
// its end mark ends with the entries written: nothing is read beyond them.
TEST_F(FigureFileTest, APositionOutsideTheEntriesIsTheEndOfTheList) {
    store({{1, 10001}, {5, 10005}});
    append_working_entry(3);
    append_working_entry(-4);  // a working list without its end mark, up to LFGAD
    ASSERT_EQ(JOBCM.LFGAD, 6);
    for (std::int16_t position : std::initializer_list<std::int16_t>{0, -1, 7, 30}) {
        std::int16_t loc = position, npt = 0, ind = 5;
        KZFIG(loc, npt, ind);
        EXPECT_EQ(npt, 10000) << position;
        EXPECT_EQ(ind, 0) << position;
        EXPECT_EQ(loc, position) << position;
        EXPECT_TRUE(ranges(position).empty()) << position;
    }
    EXPECT_EQ(points(5), (std::vector<std::pair<int, int>>{{3, 9996}, {4, 20000}, {10000, 0}}));
    EXPECT_EQ(ranges(5), (std::vector<std::vector<int>>{{3, 3, 1}, {4, 4, 1}}));
}

TEST_F(FigureFileTest, DeletingWithoutAListOfFigureNumbersDeletesNothing) {
    // Entry 0 lies before the lists; read as a list it would name figure 0
    // and then the entries of figure 1 (that is, figure 5).
    store({{5, 10001}, {7, 10005}});
    append_working_entry(4);
    append_working_entry(10000);
    DATACM.NMCMD = 90;
    DATACM.rdata(1) = 0.0;
    KZDEL();
    EXPECT_EQ(JOBCM.last_stored_entry, 4);
    EXPECT_EQ(entries(1, 4), (Entries{5, 10001, 7, 10005}));
}

TEST_F(FigureFileTest, CommandsBelow86DeleteNothingAnd86OnlyTheWorkingLists) {
    store({{1, 10001}});
    append_working_entry(4);
    append_working_entry(10000);
    DATACM.NMCMD = 85;
    KZDEL();
    EXPECT_EQ(JOBCM.LFGAD, 4);
    DATACM.NMCMD = 86;
    KZDEL();
    EXPECT_EQ(JOBCM.LFGAD, 2);
    EXPECT_EQ(entries(1, 2), (Entries{1, 10001}));
}

}  // namespace
}  // namespace palvik_test
