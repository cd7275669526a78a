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
#include "earth/station.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace earth {

struct XSECCM XSECCM;
struct SLOPCM SLOPCM;
struct DTCHCM DTCHCM;

namespace {

using Record = std::vector<std::uint8_t>;

// Header record: the run-wide state (bytes 0 to 310 of the record).
constexpr auto header_fields = [](auto& io, auto& eqns, auto& vols, auto& file, auto& names, auto& units,
                                  auto& grade) {
    for (auto& v : eqns.ahead) io.f32(v);             // 0
    for (auto& v : eqns.back_minus_ahead) io.f32(v);  // 120
    io.i16(eqns.count);                               // 240
    io.f32(vols.lowest_station);                      // 242
    io.f32(vols.highest_station);                     // 246
    io.f32(vols.vertical_shift);                      // 250
    io.f32(vols.horizontal_shift);                    // 254
    io.logical(vols.error);                           // 258
    io.i16(file.last_record);                         // 262
    io.text(names.length, 2);                         // 264
    io.text(names.volume, 2);                         // 266
    io.text(names.haul, 5);                           // 268
    for (auto& f : units.factors) io.f32(f);          // 273
    io.unused(2);                                     // 289, the reserved word
    io.logical(file.page_per_report);                 // 291
    io.f32(vols.shrink);                              // 295
    io.f32(vols.swell);                               // 299
    io.logical(grade.defined);                        // 303
    io.logical(file.detail_report);                   // 307
};

// Profile record: the count word, then the values.
struct Profile {
    std::int16_t count = 0;  // one more than the position of the last value stored
    std::array<float, kProfileValues> values{};
};
constexpr auto profile_fields = [](auto& io, auto& p) {
    io.i16(p.count);                       // 0
    for (auto& v : p.values) io.f32(v);    // 2
};

// Section record: the section in memory, its slope and ditch tables, its
// grade elevation and what was given for it.
constexpr auto section_fields = [](auto& io, auto& xsec, auto& slop, auto& dtch, auto& grade, auto& vols) {
    io.f32(xsec.station);                                      // 0
    for (auto& v : xsec.existing_offsets) io.f32(v);           // 4
    for (auto& v : xsec.existing_elevations) io.f32(v);        // 404
    for (auto& v : xsec.finished_offsets) io.f32(v);           // 804
    for (auto& v : xsec.finished_elevations) io.f32(v);        // 1204
    for (auto& table : slop.tables)                            // 1604
        for (auto& v : table) io.f32(v);
    for (auto& v : dtch.left) io.f32(v);                       // 1732
    for (auto& v : dtch.right) io.f32(v);                      // 1772
    for (auto& v : slop.extensions) io.f32(v);                 // 1812
    io.f32(grade.grade_elevation);                             // 1828
    io.i16(xsec.existing_count);                               // 1832
    io.i16(xsec.finished_count);                               // 1834
    for (auto& n : slop.pair_counts) io.i16(n);                // 1836
    io.i16(dtch.left_pairs);                                   // 1844
    io.i16(dtch.right_pairs);                                  // 1846
    io.logical(vols.existing_given);                           // 1848
    io.logical(vols.finished_given);                           // 1852
};

// A record's bytes, filled up to the record length.
Record full_record(Record r) {
    r.resize(kRecordLength, 0);
    return r;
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
    r = full_record(rt::le::encode(section_fields, XSECCM, SLOPCM, DTCHCM, GRADCM, VOLSCM));
}

bool in_range(std::int16_t value, int low, int high) { return value >= low && value <= high; }

// The blocks a section record is read into.
struct SectionBlocks {
    struct XSECCM xsec = XSECCM;
    struct SLOPCM slop = SLOPCM;
    struct DTCHCM dtch = DTCHCM;
    struct GRADCM grade = GRADCM;
    struct VOLSCM vols = VOLSCM;
};

// Reads section record `number` into the blocks: false when it cannot be
// read or its counts are out of range.
bool decode_section(std::int32_t number, SectionBlocks& b) {
    Record r;
    bool sound = read_record(number, r) && rt::le::decode(r, section_fields, b.xsec, b.slop, b.dtch, b.grade, b.vols);
    if (sound) {
        sound = in_range(b.xsec.existing_count, 0, kMaxPoints) && in_range(b.xsec.finished_count, 0, kMaxPoints) &&
                in_range(b.dtch.left_pairs, 0, 5) && in_range(b.dtch.right_pairs, 0, 5);
        for (std::int16_t pairs : b.slop.pair_counts) sound = sound && in_range(pairs, 0, 4);
    }
    return sound;
}

// Reads section record `number` into the section in memory. A record that
// cannot be read, or whose counts are out of range, is reported and not
// taken.
bool read_section(std::int32_t number, std::string_view routine) {
    SectionBlocks b;
    if (!decode_section(number, b)) {
        ERROR(msg::kDamagedRecord, routine, "", 0.0f, static_cast<std::int16_t>(std::clamp(number, 0, 32767)));
        return false;
    }
    XSECCM = b.xsec;
    SLOPCM = b.slop;
    DTCHCM = b.dtch;
    GRADCM = b.grade;
    VOLSCM = b.vols;
    return true;
}

// The blocks a header record is read into, taken apart before they are
// trusted; the fields the record does not hold keep their values.
struct Header {
    struct EQNSCM eqns = EQNSCM;
    struct VOLSCM vols = VOLSCM;
    struct FILECM file = FILECM;
    struct UNAMCM names = UNAMCM;
    struct UFACCM units = UFACCM;
    struct GRADCM grade = GRADCM;
};

// Reads and checks the header record of the file open on the unit: the
// equation count within its table, the last section record either none or a
// section record that the file holds, and the divisors of the computations
// positive.
bool read_sound_header(std::int16_t unit, Header& h) {
    Record r(kRecordLength, 0);
    if (rt::read_direct(unit, 1, r) != rt::IOS_OK) return false;
    if (!rt::le::decode(r, header_fields, h.eqns, h.vols, h.file, h.names, h.units, h.grade)) return false;
    if (!in_range(h.eqns.count, 0, kMaxEquations)) return false;
    const std::int16_t last_record = h.file.last_record;
    if (last_record != 0) {
        if (last_record < 3) return false;
        Record last(kRecordLength, 0);
        if (rt::read_direct(unit, last_record, last) != rt::IOS_OK) return false;
    }
    for (float f : h.units.factors)
        if (!(f > 0.0f)) return false;
    return h.vols.shrink > 0.0f && h.vols.swell > 0.0f;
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
        // The range starts from the first section, so that a road of only
        // negative stations gets its own highest station, not 0.
        const bool first_section = FILECM.last_record == 0;
        VOLSCM.lowest_station = first_section ? XSECCM.station : std::min(VOLSCM.lowest_station, XSECCM.station);
        VOLSCM.highest_station = first_section ? XSECCM.station : std::max(VOLSCM.highest_station, XSECCM.station);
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
    // The range covers the sections from its begin to its end station, as
    // they print; either may lie between sections, not beyond the database.
    bool outside = false;
    if (station_before(highest, begin) || lowest - begin > 0.9f) {
        ERROR(msg::kBeginOutside, "READX", "", begin, 0);
        outside = true;
    }
    if (station_before(end, lowest) || end - highest > 0.9f) {
        ERROR(msg::kEndOutside, "READX", "", end, 0);
        outside = true;
    }
    if (outside) {
        VOLSCM.error = true;
        return;
    }
    // The first section at or after the begin station.
    std::int32_t record = FILECM.header_record + 2;
    for (;;) {
        if (record > FILECM.last_record) {
            ERROR(msg::kEmptyRange, "READX", "", begin, 0);
            VOLSCM.error = true;
            return;
        }
        if (!read_section(record, "READX")) {
            VOLSCM.error = true;
            return;
        }
        ++record;
        if (!station_before(XSECCM.station, begin)) break;
    }
    FILECM.next_record = record;
    if (station_before(end, XSECCM.station)) {
        // The range lies between two sections.
        ERROR(msg::kEmptyRange, "READX", "", begin, 0);
        VOLSCM.error = true;
    }
    if (GRADCM.profile_open) {
        --FILECM.next_record;  // so that WRITEX rewrites the record just read
    } else {
        MOVE();
    }
}

bool more_in_range() {
    if (FILECM.next_record > FILECM.last_record) return false;
    SectionBlocks next;
    // A record that fails its checks is reported when it is read.
    if (!decode_section(FILECM.next_record, next)) return true;
    return !station_before(VOLSCM.end_station, next.xsec.station);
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
        ERROR(msg::kNotADatabase, "BEGER", database_name(), 0.0f, 0);
        VOLSCM.error = true;
        FILECM.last_record = 0;
        EQNSCM.count = 0;
        return;
    }
    EQNSCM = h.eqns;
    VOLSCM = h.vols;
    FILECM = h.file;
    UNAMCM = h.names;
    UFACCM = h.units;
    GRADCM = h.grade;
}

