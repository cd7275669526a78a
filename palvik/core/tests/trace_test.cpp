// The trace commands: the switch, and the terminal and message units that
// command 122 sends to the printer and command 121 brings back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/trace.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

struct TraceCase {
    std::string name;
    std::vector<std::int16_t> commands;
    std::int16_t switch_after, terminal_after, message_after;
};

class TraceTest : public ShellTest {};

TEST_F(TraceTest, TraceCommandsSwitchAndMoveUnits) {
    constexpr std::int16_t screen = kScreenUnit, printer = 1;
    const TraceCase cases[] = {
        {"on", {120}, 1, screen, screen},
        {"123 is the same as 120", {123}, 1, screen, screen},
        {"off before any other", {121}, 2, screen, screen},
        {"on the printer", {122}, 1, printer, printer},
        {"120 after 122 keeps the printer", {122, 120}, 1, printer, printer},
        {"121 brings the units back", {122, 120, 121}, 2, screen, screen},
        {"on, then printer, then off", {120, 122, 121}, 2, screen, screen},
        {"a number outside the four turns it on", {124}, 1, screen, screen},
    };
    // The printer is open, as start-up leaves it (or the terminal in its place).
    rt::OpenSpec nul;
    nul.name = "NUL";
    ASSERT_EQ(rt::open(printer, nul), rt::IOS_OK);
    for (const auto& c : cases) {
        reset_blocks();
        TRSVCM = {};
        UNITCM.NTERM = screen;
        UNITCM.NERMS = screen;
        for (auto n : c.commands) {
            DATACM.NMCMD = n;
            PALTS();
        }
        EXPECT_EQ(UNITCM.ITRSW, c.switch_after) << c.name;
        EXPECT_EQ(UNITCM.NTERM, c.terminal_after) << c.name;
        EXPECT_EQ(UNITCM.NERMS, c.message_after) << c.name;
    }
    EXPECT_EQ(rt::close(printer), rt::IOS_OK);
}

TEST_F(TraceTest, TraceLinesOnlyWhileOn) {
    trace("(' =X ENTRY= N=',I3)", {5});
    DATACM.NMCMD = 120;
    PALTS();  // not traced: tracing was off
    trace("(' =X ENTRY= N=',I3)", {6});
    DATACM.NMCMD = 121;
    PALTS();
    trace("(' =X ENTRY= N=',I3)", {7});
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{" =X ENTRY= N=  6", "", " =PALTS="}));
}

}  // namespace
}  // namespace palvik_test
