// Template and surface files end to end, typed by their words: building,
// closing (repeated stations, lanes out of order, repeated joints, a station
// without the profile joint, an empty file), deleting stations and points,
// and listing; the closed files are decoded here byte by byte with the
// record layout's own offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::has_line;
using palvik_session::palvik;
using palvik_session::text;

// A run with room for errors, the typed lines in between.
testkit::RunResult run(std::initializer_list<std::string> lines, std::map<std::string, std::string> files = {}) {
    std::string typed = text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1"});
    for (const auto& l : lines) typed += l + "\n";
    return palvik(typed + text({"E O R", "E O S"}), std::move(files));
}

// The 20-byte records: 16-bit words and 64-bit reals, low byte first.
std::int16_t word_at(const std::string& f, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8);
}
double real_at(const std::string& f, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(f[at + static_cast<std::size_t>(i)]);
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
constexpr std::int16_t kS = 'S' | ' ' << 8, kT = 'T' | ' ' << 8, kTwoBlanks = ' ' | ' ' << 8;

// One data record as the test reads it: a station head (word, station,
// joint) or a lane or point (word, two reals).
struct Rec {
    std::int16_t word;
    double a, b;  // station and joint, or width/offset and slope/elevation
};

std::vector<Rec> records_of(const std::string& f) {
    std::vector<Rec> out;
    for (std::size_t at = 20; at + 20 <= f.size(); at += 20) {
        const std::int16_t w = word_at(f, at);
        if (w == kS) {
            out.push_back({w, real_at(f, at + 2), static_cast<double>(word_at(f, at + 10))});
            for (std::size_t k = 12; k < 20; k += 2) EXPECT_EQ(word_at(f, at + k), 0) << "head reserved word at " << at + k;
        } else {
            out.push_back({w, real_at(f, at + 2), real_at(f, at + 10)});
            EXPECT_EQ(word_at(f, at + 18), 0) << "reserved word at " << at + 18;
        }
    }
    return out;
}

void expect_records(const std::string& f, const std::vector<Rec>& want) {
    const auto got = records_of(f);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].word, want[i].word) << "record " << i + 2;
        EXPECT_DOUBLE_EQ(got[i].a, want[i].a) << "record " << i + 2;
        EXPECT_DOUBLE_EQ(got[i].b, want[i].b) << "record " << i + 2;
    }
}

