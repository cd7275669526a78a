// Opening, appending, closing, one-line reads, the prompt, the report title
// and the joining of stem and extension.
#include <cstdint>
#include <string>
#include <vector>

#include "job_folder.h"
#include "runtime/fixtext.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/messages.h"

namespace {

using rt::fixtext::fit;

using FileOpen = JobFolder;

// Nothing is written between the open and the close, so the empty result shows that opening as new
// already discards the two old lines. The lower-case name reaches the file stored in upper case.
TEST_F(FileOpen, NewTextFileReplacesAnOlderOne) {
    put("REPORT.LST", "old line 1\nold line 2\n");
    // Starts at the opposite of the expected answer, so a call that never sets the flag fails the
    // test.
    bool failed = true;
    svc::TXOPEN(11, "report.lst", true, false, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(closed(11, "REPORT.LST"), "");
}

TEST_F(FileOpen, OldTextFileMustExist) {
    bool failed = false;
    svc::TXOPEN(11, "MISSING.TXT", false, false, failed);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(rt::is_open(11));
    EXPECT_FALSE(has("MISSING.TXT"));

    // The failed open left unit 11 free, so the same unit can be used again here.
    put("THERE.TXT", "first\n");
    svc::TXOPEN(11, "there.txt", false, false, failed);
    ASSERT_FALSE(failed);
    // The length of the text sets how much of the line is taken: "first" is padded with three
    // blanks to fill 8.
    std::string line(8, ' ');
    bool end = true;
    svc::AREAD(11, line, end);
    EXPECT_FALSE(end);
    EXPECT_EQ(line, "first   ");
}

TEST_F(FileOpen, NamesPassThroughTheLogicalNames) {
    put("EVIRON", "REPORT=OUT.LST\n");
    // The table must be loaded before the open, because the name is looked up at that point: "
    // report" loses its blank, becomes REPORT and is found as OUT.LST.
    svc::EVLOAD(10);
    bool failed = true;
    svc::TXOPEN(11, " report", true, false, failed);
    ASSERT_FALSE(failed);
    svc::PROMPT(11, "via the table");
    EXPECT_EQ(closed(11, "OUT.LST"), " via the table\n");
    EXPECT_FALSE(has("REPORT"));

    bool exists = false;
    std::string full;
    // OUT.LST exists because the open above created it. The cleaned-up name comes back padded to
    // 40 whether or not the file is there, as the second call shows.
    svc::FLTHER("report", exists, full);
    EXPECT_TRUE(exists);
    EXPECT_EQ(full, fit("OUT.LST", 40));
    svc::FLTHER("nothing.dat", exists, full);
    EXPECT_FALSE(exists);
    EXPECT_EQ(full, fit("NOTHING.DAT", 40));
}

struct AppendCase {
    const char* what;
    std::string before, after;
};

TEST_F(FileOpen, AppendAddsALineAtTheEnd) {
    // The old bytes must survive untouched: after DOS line ends the added line still ends in a
    // bare newline.
    const AppendCase cases[] = {
        {"two lines", "a\nb\n", "a\nb\nc\n"},
        {"empty file", "", "c\n"},
        {"DOS line ends", "a\r\nb\r\n", "a\r\nb\r\nc\n"},
    };
    for (const auto& c : cases) {
        // Each round rewrites the file, and closed() frees unit 12 for the next open.
        put("LOG.TXT", c.before);
        bool failed = true;
        svc::TXAPND(12, "log.txt", failed);
        ASSERT_FALSE(failed) << c.what;
        EXPECT_EQ(rt::write_line(12, "c"), rt::IOS_OK);
        EXPECT_EQ(closed(12, "LOG.TXT"), c.after) << c.what;
    }
}

TEST_F(FileOpen, AppendToAMissingFileFailsAndCreatesNothing) {
    bool failed = false;
    svc::TXAPND(12, "NEW.LOG", failed);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(rt::is_open(12));
    EXPECT_FALSE(has("NEW.LOG"));
}

// The third argument of FLCLOS decides: false leaves the file in the folder, true removes it once
// closed.
TEST_F(FileOpen, CloseKeepsOrDeletes) {
    bool failed = true;
    svc::TXOPEN(11, "KEEP.TXT", true, false, failed);
    svc::FLCLOS(11, "KEEP.TXT", false, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(has("KEEP.TXT"));

    svc::TXOPEN(11, "GONE.TXT", true, false, failed);
    svc::FLCLOS(11, "GONE.TXT", true, failed);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(has("GONE.TXT"));
}

TEST_F(FileOpen, DirectAccessFileRecords) {
    bool failed = true;
    svc::DAOPEN(13, "WORK.DA", 84, true, false, failed);
    ASSERT_FALSE(failed);
    std::vector<std::uint8_t> record(84, 'x');
    EXPECT_EQ(rt::write_direct(13, 2, record), rt::IOS_OK);
    svc::FLCLOS(13, "WORK.DA", false, failed);
    EXPECT_EQ(file("WORK.DA").size(), 168u);  // record 2 at byte 84, record 1 filled

    // Opened as an existing file, so the 168 bytes stay. Record 3 would start at (3 - 1) * 84 =
    // 168, exactly the file's length, hence past the end.
    svc::DAOPEN(13, "WORK.DA", 84, false, false, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(rt::read_direct(13, 2, record), rt::IOS_OK);
    EXPECT_EQ(rt::read_direct(13, 3, record), rt::IOS_PAST_END);

    // Takes another unit because 13 is still open; TearDown closes that one.
    svc::DAOPEN(14, "NONE.DA", 84, false, false, failed);
    EXPECT_TRUE(failed);
}

TEST_F(FileOpen, BinaryFileRecordsAreFramed) {
    bool failed = true;
    svc::BFOPEN(13, "PICT.PIC", 0, true, false, failed);
    ASSERT_FALSE(failed);
    // Three data bytes and two 4-byte words make 11, so each word holds 0x0b, low byte first.
    const std::vector<std::uint8_t> data{1, 2, 3};
    EXPECT_EQ(rt::write_binary(13, data), rt::IOS_OK);
    // The file is complete only after the close. The expected string needs its explicit length of
    // 11, as it contains zero bytes that would otherwise end it early.
    svc::FLCLOS(13, "PICT.PIC", false, failed);
    // 4-byte length word counting the data and both words, data, the word again.
    EXPECT_EQ(file("PICT.PIC"), std::string("\x0b\0\0\0\x01\x02\x03\x0b\0\0\0", 11));

    svc::BFOPEN(13, "NONE.PIC", 720, false, false, failed);
    EXPECT_TRUE(failed);
}

TEST_F(FileOpen, AreadCutsOrPadsToTheTextAndLeavesItAtTheEnd) {
    put("LINES.TXT", "first\n\n" + std::string(100, 'x') + "\n");
    bool failed = true;
    svc::TXOPEN(11, "LINES.TXT", false, false, failed);
    ASSERT_FALSE(failed);
    // An empty line is a line of blanks, not the end. The 100 characters are cut to 10 and the
    // other 90 are dropped, so the next read meets the end of the file.
    const std::string expect[] = {"first     ", "          ", std::string(10, 'x')};
    std::string line(10, '?');
    bool end = true;
    for (const auto& e : expect) {
        svc::AREAD(11, line, end);
        EXPECT_FALSE(end);
        EXPECT_EQ(line, e);
    }
    svc::AREAD(11, line, end);
    EXPECT_TRUE(end);
    EXPECT_EQ(line, std::string(10, 'x'));  // unchanged

    // Rewinding after the end makes the first line readable again without reopening the unit.
    EXPECT_EQ(rt::rewind(11), rt::IOS_OK);
    std::string whole;  // an empty text takes the whole line
    svc::AREAD(11, whole, end);
    EXPECT_EQ(whole, "first");
}

struct ValueCase {
    bool bad, end;
    double value;  // when neither
};

TEST_F(FileOpen, SingleValueReadsTellBadInputFromTheEnd) {
    // Each read takes one line, empty lines passed over; a value with more
    // than blanks after it on its line is bad, never taken cut short.
    put("VALUES.TXT", "12.5\nletters\n\n  -7   \n  -7 , 8\n3/\n10,000\n10000 20000\n");
    bool failed = true;
    svc::TXOPEN(11, "VALUES.TXT", false, false, failed);
    ASSERT_FALSE(failed);
    // Eight lines give seven results, because the empty third line is skipped and the read at
    // index 2 gets -7. The last two reads both report the end, so asking again after it is
    // harmless to the answer.
    const ValueCase cases[] = {
        {false, false, 12.5}, {true, false, 0}, {false, false, -7}, {true, false, 0},  {true, false, 0},
        {true, false, 0},     {true, false, 0}, {false, true, 0},   {false, true, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        double value = 99;
        // Both flags start inverted, so each read has to set both of them.
        bool bad = !cases[i].bad, end = !cases[i].end;
        svc::DREAD(11, value, bad, end);
        EXPECT_EQ(bad, cases[i].bad) << i;
        EXPECT_EQ(end, cases[i].end) << i;
        if (!bad && !end) {
            EXPECT_EQ(value, cases[i].value) << i;
        }
    }

    put("MORE.TXT", "2.25\nx\n17\nseven\n");
    svc::TXOPEN(12, "MORE.TXT", false, false, failed);
    float real = 0;
    std::int16_t integer = 0;
    bool bad = true, end = true;
    svc::RREAD(12, real, bad, end);
    EXPECT_EQ(real, 2.25f);
    EXPECT_FALSE(bad || end);
    // The bad value uses up its line: after "x" is refused, the next read gets 17 rather than "x"
    // again.
    svc::RREAD(12, real, bad, end);
    EXPECT_TRUE(bad);
    svc::IREAD(12, integer, bad, end);
    EXPECT_EQ(integer, 17);
    EXPECT_FALSE(bad || end);
    svc::IREAD(12, integer, bad, end);
    EXPECT_TRUE(bad);
    EXPECT_FALSE(end);
    svc::IREAD(12, integer, bad, end);
    EXPECT_TRUE(end);
}

// An unopened unit reports the end and not bad input, so a caller that repeats its question on bad
// input does not loop forever.
TEST_F(FileOpen, AUnitThatCannotBeReadEndsTheAsking) {
    double value = 0;
    bool bad = true, end = false;
    svc::DREAD(33, value, bad, end);  // nothing open there
    EXPECT_TRUE(end);
    EXPECT_FALSE(bad);
}

TEST_F(FileOpen, PromptIsOneLineAfterABlank) {
    bool failed = true;
    svc::TXOPEN(11, "SCREEN.TXT", true, false, failed);
    svc::PROMPT(11, "Enter the map scale");
    // An empty prompt still writes its leading blank and the line end.
    svc::PROMPT(11, "");
    EXPECT_EQ(closed(11, "SCREEN.TXT"), " Enter the map scale\n \n");
}

// The length leaves out trailing blanks but counts leading ones, and stops at 30.
struct TitleCase {
    std::string title;
    std::string stored;
    int length;
};

TEST_F(FileOpen, SetnamStoresTheTitleAndItsLength) {
    // "  LEADING" counts 2 + 7 = 9. The empty title follows an 18-character one, so it also shows
    // that nothing of the earlier title remains.
    const TitleCase cases[] = {
        {"EARTH version 3.23  ", "EARTH version 3.23", 18},
        {"", "", 0},
        {"    ", "", 0},
        {"  LEADING", "  LEADING", 9},
        {std::string(35, 'T'), std::string(30, 'T'), 30},
    };
    for (const auto& c : cases) {
        svc::SETNAM(c.title);
        EXPECT_EQ(svc::HDNGCM.title, fit(c.stored, 30)) << c.title;
        EXPECT_EQ(svc::HDNGCM.title_length, c.length) << c.title;
    }
}

// The length of result_before fixes the length of the result, unless it is empty; its old
// characters are all overwritten.
struct PathCase {
    std::string stem, extension, result_before, expect;
};

TEST_F(FileOpen, MkpathJoinsStemAndExtension) {
    // "TOWN    " drops its trailing blanks and gives 8 characters with ".HED", then 12 blanks to
    // fill 20. LONGSTEM fills all 8 places, leaving no room for the dot or extension. Leading
    // blanks stay, and two empty parts still give the dot.
    const PathCase cases[] = {
        {"TOWN    ", "HED", std::string(20, '?'), "TOWN.HED" + std::string(12, ' ')},
        {"TOWN", "HED  ", "", "TOWN.HED"},
        {"LONGSTEM", "EXT", "????????", "LONGSTEM"},
        {"  A", "B", "?????", "  A.B"},
        {"", "", "???", ".  "},
    };
    for (const auto& c : cases) {
        std::string result = c.result_before;
        svc::MKPATH(c.stem, c.extension, result);
        EXPECT_EQ(result, c.expect) << c.stem << "|" << c.extension;
    }
}

}  // namespace
