// One run of EARTH: start-up, the questions that choose the project
// database, the input file, the report file and the mode of work, then the
// input pass (new work only) and the output pass. Also the run-wide state
// that every part of the program shares: file units and switches, the
// computation state and the measurement units.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace earth {

// Fixed units of the run.
constexpr std::int16_t kDatabaseUnit = 2;
constexpr std::int16_t kKeyboardUnit = 5;
constexpr std::int16_t kScreenUnit = 6;
constexpr std::int16_t kInputUnit = 9;
constexpr std::int16_t kNamesUnit = 10;
constexpr std::int16_t kReportUnit = 12;
constexpr std::int16_t kWordsUnit = 21;
constexpr std::int16_t kScratchUnit = 22;
constexpr std::int16_t kMessageUnit = 23;
constexpr int kRecordLength = 1856;

// File units and switches.
struct FILECM {
    std::int16_t input_unit = kInputUnit;
    std::int16_t report_unit = kReportUnit;
    std::int16_t database_unit = kDatabaseUnit;
    bool echo_off = false;
    bool detail_report = false;
    bool final_report = true;
    // The record the next section goes to. Wider than the 16-bit record
    // numbers of the file, so that a full database is seen and refused
    // instead of wrapping round.
    std::int32_t next_record = 3;
    std::int16_t last_record = 0;       // record number of the last section written
    std::int16_t message_unit = kMessageUnit;
    std::int16_t header_record = 1;
    std::int16_t keyboard_unit = kKeyboardUnit;
    std::int16_t screen_unit = kScreenUnit;
    std::int16_t words_unit = kWordsUnit;
    bool page_per_report = false;
    std::int16_t scratch_unit = kScratchUnit;
    std::int16_t record_length = kRecordLength;
};
extern struct FILECM FILECM;

// The computation state.
struct VOLSCM {
    float lowest_station = 9.9E20f;
    float highest_station = 0.0f;
    float vertical_shift = 0.0f;
    float horizontal_shift = 0.0f;
    float right_cross_slope = 0.0f;   // fractions
    float left_cross_slope = 0.0f;
    float plan_area = 0.0f;
    float begin_station = 0.0f;       // range being worked on
    float end_station = 0.0f;
    std::int16_t scan_index_1 = 0;
    std::int16_t scan_index_2 = 0;
    bool error = false;               // anything in the run has gone wrong
    float cut_volume = 0.0f;
    float fill_volume = 0.0f;         // negative
    float haul = 0.0f;                // of the last volume run
    float shrink = 1.0f;
    float swell = 1.0f;
    // The section being built.
    bool from_template = false;       // finished ground comes from a template
    bool existing_given = false;
    bool finished_given = false;
    bool shifted = false;             // finished ground already shifted
};
extern struct VOLSCM VOLSCM;

// Measurement units: length unit per volume-length unit, area, volume, length
// unit per haul-distance unit.
struct UFACCM {
    std::array<float, 4> factors{3.0f, 9.0f, 27.0f, 5280.0f};
};
extern struct UFACCM UFACCM;

struct UNAMCM {
    std::string length = "ft";     // 2 characters
    std::string volume = "yd";     // 2 characters
    std::string haul = "yd-mi";    // 5 characters
};
extern struct UNAMCM UNAMCM;

// Set all seven unit values at once.
void AMERCN();
void METRIC();

// The file openings of the questions; quit is set when the user chooses to
// quit or the keyboard reaches its end.
void OPDBMS(bool new_work, bool& quit);
void OPINPT(bool& quit);
void OPOUPT(bool& quit);
void OPTEMP();
// Called for the header and profile records of a new database: does nothing.
void INITER(std::int16_t unit, std::int32_t record);

// The database named at the questions, as messages name it.
const std::string& database_name();

// Writes a layout that takes no items (a fixed text) to the unit.
void write_layout(std::int16_t unit, std::string_view layout);

// The normal end of the run: the end lines (layouts of fixed texts) go to
// the report, which is then closed, and only then to the screen, so that a
// report that cannot be written out ends the run with its failure, never
// after an ending shown as normal.
[[noreturn]] void end_run(std::initializer_list<std::string_view> end_lines);

// The whole run; it ends through the stop.
[[noreturn]] void run();

// Restores every block of the program to its start state (tests), with the
// answers of the questions and the state the input pass keeps.
void reset_blocks();

}  // namespace earth
