// The kernel's control and viewing: the view matrix for given views, the
// setters and their errors, pens and markers, inquiries, the device calls
// of the control routines, and the device the reset chooses.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/blocks.h"
#include "graphics/kernel.h"
#include "graphics/pfdriver.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "graphics/tests/support.h"
#include "runtime/units.h"

namespace {

using gfxtest::calls;
using gfxtest::errors_of;
using gfxtest::only;

class Kernel : public gfxtest::GraphicsTest {};

struct ViewCase {
    const char* name;
    std::function<void()> setup;
    gfx::Vec3 point;
    gfx::Vec3 expected;  // the point in view coordinates
};

TEST_F(Kernel, ViewTransformations) {
    const float r = std::sqrt(0.5f);
    const std::vector<ViewCase> cases = {
        {"defaults: the identity", [] {}, {1, 2, 3}, {1, 2, 3}},
        // The normal along +x: no turn about x (r = 0), about y with s = 1,
        // c = 0: x goes to -z, z to x.
        // (The direction of projection goes along the normal, as by default.)
        {"normal (1, 0, 0)", [] { gfx::SVUNRM(1, 0, 0); gfx::SPARLL(-1, 0, 0); }, {1, 2, 3}, {3, 2, -1}},
        {"normal (1, 0, 0) itself", [] { gfx::SVUNRM(1, 0, 0); gfx::SPARLL(-1, 0, 0); }, {1, 0, 0}, {0, 0, -1}},
        // The normal along +y with up along +z: about x with s = -1, c = 0.
        {"normal (0, 1, 0), up (0, 0, 1)",
         [] {
             gfx::SVUNRM(0, 1, 0);
             gfx::SVUP3(0, 0, 1);
             gfx::SPARLL(0, -1, 0);
         },
         {1, 2, 3},
         {1, 3, -2}},
        {"a normal is stored normalised", [] { gfx::SVUNRM(0, 0, -7); }, {1, 2, 3}, {1, 2, 3}},
        // Up along +x turns the picture a quarter: (x, y) -> (-y, x).
        {"up (1, 0, 0)", [] { gfx::SVUP3(1, 0, 0); }, {1, 2, 3}, {-2, 1, 3}},
        {"up (1, 1, 0) maps onto +y", [] { gfx::SVUP3(1, 1, 0); }, {1, 1, 0}, {0, std::sqrt(2.0f), 0}},
        {"up (1, 1, 0) turns x", [] { gfx::SVUP3(1, 1, 0); }, {1, 0, 0}, {r, r, 0}},
        {"up keeps its length out of the turn", [] { gfx::SVUP3(0, 5, 0); }, {1, 2, 3}, {1, 2, 3}},
        // Reference point and distance: the reference point lies at z = d.
        {"reference point and distance", [] { gfx::SVUREF(10, 20, 30); gfx::SVUDST(5); }, {10, 20, 30}, {0, 0, 5}},
        {"translation only", [] { gfx::SVUREF(10, 20, 30); }, {11, 22, 33}, {1, 2, 3}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        gfxtest::reset_blocks();
        c.setup();
        EXPECT_TRUE(errors_of([] { gfx::NUVU3(); }).empty());
        float x = c.point[0], y = c.point[1], z = c.point[2];
        gfx::VUPLTR(x, y, z);
        EXPECT_NEAR(x, c.expected[0], 1e-5);
        EXPECT_NEAR(y, c.expected[1], 1e-5);
        EXPECT_NEAR(z, c.expected[2], 1e-5);
        EXPECT_EQ(gfx::VIEWCM.shx, 0.0f);
        EXPECT_EQ(gfx::VIEWCM.shy, 0.0f);
    }
}

TEST_F(Kernel, DefaultViewIsTheIdentity) {
    gfx::NUVU3();
    const gfx::Matrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
    EXPECT_EQ(gfx::VIEWCM.m, identity);
}

TEST_F(Kernel, RotationStepsPostMultiply) {
    // Each step applied to a matrix with distinct rows, by hand.
    gfx::VIEWCM.m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    gfx::ROTAZ3(1, 0);  // (a, b) -> (-b, a)
    EXPECT_EQ(gfx::VIEWCM.m, (gfx::Matrix{{{-2, 1, 3}, {-5, 4, 6}, {-8, 7, 9}, {-11, 10, 12}}}));
    gfx::ROTAX3(1, 0);  // (b, c) -> (-c, b)
    EXPECT_EQ(gfx::VIEWCM.m, (gfx::Matrix{{{-2, -3, 1}, {-5, -6, 4}, {-8, -9, 7}, {-11, -12, 10}}}));
    gfx::ROTAY3(1, 0);  // (a, c) -> (c, -a)
    EXPECT_EQ(gfx::VIEWCM.m, (gfx::Matrix{{{1, -3, 2}, {4, -6, 5}, {7, -9, 8}, {10, -12, 11}}}));
    gfx::TRNSL3(1, 2, 3);
    EXPECT_EQ(gfx::VIEWCM.m[3], (std::array<float, 3>{11, -10, 14}));
    gfx::NUTRN3();
    EXPECT_EQ(gfx::VIEWCM.m, (gfx::Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}}));
}

