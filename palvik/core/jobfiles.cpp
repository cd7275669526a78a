#include "palvik/core/jobfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/figures.h"
#include "palvik/core/reports.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/fixtext.h"
#include "runtime/le.h"
#include "runtime/units.h"

namespace palvik {

struct PNTCM PNTCM;
struct JOBTCM JOBTCM;
struct JOBCM JOBCM;

namespace {

bool defined(double v) { return v < kNull; }
// A stored value that holds a number (not the null value, not NaN or an
// infinity).
bool finite_value(double v) { return std::isfinite(v) && v < kNull; }

// A job-file record that cannot be read or written ends the program through
// the run-time layer's checked forms, naming the job file: garbage is never
// taken as data, and what was written stays on disk.
constexpr std::string_view kJobFile = "job file";

void read_record(int unit, int record, std::span<std::uint8_t> bytes) {
    rt::checked::read_direct(unit, record, bytes, kJobFile);
}

// The entries of the figure file last read whole (entry k is record k + 11),
// kept in step with every write to them, while the file service has opened
// or closed nothing: the figure store then reads them from here.
struct FigureMirror {
    int unit = -1;
    std::uint64_t service_calls = 0;
    std::vector<std::int16_t> entries;
    std::map<std::int16_t, std::set<int>> ends;  // each stored figure's end entry: where it stands (from 1)
    bool lent = false;                           // the entries are with the figure store
    std::size_t lent_count = 0;
    std::int16_t lent_last = 0;                  // the last entry lent, as it was
    bool holds(int u) const { return u == unit && service_calls == file_service_calls(); }
    void note(std::size_t k, std::int16_t value, bool add) {
        if (value <= kEndMark) return;
        std::set<int>& at = ends[value];
        if (add) {
            at.insert(static_cast<int>(k) + 1);
        } else {
            at.erase(static_cast<int>(k) + 1);
            if (at.empty()) ends.erase(value);
        }
    }
    void set(std::size_t k, std::int16_t value) {
        if (k == entries.size()) entries.push_back(value);
        note(k, entries[k], false);
        entries[k] = value;
        note(k, value, true);
    }
    void hold(int u, std::vector<std::int16_t> e) {
        unit = u;
        service_calls = file_service_calls();
        entries = std::move(e);
        lent = false;
        ends.clear();
        for (std::size_t k = 0; k < entries.size(); ++k) note(k, entries[k], true);
    }
};
FigureMirror mirror;

}  // namespace

void forget_figure_entries() { mirror = {}; }

namespace {
constexpr int kFirstEntryRecord = 12;

void write_record(int unit, int record, std::span<const std::uint8_t> bytes);

// A coordinate record: X, Y, elevation, then the station-record index and
// three further words.
struct CoordinateRecord {
    double x = kNull, y = kNull, elevation = kNull;
    std::array<std::int16_t, 4> words = {-1, -1, -1, -1};
};
constexpr auto coordinate_fields = [](auto& io, auto& r) {
    io.f64(r.x);                        // 0
    io.f64(r.y);                        // 8
    io.f64(r.elevation);                // 16
    for (auto& w : r.words) io.i16(w);  // 24, 26, 28, 30
};

// A station record (file record index + 1): the point that owns it, then
// station, offset and vertical-curve length.
struct StationRecord {
    std::int16_t point = 0;
    double station = kNull, offset = kNull, vc_length = kNull;
};
constexpr auto station_fields = [](auto& io, auto& r) {
    io.i16(r.point);      // 0
    io.f64(r.station);    // 2
    io.f64(r.offset);     // 10
    io.f64(r.vc_length);  // 18
};

// A figure-file record: one 16-bit integer.
constexpr auto figure_fields = [](auto& io, auto& v) { io.i16(v); };

void write_record(int unit, int record, std::span<const std::uint8_t> bytes) {
    rt::checked::write_direct(unit, record, bytes, kJobFile);
    if (unit != mirror.unit || record < kFirstEntryRecord || mirror.lent) return;  // lent: the store's own writes
    const auto k = static_cast<std::size_t>(record - kFirstEntryRecord);
    if (!mirror.holds(unit) || k > mirror.entries.size()) {
        mirror.unit = -1;  // a gap, or a file opened since: read whole again
        return;
    }
    std::int16_t value = 0;
    rt::le::decode(bytes, figure_fields, value);
    mirror.set(k, value);
}

// Reads record RECORD of the unit into the value through its field list.
template <class Fields, class T>
void read_fields(int unit, int record, std::size_t length, const Fields& fields, T& value) {
    std::vector<std::uint8_t> b(length);
    read_record(unit, record, b);
    rt::le::decode(b, fields, value);
}

// A stored value that is not a number (NaN or an infinity) is read as the
// null value: a damaged coordinate is an undefined one, never taken for a
// position.
double stored_value(double v) { return std::isfinite(v) ? v : kNull; }

CoordinateRecord read_coordinates(int unit, int point) {
    CoordinateRecord r;
    read_fields(unit, point + 1, kCoordinateRecordBytes, coordinate_fields, r);
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) r.x = r.y = kNull;  // no position without both
    r.elevation = stored_value(r.elevation);
    return r;
}

void write_coordinates(int unit, int point, const CoordinateRecord& r) {
    write_record(unit, point + 1, rt::le::encode(coordinate_fields, r));
}

StationRecord read_station(int unit, int index) {
    StationRecord r;
    read_fields(unit, index + 1, kStationRecordBytes, station_fields, r);
    r.station = stored_value(r.station);
    r.offset = stored_value(r.offset);
    r.vc_length = stored_value(r.vc_length);
    return r;
}

void write_station(int unit, int index, const StationRecord& r) {
    write_record(unit, index + 1, rt::le::encode(station_fields, r));
}

bool is_current(std::int16_t NPOS) { return NPOS == JOBCM.slot; }

// LCDAD and LSTAD of a slot: the current job keeps them in JOBCM; another
// table's are read from its files.
std::int16_t highest_point(std::int16_t NPOS) {
    return is_current(NPOS) ? JOBCM.LCDAD : figure_record(NPOS, kRecLCDAD);
}

std::int16_t highest_station(std::int16_t NPOS) { return is_current(NPOS) ? JOBCM.LSTAD : station_count(NPOS); }

void set_point_null(struct PNTCM& P) {
    P.x = P.y = P.elevation = P.station = P.offset = P.vc_length = kNull;
    P.ISTAD = -1;
    P.spare = {-1, -1, -1};
}

// The report on point NBF: counted (an undefined or invalid point), or a
// warning that counts nothing (a changed position).
void report_point(const char* text, std::int16_t counted = 1) {
    PALER(counted);
    auto words = packed<5>(text);
    rt::checked::write_formatted(LINECM.MOUT, "('  POINT',I6,5A2)", {PNTCM.NBF, rt::Item::words(words)});
}

// The failure message of the table operations: the lead text, the table and
// what failed (" INVALID" number, " IS OPEN" or " NOT NEW" for a create,
// " FAILED" when its files could not be made, " NO OPEN" when they could not
// be opened or used); then, when given, the line that says what happened.
void table_failure(std::string_view what, std::int16_t NUMTB, const std::string& reason = {}) {
    PALER(1);
    auto lead = packed<4>(" ..TABLE");
    auto tail = packed<4>(what);
    rt::checked::write_formatted(LINECM.MOUT, "(4A2,I4,4A2)", {rt::Item::words(lead), NUMTB, rt::Item::words(tail)});
    if (!reason.empty()) rt::checked::write_formatted(LINECM.MOUT, "(2X,A)", {reason});
}

// "JOB FILE KZtttKZx " and what happened to it.
std::string job_file_text(std::int16_t NUMTB, std::int16_t kind, std::string_view what) {
    std::array<std::int16_t, 4> name{};
    std::int16_t lrec = 0;
    PALNM(NUMTB, kind, name, lrec);
    return "JOB FILE " + rt::fixtext::unpack2(name, 8) + " " + std::string(what);
}

// What a failed open or create of a job file says.
std::string_view open_failure(std::int16_t ier, bool creating) {
    if (ier == kNotFound) return "DOES NOT EXIST";
    if (ier == kExists) return "ALREADY EXISTS";
    if (ier == kNoFreeUnit) return creating ? "CAN NOT BE CREATED: TOO MANY FILES OPEN" : "CAN NOT BE OPENED: TOO MANY FILES OPEN";
    return creating ? "CAN NOT BE CREATED" : "CAN NOT BE OPENED";
}


void close_slot_units(std::int16_t NPOS) {
    for (std::int16_t kind = 1; kind <= 3; ++kind) {
        std::int16_t& unit = JOBTCM.units[static_cast<std::size_t>(NPOS - 1)][static_cast<std::size_t>(kind - 1)];
        if (unit >= 0) {
            std::int16_t ier = 0;
            PALVC(4, {}, 0, unit, 0, ier);
        }
        unit = -1;
    }
}

void free_slot(std::int16_t NPOS) {
    close_slot_units(NPOS);
    JOBTCM.table[static_cast<std::size_t>(NPOS - 1)] = -1;
}

int slot_of(std::int16_t NUMTB) {
    for (int k = 1; k <= JOBTCM.slot_count; ++k)
        if (JOBTCM.table[static_cast<std::size_t>(k - 1)] == NUMTB) return k;
    return 0;
}

std::int16_t& slot_unit(int NPOS, int kind) {
    return JOBTCM.units[static_cast<std::size_t>(NPOS - 1)][static_cast<std::size_t>(kind - 1)];
}

// Deletes the table's file of KIND by name; UNIT the unit it is open on, or -1.
void delete_file(std::int16_t NUMTB, std::int16_t kind, std::int16_t& unit) {
    std::array<std::int16_t, 4> name{};
    std::int16_t lrec = 0, ier = 0;
    PALNM(NUMTB, kind, name, lrec);
    PALVC(6, name, 8, unit, 0, ier);
    unit = -1;
}

// A job file left empty on disk (by a run that ended before it was written
// out) holds nothing of a table: it is read as absent, and a create takes
// its place.
bool empty_job_file(std::int16_t unit) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(rt::unit_path(unit), ec);
    return !ec && size == 0;
}

