#include "earth/database.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/shifts.h"
#include "runtime/checked.h"
#include "runtime/le.h"
#include "runtime/units.h"

namespace earth {

struct XSECCM XSECCM;
struct SLOPCM SLOPCM;
struct DTCHCM DTCHCM;

namespace {

using Record = std::vector<std::uint8_t>;
namespace le = rt::le;

// Header record.
constexpr std::size_t kAhead = 0;
constexpr std::size_t kBackMinusAhead = 120;
constexpr std::size_t kEquationCount = 240;
constexpr std::size_t kLowest = 242;
constexpr std::size_t kHighest = 246;
constexpr std::size_t kVerticalShift = 250;
constexpr std::size_t kHorizontalShift = 254;
constexpr std::size_t kErrorFlag = 258;
constexpr std::size_t kLastRecord = 262;
constexpr std::size_t kLengthName = 264;
constexpr std::size_t kVolumeName = 266;
constexpr std::size_t kHaulName = 268;
constexpr std::size_t kFactors = 273;
constexpr std::size_t kReserved = 289;
constexpr std::size_t kPagePerReport = 291;
constexpr std::size_t kShrink = 295;
constexpr std::size_t kSwell = 299;
constexpr std::size_t kGradeDefined = 303;
constexpr std::size_t kDetailReport = 307;

// Profile record.
constexpr std::size_t kProfileCount = 0;
constexpr std::size_t kProfileData = 2;

// Section record.
constexpr std::size_t kStation = 0;
constexpr std::size_t kExistingOffsets = 4;
constexpr std::size_t kExistingElevations = 404;
constexpr std::size_t kFinishedOffsets = 804;
constexpr std::size_t kFinishedElevations = 1204;
constexpr std::size_t kSlopeTables = 1604;
constexpr std::size_t kLeftDitch = 1732;
constexpr std::size_t kRightDitch = 1772;
constexpr std::size_t kExtensions = 1812;
constexpr std::size_t kGradeElevation = 1828;
constexpr std::size_t kExistingCount = 1832;
constexpr std::size_t kFinishedCount = 1834;
constexpr std::size_t kSlopePairs = 1836;
constexpr std::size_t kDitchPairs = 1844;
constexpr std::size_t kExistingGiven = 1848;
constexpr std::size_t kFinishedGiven = 1852;

template <std::size_t N>
void put_reals(Record& r, std::size_t offset, const std::array<float, N>& values) {
    for (std::size_t i = 0; i < N; ++i) le::put_f32(r, offset + 4 * i, values[i]);
}
template <std::size_t N>
void get_reals(const Record& r, std::size_t offset, std::array<float, N>& values) {
    for (std::size_t i = 0; i < N; ++i) values[i] = le::get_f32(r, offset + 4 * i);
}

constexpr std::string_view kDatabase = "project database";

// Writes a record; a record that cannot be written ends the run, naming it.
void write_record(std::int32_t number, const Record& r) {
    rt::checked::write_direct(FILECM.database_unit, number, r, kDatabase);
}

// Reads a record: false when the file holds no such record. A record that
// the system cannot read ends the run, naming it, so that a damaged file is
// never taken for a shorter one.
bool read_record(std::int32_t number, Record& r) {
    r.assign(kRecordLength, 0);
    if (number < 1) return false;
    int status = rt::read_direct(FILECM.database_unit, number, r);
    if (status == rt::IOS_READ_ERROR) rt::io_failure("read", kDatabase);
    return status == rt::IOS_OK;
}

void encode_section(Record& r) {
    r.assign(kRecordLength, 0);
    le::put_f32(r, kStation, XSECCM.station);
    put_reals(r, kExistingOffsets, XSECCM.existing_offsets);
    put_reals(r, kExistingElevations, XSECCM.existing_elevations);
    put_reals(r, kFinishedOffsets, XSECCM.finished_offsets);
    put_reals(r, kFinishedElevations, XSECCM.finished_elevations);
    for (std::size_t t = 0; t < 4; ++t) put_reals(r, kSlopeTables + 32 * t, SLOPCM.tables[t]);
    put_reals(r, kLeftDitch, DTCHCM.left);
    put_reals(r, kRightDitch, DTCHCM.right);
    put_reals(r, kExtensions, SLOPCM.extensions);
    le::put_f32(r, kGradeElevation, GRADCM.grade_elevation);
    le::put_i16(r, kExistingCount, XSECCM.existing_count);
    le::put_i16(r, kFinishedCount, XSECCM.finished_count);
    for (std::size_t t = 0; t < 4; ++t) le::put_i16(r, kSlopePairs + 2 * t, SLOPCM.pair_counts[t]);
    le::put_i16(r, kDitchPairs, DTCHCM.left_pairs);
    le::put_i16(r, kDitchPairs + 2, DTCHCM.right_pairs);
    le::put_logical(r, kExistingGiven, VOLSCM.existing_given);
    le::put_logical(r, kFinishedGiven, VOLSCM.finished_given);
}

bool in_range(std::int16_t value, int low, int high) { return value >= low && value <= high; }

// Reads section record `number` into the section in memory. A record that
// cannot be read, or whose counts are out of range, is reported and not
// taken.
bool read_section(std::int32_t number, std::string_view routine) {
    Record r;
    bool sound = read_record(number, r);
    if (sound) {
        sound = in_range(le::get_i16(r, kExistingCount), 0, kMaxPoints) &&
                in_range(le::get_i16(r, kFinishedCount), 0, kMaxPoints) &&
                in_range(le::get_i16(r, kDitchPairs), 0, 5) && in_range(le::get_i16(r, kDitchPairs + 2), 0, 5);
        for (std::size_t t = 0; t < 4; ++t) sound = sound && in_range(le::get_i16(r, kSlopePairs + 2 * t), 0, 4);
    }
    if (!sound) {
        ERROR(msg::kDamagedRecord, routine, "", 0.0f, static_cast<std::int16_t>(std::clamp(number, 0, 32767)));
        return false;
    }
    XSECCM.station = le::get_f32(r, kStation);
    get_reals(r, kExistingOffsets, XSECCM.existing_offsets);
    get_reals(r, kExistingElevations, XSECCM.existing_elevations);
    get_reals(r, kFinishedOffsets, XSECCM.finished_offsets);
    get_reals(r, kFinishedElevations, XSECCM.finished_elevations);
    for (std::size_t t = 0; t < 4; ++t) get_reals(r, kSlopeTables + 32 * t, SLOPCM.tables[t]);
    get_reals(r, kLeftDitch, DTCHCM.left);
    get_reals(r, kRightDitch, DTCHCM.right);
    get_reals(r, kExtensions, SLOPCM.extensions);
    GRADCM.grade_elevation = le::get_f32(r, kGradeElevation);
    XSECCM.existing_count = le::get_i16(r, kExistingCount);
    XSECCM.finished_count = le::get_i16(r, kFinishedCount);
    for (std::size_t t = 0; t < 4; ++t) SLOPCM.pair_counts[t] = le::get_i16(r, kSlopePairs + 2 * t);
    DTCHCM.left_pairs = le::get_i16(r, kDitchPairs);
    DTCHCM.right_pairs = le::get_i16(r, kDitchPairs + 2);
    VOLSCM.existing_given = le::get_logical(r, kExistingGiven);
    VOLSCM.finished_given = le::get_logical(r, kFinishedGiven);
    return true;
}

// The fields of a header record, taken apart before they are trusted.
struct Header {
    std::array<float, kMaxEquations> ahead{};
    std::array<float, kMaxEquations> back_minus_ahead{};
    std::int16_t equation_count = 0;
    float lowest = 0, highest = 0, vertical_shift = 0, horizontal_shift = 0;
    bool error = false;
    std::int16_t last_record = 0;
    std::string length_name, volume_name, haul_name;
    std::array<float, 4> factors{};
    bool page_per_report = false;
    float shrink = 0, swell = 0;
    bool grade_defined = false;
    bool detail_report = false;
};

void decode_header(const Record& r, Header& h) {
    get_reals(r, kAhead, h.ahead);
    get_reals(r, kBackMinusAhead, h.back_minus_ahead);
    h.equation_count = le::get_i16(r, kEquationCount);
    h.lowest = le::get_f32(r, kLowest);
    h.highest = le::get_f32(r, kHighest);
    h.vertical_shift = le::get_f32(r, kVerticalShift);
    h.horizontal_shift = le::get_f32(r, kHorizontalShift);
    h.error = le::get_logical(r, kErrorFlag);
    h.last_record = le::get_i16(r, kLastRecord);
    h.length_name = le::get_text(r, kLengthName, 2);
    h.volume_name = le::get_text(r, kVolumeName, 2);
    h.haul_name = le::get_text(r, kHaulName, 5);
    get_reals(r, kFactors, h.factors);
    h.page_per_report = le::get_logical(r, kPagePerReport);
    h.shrink = le::get_f32(r, kShrink);
    h.swell = le::get_f32(r, kSwell);
    h.grade_defined = le::get_logical(r, kGradeDefined);
    h.detail_report = le::get_logical(r, kDetailReport);
}

// Reads and checks the header record of the file open on the unit: the
// equation count within its table, the last section record either none or a
// section record that the file holds, and the divisors of the computations
// positive.
bool read_sound_header(std::int16_t unit, Header& h) {
    Record r(kRecordLength, 0);
    if (rt::read_direct(unit, 1, r) != rt::IOS_OK) return false;
    decode_header(r, h);
    if (!in_range(h.equation_count, 0, kMaxEquations)) return false;
    if (h.last_record != 0) {
        if (h.last_record < 3) return false;
        Record last(kRecordLength, 0);
        if (rt::read_direct(unit, h.last_record, last) != rt::IOS_OK) return false;
    }
    for (float f : h.factors)
        if (!(f > 0.0f)) return false;
    return h.shrink > 0.0f && h.swell > 0.0f;
}

}  // namespace

void WRITEX() {
    if (!GRADCM.profile_open) {
        if (FILECM.next_record > kHighestRecord) {
            ERROR(msg::kDatabaseFull, "WRITEX", "", XSECCM.station, 0);
            VOLSCM.error = true;
            VOLSCM.existing_given = false;
            VOLSCM.finished_given = false;
            return;
        }
        VOLSCM.lowest_station = std::min(VOLSCM.lowest_station, XSECCM.station);
        VOLSCM.highest_station = std::max(VOLSCM.highest_station, XSECCM.station);
        VOLSCM.finished_given = VOLSCM.from_template || VOLSCM.finished_given;
        FILECM.last_record = static_cast<std::int16_t>(std::max<std::int32_t>(FILECM.last_record, FILECM.next_record));
        MOVE();
    }
    Record r;
    encode_section(r);
    write_record(FILECM.next_record, r);
    VOLSCM.existing_given = false;
    VOLSCM.finished_given = false;
    if (VOLSCM.from_template) VOLSCM.shifted = true;
    ++FILECM.next_record;
}

void READX() {
    VOLSCM.from_template = false;
    VOLSCM.existing_given = false;
    VOLSCM.finished_given = false;
    const float begin = VOLSCM.begin_station;
    const float end = VOLSCM.end_station;
    const float lowest = VOLSCM.lowest_station;
    const float highest = VOLSCM.highest_station;
    bool outside = false;
    if (begin >= highest || lowest - begin > 0.9f) {
        ERROR(msg::kBeginOutside, "READX", "", begin, 0);
        outside = true;
    }
    if (end <= lowest || end - highest > 0.9f) {
        ERROR(msg::kEndOutside, "READX", "", end, 0);
        outside = true;
    }
    if (outside) {
        VOLSCM.error = true;
        return;
    }
    std::int32_t record = FILECM.header_record + 2;
    for (;;) {
        if (record > FILECM.last_record) {
            // The stations present do not reach the begin station.
            ERROR(msg::kBeginOutside, "READX", "", begin, 0);
            VOLSCM.error = true;
            return;
        }
        if (!read_section(record, "READX")) {
            VOLSCM.error = true;
            return;
        }
        ++record;
        if (!(XSECCM.station + 1.0f < begin)) break;
    }
    FILECM.next_record = record;
    if (std::fabs(XSECCM.station - begin) > 1.0f) {
        ERROR(msg::kBeginOutside, "READX", "", begin, 0);
        VOLSCM.error = true;
    }
    if (GRADCM.profile_open) {
        --FILECM.next_record;  // so that WRITEX rewrites the record just read
    } else {
        MOVE();
    }
}

void NEXTX() {
    if (FILECM.next_record > FILECM.last_record) {
        ERROR(msg::kEndOutside, "NEXTX", "", VOLSCM.end_station, 0);
        VOLSCM.error = true;
        return;
    }
    if (!read_section(FILECM.next_record, "NEXTX")) {
        VOLSCM.error = true;
        return;
    }
    if (!GRADCM.profile_open) {
        MOVE();
        ++FILECM.next_record;
    }
}

bool database_is_sound(std::int16_t unit) {
    Header h;
    return read_sound_header(unit, h);
}

void BEGER() {
    Header h;
    if (!read_sound_header(FILECM.database_unit, h)) {
        ERROR(msg::kNotADatabase, "BEGER", rt::unit_path(FILECM.database_unit), 0.0f, 0);
        VOLSCM.error = true;
        FILECM.last_record = 0;
        EQNSCM.count = 0;
        return;
    }
    EQNSCM.ahead = h.ahead;
    EQNSCM.back_minus_ahead = h.back_minus_ahead;
    EQNSCM.count = h.equation_count;
    VOLSCM.lowest_station = h.lowest;
    VOLSCM.highest_station = h.highest;
    VOLSCM.vertical_shift = h.vertical_shift;
    VOLSCM.horizontal_shift = h.horizontal_shift;
    VOLSCM.error = h.error;
    FILECM.last_record = h.last_record;
    UNAMCM.length = h.length_name;
    UNAMCM.volume = h.volume_name;
    UNAMCM.haul = h.haul_name;
    UFACCM.factors = h.factors;
    FILECM.page_per_report = h.page_per_report;
    VOLSCM.shrink = h.shrink;
    VOLSCM.swell = h.swell;
    GRADCM.defined = h.grade_defined;
    FILECM.detail_report = h.detail_report;
}

void ENDER() {
    Record r(kRecordLength, 0);
    put_reals(r, kAhead, EQNSCM.ahead);
    put_reals(r, kBackMinusAhead, EQNSCM.back_minus_ahead);
    le::put_i16(r, kEquationCount, EQNSCM.count);
    le::put_f32(r, kLowest, VOLSCM.lowest_station);
    le::put_f32(r, kHighest, VOLSCM.highest_station);
    le::put_f32(r, kVerticalShift, VOLSCM.vertical_shift);
    le::put_f32(r, kHorizontalShift, VOLSCM.horizontal_shift);
    le::put_logical(r, kErrorFlag, VOLSCM.error);
    le::put_i16(r, kLastRecord, FILECM.last_record);
    le::put_text(r, kLengthName, 2, UNAMCM.length);
    le::put_text(r, kVolumeName, 2, UNAMCM.volume);
    le::put_text(r, kHaulName, 5, UNAMCM.haul);
    put_reals(r, kFactors, UFACCM.factors);
    le::put_i16(r, kReserved, 0);
    le::put_logical(r, kPagePerReport, FILECM.page_per_report);
    le::put_f32(r, kShrink, VOLSCM.shrink);
    le::put_f32(r, kSwell, VOLSCM.swell);
    le::put_logical(r, kGradeDefined, GRADCM.defined);
    le::put_logical(r, kDetailReport, FILECM.detail_report);
    write_record(FILECM.header_record, r);

    if (!GRADCM.defined_this_pass) return;
    std::array<float, kProfileValues> values{};
    int stored = 0;  // position of the last value stored
    // The scratch file is read back to its end; a record that cannot be
    // read ends the run rather than cutting the profile short.
    if (rt::rewind(FILECM.scratch_unit) != rt::IOS_OK) rt::io_failure("written");
    std::array<std::uint8_t, 16> grade{};
    if (rt::checked::read_binary(FILECM.scratch_unit, std::span<std::uint8_t>(grade))) {
        for (int i = 0; i < 4; ++i) values[i] = le::get_f32(grade, 4 * i);
        stored = 4;
        std::array<std::uint8_t, 12> triple{};
        while (rt::checked::read_binary(FILECM.scratch_unit, std::span<std::uint8_t>(triple))) {
            if (stored + 3 > kProfileValues) {
                ERROR(msg::kProfileFull, "ENDER", "", 0.0f, 0);
                break;
            }
            for (int i = 0; i < 3; ++i) values[stored + i] = le::get_f32(triple, 4 * i);
            stored += 3;
        }
    }
    Record p(kRecordLength, 0);
    le::put_i16(p, kProfileCount, static_cast<std::int16_t>(stored + 1));
    put_reals(p, kProfileData, values);
    write_record(FILECM.header_record + 1, p);
}

}  // namespace earth