TEST(TemplateFile, TheCloseSortsKeepsTheLaterEntriesAndDropsStationsWithoutTheProfileJoint) {
    auto r = run({"TEMPLATE FILE 'T1' 3 7 8",
                  "TEMPLATE STATION 200 1",  // the earlier entry of 200, replaced
                  "LANES 3.6 -2 4 3.0 -4 5",
                  "LANES 3.0 -2 2 3.6 2 3",
                  "TEMPLATE STATION 100 1 L 5 1 2 6 2 3",
                  "TEMPLATE STATION 200 1 L 3.0 -2 2 3.6 2 3 3.6 -2 4",  // lanes 4, then 5 and a second 4
                  "LANES 9 -1 4 3.0 -4 5 1 1 120",
                  "TEMPLATE STATION 150 1",                // no lanes: dropped silently
                  "TEMPLATE STATION 300 1 L 1 1 2",        // no profile joint: dropped with a warning
                  "CLOSE TEMPLATE FILE", "LIST TEMPLATE FILE 'T1'"});
    EXPECT_TRUE(has_line(r.output, "  JT   120 OUTSIDE THE RANGE 1-99")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  STA        3+00.000 HAS NO PROFILE JT AND WAS DELETED")) << r.output;
    EXPECT_EQ(r.files.count("KZTMPLKZ"), 0u);
    const std::string& f = r.files["T1"];
    ASSERT_EQ(f.size(), 9u * 20u);
    // Header: "T", NTMEQ 0, 8 records, 2 stations, 20, profile joint 3, the
    // two numbers of the creation, two zero words.
    const std::int16_t header[10] = {kT, 0, 8, 2, 20, 3, 7, 8, 0, 0};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(word_at(f, 2 * static_cast<std::size_t>(w)), header[w]) << "header word " << w + 1;
    expect_records(f, {{kS, 100, 1}, {2, 5, 1}, {3, 6, 2},
                       {kS, 200, 1}, {2, 3.0, -2}, {3, 3.6, 2}, {4, 9, -1}, {5, 3.0, -4}});
    // The listing: two lanes a line, the previous joint before each lane.
    EXPECT_TRUE(has_line(r.output, "     FILE HAS    8 RECORDS COMPRISING    2 TEMPLATES")) << r.output;
    EXPECT_TRUE(has_line(r.output, "        2+00.000    1      3.000     -2.000    2      3.600      2.000    3     "))
        << r.output;
    EXPECT_TRUE(has_line(r.output, "                    3      9.000     -1.000    4      3.000     -4.000    5     "))
        << r.output;
}

TEST(TemplateFile, EmptyClosesDeleteTheFileAndLeaveNoRewriteFile) {
    auto r = run({"TEMPLATE FILE 'T2' 3", "CLOSE TEMPLATE FILE",               // no station at all
                  "TEMPLATE FILE 'T3' 3", "TEMPLATE STATION 10 1 L 2 1 2",     // none kept
                  "CLOSE TEMPLATE FILE", "CLOSE TEMPLATE FILE"});
    EXPECT_EQ(r.files.count("T2"), 0u);
    EXPECT_EQ(r.files.count("T3"), 0u);
    EXPECT_EQ(r.files.count("KZTMPLKZ"), 0u);
    EXPECT_TRUE(has_line(r.output, "  NO TEMPLATE FILE IS OPEN")) << r.output;
}

TEST(TemplateFile, DeletingAStationDropsEveryEntryOfIt) {
    auto r = run({"TEMPLATE FILE 'T4' 2", "TEMPLATE STATION 10 1 L 2 1 2", "TEMPLATE STATION 20 1 L 2 1 2",
                  "TEMPLATE STATION 10 1 L 4 1 2", "DELETE TEMPLATE STATION 10", "DELETE TEMPLATE STATION 30 'T4'"});
    expect_records(r.files["T4"], {{kS, 20, 1}, {2, 2, 1}});
    EXPECT_TRUE(has_line(r.output, "  STA        0+30.000 IS NOT IN THE SPECIFIED FILE")) << r.output;
}

// A rewrite file that a close could not rename holds the only copy of a
// file's data: a later close leaves it, and the file it would close, alone.
TEST(TemplateFile, ACloseNeverDeletesARewriteFileLeftBehind) {
    const std::string kept = "data of an earlier close";
    auto r = run({"TEMPLATE FILE 'T5' 2", "TEMPLATE STATION 10 1 L 2 1 2", "CLOSE TEMPLATE FILE"}, {{"KZTMPLKZ", kept}});
    EXPECT_TRUE(has_line(r.output, "  KZTMPLKZ EXISTS, FILE NOT CLOSED")) << r.output;
    EXPECT_EQ(r.files["KZTMPLKZ"], kept);
    expect_records(r.files["T5"], {{kS, 10, 1}, {2, 2, 1}});
}

// A close whose rename fails: the template file T9 is found in the DOS root
// (a folder T9 stands in the job folder), so the rewrite file cannot take
// its name. The message says where the data are, the rewrite file stays,
// and the next close leaves it alone.
TEST(TemplateFile, AFailedRenameIsReportedAndTheRewriteFileKept) {
    const std::string root = testkit::make_temp_dir();
    std::filesystem::copy(testkit::dos_dir(), root, std::filesystem::copy_options::recursive);
    // A template file of one station 10 with its profile lane 2.
    std::string t9(60, '\0');
    const auto put16 = [&](std::size_t at, int v) {
        t9[at] = static_cast<char>(v & 0xFF);
        t9[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    const auto put64 = [&](std::size_t at, double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        for (int i = 0; i < 8; ++i) t9[at + static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    };
    put16(0, kT), put16(4, 2), put16(6, 1), put16(8, 20), put16(10, 2);
    put16(20, kS), put64(22, 10.0), put16(30, 1);
    put16(40, 2), put64(42, 4.0), put64(50, -2.0);
    testkit::write_file(root + "/T9", t9);
    auto spec = palvik_session::palvik_spec(text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1",
                                                  "TEMPLATE STATION 20 1 'T9' L 4 -2 2", "CLOSE TEMPLATE FILE",
                                                  "TEMPLATE FILE 'T8' 2", "TEMPLATE STATION 10 1 L 2 1 2",
                                                  "CLOSE TEMPLATE FILE", "E O R", "E O S"}),
                                            {{"T9/kept", "a folder"}});
    spec.env["DOS_ROOT"] = root;
    auto r = testkit::run(spec);
    EXPECT_TRUE(has_line(r.output, "  FILE NOT RENAMED, ITS DATA ARE IN KZTMPLKZ")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  KZTMPLKZ EXISTS, FILE NOT CLOSED")) << r.output;
    expect_records(r.files["KZTMPLKZ"], {{kS, 10, 1}, {2, 4, -2}, {kS, 20, 1}, {2, 4, -2}});
    expect_records(r.files["T8"], {{kS, 10, 1}, {2, 2, 1}});
}

TEST(TemplateFile, NamesThatDoNotOpenAreReported) {
    auto r = run({"TEMPLATE STATION 5 1 'NOFILE'", "LANES 1 1 1", "SURFACE FILE 'S9'", "TEMPLATE STATION 5 1 'S9'",
                  "TEMPLATE STATION 5 0", "LIST TEMPLATE FILE"});
    EXPECT_TRUE(has_line(r.output, "  ...FILE \"NOFILE\" DOES NOT EXIST")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  FILE IS NOT A TEMPLATE FILE")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  TEMPLATE FILE NOT SPECIFIED")) << r.output;
}

TEST(SurfaceFile, TheCloseMergesARepeatedStationTheLaterPointWinning) {
    auto r = run({"SURFACE FILE 'S1'", "SURFACE STATION 20 10 5.5 -5 4.25", "SURFACE STATION 30 0 7",
                  "SURFACE STATION 20 0 6 10 5.75", " 14 2.5 12 3", "CLOSE SURFACE FILE", "LIST SURFACE FILE 'S1'"});
    const std::string& f = r.files["S1"];
    ASSERT_EQ(f.size(), 9u * 20u);
    const std::int16_t header[10] = {kS, 0, 8, 2, 20, 0, 0, 0, 0, 0};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(word_at(f, 2 * static_cast<std::size_t>(w)), header[w]) << "header word " << w + 1;
    expect_records(f, {{kS, 20, 0}, {kTwoBlanks, -5, 4.25}, {kTwoBlanks, 0, 6}, {kTwoBlanks, 10, 5.75},
                       {kTwoBlanks, 12, 3}, {kTwoBlanks, 14, 2.5}, {kS, 30, 0}, {kTwoBlanks, 0, 7}});
    EXPECT_TRUE(has_line(r.output, "     FILE HAS    8 RECORDS COMPRISING    2 SECTIONS ")) << r.output;
    EXPECT_TRUE(has_line(r.output, "        0+20.000          -5.000      4.250           0.000      6.000          "))
        << r.output;
    EXPECT_EQ(r.files.count("KZSURFKZ"), 0u);
}

// The tests' own writer of a template or surface file: the header words,
// then 20-byte records: a station head's word, station, joint and reserved
// words, or a lane's or point's word, two reals and a reserved word.
std::string section_file(std::initializer_list<std::int16_t> header, const std::vector<Rec>& records) {
    std::string f;
    using palvik_session::le_real;
    using palvik_session::le_word;
    for (std::int16_t w : header) f += le_word(w);
    for (const Rec& r : records) {
        f += le_word(r.word) + le_real(r.a);
        f += r.word == kS ? le_word(static_cast<std::int16_t>(r.b)) + std::string(8, '\0') : le_real(r.b) + std::string(2, '\0');
    }
    return f;
}

// A file whose header counts records past its end, or whose records hold a
// number that is not finite, is refused as no file of its kind by the
// listing and by the template's use at a station; the points typed before
// are kept and the session goes on to its end.
TEST(SectionFiles, AFileThatDoesNotFitItsHeaderOrHoldsNoNumberIsRefused) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    auto lane_template = [](std::int16_t count, double width) {
        return section_file({kT, 0, count, 1, 20, 2, 0, 0, 0, 0}, {{kS, 0, 1}, {2, width, -2}});
    };
    auto surface = [](std::int16_t count, double elevation) {
        return section_file({kS, 0, count, 1, 20, 0, 0, 0, 0, 0}, {{kS, 20, 0}, {kTwoBlanks, 0, elevation}});
    };
    struct Case {
        const char* what;
        std::string file;
        const char* command;
        const char* message;  // empty: the file is listed
    } cases[] = {
        {"a good template file", lane_template(2, 12), "LIST TEMPLATE FILE 'F'", ""},
        {"a template lane width NaN", lane_template(2, nan), "LIST TEMPLATE FILE 'F'", "  FILE IS NOT A TEMPLATE FILE"},
        {"a template count past the end", lane_template(9, 12), "LIST TEMPLATE FILE 'F'",
         "  FILE IS NOT A TEMPLATE FILE"},
        {"a template used at a station with a NaN width", lane_template(2, nan), "PROFILE TEMPLATE (1 2) (3) 'F'",
         "  FILE IS NOT A TEMPLATE FILE"},
        {"a good surface file", surface(2, 5), "LIST SURFACE FILE 'F'", ""},
        {"a surface elevation infinite", surface(2, inf), "LIST SURFACE FILE 'F'", "  FILE IS NOT A SURFACE FILE"},
        {"a surface count past the end", surface(3, 5), "LIST SURFACE FILE 'F'", "  FILE IS NOT A SURFACE FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto spec = palvik_session::palvik_spec(
            text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1", "POINT 1 10 20; SET STATION 1 0; SET OFFSET 1 0",
                  "SET ELEVATION 1 100; SET CURVE LENGTH 1 0", "POINT 2 10 20; SET STATION 2 100; SET OFFSET 2 0",
                  "SET ELEVATION 2 100; SET CURVE LENGTH 2 0", "POINT 3 10 25; SET STATION 3 50; SET OFFSET 3 5",
                  c.command, "LIST POINTS 1 1", "E O R", "E O S"}),
            {{"F", c.file}});
        auto r = testkit::run(spec);
        EXPECT_EQ(r.exit_status, 0) << r.output;
        if (*c.message != '\0') {
            EXPECT_TRUE(has_line(r.output, c.message)) << r.output;
        } else {
            EXPECT_NE(r.output.find("     FILE HAS    2 RECORDS COMPRISING    1 "), std::string::npos) << r.output;
        }
        EXPECT_TRUE(has_line(r.output, "       1         10.0000         20.0000      100.0000")) << r.output;
        EXPECT_TRUE(has_line(r.output, " FOR TABLE    1: HIGHEST NUMBERED PT =     3")) << r.output;
        EXPECT_EQ(r.files["F"], c.file);
    }
}