void delete_if_empty(std::int16_t NUMTB, std::int16_t kind) {
    std::array<std::int16_t, 4> name{};
    std::int16_t lrec = 0, ier = 0, unit = -1;
    PALNM(NUMTB, kind, name, lrec);
    PALVC(1, name, 8, unit, lrec, ier);
    if (ier != 0) return;
    if (empty_job_file(unit)) return delete_file(NUMTB, kind, unit);
    PALVC(4, {}, 0, unit, 0, ier);
}

// Record RECORD of the unit into BYTES: true when it is there, false when
// it lies beyond the end of the file; any other failure ends the run.
bool record_there(int unit, int record, std::span<std::uint8_t> bytes) {
    const int status = rt::read_direct(unit, record, bytes);
    if (status == rt::IOS_PAST_END) return false;
    if (status != rt::IOS_OK) rt::io_failure("read", kJobFile);
    return true;
}

// What keeps the table open in slot NPOS from being used (empty when it can
// be): files that cannot be written, and sizes and counts that disagree with
// the files (the figure file's entry count and highest point, the station
// header's count) or points that break them (a defined point above the
// highest one, a station index past the station records). A table is taken
// as it is only when all of them agree, so that no command reads past a
// file, wraps a record number, or writes over points that it cannot see.
std::string table_fault(std::int16_t NPOS, std::int16_t NUMTB, bool new_station_file) {
    for (std::int16_t kind = 1; kind <= 3; ++kind)
        if (!rt::writable(slot_unit(NPOS, kind))) return job_file_text(NUMTB, kind, "CAN NOT BE WRITTEN (READ-ONLY)");
    auto damaged = [&](std::int16_t kind, const std::string& what) { return job_file_text(NUMTB, kind, "IS DAMAGED: " + what); };
    const int fig = slot_unit(NPOS, 1), crd = slot_unit(NPOS, 2), sta = slot_unit(NPOS, 3);

    std::array<std::uint8_t, kFigureRecordBytes> word{};
    if (!record_there(fig, 9, word)) return damaged(1, "CUT SHORT");
    std::int16_t lfgad = 0, lcdad = 0;
    PALD1(1, static_cast<std::int16_t>(fig), kRecLFGAD - 1, lfgad);
    PALD1(1, static_cast<std::int16_t>(fig), kRecLCDAD - 1, lcdad);
    if (lfgad < 0 || lfgad > kLastFigureEntry || (lfgad > 0 && !record_there(fig, lfgad + 11, word)))
        return damaged(1, "RECORD 5 (FIGURE ENTRIES) IS " + std::to_string(lfgad));
    std::array<std::uint8_t, kCoordinateRecordBytes> point{};
    if (lcdad < -1 || lcdad > LIMTCM.highest_point || (lcdad >= 0 && !record_there(crd, lcdad + 1, point)))
        return damaged(1, "RECORD 6 (HIGHEST POINT) IS " + std::to_string(lcdad));

    int lstad = 0;  // a station file made anew holds no station record
    if (!new_station_file) {
        std::array<std::uint8_t, kStationRecordBytes> header{};
        if (!record_there(sta, 1, header)) return damaged(3, "NO HEADER");
        StationHeader h;
        rt::le::decode(header, station_header_fields, h);
        lstad = h.LSTAD;
        if (lstad < 0 || !record_there(sta, lstad + 1, header))
            return damaged(3, "HEADER WORD 4 (STATION RECORDS) IS " + std::to_string(lstad));
    }
    // Every point up to the highest keeps its station index within the
    // station records; none above it is defined.
    int points = 0;  // the coordinate file's records
    for (; record_there(crd, points + 1, point); ++points) {
        const int n = points;
        CoordinateRecord r;
        rt::le::decode(point, coordinate_fields, r);
        if (n <= lcdad) {
            if (r.words[0] > lstad)
                return damaged(2, "POINT " + std::to_string(n) + " HAS STATION RECORD " + std::to_string(r.words[0]));
        } else if (finite_value(r.x) || finite_value(r.y) || finite_value(r.elevation)) {
            return damaged(2, "POINT " + std::to_string(n) + " LIES ABOVE THE HIGHEST POINT " + std::to_string(lcdad));
        }
    }
    // Every station record names a point that the coordinate file holds
    // (the end of a run looks its point up) and holds numbers (a null value
    // is one; a NaN or an infinity is none).
    std::array<std::uint8_t, kStationRecordBytes> bytes{};
    for (int i = 1; i <= lstad; ++i) {
        StationRecord s;
        if (!record_there(sta, i + 1, bytes)) break;  // the header's count was checked above
        rt::le::decode(bytes, station_fields, s);
        const std::string record = "STATION RECORD " + std::to_string(i);
        if (s.point >= points) return damaged(3, record + " NAMES POINT " + std::to_string(s.point));
        if (!std::isfinite(s.station) || !std::isfinite(s.offset) || !std::isfinite(s.vc_length))
            return damaged(3, record + " HOLDS NO NUMBER");
    }
    return {};
}

}  // namespace

