/*
 * Drives a PALVIK session from a test and reads back what it left. SetUp starts the program on a
 * small command table; start_run and decode then fill the shared DATACM block with a decoded
 * command, so they come before the routine under test. Points go in and out through the point
 * store, while the record readers look at the job files themselves: each takes a 1-based record
 * number, gets the bytes from job_file and decodes them at fixed offsets.
 */
#include "palvik/exec/tests/job_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/runtable.h"
#include "runtime/units.h"

namespace palvik_test {

using namespace palvik;

namespace {

const char* const kJobCatalogue = R"(
header JOB TESTS
printer NUL
command   3 run     0000 0000 0000 7.1 END OF RUN
command   4 outside 0000 0000 0000 7.2 END OF SESSION
command 186 outside 9669 6000 0000 2.1 START OF RUN
)";

}  // namespace

std::string point_line(int n, double north, double east) {
    char b[80];
    std::snprintf(b, sizeof b, "    %4d %15.4f %15.4f", n, north, east);
    return b;
}

std::string xy_line(int n, double x, double y) { return point_line(n, y, x); }

void JobTest::run(void (*routine)(), std::int16_t command, const std::vector<double>& fields) {
    decode(command, fields);
    routine();
}

void JobTest::expect_point(std::int16_t n, double x, double y, double tolerance) {
    double px = 0, py = 0;
    KZGET(static_cast<std::int16_t>(-n), px, py);
    EXPECT_NEAR(px, x, tolerance) << "point " << n;
    EXPECT_NEAR(py, y, tolerance) << "point " << n;
}

void JobTest::expect_cleared(std::int16_t n) {
    // The origin takes the first record, so point N is record N + 1: point 3 is record 4, at byte
    // 96.
    CoordinateBytes r = coordinate_record("KZ001KZC", n + 1);
    EXPECT_EQ(r.x, kNullValue) << "point " << n;
    EXPECT_EQ(r.y, kNullValue) << "point " << n;
}

std::string_view JobTest::catalogue() const { return kJobCatalogue; }

void JobTest::SetUp() {
    ShellTest::SetUp();
    ASSERT_EQ(start("", catalogue()), 1);
}

void JobTest::start_run(std::int16_t job1, std::int16_t job2, std::int16_t table) {
    DATACM.NMCMD = 186;
    DATACM.RDATA = {kNullValue, double(job1), double(job2), kNullValue, double(table), 0, 0, 0, 0, 0, 0, 0};
    // The table is the fifth field, so ND = 5 counts up to it; the seven zeros after it are
    // filler.
    DATACM.ND = 5;
    set_line("START OF RUN");
    LINECM.data_column = 13;
    PALSR();
}

void JobTest::decode(std::int16_t number, const std::vector<double>& fields) {
    DATACM.NMCMD = number;
    DATACM.RDATA.fill(0.0);
    for (std::size_t i = 0; i < fields.size() && i < DATACM.RDATA.size(); ++i) DATACM.RDATA[i] = fields[i];
    DATACM.ND = static_cast<std::int16_t>(fields.size());
}

std::int16_t JobTest::working_list(const std::vector<std::int16_t>& entries) {
    std::int16_t first = 0;
    for (auto e : entries) {
        const std::int16_t at = append_working_entry(e);
        // With no entries the result stays 0, although the end mark is still appended.
        if (first == 0) first = at;
    }
    append_working_entry(kEndMark);
    return first;
}

void JobTest::put_point(std::int16_t n, double x, double y, double elevation, double station) {
    PNTCM = {};
    PNTCM.NBF = n;
    PNTCM.x = x;
    PNTCM.y = y;
    PNTCM.elevation = elevation;
    PNTCM.station = station;
    std::int16_t iex = 0;
    PALPD(2, 1, 1, iex);
    ASSERT_EQ(iex, 1);
}

std::string JobTest::job_file(std::string_view name) {
    // The program's buffered writes have to reach the file before its bytes are read.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    return file(std::string(name));
}

std::int16_t JobTest::figure_record(std::string_view name, int record) {
    // Records are two bytes and count from 1: record 6 starts at byte 10.
    return le_i16(job_file(name), static_cast<std::size_t>(record - 1) * 2);
}

CoordinateBytes JobTest::coordinate_record(std::string_view name, int record) {
    std::string b = job_file(name);
    std::size_t at = static_cast<std::size_t>(record - 1) * 32;
    CoordinateBytes r;
    r.x = le_f64(b, at);
    r.y = le_f64(b, at + 8);
    r.elevation = le_f64(b, at + 16);
    for (int i = 0; i < 4; ++i) r.words[i] = le_i16(b, at + 24 + 2 * static_cast<std::size_t>(i));
    return r;
}

StationBytes JobTest::station_record(std::string_view name, int record) {
    std::string b = job_file(name);
    std::size_t at = static_cast<std::size_t>(record - 1) * 26;
    return {le_i16(b, at), le_f64(b, at + 2), le_f64(b, at + 10), le_f64(b, at + 18)};
}

std::vector<std::string> JobTest::new_screen_lines() {
    auto lines = screen_lines();
    // The count seen before is capped at the lines there are now, so a screen that has become
    // shorter gives no lines instead of an iterator past the end.
    std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seen_lines_, lines.size())),
                                   lines.end());
    seen_lines_ = lines.size();
    return fresh;
}

}  // namespace palvik_test
