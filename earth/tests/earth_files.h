// Test helpers: a decoder of the project database written from the record
// layouts (independent of the program's own reader), a writer of message
// files, and the run of the program in a job folder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "earth/run.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/messages.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace earth_test {

constexpr std::size_t kRecord = 1856;

using testkit::le_f32;
using testkit::le_i16;

inline bool logical(const std::string& b, std::size_t at) { return testkit::le_u8(b, at) != 0; }
inline std::vector<float> reals(const std::string& b, std::size_t at, int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(le_f32(b, at + 4 * i));
    return v;
}

struct Header {
    std::vector<float> ahead, back_minus_ahead;
    int equations = 0;
    float lowest = 0, highest = 0, vertical_shift = 0, horizontal_shift = 0;
    bool error = false;
    int last_record = 0;
    std::string length_name, volume_name, haul_name;
    std::vector<float> factors;
    int reserved = 0;
    bool page_per_report = false;
    float shrink = 0, swell = 0;
    bool grade_defined = false, detail_report = false;
};

struct Section {
    float station = 0;
    std::vector<float> existing_offsets, existing_elevations, finished_offsets, finished_elevations;
    std::array<std::vector<float>, 4> slope_tables;  // slopes 1-4, widths 1-4
    std::vector<float> left_ditch, right_ditch;      // horizontal 1-5, vertical 1-5
    std::vector<float> extensions;
    float grade_elevation = 0;
    int existing_count = 0, finished_count = 0;
    std::array<int, 4> slope_pairs{};
    int left_ditch_pairs = 0, right_ditch_pairs = 0;
    bool existing_given = false, finished_given = false;
};

struct Database {
    std::size_t records = 0;
    Header header;
    int profile_count = 0;
    std::vector<float> profile;  // 400 values
    std::vector<Section> sections;
};

inline std::string record(const std::string& file, std::size_t n) { return file.substr((n - 1) * kRecord, kRecord); }

inline Header decode_header(const std::string& r) {
    Header h;
    h.ahead = reals(r, 0, 30);
    h.back_minus_ahead = reals(r, 120, 30);
    h.equations = le_i16(r, 240);
    h.lowest = le_f32(r, 242);
    h.highest = le_f32(r, 246);
    h.vertical_shift = le_f32(r, 250);
    h.horizontal_shift = le_f32(r, 254);
    h.error = logical(r, 258);
    h.last_record = le_i16(r, 262);
    h.length_name = r.substr(264, 2);
    h.volume_name = r.substr(266, 2);
    h.haul_name = r.substr(268, 5);
    h.factors = reals(r, 273, 4);
    h.reserved = le_i16(r, 289);
    h.page_per_report = logical(r, 291);
    h.shrink = le_f32(r, 295);
    h.swell = le_f32(r, 299);
    h.grade_defined = logical(r, 303);
    h.detail_report = logical(r, 307);
    return h;
}

inline Section decode_section(const std::string& r) {
    Section s;
    s.station = le_f32(r, 0);
    s.existing_count = le_i16(r, 1832);
    s.finished_count = le_i16(r, 1834);
    s.existing_offsets = reals(r, 4, s.existing_count);
    s.existing_elevations = reals(r, 404, s.existing_count);
    s.finished_offsets = reals(r, 804, s.finished_count);
    s.finished_elevations = reals(r, 1204, s.finished_count);
    for (int t = 0; t < 4; ++t) s.slope_tables[t] = reals(r, 1604 + 32 * t, 8);
    s.left_ditch = reals(r, 1732, 10);
    s.right_ditch = reals(r, 1772, 10);
    s.extensions = reals(r, 1812, 4);
    s.grade_elevation = le_f32(r, 1828);
    for (int t = 0; t < 4; ++t) s.slope_pairs[t] = le_i16(r, 1836 + 2 * t);
    s.left_ditch_pairs = le_i16(r, 1844);
    s.right_ditch_pairs = le_i16(r, 1846);
    s.existing_given = logical(r, 1848);
    s.finished_given = logical(r, 1852);
    return s;
}