std::int16_t job_unit(std::int16_t NPOS, std::int16_t KIND) { return slot_unit(NPOS, KIND); }

StationHeader read_station_header(std::int16_t NPOS) {
    StationHeader h;
    read_fields(job_unit(NPOS, 3), 1, kStationRecordBytes, station_header_fields, h);
    return h;
}

std::int16_t station_count(std::int16_t NPOS) { return read_station_header(NPOS).LSTAD; }

StationEntry read_station_record(std::int16_t NPOS, std::int16_t INDEX) {
    StationRecord r = read_station(job_unit(NPOS, 3), INDEX);
    return {r.point, r.station, r.offset, r.vc_length};
}

std::int16_t point_station_index(std::int16_t NPOS, std::int16_t N) {
    return read_coordinates(job_unit(NPOS, 2), N).words[0];
}

void set_point_station_index(std::int16_t NPOS, std::int16_t N, std::int16_t INDEX) {
    CoordinateRecord r = read_coordinates(job_unit(NPOS, 2), N);
    r.words[0] = INDEX;
    write_coordinates(job_unit(NPOS, 2), N, r);
}

void write_station_record(std::int16_t NPOS, std::int16_t INDEX, std::int16_t POINT, double STA, double OFF, double VCL) {
    write_station(job_unit(NPOS, 3), INDEX, StationRecord{POINT, STA, OFF, VCL});
}