// A session that filled surface file NAME to RECORDS records of STATIONS
// sections, with the one counted SURFACE FILE FULL; the last head at HEAD.
void expect_full_surface(const testkit::RunResult& r, const std::string& name, std::size_t records, int stations,
                         std::size_t head, double station) {
    EXPECT_EQ(r.exit_status, 0) << r.output.substr(0, 3000);
    EXPECT_EQ(palvik_session::count_of(r.output, " ---------- ERROR\n  SURFACE FILE FULL\n"), 1) << r.output.substr(0, 3000);
    EXPECT_TRUE(has_line(r.output, "        1 ERROR(S) DURING RUN")) << r.output.substr(0, 3000);
    const std::string& f = r.files.at(name);
    ASSERT_EQ(f.size(), (records + 1u) * 20u);
    EXPECT_EQ(static_cast<std::size_t>(word_at(f, 4)), records);  // the record count
    EXPECT_EQ(word_at(f, 6), stations);
    EXPECT_EQ(word_at(f, 20u * head), kS);
    EXPECT_NEAR(real_at(f, 20u * head + 2), station, 1e-6);
}

// A surface file two records short of the most its 16-bit record numbers
// hold (32,766): a station with one point fits; the next one is refused
// whole with SURFACE FILE FULL (counted), and nothing of it is written.
TEST(SectionFiles, AStationTheRecordNumbersCannotHoldIsRefusedWhole) {
    std::vector<Rec> records(32763, Rec{kTwoBlanks, 0, 0});
    records[0] = {kS, 1, 0};
    const std::string file = section_file({kS, 0, 32763, 1, 20, 0, 0, 0, 0, 0}, records);
    auto r = run({"SURFACE STATION 5 'F' 0 1", "SURFACE STATION 6 'F' 0 1", "LIST POINTS 1 1"}, {{"F", file}});
    expect_full_surface(r, "F", 32765, 2, 32764, 5.0);
}