inline Database decode_database(const std::string& file) {
    Database d;
    d.records = file.size() / kRecord;
    if (d.records >= 1) d.header = decode_header(record(file, 1));
    if (d.records >= 2) {
        const std::string p = record(file, 2);
        d.profile_count = le_i16(p, 0);
        d.profile = reals(p, 2, 400);
    }
    for (std::size_t n = 3; n <= d.records && static_cast<int>(n) <= d.header.last_record; ++n)
        d.sections.push_back(decode_section(record(file, n)));
    return d;
}

// A message file of 84-byte records: form, severity, layout of 80.
struct MessageSpec {
    int number, severity, form;
    std::string layout;
};
inline std::string message_file(const std::vector<MessageSpec>& messages) {
    int highest = 0;
    for (auto& m : messages) highest = std::max(highest, m.number);
    std::string file(static_cast<std::size_t>(highest) * 84, '\0');
    for (auto& m : messages) {
        const std::size_t at = static_cast<std::size_t>(m.number - 1) * 84;
        file[at] = static_cast<char>(m.form);
        file[at + 2] = static_cast<char>(m.severity);
        std::string text = m.layout;
        text.resize(80, ' ');
        file.replace(at + 4, 80, text);
    }
    return file;
}

// The typed answers of a new project: database, input file, report file.
inline std::string new_work(const std::string& database = "ROAD.DB", const std::string& input = "ROAD.INP",
                            const std::string& report = "ROAD.LST") {
    return "N\n" + database + "\n" + input + "\n" + report + "\n";
}
inline std::string resumed_work(const std::string& database = "ROAD.DB", const std::string& input = "OUT.INP",
                                const std::string& report = "ROAD2.LST") {
    return "Y\n" + database + "\n" + input + "\n" + report + "\n";
}

// 1 January 1970, 00:00:00 UTC: the clock of every run.
constexpr const char* kEpoch = "0";

inline testkit::RunResult run_earth(const std::string& typed, std::map<std::string, std::string> files,
                                    std::map<std::string, std::string> env = {}) {
    testkit::RunSpec spec;
    spec.program = "earth";
    spec.input = typed;
    spec.files = std::move(files);
    spec.env = std::move(env);
    spec.env.emplace("SOURCE_DATE_EPOCH", kEpoch);
    return testkit::run(spec);
}

// A new project from the cards in ROAD.INP.
inline testkit::RunResult run_cards(const std::string& cards, std::map<std::string, std::string> more = {},
                                    std::map<std::string, std::string> env = {}) {
    more["ROAD.INP"] = cards;
    return run_earth(new_work(), std::move(more), std::move(env));
}