void write_null_point(std::int16_t NPOS, std::int16_t N) { write_coordinates(job_unit(NPOS, 2), N, CoordinateRecord{}); }

std::int16_t table_number(std::int16_t NUMTB) { return NUMTB == LIMTCM.tables ? std::int16_t{0} : NUMTB; }

void PALNM(std::int16_t NUMTB, std::int16_t KIND, std::array<std::int16_t, 4>& NAME, std::int16_t& LREC) {
    static const char kinds[3] = {'F', 'C', 'S'};
    static const std::int16_t lengths[3] = {kFigureRecordBytes, kCoordinateRecordBytes, kStationRecordBytes};
    int k = std::clamp<int>(KIND, 1, 3) - 1;
    int t = std::abs(static_cast<int>(NUMTB)) % 1000;  // only the last three digits
    std::string name = "KZ";
    name += static_cast<char>('0' + t / 100);
    name += static_cast<char>('0' + (t / 10) % 10);
    name += static_cast<char>('0' + t % 10);
    name += "KZ";
    name += kinds[k];
    NAME = packed<4>(name);
    LREC = lengths[k];
}

void PALTB(std::int16_t ISWOP, std::int16_t NPOS, std::int16_t NUMTB, std::int16_t& IERSW) {
    const bool quiet = ISWOP < 0;
    int op = std::abs(static_cast<int>(ISWOP));
    auto fail = [&](std::string_view what, const std::string& reason = {}) {
        if (!quiet) table_failure(what, NUMTB, reason);
    };
    IERSW = 1;
    if (NUMTB < 0 || NUMTB > 1000) {
        fail(" INVALID");
        IERSW = 2;
        return;
    }
    NUMTB = table_number(NUMTB);
    const int found = slot_of(NUMTB);
    auto& table_of_slot = JOBTCM.table[static_cast<std::size_t>(NPOS - 1)];
    // A slot taken for another table is closed first.
    auto clear_slot_for_reuse = [&] {
        if (table_of_slot >= 0 && table_of_slot != NUMTB) free_slot(NPOS);
    };

    if (op == 3 || op == 6) {  // close
        if (found == 0) return;
        close_slot_units(static_cast<std::int16_t>(found));
        JOBTCM.table[static_cast<std::size_t>(found - 1)] = -1;
        if (op == 6) {
            std::int16_t unit = -1;
            delete_file(NUMTB, 3, unit);
        }
        return;
    }
    if (op == 4) {  // delete: through the units the files are open on, when they are
        clear_slot_for_reuse();
        for (std::int16_t kind = 1; kind <= 3; ++kind) {
            std::int16_t unit = found > 0 ? slot_unit(found, kind) : -1;
            delete_file(NUMTB, kind, unit);
            if (found > 0) slot_unit(found, kind) = -1;
        }
        if (found > 0) JOBTCM.table[static_cast<std::size_t>(found - 1)] = -1;
        table_of_slot = -1;
        return;
    }
    if (op == 2) {  // create
        if (found > 0) {
            fail(" IS OPEN");
            return;
        }
        clear_slot_for_reuse();
        std::array<std::int16_t, 3> units = {-1, -1, -1};
        for (std::int16_t kind = 1; kind <= 3; ++kind) {
            std::array<std::int16_t, 4> name{};
            std::int16_t lrec = 0, ier = 0;
            PALNM(NUMTB, kind, name, lrec);
            delete_if_empty(NUMTB, kind);
            PALVC(3, name, 8, units[static_cast<std::size_t>(kind - 1)], lrec, ier);
            if (ier != 0) {
                // A failed create takes back what it made, and says what
                // kept it from making the table.
                for (std::int16_t made = 1; made < kind; ++made) delete_file(NUMTB, made, units[static_cast<std::size_t>(made - 1)]);
                IERSW = 2;
                fail(ier == kExists ? " NOT NEW" : " FAILED", job_file_text(NUMTB, kind, open_failure(ier, true)));
                return;
            }
        }
        for (int kind = 1; kind <= 3; ++kind) slot_unit(NPOS, kind) = units[static_cast<std::size_t>(kind - 1)];
        table_of_slot = NUMTB;
        return;
    }

    // Open (1, 5 and any other operation).
    if (found == NPOS) return;
    if (found > 0 && found == JOBCM.slot && RUNCM.run_switch == 0) {
        // The current job's table stays in its slot: opening it for a
        // command (as the source of a copy) is refused.
        IERSW = kTableRefused;
        table_failure(" NO OPEN", NUMTB, "THIS RUN IS ALREADY USING TABLE " + std::to_string(NUMTB));
        return;
    }
    clear_slot_for_reuse();
    if (found > 0) {  // open in another slot: its units move here
        for (int kind = 1; kind <= 3; ++kind) {
            slot_unit(NPOS, kind) = slot_unit(found, kind);
            slot_unit(found, kind) = -1;
        }
        JOBTCM.table[static_cast<std::size_t>(found - 1)] = -1;
        table_of_slot = NUMTB;
        return;
    }
    // A table that is there but cannot be used is refused with what is
    // wrong, also when the caller asked for no message: it is never taken
    // for a missing table (which a start of a run would make anew). The
    // files stay as they are: a station file made for it is taken back.
    auto refuse = [&](const std::string& reason, bool new_station_file) {
        IERSW = kTableRefused;
        table_failure(" NO OPEN", NUMTB, reason);
        if (new_station_file) delete_file(NUMTB, 3, slot_unit(NPOS, 3));
        free_slot(NPOS);
    };
    for (std::int16_t kind = 1; kind <= 3; ++kind) {
        std::array<std::int16_t, 4> name{};
        std::int16_t lrec = 0, ier = 0;
        PALNM(NUMTB, kind, name, lrec);
        std::int16_t& unit = slot_unit(NPOS, kind);
        PALVC(1, name, 8, unit, lrec, ier);
        if (ier == 0 && empty_job_file(unit)) {  // read as absent
            std::int16_t closed = 0;
            PALVC(4, {}, 0, unit, 0, closed);
            ier = kNotFound;
        }
        if (ier == 0) continue;
        unit = -1;
        if (op == 5) {
            IERSW = 2;
            table_of_slot = NUMTB;
            return;
        }
        if (kind == 1 && ier == kNotFound) {  // no table of that number
            IERSW = 2;
            fail(" NO OPEN", job_file_text(NUMTB, kind, open_failure(ier, false)));
            free_slot(NPOS);
            return;
        }
        if (kind == 3 && ier == kNotFound) {  // a missing station file is made anew
            delete_if_empty(NUMTB, kind);
            PALVC(3, name, 8, unit, lrec, ier);
            if (ier == 0) {
                IERSW = 3;
                continue;
            }
            unit = -1;
            return refuse(job_file_text(NUMTB, kind, open_failure(ier, true)), false);
        }
        return refuse(job_file_text(NUMTB, kind, ier == kNotFound ? "IS MISSING" : open_failure(ier, false)), false);
    }
    if (op != 5) {
        const bool new_station_file = IERSW == 3;
        const std::string fault = table_fault(NPOS, NUMTB, new_station_file);
        if (!fault.empty()) return refuse(fault, new_station_file);
    }
    table_of_slot = NUMTB;
}

