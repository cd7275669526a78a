// A job folder with PALVIK started on small command tables and a run on a
// table, for the tests of the job store, the decoders, the runs and the
// first geometry commands. Job files are read back with the tests' own
// offset table, never with the program's reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvik/exec/tests/shell_fixture.h"
#include "tools/testkit/bytes.h"

namespace palvik_test {

// A coordinate record as the tests decode it: X, Y, elevation at bytes 0,
// 8, 16, the four words at 24, 26, 28, 30.
struct CoordinateBytes {
    double x = 0, y = 0, elevation = 0;
    std::int16_t words[4] = {0, 0, 0, 0};
};
// A station record: point at 0, station, offset, vertical-curve length at
// 2, 10, 18.
struct StationBytes {
    std::int16_t point = 0;
    double station = 0, offset = 0, vc_length = 0;
};

using testkit::le_f64;
using testkit::le_i16;

constexpr double kNullValue = 1.0E20;

// A point line as the point store prints it (the built-in conventions put
// the northing first).
std::string point_line(int n, double north, double east);
// The same for point N at (X, Y): Y is the northing.
std::string xy_line(int n, double x, double y);

class JobTest : public ShellTest {
protected:
    // PALVIK started with the given command tables (the built-in
    // conventions: azimuths clockwise from north, northing first).
    void SetUp() override;
    // START OF RUN for the job and table, as the decoded command gives it.
    void start_run(std::int16_t job1, std::int16_t job2, std::int16_t table);
    // The decoded command as the decoders leave it: its number, the fields
    // given (the others 0) and their count.
    static void decode(std::int16_t number, const std::vector<double>& fields);
    // A working list of the entries given, ended by its end mark, after the
    // working area's last entry; the position of its first entry.
    static std::int16_t working_list(const std::vector<std::int16_t>& entries);
    // Runs ROUTINE on the decoded command of that number and fields.
    static void run(void (*routine)(), std::int16_t command, const std::vector<double>& fields);
    // Point N's X and Y, as the point store reads them, within TOLERANCE.
    static void expect_point(std::int16_t n, double x, double y, double tolerance = 1e-9);
    // Point N's record on disk holds the null pair (never a value that is
    // not a number).
    void expect_cleared(std::int16_t n);
    // Stores a point through the point store, silently.
    void put_point(std::int16_t n, double x, double y, double elevation = kNullValue, double station = kNullValue);
    // The records of a job file, and one decoded.
    std::string job_file(std::string_view name);
    std::int16_t figure_record(std::string_view name, int record);
    CoordinateBytes coordinate_record(std::string_view name, int record);
    StationBytes station_record(std::string_view name, int record);
    // The screen lines written since the last call.
    std::vector<std::string> new_screen_lines();

    virtual std::string_view catalogue() const;

private:
    std::size_t seen_lines_ = 0;
};

}  // namespace palvik_test
