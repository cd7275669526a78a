// Template and surface files: their 20-byte records, the template commands
// (PALTE), the surface commands (PALSE) and the listing of either (PALLT).
// A file is built by appending records; a close sorts and cleans it by
// writing it anew through a rewrite file that then takes its name.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "palvik/vertical/templates.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr std::int16_t kSectionRecordBytes = 20;
// Stations and offsets from here on are never selected by a close.
constexpr double kNeverSelected = 1.0E10;
// Joint numbers must be below this.
constexpr std::int16_t kJointLimit = 100;

// Header words (0-based): the kind letter, NTMEQ, the record count, the
// station count, the record length, the profile joint.
constexpr std::size_t kCount = 2, kStations = 3, kProfileJoint = 5;

const std::int16_t kHeadWord = a1_words<1>("S")[0];

// The station head record: bytes 0-1, station 2-9, joint 10-11, four
// reserved words 12-19.
constexpr auto head_fields = [](auto& io, auto& r) {
    io.i16(r.word);
    io.f64(r.value);
    io.i16(r.joint);
    for (auto& w : r.spare) io.i16(w);
};

// The lane or surface point record: bytes 0-1, width or offset 2-9, slope or
// elevation 10-17, reserved 18-19.
constexpr auto item_fields = [](auto& io, auto& r) {
    io.i16(r.word);
    io.f64(r.value);
    io.f64(r.second);
    io.unused(2);
};

SectionFileState& state_of(bool is_template) {
    return is_template ? static_cast<SectionFileState&>(TMPCM) : static_cast<SectionFileState&>(SRFCM);
}

std::string_view kind_name(bool is_template) { return is_template ? "template file" : "surface file"; }

void error_line(std::string_view layout) {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, layout, {});
}

void close_section_file(SectionFileState& state) {
    std::int16_t ier = 0;
    if (state.unit >= kFirstFileUnit) PALVC(4, {}, 0, state.unit, 0, ier);
    state.unit = -1;
}

void write_header(const SectionFileState& state, bool is_template) {
    rt::checked::write_direct(state.unit, 1, rt::le::encode(section_header_fields, state), kind_name(is_template));
}

// Opens the file named by text 1 (its name typed at the column of field
// NAME_FIELD) as the open file of the kind; false, with the message, when it
// cannot be opened or is not of the kind.
bool open_named(bool is_template, int name_field) {
    auto& D = DATACM;
    SectionFileState& state = state_of(is_template);
    close_section_file(state);
    std::int16_t unit = -1, ier = 0;
    PALVC(1, D.text1, D.length1, unit, kSectionRecordBytes, ier);
    if (ier != 0) {
        std::vector<std::int16_t> typed;
        const int col = static_cast<int>(D.rdata(name_field));
        for (int i = 0; i < D.length1; ++i)
            typed.push_back(col + i >= 1 && col + i <= 80 ? LINECM.line(col + i) : kBlankWord);
        PALER(1);
        file_line("(2X,33A1)", typed, " DOES NOT EXIST");
        return false;
    }
    // Any file may be named: one too short for its first record, or for
    // the records its header counts, is not of the kind either.
    state.unit = unit;
    if (!read_section_header(unit, is_template, state)) {
        close_section_file(state);
        error_line(is_template ? "(2X,'FILE IS NOT A TEMPLATE FILE')" : "(2X,'FILE IS NOT A SURFACE FILE')");
        return false;
    }
    state.name = D.text1;
    state.name_length = D.length1;
    return true;
}

// The file a command works on: the named one, or the open one.
bool choose_file(bool is_template, bool named, int name_field, std::string_view none_open) {
    if (named) return open_named(is_template, name_field);
    if (state_of(is_template).unit >= 0) return true;
    error_line(none_open);
    return false;
}

void append(bool is_template, const SectionRecord& r) {
    SectionFileState& state = state_of(is_template);
    ++state.header[kCount];
    rt::checked::write_direct(state.unit, state.header[kCount] + 1, encode_section_record(r), kind_name(is_template));
    if (r.head()) ++state.header[kStations];
    if (is_template) TMPCM.last_joint = r.head() ? r.joint : r.word;
    write_header(state, is_template);
}