void PALD1(std::int16_t ISWOP, std::int16_t MFILE, std::int16_t NREC, std::int16_t& INTGR) {
    if (ISWOP == 2) {
        write_record(MFILE, NREC + 1, rt::le::encode(figure_fields, INTGR));
    } else {
        read_fields(MFILE, NREC + 1, kFigureRecordBytes, figure_fields, INTGR);
    }
}

void PALSZ(std::int16_t ISWFC, std::int16_t NPOS, std::int16_t ISZDS, std::int16_t& ISIZE) {
    const std::int16_t fig = job_unit(NPOS, 1);
    const std::int16_t size_record = static_cast<std::int16_t>(ISWFC + 4);
    std::int16_t size = figure_record(NPOS, size_record);
    while (size < ISZDS) {
        ++size;
        if (ISWFC == 1) {
            std::int16_t zero = 0;
            PALD1(2, fig, static_cast<std::int16_t>(size + 10), zero);
        } else {
            write_coordinates(job_unit(NPOS, 2), size, CoordinateRecord{});
        }
    }
    std::int16_t value = ISZDS;
    PALD1(2, fig, static_cast<std::int16_t>(size_record - 1), value);
    if (is_current(NPOS)) (ISWFC == 1 ? JOBCM.LFGAD : JOBCM.LCDAD) = ISZDS;
    ISIZE = ISZDS;
}

