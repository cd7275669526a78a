// RELBOW end to end: tiny pictures written through the graphics library's
// writer are played and printed, and the exact byte stream that reaches the
// printer (DOS_PRN, by default PRN.OUT in the job folder) is compared with
// the one the printer's codes give for the dots the picture must set.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cmath>

#include "relbow/tests/support.h"
#include "tools/prnview/pages.h"

namespace {

using namespace rbtest;

const std::string kOpening = "\x1b@\x1bO\x1b" "3\x18";
const std::string kClosing = "\f\x1b@";

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST(PrinterStream, TheTestReaderTakesOnlyThePrintersCodes) {
    const std::string white = kOpening + repeat("\r\n", 90) + kClosing;
    EXPECT_TRUE(prn::decode(white + white).ok);
    EXPECT_EQ(prn::decode(white + white).pages.size(), 2u);
    const std::string faulty[] = {
        "x" + white,                                                  // a stray byte before the page
        kOpening + "\r\nA" + repeat("\r\n", 89) + kClosing,          // a stray byte in a line
        kOpening + repeat("\t", 11) + repeat("\r\n", 90) + kClosing,  // a TAB past the last column
        kOpening + repeat("\r\n", 91) + kClosing,                     // a band past the page
        kOpening + repeat("\r\n", 89) + kClosing,                     // a page one band short
        kOpening + std::string("\x1bK\x30\0", 4) + "cut",            // a bit image cut short
        kOpening + repeat("\r\n", 90) + "\f",                         // no reset after the form feed
    };
    for (const std::string& bytes : faulty) EXPECT_FALSE(prn::decode(bytes).ok);
}

TEST(PrinterStream, AnAllWhitePageIs190Bytes) {
    const testkit::RunResult r = relbow(job(fit_picture([] {})), kFitFirst);
    EXPECT_EQ(r.exit_status, 0);
    const std::string page = kOpening + repeat("\r\n", 90) + kClosing;
    ASSERT_EQ(page.size(), 190u);
    EXPECT_EQ(file_of(r, "PRN.OUT"), page);
}

TEST(PrinterStream, OneDotIsOneBitImageBetweenTabs) {
    // The dot x 10, y 100: band 1, bit 7 - 2; its chunk is the third of the
    // band (y 96 to 143), the byte at 4 in it.
    const testkit::RunResult r = relbow(job(fit_picture([] {
                                             move_to(10, 100);
                                             draw_to(10, 100);
                                         })),
                                        kFitFirst);
    std::string chunk(48, '\0');
    chunk[4] = 0x20;
    const std::string band1 = "\t\t" + std::string("\x1bK\x30\0", 4) + chunk + repeat("\t", 7) + "\r\n";
    EXPECT_EQ(file_of(r, "PRN.OUT"), kOpening + "\r\n" + band1 + repeat("\r\n", 88) + kClosing);
}

struct StreamCase {
    const char* what;
    std::function<void()> draw;
    std::function<void(Dots&)> dots;
};

TEST(PrinterStream, TinyPictures) {
    const StreamCase cases[] = {
        {"a line of 10 dots within a band (x fixed, y varying)",
         [] {
             move_to(10, 100);
             draw_to(10, 109);
         },
         [](Dots& d) { column(d, 10, 100, 109); }},
        {"a line of 10 dots across a band edge (y fixed, x from 4 to 13)",
         [] {
             move_to(4, 100);
             draw_to(13, 100);
         },
         [](Dots& d) { row(d, 4, 13, 100); }},
        {"a line drawn backwards and steep: Bresenham from the first end",
         [] {
             move_to(3, 4);
             draw_to(0, 0);
         },
         // dy 4 > dx 3, half 2: y 4 3 2 1 0; the error grows by 3 a step and
         // x steps when it passes 2 (after the first, third and fourth dots).
         [](Dots& d) { d = {{3, 4}, {2, 3}, {2, 2}, {1, 1}, {0, 0}}; }},
        {"a line cut at dot 719",
         [] {
             move_to(700, 200);
             gfx::MFDRW2(ndc(32767), ndc(word_of(200)));
         },
         [](Dots& d) { row(d, 700, 719, 200); }},
        {"a line cut at dot 479, and one to the edge dot 0",
         [] {
             move_to(300, 470);
             gfx::MFDRW2(ndc(word_of(300)), ndc(32767));
             move_to(2, 5);
             gfx::MFDRW2(ndc(0), ndc(word_of(5)));
         },
         [](Dots& d) {
             column(d, 300, 470, 479);
             row(d, 0, 2, 5);
         }},
        {"a line wholly above the bitmap draws nothing",
         [] {
             move_to(100, 500);
             draw_to(200, 600);
         },
         [](Dots&) {}},
        {"a text of the tiny font",
         // A from (10.5, 100.5) two widths of 5 dots along; the current point
         // moves one width; B from (15.5, 100.5) two heights of 4 dots up.
         [] {
             gfx::MFCHSZ(ndc(50), ndc(40));
             move_to(10, 100);
             gfx::MFTEXT("AB");
         },
         [](Dots& d) {
             row(d, 10, 20, 100);
             column(d, 15, 100, 108);
         }},
        {"a marker is centred on its point, which stays for the next line",
         [] {
             gfx::MFCHSZ(ndc(50), ndc(40));
             move_to(100, 200);
             gfx::MFOMRK(1);
             draw_to(100, 190);
         },
         [](Dots& d) {
             row(d, 95, 105, 200);
             column(d, 100, 190, 204);
         }},
        {"paths left, up and down",
         // Left: A is drawn one width left of (50.5, 50.5), and the point
         // stays at (45.5, 50.5); up: B there, then A one height up, the point
         // ends at (45.5, 58.5); down: B one height below it, from 54.5.
         [] {
             gfx::MFCHSZ(ndc(50), ndc(40));
             gfx::MFCHPT(2);
             move_to(50, 50);
             gfx::MFTEXT("A");
             gfx::MFCHPT(3);
             gfx::MFTEXT("BA");
             gfx::MFCHPT(4);
             gfx::MFTEXT("B");
         },
         [](Dots& d) {
             row(d, 45, 55, 50);
             column(d, 45, 50, 62);
             row(d, 45, 55, 54);
         }},
        {"codes without a glyph or above 127 draw nothing and do not move",
         [] {
             gfx::MFCHSZ(ndc(50), ndc(40));
             move_to(10, 100);
             gfx::MFTEXT(std::string("\xc8\0A", 3));
         },
         [](Dots& d) { row(d, 10, 20, 100); }},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = job(fit_picture(c.draw));
        files["EPSON.$CH"] = tiny_font();
        const testkit::RunResult r = relbow(files, kFitFirst);
        EXPECT_EQ(r.exit_status, 0) << r.output;
        Dots want;
        c.dots(want);
        const std::string got = file_of(r, "PRN.OUT");
        EXPECT_EQ(got, page_of(want));
        const prn::Stream s = prn::decode(got);
        ASSERT_TRUE(s.ok) << s.error;
        ASSERT_EQ(s.pages.size(), 1u);
        EXPECT_EQ(dots_of(s.pages[0]), want);
    }
}

TEST(PrinterStream, PicturesPrintAtTrueSize) {
    // No extents: 197.3952 words a centimetre, the printer 25.4 cm (719 dots
    // after the first) by 20.32 cm (479). A line 10 cm along x and one 10 cm
    // along y from (0, 0).
    const std::string picture = write_picture([] {
        gfx::MFBPIC();
        gfx::MFMOV2(ndc(0), ndc(0));
        gfx::MFDRW2(ndc(1974), ndc(0));
        gfx::MFMOV2(ndc(0), ndc(0));
        gfx::MFDRW2(ndc(0), ndc(1974));
    });
    const testkit::RunResult r = relbow(job(picture), "PIC\nF\nQ\n");
    const int last_x = static_cast<int>(std::floor(1974.0 * 719.0 / (25.4 * 197.3952)));
    const int last_y = static_cast<int>(std::floor(1974.0 * 479.0 / (20.32 * 197.3952)));
    EXPECT_EQ(last_x, 283);
    Dots want;
    row(want, 0, last_x, 0);
    column(want, 0, 0, last_y);
    EXPECT_EQ(file_of(r, "PRN.OUT"), page_of(want));
    // A picture without extents asks no scale question.
    EXPECT_EQ(count_of(read_screen(r.output), "Scale to fit (Y/N) ?"), 0);
}

TEST(PrinterStream, PagesAreAppendedToThePrinter) {
    // Two pictures printed one after the other, after what the printer file
    // already held; DOS_PRN names another file.
    const std::string picture = fit_picture([] {
                                                move_to(1, 1);
                                                draw_to(1, 1);
                                            },
                                            [] {
                                                move_to(2, 2);
                                                draw_to(2, 2);
                                            });
    auto files = job(picture);
    files["LPT.BIN"] = "earlier";
    const testkit::RunResult r = relbow(files, "PIC\nY\nF\nN\nQ\n", {{"DOS_PRN", "LPT.BIN"}});
    EXPECT_EQ(file_of(r, "LPT.BIN"), "earlier" + page_of({{1, 1}}) + page_of({{2, 2}}));
    EXPECT_EQ(r.files.count("PRN.OUT"), 0u);
}

// The page is lost: the menu comes back, and the run, whose end is its
// normal one, exits 1 (also when a later page is printed).
TEST(PrinterStream, APrinterThatCannotBeOpenedIsReportedAndTheMenuComesBack) {
    const testkit::RunResult r =
        relbow(job(fit_picture([] {})), kFitFirst, {{"DOS_PRN", "/nonexistent-folder/printer"}});
    const Screen s = read_screen(r.output);
    EXPECT_TRUE(shows_in_order(s, {{5, 25, "PLOTTING PICTURE       1"},
                                   {23, 5, std::string("***ERROR*** could not open printer (") + std::strerror(ENOENT) + ")"},
                                   {15, 8, "Enter selection ?"}}));
    EXPECT_EQ(s.rest, kNormalEnd);
    EXPECT_EQ(r.exit_status, 1);
}

// A printer that takes nothing: the run ends at the page, naming the printer
// and the system's reason.
TEST(PrinterStream, APageThatCannotBeWrittenEndsTheRunWithTheReason) {
    const testkit::RunResult r = relbow(job(fit_picture([] {})), kFitFirst, {{"DOS_PRN", "/dev/full"}});
    const Screen s = read_screen(r.output);
    EXPECT_EQ(s.rest, std::string("Execution terminated : ***ERROR*** printer PRN record 1 cannot be written: write error (") +
                          std::strerror(ENOSPC) + ")\n");
    EXPECT_EQ(r.exit_status, 1);
}

TEST(PrinterStream, ThreeDimensionalModePausesAndReadsPointsOfThreeWords) {
    // After 0xA100 the run-time pause (an empty line resumes) and points of
    // X, Y, Z.
    const std::string picture = fit_picture([] {
        raw({0xA100});
        raw({static_cast<std::uint16_t>(word_of(7)), static_cast<std::uint16_t>(word_of(8)), 999,
             static_cast<std::uint16_t>(word_of(7)), static_cast<std::uint16_t>(0x8000 | word_of(9)), 999});
    });
    const testkit::RunResult r = relbow(job(picture), "PIC\nY\nF\n\nQ\n");
    EXPECT_NE(r.output.find("Execution suspended : YVC3 - SET 3 D MODE\n"), std::string::npos) << r.output;
    EXPECT_EQ(file_of(r, "PRN.OUT"), page_of({{7, 8}, {7, 9}}));
    EXPECT_EQ(r.exit_status, 0);
}

}  // namespace
