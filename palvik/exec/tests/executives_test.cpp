// The command checker: leftover text, further commands on the same line,
// bad data and when the command still runs, edit mode; the executive entry
// and the routes that the command tables may use.
#include "palvik/exec/decode.h"
#include "palvik/exec/executives.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/reports.h"
#include "palvik/exec/startup.h"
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

TEST_F(CheckerTest, AStrayNumberIsBadDataYetTheCommandRuns) {
    EXPECT_EQ(check("LOCATE 5\n"), 1);
    std::vector<std::string> expected = {" >", " LOCATE 5", "       --", " ---------- ERROR", "  BAD DATA"};
    EXPECT_EQ(screen_lines(), expected);
    EXPECT_EQ(RUNCM.error_count, 0);  // the report does not count toward the ceiling
}

TEST_F(CheckerTest, AMissingFieldAfterBadData) {
    // Outside a run the command runs with the fields not given set to zero.
    DATACM.RDATA.fill(0.0);
    EXPECT_EQ(check("SCALE ?\n"), 1);
    EXPECT_EQ(DATACM.rdata(1), 0.0);
    // During a run it does not when it is the previous command itself.
    RUNCM.run_switch = 0;
    RUNCM.error_ceiling = 100;
    EXPECT_EQ(check("POINT ?\n"), 2);
    EXPECT_EQ(DATACM.NCDSV, 5);
}

TEST_F(CheckerTest, AFieldHoldingTheNullValueLetsTheCommandRun) {
    EXPECT_EQ(check("SHIFT ?\n"), 1);
    EXPECT_EQ(DATACM.rdata(1), 1.0E20);  // the placeholder
    EXPECT_EQ(DATACM.rdata(2), 0.0);     // the bad field, set to zero
    EXPECT_EQ(screen_lines().back(), "  BAD DATA");
    // Without text the placeholder field is simply not given.
    EXPECT_EQ(check("SHIFT\n"), 1);
    EXPECT_EQ(DATACM.rdata(1), 0.0);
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

TEST(RouteTest, OnlyBuiltRoutinesMayBeRoutedTo) {
    struct Case {
        int ngoto, igoto, command;
        bool built;
    } cases[] = {
        {7, 1, 3, true},     {7, 2, 4, true},       {7, 0, 4, true} /* outside the table: routine 1 */,
        {7, 19, 4, true},    {7, 3, 110, true},     {7, 17, 126, true},  {7, 18, 188, true},  {7, 13, 120, true},
        {1, 0, 189, true} /* executive 1 leaves it alone */,           {1, 0, 1, true},
        {1, 0, 13, true},    {1, 0, 83, true},      {1, 0, 10, true},    {1, 0, 90, true},    {1, 0, 80, true},
        {1, 0, 103, false},  {1, 0, 98, false},   {1, 0, 19, true},    {1, 0, 62, true},    {1, 0, 105, true},
        {2, 1, 186, true},   {2, 15, 90, true},     {2, 18, 160, true},  {2, 2, 7, true},     {2, 6, 68, true},
        {2, 12, 85, true},   {2, 24, 167, true},    {2, 8, 70, true} /* the figure store */,  {2, 11, 84, true},
        {2, 20, 163, false} /* the template commands */,
        {2, 99, 50, true} /* outside the table: routine 1 */,           {3, 1, 50, false},   {4, 1, 50, false},
        {5, 1, 50, false},   {6, 1, 129, false},    {8, 1, 150, false},  {9, 2, 179, false},
        {0, 0, 189, true} /* outside 1 to 9: executive 1 */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(route_is_built(c.ngoto, c.igoto, c.command), c.built) << c.ngoto << "." << c.igoto << " " << c.command;
}

}  // namespace
}  // namespace palvik_test