void copy_job_file(std::int16_t FROM, std::int16_t TO, std::int16_t KIND, std::int16_t FIRST) {
    const std::int16_t lengths[3] = {kFigureRecordBytes, kCoordinateRecordBytes, kStationRecordBytes};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(lengths[KIND - 1]));
    const int from = job_unit(FROM, KIND), to = job_unit(TO, KIND);
    for (int r = FIRST;; ++r) {
        int status = rt::read_direct(from, r, bytes);
        if (status == rt::IOS_PAST_END) break;  // the end of the source file
        if (status != rt::IOS_OK) rt::io_failure("read", kJobFile);
        write_record(to, r, bytes);
    }
}

void put_table_on_disk(std::int16_t NPOS) {
    for (std::int16_t kind = 1; kind <= 3; ++kind)
        if (rt::flush_to_disk(job_unit(NPOS, kind)) != rt::IOS_OK) rt::io_failure("written", kJobFile);
}

void write_station_header(std::int16_t NPOS, std::int16_t LSTAD) {
    StationHeader h;
    h.table = JOBTCM.table[static_cast<std::size_t>(NPOS - 1)];
    h.owner = {figure_record(NPOS, kRecOwner1), figure_record(NPOS, kRecOwner2)};
    h.LSTAD = LSTAD;
    write_record(job_unit(NPOS, 3), 1, rt::le::encode(station_header_fields, h));
    if (is_current(NPOS)) JOBCM.LSTAD = LSTAD;
}