// Appends a command's records, or none of them when the file's 16-bit
// record numbers cannot hold them all (a counted error that names the file).
void append_all(bool is_template, const std::vector<SectionRecord>& records) {
    if (state_of(is_template).header[kCount] + static_cast<long>(records.size()) > kMostSectionRecords)
        return error_line(is_template ? "(2X,'TEMPLATE FILE FULL')" : "(2X,'SURFACE FILE FULL')");
    for (const SectionRecord& r : records) append(is_template, r);
}

void station_message(std::string_view layout, double sta) {
    PALER(1);
    const StationText text = station_text(sta);
    rt::checked::write_formatted(LINECM.MOUT, layout, {rt::Item::words(text)});
}

// The index of the first station head record at STA exactly, or -1.
int find_station(const std::vector<SectionRecord>& records, double sta) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].head() && records[i].value == sta) return static_cast<int>(i);
    return -1;
}

// Whether the record after I is a data record of the station (not a head).
bool has_item_after(const std::vector<SectionRecord>& records, std::size_t i) {
    return i + 1 < records.size() && !records[i + 1].head();
}

// The last step of a close: the kept records go to the rewrite file, the
// old file is deleted and the rewrite file takes its name. With no station
// kept the old file is deleted and nothing remains. A rewrite file left by a
// close whose rename failed holds the only copy of that file's data and is
// never deleted here: the close is refused until the user has dealt with it.
void rewrite(bool is_template, const std::vector<SectionRecord>& kept, std::int16_t stations) {
    SectionFileState& state = state_of(is_template);
    const std::array<std::int16_t, 4> rewrite_name = packed<4>(is_template ? "KZTMPLKZ" : "KZSURFKZ");
    std::int16_t ier = 0;
    if (stations == 0) {
        PALVC(6, state.name, state.name_length, state.unit, 0, ier);
        state.unit = -1;
        return;
    }
    std::int16_t unit = -1;
    PALVC(1, rewrite_name, 8, unit, kSectionRecordBytes, ier);
    if (ier == 0) {
        PALVC(4, {}, 0, unit, 0, ier);
        error_line(is_template ? "(2X,'KZTMPLKZ EXISTS, FILE NOT CLOSED')" : "(2X,'KZSURFKZ EXISTS, FILE NOT CLOSED')");
        return;
    }
    PALVC(3, rewrite_name, 8, unit, kSectionRecordBytes, ier);
    if (ier != 0) {
        error_line(is_template ? "(2X,'KZTMPLKZ NOT CREATED, FILE NOT CLOSED')"
                               : "(2X,'KZSURFKZ NOT CREATED, FILE NOT CLOSED')");
        return;
    }
    SectionFileState out = state;
    out.unit = unit;
    out.header[kCount] = static_cast<std::int16_t>(kept.size());
    out.header[kStations] = stations;
    // Words 6 to 8 of a template header are kept; the rest is reserved.
    for (std::size_t w = is_template ? 8 : 5; w < 10; ++w) out.header[w] = 0;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const SectionRecord& r = kept[i];
        if (r.head()) {
            if (is_template)
                trace("(2X,'STATION REC ',A1,2X,F12.3,I5)", {"S", r.value, r.joint});
            else
                trace("(2X,'STATION REC ',F12.3)", {r.value});
        } else if (is_template) {
            trace("(2X,'LANE RECORD ',I4,2F11.3)", {r.word, r.value, r.second});
        } else {
            trace("(2X,'PT REC ',2F11.3)", {r.value, r.second});
        }
        bytes = encode_section_record(r);
        rt::checked::write_direct(unit, static_cast<int>(i) + 2, bytes, kind_name(is_template));
    }
    write_header(out, is_template);
    if (is_template)
        trace("(2X,'HEADER RECORD NTREC=',I5,', NTMPL=',I5)", {out.header[kCount], out.header[kStations]});
    else
        trace("(2X,'HDR REC NSREC=',I5,', NSCTN=',I5)", {out.header[kCount], out.header[kStations]});
    PALVC(4, {}, 0, unit, 0, ier);

    std::string old_name, new_name;
    A2STRN(state.name, state.name_length, old_name);
    A2STRN(rewrite_name, 8, new_name);
    PALVC(6, state.name, state.name_length, state.unit, 0, ier);
    state.unit = -1;
    std::int16_t status = 0;
    RENAME(new_name, old_name, status);
    if (status != 0)
        error_line(is_template ? "(2X,'FILE NOT RENAMED, ITS DATA ARE IN KZTMPLKZ')"
                               : "(2X,'FILE NOT RENAMED, ITS DATA ARE IN KZSURFKZ')");
}

