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
#include <string>
#include <thread>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::count_of;
using palvik_session::has_line;
using palvik_session::le_real;
using palvik_session::le_word;
using palvik_session::text;

constexpr double kNullValue = 1.0E20;

std::int16_t word_at(const std::string& f, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(f.at(at)) | static_cast<unsigned char>(f.at(at + 1)) << 8);
}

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
// refused as it is read. Either table opens again in the next run.
TEST(PalvikSafety, AFigureFileNearItsLimitRefusesAListItCannotHoldAndOpensAgain) {
    struct Case {
        int figures;
        const char* refused;  // a figure that does not fit
        const char* stored;   // one that does ("" none)
        int stored_end;       // the stored figures' last entry at the end
    } cases[] = {
        {2721, "STORE FIGURE 3000 (1 2 3 4 5)", "STORE FIGURE 3001 (1 2 3)", 32656},
        {2729, "STORE FIGURE 3000 (1 2 3 4 5 6 7 8 9 10)", "", 32748},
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
        EXPECT_TRUE(has_line(r.output, "  ...TABLE    7 OPENED (HIGHEST NUMBERED PT IS   11)")) << r.output;
        EXPECT_EQ(r.output.find("DAMAGED"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("3000 ("), std::string::npos) << r.output;
        EXPECT_TRUE(has_line(r.output, "      11         11.0000         11.0000")) << r.output;
        EXPECT_TRUE(has_line(r.output, "              2721 ( 1 2 3 4 5 6 7 8 9 10 11)")) << r.output;
        const std::string fig = r.files["KZ007KZF"];
        EXPECT_LE(word_at(fig, 8), 32756);  // record 5: the entries written, working lists included
        EXPECT_EQ(word_at(fig, (11u + static_cast<std::size_t>(c.stored_end) - 1u) * 2u),
                  *c.stored != '\0' ? 13001 : 10000 + c.figures);  // the last stored figure's end mark
        if (*c.stored != '\0') {
            EXPECT_EQ(count_of(r.output, "FIGURE FILE FULL"), 1) << r.output;
            EXPECT_TRUE(has_line(r.output, "              3001 ( 1 2 3)")) << r.output;
        }
    }
}

}  // namespace
