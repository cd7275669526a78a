// Reports: the page check at 66 lines with page heads on a listing file,
// blocks kept together, command echoes and page-break lines, the banners,
// the centred greeting line, and the text and number conversions.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "palvik/core/blocks.h"
#include "palvik/core/conversions.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"

namespace palvik_test {
namespace {

using namespace palvik;

std::string dashes() { return " " + std::string(78, '-'); }
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

class ReportTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto name = packed_name("LIST.TXT");
        std::int16_t ier = 0;
        PALVC(3, name, 8, listing_, 0, ier);
        ASSERT_EQ(ier, 0);
        LINECM.MOUT = listing_;
        PAGECM.header = packed<34>("SURVEY OFFICE");
        PAGECM.header_length = 7;
        PAGECM.month = 3, PAGECM.day = 5, PAGECM.year = 24;
        PAGECM.hour = 14, PAGECM.minute = 7, PAGECM.second = 9;
    }
    std::vector<std::string> listing() {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        std::vector<std::string> lines;
        std::istringstream in(file("LIST.TXT"));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // One report line as a routine writes it: the page check, then the line.
    void report(const std::string& text) {
        KZCLI();
        EXPECT_EQ(rt::write_line(LINECM.MOUT, text), rt::IOS_OK);
    }
    // The eight lines of a page head, from the page-head layout.
    static std::vector<std::string> head(int page, const std::string& heading1 = "", const std::string& heading2 = "") {
        char title_tail[40];
        std::snprintf(title_tail, sizeof title_tail, " ( 3- 5-24 14: 7: 9)  PAGE%4d", page);
        // The head's first record is "1X" before a "/": empty.
        return {"",
                " " + pad("SURVEY OFFICE", 68),
                dashes(),
                " " + pad("PALVIK  REVISION 1.0", 48) + title_tail,
                " " + pad(heading1, 78),
                " " + pad(heading2, 78),
                dashes(),
                "  "};
    }
    std::int16_t listing_ = -1;
};

TEST_F(ReportTest, TheFirstReportLineOfAPageComesAfterItsHead) {
    report(" LINE 1");
    auto lines = listing();
    auto expected = head(1);
    expected.push_back(" LINE 1");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(PAGECM.NLINE, 9);
    EXPECT_EQ(PAGECM.NPAGE, 1);
}

TEST_F(ReportTest, PagesHoldSixtySixLines) {
    for (int i = 1; i <= 60; ++i) report(" LINE " + std::to_string(i));
    auto lines = listing();
    ASSERT_EQ(lines.size(), 66u + 8 + 6);
    // Page 1: the head, 54 lines, then blank lines up to 66.
    EXPECT_EQ(lines[8], " LINE 1");
    EXPECT_EQ(lines[61], " LINE 54");
    for (int i = 62; i < 66; ++i) { EXPECT_EQ(lines[static_cast<std::size_t>(i)], " ") << i; }
    // Page 2 begins with its head.
    auto page2 = head(2);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 66, lines.begin() + 74), page2);
    EXPECT_EQ(lines[74], " LINE 55");
    EXPECT_EQ(lines.back(), " LINE 60");
}