// The template close: stations in increasing order, of a repeated station
// the later entry (with lanes) alone, its lanes in increasing JT, of a
// repeated joint the later lane; a station without a lane at the profile
// joint is dropped with a warning. DELETING, when given, drops that station.
void template_close(const double* deleting) {
    SectionFileState& state = TMPCM;
    if (state.header[kStations] <= 0) return rewrite(true, {}, 0);
    const std::vector<SectionRecord> records = read_section_records(state);
    std::map<double, std::size_t> latest;  // station -> its last head record with lanes
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SectionRecord& r = records[i];
        if (!r.head() || r.value >= kNeverSelected || (deleting && r.value == *deleting)) continue;
        if (has_item_after(records, i)) latest[r.value] = i;
    }
    std::vector<SectionRecord> kept;
    std::int16_t stations = 0;
    for (const auto& [sta, head] : latest) {
        std::map<std::int16_t, SectionRecord> lanes;  // by JT, the later lane winning
        for (std::size_t i = head + 1; i < records.size() && !records[i].head(); ++i)
            if (records[i].word >= 0 && records[i].word < kJointLimit) lanes[records[i].word] = records[i];
        if (!lanes.count(state.header[kProfileJoint])) {
            PALER(0);
            const StationText text = station_text(sta);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'STA',16A1,' HAS NO PROFILE JT AND WAS DELETED')",
                                         {rt::Item::words(text)});
            continue;
        }
        kept.push_back(records[head]);
        for (const auto& [jt, lane] : lanes) kept.push_back(lane);
        ++stations;
    }
    rewrite(true, kept, stations);
}

// The surface close: stations in increasing order, every entry of a station
// merged into one (a repeated offset keeping the later point), its points in
// increasing offset. DELETING, when given, drops that station.
void surface_close(std::vector<SectionRecord> records, const double* deleting) {
    SectionFileState& state = SRFCM;
    if (state.header[kStations] <= 0) return rewrite(false, {}, 0);
    std::map<double, std::map<double, SectionRecord>> sections;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SectionRecord& r = records[i];
        if (!r.head() || r.value >= kNeverSelected || (deleting && r.value == *deleting)) continue;
        if (!has_item_after(records, i)) continue;
        auto& points = sections[r.value];
        for (std::size_t j = i + 1; j < records.size() && !records[j].head(); ++j)
            if (records[j].value < kNeverSelected) points[records[j].value] = records[j];
    }
    std::vector<SectionRecord> kept;
    for (const auto& [sta, points] : sections) {
        kept.push_back(SectionRecord::station(sta, 0));
        for (const auto& [offset, p] : points) kept.push_back(p);
    }
    rewrite(false, kept, static_cast<std::int16_t>(sections.size()));
}

// Whether field I holds a given file name.
bool name_given(int i) { return DATACM.ND >= i && DATACM.rdata(i) > 0.0; }

// Whether field I was decoded as this line's quoted text 1 (a field that
// falls back to a text when it is not a number): its value is then the
// column after the opening quote, and text 1 stands there. Text 1 is only
// cleared when a text field is decoded, so a name left by an earlier
// command must not be taken for one.
bool text_in_field(int i) {
    const auto& D = DATACM;
    const double col = D.RDATA[static_cast<std::size_t>(i - 1)];
    if (D.ND < i || D.length1 <= 0 || col != std::floor(col) || col < 2.0 || col + D.length1 - 1 > 80.0) return false;
    const int c = static_cast<int>(col);
    if (!is_quote(LINECM.line(c - 1))) return false;
    std::vector<std::int16_t> typed(static_cast<std::size_t>(D.length1));
    for (int k = 0; k < D.length1; ++k) typed[static_cast<std::size_t>(k)] = LINECM.line(c + k);
    std::vector<std::int16_t> stored(2 * D.text1.size());
    UNPAC(D.text1, 1, static_cast<int>(D.text1.size()), stored, 1);
    return std::equal(typed.begin(), typed.end(), stored.begin());
}

}  // namespace