TEST_F(Kernel, ObliqueProjectionShears) {
    start_kernel();
    gfx::SPARLL(1, 2, 4);
    gfx::NUVU3();
    EXPECT_FLOAT_EQ(gfx::VIEWCM.shx, 0.25f);
    EXPECT_FLOAT_EQ(gfx::VIEWCM.shy, 0.5f);
    EXPECT_FLOAT_EQ(gfx::CLIPCM.sl, 0.25f);
    EXPECT_FLOAT_EQ(gfx::CLIPCM.sr, 0.25f);
    EXPECT_FLOAT_EQ(gfx::CLIPCM.sb, 0.5f);
    EXPECT_FLOAT_EQ(gfx::CLIPCM.st, 0.5f);
    calls.clear();
    // (1, 1, 2) projects along (1, 2, 4) onto z = 0 at (0.5, 0); the side
    // planes lean alike, so the point is inside (on the bottom plane).
    gfx::MOVAB3(1, 1, 2);
    auto moves = only({"DOMOVE"});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FLOAT_EQ(moves[0].f[0], 0.5f);
    EXPECT_FLOAT_EQ(moves[0].f[1], 0.0f);
}

TEST_F(Kernel, ViewThatCannotBeCompletedKeepsFiniteClipping) {
    start_kernel();
    // Up along the normal: error 5 when the view is made current.
    gfx::SVUP3(0, 0, 1);
    EXPECT_EQ(errors_of([] { gfx::NUVU3(); }), std::vector<int>{5});
    // A direction of projection in the view plane: error 7; the planes keep
    // their last slopes instead of dividing by a vanishing z.
    gfx::SVUP3(0, 1, 0);
    gfx::SPARLL(1, 2, 4);
    gfx::NUVU3();
    gfx::SPARLL(1, 0, 0);
    EXPECT_EQ(errors_of([] { gfx::NUVU3(); }), std::vector<int>{7});
    EXPECT_FLOAT_EQ(gfx::CLIPCM.sl, 0.25f);
    EXPECT_FLOAT_EQ(gfx::CLIPCM.sb, 0.5f);
    EXPECT_TRUE(std::isfinite(gfx::VIEWCM.shx) && std::isfinite(gfx::VIEWCM.shy));
}