TEST_F(ReportTest, ABlockThatDoesNotFitStartsANewPage) {
    for (int i = 1; i <= 49; ++i) report(" LINE " + std::to_string(i));
    ASSERT_EQ(PAGECM.NLINE, 57);  // 5 lines left before the page must end
    PALHD(0, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(rt::write_line(LINECM.MOUT, " BLOCK " + std::to_string(i)), rt::IOS_OK);
    auto lines = listing();
    ASSERT_EQ(lines.size(), 66u + 8 + 10);
    for (int i = 57; i < 66; ++i) { EXPECT_EQ(lines[static_cast<std::size_t>(i)], " ") << i; }
    EXPECT_EQ(lines[66 + 3].substr(71), "PAGE   2");
    EXPECT_EQ(lines[74], " BLOCK 1");
    EXPECT_EQ(lines.back(), " BLOCK 10");

    // A block that fits stays where it is.
    std::size_t before = listing().size();
    PALHD(1, 3);
    EXPECT_EQ(listing().size(), before + 1);  // only its blank line
}

TEST_F(ReportTest, EndingAPageFillsItWithBlankLines) {
    report(" ONE");
    KZPAG();
    EXPECT_EQ(listing().size(), 66u);
    EXPECT_EQ(PAGECM.NLINE, 0);
    KZPAG();  // an empty page is not filled again
    EXPECT_EQ(listing().size(), 66u);
}

TEST_F(ReportTest, TheTerminalIsNeverPaged) {
    LINECM.MOUT = LINECM.IDSPL;
    for (int i = 0; i < 100; ++i) KZCLI();
    EXPECT_EQ(PAGECM.NLINE, 0);
    EXPECT_EQ(PAGECM.NPAGE, 0);
    EXPECT_EQ(screen(), "");
    // While the command is the end of a run or of the session, lines count.
    DATACM.NMCMD = 4;
    KZCLI();
    EXPECT_EQ(PAGECM.NLINE, 1);
}

TEST_F(ReportTest, TwoAsterisksStartAPageWithTheirHeading) {
    LINECM.listing_switch = 0;
    set_line("**BOUNDARY OF LOT 7");
    KZLST();
    report(" FIRST");
    for (int i = 0; i < 60; ++i) report(" MORE");
    auto lines = listing();
    EXPECT_EQ(lines[5], " " + pad("BOUNDARY OF LOT 7", 78));  // shown on that page only
    EXPECT_EQ(lines[66 + 5], " " + std::string(78, ' '));

    set_line("***ALL PAGES");
    KZLST();
    report(" NEXT");
    for (int i = 0; i < 60; ++i) report(" MORE");
    lines = listing();
    std::size_t page3 = 66 * 2;
    EXPECT_EQ(lines[page3 + 5], " " + pad("ALL PAGES", 78));
    EXPECT_EQ(lines[page3 + 66 + 5], " " + pad("ALL PAGES", 78));
}

TEST_F(ReportTest, CommandLinesAreEchoedOnlyDuringARun) {
    set_line("LOCATE 5 6");
    KZLST();  // outside a run: nothing
    EXPECT_TRUE(listing().empty());
    LINECM.listing_switch = 0;
    KZLST();
    EXPECT_EQ(listing().back(), " LOCATE 5 6");
    // On the terminal only lines read from a command file are echoed.
    LINECM.MOUT = LINECM.IDSPL;
    KZLST();
    EXPECT_EQ(screen(), "");
    LINECM.input_unit = 33;
    KZLST();
    EXPECT_EQ(screen(), " LOCATE 5 6\n");
}

TEST_F(ReportTest, BannersCountErrorsNotWarnings) {
    RUNCM.run_switch = -1;
    PALER(1);
    EXPECT_EQ(RUNCM.error_count, 1);
    EXPECT_EQ(RUNCM.run_switch, 1);  // made non-negative
    PALER(0);
    EXPECT_EQ(RUNCM.error_count, 1);
    auto lines = listing();
    EXPECT_EQ(lines[8], " ---------- ERROR");
    EXPECT_EQ(lines[9], " -------- WARNING");
    // On the printer the banner stands from column 71.
    LINECM.printer = LINECM.MOUT;
    PALER(1);
    PALER(0);
    lines = listing();
    EXPECT_EQ(lines[10], std::string(70, ' ') + "---- ERROR");
    EXPECT_EQ(lines[11], std::string(70, ' ') + "-- WARNING");
    EXPECT_EQ(RUNCM.error_count, 2);
    // The count stops at the largest 16-bit count rather than wrap.
    RUNCM.error_count = 32766;
    PALER(1);
    PALER(1);
    EXPECT_EQ(RUNCM.error_count, 32767);
}

TEST_F(ReportTest, EachReportUnitKeepsItsOwnLineCount) {
    for (int i = 0; i < 40; ++i) report(" ON THE LISTING");
    EXPECT_EQ(PAGECM.NLINE, 48);
    // The terminal's count is its own: a block there needs no page's end.
    set_report_unit(LINECM.IDSPL);
    EXPECT_EQ(PAGECM.NLINE, 0);
    PALHD(0, 3);
    EXPECT_EQ(screen(), "");
    set_report_unit(listing_);
    EXPECT_EQ(PAGECM.NLINE, 48);
    // A fresh unit begins its own pages.
    set_report_unit(listing_, true);
    EXPECT_EQ(PAGECM.NLINE, 0);
}

TEST_F(ReportTest, HeadingLineOneTakesItsRangeOfTheText) {
    auto text = a1_words<20>("START OF RUN  MY JOB");
    KZHDG(text, 15, 20);
    report(" X");
    EXPECT_EQ(listing()[4], " " + pad("MY JOB", 78));
    KZHDG(text, 15, 15);  // a single character is no heading
    EXPECT_EQ(rt::fixtext::unpack2(PAGECM.heading1, 78), std::string(78, ' '));
}

TEST_F(ReportTest, TheGreetingLineIsCentred) {
    auto hint = packed<30>("Enter HELP for a list of commands and additional information");
    PALDD(4, hint, 60);
    auto eleven = a1_words<11>("Good-bye...");
    PALDD(3, eleven, 11);
    auto odd = packed<6>("Hello world");
    PALDD(4, odd, 11);
    auto lines = screen_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " " + std::string(10, ' ') + "Enter HELP for a list of commands and additional information");
    EXPECT_EQ(lines[1], " " + std::string(34, ' ') + "Good-bye...");
    // Packed text: the leading blanks rounded down to an even number, whole words.
    EXPECT_EQ(lines[2], " " + std::string(34, ' ') + "Hello world ");
}