bool SectionRecord::head() const { return word == kHeadWord; }

SectionRecord SectionRecord::station(double sta, std::int16_t joint) {
    SectionRecord r;
    r.word = kHeadWord;
    r.value = sta;
    r.joint = joint;
    return r;
}

SectionRecord SectionRecord::lane(std::int16_t jt, double width, double slope) {
    SectionRecord r;
    r.word = jt;
    r.value = width;
    r.second = slope;
    return r;
}

SectionRecord SectionRecord::point(double offset, double elevation) {
    SectionRecord r;
    r.word = kBlankWord;
    r.value = offset;
    r.second = elevation;
    return r;
}

std::vector<std::uint8_t> encode_section_record(const SectionRecord& r) {
    std::vector<std::uint8_t> bytes = r.head() ? rt::le::encode(head_fields, r) : rt::le::encode(item_fields, r);
    bytes.resize(kSectionRecordBytes, 0);
    return bytes;
}

SectionRecord decode_section_record(std::span<const std::uint8_t> bytes) {
    SectionRecord r;
    rt::le::decode(bytes, head_fields, r);
    if (!r.head()) {
        r = {};
        rt::le::decode(bytes, item_fields, r);
    }
    return r;
}

std::vector<SectionRecord> read_section_records(const SectionFileState& state) {
    std::vector<SectionRecord> records;
    const int count = std::max<int>(state.header[kCount], 0);
    records.reserve(static_cast<std::size_t>(count));
    std::array<std::uint8_t, kSectionRecordBytes> bytes{};
    const bool is_template = &state == static_cast<const SectionFileState*>(&TMPCM);
    for (int i = 0; i < count; ++i) {
        rt::checked::read_direct(state.unit, i + 2, bytes, kind_name(is_template));
        records.push_back(decode_section_record(bytes));
    }
    return records;
}

bool read_section_header(int unit, bool is_template, SectionFileState& state) {
    std::array<std::uint8_t, kSectionRecordBytes> bytes{};
    if (rt::read_direct(unit, 1, bytes) != 0) return false;
    rt::le::decode(bytes, section_header_fields, state);
    if (state.header[0] != a1_words<1>(is_template ? "T" : "S")[0]) return false;
    // Every record counted is there and holds numbers: a NaN or an infinity
    // makes the record damaged.
    for (int i = 0; i < state.header[kCount]; ++i) {
        if (rt::read_direct(unit, i + 2, bytes) != 0) return false;
        const SectionRecord r = decode_section_record(bytes);
        if (!std::isfinite(r.value) || !std::isfinite(r.second)) return false;
    }
    return true;
}

void PALTE() {
    auto& D = DATACM;
    trace("(' +PALTE ENTRY+ NMCMD=',I4)", {D.NMCMD});
    constexpr std::string_view kNotSpecified = "(2X,'TEMPLATE FILE NOT SPECIFIED')";
    const auto out_of_range = [](std::int16_t jt) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'JT',I6,' OUTSIDE THE RANGE 1-99')", {jt});
    };
    if (D.NMCMD == cmd::kTemplateStation) {
        if (choose_file(true, name_given(4), 4, kNotSpecified)) {
            const std::int16_t jt = static_cast<std::int16_t>(std::clamp(D.rdata(2), -32768.0, 32767.0));
            if (jt < 1 || jt >= kJointLimit) {
                out_of_range(jt);
                D.NCDSV = 0;
            } else {
                append_all(true, {SectionRecord::station(D.rdata(1), jt)});
            }
        }
    } else if (D.NMCMD == cmd::kLanes) {
        if (choose_file(true, false, 0, kNotSpecified)) {
            std::vector<SectionRecord> lanes;
            for (int i = 1; i <= 9 && (i == 1 || D.ND >= i + 2); i += 4) {
                const std::int16_t jt = static_cast<std::int16_t>(std::clamp(D.rdata(i + 2), -32768.0, 32767.0));
                if (jt < 0 || jt >= kJointLimit) {
                    out_of_range(jt);
                    continue;
                }
                lanes.push_back(SectionRecord::lane(jt, std::fabs(D.rdata(i)), D.rdata(i + 1)));
            }
            append_all(true, lanes);
        }
    } else if (D.NMCMD == cmd::kCloseTemplateFile) {
        if (choose_file(true, false, 0, "(2X,'NO TEMPLATE FILE IS OPEN')")) template_close(nullptr);
    } else if (D.NMCMD == cmd::kDeleteTemplateStation) {
        if (choose_file(true, name_given(3), 3, kNotSpecified)) {
            const double sta = D.rdata(1);
            if (find_station(read_section_records(TMPCM), sta) < 0)
                station_message("(2X,'STA',16A1,' IS NOT IN THE SPECIFIED FILE')", sta);
            else
                template_close(&sta);
        }
    }
    trace("(' +PALTE EXIT+')");
}

