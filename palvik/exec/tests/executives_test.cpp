// The command checker: leftover text, further commands on the same line,
// bad data and when the command still runs, edit mode; the executive entry;
// the routine tables of the executives.
#include "palvik/core/blocks.h"
#include "palvik/core/reports.h"
#include "palvik/exec/decoders.h"
#include "palvik/exec/executives.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

class CheckerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(start(), 1);
    }
    // Reads, recognises, decodes and checks the next command as the main
    // loop does; NXTSW.
    std::int16_t check() {
        std::int16_t nxt = 0, ihpsw = 0;
        PALGC(nxt, ihpsw);
        if (nxt == 0) CDCMD();
        KZEDA(nxt);
        return nxt;
    }
    std::int16_t check(const std::string& typed) {
        keyboard(typed);
        return check();
    }
};

TEST_F(CheckerTest, AFurtherCommandOnTheLineIsReadNextWithoutAPrompt) {
    struct Case {
        const char* typed;
        std::int16_t mcol, lcol;
    } cases[] = {
        {"LOCATE;LINE", 8, 7},
        {"LOCATE ; LINE", 10, 8},
        {"LOCATE  LINE", 9, 6},  // a letter starts a further command too
    };
    for (const auto& c : cases) {
        std::string typed = std::string(c.typed) + "\n";
        keyboard(typed);
        EXPECT_EQ(check(), 1) << c.typed;
        EXPECT_EQ(DATACM.NMCMD, 130) << c.typed;
        EXPECT_EQ(LINECM.MCOL, c.mcol) << c.typed;
        EXPECT_EQ(LINECM.LCOL, c.lcol) << c.typed;
        EXPECT_EQ(check(), 1) << c.typed;
        EXPECT_EQ(DATACM.NMCMD, 132) << c.typed;
    }
    EXPECT_EQ(screen(), " >\n >\n >\n");  // one prompt a typed line
}

TEST_F(CheckerTest, OnlyACommandWithItsDataCompleteIsFollowedByAnother) {
    struct Case {
        const char* typed;
        std::int16_t mcol;
        bool bad_data;
    } cases[] = {
        {"SCALE 5 LINE", 9, false},
        {"SCALE LINE", 0, true},   // the distance is due: a word there is bad data
        {"SCALE 5LINE", 0, true},  // a letter right after digits
    };
    for (const auto& c : cases) {
        const std::size_t before = screen_lines().size();
        check(std::string(c.typed) + "\n");
        EXPECT_EQ(DATACM.NMCMD, 142) << c.typed;
        EXPECT_EQ(LINECM.MCOL, c.mcol) << c.typed;
        EXPECT_EQ(screen_lines().size() > before + 1 && screen_lines().back() == "  BAD DATA", c.bad_data) << c.typed;
        LINECM.MCOL = 0;
    }
}

