// Real pictures printed: the sample contour map that CONTOUR writes, a plot
// written as PALVIK's pen layer writes it, and a map drawn through the
// graphics kernel with lines, markers and texts of all three precisions.
// Each printed page is read back from the printer's codes and compared with
// the picture's segments, read independently from the picture file and
// stroked from the shipped printer font: every dot lies on a segment and
// every segment is covered by dots.
//
// With RELBOW_IMAGES set to a folder, each page is also written there as a
// PBM image, as it comes out of the printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "relbow/tests/support.h"
#include "tools/prnview/pages.h"

namespace {

using namespace rbtest;

Font shipped_font() { return read_font(testkit::read_file(std::string(SUITE_DOS_DIR) + "/EPSON.$CH")); }

void keep_image(const prn::Page& page, const std::string& name) {
    if (const char* folder = std::getenv("RELBOW_IMAGES")) {
        std::ofstream out(std::string(folder) + "/" + name + ".pbm", std::ios::binary);
        out << prn::pbm(page);
    }
}

// Prints the pictures of the file one by one (F, then N) and checks each
// page against the picture's segments.
void print_and_check(const std::string& file, int pictures, bool asks_scale, const std::string& name) {
    auto files = job("");
    files.erase("PIC");
    files[name] = file;
    std::string input = name + "\n" + (asks_scale ? "Y\n" : "") + "F\n";
    for (int k = 2; k <= pictures; ++k) input += "N\n";
    const testkit::RunResult r = relbow(files, input + "Q\n");
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(read_screen(r.output), "Scale to fit (Y/N) ?"), asks_scale ? 1 : 0);
    const prn::Stream s = prn::decode(file_of(r, "PRN.OUT"));
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(s.pages.size(), static_cast<std::size_t>(pictures));
    const Font font = shipped_font();
    for (int k = 1; k <= pictures; ++k) {
        SCOPED_TRACE("picture " + std::to_string(k));
        const prn::Page& page = s.pages[static_cast<std::size_t>(k - 1)];
        keep_image(page, name + "-" + std::to_string(k));
        const std::vector<Segment> segments = picture_segments(file, k, asks_scale, font);
        expect_page_matches(page, segments);
        if (!segments.empty()) {
            EXPECT_GT(page.count(), 0);
        }
    }
}

TEST(RelbowSamples, TheSampleContourMapPrints) {
    testkit::RunSpec spec;
    spec.program = "contour";
    for (const char* f : {"HILL.HED", "HILL.PNT", "HILL.TRI", "HILL.FMT"})
        spec.files[f] = testkit::read_file(std::string(CONTOUR_SAMPLES) + "/" + f);
    spec.input = "HILL\nHILL.FMT\nHILL.PIC\nN\n10000\n20000\n0\n0\n0\nNE\n10\n";
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    const testkit::RunResult contour = testkit::run(spec);
    ASSERT_EQ(contour.exit_status, 0) << contour.output;
    // The map is larger than the printer: its extents ask the scale question.
    print_and_check(file_of(contour, "HILL.PIC"), 1, true, "HILL.PIC");
}

// Plots as PALVIK writes them: a lot with its arc, crosses, numbers, a
// comment and the grid with its north arrow, on paper that fits the page,
// and a second plot in the same file.
TEST(RelbowSamples, APlotFileWrittenByPalvikPrints) {
    testkit::RunSpec spec;
    spec.program = "palvik";
    spec.input =
        "PLOT FILE 'LOT.PIC'\nSTART OF RUN 1 2 1\nPOINT 1 0 0\nPOINT 2 0 200\nPOINT 3 100 200\n"
        "POINT 4 100 100\nPOINT 5 100 0\nPLOT LINES 1 2 3 C 4 L 5 1\nPLOT COMMENT 0 -0.5 -3 * LOT 12\n"
        "PLOT START 40 9.5 7.5 1\n\nPLOT END\nPLOT POINTS 1-5\nPLOT START 40 9.5 7.5\n\nPLOT END\nE O S\n";
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    spec.env["TZ"] = "UTC";
    const testkit::RunResult palvik = testkit::run(spec);
    ASSERT_EQ(palvik.exit_status, 0) << palvik.output;
    ASSERT_EQ(palvik.files.count("LOT.PIC"), 1u) << palvik.output;
    print_and_check(file_of(palvik, "LOT.PIC"), 2, false, "PALVIK.PIC");
}

// PALVIK's pen layer: paper inches, the device 65.354 inches square.
struct PenLayer {
    float origin_x = 0, origin_y = 0, last_x = 0, last_y = 0;
    static constexpr float kInches = 65.354f;

    void plots(bool first) {
        if (!first) {
            gfx::mf_prepare(gfx::MFSTCM.unit);
            gfx::mf_start(false);
        }
        gfx::MFBPIC();
        gfx::MFPEN(1);
    }
    void plot(float x, float y, int code) {
        last_x = x;
        last_y = y;
        const float px = std::max(0.0f, x + origin_x), py = std::max(0.0f, y + origin_y);
        if (std::abs(code) == 2)
            gfx::MFDRW2(px / kInches, py / kInches);
        else
            gfx::MFMOV2(px / kInches, py / kInches);
        if (code < 0) {
            origin_x = px;
            origin_y = py;
            last_x = last_y = 0;
        }
        if (code == 999) {
            gfx::MFEPIC();
            gfx::MFDMP();
        }
    }
    void symbol(float x, float y, float height, const std::string& text, int code, float angle, int n) {
        const float up = (angle + 90.0f) / 57.29578f;
        gfx::MFCHUP(std::cos(up), std::sin(up), 0.0f);
        gfx::MFCHSP(1.0f);
        gfx::MFCHSZ(height * 6 / 7 / kInches, height / kInches);
        plot(x, y, n == -2 ? 2 : 3);
        if (n <= 0) {
            if (code < 16) gfx::MFOMRK(static_cast<std::int16_t>(code + 1));
            else gfx::MFTEXT(std::string(1, static_cast<char>(code + 16)));
            return;
        }
        gfx::MFTEXT(text.substr(0, static_cast<std::size_t>(n)));
        const float a = angle / 57.29578f, length = static_cast<float>(n) * height;
        plot(last_x + length * std::cos(a), last_y + length * std::sin(a), 3);
    }
};

