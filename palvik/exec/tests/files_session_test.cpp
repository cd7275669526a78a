// Command files, variables, listing files, tables and tracing end to end:
// PALVIK in a fresh job folder with typed input. Expected lines are written
// from the report layouts; binary files are decoded with the test's own
// offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "palvik/exec/tests/job_fixture.h"
#include "palvik/exec/tests/session_run.h"
#include "runtime/fixtext.h"
#include "tools/testkit/testkit.h"

namespace palvik_test {
namespace {

using palvik_session::kNineOClock;
using palvik_session::palvik;
using palvik_session::text;
using palvik_session::count_of;
using palvik_session::has_line;
using palvik_session::lines_of;

// The point lines of LIST POINTS: number, north, east, then a blank line.
std::string point_line(int n, const std::string& north, const std::string& east) {
    std::string num = std::to_string(n);
    auto field = [](const std::string& v) { return std::string(16 - v.size(), ' ') + v; };
    return std::string(8 - num.size(), ' ') + num + field(north) + field(east);
}

const std::string kLot = text({"POINT 1 0 0", "POINT 2 0 [W]", "POINT 3 [D] [W]", "POINT 4 [D] 0", "AREA 1 2 3 4 1"});
// The operator's pause, with a line for the shell that keeps a copy of the
// execute's work copy: the end of the session deletes the work copy.
const std::string kSeeCopy = text({"OPERATOR PAUSE", "cp KZTXEQKZ SEEN.CPY", ""});

const std::string kArea20000 = "              AREA=     20000.0000 SQ.FT.=    0.459136823 ACRES";

TEST(FilesSession, CommandFileWithVariablesFromTheKeyboard) {
    auto r = palvik(text({"START OF RUN 1 2 1", "DEFINE W = 200", "DEFINE D = 100", "EXECUTE 'LOT'", "LIST POINTS 1 4"}) +
                        kSeeCopy + text({"END OF RUN", "E O S"}),
                    {{"LOT", kLot}});
    ASSERT_EQ(r.exit_status, 0) << r.output;
    // The copy holds the lines with their variables replaced, each after a
    // blank; the end of the session has deleted it.
    EXPECT_EQ(r.files.count("KZTXEQKZ"), 0u);
    EXPECT_EQ(r.files["SEEN.CPY"],
              text({" POINT 1 0 0", " POINT 2 0 200", " POINT 3 100 200", " POINT 4 100 0", " AREA 1 2 3 4 1"}));
    EXPECT_TRUE(has_line(r.output, kArea20000)) << r.output;
    for (auto [n, north, east] : {std::tuple{1, "0.0000", "0.0000"}, std::tuple{2, "0.0000", "200.0000"},
                                  std::tuple{3, "100.0000", "200.0000"}, std::tuple{4, "100.0000", "0.0000"}})
        EXPECT_TRUE(has_line(r.output, point_line(n, north, east))) << n;
    EXPECT_EQ(r.files.count("KZDEFLKZ"), 0u);  // used up by the execute
    EXPECT_TRUE(has_line(r.output, "        0 ERROR(S) DURING RUN"));
}

TEST(FilesSession, CommandFileWithVariablesFromAnotherCommandFile) {
    // MAIN defines, runs LOT through the substitution, and goes on after it;
    // SELF runs the rest of itself through the substitution.
    std::map<std::string, std::string> files = {
        {"LOT", kLot},
        {"MAIN", text({"START OF RUN 1 2 1", "DEFINE W = 200", "DEFINE D = 100", "EXECUTE 'LOT'", "LIST POINTS 3 3"})},
        {"SELF", text({"DEFINE N = 7", "DEFINE E = 55.5", "EXECUTE", "POINT [N] 10 [E]", "LIST POINTS [N] [N]"})},
    };
    auto r = palvik(text({"READ FILE 'MAIN'", "READ FILE 'SELF'", "LIST POINTS 1 1"}) + kSeeCopy + text({"END OF RUN", "E O S"}),
                    files);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_TRUE(has_line(r.output, kArea20000)) << r.output;
    EXPECT_TRUE(has_line(r.output, point_line(3, "100.0000", "200.0000")));
    EXPECT_TRUE(has_line(r.output, point_line(7, "10.0000", "55.5000")));
    EXPECT_TRUE(has_line(r.output, point_line(1, "0.0000", "0.0000")));  // back at the keyboard
    EXPECT_EQ(r.files["SEEN.CPY"], text({" POINT 7 10 55.5", " LIST POINTS 7 7"}));
    EXPECT_TRUE(has_line(r.output, " FOR TABLE    1: HIGHEST NUMBERED PT =     7"));
    EXPECT_TRUE(has_line(r.output, "        0 ERROR(S) DURING RUN"));
}

// The definitions file decoded by its own offsets: 94-byte records; bytes
// 0-1 the length plus 8, 2-13 the name and 14-93 the text, one character a
// 16-bit word with a blank high byte. A start of run forgets the file, so it
// stays on disk.
TEST(FilesSession, DefinitionsFileRecords) {
    const std::string forty = "1234567890123456789012345678901234567890";
    auto r = palvik(text({"DEFINE N = 15", "DEFINE ABCDEFGH = 5", "DEFINE T = 'A B'", "DEFINE abc=x y",
                          "DEFINE L = " + forty, "DEFINE V = " + forty + "1", "START OF RUN 1 2 1", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const std::string& bytes = r.files["KZDEFLKZ"];
    ASSERT_EQ(bytes.size(), 5u * 94u);
    struct Expected {
        int length_word;
        std::string name, text;
    } expected[] = {{10, "N", "15"}, {9, "ABCDEF", "5"}, {13, "T", "'A B'"}, {11, "abc", "x y"}, {48, "L", forty}};
    for (std::size_t r_ = 0; r_ < 5; ++r_) {
        std::size_t base = r_ * 94;
        EXPECT_EQ(le_i16(bytes, base), expected[r_].length_word) << r_;
        std::string name, def;
        for (std::size_t i = 2; i < 94; i += 2) {
            EXPECT_EQ(static_cast<unsigned char>(bytes[base + i + 1]), 0x20) << r_ << " byte " << i + 1;
            (i < 14 ? name : def).push_back(bytes[base + i]);
        }
        EXPECT_EQ(name, rt::fixtext::fit(expected[r_].name, 6)) << r_;
        EXPECT_EQ(def, rt::fixtext::fit(expected[r_].text, 40)) << r_;
    }
    EXPECT_TRUE(has_line(r.output, " -------- WARNING"));
    EXPECT_TRUE(has_line(r.output, "  DEFINITION EXCEEDS 40 CHAR"));
}

TEST(FilesSession, ListingFilePagesAtSixtySixLines) {
    std::string typed = text({"START OF RUN 1 2 1", "LISTING FILE 'OUT'"});
    for (int n = 1; n <= 40; ++n) typed += "POINT " + std::to_string(n) + " " + std::to_string(10 * n) + " 5\n";
    typed += text({"LIST POINTS 1 40", "REPORTS TO TERMINAL", "LIST POINTS 1 1", "END OF RUN", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_TRUE(has_line(r.output, "  ...FILE \"OUT\" CREATED"));
    auto out = lines_of(r.files["OUT"]);
    ASSERT_GT(out.size(), 3u * 66u) << r.files["OUT"];
    const std::string header = " PALVIK COORDINATE GEOMETRY - JOB 1 2";
    const std::string rule = " " + std::string(78, '-');
    std::size_t pages = 0;
    for (std::size_t p = 0; (p + 1) * 66 <= out.size() || p * 66 + 8 <= out.size(); ++p, ++pages) {
        std::size_t at = p * 66;
        if (at + 8 > out.size()) break;
        // The page head: an empty line, the header with the job, a rule, the
        // title with the date, time and page number, the two heading lines,
        // a rule and a blank.
        EXPECT_EQ(out[at], "") << "page " << p + 1;
        EXPECT_EQ(rt::fixtext::trim(out[at + 1]), header) << "page " << p + 1;
        EXPECT_EQ(out[at + 2], rule) << "page " << p + 1;
        std::string page = "PAGE" + std::string(p + 1 < 10 ? "   " : "  ") + std::to_string(p + 1);
        EXPECT_NE(out[at + 3].find("( 3- 5-24  9: 0: 0)  " + page), std::string::npos) << out[at + 3];
        EXPECT_EQ(out[at + 6], rule) << "page " << p + 1;
        EXPECT_EQ(rt::fixtext::trim(out[at + 7]), "") << "page " << p + 1;
        // A full page ends with blank lines up to its 66th.
        if (at + 66 <= out.size()) {
            for (std::size_t i = at + 62; i < at + 66; ++i) EXPECT_EQ(out[i], " ") << "line " << i + 1;
        }
    }
    EXPECT_GE(pages, 3u);
    // The reports came to the file, not to the terminal, until it was closed.
    EXPECT_NE(r.files["OUT"].find(point_line(40, "400.0000", "5.0000")), std::string::npos);
    EXPECT_EQ(r.output.find(point_line(40, "400.0000", "5.0000")), std::string::npos);
    EXPECT_TRUE(has_line(r.output, point_line(1, "10.0000", "5.0000")));
}

TEST(FilesSession, TablesAreCopiedListedAssignedAndDeleted) {
    std::string typed = text({"START OF RUN 1 2 5", "POINT 1 100 100", "POINT 2 200 100", "POINT 3 300 150", "END OF RUN",
                              "START OF RUN 1 2 6", "SET MAXIMUM ERRORS 20", "COPY TABLE 5 7 1 2", "LIST TABLES 1-9",
                              "ASSIGN TABLE 7 1 2 3 4", "LIST TABLES (7)", "DELETE TABLE 7 1 2", "DELETE TABLE 6 1 2",
                              "COPY TABLE 7 8 1 2", "DELETE TABLE 7 3 4", "ASSIGN TABLE 6 9 9", "END OF RUN", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const std::string& o = r.output;
    EXPECT_TRUE(has_line(o, "  ...TABLE    5 COPIED TO TABLE    7")) << o;
    // The list: tables 5 and 7 with their job, highest point, figure-file
    // entries and station records (the station files held nothing).
    EXPECT_TRUE(has_line(o, "     TABLE       JOB     HIGHEST         FILE SIZE IN RECORDS"));
    EXPECT_TRUE(has_line(o, "    NUMBER     NUMBER     POINT      FIGURE FILE     STATION FILE"));
    EXPECT_TRUE(has_line(o, "        5       1     2      3             0               0"));
    EXPECT_TRUE(has_line(o, "        7       1     2      3             0               0"));
    EXPECT_EQ(o.find("\n        6       1     2"), std::string::npos);  // the current table is not listed
    EXPECT_TRUE(has_line(o, "  ...TABLE    7 ASSIGNED"));
    EXPECT_TRUE(has_line(o, "        7       3     4      3             0               0"));
    // Delete with the old job: the table belongs to 3 4 now.
    EXPECT_TRUE(has_line(o, "  TABLE   7 ASSIGNED TO JOB     3     4"));
    EXPECT_TRUE(has_line(o, "  ...DELETE TABLE    7 NOT EXECUTED "));
    // The current table cannot be deleted.
    EXPECT_TRUE(has_line(o, "  ...TABLE    6 IS OPEN"));
    EXPECT_TRUE(has_line(o, "  ...DELETE TABLE    6 NOT EXECUTED "));
    // Copying a table of another job is refused.
    EXPECT_TRUE(has_line(o, "  ...COPY TABLE    7 NOT EXECUTED "));
    EXPECT_TRUE(has_line(o, "  ...TABLE    7 DELETED "));
    EXPECT_TRUE(has_line(o, "  ...TABLE    6 ASSIGNED"));
    // Table 7 is gone, 8 was never made; 5 is whole; 6 belongs to 9 9.
    for (const char* kind : {"F", "C", "S"}) {
        EXPECT_EQ(r.files.count(std::string("KZ007KZ") + kind), 0u) << kind;
        EXPECT_EQ(r.files.count(std::string("KZ008KZ") + kind), 0u) << kind;
    }
    const std::string& f5 = r.files["KZ005KZF"];
    ASSERT_GE(f5.size(), 12u);
    EXPECT_EQ(le_i16(f5, 2), 1);   // record 2: the job
    EXPECT_EQ(le_i16(f5, 4), 2);   // record 3
    EXPECT_EQ(le_i16(f5, 10), 3);  // record 6: the highest point
    const std::string& c5 = r.files["KZ005KZC"];
    ASSERT_EQ(c5.size(), 4u * 32u);
    // The first point set the origin (east 100, north 100): point 0 holds it,
    // point 3 (north 300, east 150) is stored relative to it.
    EXPECT_EQ(le_f64(c5, 0), 100.0);
    EXPECT_EQ(le_f64(c5, 8), 100.0);
    EXPECT_EQ(le_f64(c5, 3 * 32 + 0), 50.0);
    EXPECT_EQ(le_f64(c5, 3 * 32 + 8), 200.0);
    // Table 6 held no point at the end: it was deleted as empty.
    EXPECT_TRUE(has_line(o, " ...TABLE    6 WAS EMPTY AND HAS BEEN DELETED"));
}

TEST(FilesSession, ClearingPoints) {
    std::string typed = text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 20"});
    for (int n = 1; n <= 5; ++n) typed += "POINT " + std::to_string(n) + " " + std::to_string(n) + " 1\n";
    typed += text({"ERASE POINTS 3 10", "ERASE POINTS 2 1", "LIST POINTS 1 10", "ERASE COORDINATES (1)", "LIST POINTS 1 10",
                   "END OF RUN", "E O S"});
    auto r = palvik(typed);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_TRUE(has_line(r.output, "  INVALID CLEAR ADDRESS"));
    // 3 to 5 cleared, the highest point lowered to 2; then 1 lost its position.
    EXPECT_EQ(count_of(r.output, point_line(2, "2.0000", "1.0000") + "\n"), 2);
    EXPECT_EQ(count_of(r.output, point_line(1, "1.0000", "1.0000") + "\n"), 1);
    for (int n = 3; n <= 5; ++n) EXPECT_EQ(r.output.find(point_line(n, std::to_string(n) + ".0000", "1.0000")), std::string::npos);
    EXPECT_TRUE(has_line(r.output, " FOR TABLE    1: HIGHEST NUMBERED PT =     2"));
    EXPECT_TRUE(has_line(r.output, "        1 ERROR(S) DURING RUN"));
}

TEST(FilesSession, TracingOnAndOff) {
    auto r = palvik(text({"TRACE ON", "DEFINE N = 1", "TRACE OFF", "DEFINE M = 2", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const std::string& o = r.output;
    EXPECT_TRUE(has_line(o, " =PALDF ENTRY= NCOL=  7, LCOL= 12")) << o;
    EXPECT_TRUE(has_line(o, " -PALAP ENTRY- N1= -7, N2= 12"));
    EXPECT_TRUE(has_line(o, " -PALAP EXIT- N1=  8, LEN=  1, IARAY=N     "));
    EXPECT_TRUE(has_line(o, " =PALDF EXIT="));
    EXPECT_TRUE(has_line(o, " =KZCMG EXIT= NMCMD= 126"));
    EXPECT_TRUE(has_line(o, " -KZRED-"));
    // Switched off: the trace commands report themselves only while on.
    EXPECT_EQ(count_of(o, "\n =PALTS=\n"), 1);
    EXPECT_EQ(count_of(o, "=PALDF ENTRY="), 1);
    EXPECT_EQ(o.find("=PALDF ENTRY= NCOL=  7, LCOL= 12", o.find("=PALTS=")), std::string::npos);
}

TEST(FilesSession, OperatorPauseShowsItsTextAndWaits) {
    // The empty line after the pause resumes PALVIK.
    auto r = palvik(text({"START OF RUN 1 2 1", "OPERATOR PAUSE 'LOAD PAPER'", "", "OPERATOR PAUSE", "", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_TRUE(has_line(r.output, "          LOAD PAPER")) << r.output;
    EXPECT_EQ(count_of(r.output, "\n ...PALV PAUSE\n"), 2);
    EXPECT_EQ(count_of(r.output, "Execution suspended : "), 2);
    EXPECT_TRUE(has_line(r.output, "        0 ERROR(S) DURING RUN"));
}

TEST(FilesSession, FailuresAreReportedAndLoseNothing) {
    std::string typed = text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 30", "POINT 1 10 20", "READ FILE 'NONE'",
                              "LISTING FILE 'OLD'", "EXECUTE 'NONE'", "DEFINE = 5", "DEFINE Q = 1", "EXECUTE 'BAD'",
                              "DELETE FILE 'NONE'", "READ FILE NAME", "COPY TABLE 1 1001 1 2", "FETCH POINTS (2) (1) 1",
                              "LIST POINTS 1 1", "END OF RUN", "E O S"});
    auto r = palvik(typed, {{"OLD", "KEEP\n"}, {"BAD", "POINT [Z] 1 1\n"}});
    ASSERT_EQ(r.exit_status, 0) << r.output;
    const std::string& o = r.output;
    for (const char* line : {"  ...FILE \"NONE\" DOES NOT EXIST", "  ...FILE \"OLD\" ALREADY EXISTS",
                             " ...FILE \"NONE    \" DOES NOT EXIST", "  NO VARIABLE FOUND IN THIS RECORD",
                             "  \"Z\" IS UNDEFINED", "  FILE NAME MISSING FROM FILE COMMAND", " ..TABLE1001 INVALID",
                             "  ...COPY TABLE    1 NOT EXECUTED ", "  THIS RUN IS ALREADY USING TABLE   1"})
        EXPECT_TRUE(has_line(o, line)) << line << "\n" << o;
    EXPECT_EQ(count_of(o, "  ...FILE \"NONE\" DOES NOT EXIST\n"), 2);  // read and delete
    // Nothing of the job is lost: the point, the old file, the reports.
    EXPECT_EQ(r.files["OLD"], "KEEP\n");
    EXPECT_TRUE(has_line(o, point_line(1, "10.0000", "20.0000")));
    EXPECT_TRUE(has_line(o, " FOR TABLE    1: HIGHEST NUMBERED PT =     1"));
    EXPECT_TRUE(has_line(o, "        8 ERROR(S) DURING RUN")) << o;
}

// ---- Files that cannot be written or read ----

std::string write_failure(const std::string& file, std::size_t record, int error_number) {
    return "Execution terminated : ***ERROR*** " + file + " record " + std::to_string(record) +
           " cannot be written: write error (" + std::strerror(error_number) + ")\n";
}

// Under a file-size limit of 512 bytes the listing is cut there: the run
// ends at once naming the first line that did not reach the disk, never with
// a completed run, and what was written stays on disk, the points included.
TEST(FilesSession, AListingFileThatCannotBeWrittenEndsTheRunNamingTheRecord) {
    const std::string typed = text({"START OF RUN 1 2 1", "LISTING FILE 'LOT.LST'", "DEFINE W = 200", "DEFINE D = 100",
                                    "EXECUTE 'LOT'", "LIST POINTS 1 4", "REPORTS TO TERMINAL", "END OF RUN", "E O S"});
    auto whole = palvik(typed, {{"LOT", kLot}});
    ASSERT_EQ(whole.exit_status, 0) << whole.output;
    const std::string listing = whole.files["LOT.LST"];
    constexpr std::size_t kLimit = 512;  // more than each job file and the copy of the command file hold
    ASSERT_GT(listing.size(), kLimit);

    testkit::RunSpec spec = palvik_session::palvik_spec(typed, {{"LOT", kLot}});
    spec.file_size_limit = kLimit;
    auto r = testkit::run(spec);
    const auto record = static_cast<std::size_t>(std::count(listing.begin(), listing.begin() + kLimit, '\n')) + 1;
    EXPECT_TRUE(r.output.ends_with(write_failure("LOT.LST", record, EFBIG))) << r.output;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output.find("COMPLETED"), std::string::npos);
    EXPECT_EQ(r.files["LOT.LST"], listing.substr(0, kLimit));
    // Point 3 (north 100, east 200) is in its coordinate record: X, Y at 0, 8.
    const std::string& c = r.files["KZ001KZC"];
    ASSERT_GE(c.size(), 5u * 32u);
    EXPECT_EQ(le_f64(c, 3 * 32), 200.0);
    EXPECT_EQ(le_f64(c, 3 * 32 + 8), 100.0);
}

// Reports sent to a printer that takes nothing: the session goes on to its
// end, which names the printer and fails.
TEST(FilesSession, ReportsToAFullPrinterEndTheSessionWithAFailure) {
    testkit::RunSpec spec = palvik_session::palvik_spec(
        text({"START OF RUN 1 2 1", "POINT 1 10 20", "REPORTS TO PRINTER", "LIST POINTS 1 1", "REPORTS TO TERMINAL",
              "END OF RUN", "E O S"}));
    spec.env["DOS_PRN"] = "/dev/full";
    auto r = testkit::run(spec);
    EXPECT_TRUE(has_line(r.output, " END OF SESSION")) << r.output;
    EXPECT_TRUE(r.output.ends_with(write_failure("PRN:", 1, ENOSPC))) << r.output;
    EXPECT_EQ(r.exit_status, 1);
}

// A command file that cannot be read is no shorter file: it is reported as
// an error, and nothing of it is run.
TEST(FilesSession, ACommandFileThatCannotBeReadIsReportedAndNotRun) {
    testkit::RunSpec spec = palvik_session::palvik_spec(
        text({"START OF RUN 1 2 1", "SET MAXIMUM ERRORS 9", "DEFINE Q = 1", "EXECUTE 'BAD'", "POINT 1 10 20",
              "LIST POINTS 1 1"}) + kSeeCopy + text({"END OF RUN", "E O S"}));
    spec.links["BAD"] = "/proc/self/mem";  // a file whose every read is an error
    auto r = testkit::run(spec);
    if (has_line(r.output, " ...FILE \"BAD     \" CAN NOT BE OPENED")) GTEST_SKIP() << "no /proc/self/mem here";
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_TRUE(has_line(r.output, " ...FILE \"BAD     \" CAN NOT BE READ")) << r.output;
    EXPECT_EQ(r.files["SEEN.CPY"], "");
    EXPECT_EQ(r.files.count("KZDEFLKZ"), 0u);
    EXPECT_TRUE(has_line(r.output, point_line(1, "10.0000", "20.0000")));
    EXPECT_TRUE(has_line(r.output, "        1 ERROR(S) DURING RUN")) << r.output;
}

}  // namespace
}  // namespace palvik_test
