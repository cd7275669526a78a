// The picture-file writer: the words of each command, the record layout
// (360 words, pads, framing) and the picture structure, read back from the
// file's bytes.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/picwriter.h"
#include "graphics/tests/support.h"
#include "tools/testkit/testkit.h"
#include "runtime/units.h"

#include <unistd.h>

namespace {

using gfxtest::read_picture;
using Words = std::vector<std::uint16_t>;

class Writer : public gfxtest::GraphicsTest {
protected:
    // Opens the file, runs the action, closes; the file as read back.
    gfxtest::PictureFile write(const std::function<void()>& action) {
        // The flag starts as true, so the check below passes only if MFOPEN itself clears it.
        bool error = true;
        gfx::MFOPEN(45, "PIC.DAT", error);
        EXPECT_FALSE(error);
        action();
        // The file is read only after closing. Closing also pads and writes the record still being
        // filled: even an action that does nothing leaves one full record of 360 words.
        gfx::MFCLOS();
        return read_picture("PIC.DAT");
    }
};

struct CommandCase {
    const char* name;
    std::function<void()> action;
    Words words;  // what follows the opening 0x8001 0x0001 0xA000
};

TEST_F(Writer, EachCommandWritesItsWords) {
    // C++ leaves the conversion of a NaN to an integer undefined, so the writer has to replace it
    // before it scales and converts. The cases expect 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Coordinates are scaled by 32767 and truncated: 0.99999 gives 32766.67, hence 32766, and 0.5
    // gives 16383. A draw differs from a move only in bit 15 of Y, so Y = 1 becomes 32767 | 0x8000
    // = 0xFFFF. The low byte of a command word counts the parameter words after it, as in 0xB403
    // with three. Signed components are stored in two's complement: -1.0 is -32767, or 0x8001, and
    // the lower limit is 0x8000. Spacing is kept in hundredths.
    const std::vector<CommandCase> cases = {
        {"move to the corner", [] { gfx::MFMOV2(1.0f, 1.0f); }, {32767, 32767}},
        {"truncation", [] { gfx::MFMOV2(0.99999f, 0.5f); }, {32766, 16383}},
        {"draw sets bit 15 of Y", [] { gfx::MFDRW2(0.0f, 1.0f); }, {0, 0xFFFF}},
        {"draw at the origin", [] { gfx::MFDRW2(0.0f, 0.0f); }, {0, 0x8000}},
        {"coordinates above 1 are limited", [] { gfx::MFMOV2(1.5f, 7.0f); }, {32767, 32767}},
        {"coordinates below 0 are limited", [] { gfx::MFDRW2(-0.25f, -3.0f); }, {0, 0x8000}},
        {"a coordinate that is no number becomes 0", [nan] { gfx::MFMOV2(nan, 0.5f); }, {0, 16383}},
        {"extents", [] { gfx::MFSNDC(0.5f, 0.25f, 0.0f); }, {0x8203, 16383, 8191, 0}},
        {"extents beyond the word are limited", [nan] { gfx::MFSNDC(1.25f, -2.0f, nan); }, {0x8203, 32767, 0x8000, 0}},
        {"marker", [] { gfx::MFOMRK(3); }, {0xA401, 3}},
        {"pen", [] { gfx::MFPEN(2); }, {0xC501, 2}},
        {"line colour", [] { gfx::MFSCOL(7); }, {0xC101, 7}},
        {"line style", [] { gfx::MFSTYL(4); }, {0xC301, 4}},
        {"background", [] { gfx::MFBKDX(1); }, {0xC901, 1}},
        {"path", [] { gfx::MFCHPT(3); }, {0xB501, 3}},
        {"fill of 0", [] { gfx::MFFILL(0); }, {0xC802, 0, 0}},
        {"fill of 5", [] { gfx::MFFILL(5); }, {0xC802, 5, 5}},
        {"character size", [] { gfx::MFCHSZ(0.5f, 0.01f); }, {0xB202, 16383, 327}},
        {"up vector with a negative component", [] { gfx::MFCHUP(-1.0f, 0.0f, 0.0f); }, {0xB403, 0x8001, 0, 0}},
        {"spacing 1.0", [] { gfx::MFCHSP(1.0f); }, {0xB601, 100}},
        {"spacing 1.257 truncates", [] { gfx::MFCHSP(1.257f); }, {0xB601, 125}},
        {"spacing beyond the word is limited", [] { gfx::MFCHSP(400.0f); }, {0xB601, 32767}},
        {"text of 3 characters", [] { gfx::MFTEXT("ABC"); }, {0xB003, 3, 0x4142, 0x4300}},
        {"text of 2 characters", [] { gfx::MFTEXT("AB"); }, {0xB002, 2, 0x4142}},
        {"text keeps its trailing blanks", [] { gfx::MFTEXT("A  "); }, {0xB003, 3, 0x4120, 0x2000}},
        {"empty text is dropped", [] { gfx::MFTEXT(""); }, {}},
        {"text of 256 characters is dropped", [] { gfx::MFTEXT(std::string(256, 'X')); }, {}},
        {"begin picture", [] { gfx::MFBPIC(); }, {}},  // record 2, checked below
        {"end picture without one open", [] { gfx::MFEPIC(); }, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run inside one test and so share one SetUp. The blocks are reset by hand here,
        // or one case could start from the state the case before it left behind.
        gfxtest::reset_blocks();
        gfxtest::PictureFile f = write(c.action);
        ASSERT_TRUE(f.framing_ok);
        ASSERT_GE(f.records.size(), 1u);
        const Words& r = f.records[0].words;
        Words expected = {0x8001, 0x0001, 0xA000};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        // The rest of the record must be pads. The marker case has 3 + 2 = 5 words and so 355
        // pads; a case with no words of its own expects 357, which proves that nothing was written
        // for it.
        expected.resize(360, 0x8400);
        EXPECT_EQ(r, expected);
    }
}

TEST_F(Writer, TextOf255CharactersFillsItsCommand) {
    // 255 is the longest text accepted; the table above shows 256 being dropped.
    const std::string text(255, 'Z');
    gfxtest::PictureFile f = write([&] { gfx::MFTEXT(text); });
    const Words& r = f.records[0].words;
    // n = 1 + 256 / 2 = 129 parameter words.
    EXPECT_EQ(r[3], 0xB081);
    EXPECT_EQ(r[4], 255);
    // 127 full words carry 254 characters. The 255th sits alone in the high byte of word index 132
    // with a zero low byte, and index 133 is the first pad: 3 opening words + the command word +
    // 129 parameters = 133.
    for (int i = 5; i < 5 + 127; ++i) EXPECT_EQ(r[i], 0x5A5A) << i;
    EXPECT_EQ(r[132], 0x5A00);
    EXPECT_EQ(r[133], 0x8400);
}

TEST_F(Writer, RecordsAreFramedAndPadded) {
    gfxtest::PictureFile f = write([] {
        gfx::MFBPIC();
        for (int i = 0; i < 400; ++i) gfx::MFDRW2(0.5f, 0.5f);
    });
    ASSERT_TRUE(f.framing_ok);
    // Record 1: the opening; record 2: 9001 1 and 179 pairs; record 3: 180
    // pairs; record 4: the last 41 pairs and pads.
    ASSERT_EQ(f.records.size(), 4u);
    for (const auto& r : f.records) {
        // The stored length counts the two 4-byte length fields as well as the data: 720 + 4 + 4 =
        // 728.
        EXPECT_EQ(r.leading, 728u);
        EXPECT_EQ(r.trailing, 728u);
        EXPECT_EQ(r.words.size(), 360u);
    }
    const Words& r2 = f.records[1].words;
    EXPECT_EQ(r2[0], 0x9001);
    EXPECT_EQ(r2[1], 1);
    EXPECT_EQ(r2[2], 16383);
    // 0xBFFF is Y = 16383 (0x3FFF) with the draw bit set.
    EXPECT_EQ(r2[3], 0xBFFF);
    EXPECT_EQ(r2[358], 16383);  // the 179th pair fills words 359 and 360
    EXPECT_EQ(r2[359], 0xBFFF);
    const Words& r3 = f.records[2].words;
    EXPECT_EQ(r3[0], 16383);
    EXPECT_EQ(r3[359], 0xBFFF);
    const Words& r4 = f.records[3].words;
    EXPECT_EQ(r4[2 * 41 - 1], 0xBFFF);
    for (int i = 2 * 41; i < 360; ++i) EXPECT_EQ(r4[i], 0x8400) << i;
    // Closing writes the partly filled fourth record too, so the counter ends at 1 + 4.
    EXPECT_EQ(gfx::MFSTCM.records, 5);  // 1 at opening, +1 per record written
}

TEST_F(Writer, PairArrivingAt359WordsStartsTheNextRecord) {
    gfxtest::PictureFile f = write([] {
        const Words filler(356, 0x0101);  // 3 opening words + 356 = 359
        gfx::MFSTUF(filler);
        // Only one word is free and a pair needs two, so the free word becomes a pad and both
        // coordinates move to record 2. A reader can then decode each record without looking at
        // the next.
        gfx::MFMOV2(0.5f, 0.25f);
    });
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[0].words[358], 0x0101);
    EXPECT_EQ(f.records[0].words[359], 0x8400);
    EXPECT_EQ(f.records[1].words[0], 16383);
    EXPECT_EQ(f.records[1].words[1], 8191);
    EXPECT_EQ(f.records[1].words[2], 0x8400);
}

TEST_F(Writer, CommandWithParametersNeverStraddlesRecords) {
    gfxtest::PictureFile f = write([] {
        const Words filler(354, 0x0101);  // 357 used: a 4-word command does not fit
        gfx::MFSTUF(filler);
        // The command word and its three parameters move together: the three words left in record
        // 1 turn into pads at indices 357 to 359.
        gfx::MFCHUP(0.0f, 1.0f, 0.0f);
        gfx::MFTEXT("ABC");  // 4 words, 356 left in record 2
    });
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[0].words[356], 0x0101);
    EXPECT_EQ(f.records[0].words[357], 0x8400);
    EXPECT_EQ(f.records[0].words[358], 0x8400);
    EXPECT_EQ(f.records[0].words[359], 0x8400);
    Words second = {0xB403, 0, 32767, 0, 0xB003, 3, 0x4142, 0x4300};
    second.resize(360, 0x8400);
    EXPECT_EQ(f.records[1].words, second);
}

