// The picture-file dump: a file made here word by word, and its text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testkit/testkit.h"

namespace {

// One record: the length word 728, 360 words (padded with 0x8400), 728.
std::string record(std::vector<std::uint16_t> words) {
    // Short lists are filled with pad commands, and a list longer than 360 words would be cut. 360
    // words of 2 bytes plus two 4-byte length words give 728.
    words.resize(360, 0x8400);
    std::string b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    u32(728);
    for (std::uint16_t w : words) {
        // Words go low byte first, though text holds its first character in the high byte: 0x4142,
        // "AB", is stored as 42 41.
        b.push_back(static_cast<char>(w & 0xFF));
        b.push_back(static_cast<char>(w >> 8));
    }
    u32(728);
    return b;
}

// Runs the program in its text mode on the given bytes, which need not be well framed.
testkit::RunResult dump(const std::string& bytes) {
    testkit::RunSpec spec;
    spec.program = PICDUMP;
    spec.args = {"PIC.DAT"};
    spec.files["PIC.DAT"] = bytes;
    return testkit::run(spec);
}

TEST(Picdump, WordsAsText) {
    const std::string file =
        record({0x8001, 1, 0xA000, 0xC101, 7, 0x8203, 16383, 16383, 0}) +
        record({0x9001, 1, 0xC901, 0, 100, 200, 300, 0x8000 | 400, 0xA401, 3, 0xB003, 3, 0x4142, 0x4300, 0xB403,
                0x8001, 0, 0, 0x9100, 0x8100});
    const testkit::RunResult r = dump(file);
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    // A set top bit marks a command, whose low byte counts its parameters: 0xB403 takes three, so
    // the 0x8001 after it prints as -32767 and does not begin a file. In a point, the top bit of Y
    // means draw. Pad runs end with their record, hence 360 - 9 = 351 and 360 - 20 = 340.
    EXPECT_EQ(r.output,
              "record 1 (720 bytes)\n"
              "    1  8001  begin file 1\n"
              "    3  A000  two-dimensional mode\n"
              "    4  C101  line colour 7\n"
              "    6  8203  extents 16383, 16383, 0\n"
              "   10  8400  pad x351\n"
              "record 2 (720 bytes)\n"
              "    1  9001  begin picture 1\n"
              "    3  C901  background 0\n"
              "    5  0064  move 100 200\n"
              "    7  012C  draw 300 400\n"
              "    9  A401  marker 3\n"
              "   11  B003  text 3 \"ABC\"\n"
              "   15  B403  character up -32767, 0, 0\n"
              "   19  9100  end picture\n"
              "   20  8100  end file\n"
              "   21  8400  pad x340\n");
}

TEST(Picdump, BadFraming) {
    std::string file = record({0x8001, 1});
    // This changes the low byte of 728 (0x02D8), so the trailing word reads 0x0210, or 528.
    file[file.size() - 4] = 0x10;  // the trailing length word no longer agrees
    testkit::RunResult r = dump(file);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("record 1: bad length words at byte 0"), std::string::npos) << r.output;

    // Five bytes cannot hold the two length words, which need eight. The first record is still
    // accepted, so the fault is reported in record 2.
    r = dump(record({0x8001, 1}) + std::string(5, '\0'));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("record 2: cut short at byte 728"), std::string::npos) << r.output;
}

TEST(Picdump, PictureAsAnImage) {
    // Extents of half by a quarter of the device; pen 2 draws from (100, 200)
    // through (300, 400) to (500, 400); a text "AB" 50 by 60 words with the
    // characters' up to the left; a marker; pen 3 moves and draws once more.
    const std::string file =
        record({0x8001, 1, 0xA000, 0x8203, 16383, 8191, 0}) +
        record({0x9001, 1, 0xC501, 2, 100, 200, 300, 0x8000 | 400, 500, 0x8000 | 400, 0xB202, 50, 60, 0xB403,
                0x8001, 0, 0, 0xB002, 2, 0x4142, 0xA401, 3, 0xC501, 3, 10, 20, 30, 0x8000 | 40, 0x9100, 0x8100});
    testkit::RunSpec spec;
    spec.program = PICDUMP;
    spec.args = {"--svg", "PIC.DAT"};
    spec.files["PIC.DAT"] = file;
    const testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    const std::string& svg = r.output;
    auto has = [&](const std::string& part) { EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg; };
    has("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16383 8191\"");
    has("<g transform=\"translate(0 8191) scale(1,-1)\">");  // Y upward as on the device
    // Each point is written with a space before it, so the list starts with one. The text command
    // ends this line.
    has("stroke=\"red\" stroke-width=\"12\" stroke-linejoin=\"round\" points=\" 100,200 300,400 500,400\"/>");
    // The up vector (-32767, 0) gives atan2(32767, 0), a quarter turn.
    has("<text transform=\"translate(500 400) rotate(90.00) scale(1,-1)\"");
    // Two characters of width 50 at the default spacing of 1 make 100.
    has("font-size=\"60\" textLength=\"100\" lengthAdjust=\"spacingAndGlyphs\" fill=\"red\">AB</text>");
    // Neither text nor marker moves the current point, so it is still the end of the line.
    has("<circle cx=\"500\" cy=\"400\" r=\"40\"/>");
    has("stroke=\"blue\" stroke-width=\"12\" stroke-linejoin=\"round\" points=\" 10,20 30,40\"/>");
    EXPECT_EQ(svg.substr(svg.size() - 12), "</g>\n</svg>\n");
}

// The run is given no such file, so opening it fails with 1; status 2 is kept for a wrong command
// line.
TEST(Picdump, MissingFile) {
    testkit::RunSpec spec;
    spec.program = PICDUMP;
    spec.args = {"NONE.DAT"};
    EXPECT_EQ(testkit::run(spec).exit_status, 1);
}

}  // namespace
