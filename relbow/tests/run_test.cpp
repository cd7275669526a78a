// RELBOW end to end: the questions and the picture menu, messages and waits,
// faults of the picture file and of the printer font. The screen is read
// through the test terminal, whose control sequences are readable tags, so
// that every text is checked at its line and column.
#include <gtest/gtest.h>

#include <filesystem>

#include "relbow/tests/support.h"
#include "tools/prnview/pages.h"

namespace {

using namespace rbtest;

// The words of a message command (0x86nn, or 0x87nn with the wait): the
// character count, then the characters two per word, the first in the high
// byte.
std::vector<std::uint16_t> message(std::uint16_t command, const std::string& text) {
    const std::size_t words = (text.size() + 1) / 2;
    std::vector<std::uint16_t> w = {static_cast<std::uint16_t>(command | (1 + words)),
                                    static_cast<std::uint16_t>(text.size())};
    for (std::size_t i = 0; i < words; ++i) {
        const auto hi = static_cast<unsigned char>(text[2 * i]);
        const auto lo = 2 * i + 1 < text.size() ? static_cast<unsigned char>(text[2 * i + 1]) : 0;
        w.push_back(static_cast<std::uint16_t>(hi << 8 | lo));
    }
    return w;
}

void dot(int k) {
    move_to(k, k);
    draw_to(k, k);
}

// Two pictures in the fit frame: picture k is the one dot (k, k).
std::string two_pictures() {
    return fit_picture([] { dot(1); }, [] { dot(2); });
}

// The pictures printed, known by their dots.
std::vector<int> printed(const testkit::RunResult& r) {
    const prn::Stream s = prn::decode(file_of(r, "PRN.OUT"));
    EXPECT_TRUE(s.ok) << s.error;
    std::vector<int> numbers;
    for (const prn::Page& page : s.pages) {
        const Dots d = dots_of(page);
        numbers.push_back(d.size() == 1 && d.begin()->first == d.begin()->second ? d.begin()->first : -1);
    }
    return numbers;
}

const Placed kAskName{15, 5, "Enter name of META file ?"};
const Placed kAskSelection{15, 8, "Enter selection ?"};
const Placed kTooLarge{16, 10, "Picture too large to display"};
const Placed kAskScale{17, 10, "Scale to fit (Y/N) ?"};
const Placed kAskWait{23, 5, "Press RETURN to continue, Q to quit ?"};
Placed plotting(const std::string& number) { return {5, 25, "PLOTTING PICTURE  " + number}; }
Placed complaint(const std::string& text) { return {23, 5, text}; }

// ---- The start and the end ----

TEST(RelbowRun, StartsTheTerminalShowsTheBannerAndEndsWithTheReset) {
    const testkit::RunResult r = relbow(job(two_pictures()), "PIC\nY\nQ\n");
    const Screen s = read_screen(r.output);
    EXPECT_TRUE(s.started) << r.output;
    EXPECT_NE(r.output.find("\n       RELBOW - version 1.20\n"), std::string::npos);
    EXPECT_TRUE(shows_in_order(s, {kAskName, kTooLarge, kAskScale, {8, 15, "SELECT PICTURE"},
                                   {10, 8, "F = first picture in meta file"},
                                   {11, 8, "N = next picture in the meta file"},
                                   {12, 8, "NUMBER = number of picture"}, {13, 8, "Q = quit"}, kAskSelection}));
    EXPECT_TRUE(s.reset);
    EXPECT_EQ(s.rest, kNormalEnd);
    EXPECT_EQ(r.exit_status, 1);  // quit before any picture was printed: no work done
    EXPECT_EQ(file_of(r, "PRN.OUT"), "");
}

// ---- The picture menu ----

struct MenuCase {
    const char* answers;
    std::vector<int> pictures;
    std::vector<Placed> screen;
};

TEST(RelbowRun, MenuAnswers) {
    const MenuCase cases[] = {
        {"F\nQ\n", {1}, {plotting("     1")}},
        {"N\nN\nQ\n", {1, 2}, {plotting("     1"), plotting("     2")}},
        {"2\nQ\n", {2}, {plotting("     2")}},
        {"FN\nQ\n", {1}, {plotting("     1")}},   // F is tested first
        {"f\nQ\n", {1}, {plotting("     1")}},    // answers are upper-cased
        {"QUIT\n", {}, {}},                       // contains Q (and neither F nor N)
        {"2.7\nQ\n", {2}, {plotting("     2")}},  // truncated
        {"12\nQ\n", {}, {plotting("    12"), complaint("***ERROR*** picture not found"), kAskSelection}},
        {"N\nN\nN\nQ\n", {1, 2}, {plotting("     3"), complaint("***ERROR*** picture not found")}},
        {"-3\n1\nQ\n", {1}, {complaint("***ERROR*** invalid picture"), kAskSelection, plotting("     1")}},
        {"0\nQ\n", {}, {complaint("***ERROR*** invalid picture"), kAskSelection}},
        {"   \nQ\n", {}, {complaint("***ERROR*** invalid picture"), kAskSelection}},
        {"xyz\nQ\n", {}, {complaint("***ERROR*** unknown response"), kAskSelection}},
        // A number stands alone on its line.
        {"2 1\n1\nQ\n", {1}, {complaint("***ERROR*** unknown response"), kAskSelection, plotting("     1")}},
        {"2,1\nQ\n", {}, {complaint("***ERROR*** unknown response"), kAskSelection}},
        {"2         1\nQ\n", {}, {complaint("***ERROR*** unknown response"), kAskSelection}},
        {"2         \nQ\n", {2}, {plotting("     2")}},
        {"99999\nQ\n", {}, {plotting(" 32767"), complaint("***ERROR*** picture not found")}},
        {"", {}, {}},  // the end of the keyboard input
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.answers);
        const testkit::RunResult r = relbow(job(two_pictures()), std::string("PIC\nY\n") + c.answers);
        EXPECT_EQ(printed(r), c.pictures);
        const Screen s = read_screen(r.output);
        EXPECT_TRUE(shows_in_order(s, c.screen)) << r.output;
        EXPECT_EQ(s.rest, kNormalEnd);
        // The same end text; a success only when a picture was printed.
        EXPECT_EQ(r.exit_status, c.pictures.empty() ? 1 : 0);
    }
}