TEST_F(Writer, PictureBegunRightAfterAnother) {
    gfxtest::PictureFile f = write([] {
        gfx::MFBPIC();
        gfx::MFMOV2(0.0f, 0.0f);
        // No MFEPIC comes before this call. MFBPIC has to end the open picture itself, which puts
        // 0x9100 into record 2, then pad that record so the new picture starts record 3 with its
        // number, 2.
        gfx::MFBPIC();
        gfx::MFDRW2(1.0f, 0.0f);
    });
    ASSERT_EQ(f.records.size(), 3u);
    Words second = {0x9001, 1, 0, 0, 0x9100};
    second.resize(360, 0x8400);
    EXPECT_EQ(f.records[1].words, second);
    Words third = {0x9001, 2, 32767, 0x8000};
    third.resize(360, 0x8400);
    EXPECT_EQ(f.records[2].words, third);
    EXPECT_EQ(gfx::MFSTCM.picture, 2);
    // MFCLOS does not end the picture: the third record has no 0x9100 and the flag stays set.
    // MFEND, tested below, does end it.
    EXPECT_TRUE(gfx::MFSTCM.picture_open);
}

TEST_F(Writer, EndingTheFile) {
    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<Words> records;  // the leading words of each record
    };
    // MFEND writes 0x9100 only if a picture is open, so a picture already ended does not get a
    // second one. 0x8100 comes last in each case.
    const std::vector<Case> cases = {
        {"no picture ever begun: 8100 without 9100", [] {}, {{0x8001, 1, 0xA000, 0x8100}}},
        {"an open picture is ended first",
         [] {
             gfx::MFBPIC();
             gfx::MFOMRK(2);
         },
         {{0x8001, 1, 0xA000}, {0x9001, 1, 0xA401, 2, 0x9100, 0x8100}}},
        {"a picture already ended",
         [] {
             gfx::MFBPIC();
             gfx::MFEPIC();
         },
         {{0x8001, 1, 0xA000}, {0x9001, 1, 0x9100, 0x8100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfxtest::reset_blocks();
        bool error = true;
        gfx::MFOPEN(45, "END.DAT", error);
        ASSERT_FALSE(error);
        c.action();
        // There is no MFCLOS here although the file is read at once, so MFEND must also bring the
        // last record to the file.
        gfx::MFEND();
        gfxtest::PictureFile f = read_picture("END.DAT");
        ASSERT_TRUE(f.framing_ok);
        // The loop below indexes both lists by the same number, so a difference in size has to
        // stop the test first.
        ASSERT_EQ(f.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            Words expected = c.records[i];
            expected.resize(360, 0x8400);
            EXPECT_EQ(f.records[i].words, expected) << "record " << i + 1;
        }
        EXPECT_FALSE(gfx::MFSTCM.picture_open);
    }
}

TEST_F(Writer, WordsBeforeTheOpeningAreDropped) {
    gfx::MFMOV2(0.5f, 0.5f);  // no file yet: buffered, then discarded
    gfx::MFTEXT("LOST");
    // The opening has to empty the buffer, or the pair and the text would stand before 0x8001 in
    // record 1.
    gfxtest::PictureFile f = write([] {});
    ASSERT_EQ(f.records.size(), 1u);
    Words expected = {0x8001, 1, 0xA000};
    expected.resize(360, 0x8400);
    EXPECT_EQ(f.records[0].words, expected);
}

TEST_F(Writer, AnExistingFileIsReplaced) {
    // The old content is longer than one 728-byte record. If the file were overwritten in place
    // without being cut, the reader would go on into the x bytes and find wrong lengths there.
    testkit::write_file("PIC.DAT", std::string(5000, 'x'));
    gfxtest::PictureFile f = write([] {});
    EXPECT_TRUE(f.framing_ok);
    EXPECT_EQ(f.records.size(), 1u);
}

TEST_F(Writer, OpeningThatFailsReportsIt) {
    // Here the flag starts as false, so the true expected below can only come from MFOPEN.
    bool error = false;
    gfx::MFOPEN(45, "NO-SUCH-FOLDER/PIC.DAT", error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(gfx::MFSTCM.file_open);
}

TEST_F(Writer, RecordThatCannotBeWrittenEndsTheRun) {
    bool error = true;
    gfx::MFOPEN(45, "PIC.DAT", error);
    ASSERT_FALSE(error);
    ASSERT_EQ(rt::close(45), rt::IOS_OK);  // the unit is gone under the writer
    // The statement runs in a child process, so its exit does not end the test program. The
    // pattern is matched against the child's standard error only, which is why descriptor 1 is
    // redirected there first. MFBPIC triggers the failure because it must write out record 1
    // before the picture can begin.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);  // the stop's text goes to standard output
            gfx::MFBPIC();
        },
        ::testing::ExitedWithCode(1), "Execution terminated : \\*\\*\\*ERROR\\*\\*\\* picture file .*PIC.DAT record 1 cannot be written: unit not open");
}

}  // namespace