void ENDER() {
    // The profile is gathered first, so that a profile record too full sets
    // the error flag before the header saves it.
    Profile profile;
    if (GRADCM.defined_this_pass) {
        auto& values = profile.values;
        int stored = 0;  // position of the last value stored
        // The scratch file is read back to its end; a record that cannot be
        // read ends the run rather than cutting the profile short.
        if (rt::rewind(FILECM.scratch_unit) != rt::IOS_OK) rt::io_failure("written");
        std::array<std::uint8_t, 16> grade{};
        if (rt::checked::read_binary(FILECM.scratch_unit, std::span<std::uint8_t>(grade))) {
            GradeValues begin_end{};
            rt::le::decode(grade, scratch_fields, begin_end);
            std::copy(begin_end.begin(), begin_end.end(), values.begin());
            stored = 4;
            std::array<std::uint8_t, 12> triple{};
            while (rt::checked::read_binary(FILECM.scratch_unit, std::span<std::uint8_t>(triple))) {
                if (stored + 3 > kProfileValues) {
                    ERROR(msg::kProfileFull, "ENDER", "", 0.0f, 0);
                    LORERR(VOLSCM.error);
                    break;
                }
                ProfileTriple point{};
                rt::le::decode(triple, scratch_fields, point);
                std::copy(point.begin(), point.end(), values.begin() + stored);
                stored += 3;
            }
        }
        profile.count = static_cast<std::int16_t>(stored + 1);
    }

    Record r = full_record(rt::le::encode(header_fields, EQNSCM, VOLSCM, FILECM, UNAMCM, UFACCM, GRADCM));
    write_record(FILECM.header_record, r);
    if (!GRADCM.defined_this_pass) return;
    Record p = full_record(rt::le::encode(profile_fields, profile));
    write_record(FILECM.header_record + 1, p);
}

}  // namespace earth
