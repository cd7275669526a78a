// Numbered messages, the banner and the page heading. Expected lines are
// laid out by hand from the layouts of the message records and of the
// services.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "job_folder.h"
#include "runtime/fixtext.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/parscm.h"

namespace {

// Compares whole output files with hand-laid text, so an extra or a missing line fails as surely
// as a wrong one. The message tests write a message file, open a listing and a screen unit, let
// OPNERR fill EMSGCM and then raise messages through error(). Messages that end the run are raised
// in a separate program, since they would end the test program as well. The heading tests fix the
// clock through SOURCE_DATE_EPOCH and run BANNER before PGHEAD, which prints the title and start
// time BANNER left in HDNGCM. These blocks and the hooks are global, so a value stays until
// something replaces it.
const std::string kStars = " " + std::string(54, '*');

// The message file of these tests. Record 6 is a gap; record 9's layout
// takes an integer where form 5 gives a text.
std::string test_messages() {
    // A message's number is its place in this chain, counted from 1, so a record added in the
    // middle renumbers those after it and breaks the cases below. The arguments are form, severity
    // and layout: the third record is form 3 with severity 1.
    return message_record(1, 1, "(A,'disk is nearly full')") +
           message_record(2, 2, "(A,'bad scale',F8.2)") +
           message_record(3, 1, "(A,'station ',I4,'+',F5.1)") +
           message_record(4, 2, "(A,'bad unit',I4)") +
           message_record(5, 2, "(A,'cannot open ',A)") +
           message_record(0, 0, "") +
           message_record(9, 1, "(A,'odd form')") +
           message_record(1, 0, "(A,'severity zero')") +
           message_record(5, 2, "(A,'value ',I4)") +
           message_record(1, 3, "(A,'out of memory')") +
           message_record(1, 7, "(A,'strange severity')") +
           message_record(4, 4, "(A,'table',I3,' broken')") +
           message_record(2, 2, "(A,'scale',F8.2,/,1X,'second line')");
}

class Messages : public JobFolder {
protected:
    // Messages to the listing file on unit 12 and the screen file on unit 13.
    void open_messages(std::int16_t first = 12, std::int16_t second = 13) {
        // The message file has to exist before OPNERR opens it. The ASSERT checks leave this
        // helper only, which is also why it returns void; the calling test goes on.
        put("ERRMSG.$CT", test_messages());
        bool failed = true;
        svc::TXOPEN(12, "LIST.TXT", true, false, failed);
        ASSERT_FALSE(failed);
        svc::TXOPEN(13, "SCREEN.TXT", true, false, failed);
        ASSERT_FALSE(failed);
        svc::OPNERR(19, "ERRMSG.$CT", first, second);
    }
    // Takes the items in another order than svc::ERROR does, so that a case names just the item
    // its form uses. The routine name TESTER is what the "REPORTED BY" line shows.
    void error(int number, float real = 0.0f, std::int16_t integer = 0, const std::string& text = " ") {
        svc::ERROR(static_cast<std::int16_t>(number), "TESTER", text, real, integer);
    }
};

TEST_F(Messages, OpnerrSetsTheMessageState) {
    // Both flags start out true so that the checks below show OPNERR clearing them; from a default
    // block they could pass without it.
    svc::EMSGCM.error_seen = true;
    svc::EMSGCM.quiet = true;
    open_messages(12, 13);
    EXPECT_FALSE(svc::EMSGCM.error_seen);
    EXPECT_FALSE(svc::EMSGCM.quiet);
    EXPECT_TRUE(svc::EMSGCM.report_routine);
    EXPECT_TRUE(svc::EMSGCM.file_open);
    EXPECT_EQ(svc::EMSGCM.message_file_unit, 19);
    EXPECT_EQ(svc::EMSGCM.first_output_unit, 12);
    EXPECT_EQ(svc::EMSGCM.second_output_unit, 13);
}

struct FormCase {
    int number;
    float real;
    std::int16_t integer;
    std::string text;
    std::string line;   // the message line, before "**REPORTED BY**"
    bool error_seen;
};

TEST_F(Messages, EachFormLaysOutItsItemsAfterThePrefix) {
    // The number picks the record, the record's form picks the item, and its severity picks the
    // prefix. Form 3 splits the real into hundreds and rest, cut toward zero: 1234.5 gives 12 and
    // 34.5, while -150 gives -1 and -50, so both parts carry the sign.
    const FormCase cases[] = {
        {1, 0, 0, " ", " **WARNING** disk is nearly full", false},
        {2, 12.5f, 0, " ", " ***ERROR*** bad scale   12.50", true},
        {3, 1234.5f, 0, " ", " **WARNING** station   12+ 34.5", false},  // 12 hundreds and 34.5
        {3, -150.0f, 0, " ", " **WARNING** station   -1+-50.0", false},  // -1 and -50.0
        {3, 99.0f, 0, " ", " **WARNING** station    0+ 99.0", false},
        {4, 0, 42, " ", " ***ERROR*** bad unit  42", true},
        {5, 0, 0, "SITE.DAT", " ***ERROR*** cannot open SITE.DAT", true},
        {7, 0, 0, " ", " **WARNING** odd form", false},       // another form acts as 1
        {8, 0, 0, " ", " **WARNING** severity zero", false},  // another severity prints as a warning
    };
    for (const auto& c : cases) {
        // The pass before closed unit 19 directly through rt, so the block is put back to its
        // defaults, file_open included, before OPNERR runs again.
        svc::EMSGCM = {};
        open_messages();
        error(c.number, c.real, c.integer, c.text);
        const std::string expect = c.line + "\n **REPORTED BY** TESTER\n";
        EXPECT_EQ(closed(12, "LIST.TXT"), expect) << c.number;
        EXPECT_EQ(closed(13, "SCREEN.TXT"), expect) << c.number;
        EXPECT_EQ(svc::EMSGCM.error_seen, c.error_seen) << c.number;
        // Unit 19 is given back because the next pass opens the message file on the same unit.
        EXPECT_EQ(rt::close(19), rt::IOS_OK);
    }
}

TEST_F(Messages, ALayoutOfSeveralLinesGoesWholeToEachUnitInTurn) {
    open_messages();
    // In record 13 the slash ends the first line and 1X supplies the leading blank of the second.
    // Both lines and the routine line reach unit 12 before unit 13 gets its copy.
    error(13, 2.0f);
    const std::string expect = " ***ERROR*** scale    2.00\n second line\n **REPORTED BY** TESTER\n";
    EXPECT_EQ(closed(12, "LIST.TXT"), expect);
    EXPECT_EQ(closed(13, "SCREEN.TXT"), expect);
}

TEST_F(Messages, FirstUnitZeroSendsMessagesOnlyToTheSecondOnce) {
    // OPNERR stores the second unit as the first when the first is 0. Both then hold 13, and a
    // message for two equal units is written once.
    open_messages(0, 13);
    EXPECT_EQ(svc::EMSGCM.first_output_unit, 13);
    error(4, 0, 7);
    EXPECT_EQ(closed(13, "SCREEN.TXT"), " ***ERROR*** bad unit   7\n **REPORTED BY** TESTER\n");
    // LIST.TXT was opened by open_messages() and so exists, but nothing may be written to it.
    EXPECT_EQ(closed(12, "LIST.TXT"), "");
}

TEST_F(Messages, ReportRoutineOffAndQuiet) {
    open_messages(12, 12);
    // The switches are set after open_messages(), because OPNERR turns report_routine on and quiet
    // off. Quiet in turn waits until message 1 is out, which leaves that single line in the
    // listing.
    svc::EMSGCM.report_routine = false;
    error(1);
    svc::EMSGCM.quiet = true;
    error(2, 1.0f);   // nothing printed, but it counts
    error(6);         // no message: nothing printed, but it counts
    EXPECT_TRUE(svc::EMSGCM.error_seen);
    EXPECT_EQ(closed(12, "LIST.TXT"), " **WARNING** disk is nearly full\n");
}

struct MissingCase {
    int number;
    std::string line;
};

TEST_F(Messages, ANumberWithoutAMessageSaysSoAndCounts) {
    // The number is laid out in five columns, so 6 gets four blanks before it and 999 two. No
    // routine line follows, although OPNERR turned report_routine on. Records 1 to 13 exist;
    // number 9 is among them, but its I4 meets the text of form 5 and the message counts as not
    // available.
    const MissingCase cases[] = {
        {6, " ***ERROR***    6 from program - message not available"},    // a gap in the file
        {14, " ***ERROR***   14 from program - message not available"},   // just past the end
        {999, " ***ERROR***  999 from program - message not available"},  // far past the end
        {0, " ***ERROR***    0 from program - message not available"},
        {-5, " ***ERROR***   -5 from program - message not available"},
        {9, " ***ERROR***    9 from program - message not available"},    // layout does not fit its form
    };
    for (const auto& c : cases) {
        svc::EMSGCM = {};
        open_messages();
        error(c.number);
        EXPECT_TRUE(svc::EMSGCM.error_seen) << c.number;
        EXPECT_EQ(closed(12, "LIST.TXT"), c.line + "\n") << c.number;
        EXPECT_EQ(closed(13, "SCREEN.TXT"), c.line + "\n") << c.number;
        EXPECT_EQ(rt::close(19), rt::IOS_OK);
    }
}

TEST_F(Messages, NoMessageFileOpenMeansNoMessage) {
    bool failed = true;
    svc::TXOPEN(12, "LIST.TXT", true, false, failed);
    // OPNERR is left out on purpose, so the units are filled in by hand while file_open is not
    // set. Message 1, otherwise a warning, then comes out as an error line, and once, since both
    // units are 12.
    svc::EMSGCM.first_output_unit = 12;
    svc::EMSGCM.second_output_unit = 12;
    svc::EMSGCM.message_file_unit = 19;
    error(1);
    EXPECT_EQ(closed(12, "LIST.TXT"), " ***ERROR***    1 from program - message not available\n");
}

TEST_F(Messages, AProgramsOwnFormReplacesTheSharedOne) {
    // The hook is a plain function pointer, so the lambda can't capture; it reaches these
    // variables because they are static. Statics outlive the test body, hence the reset of the
    // count before use.
    static int calls;
    static std::int16_t number;
    calls = 0;
    svc::hooks.ERROR = [](std::int16_t n, std::string_view, std::string_view, float, std::int16_t) {
        ++calls;
        number = n;
    };
    open_messages();
    error(2, 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(closed(12, "LIST.TXT"), "");
    // The hook table is global and would keep sending messages to the lambda while it stays
    // installed. The checks above are EXPECT ones, which go on after a failure, so this line is
    // still reached.
    svc::hooks = {};
    EXPECT_EQ(svc::hooks.ERROR, nullptr);
}

// The runs that end, started as a program.
struct StopCase {
    const char* what;
    std::vector<std::string> args;
    std::string screen;
    std::string listing;  // "LIST.TXT", when the first unit is a file
    // False leaves ERRMSG.$CT out of the job folder, so that OPNERR itself fails.
    bool message_file = true;
};

TEST(MessageStops, SevereMessagesAndAMissingMessageFileEndTheRun) {
    const std::string severe = " **SEVERE ERROR**   **execution terminated**\n";
    const std::string stop = "Execution terminated : 0\n";
    // The arguments are the action, the first output unit and the message number. The driver
    // supplies 42 and 1234.5 as items, as "table 42" and "1234.50" show. Prefix and ending are
    // chosen separately: severity 7 prints as a warning like severity 0, yet ends the run as 3 and
    // 4 do. With first unit 0 the closing line appears on the screen; with 12 it goes to LIST.TXT
    // alone.
    const StopCase cases[] = {
        {"severity 3", {"error", "0", "10"},
         " ***SEVERE** out of memory\n **REPORTED BY** DRIVER\n" + severe + stop, ""},
        {"severity 4", {"error", "0", "12"},
         " **INTERNAL* table 42 broken\n **REPORTED BY** DRIVER\n" + severe + stop, ""},
        {"severity 7 prints as a warning and ends", {"error", "0", "11"},
         " **WARNING** strange severity\n **REPORTED BY** DRIVER\n" + severe + stop, ""},
        {"closing line only on the first unit", {"error", "12", "10"},
         " ***SEVERE** out of memory\n **REPORTED BY** DRIVER\n" + stop,
         " ***SEVERE** out of memory\n **REPORTED BY** DRIVER\n" + severe},
        {"severity 2 goes on", {"error", "0", "2"},
         " ***ERROR*** bad scale 1234.50\n **REPORTED BY** DRIVER\nRETURNED\nExecution terminated : DONE\n", ""},
        {"no message file", {"opnerr", "0"},
         "     ***ERROR*** could not open ERRMSG.$CT\n     error detected in OPNERR\n"
         "     **SEVERE**  program terminated\n" + stop,
         "", false},
    };
    for (const auto& c : cases) {
        testkit::RunSpec spec;
        spec.program = SVC_DRIVER;
        spec.args = c.args;
        // A DOS root of its own keeps the shipped ERRMSG.$CT out of reach, which the case without
        // a message file depends on.
        spec.env["DOS_ROOT"] = testkit::make_temp_dir();
        if (c.message_file) spec.files["ERRMSG.$CT"] = test_messages();
        auto r = testkit::run(spec);
        EXPECT_EQ(r.output, c.screen) << c.what;
        // An empty listing means "not compared". Where one is given, the subscript yields an empty
        // text for an absent file, so the check fails instead of throwing.
        if (!c.listing.empty()) {
            EXPECT_EQ(r.files["LIST.TXT"], c.listing) << c.what;
        }
        // Taken from the expected screen, not from the output: a new case that should return must
        // have DONE in its screen text, or a failing exit status is expected of it.
        const bool goes_on = c.screen.find("DONE") != std::string::npos;
        EXPECT_EQ(r.exit_status == 0, goes_on) << c.what;  // stop 0 after a severe message is a failure
    }
}

TEST(MessageStops, MessageFileCompiledFromASourceIsReadBack) {
    // The build's pipeline: a source compiled by the message compiler, read
    // by the message service.
    const std::string dir = testkit::make_temp_dir();
    // The source line gives number, severity and form, the reverse of message_record()'s form and
    // severity. Here 2 makes it an error and 4 makes it take the integer, so 42 in I4 gives "unit
    // 42".
    testkit::write_file(dir + "/test.txt", "# test messages\n3 2 4 (A,'unit',I4,' cannot be opened')\n");
    testkit::RunSpec compile;
    compile.program = MSGC;
    compile.args = {dir + "/ERRMSG.$CT", dir + "/test.txt"};
    ASSERT_EQ(testkit::run(compile).exit_status, 0);

    testkit::RunSpec spec;
    spec.program = SVC_DRIVER;
    spec.args = {"error", "0", "3"};
    spec.env["DOS_ROOT"] = testkit::make_temp_dir();
    spec.files["ERRMSG.$CT"] = testkit::read_file(dir + "/ERRMSG.$CT");
    auto r = testkit::run(spec);
    EXPECT_EQ(r.output, " ***ERROR*** unit  42 cannot be opened\n **REPORTED BY** DRIVER\nRETURNED\n"
                        "Execution terminated : DONE\n");

    // Number 3 is found by its place, so the compiler has to fill places 1 and 2. Asking for 2
    // shows that the filler reads as a gap and that the run goes on.
    spec.args = {"error", "0", "2"};  // a gap below the first number
    r = testkit::run(spec);
    EXPECT_EQ(r.output, " ***ERROR***    2 from program - message not available\nRETURNED\n"
                        "Execution terminated : DONE\n");
}

// ---- Banner and page heading ----

struct BannerCase {
    const char* epoch;
    std::string date_line, time_line;
    // Kept on the 24-hour clock, unlike the printed line: 0 and 7 belong to "12: 7: 9 am".
    int hour, minute;
};

class Heading : public JobFolder {};

TEST_F(Heading, BannerShowsTheStartTimeOnATwelveHourClock) {
    // Epochs worked out from the calendar: 2024-03-05 00:07:09,
    // 1999-12-31 12:30:00 and 2001-07-04 23:59:59, all UTC.
    const BannerCase cases[] = {
        {"1709597229", "       Date:  5-Mar-2024", "       Time: 12: 7: 9 am", 0, 7},
        {"946643400", "       Date: 31-Dec-1999", "       Time: 12:30: 0 pm", 12, 30},
        {"994291199", "       Date:  4-Jul-2001", "       Time: 11:59:59 pm", 23, 59},
    };
    for (const auto& c : cases) {
        // Set before BANNER, which takes the start time from it. The last argument 1 lets each
        // case overwrite the value of the one before.
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        bool failed = true;
        svc::TXOPEN(12, "BANNER.TXT", true, false, failed);
        svc::BANNER(12, "CONTOUR - version 1.21");
        const std::string expect = "\n" + kStars + "\n\n       CONTOUR - version 1.21\n" + c.date_line + "\n" +
                                   c.time_line + "\n\n" + kStars + "\n\n\n";
        EXPECT_EQ(closed(12, "BANNER.TXT"), expect) << c.epoch;
        EXPECT_EQ(svc::HDNGCM.hour, c.hour) << c.epoch;
        EXPECT_EQ(svc::HDNGCM.minute, c.minute) << c.epoch;
        EXPECT_EQ(svc::HDNGCM.year_offset, 0);
        // The title is stored padded to 30 characters, and title_length keeps the 22 that were
        // given.
        EXPECT_EQ(svc::HDNGCM.title, rt::fixtext::fit("CONTOUR - version 1.21", 30));
        EXPECT_EQ(svc::HDNGCM.title_length, 22);
    }
    // The names are indexed from 0 while HDNGCM.month counts from 1, so month 12 is months[11].
    EXPECT_EQ(svc::MONTCM.months[0], "Jan");
    EXPECT_EQ(svc::MONTCM.months[11], "Dec");
    EXPECT_EQ(svc::MONTCM.half_day[1], "pm");
}

TEST_F(Heading, DateAndTimeOfTheHeadingComeFromOneReading) {
    // Just before midnight at the year's end: date and time belong together.
    rt::DateTime reading;
    reading.year = 1999;
    reading.month = 12;
    reading.day = 31;
    reading.hour = 23;
    reading.minute = 59;
    reading.second = 59;
    // Two readings around midnight could pair 31 December with 00:00:00, a day off; one reading
    // passed in whole can't.
    svc::fill_heading(reading);
    EXPECT_EQ(svc::HDNGCM.year, 1999);
    EXPECT_EQ(svc::HDNGCM.month, 12);
    EXPECT_EQ(svc::HDNGCM.day, 31);
    EXPECT_EQ(svc::HDNGCM.hour, 23);
    EXPECT_EQ(svc::HDNGCM.minute, 59);
    EXPECT_EQ(svc::HDNGCM.second, 59);
}

struct PageCase {
    const char* what;
    std::string title;
    std::string notice;
    int year_offset;
    std::string expect;
};

TEST_F(Heading, PageHeadingLineNoticeAndCounters) {
    // The gap follows the title's own length, not its 30-column field, so the day moves left under
    // a short title.
    const std::string gap(11, ' ');  // between the title and the day
    const std::string clock = " 5-Mar-2024" + std::string(5, ' ') + "12: 7: 9 am" + std::string(6, ' ') + "PAGE    3\n";
    const PageCase cases[] = {
        {"title", "EARTH version 3.23", "", 0, "\f EARTH version 3.23" + gap + clock + " \n\n"},
        {"blank title", "", "", 0, "\f " + gap + clock + " \n\n"},
        {"notice line", "T", "Licensed to the county", 0, "\f T" + gap + clock + " Licensed to the county\n\n"},
        {"title cut to 30", std::string(40, 'x'), "", 0, "\f " + std::string(30, 'x') + gap + clock + " \n\n"},
        {"year offset", "T", "", 5,
         "\f T" + gap + " 5-Mar-2029" + std::string(5, ' ') + "12: 7: 9 am" + std::string(6, ' ') + "PAGE    3\n \n\n"},
    };
    setenv("SOURCE_DATE_EPOCH", "1709597229", 1);
    for (const auto& c : cases) {
        bool failed = true;
        svc::TXOPEN(12, "BANNER.TXT", true, false, failed);
        svc::BANNER(12, c.title);
        EXPECT_EQ(rt::close(12), rt::IOS_OK);
        // Set between BANNER, which supplies title and start time, and PGHEAD, which prints them.
        // The offset is added to the printed year, 2024 + 5 = 2029. Setting the notice in every
        // pass also removes the one from the case before.
        svc::HDNGCM.year_offset = static_cast<std::int16_t>(c.year_offset);
        svc::set_notice(c.notice);
        svc::TXOPEN(14, "LISTING.TXT", true, false, failed);
        svc::PARSCM.listing_unit = 14;
        svc::PARSCM.page_number = 3;
        // Any value other than 3 will do: it shows that PGHEAD sets the count afresh instead of
        // adding to it.
        svc::PARSCM.lines_used = 61;
        svc::PGHEAD();
        EXPECT_EQ(closed(14, "LISTING.TXT"), c.expect) << c.what;
        // The three lines are the heading, the notice line (a single blank when there is no
        // notice) and an empty line. The page number is printed first and raised afterwards, so
        // the page shows 3 and the block holds 4.
        EXPECT_EQ(svc::PARSCM.lines_used, 3) << c.what;
        EXPECT_EQ(svc::PARSCM.page_number, 4) << c.what;
    }
}

// A notice line a case stored goes with the heading's block, so the next
// case's pages have none.
TEST_F(Heading, TheResetOfTheHeadingForgetsTheNotice) {
    svc::set_notice("Licensed to the county");
    // The notice is written and read through functions, yet assigning a new heading block must
    // clear it too.
    svc::HDNGCM = {};
    EXPECT_EQ(svc::notice(), "");
}

TEST_F(Heading, EveryPageShowsTheStartTime) {
    setenv("SOURCE_DATE_EPOCH", "1709597229", 1);
    bool failed = true;
    svc::TXOPEN(12, "BANNER.TXT", true, false, failed);
    svc::BANNER(12, "T");
    // If PGHEAD read the clock itself, the pages would show 4-Jul-2001 and 11:59:59 pm.
    setenv("SOURCE_DATE_EPOCH", "994291199", 1);  // the clock has moved on
    svc::TXOPEN(14, "LISTING.TXT", true, false, failed);
    svc::PARSCM.listing_unit = 14;
    svc::PGHEAD();
    svc::PGHEAD();
    EXPECT_EQ(closed(14, "LISTING.TXT"),
              "\f T" + std::string(11, ' ') + " 5-Mar-2024" + std::string(5, ' ') + "12: 7: 9 am" +
                  std::string(6, ' ') + "PAGE    1\n \n\n" + "\f T" + std::string(11, ' ') + " 5-Mar-2024" +
                  std::string(5, ' ') + "12: 7: 9 am" + std::string(6, ' ') + "PAGE    2\n \n\n");
}

TEST_F(Heading, AProgramsPageHeadingReplacesTheSharedOne) {
    static int calls;
    calls = 0;
    svc::hooks.PGHEAD = [] { ++calls; };
    svc::hooks.BANNER = [](std::int16_t, std::string_view) { ++calls; };
    // Unit 14 is never opened here; the replacements just count and write nothing.
    svc::PARSCM.listing_unit = 14;
    svc::PGHEAD();
    svc::BANNER(14, "X");
    EXPECT_EQ(calls, 2);
    // The shared PGHEAD would have moved the page to 2 and the shared BANNER would have stored
    // length 1 for "X", so these values show that neither ran.
    EXPECT_EQ(svc::PARSCM.page_number, 1);
    EXPECT_EQ(svc::HDNGCM.title_length, 0);
}

}  // namespace