TEST_F(Kernel, SettersRefuseBadValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<int> errors;
        std::function<bool()> unchanged;
    };
    auto window_kept = [] { return gfx::WNDWCM.xmin == 0 && gfx::WNDWCM.xmax == 1 && gfx::WNDWCM.ymax == 1; };
    auto viewport_kept = [] { return gfx::VPRTCM.xmin == 0 && gfx::VPRTCM.xmax == 1; };
    auto normal_kept = [] { return gfx::VIEWCM.vpn == gfx::Vec3{0, 0, -1}; };
    auto up_kept = [] { return gfx::VIEWCM.up == gfx::Vec3{0, 1, 0}; };
    auto dop_kept = [] { return gfx::VIEWCM.dop == gfx::Vec3{0, 0, 1}; };
    const std::vector<Case> cases = {
        {"window of no width", [] { gfx::SWINDO(0, 0, 0, 1); }, {13}, window_kept},
        {"window upside down", [] { gfx::SWINDO(0, 5, 1, 4); }, {13}, window_kept},
        {"window of no number", [nan] { gfx::SWINDO(nan, 0, 1, 1); }, {13}, window_kept},
        {"viewport of no height", [] { gfx::SVIEW(0, 0.5f, 1, 0.5f); }, {14}, viewport_kept},
        {"normal too short", [] { gfx::SVUNRM(0, 0, 5e-5f); }, {4}, normal_kept},
        {"normal of no number", [nan] { gfx::SVUNRM(nan, 0, 1); }, {4}, normal_kept},
        {"up vector too short", [] { gfx::SVUP3(0, 0, 5e-8f); }, {5}, up_kept},
        {"direction too short", [] { gfx::SPARLL(0, 0, 5e-6f); }, {5}, dop_kept},
        {"front beyond back", [] { gfx::SVUDPT(2, 1); }, {2}, [] { return gfx::CLIPCM.front_distance == 0; }},
        {"window clipping word", [] { gfx::SWCLIP("ONE"); }, {52}, [] { return !gfx::CLIPCM.window_off; }},
        {"front clipping word", [] { gfx::SFRCLP("YES"); }, {51}, [] { return !gfx::CLIPCM.front_on; }},
        {"back clipping word", [] { gfx::SBKCLP(""); }, {50}, [] { return !gfx::CLIPCM.back_on; }},
        {"pen above the pens", [] { gfx::SETPEN(9); }, {47}, [] { return gfx::PENTCM.current == 0; }},
        {"pen below 0", [] { gfx::SETPEN(-1); }, {47}, [] { return gfx::PENTCM.current == 0; }},
        {"marker above the markers", [] { gfx::SMARKR(11); }, {48}, [] { return gfx::LNATCM.marker == 0; }},
        {"good window", [] { gfx::SWINDO(-1, -2, 3, 4); }, {}, [] { return gfx::WNDWCM.xmin == -1; }},
        {"good marker", [] { gfx::SMARKR(10); }, {}, [] { return gfx::LNATCM.marker == 10; }},
        {"reports off", [] { gfx::SETERR(false); gfx::SWINDO(0, 0, 0, 0); }, {}, window_kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfxtest::reset_blocks();
        start_kernel();
        EXPECT_EQ(errors_of(c.call), c.errors);
        EXPECT_TRUE(c.unchanged());
    }
}

TEST_F(Kernel, ErrorReportLine) {
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    ::testing::internal::CaptureStdout();
    gfx::G3EROO(13);
    gfx::G3EROO(40);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " ***ERROR***     13\n ***ERROR***     40\n");
    EXPECT_EQ(only({"DOFLSH"}).size(), 2u);
}

TEST_F(Kernel, ClippingSwitches) {
    struct Case {
        const char* word;
        bool on;
    };
    const std::vector<Case> cases = {{"on", true}, {"OFF", false}, {"On  ", true}, {"off", false}, {"ONWARD", true}};
    // "ONWARD": the first three characters "ONW" are no switch word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        gfxtest::reset_blocks();
        gfx::CLIPCM.window_off = c.on;  // the opposite of the expectation
        gfx::CLIPCM.front_on = !c.on;
        auto errors = errors_of([&] {
            gfx::SWCLIP(c.word);
            gfx::SFRCLP(c.word);
        });
        if (std::string(c.word) == "ONWARD") {
            EXPECT_EQ(errors, (std::vector<int>{52, 51}));
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(gfx::CLIPCM.window_off, !c.on);
            EXPECT_EQ(gfx::CLIPCM.front_on, c.on);
        }
    }
}

TEST_F(Kernel, PensSendColours) {
    start_kernel();
    gfx::SETPEN(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "DOCOLR");
    EXPECT_EQ(calls[0].i[0], 7);  // the default line colour
    calls.clear();
    gfx::SETPEN(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "DOCOLR");
    EXPECT_EQ(calls[0].i[0], 3);
    EXPECT_EQ(calls[1].op, "DOPEN");
    EXPECT_EQ(calls[1].i[0], 3);
    EXPECT_EQ(gfx::PENTCM.current, 3);
}

TEST_F(Kernel, InquiriesReportTheCurrentViewport) {
    start_kernel();
    float w, h, vw, vh, xr, yr;
    gfx::SVIEW(0, 0, 0.5f, 0.25f);
    gfx::INQSIZ(w, h, vw, vh, xr, yr);  // not made current yet
    EXPECT_EQ(w, 166.0f);
    EXPECT_EQ(h, 166.0f);
    EXPECT_EQ(vw, 166.0f);
    EXPECT_EQ(vh, 166.0f);
    EXPECT_EQ(xr, 196.85f);
    EXPECT_EQ(yr, 196.85f);
    gfx::NUVU3();
    gfx::INQSIZ(w, h, vw, vh, xr, yr);
    EXPECT_FLOAT_EQ(vw, 83.0f);
    EXPECT_FLOAT_EQ(vh, 41.5f);
    gfx::MOVAB3(0.25f, 0.5f, 0.75f);
    float x, y, z;
    gfx::INQLOC(x, y, z);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.5f);
    EXPECT_EQ(z, 0.75f);
    EXPECT_FLOAT_EQ(gfx::DIST2(1, 1, 4, 5), 5.0f);
}

