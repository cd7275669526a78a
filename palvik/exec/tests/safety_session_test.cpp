// What PALVIK keeps of a table at the limits of its files and when it is
// killed: a figure file near its 16-bit entry numbers refuses a list it
// cannot hold and opens again; a run killed while a command file runs
// leaves a table that opens with the run's first points; a job file left
// empty reads as absent. The job files are built and read here with their
// layouts' own offsets.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::count_of;
using palvik_session::has_line;
using palvik_session::le_real;
using palvik_session::le_word;
using palvik_session::text;

constexpr double kNullValue = 1.0E20;

std::int16_t word_at(const std::string& f, std::size_t at) { return testkit::le_i16(f, at); }

// Table 7 of job 1024 3 with points 0 to 11 (point N at N, N) and stored
// figures 1 to FIGURES, each the points 1 to 11 and its end mark: 12
// entries a figure. No station file.
std::map<std::string, std::string> table_of_figures(int figures) {
    const int entries = 12 * figures;
    std::string fig = le_word(0) + le_word(1024) + le_word(3) + le_word(0) + le_word(static_cast<std::int16_t>(entries)) +
                      le_word(11) + le_word(0) + le_word(0) + le_word(0) + le_word(0) + le_word(0);
    for (int n = 1; n <= figures; ++n) {
        for (std::int16_t p = 1; p <= 11; ++p) fig += le_word(p);
        fig += le_word(static_cast<std::int16_t>(10000 + n));
    }
    std::string crd;
    for (int p = 0; p <= 11; ++p)
        crd += le_real(p) + le_real(p) + le_real(p == 0 ? 0.0 : kNullValue) + le_word(-1) + le_word(-1) + le_word(-1) +
               le_word(-1);
    return {{"KZ007KZF", fig}, {"KZ007KZC", crd}};
}