TEST_F(CheckerTest, BadDataIsCountedAndTheCommandDoesNotRun) {
    // Whatever field is bad, and wherever: a stray number after complete
    // data, a missing field after bad data (in a run or outside one, the
    // previous command or not), a bad field after a placeholder. None runs,
    // so no field the user did not type is filled in; each report counts.
    struct Case {
        const char* typed;
        bool in_run;
    } cases[] = {
        {"LOCATE 5\n", false}, {"SCALE ?\n", false}, {"POINT ?\n", true}, {"SHIFT ?\n", false}, {"TURN 1 2 X\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        RUNCM.run_switch = c.in_run ? 0 : 1;
        RUNCM.error_ceiling = 100;
        RUNCM.error_count = 0;
        DATACM.RDATA.fill(0.0);
        EXPECT_EQ(check(c.typed), 2);
        EXPECT_EQ(screen_lines().back(), "  BAD DATA");
        EXPECT_EQ(RUNCM.error_count, 1);
    }
    // Complete data run; a placeholder without text is simply not given.
    RUNCM.run_switch = 1;
    EXPECT_EQ(check("SHIFT\n"), 1);
    EXPECT_EQ(DATACM.rdata(1), 0.0);
    EXPECT_EQ(check("SCALE 5\n"), 1);
    EXPECT_EQ(DATACM.rdata(1), 5.0);
}

TEST_F(CheckerTest, ACommandLineWhereDataAreDueIsNoData) {
    // The line read on for the second coordinate begins a command: the
    // waiting command is named in a counted error and does not run; the line
    // is shown only as the command it is, read next from its first column.
    RUNCM.run_switch = 0;
    RUNCM.error_ceiling = 100;
    EXPECT_EQ(check("TURN 1\nLINE 5\n"), 2);
    std::vector<std::string> expected = {" >", " >", " ---------- ERROR", "  DATA MISSING FOR TURN"};
    EXPECT_EQ(screen_lines(), expected);
    EXPECT_EQ(RUNCM.error_count, 1);
    EXPECT_EQ(RUNCM.continuation, -1);
    std::int16_t ihpsw = 0;
    KZCMG(ihpsw);
    EXPECT_EQ(DATACM.NMCMD, 132);
    EXPECT_EQ(RUNCM.error_count, 1);
    // A data line there is data: with a blank first, or a digit during a run
    // started by words.
    RUNCM.KALPH = 1;
    for (const char* typed : {"TURN 1\n 2 45\n", "TURN 1\n2 45\n"}) {
        SCOPED_TRACE(typed);
        RUNCM.error_count = 0;
        EXPECT_EQ(check(typed), 1);
        EXPECT_EQ(RUNCM.error_count, 0);
    }
}

TEST_F(CheckerTest, TheEchoAndMarkerOfBadData) {
    EXPECT_EQ(check("LOCATE 5\n"), 2);
    std::vector<std::string> expected = {" >", " LOCATE 5", "       --", " ---------- ERROR", "  BAD DATA"};
    EXPECT_EQ(screen_lines(), expected);
}

TEST_F(CheckerTest, ANullValueLeftInAFieldNotGivenIsSetToZero) {
    // SHIFT's first field may be left out (key digit 9), so the fields from
    // there on are set to zero; the null values are left by an earlier
    // command in the fields after it.
    keyboard("SHIFT\n");
    std::int16_t nxt = 0, ihpsw = 0;
    PALGC(nxt, ihpsw);
    CDCMD();
    ASSERT_EQ(DATACM.ND, 0);
    ASSERT_EQ(DATACM.rdata(1), 9.0);
    for (int i = 2; i <= 3; ++i) DATACM.rdata(i) = 1.0E20;
    KZEDA(nxt);
    EXPECT_EQ(nxt, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(DATACM.rdata(i), 0.0) << i;
}

TEST_F(CheckerTest, CommandTwoWithBadDataNeverRuns) {
    EXPECT_EQ(check("NO EDIT 5\n"), 2);
    EXPECT_EQ(RUNCM.error_count, 1);  // and its report counts
    EXPECT_EQ(RUNCM.error_ceiling, 32767);
    RUNCM.error_ceiling = 0;
    EXPECT_EQ(check("NO EDIT\n"), 1);
    EXPECT_EQ(RUNCM.error_ceiling, 32767);
}

TEST_F(CheckerTest, EditModeChecksCommandsWithoutRunningThem) {
    DATACM.execution_switch = 2;
    EXPECT_EQ(check("LOCATE\n"), 2);
    EXPECT_EQ(check("LOCATE * a note\n"), 2);
    EXPECT_EQ(screen(), " >\n >\n");  // checked: no message
    // The end of a session (or of a run) leaves edit mode.
    EXPECT_EQ(check("E O S\n"), 1);
    EXPECT_EQ(DATACM.execution_switch, 1);
    EXPECT_EQ(check("LOCATE\n"), 1);
}

TEST_F(CheckerTest, AContinuationLineAfterBadDataIsTriedAsACommand) {
    RUNCM.continuation = 1;  // a continuation line was read for this command
    keyboard("LOCATE 5\n");
    std::int16_t nxt = 0, ihpsw = 0;
    PALGC(nxt, ihpsw);
    RUNCM.continuation = 1;
    KZEDA(nxt);
    EXPECT_EQ(RUNCM.continuation, -1);
    // A decoder that has reported already: no second message.
    keyboard("LOCATE 5\n");
    PALGC(nxt, ihpsw);
    std::size_t before = screen_lines().size();
    LINECM.scan_state = 2;
    KZEDA(nxt);
    EXPECT_EQ(screen_lines().size(), before);
    EXPECT_EQ(LINECM.scan_state, 1);
    EXPECT_EQ(RUNCM.error_count, 1) << "the first line's report counts; the decoder's report is its own";
}

TEST_F(CheckerTest, TheExecutiveEntrySplitsIntoExecutiveAndRoutine) {
    struct Case {
        std::int16_t command;
        std::int16_t ngoto, igoto;
    } cases[] = {{4, 7, 2}, {3, 7, 1}, {130, 1, 0}, {150, 0, 0} /* no entry */};
    for (const auto& c : cases) {
        DATACM.NMCMD = c.command;
        std::int16_t ngoto = -1, igoto = -1;
        PALXM(ngoto, igoto);
        EXPECT_EQ(ngoto, c.ngoto) << c.command;
        EXPECT_EQ(igoto, c.igoto) << c.command;
    }
}

// A routine table of the shape the executives use, with routines that
// record their calls.
std::vector<int> calls;
template <int N>
void record(std::int16_t& NSW) {
    calls.push_back(N);
    if (N == 2) NSW = 2;
}
constexpr Route kRows[] = {
    {"1", record<1>},
    {"2-5, 14", record<2>},
    {"6, 7, 9", nullptr},  // not part of the program
    {"10-12", record<10>},
};

TEST(RoutingTableTest, RowsDispatchTheirNumbersAndNumbersOutsideTheTableRunRoutineOne) {
    constexpr RoutingTable table(DispatchOn::routine, Outside::first_routine, kRows);
    struct Case {
        int igoto;
        std::vector<int> calls;
        bool built;
        std::int16_t nsw;
    } cases[] = {
        {1, {1}, true, 1},   {2, {2}, true, 2},  {5, {2}, true, 2},   {14, {2}, true, 2},  {11, {10}, true, 1},
        {6, {}, false, 1},   {9, {}, false, 1},  {0, {1}, true, 1},   {8, {1}, true, 1},   {13, {1}, true, 1},
        {999, {1}, true, 1},
    };
    for (const auto& c : cases) {
        calls.clear();
        std::int16_t nsw = 1;
        table.run(c.igoto, 50, nsw);
        EXPECT_EQ(calls, c.calls) << c.igoto;
        EXPECT_EQ(table.built(c.igoto, 50), c.built) << c.igoto;
        EXPECT_EQ(nsw, c.nsw) << c.igoto;
    }
    static_assert(table.well_formed());
}

TEST(RoutingTableTest, ACommandTableDoesNothingForNumbersOutsideIt) {
    constexpr RoutingTable table(DispatchOn::command, Outside::nothing, kRows);
    calls.clear();
    std::int16_t nsw = 1;
    table.run(0, 12, nsw);   // the command number decides, not the routine number
    table.run(12, 8, nsw);   // outside the table: nothing, and nothing is missing
    EXPECT_EQ(calls, std::vector<int>{10});
    EXPECT_TRUE(table.built(0, 8));
    EXPECT_FALSE(table.built(0, 7));
    EXPECT_EQ(table.route(0, 8), nullptr);
}

TEST(RoutingTableTest, ANumberInTwoRowsIsRefused) {
    static constexpr Route overlapping[] = {{"1, 4-6", record<1>}, {"6", record<2>}};
    static constexpr Route without_one[] = {{"2-5", record<2>}};
    static_assert(!RoutingTable(DispatchOn::routine, Outside::first_routine, overlapping).well_formed());
    static_assert(!RoutingTable(DispatchOn::routine, Outside::first_routine, without_one).well_formed());
    static_assert(RoutingTable(DispatchOn::command, Outside::nothing, without_one).well_formed());
    static_assert(RouteNumbers("8-15, 25, 26").contains(25) && !RouteNumbers("8-15, 25, 26").contains(16));
    SUCCEED();
}

// The executives' own rules for numbers outside their tables.
TEST(ExecutiveTablesTest, NumbersOutsideATableRunItsFirstRoutine) {
    for (int ngoto : {2, 3, 4, 5, 6, 7, 8, 9}) {
        const RoutingTable& t = routing_table(ngoto);
        const Route* first = t.route(1, 0);
        ASSERT_NE(first, nullptr) << ngoto;
        for (int igoto : {0, 31, 99, 999}) EXPECT_EQ(t.route(igoto, 0), first) << ngoto << "." << igoto;
    }
    // The vertical-geometry executive with a routine number of 0 or 13, and
    // the plot executive with one outside 1 to 7, act as routine 1.
    EXPECT_EQ(routing_table(8).route(13, 0), routing_table(8).route(1, 0));
    EXPECT_EQ(routing_table(5).route(8, 0), routing_table(5).route(1, 0));
    EXPECT_NE(routing_table(8).route(12, 0), routing_table(8).route(1, 0));
}

TEST(ExecutiveTablesTest, ExecutiveOneLeavesTheGapsOfItsTableAlone) {
    const RoutingTable& t = routing_table(1);
    for (int command : {0, 2, 3, 33, 189, 199}) {
        EXPECT_EQ(t.route(0, command), nullptr) << command;
        EXPECT_TRUE(t.built(0, command)) << command;
    }
    EXPECT_NE(t.route(5, 11), nullptr) << "the command number decides, not the routine number";
    // An executive number outside 1 to 9 is executive 1.
    EXPECT_EQ(&routing_table(0), &t);
    EXPECT_EQ(&routing_table(10), &t);
}

}  // namespace
}  // namespace palvik_test