TEST_F(Kernel, ControlRoutinesCallTheDevice) {
    gfx::G3INIT(45, "PIC", 27);
    // Opening, then the view made current: the up vector and the size.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "DVOUPT");
    EXPECT_EQ(calls[0].i[0], 45);
    EXPECT_EQ(calls[calls.size() - 2].op, "DOCHDR");
    EXPECT_EQ(calls[calls.size() - 2].f, (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(calls.back().op, "DOTSIZ");
    EXPECT_EQ(calls.back().f, (std::vector<float>{0.1f, 0.1f}));
    calls.clear();

    gfx::SWINDO(0, 0, 10, 10);
    gfx::SVIEW(0.1f, 0.2f, 0.6f, 0.7f);
    gfx::NUVU3();
    EXPECT_FLOAT_EQ(gfx::DMAPCM.sx, 0.05f);
    EXPECT_FLOAT_EQ(gfx::DMAPCM.sy, 0.05f);
    EXPECT_EQ(calls.back().op, "DOTSIZ");
    EXPECT_FLOAT_EQ(calls.back().f[0], 0.005f);
    calls.clear();

    gfx::NEWFRM();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "DOERAS");
    EXPECT_EQ(calls[0].f, (std::vector<float>{0.1f, 0.2f, 0.6f, 0.7f}));
    EXPECT_EQ(calls[0].i[0], 0);
    EXPECT_EQ(calls[1].op, "DOFLSH");
    calls.clear();

    gfx::SNDC2(0.4f, 0.3f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].f, (std::vector<float>{0.4f, 0.3f, 0.0f}));
    calls.clear();

    gfx::G3END();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "DOFLSH");
    EXPECT_EQ(calls[1].op, "DOEND");
}

TEST_F(Kernel, StartResetsTheView) {
    gfx::SVUNRM(1, 0, 0);
    gfx::SWINDO(5, 5, 6, 6);
    gfx::CLIPCM.window_off = true;
    gfx::CLPMCM.stage[gfx::kLeft].x = 9;
    start_kernel();
    EXPECT_EQ(gfx::VIEWCM.vpn, (gfx::Vec3{0, 0, -1}));
    EXPECT_EQ(gfx::WNDWCM.xmin, 0.0f);
    EXPECT_FALSE(gfx::CLIPCM.window_off);
    EXPECT_EQ(gfx::CLPMCM.stage[gfx::kLeft].x, 0.0f);
    EXPECT_EQ(gfx::CHATCM.precision, gfx::kPrecCharacter);
    EXPECT_EQ(gfx::FONTCM.loaded, 1);  // the font of the data folder
}

TEST_F(Kernel, DeviceThatCannotOpenReports40) {
    static const gfx::DeviceDriver failing = [] {
        gfx::DeviceDriver d = gfxtest::recorder();
        d.DVOUPT = [](std::int16_t, std::string_view, bool& error) { error = true; };
        return d;
    }();
    gfx::use_device(failing);
    EXPECT_EQ(errors_of([] { gfx::G3INIT(45, "PIC", 27); }), std::vector<int>{40});
    EXPECT_EQ(gfx::FONTCM.unit, 0);  // nothing else was set up
}

// A device a case chose is forgotten with the blocks: the next case draws
// on the picture-file driver.
TEST_F(Kernel, TheResetChoosesThePictureFileDriverAgain) {
    gfx::use_device(gfxtest::recorder());
    gfx::reset_graphics_blocks();
    EXPECT_EQ(&gfx::device(), &gfx::picture_file_driver());
}

TEST_F(Kernel, UpcaseTurnsLettersOnly) {
    std::string s = "abc xyz-09_Q{}";
    gfx::UPCASE(s);
    EXPECT_EQ(s, "ABC XYZ-09_Q{}");
}

}  // namespace