TEST(RelbowSamples, APalvikPlotPrintsAtTrueSize) {
    const std::string file = write_picture(
        [] {
            PenLayer pen;
            // A lot of five corners with a marker at each, their numbers, a
            // title, a bearing along the first side and a round pond.
            pen.plots(true);
            const float lot[][2] = {{1.0f, 1.0f}, {7.5f, 1.4f}, {8.2f, 5.0f}, {4.0f, 6.3f}, {0.8f, 4.2f}};
            pen.plot(lot[0][0], lot[0][1], 3);
            for (int i = 1; i <= 5; ++i) pen.plot(lot[i % 5][0], lot[i % 5][1], 2);
            for (int i = 0; i < 5; ++i) {
                pen.symbol(lot[i][0], lot[i][1], 0.12f, "", i, 0.0f, 0);
                pen.symbol(lot[i][0] + 0.1f, lot[i][1] + 0.1f, 0.1f, std::to_string(101 + i), 0, 0.0f, 3);
            }
            pen.symbol(2.5f, 3.2f, 0.25f, "LOT 12 BLOCK 3", 0, 0.0f, 14);
            pen.symbol(2.0f, 1.35f, 0.1f, "N 86-28-36 E 326.04", 0, 3.5f, 19);
            pen.plot(5.5f, 3.5f, 3);
            for (int i = 1; i <= 36; ++i) {
                const float a = static_cast<float>(i) * 10.0f / 57.29578f;
                pen.plot(5.0f + 0.5f * std::cos(a), 3.5f + 0.5f * std::sin(a), 2);
            }
            pen.plot(0.0f, 0.0f, 999);
            // A second plot: a profile with a grid, its line and a text up
            // the page, moved by a new origin.
            pen.plots(false);
            pen.plot(1.0f, 1.0f, -3);
            for (int i = 0; i <= 6; ++i) {
                pen.plot(static_cast<float>(i), 0.0f, 3);
                pen.plot(static_cast<float>(i), 4.0f, 2);
            }
            const float profile[] = {1.2f, 1.5f, 2.4f, 3.1f, 2.8f, 2.0f, 1.1f};
            pen.plot(0.0f, profile[0], 3);
            for (int i = 1; i < 7; ++i) pen.plot(static_cast<float>(i), profile[i], 2);
            pen.symbol(-0.3f, 1.0f, 0.2f, "ELEVATION", 0, 90.0f, 9);
            pen.symbol(3.0f, profile[3], 0.15f, "", 12, 0.0f, 0);
            pen.plot(0.0f, 0.0f, 999);
        },
        false);
    print_and_check(file, 2, false, "LOT.PIC");
}

TEST(RelbowSamples, AMapDrawnThroughTheKernelPrints) {
    char here[4096];
    const std::string previous = ::getcwd(here, sizeof here) ? here : ".";
    const std::string folder = testkit::make_temp_dir();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    ::setenv("DOS_ROOT", SUITE_DOS_DIR, 1);
    gfx::G3INIT(45, "MAP.PIC", 27);
    gfx::SNDC2(0.3f, 0.24f);  // 49.8 by 39.8 cm: larger than the printer
    gfx::SWINDO(0, 0, 1000, 800);
    gfx::SVIEW(0, 0, 0.3f, 0.24f);
    gfx::NUVU3();
    gfx::SCHSIZ(20, 25);
    gfx::NEWFRM();
    gfx::SETPEN(1);
    gfx::MOVAB2(0, 0);
    gfx::LINAB2(1000, 0);
    gfx::LINAB2(1000, 800);
    gfx::LINAB2(0, 800);
    gfx::LINAB2(0, 0);
    for (float radius : {120.0f, 250.0f, 380.0f, 520.0f}) {  // the outer ring is clipped by the window
        gfx::MOVAB2(500 + radius, 400);
        for (int i = 1; i <= 72; ++i) {
            const float a = static_cast<float>(i) * 5.0f / 57.29578f;
            gfx::LINAB2(500 + radius * std::cos(a), 400 + radius * std::sin(a));
        }
    }
    gfx::SMARKR(3);
    gfx::MRKAB3(500, 400, 0);
    gfx::MRKAB3(150, 650, 0);
    gfx::SCHPRC("CHARACTER");
    gfx::MOVAB2(630, 390);
    gfx::TEXT("100");
    gfx::SCHPTH("UP");
    gfx::MOVAB2(480, 530);
    gfx::TEXT("UP");
    gfx::SCHPTH("RIGHT");
    gfx::SCHPRC("STRING");
    gfx::MOVAB2(40, 40);
    gfx::TEXT("HILL 1:1000");
    gfx::SETPEN(0);
    gfx::SCHPRC("STROKE");
    gfx::SCHUP3(-1, 1, 0);
    gfx::MOVAB2(700, 120);
    gfx::TEXT("ROAD");
    gfx::G3END();
    const std::string file = testkit::read_file(folder + "/MAP.PIC");
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    print_and_check(file, 1, true, "MAP.PIC");
}

}  // namespace