TEST(ConversionTest, IntegersAsCharacters) {
    reset_blocks();
    struct Case {
        std::int16_t value, n1, n2_in;
        const char* text;  // positions 1 to 14, "." where nothing was written
        std::int16_t n2_out;
    } cases[] = {
        {-42, -8, 0, ".......-42   .", 10},
        {42, 3, 0, "..    42......", 8},
        {-7, 3, 0, "..    -7......", 8},
        {42, 3, -1, ".. 00042......", 8},
        {42, -3, -1, "..00042 ......", 7},
        {0, -1, 0, "0     ........", 1},
        {-32768, 1, 0, "-32768........", 6},
        {5, 0, 0, "..............", 0},
    };
    for (const auto& c : cases) {
        auto array = a1_words<14>("..............");
        std::int16_t n2 = c.n2_in;
        INTA1(c.value, array, c.n1, n2);
        EXPECT_EQ(a1_text(array), c.text) << c.value << " at " << c.n1;
        EXPECT_EQ(n2, c.n2_out) << c.value << " at " << c.n1;
    }
}

TEST(ConversionTest, RealsAsCharacters) {
    reset_blocks();
    struct Case {
        double value;
        std::int16_t n1, n2;
        int j;
        const char* text;
    } cases[] = {
        {123456.0, 8, 3, 1, "   123.456.."},
        {1.0E9, 8, 3, 1, "*********..."},
        {-45.0, 4, 3, 1, "-0.045......"},
        {0.0, 3, -1, 1, "   0........"},
        {0.0, 3, 0, 1, "   0........"},
        {7.0, 2, 2, 1, " .07........"},
        {-5.0, 3, 1, 2, ". -0.5......"},
        {12.5, 3, -1, 1, "  13........"},
        // A value that is not finite gets the stars of one too large.
        {std::nan(""), 8, 3, 1, "*********..."},
        {HUGE_VAL, 8, 3, 1, "*********..."},
        {-HUGE_VAL, 4, -1, 3, "..*****....."},
    };
    for (const auto& c : cases) {
        auto array = a1_words<12>("............");
        RLTA1(c.value, c.n1, c.n2, array, c.j);
        EXPECT_EQ(a1_text(array), c.text) << c.value << " " << c.n1 << " " << c.n2;
    }
}