// A level grade at elevation 0 from station `from` to station `to`, which
// lie at or beyond the first and the last section: the grade card and one
// profile point halfway. A template lies on the grade, so a deck whose road
// lies at elevation 0 says so.
inline std::string level_grade(int from, int to) {
    return "GRADE " + std::to_string(from) + " 0 " + std::to_string(to) + " 0\nPROFILE " +
           std::to_string((from + to) / 2) + " 0 0\n";
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

inline int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace earth_test

namespace earth_test {

// Reals compared one by one with a tolerance.
inline void expect_floats(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

// " ***ERROR*** " and the message text, as a message line prints.
inline std::string error_line(const std::string& text) { return " ***ERROR*** " + text; }

// Whether the lines hold `want` as consecutive lines somewhere.
inline bool has_lines(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
    if (want.empty()) return true;
    for (std::size_t i = 0; i + want.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < want.size() && all; ++k) all = lines[i + k] == want[k];
        if (all) return true;
    }
    return false;
}

// The page heading's first line for page n at the clock of every run
// (1 January 1970, 00:00:00: 12 o'clock am).
inline std::string heading_line(int page) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d", page);
    return std::string("\f EARTH version 3.23") + std::string(11, ' ') + " 1-Jan-1970" + std::string(5, ' ') +
           "12: 0: 0 am" + std::string(6, ' ') + "PAGE" + number;
}
inline const std::string kNoticeLine = " Earthwork volumes, haul and staking from sections";

// The questions and endings of a run, as the screen shows them.
inline const std::string kOk = "Execution terminated : NORMALLY\n";
inline const std::string kBell = "\a";
inline const std::string kResuming = " Are you RESUMING the work on an existing file (Y/N) ? ";
inline const std::string kDatabase = " What is the name of the DATABASE ? ";
inline const std::string kInput = " What is INPUT file name ? ";
inline const std::string kOutput = " What is the OUTPUT file name ? ";
inline const std::string kSelection = " SELECTION >> ";
inline const std::string kAbort = " >>>  User requested program abort  <<<";

inline std::string database_of(const testkit::RunResult& r, const std::string& name = "ROAD.DB") {
    auto it = r.files.find(name);
    return it == r.files.end() ? std::string() : it->second;
}
inline std::string report_of(const testkit::RunResult& r, const std::string& name = "ROAD.LST") {
    auto it = r.files.find(name);
    return it == r.files.end() ? std::string() : it->second;
}

}  // namespace earth_test

namespace earth_test {

// The text of a message without arguments, as the shipped message sources
// give it: the quoted literal of its layout.
inline std::string message_text(int number) {
    for (const char* source : {"screen.txt", "earth.txt"}) {
        const std::string text = testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/messages/" + source);
        for (const auto& line : lines_of(text)) {
            if (line.empty() || line[0] == '#' || std::atoi(line.c_str()) != number) continue;
            const auto open = line.find('\'');
            const auto close = line.find('\'', open + 1);
            return line.substr(open + 1, close - open - 1);
        }
    }
    return "(no message " + std::to_string(number) + ")";
}

// The line of a numbered message that the message file lacks.
inline std::string unavailable_line(int number) {
    char line[80];
    std::snprintf(line, sizeof line, " ***ERROR*** %4d from program - message not available", number);
    return line;
}

}  // namespace earth_test

namespace earth_test {

// Runs each test in a fresh temporary folder, where the routines under test
// open their files; every unit is closed afterwards.
class JobFolder : public testkit::TempFolderTest {
protected:
    void TearDown() override {
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        TempFolderTest::TearDown();
    }
    std::string file(const std::string& name) {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        return testkit::read_file(folder_ + "/" + name);
    }
};

// A job folder for routines run on their own: every block of the program
// at its start state, and the numbered messages written to MSG.TXT without
// a message file, so that each shows as "message not available" with its
// number.
class MessagesFolder : public JobFolder {
protected:
    static constexpr std::int16_t kMessagesOut = 30;
    void SetUp() override {
        JobFolder::SetUp();
        earth::reset_blocks();
        svc::EMSGCM = {};
        open_messages();
    }
    void TearDown() override {
        JobFolder::TearDown();
        earth::reset_blocks();
        svc::EMSGCM = {};
    }
    void open_messages() {
        bool failed = true;
        svc::TXOPEN(kMessagesOut, "MSG.TXT", true, false, failed);
        ASSERT_FALSE(failed);
        svc::EMSGCM.first_output_unit = kMessagesOut;
        svc::EMSGCM.second_output_unit = kMessagesOut;
    }
    void clear_messages() {
        EXPECT_EQ(rt::close(kMessagesOut), rt::IOS_OK);
        open_messages();
    }
    std::string messages() { return file("MSG.TXT"); }
    bool reported(int number) {
        char text[40];
        std::snprintf(text, sizeof text, "%4d from program", number);
        return messages().find(text) != std::string::npos;
    }
};

}  // namespace earth_test