// ---- The picture file's name ----

TEST(RelbowRun, ANameThatDoesNotOpenIsAskedAgain) {
    const testkit::RunResult r = relbow(job(two_pictures()), "NOPE.PIC\npic\nY\nF\nQ\n");
    const Screen s = read_screen(r.output);
    EXPECT_TRUE(shows_in_order(s, {kAskName, complaint("***ERROR*** could not open file NOPE.PIC"), kAskName, kAskScale}));
    EXPECT_GE(s.bells, 2);
    EXPECT_EQ(printed(r), std::vector<int>{1});
}

// Every name the suite writes can be printed: a name is never cut to 16
// characters (nor is a file named by its first 16 printed instead), and a
// logical name maps to a value of up to 40 characters.
TEST(RelbowRun, LongNamesAreNotCut) {
    struct Case {
        const char* what;
        std::string eviron;  // besides the terminal's entry
        std::string typed;
        std::string file;    // the picture's file
    };
    const Case cases[] = {
        {"a name of 19 characters", "", "MAPSHEETNORTH-A.PIC", "MAPSHEETNORTH-A.PIC"},
        {"a name of 40 characters", "", std::string(36, 'M') + ".PIC", std::string(36, 'M') + ".PIC"},
        {"a logical name of 20 characters", "SHEETS-OF-THE-NORTH1=" + std::string(36, 'N') + ".PIC\n",
         "sheets-of-the-north1", std::string(36, 'N') + ".PIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = job(two_pictures());
        files.erase("PIC");
        files["EVIRON"] = std::string(kTestEviron) + c.eviron;
        files[c.file] = two_pictures();
        files[c.typed.substr(0, 16)] = fit_picture([] { dot(3); });  // what cutting the name would open
        const testkit::RunResult r = relbow(files, c.typed + "\nY\nF\nQ\n");
        EXPECT_EQ(printed(r), std::vector<int>{1});
        EXPECT_EQ(read_screen(r.output).rest, kNormalEnd);
        EXPECT_EQ(r.exit_status, 0);
    }
    // A name that opens nothing is named whole on the message line.
    const std::string missing = "MAPSHEETNORTH-B.PIC";
    auto files = job(two_pictures());
    files[missing.substr(0, 16)] = two_pictures();
    const testkit::RunResult r = relbow(files, missing + "\n");
    EXPECT_TRUE(shows_in_order(read_screen(r.output), {complaint("***ERROR*** could not open file " + missing)}));
    EXPECT_EQ(printed(r), std::vector<int>{});
}

TEST(RelbowRun, ANameLongerThanItsFortyCharactersIsRefused) {
    const std::string long_name(41, 'P');
    auto files = job(two_pictures());
    files[long_name.substr(0, 40)] = two_pictures();  // what cutting the name would open
    const testkit::RunResult r = relbow(files, long_name + "\nPIC\nY\nF\nQ\n");
    const Screen s = read_screen(r.output);
    EXPECT_TRUE(shows_in_order(s, {kAskName, {16, 71, "^"}, complaint("***ERROR*** name longer than 40 characters"),
                                   kAskName, kAskScale}))
        << r.output;
    EXPECT_EQ(printed(r), std::vector<int>{1});
}

// ---- The scale question ----

TEST(RelbowRun, ScaleQuestion) {
    struct Case {
        const char* answers;
        int x, y;                    // where the dot of word (105, 1005) prints
        std::vector<Placed> screen;
    };
    // Scaled to fit: a word is a tenth of a dot. True size: x = 105 * 719 /
    // (25.4 * 197.3952) = 15.06, y = 1005 * 479 / (20.32 * 197.3952) = 120.02.
    const Case cases[] = {
        {"Y\n", 10, 100, {kTooLarge, kAskScale}},
        {"y\n", 10, 100, {kTooLarge, kAskScale}},
        {"n\n", 15, 120, {kTooLarge, kAskScale}},
        {"maybe\nY\n", 10, 100,
         {kTooLarge, kAskScale, complaint("***ERROR*** invalid response"), kTooLarge, kAskScale}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const std::string picture = fit_picture([] {
            move_to(10, 100);
            draw_to(10, 100);
        });
        const testkit::RunResult r = relbow(job(picture), std::string("PIC\n") + c.answers + "F\nQ\n");
        EXPECT_EQ(file_of(r, "PRN.OUT"), page_of({{c.x, c.y}}));
        EXPECT_TRUE(shows_in_order(read_screen(r.output), c.screen)) << r.output;
    }
}

TEST(RelbowRun, EndOfInputAtEachQuestionEndsNormally) {
    // A picture in the fit frame with a wait between two dots.
    const std::string picture = fit_picture([] {
        dot(1);
        raw(message(0x8700, "WAIT"));
        dot(2);
    });
    struct Case {
        const char* question;
        const char* input;
        std::vector<int> pictures;
    };
    const Case cases[] = {
        {"the picture file", "", {}},
        {"the scale question", "PIC\n", {}},
        {"the menu", "PIC\nY\n", {}},
        {"a wait: the picture is printed as far as it was drawn", "PIC\nY\nF\n", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const testkit::RunResult r = relbow(job(picture), c.input);
        EXPECT_EQ(printed(r), c.pictures);
        const Screen s = read_screen(r.output);
        EXPECT_TRUE(s.reset);
        EXPECT_EQ(s.rest, kNormalEnd);
        EXPECT_EQ(r.exit_status, c.pictures.empty() ? 1 : 0);  // ended before any work: a failure
    }
}

// ---- Messages and waits ----

TEST(RelbowRun, MessagesStandOnLinesTenOnwardsNeverPastTheScreen) {
    const std::string picture = fit_picture([] {
        for (int i = 1; i <= 17; ++i) raw(message(0x8600, "MESSAGE " + std::to_string(i)));
    });
    const testkit::RunResult r = relbow(job(picture), kFitFirst);
    std::vector<Placed> want;
    for (int i = 1; i <= 17; ++i) want.push_back({std::min(9 + i, 24), 5, "MESSAGE " + std::to_string(i)});
    EXPECT_TRUE(shows_in_order(read_screen(r.output), want)) << r.output;
    EXPECT_EQ(r.exit_status, 0);
}

TEST(RelbowRun, AWaitGoesOnWithReturnAndEndsThePictureWithQ) {
    const std::string picture = fit_picture([] {
        raw(message(0x8600, "ABC"));
        dot(1);
        raw(message(0x8700, "DE"));
        dot(2);
        raw(message(0x8600, "AFTER"));
    });
    struct Case {
        const char* answer;
        Dots dots;
        bool goes_on;
    };
    const Case cases[] = {{"\n", {{1, 1}, {2, 2}}, true}, {"q\n", {{1, 1}}, false}, {"Q\n", {{1, 1}}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const testkit::RunResult r = relbow(job(picture), std::string("PIC\nY\nF\n") + c.answer + "Q\n");
        EXPECT_EQ(file_of(r, "PRN.OUT"), page_of(c.dots));
        const Screen s = read_screen(r.output);
        EXPECT_TRUE(shows_in_order(s, {{10, 5, "ABC"}, {11, 5, "DE"}, kAskWait, kAskSelection})) << r.output;
        // After the wait the messages start again on line 10.
        EXPECT_EQ(shows_in_order(s, {kAskWait, {10, 5, "AFTER"}}), c.goes_on);
        EXPECT_EQ(s.rest, kNormalEnd);
    }
}

TEST(RelbowRun, AWaitInThePrologueAnsweredWithQEndsTheRunNormally) {
    const std::string picture = write_picture([] {
        raw(message(0x8700, "READY"));
        gfx::MFBPIC();
    });
    for (const char* input : {"PIC\nQ\n", "PIC\n"}) {
        SCOPED_TRACE(input);
        const testkit::RunResult r = relbow(job(picture), input);
        const Screen s = read_screen(r.output);
        EXPECT_TRUE(shows_in_order(s, {{10, 5, "READY"}, kAskWait}));
        EXPECT_EQ(count_of(s, "SELECT PICTURE"), 0);
        EXPECT_EQ(s.rest, kNormalEnd);
        EXPECT_EQ(r.exit_status, 1);  // ended in the prologue: nothing printed
    }
}

// ---- Parameters ----

TEST(RelbowRun, MissingParametersCountAsZeroAndTextsAreCutToTheirWords) {
    auto files_with = [](const std::function<void()>& draw) {
        auto files = job(fit_picture(draw));
        files["EPSON.$CH"] = tiny_font();
        return files;
    };
    // A character size of one parameter: the height is 0, so B's stroke up
    // is a single dot.
    testkit::RunResult r = relbow(files_with([] {
                                      gfx::MFCHSZ(ndc(50), ndc(40));
                                      raw({0xB201, 50});
                                      move_to(10, 100);
                                      gfx::MFTEXT("B");
                                  }),
                                  kFitFirst);
    EXPECT_EQ(file_of(r, "PRN.OUT"), page_of({{10, 100}}));
    // A text of 10 characters in one word prints the word's two.
    r = relbow(files_with([] {
                   gfx::MFCHSZ(ndc(50), ndc(40));
                   move_to(10, 100);
                   raw({0xB002, 10, 0x4142});
               }),
               kFitFirst);
    Dots ab;
    row(ab, 10, 20, 100);
    column(ab, 15, 100, 108);
    EXPECT_EQ(file_of(r, "PRN.OUT"), page_of(ab));
}

// ---- Faults of the picture file ----

struct FileFault {
    const char* what;
    std::string file;
    const char* input;
    std::string rest;            // the stop's line
    std::size_t pages;           // printed before the stop
    std::vector<Placed> screen;
};

TEST(RelbowRun, FaultsOfThePictureFile) {
    const std::vector<int> opening = {0x8001, 1, 0xA000};
    auto with = [&](std::vector<int> words) {
        words.insert(words.begin(), opening.begin(), opening.end());
        return words;
    };
    const std::vector<int> picture1 = {0x9001, 1, word_of(1), word_of(1), word_of(1), 0x8000 | word_of(1)};
    auto in_picture = [&](const std::vector<int>& words) {
        std::vector<int> p = picture1;
        p.insert(p.end(), words.begin(), words.end());
        return p;
    };
    std::vector<FileFault> cases = {
        {"a 32-bit file", raw_file({{0x8001, 2, 0xA000}, {0x9001, 1}}), "PIC\n",
         metafile_error(1, "a 32 bit metafile"), 0,
         {complaint("***ERROR*** 32 bit metafiles not supported")}},
        {"no picture", raw_file({with({0x8100})}), "PIC\n", metafile_error(1, "no picture before the end of the file"), 0,
         {}},
        // A picture file whose writer stopped before its first picture: the
        // opening record alone.
        {"the opening record alone", raw_file({with({0x8203, 100, 100, 0})}), "PIC\n",
         metafile_error(1, "no picture before the end of the file"), 0, {}},
        {"a zero extent where the picture must be fitted", raw_file({with({0x8203, 0, 30000, 0}), {0x9001, 1}}),
         "PIC\n", metafile_error(1, "picture extents of no size"), 0, {}},
        {"a zero up vector", raw_file({opening, in_picture({0xB403, 0, 0, 0, 0x9100})}), "PIC\nF\n",
         metafile_error(2, "a character up vector of no length"), 1, {plotting("     1")}},
        {"an unknown function in a picture", raw_file({opening, in_picture({0x9200, 0x9100})}), "PIC\nF\n",
         metafile_error(2, "unknown command 9200"), 1, {}},
        {"the end of the file inside a picture", raw_file({opening, in_picture({})}), "PIC\nF\nQ\n", kNormalEnd,
         1, {plotting("     1"), kAskSelection}},
        {"the end of the file at the end command of a picture", raw_file({opening, in_picture({0x8100})}),
         "PIC\nF\nN\nQ\n", kNormalEnd, 1, {complaint("***ERROR*** picture not found")}},
    };
    // Commands of classes 5 to 7, and functions no class knows.
    for (int word : {0xD000, 0xE000, 0xF000, 0x8900, 0x8F00, 0x9F00, 0xA800, 0xBA00, 0xCC00}) {
        char cause[40];
        std::snprintf(cause, sizeof cause, "unknown command %04X", static_cast<unsigned>(word));
        cases.push_back(
            {"an invalid command", raw_file({with({word}), {0x9001, 1}}), "PIC\n", metafile_error(1, cause), 0, {}});
    }
    for (const FileFault& c : cases) {
        SCOPED_TRACE(c.what);
        const testkit::RunResult r = relbow(job(c.file), c.input);
        const Screen s = read_screen(r.output);
        EXPECT_EQ(s.rest, c.rest) << r.output;
        EXPECT_EQ(r.exit_status != 0, c.rest != kNormalEnd);
        EXPECT_EQ(prn::decode(file_of(r, "PRN.OUT")).pages.size(), c.pages);
        EXPECT_TRUE(shows_in_order(s, c.screen)) << r.output;
    }
}

TEST(RelbowRun, APictureFileThatCannotBeReadEndsTheRunNamingIt) {
    std::string short_record;
    for (std::uint32_t length : {108u}) {
        for (int i = 0; i < 4; ++i) short_record.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
        short_record += std::string(100, '\0');
        for (int i = 0; i < 4; ++i) short_record.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
    for (const std::string& file : {std::string("this is no picture file\n"), short_record}) {
        const testkit::RunResult r = relbow(job(file), "PIC\n");
        EXPECT_EQ(read_screen(r.output).rest.rfind("Execution terminated : ***ERROR*** picture file PIC record 1 cannot be read: ", 0),
                  0u)
            << r.output;
        EXPECT_NE(r.exit_status, 0);
    }
}

// ---- The printer font ----

TEST(RelbowRun, APrinterFontThatCannotBeReadEndsTheRun) {
    const std::string stop = "Execution terminated : COULD NOT READ EPSON.$CH\n";
    std::vector<int> index(127, 1);
    const std::vector<int> glyph = {1, 0x0101};
    struct Case {
        const char* what;
        std::string font;
    };
    std::vector<int> bad_index = index;
    bad_index[4] = 1101;
    std::vector<int> late_index = index;
    late_index[4] = 1099;
    const Case cases[] = {
        {"x divisor 0", font_file(0, 1, index, glyph)},
        {"y divisor negative", font_file(1, -2, index, glyph)},
        {"index 0", font_file(1, 1, std::vector<int>(127, 0), glyph)},
        {"index past the strokes", font_file(1, 1, bad_index, glyph)},
        {"a glyph of no words", font_file(1, 1, index, {0, 0x0101})},
        {"a glyph past the strokes", font_file(1, 1, late_index, std::vector<int>(1100, 3))},
        {"a record too short", font_file(1, 1, index, glyph).substr(0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = job(two_pictures());
        files["EPSON.$CH"] = c.font;
        const testkit::RunResult r = relbow(files, "PIC\nY\nF\nQ\n");
        EXPECT_EQ(read_screen(r.output).rest, stop);
        EXPECT_NE(r.exit_status, 0);
    }
    // No printer font at all: the data folder without it.
    const std::string root = testkit::make_temp_dir();
    std::filesystem::copy_file(std::string(SUITE_DOS_DIR) + "/SCREEN.CMD", root + "/SCREEN.CMD");
    const testkit::RunResult r = relbow(job(two_pictures()), "PIC\nY\nF\nQ\n", {{"DOS_ROOT", root}});
    EXPECT_EQ(read_screen(r.output).rest, stop);
    EXPECT_NE(r.exit_status, 0);
}

}  // namespace