TEST(ConversionTest, CoordinatesInTheUsersForm) {
    struct Case {
        const char* what;
        std::array<double, 2> xy, origin;
        std::array<std::int16_t, 2> signs;
        std::int16_t order, precision;
        std::array<double, 2> out;
        std::array<std::int16_t, 8> codes;
    } cases[] = {
        {"a tiny negative X is zero", {-0.00005, 1.0E20}, {0, 0}, {1, 1}, 1, 1, {0.0, 1.0E20},
         {0, 0, 0, 0, 10, 10, 10, 10}},
        {"origin added, four decimals rounded", {123.45678, 20.5}, {1000, 0}, {1, 1}, 1, 1, {1123.45678, 20.5},
         {4, 5, 6, 8, 5, 0, 0, 0}},
        {"order 2 puts Y first", {1.0, 2.0}, {0, 0}, {1, 1}, 2, 1, {2.0, 1.0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"axis signs", {5.0, 6.0}, {0, 0}, {-1, -1}, 1, 1, {-5.0, -6.0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative values round away from zero", {-2.34567, 0.0}, {0, 0}, {1, 1}, 1, 1, {-2.34567, 0.0},
         {3, 4, 5, 7, 0, 0, 0, 0}},
        // At 1E12 one step is 1/8192: 5E-5 does not register, 5E-4 does.
        {"a large coordinate loses its last digit", {1.0E12, 0.0}, {0, 0}, {1, 1}, 1, 1, {1.0E12, 0.0},
         {0, 0, 0, 10, 0, 0, 0, 0}},
        {"without the precision check", {1.0E12, 0.0}, {0, 0}, {1, 1}, 1, 0, {1.0E12, 0.0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::array<double, 2> out{};
        std::array<std::int16_t, 8> codes{};
        KZFCD(c.xy, c.origin, c.signs, c.order, out, codes, c.precision);
        EXPECT_DOUBLE_EQ(out[0], c.out[0]) << c.what;
        EXPECT_DOUBLE_EQ(out[1], c.out[1]) << c.what;
        if (c.out[0] == 0.0) { EXPECT_FALSE(std::signbit(out[0])) << c.what << ": a zero is never negative"; }
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST(ConversionTest, BytesAndWords) {
    reset_blocks();
    auto words = packed<4>("ABCDEFGH");
    std::int16_t c = 0;
    LDBT(words, 3, c);
    EXPECT_EQ(c, rt::fixtext::word1('C'));
    LDBT(words, 8, c);
    EXPECT_EQ(c, rt::fixtext::word1('H'));
    STBT(words, 2, rt::fixtext::word1('x'));
    EXPECT_EQ(rt::fixtext::unpack2(words, 8), "AxCDEFGH");

    auto a1 = a1_words<5>("PQRST");
    PACK(a1, 2, 4, words, 2);  // QRS from word 2; the rest of word 3 blank
    EXPECT_EQ(rt::fixtext::unpack2(words, 8), "AxQRS GH");
    A1TOA2(a1, 2, words, 7);
    EXPECT_EQ(rt::fixtext::unpack2(words, 8), "AxQRS PQ");

    auto out = a1_words<6>("......");
    UNPAC(words, 2, 3, out, 2);
    EXPECT_EQ(a1_text(out), ".QRS .");

    std::string text(6, '#');
    A1STRN(a1, text, 3);
    EXPECT_EQ(text, "PQR   ");
    std::string printer = rt::fixtext::fit("PRN:", 20);
    A2STRN(packed<4>("LPT2:   "), 8, printer);
    EXPECT_EQ(printer, rt::fixtext::fit("LPT2:", 20));
    std::string kept = "ABCDEFGH";
    A2STRN(packed<1>("xy"), 2, kept);
    EXPECT_EQ(kept, "xyCDEFGH");
}

}  // namespace
}  // namespace palvik_test