void PALSE() {
    auto& D = DATACM;
    trace("(' +PALSE ENTRY+ NMCMD=',I4)", {D.NMCMD});
    constexpr std::string_view kNotSpecified = "(2X,'NO SURFACE FILE WAS SPECIFIED')";
    int found_record = 0;
    // The station head when given, and the points from field FIRST on.
    const auto add_points = [&](std::vector<SectionRecord> records, int first) {
        for (int i = first; i <= 10 && D.ND >= i + 1; i += 3) records.push_back(SectionRecord::point(D.rdata(i), D.rdata(i + 1)));
        append_all(false, records);
    };
    if (D.NMCMD == cmd::kSurfaceStation && D.NCDSV == -cmd::kSurfaceStation) {
        // A data line continuing the station entered last; with no file
        // open (the station line failed) nothing is written.
        D.NCDSV = cmd::kSurfaceStation;
        if (SRFCM.unit >= 0) add_points({}, 1);
    } else if (D.NMCMD == cmd::kSurfaceStation) {
        if (choose_file(false, name_given(2), 2, kNotSpecified)) {
            add_points({SectionRecord::station(D.rdata(1), 0)}, 4);
        }
    } else if (D.NMCMD == cmd::kDeleteSurfacePoint) {
        // Point mode: field 3 holds the offset (a name there is a text).
        const bool point_mode = D.ND >= 5 || (D.ND >= 3 && !text_in_field(3));
        const bool named = point_mode ? name_given(5) : text_in_field(3);
        if (choose_file(false, named, point_mode ? 5 : 3, kNotSpecified)) {
            std::vector<SectionRecord> records = read_section_records(SRFCM);
            const double sta = D.rdata(1);
            const int head = find_station(records, sta);
            if (head < 0) {
                station_message("(2X,'STA',16A1,' IS NOT IN THE SPECIFIED FILE')", sta);
            } else if (!point_mode) {
                surface_close(std::move(records), &sta);
            } else {
                const double offset = D.rdata(3);
                for (std::size_t i = static_cast<std::size_t>(head) + 1; i < records.size() && !records[i].head(); ++i) {
                    const SectionRecord& r = records[i];
                    trace("(' REC NO=',I4,', OFFM=',F12.4,/'      J=',A1,',   OFSET=',F12.4,', ELEV=',F12.4)",
                          {static_cast<int>(i) + 2, offset, " ", r.value, r.second});
                    if (r.value == offset) {
                        found_record = static_cast<int>(i) + 2;
                        break;
                    }
                }
                if (found_record == 0) {
                    PALER(1);
                    const StationText text = station_text(sta);
                    rt::checked::write_formatted(LINECM.MOUT,
                                                 "(2X,'STA',16A1,', OFFSET',F12.3,' NOT IN THE SPECIFIED FILE')",
                                                 {rt::Item::words(text), offset});
                } else {
                    SectionRecord& used = records[static_cast<std::size_t>(found_record - 2)];
                    used.value = used.second = kNull;
                    surface_close(std::move(records), nullptr);
                }
            }
        }
    } else if (D.NMCMD == cmd::kCloseSurfaceFile) {
        if (choose_file(false, false, 0, "(2X,'NO SURFACE FILE IS OPEN')"))
            surface_close(read_section_records(SRFCM), nullptr);
    }
    trace("(' +PALSE EXIT+ JSREC=',I5,' NSREC=',I5)", {found_record, SRFCM.header[kCount]});
}

