// The picture-file driver: what each operation writes, the attribute blocks
// it fills, and the prologue of a file it opens.
#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/pfdriver.h"
#include "graphics/picwriter.h"
#include "graphics/tests/support.h"

namespace {

using gfxtest::read_picture;
using Words = std::vector<std::uint16_t>;
namespace pfd = gfx::pfd;

// The words DVOUPT writes: opening, line colour 7, line style 0, fill 0.
const Words kPrologue = {0x8001, 1, 0xA000, 0xC101, 7, 0xC301, 0, 0xC802, 0, 0};

class Driver : public gfxtest::GraphicsTest {
protected:
    // Opens the file, runs the action and closes before reading back, so the records are complete
    // on disk. Closing goes through MFCLOS and not DOEND, which is why the expected words of these
    // cases carry no end commands. The error flag starts true so that DVOUPT has to clear it.
    gfxtest::PictureFile run(const std::function<void()>& action) {
        bool error = true;
        pfd::DVOUPT(45, "DEV.PIC", error);
        EXPECT_FALSE(error);
        action();
        gfx::MFCLOS();
        return read_picture("DEV.PIC");
    }
};

TEST_F(Driver, OperationsWriteTheirCommands) {
    struct Case {
        const char* name;
        std::function<void()> action;
        Words words;  // after the prologue
    };
    // Fractions are scaled by 32767 and cut, not rounded: 0.5 gives 16383, and the up vector (-3,
    // 4, 0) of length 5 gives -0.6 and 0.8, hence -19660 and 26213. A path is written as its
    // number plus one, spacing as hundredths (1.25 gives 125), and text as its length followed by
    // two characters to a word. An empty list means that nothing follows the prologue.
    const std::vector<Case> cases = {
        {"two equal paths write one command", [] { pfd::DOCHRP(1); pfd::DOCHRP(1); }, {0xB501, 2}},
        {"the first path right writes nothing", [] { pfd::DOCHRP(0); }, {}},
        {"path down", [] { pfd::DOCHRP(3); pfd::DOCHRP(0); }, {0xB501, 4, 0xB501, 1}},
        {"the first colour 0 writes nothing", [] { pfd::DOCOLR(0); }, {}},
        {"a colour is written when it changes", [] { pfd::DOCOLR(3); pfd::DOCOLR(3); pfd::DOCOLR(4); },
         {0xC101, 3, 0xC101, 4}},
        {"an up vector too short is ignored", [] { pfd::DOCHDR(0.0f, 0.0f, 0.0f); }, {}},
        {"the up vector is normalised", [] { pfd::DOCHDR(0.0f, 2.0f, 0.0f); }, {0xB403, 0, 32767, 0}},
        {"a slanted up vector", [] { pfd::DOCHDR(-3.0f, 4.0f, 0.0f); },
         {0xB403, static_cast<std::uint16_t>(-19660), 26213, 0}},
        {"marker at the current point",
         [] {
             // DOLINE hands the limited coordinates back through its arguments, so it needs
             // variables and not literals.
             float x = 0.5f, y = 0.5f;
             pfd::DOLINE(x, y);
             pfd::DOMRKR(3);
         },
         {16383, 0xBFFF, 16383, 16383, 0xA401, 3}},
        {"character size", [] { pfd::DOTSIZ(0.01f, 0.02f); }, {0xB202, 327, 655}},
        {"spacing", [] { pfd::DOCHSP(1.25f); }, {0xB601, 125}},
        {"pen", [] { pfd::DOPEN(2); }, {0xC501, 2}},
        {"string", [] { pfd::DOSTRG("HI"); }, {0xB002, 2, 0x4849}},
        {"picture extents", [] { pfd::DOSIZE(0.5f, 0.25f, 0.0f); }, {0x8203, 16383, 8191, 0}},
        {"flush writes nothing", [] { pfd::DOFLSH(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Path and colour are written only on a change, so every row has to start from fresh
        // blocks and not from what the row before it set.
        gfxtest::reset_blocks();
        gfxtest::PictureFile f = run(c.action);
        ASSERT_EQ(f.records.size(), 1u);
        Words expected = kPrologue;
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        // A record is 360 words long, and the unused rest is filled with 0x8400. Comparing whole
        // records also catches words written after the expected ones.
        expected.resize(360, 0x8400);
        EXPECT_EQ(f.records[0].words, expected);
    }
}

TEST_F(Driver, CoordinatesAreLimitedToTheDevice) {
    struct Case {
        float x, y;           // given
        // The same limited values must also be left in DEVSCM as the device position.
        float lx, ly;         // handed back
        bool draw;
        Words words;
    };
    // A draw differs from a move by the top bit of the y word. In the last row y is limited to 0,
    // so only that bit remains and the word is 0x8000.
    const std::vector<Case> cases = {
        {-0.2f, 1.3f, 0.0f, 1.0f, false, {0, 32767}},
        {0.25f, 0.75f, 0.25f, 0.75f, true, {8191, 0x8000 | 24575}},
        {2.0f, -5.0f, 1.0f, 0.0f, true, {32767, 0x8000}},
    };
    for (const Case& c : cases) {
        gfxtest::reset_blocks();
        float x = c.x, y = c.y;
        // The capture by reference lets the limited x and y be checked after the run.
        gfxtest::PictureFile f = run([&] {
            if (c.draw) pfd::DOLINE(x, y);
            else pfd::DOMOVE(x, y);
        });
        EXPECT_EQ(x, c.lx);
        EXPECT_EQ(y, c.ly);
        EXPECT_EQ(gfx::DEVSCM.x, c.lx);
        EXPECT_EQ(gfx::DEVSCM.y, c.ly);
        Words expected = kPrologue;
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        expected.resize(360, 0x8400);
        EXPECT_EQ(f.records[0].words, expected);
    }
}

TEST_F(Driver, EraseBeginsTheNextPictureAtARecord) {
    // The first erase finds no open picture, so the prologue's record is only padded. The second
    // one ends picture 1 with 0x9100 before it pads that record and starts picture 2 in the next.
    gfxtest::PictureFile f = run([] {
        pfd::DOERAS(0, 0, 1, 1, 0);
        float x = 0.5f, y = 0.5f;
        pfd::DOMOVE(x, y);
        pfd::DOERAS(0, 0, 1, 1, 3);
    });
    ASSERT_EQ(f.records.size(), 3u);
    Words first = kPrologue;
    first.resize(360, 0x8400);
    Words second = {0x9001, 1, 0xC901, 0, 16383, 16383, 0x9100};
    second.resize(360, 0x8400);
    // The picture number has gone up to 2, and the last argument of DOERAS, 3, follows 0xC901.
    // There is no 0x9100 because MFCLOS closes the file without ending the picture.
    Words third = {0x9001, 2, 0xC901, 3};
    third.resize(360, 0x8400);
    EXPECT_EQ(f.records[0].words, first);
    EXPECT_EQ(f.records[1].words, second);
    EXPECT_EQ(f.records[2].words, third);
}

TEST_F(Driver, OpeningFillsTheAttributeBlocks) {
    // The empty action leaves only what DVOUPT itself fills in.
    run([] {});
    EXPECT_EQ(gfx::PENTCM.current, 0);
    // The loop below reads pens 1 to 8, so a wrong count stops the test here. Pens are numbered
    // from 1, and each takes its own number as line and text colour.
    ASSERT_EQ(gfx::PENTCM.count, 8);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(gfx::PENTCM.pens[k].line_colour, k);
        EXPECT_EQ(gfx::PENTCM.pens[k].spare, 0);
        EXPECT_EQ(gfx::PENTCM.pens[k].text_colour, k);
    }
    // This is the same colour 7 that the prologue writes after 0xC101.
    EXPECT_EQ(gfx::LNATCM.default_colour, 7);
    EXPECT_EQ(gfx::LNATCM.style, 0);
    EXPECT_EQ(gfx::LNATCM.marker, 0);
    EXPECT_EQ(gfx::LNATCM.markers, 10);
    EXPECT_EQ(gfx::LNATCM.fill, 0);
    EXPECT_EQ(gfx::COLRCM.background, 0);
    EXPECT_EQ(gfx::COLRCM.highest, 7);
    EXPECT_EQ(gfx::COLRCM.extra[0], 2);
    EXPECT_EQ(gfx::COLRCM.extra[1], 2);
    // One row for each colour index from 0 to the highest, 7.
    const std::int16_t table[8][3] = {{0, 0, 0},    {120, 50, 100}, {240, 30, 100}, {180, 50, 100},
                                      {0, 50, 100}, {60, 50, 100},  {300, 50, 100}, {0, 100, 0}};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(gfx::COLRCM.table[i][j], table[i][j]) << i << "," << j;
}

TEST_F(Driver, SizeOfTheDevice) {
    float w = 0, h = 0, xr = 0, yr = 0;
    pfd::DVSIZE(w, h, xr, yr);
    EXPECT_EQ(w, 166.0f);
    EXPECT_EQ(h, 166.0f);
    EXPECT_EQ(xr, 196.85f);
    EXPECT_EQ(yr, 196.85f);
}

TEST_F(Driver, FailedOpeningFillsNothing) {
    // The flag starts false, so the failed opening has to set it. The zero counts below show that
    // the pen and marker tables are not filled when the file cannot be opened.
    bool error = false;
    pfd::DVOUPT(45, "NO-SUCH-FOLDER/DEV.PIC", error);
    EXPECT_TRUE(error);
    EXPECT_EQ(gfx::PENTCM.count, 0);
    EXPECT_EQ(gfx::LNATCM.markers, 0);
}

TEST_F(Driver, EndWritesTheLastRecordAndCloses) {
    bool error = true;
    pfd::DVOUPT(45, "DEV.PIC", error);
    // Without an open file the calls below would have nowhere to write, so the test stops here.
    ASSERT_FALSE(error);
    pfd::DOERAS(0, 0, 1, 1, 0);
    // DOEND ends the open picture with 0x9100, adds 0x8100, pads the record and closes the file,
    // so the picture can be read back without MFCLOS.
    pfd::DOEND();
    gfxtest::PictureFile f = read_picture("DEV.PIC");
    ASSERT_EQ(f.records.size(), 2u);
    Words second = {0x9001, 1, 0xC901, 0, 0x9100, 0x8100};
    second.resize(360, 0x8400);
    EXPECT_EQ(f.records[1].words, second);
}

}  // namespace