void PALPD(std::int16_t ISWOP, std::int16_t ISW2, std::int16_t NPOS, std::int16_t& IEXSW) {
    auto& P = PNTCM;
    IEXSW = 1;
    if (ISWOP < 0) P.NBF = 0;
    const int op = std::abs(static_cast<int>(ISWOP));
    const bool reporting = ISW2 != 1;
    if (!((P.NBF >= 1 && P.NBF <= LIMTCM.highest_point) || (P.NBF == 0 && ISWOP < 0))) {
        report_point(" INVALID  ");  // an invalid number is always reported
        IEXSW = 2;
        set_point_null(P);
        return;
    }
    const std::int16_t cu = job_unit(NPOS, 2);
    const std::int16_t su = job_unit(NPOS, 3);
    const bool within = P.NBF <= highest_point(NPOS);
    CoordinateRecord old;
    std::int16_t index = -1;  // the stored station-record index
    if (within) {
        old = read_coordinates(cu, P.NBF);
        index = P.NBF == 0 ? std::int16_t{-1} : old.words[0];
    }
    // A record rewritten as null keeps its station record, with nulls.
    auto write_null_record = [&] {
        CoordinateRecord null_record;
        if (index > 0) {
            null_record.words[0] = index;
            write_station(su, index, StationRecord{P.NBF, kNull, kNull, kNull});
        }
        write_coordinates(cu, P.NBF, null_record);
    };

    if (op == 2) {  // write
        if (!within) {
            std::int16_t size = 0;
            PALSZ(2, NPOS, P.NBF, size);
        }
        if (reporting && within && defined(old.x) && defined(old.y) && (old.x != P.x || old.y != P.y)) {
            // A change is no error: it is shown under the warning banner, and
            // the previous elevation only when there was one.
            report_point(" CHANGED  ", 0);
            std::array<double, 2> out{};
            std::array<std::int16_t, 8> codes{};
            KZFCD({old.x, old.y}, {JOBCM.origin_x, JOBCM.origin_y}, {CONVCM.horizontal_sign, CONVCM.vertical_sign},
                  CONVCM.coordinate_order, out, codes, 10);
            PALHD(0, 2);
            if (defined(old.elevation)) {
                rt::checked::write_formatted(LINECM.MOUT, "(10X,'PREVIOUS VALUE WAS',/8X,2(1X,F14.4),3X,F11.4)",
                                             {out[0], out[1], old.elevation});
            } else {
                rt::checked::write_formatted(LINECM.MOUT, "(10X,'PREVIOUS VALUE WAS',/8X,2(1X,F14.4))",
                                             {out[0], out[1]});
            }
        }
        if (!defined(P.station)) {
            P.offset = P.vc_length = kNull;
            P.spare = {-1, -1, -1};
        }
        if (index > 0) {
            write_station(su, index, StationRecord{P.NBF, P.station, P.offset, P.vc_length});
            P.ISTAD = index;
        } else if (defined(P.station)) {
            std::int16_t lstad = static_cast<std::int16_t>(highest_station(NPOS) + 1);
            write_station_header(NPOS, lstad);
            write_station(su, lstad, StationRecord{P.NBF, P.station, P.offset, P.vc_length});
            P.ISTAD = lstad;
        } else {
            P.ISTAD = -1;
        }
        write_coordinates(cu, P.NBF, CoordinateRecord{P.x, P.y, P.elevation, {P.ISTAD, -1, -1, -1}});
        return;
    }
    if (op == 3) {  // clear
        set_point_null(P);
        if (within) write_null_record();
        return;
    }

    // Read.
    if (within) {
        P.x = old.x;
        P.y = old.y;
        P.elevation = old.elevation;
        P.ISTAD = index;
        P.spare = {old.words[1], old.words[2], old.words[3]};
        StationRecord s;
        if (index > 0) s = read_station(su, index);
        P.station = s.station;
        P.offset = s.offset;
        P.vc_length = s.vc_length;
        if (defined(P.x) || defined(P.y) || defined(P.elevation) || defined(P.station) || defined(P.offset) ||
            defined(P.vc_length))
            return;
    }
    IEXSW = 2;
    if (reporting) report_point(" UNDEFINED");
    set_point_null(P);
    if (within) write_null_record();
}

void KZGET(std::int16_t NGET, double& XGET, double& YGET) {
    PNTCM.NBF = static_cast<std::int16_t>(std::abs(static_cast<int>(NGET)));
    std::int16_t iex = 0;
    PALPD(1, NGET >= 0 ? 2 : 1, JOBCM.slot, iex);
    XGET = PNTCM.x;
    YGET = PNTCM.y;
}

void KZPUT(std::int16_t N, double X, double Y) {
    auto& P = PNTCM;
    P.NBF = static_cast<std::int16_t>(std::abs(static_cast<int>(N)));
    set_point_null(P);
    P.x = X;
    P.y = Y;
    std::int16_t iex = 0;
    PALPD(2, N >= 0 ? 2 : 1, JOBCM.slot, iex);
}

void KZPCD(std::int16_t N) {
    // A number that names no point has no line; the store reported it when
    // the point was to be stored, and a bad datum is reported once.
    if (const int n = std::abs(static_cast<int>(N)); n < 1 || n > LIMTCM.highest_point) return;
    double x = 0.0, y = 0.0;
    KZGET(N, x, y);  // a negative N reads silently
    if (!defined(x) || LINECM.listing_switch < 0) return;
    std::array<double, 2> out{};
    std::array<std::int16_t, 8> codes{};
    KZFCD({x, y}, {JOBCM.origin_x, JOBCM.origin_y}, {CONVCM.horizontal_sign, CONVCM.vertical_sign},
          CONVCM.coordinate_order, out, codes, 1);
    PALHD(0, 2);
    std::int16_t number = static_cast<std::int16_t>(std::abs(static_cast<int>(N)));
    if (defined(PNTCM.elevation)) {
        rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,2(1X,F15.4),3X,F11.4,/,1X)",
                                     {number, out[0], out[1], PNTCM.elevation});
    } else {
        rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,2(1X,F15.4),/,1X)", {number, out[0], out[1]});
    }
}

