// EARTH's forms of the banner, the page heading and the message switches,
// called as the shared services call them: through the hook table.
#include <gtest/gtest.h>

#include <cstdlib>

#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/tests/earth_files.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/parscm.h"

namespace {

using namespace earth;
namespace et = earth_test;

constexpr std::int16_t kOut = 31;

// The hook table and the service blocks are global, so what one test sets would reach the next.
// The blocks are cleared before and after each test, the hooks put in by the set-up are taken out
// again, and OUT.TXT is opened in the job folder.
class Forms : public et::JobFolder {
protected:
    void SetUp() override {
        et::JobFolder::SetUp();
        // Second 0 in UTC fixes the clock that the banner prints: 1-Jan-1970, 12: 0: 0 am.
        setenv("SOURCE_DATE_EPOCH", "0", 1);
        setenv("TZ", "UTC", 1);
        reset_blocks();
        svc::EMSGCM = {};
        svc::PARSCM = {};
        select_service_forms();
        // Starts as true, so an open that never reports its outcome fails too.
        bool failed = true;
        svc::TXOPEN(kOut, "OUT.TXT", true, false, failed);
        ASSERT_FALSE(failed);
    }
    void TearDown() override {
        svc::hooks = {};
        svc::PARSCM = {};
        svc::EMSGCM = {};
        reset_blocks();
        et::JobFolder::TearDown();
    }
};

TEST_F(Forms, TheBannerShowsTheNoticeLineOrADefaultOne) {
    svc::BANNER(kOut, "EARTH version 3.23");
    SETNTC("Our notice");
    svc::BANNER(kOut, "EARTH version 3.23");
    const auto lines = et::lines_of(file("OUT.TXT"));
    // A banner is 11 lines long, so the second one starts at index 11.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[3], "       EARTH version 3.23");
    EXPECT_NE(lines[4].find_first_not_of(' '), std::string::npos);  // the built-in notice
    EXPECT_EQ(lines[4].substr(0, 7), "       ");
    EXPECT_EQ(lines[5], "       Date:  1-Jan-1970");
    EXPECT_EQ(lines[11 + 4], "       Our notice");
    EXPECT_EQ(lines[11 + 6], "       Time: 12: 0: 0 am");
}

TEST_F(Forms, ThePageHeadingCarriesTheNoticeLineAndMovesThePage) {
    svc::BANNER(kOut, "EARTH version 3.23");
    SETNTC("Our notice");
    svc::PARSCM.listing_unit = kOut;
    svc::PARSCM.page_number = 7;
    svc::PARSCM.lines_used = 40;
    svc::PGHEAD();
    // The heading itself takes three lines, which replace the 40 used before. It prints the page
    // number as it stands, 7, and then moves it on to 8.
    EXPECT_EQ(svc::PARSCM.lines_used, 3);
    EXPECT_EQ(svc::PARSCM.page_number, 8);
    const auto lines = et::lines_of(file("OUT.TXT"));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[11], et::heading_line(7));
    EXPECT_EQ(lines[12], " Our notice");
    EXPECT_EQ(lines[13], "");
}

TEST_F(Forms, MessagesOffStillCountAsErrors) {
    OPNERR(kMessageUnit, "NO-SUCH.MSG", kOut, kOut);  // no message file: not fatal
    EXPECT_FALSE(svc::EMSGCM.file_open);
    SREPRT(false);
    svc::ERROR(102, "TEST", "", 100.0f, 0);
    bool flag = false;
    LORERR(flag);
    EXPECT_TRUE(flag);
    SREPRT(true);
    svc::ERROR(102, "TEST", "", 100.0f, 0);
    const std::string out = file("OUT.TXT");
    // The same error was raised twice, and the one raised while messages were off left no text.
    EXPECT_EQ(et::count_of(out, " 102 from program - message not available"), 1) << out;
    EXPECT_NE(out.find("could not open NO-SUCH.MSG"), std::string::npos);
}

TEST_F(Forms, TheEchoSwitchIsTheCardReaders) {
    SECHO(true);
    EXPECT_TRUE(svc::PARSCM.echo);
    SECHO(false);
    EXPECT_FALSE(svc::PARSCM.echo);
}

}  // namespace
