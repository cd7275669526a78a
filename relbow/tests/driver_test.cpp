// The printer driver and printer text on their own: opening the device, the
// clipped lines into the bitmap (read back with the bitmap's own layout:
// dot (x, y) is bit 7 - x mod 8 of byte (x div 8) * 480 + y), printing and
// clearing, the text angle and vectors, characters in the four paths,
// RELBOW's service forms, and what the reset of the blocks forgets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "relbow/blocks.h"
#include "relbow/printer.h"
#include "relbow/printtext.h"
#include "relbow/service_forms.h"
#include "relbow/tests/support.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/parscm.h"
#include "services/screen.h"
#include "services/tests/job_folder.h"
#include "tools/prnview/pages.h"

namespace {

using namespace rbtest;

constexpr float kPi = 3.14159265f;

class Printer : public JobFolder {
protected:
    void SetUp() override {
        JobFolder::SetUp();
        setenv("DOS_ROOT", SUITE_DOS_DIR, 1);
        setenv("DOS_PRN", (folder_ + "/PRN.OUT").c_str(), 1);
        relbow::reset_blocks();
        gfx::PENTCM = {};
        gfx::LNATCM = {};
        gfx::COLRCM = {};
        svc::SBUFCM = {};
        svc::TERMCM = {};
        svc::TSEQCM = {};
        bool error = true;
        relbow::DVOUPT(20, "PRN", error);
        EXPECT_FALSE(error);
    }
    void TearDown() override {
        if (rt::is_open(relbow::kPrinterUnit)) {
            EXPECT_EQ(rt::close(relbow::kPrinterUnit), rt::IOS_OK);
        }
        unsetenv("DOS_PRN");
        JobFolder::TearDown();
    }
    static bool dot(int x, int y) {
        return (relbow::bitmap.bytes[static_cast<std::size_t>((x / 8) * 480 + y)] >> (7 - x % 8)) & 1;
    }
    static Dots set_dots() {
        Dots d;
        for (int x = 0; x < 720; ++x)
            for (int y = 0; y < 480; ++y)
                if (dot(x, y)) d.insert({x, y});
        return d;
    }
    // The tiny font of the end-to-end tests in place of the shipped one.
    static void use_tiny_font() {
        const std::string file = tiny_font();
        const std::vector<std::uint8_t> record(file.begin() + 4, file.end() - 4);
        ASSERT_TRUE(relbow::decode_printer_font(record, relbow::printer_font));
    }
};

TEST_F(Printer, OpeningFillsTheAttributeBlocksAndLoadsTheFont) {
    EXPECT_EQ(gfx::PENTCM.current, 0);
    EXPECT_EQ(gfx::PENTCM.count, 1);
    EXPECT_EQ(gfx::PENTCM.pens[1].line_colour, 1);
    EXPECT_EQ(gfx::PENTCM.pens[1].text_colour, 1);
    EXPECT_EQ(gfx::LNATCM.default_colour, 1);
    EXPECT_EQ(gfx::LNATCM.style, 0);
    EXPECT_EQ(gfx::LNATCM.markers, 10);
    EXPECT_EQ(gfx::LNATCM.fill, 0);
    EXPECT_EQ(gfx::COLRCM.background, 0);
    EXPECT_EQ(gfx::COLRCM.highest, 1);
    EXPECT_EQ(relbow::RDEVCM.font_unit, 20);
    EXPECT_FLOAT_EQ(relbow::RDEVCM.char_width, 0.012f);
    EXPECT_FLOAT_EQ(relbow::RDEVCM.char_height, 0.012f);
    EXPECT_FLOAT_EQ(relbow::RDEVCM.spacing, 1.0f);
    EXPECT_EQ(relbow::RDEVCM.text_colour, 1);
    EXPECT_FLOAT_EQ(relbow::printer_font.xdiv, 24.0f);
    EXPECT_FLOAT_EQ(relbow::printer_font.ydiv, 32.0f);
    EXPECT_FALSE(rt::is_open(20));  // the font's unit is closed again
    float w = 0, h = 0, xr = 0, yr = 0;
    relbow::DVSIZE(w, h, xr, yr);
    EXPECT_FLOAT_EQ(w, 25.4f);
    EXPECT_FLOAT_EQ(h, 20.32f);
    EXPECT_FLOAT_EQ(xr, 28.34646f);
    EXPECT_FLOAT_EQ(yr, 23.62205f);
}

TEST_F(Printer, ClippedLines) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        std::function<void(Dots&)> dots;
    };
    const Case cases[] = {
        {"cut at x = 719", 0.5f, 0.5f, 1.5f, 0.5f, [](Dots& d) { row(d, 359, 719, 239); }},
        {"cut at y = 0", 0.25f, -0.5f, 0.25f, 0.5f, [](Dots& d) { column(d, 179, 0, 239); }},
        {"cut at x = 0", -0.5f, 0.25f, 0.5f, 0.25f, [](Dots& d) { row(d, 0, 359, 119); }},
        {"cut at both ends", -1.0f, 0.5f, 2.0f, 0.5f, [](Dots& d) { row(d, 0, 719, 239); }},
        {"wholly above", 0.1f, 1.2f, 0.9f, 1.5f, [](Dots&) {}},
        {"wholly left", -0.3f, 0.1f, -0.1f, 0.9f, [](Dots&) {}},
        {"not a number", nan, 0.5f, 0.5f, 0.5f, [](Dots&) {}},
        {"infinite", 0.5f, 0.5f, 0.5f, inf, [](Dots&) {}},
        {"too large to scale", 0.5f, 0.5f, 1e38f, 0.5f, [](Dots&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relbow::clear_bitmap();
        relbow::DVCLIP(c.x1, c.y1, c.x2, c.y2, 1);
        Dots want;
        c.dots(want);
        EXPECT_EQ(set_dots(), want);
    }
    // A huge line that overflows the clipping arithmetic sets no dot outside
    // the bitmap (the bitmap's bytes are all there is).
    relbow::clear_bitmap();
    relbow::DVCLIP(1e30f, 1e30f, 0.5f, 0.5f, 1);
    for (const auto& [x, y] : set_dots()) EXPECT_NEAR(static_cast<double>(y) / 479, static_cast<double>(x) / 719, 0.01);
}

TEST_F(Printer, LinesFromTheCurrentPointAndPages) {
    float x = 0.0f, y = 0.0f;
    relbow::DOMOVE(x, y);
    float x2 = 8.5f / 719, y2 = 0.0f;
    relbow::DOLINE(x2, y2);  // dots 0 to 8 of line 0: two bands
    EXPECT_FLOAT_EQ(relbow::RDEVCM.x, 8.5f / 719);
    Dots want;
    row(want, 0, 8, 0);
    EXPECT_EQ(set_dots(), want);

    // Printing leaves the bitmap as it is; each page is appended.
    relbow::DOFLSH();
    relbow::DOFLSH();
    const std::string printed = file("PRN.OUT");
    EXPECT_EQ(printed, page_of(want) + page_of(want));
    EXPECT_EQ(prn::decode(printed).pages.size(), 2u);
    // Erasing and ending clear it.
    relbow::DOERAS(0.2f, 0.2f, 0.3f, 0.3f, 1);
    EXPECT_TRUE(set_dots().empty());
    relbow::EPLIN(3, 3, 3, 3, 1);
    relbow::DOEND();
    EXPECT_TRUE(set_dots().empty());
    EXPECT_EQ(relbow::page_bytes().size(), 190u);
}

// A case that printed leaves the printer open in the driver's channel; the
// reset forgets it, so that the next case's page opens the printer again
// rather than going to a unit that was closed.
TEST_F(Printer, TheResetLetsTheNextCasesPageOpenThePrinterAgain) {
    relbow::DOFLSH();
    ASSERT_EQ(rt::close(relbow::kPrinterUnit), rt::IOS_OK);
    relbow::reset_blocks();
    relbow::DOFLSH();
    EXPECT_TRUE(rt::is_open(relbow::kPrinterUnit));
    EXPECT_EQ(file("PRN.OUT"), page_of({}) + page_of({}));
}

TEST_F(Printer, FillFollowsTheFillMode) {
    for (const auto& [mode, value, fill] : std::vector<std::tuple<int, int, int>>{{0, 5, 0}, {1, 5, -5}, {2, 5, 5}}) {
        gfx::LNATCM.fill = static_cast<std::int16_t>(mode);
        relbow::DOFILL(static_cast<std::int16_t>(value));
        EXPECT_EQ(relbow::RDEVCM.fill, fill) << mode;
    }
}

TEST_F(Printer, TextAngleFromTheUpVector) {
    struct Case {
        float ux, uy, uz, angle;
    };
    const Case cases[] = {
        {0, 1, 0, 0.0f},           // up the page: baseline along x
        {-1, 0, 0, kPi / 2},       // text running up the page's y direction
        {0, 0, 5, 0.0f},           // no length in the plane
        {0.0005f, 0, 0, 0.0f},     // below 0.001
        {1, 0, 0, 3 * kPi / 2},
        {0, -1, 0, kPi},
        {-2, 2, 0, kPi / 4},       // the length does not count
    };
    for (const Case& c : cases) {
        relbow::DOCHDR(c.ux, c.uy, c.uz);
        EXPECT_NEAR(relbow::RDEVCM.angle, c.angle, 1e-4) << c.ux << "," << c.uy << "," << c.uz;
        EXPECT_GE(relbow::RDEVCM.angle, 0.0f);
        EXPECT_LT(relbow::RDEVCM.angle, 2 * kPi);
    }
    relbow::RDEVCM.angle = kPi / 2;
    relbow::RDEVCM.char_width = 0.02f;
    relbow::RDEVCM.char_height = 0.01f;
    relbow::DVTXDR();
    EXPECT_NEAR(relbow::text_vectors.ax, 0.0f, 1e-6);
    EXPECT_NEAR(relbow::text_vectors.ay, 0.02f, 1e-6);
    EXPECT_NEAR(relbow::text_vectors.ux, -0.01f, 1e-6);
    EXPECT_NEAR(relbow::text_vectors.uy, 0.0f, 1e-5);
}

TEST_F(Printer, CharactersMoveTheCurrentPointByTheirPath) {
    use_tiny_font();
    relbow::RDEVCM.char_width = 0.01f;
    relbow::RDEVCM.char_height = 0.02f;
    relbow::DVTXDR();
    struct Case {
        std::int16_t path;
        float dx, dy;     // the point after the character
        float first_x;    // where the A's stroke begins (x)
    };
    const Case cases[] = {
        {0, 0.01f, 0.0f, 0.5f},           // right: one advance on
        {1, -0.01f, 0.0f, 0.49f},         // left: drawn one advance left, the point stays there
        {2, 0.0f, 0.02f, 0.5f},           // up
        {3, 0.0f, -0.02f, 0.5f},          // down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        relbow::clear_bitmap();
        relbow::RDEVCM.path = c.path;
        relbow::RDEVCM.x = 0.5f;
        relbow::RDEVCM.y = 0.5f;
        relbow::DVCHAR('A');
        EXPECT_NEAR(relbow::RDEVCM.x, 0.5f + c.dx, 1e-5);
        EXPECT_NEAR(relbow::RDEVCM.y, 0.5f + c.dy, 1e-5);
        // A is two advances long from its first point.
        const float y = (0.5f + (c.path == 3 ? -0.02f : 0.0f)) * 479;
        Dots want;
        row(want, static_cast<int>(c.first_x * 719), static_cast<int>((c.first_x + 0.02f) * 719), static_cast<int>(y));
        EXPECT_EQ(set_dots(), want);
    }
    // Codes without an entry draw nothing and leave the point.
    relbow::clear_bitmap();
    relbow::RDEVCM.path = 0;
    relbow::RDEVCM.x = 0.5f;
    for (int code : {0, 128, 200, -1}) relbow::DVCHAR(code);
    relbow::DVSTRK(std::string("\xc8", 1));
    EXPECT_FLOAT_EQ(relbow::RDEVCM.x, 0.5f);
    EXPECT_TRUE(set_dots().empty());
    // A stroke word: pen up (negative), x in bits 8 to 14, y in bits 0 to 6.
    relbow::printer_font.stroke[0] = -0x0102;
    int k = 1;
    float gx = 0, gy = 0;
    bool down = true;
    relbow::DVCHXY(k, gx, gy, down);
    EXPECT_EQ(k, 2);
    EXPECT_FALSE(down);
    EXPECT_FLOAT_EQ(gx, 1.0f);
    EXPECT_FLOAT_EQ(gy, 2.0f);
}

TEST_F(Printer, AMarkerLeavesTheCurrentPoint) {
    use_tiny_font();
    relbow::RDEVCM.x = 0.3f;
    relbow::RDEVCM.y = 0.4f;
    relbow::DOMRKR(1);
    EXPECT_FLOAT_EQ(relbow::RDEVCM.x, 0.3f);
    EXPECT_FLOAT_EQ(relbow::RDEVCM.y, 0.4f);
    EXPECT_TRUE(dot(static_cast<int>(0.3f * 719), static_cast<int>(0.4f * 479)));
}

// ---- RELBOW's service forms ----

TEST_F(Printer, TextUnpacking) {
    struct Case {
        std::vector<std::int16_t> words;
        int n;
        std::size_t length;
        std::string text;
    };
    const Case cases[] = {
        {{0x4142, 0x4300}, 3, 5, "ABC  "},   // high byte first; the rest blank
        {{0x4142, 0x4344}, 4, 3, "ABC"},     // at most the text's length
        {{0x4142}, 6, 4, "AB  "},            // at most the words given
        {{0x4142}, -1, 2, "  "},
    };
    for (const Case& c : cases) {
        std::string text(c.length, '#');
        relbow::A2STRN(c.words, c.n, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(Printer, ParserSetUpHasSixtyLinesAPage) {
    relbow::select_service_forms();
    svc::PRSNIT(4, 0, false, 6, 0, 0, 0);
    const struct svc::PARSCM ours = svc::PARSCM;
    svc::shared::PRSNIT(4, 0, false, 6, 0, 0, 0);
    EXPECT_EQ(ours.lines_per_page, 60);
    EXPECT_EQ(svc::PARSCM.lines_per_page, 58);
    EXPECT_EQ(ours.input_unit, 4);
    EXPECT_EQ(ours.lines_used, svc::PARSCM.lines_used);
    EXPECT_EQ(ours.page_number, svc::PARSCM.page_number);
}

TEST_F(Printer, PageHeadingIsOneLineAndNothingWithTheEchoOff) {
    relbow::select_service_forms();
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    ASSERT_EQ(rt::open(31, {"BANNER.TXT", rt::Status::New}), rt::IOS_OK);
    svc::BANNER(31, "RELBOW TEST");
    ASSERT_EQ(rt::open(30, {"LIST.TXT", rt::Status::New}), rt::IOS_OK);
    svc::PARSCM.listing_unit = 30;
    svc::PARSCM.lines_used = 40;
    svc::PARSCM.page_number = 1;
    svc::PARSCM.echo = false;
    svc::PGHEAD();
    EXPECT_EQ(svc::PARSCM.lines_used, 40);
    EXPECT_EQ(svc::PARSCM.page_number, 1);
    EXPECT_EQ(closed(30, "LIST.TXT"), "");

    ASSERT_EQ(rt::open(30, {"LIST.TXT", rt::Status::New}), rt::IOS_OK);
    svc::PARSCM.echo = true;
    svc::PGHEAD();
    EXPECT_EQ(svc::PARSCM.lines_used, 3);
    EXPECT_EQ(svc::PARSCM.page_number, 2);
    EXPECT_EQ(closed(30, "LIST.TXT"),
              "1 RELBOW TEST            1-Jan-1970     12: 0: 0 am      PAGE    1\n\n\n");
}

TEST_F(Printer, StartSequenceOnlyWhenTheDefinitionGaveOne) {
    relbow::TTBEG();
    EXPECT_EQ(svc::SBUFCM.count, 0);
    // The sequence "ABC" in pool positions 2 to 4, its index character at 1.
    svc::TSEQCM.pool[0] = 4;
    svc::TSEQCM.pool[1] = 'A';
    svc::TSEQCM.pool[2] = 'B';
    svc::TSEQCM.pool[3] = 'C';
    svc::TERMCM.start_up = 1;
    relbow::TTBEG();
    EXPECT_EQ(std::string(svc::SBUFCM.text.data(), static_cast<std::size_t>(svc::SBUFCM.count)), "ABC");
}

}  // namespace