void PALLT() {
    auto& D = DATACM;
    auto& L = LINECM;
    trace("(' +PALLT ENTRY+')");
    const bool is_template = D.NMCMD == cmd::kListTemplateFile;
    SectionFileState& state = state_of(is_template);
    const std::array<std::int16_t, 4> kind = packed<4>(is_template ? "TEMPLATE" : " SURFACE");
    const std::array<std::int16_t, 5> items = packed<5>(is_template ? " TEMPLATES" : " SECTIONS ");

    bool opened_here = false;
    if (!name_given(2)) {
        if (state.unit < 0) {
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,4A2,' FILE NOT SPECIFIED')", {rt::Item::words(kind)});
            trace("(' +PALLT EXIT+')");
            return;
        }
    } else {
        const bool same = state.unit >= 0 && state.name_length == D.length1 &&
                          rt::fixtext::unpack2(state.name, static_cast<std::size_t>(D.length1)) ==
                              rt::fixtext::unpack2(D.text1, static_cast<std::size_t>(D.length1));
        if (!same) {
            // The open file of the kind is closed; the named one is opened
            // just for the listing and closed after it.
            if (!open_named(is_template, 2)) {
                trace("(' +PALLT EXIT+')");
                return;
            }
            opened_here = true;
        }
    }

    std::array<std::uint8_t, kSectionRecordBytes> bytes{};
    rt::checked::read_direct(state.unit, 1, bytes, kind_name(is_template));
    rt::le::decode(bytes, section_header_fields, state);
    if (state.header[kStations] <= 0) {
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'SPECIFIED ',4A2,' FILE HAS NO',5A2)",
                                     {rt::Item::words(kind), rt::Item::words(items)});
    } else {
        PALHD(1, 1);
        rt::checked::write_formatted(L.MOUT, "(5X,'FILE HAS',I5,' RECORDS COMPRISING',I5,5A2)",
                                     {state.header[kCount], state.header[kStations], rt::Item::words(items)});
        if (is_template) {
            PALHD(0, 4);
            rt::checked::write_formatted(L.MOUT, "(5X,'THE PROFILE JT IS',I3/1X)", {state.header[kProfileJoint]});
            rt::checked::write_formatted(L.MOUT,
                                         "(19X,'JT',2(11X,'LANE',10X,'JT'),/7X,'STATION',5X,'NO',2(5X,'WIDTH',6X,"
                                         "'SLOPE',4X,'NO'))",
                                         {});
        } else {
            PALHD(1, 1);
            rt::checked::write_formatted(L.MOUT, "(7X,'STATION',3X,2(9X,'OFFSET / ELEVATION'))", {});
        }
        std::array<std::int16_t, 80> line = a1_words<80>("");
        bool started = false;
        std::int16_t first_line = 1, previous_joint = 0;
        int slot = 0;
        const auto write_line = [&] {
            PALHD(first_line, 1);
            rt::checked::write_formatted(L.MOUT, "(80A1)", {rt::Item::words(line)});
            line = a1_words<80>("");
        };
        const auto put_joint = [&](std::int16_t jt, int at) {
            std::int16_t n2 = 0;
            INTA1(jt, line, static_cast<std::int16_t>(at), n2);
        };
        for (const SectionRecord& r : read_section_records(state)) {
            if (r.head()) {
                if (started) write_line();
                started = true;
                first_line = 1;
                slot = 0;
                const StationText text = station_text(r.value);
                std::copy(text.begin(), text.end(), line.begin());
                previous_joint = r.joint;
                continue;
            }
            if (slot == 2) {
                write_line();
                first_line = 0;
                slot = 0;
            }
            const int c = slot == 0 ? 23 : 50;
            ++slot;
            started = true;
            if (is_template) put_joint(r.word, c + 20);
            RLTA1(r.second * 1000.0, 11, 3, line, c + 8);
            RLTA1(r.value * 1000.0, 11, 3, line, c - 3);
            if (is_template) {
                const std::int16_t kept = line[static_cast<std::size_t>(c - 8)];
                put_joint(previous_joint, c - 7);
                line[static_cast<std::size_t>(c - 8)] = kept;
                previous_joint = r.word;
            }
        }
        if (started) write_line();
        PALHD(1, 0);
    }
    if (opened_here) close_section_file(state);
    trace("(' +PALLT EXIT+')");
}

}  // namespace palvik