// The first offset is negative: a number, not the file name.
TEST(SurfaceFile, DeletingPointsAndStations) {
    auto r = run({"SURFACE FILE 'S2'", "SURFACE STATION 20 -5 1 0 2 5 3", "SURFACE STATION 30 0 7",
                  "CLOSE SURFACE FILE",
                  "DELETE SURFACE POINT 20 5 'S2'",  // point mode, the file named
                  "DELETE SURFACE POINT 20 6",       // no file open any more (the name is not kept)
                  "DELETE SURFACE POINT 20 6 'S2'",  // no such offset
                  "DELETE SURFACE POINT 30 'S2'",    // station mode
                  "DELETE SURFACE POINT 40 'S2'"});
    EXPECT_TRUE(has_line(r.output, "  NO SURFACE FILE WAS SPECIFIED")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  STA        0+20.000, OFFSET       6.000 NOT IN THE SPECIFIED FILE")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  STA        0+40.000 IS NOT IN THE SPECIFIED FILE")) << r.output;
    expect_records(r.files["S2"], {{kS, 20, 0}, {kTwoBlanks, -5, 1}, {kTwoBlanks, 0, 2}});
}

TEST(SurfaceFile, AClosedFileWithoutStationsIsDeletedAndAnEmptyListingWarns) {
    auto r = run({"SURFACE FILE 'S3'", "LIST SURFACE FILE", "CLOSE SURFACE FILE", "LIST SURFACE FILE",
                  "SURFACE FILE 'S4'", "SURFACE STATION 5 1 1", "DELETE SURFACE POINT 5"});
    EXPECT_TRUE(has_line(r.output, "  SPECIFIED  SURFACE FILE HAS NO SECTIONS ")) << r.output;
    EXPECT_TRUE(has_line(r.output, "   SURFACE FILE NOT SPECIFIED")) << r.output;
    EXPECT_EQ(r.files.count("S3"), 0u);
    EXPECT_EQ(r.files.count("S4"), 0u);
    EXPECT_EQ(r.files.count("KZSURFKZ"), 0u);
}

}  // namespace