void PALPG(std::int16_t N, double& X, double& Y, double& EL, double& STA, double& OFF, double& VCL, std::int16_t& IER) {
    PNTCM.NBF = N;
    PALPD(1, 2, JOBCM.slot, IER);
    X = PNTCM.x;
    Y = PNTCM.y;
    EL = PNTCM.elevation;
    STA = PNTCM.station;
    OFF = PNTCM.offset;
    VCL = PNTCM.vc_length;
}

void PALPP(std::int16_t N, double X, double Y, double EL, double STA, double OFF, double VCL, std::int16_t& IER) {
    auto& P = PNTCM;
    P.NBF = N;
    P.x = X;
    P.y = Y;
    P.elevation = EL;
    P.station = STA;
    P.offset = defined(STA) ? OFF : kNull;
    P.vc_length = defined(STA) ? VCL : kNull;
    P.ISTAD = -1;
    P.spare = {-1, -1, -1};
    PALPD(2, 2, JOBCM.slot, IER);
}

void KZINT() {
    INTRCM.go_on = static_cast<std::int16_t>(INTRCM.go_on - INTRCM.pending);
    INTRCM.pending = 0;
}

namespace {

std::vector<std::int16_t> read_figure_entries(int unit, std::size_t count) {
    std::vector<std::uint8_t> bytes(count * kFigureRecordBytes);
    if (count > 0) rt::checked::read_direct_records(unit, kFirstEntryRecord, bytes, kJobFile);
    std::vector<std::int16_t> entries(count);
    for (std::size_t k = 0; k < count; ++k)
        rt::le::decode(std::span<const std::uint8_t>(bytes).subspan(k * kFigureRecordBytes, kFigureRecordBytes),
                       figure_fields, entries[k]);
    return entries;
}

// Makes the mirror hold at least COUNT entries of the unit's figure file.
void mirror_figure_entries(int unit, std::size_t count) {
    if (!(mirror.holds(unit) && !mirror.lent && mirror.entries.size() >= count))
        mirror.hold(unit, read_figure_entries(unit, count));
}

}  // namespace

std::vector<std::int16_t> figure_entries(std::int16_t NPOS, int last) {
    const std::size_t count = static_cast<std::size_t>(std::max(last, 0));
    const int unit = job_unit(NPOS, 1);
    if (mirror.lent && mirror.unit == unit) return read_figure_entries(unit, count);  // as the file holds them
    mirror_figure_entries(unit, count);
    return std::vector<std::int16_t>(mirror.entries.begin(), mirror.entries.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::int16_t> lend_figure_entries(std::int16_t NPOS, int last) {
    const std::size_t count = static_cast<std::size_t>(std::max(last, 0));
    const int unit = job_unit(NPOS, 1);
    mirror_figure_entries(unit, count);
    std::vector<std::int16_t> entries = std::move(mirror.entries);
    mirror.entries.clear();
    mirror.lent_count = entries.size() == count ? count : 0;  // 0: more were held, the return rebuilds
    entries.resize(count);
    mirror.lent_last = count > 0 ? entries[count - 1] : std::int16_t{0};
    mirror.lent = true;
    return entries;
}

void return_figure_entries(std::int16_t NPOS, std::vector<std::int16_t>&& entries, int first_changed) {
    const int unit = job_unit(NPOS, 1);
    if (!mirror.lent || !mirror.holds(unit)) {
        mirror.unit = -1;
        return;
    }
    const std::size_t count = entries.size();
    if (count == 0 || mirror.lent_count == 0 || count != mirror.lent_count || first_changed < static_cast<int>(count)) {
        mirror.hold(unit, std::move(entries));  // more than the last entry changed: the places anew
        return;
    }
    mirror.entries = std::move(entries);
    mirror.lent = false;
    if (first_changed == static_cast<int>(count)) {  // a figure stored anew: its end entry at W
        mirror.note(count - 1, mirror.lent_last, false);
        mirror.note(count - 1, mirror.entries[count - 1], true);
    }
}

int figure_end_entry(std::int16_t NPOS, std::int16_t mark, int last) {
    if (!mirror.holds(job_unit(NPOS, 1)) ||
        (mirror.lent ? mirror.lent_count : mirror.entries.size()) < static_cast<std::size_t>(std::max(last, 0)))
        return -1;
    const auto it = mirror.ends.find(mark);
    if (it == mirror.ends.end() || it->second.empty() || *it->second.begin() > last) return 0;
    return *it->second.begin();
}

std::int16_t figure_record(std::int16_t NPOS, std::int16_t RECORD) {
    std::int16_t v = 0;
    PALD1(1, job_unit(NPOS, 1), static_cast<std::int16_t>(RECORD - 1), v);
    return v;
}

void set_figure_record(std::int16_t NPOS, std::int16_t RECORD, std::int16_t VALUE) {
    PALD1(2, job_unit(NPOS, 1), static_cast<std::int16_t>(RECORD - 1), VALUE);
}

}  // namespace palvik