// The figure file's record numbers reach entry 32,756 (record 32,767).
// Storing keeps the last 100 of them for working lists: 2,721 figures fill
// entries 1 to 32,652, so a figure of five points (six entries) is refused
// with FIGURE FILE FULL (counted, nothing stored), one of three fits
// exactly (32,656), and the figures can still be shown and deleted by
// typed lists. A table whose figures reach further (2,729 figures, 32,748
// entries) has no room for a list of ten points at all: the list is
// refused as it is read; a traverse course, whose figure would not fit
// either, is refused before its point is stored. Either table opens again
// in the next run.
TEST(PalvikSafety, AFigureFileNearItsLimitRefusesAListItCannotHoldAndOpensAgain) {
    struct Case {
        int figures;
        const char* refused;  // a figure that does not fit
        const char* stored;   // one that does, or a traverse course that does not
        int stored_end;       // the stored figures' last entry at the end
        int refusals;
    } cases[] = {
        {2721, "STORE FIGURE 3000 (1 2 3 4 5)", "STORE FIGURE 3001 (1 2 3)", 32656, 1},
        {2729, "STORE FIGURE 3000 (1 2 3 4 5 6 7 8 9 10)", "BEGIN TRAVERSE\nTRAVERSE AZIMUTH 1 12 26-10-00 639.15 0 0 5 0.02",
         32748, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        auto r = testkit::run(palvik_session::palvik_spec(
            text({"SET MAXIMUM ERRORS 9", "START OF RUN 1024 3 7", c.refused, c.stored, "END OF RUN",
                  "START OF RUN 1024 3 7", "SHOW FIGURES (2721 3000-3001)", "LIST POINTS 11 11", "END OF RUN", "E O S"}),
            table_of_figures(c.figures)));
        ASSERT_EQ(r.exit_status, 0) << r.output.substr(0, 3000);
        EXPECT_NE(r.output.find(" STORE FIGURE\n ---------- ERROR\n  FIGURE FILE FULL\n"), std::string::npos)
            << r.output.substr(0, 3000);
        EXPECT_EQ(count_of(r.output, "FIGURE FILE FULL"), c.refusals) << r.output;
        EXPECT_EQ(count_of(r.output, " FOR TABLE    7: HIGHEST NUMBERED PT =    11\n"), 2) << r.output;
        EXPECT_TRUE(has_line(r.output, "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS   11)")) << r.output;
        EXPECT_EQ(r.output.find("DAMAGED"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("3000 ("), std::string::npos) << r.output;
        EXPECT_TRUE(has_line(r.output, "      11         11.0000         11.0000")) << r.output;
        EXPECT_TRUE(has_line(r.output, "              2721 ( 1 2 3 4 5 6 7 8 9 10 11)")) << r.output;
        const std::string fig = r.files["KZ007KZF"];
        EXPECT_LE(word_at(fig, 8), 32756);  // record 5: the entries written, working lists included
        EXPECT_EQ(word_at(fig, (11u + static_cast<std::size_t>(c.stored_end) - 1u) * 2u),
                  c.refusals == 1 ? 13001 : 10000 + c.figures);  // the last stored figure's end mark
        if (c.refusals == 1) {
            EXPECT_TRUE(has_line(r.output, "              3001 ( 1 2 3)")) << r.output;
        }
    }
}

// A file's size in the job folder (-1 when it is not there).
long size_of(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(n);
}

// The point line of LIST POINTS for point N of the command file below.
std::string big_point_line(int n) {
    char b[80];
    std::snprintf(b, sizeof b, "%8d %15.4f %15.4f", n, n + 0.5, 2 * n + 0.25);
    return b;
}

// A run killed (SIGKILL) while a command file of a million POINT lines
// runs: the table it started is on the disk whole, and what the file's
// commands did is written out at least once a second, so the next session
// opens the table and finds the run's first points. The kill comes once
// the coordinate file on the disk holds a hundred points (the program is
// not waiting for input then: it is reading its command file).
TEST(PalvikSafety, ARunKilledDuringACommandFileLeavesATableThatOpensWithItsFirstPoints) {
    std::string big;
    big.reserve(24u << 20);
    char line[64];
    for (int i = 0; i < 1000000; ++i) {
        const int n = i % 9999 + 1;  // every pass gives a point the same place
        std::snprintf(line, sizeof line, "POINT %d %d.5 %d.25\n", n, n, 2 * n);
        big += line;
    }
    auto spec = palvik_session::palvik_spec(text({"START OF RUN 1 2 5", "EXECUTE 'BIG.CMD'"}), {{"BIG.CMD", big}});
    spec.timeout_seconds = 120;
    testkit::Process p(spec);
    const std::string coordinates = p.folder() + "/KZ005KZC";
    const auto start = std::chrono::steady_clock::now();
    while (p.running() && size_of(coordinates) < 101 * 32 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(100))
        p.pump(50);
    ASSERT_TRUE(p.running());
    ASSERT_GE(size_of(coordinates), 101 * 32) << "no points reached the disk while the command file ran";
    p.signal(SIGKILL);
    auto killed = p.finish(30);
    EXPECT_EQ(killed.exit_status, 128 + SIGKILL);
    // Killed inside the command file: the keyboard's prompt after its end
    // (the third) never came.
    ASSERT_EQ(count_of(killed.output, " >\n"), 2) << "the command file had ended before the kill";

    std::map<std::string, std::string> table;
    for (const char* name : {"KZ005KZF", "KZ005KZC", "KZ005KZS"}) {
        ASSERT_TRUE(killed.files.count(name)) << name;
        table[name] = killed.files[name];
    }
    auto r = testkit::run(palvik_session::palvik_spec(text({"START OF RUN 1 2 5", "LIST POINTS 1 3", "E O R", "E O S"}), table));
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find("  ...TABLE    5 OPENED (HIGHEST NUMBERED PT IS"), std::string::npos) << r.output;
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(has_line(r.output, big_point_line(n))) << r.output;
}

// A job file of length 0 (a run that ended before it was written out) is
// read as absent: three empty files are a table that is not there, made
// anew; an empty station file is made anew beside a good table's files.
TEST(PalvikSafety, AnEmptyJobFileIsReadAsAbsent) {
    auto first = palvik_session::palvik(text({"START OF RUN 1024 3 7", "POINT 1 10 10", "POINT 2 20 20", "END OF RUN"}));
    ASSERT_EQ(first.exit_status, 0) << first.output;
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* opened;
    } cases[] = {
        {"three empty files", {{"KZ007KZF", ""}, {"KZ007KZC", ""}, {"KZ007KZS", ""}}, "  ...TABLE    7 CREATED"},
        {"an empty station file",
         {{"KZ007KZF", first.files["KZ007KZF"]}, {"KZ007KZC", first.files["KZ007KZC"]}, {"KZ007KZS", ""}},
         "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS    2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = testkit::run(palvik_session::palvik_spec(
            text({"START OF RUN 1024 3 7", "POINT 3 30 30", "SET STATION 3 100", "LIST POINTS 1 3", "END OF RUN", "E O S"}),
            c.files));
        EXPECT_EQ(r.exit_status, 0) << r.output;
        EXPECT_TRUE(has_line(r.output, c.opened)) << r.output;
        EXPECT_EQ(r.output.find("DAMAGED"), std::string::npos) << r.output;
        EXPECT_TRUE(has_line(r.output, "       3         30.0000         30.0000")) << r.output;
        EXPECT_TRUE(has_line(r.output, " FOR TABLE    7: HIGHEST NUMBERED PT =     3")) << r.output;
        EXPECT_EQ(r.files["KZ007KZS"].size(), 3u * 26u);  // the header, point 0's record and point 3's
    }
}

// The job files stay buffered: ten thousand points typed through a pipe
// (the keyboard's wait puts everything on the disk each time it asks for
// more) cost fewer than 2,000 read and write calls in all.
TEST(PalvikSafety, TenThousandPointsFromAPipeCostFewSystemCalls) {
    std::string typed = text({"START OF RUN 1 2 1"});
    for (int n = 1; n <= 10000; ++n) typed += "POINT " + std::to_string(n % 9999 + 1) + " " + std::to_string(n) + " 7\n";
    typed += "LIST POINTS 1 1\n";
    testkit::Process p(palvik_session::palvik_spec(typed));
    const std::string done = " LIST POINTS\n" + std::string("       1         10000.0000         7.0000");
    const auto start = std::chrono::steady_clock::now();
    while (p.running() && p.output().find(" LIST POINTS\n") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        p.pump(50);
    for (int i = 0; i < 20 && p.output().rfind(" >\n") + 3 != p.output().size(); ++i) p.pump(50);  // the next prompt
    const long calls = testkit::io_system_calls(p.pid());
    auto r = p.finish(30);
    EXPECT_EQ(r.exit_status, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    if (calls < 0) GTEST_SKIP() << "the system keeps no count of read and write calls";
    EXPECT_LT(calls, 2000);
    EXPECT_GT(calls, 0);
}

}  // namespace