namespace {

using palvik_session::has_line;

// The start of a run with the closed file 'T1' of the four-lane template
// at the stations 0 and 1000.
std::string four_lane_template() {
    std::string typed = text({"SET MAXIMUM ERRORS 50", "START OF RUN 1 2 1", "TEMPLATE FILE 'T1' 3"});
    for (const char* sta : {"0", "1000"})
        typed += text({std::string("TEMPLATE STATION ") + sta + " 1 L 3.0 -2 2 3.6 2 3 3.6 -2 4", "LANES 3.0 -4 5"});
    return typed;
}

// The profile elevations through a template on a level profile at 100: the
// four-lane template (JT 2 3.0 ft at -2 %, JT 3 3.6 at +2 %, JT 4 3.6 at
// -2 %, JT 5 3.0 at -4 %, profile joint 3) gives at offset 5 -0.072 for
// lane 4 and -0.056 for 1.4 ft of lane 5, -0.128; at -6.6 (the left edge)
// -0.072 + 0.060 = -0.012. Halfway between 12 ft at -2 % and 14 ft at -4 %
// the lane is 13 ft at -3 %: at -13, +0.39; at -20 the slope goes on,
// +0.39 + 0.21 = +0.60; 0.5 is added to both.
TEST(StationTemplate, ProfileElevationsThroughTheTemplateMatchTheHandValues) {
    std::string typed = four_lane_template();
    typed += text({"CLOSE TEMPLATE FILE", "TEMPLATE FILE 'T2' 2", "TEMPLATE STATION 0 1 L 12 -2 2",
                   "TEMPLATE STATION 200 1 L 14 -4 2", "CLOSE TEMPLATE FILE"});
    auto point = [](int n, double sta, double off) {
        char b[160];
        std::snprintf(b, sizeof b, "POINT %d 0 0; SET STATION %d %g; SET OFFSET %d %g", n, n, sta, n, off);
        return std::string(b);
    };
    typed += text({point(1, 0, 0), "SET ELEVATION 1 100; SET CURVE LENGTH 1 0", point(2, 1000, 0),
                   "SET ELEVATION 2 100; SET CURVE LENGTH 2 0", point(10, 500, 5), point(11, 500, -6.6),
                   point(12, 100, -13), point(13, 100, -20), point(14, 300, 2),
                   "PROFILE TEMPLATE (1 2) (10 11) 'T1'", "PROFILE TEMPLATE (1 2) (12 13 14) 'T2' 0.5",
                   "PROFILE TEMPLATE (1 2) (10) 'NONE'", "E O R", "E O S"});
    auto r = palvik(typed);
    EXPECT_TRUE(has_line(r.output, "      10             5+00.000      100.000       99.872")) << r.output;
    EXPECT_TRUE(has_line(r.output, "      11             5+00.000      100.000       99.988")) << r.output;
    EXPECT_TRUE(has_line(r.output, "      12             1+00.000      100.000      100.890")) << r.output;
    EXPECT_TRUE(has_line(r.output, "      13             1+00.000      100.000      101.100")) << r.output;
    // A station outside the template's stations is reported and passed over.
    EXPECT_TRUE(has_line(r.output, "  STA        3+00.000 HAS NO TEMPLATE(S)   ")) << r.output;
    EXPECT_EQ(r.output.find("      14 "), std::string::npos) << r.output;
    EXPECT_TRUE(has_line(r.output, "  SPECIFIED TEMPLATE FILE NOT FOUND")) << r.output;
}

// A run in the list of points walked (10 to 12) goes on from the point
// before it while the profile's own figure is walked: on the level profile
// at 100 every point of the run is listed once, at 100 (offset 0 is the
// profile joint, so the template adds nothing), and the command ends.
TEST(StationTemplate, ARunInTheListOfPointsIsWalkedOnce) {
    std::string typed = four_lane_template();
    typed += text({"CLOSE TEMPLATE FILE", "POINT 1 0 0; SET STATION 1 0; SET OFFSET 1 0",
                   "SET ELEVATION 1 100; SET CURVE LENGTH 1 0", "POINT 2 0 0; SET STATION 2 1000; SET OFFSET 2 0",
                   "SET ELEVATION 2 100; SET CURVE LENGTH 2 0"});
    for (int n = 10; n <= 12; ++n) {
        const std::string p = std::to_string(n);
        typed += text({"POINT " + p + " 0 0; SET STATION " + p + " " + std::to_string(100 * (n - 9)) + "; SET OFFSET " + p + " 0"});
    }
    typed += text({"PROFILE ELEVATIONS (1 2) (10-12)", "PROFILE TEMPLATE (1 2) (10 -12) 'T1'", "E O R", "E O S"});
    auto spec = palvik_session::palvik_spec(typed);
    spec.timeout_seconds = 10;
    auto r = testkit::run(spec);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    for (const char* line : {"      10             1+00.000      100.000      100.000",
                             "      11             2+00.000      100.000      100.000",
                             "      12             3+00.000      100.000      100.000"})
        EXPECT_EQ(palvik_session::count_of(r.output, std::string(line) + "\n"), 2) << line << "\n" << r.output.substr(0, 4000);
    EXPECT_EQ(r.output.find("\n       1    "), std::string::npos) << r.output.substr(0, 4000);
}

// A generation whose sections would pass the surface file's 16-bit record
// numbers: every section is a head and five points, so 5,461 sections fill
// 32,766 records, the most whose record numbers a word holds; the next is
// refused with SURFACE FILE FULL (counted) before any of it is written, and
// the file is closed whole with the sections before it.
TEST(StationTemplate, AGenerationThatWouldPassTheRecordNumbersStopsWithTheFileWhole) {
    std::string typed = four_lane_template();
    typed += text({"CLOSE TEMPLATE FILE", "POINT 1 0 0; SET STATION 1 0; SET OFFSET 1 0",
                   "SET ELEVATION 1 100; SET CURVE LENGTH 1 0", "POINT 2 0 0; SET STATION 2 1000; SET OFFSET 2 0",
                   "SET ELEVATION 2 110; SET CURVE LENGTH 2 0", "GENERATE SURFACE (1 2) 'T1' 'G5' 15 0.01 0 100",
                   "LIST POINTS 2 2", "E O R", "E O S"});
    auto r = palvik(typed);
    expect_full_surface(r, "G5", 32766, 5461, 1u + 6u * 5460u, 15.0 + 0.01 * 5459);  // the last section's head
}

// The four-lane template (stations 0 and 1000) generated along a profile
// from 100 at 0+00 rising 1 % to 110 at 10+00: sections at 0, 15, 35, 55,
// 75, 95 and the last station 100 (first step 15, then 20), each with the
// left edge and every lane's right joint: offsets -6.6, -3.6, 0, 3.6, 6.6
// at PREL - 0.012, - 0.072, 0, - 0.072, - 0.192.
TEST(StationTemplate, GeneratingASurfaceFileFromTheTemplateAlongTheProfile) {
    std::string typed = four_lane_template();
    typed += text({"CLOSE TEMPLATE FILE", "POINT 1 0 0; SET STATION 1 0; SET OFFSET 1 0",
                   "SET ELEVATION 1 100; SET CURVE LENGTH 1 0", "POINT 2 0 0; SET STATION 2 1000; SET OFFSET 2 0",
                   "SET ELEVATION 2 110; SET CURVE LENGTH 2 0",
                   "GENERATE SURFACE (1 2) 'T1' 'G1' 15 20 0 100",
                   "GENERATE SURFACE (1 2) 'T1' 'G1' 15 20 0 100",  // refused: the file exists
                   "GENERATE SURFACE (1 2) 'T1' 'G2' 15 20 2000 3000",  // beyond the template: nothing
                   "GENERATE SURFACE (1) 'T1' 'G3' 15 20 0 100",         // the profile fails
                   "SURFACE STATION 5 1 1", "E O R", "E O S"});
    auto r = palvik(typed);
    EXPECT_TRUE(has_line(r.output, "  SURFACE FILE ALREADY EXISTS")) << r.output;
    EXPECT_TRUE(has_line(r.output, "  SURFACE FILE NOT GENERATED")) << r.output;
    EXPECT_EQ(r.files.count("G2"), 0u);
    // A generation ended by the profile closes both files and deletes the
    // empty surface file: no surface file is open after it.
    EXPECT_EQ(r.files.count("G3"), 0u);
    EXPECT_TRUE(has_line(r.output, "  NO SURFACE FILE WAS SPECIFIED")) << r.output;

    const std::string& f = r.files["G1"];
    ASSERT_EQ(f.size(), 43u * 20u);
    // Header: "S", 0, 42 records, 7 sections, 20, then the template's name
    // length and its name.
    const std::int16_t name = 'T' | '1' << 8;
    const std::int16_t header[10] = {kS, 0, 42, 7, 20, 2, name, 0, 0, 0};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(word_at(f, 2 * static_cast<std::size_t>(w)), header[w]) << "header word " << w + 1;
    const double stations[7] = {0, 15, 35, 55, 75, 95, 100};
    const double x[5] = {-6.6, -3.6, 0, 3.6, 6.6}, e[5] = {-0.012, -0.072, 0, -0.072, -0.192};
    for (std::size_t s = 0; s < 7; ++s) {
        const std::size_t at = 20 * (1 + 6 * s);
        EXPECT_EQ(word_at(f, at), kS);
        EXPECT_DOUBLE_EQ(real_at(f, at + 2), stations[s]);
        // The head carries header words 6 to 10.
        EXPECT_EQ(word_at(f, at + 10), 2);
        EXPECT_EQ(word_at(f, at + 12), name);
        const double prel = 100.0 + 0.01 * stations[s];
        for (std::size_t p = 0; p < 5; ++p) {
            const std::size_t pt = at + 20 * (p + 1);
            EXPECT_EQ(word_at(f, pt), kTwoBlanks);
            EXPECT_NEAR(real_at(f, pt + 2), x[p], 1e-9) << s << " " << p;
            EXPECT_NEAR(real_at(f, pt + 10), prel + e[p], 1e-9) << s << " " << p;
        }
    }
}

}  // namespace
