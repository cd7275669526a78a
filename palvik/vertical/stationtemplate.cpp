/*
 * Interpolates a cross-section template between two stations of a template file, and uses the
 * result to get an elevation difference at an offset or to write whole sections to a surface file.
 * Records become stations with lanes, interpolate_template blends the two bracketing stations, and
 * the blend is then read at one offset by PALTP or turned into points by write_section. PALPI must
 * run before PALPS: it checks the input, opens both files and leaves the limits and increments in
 * DATACM, and PALPS steps through them and closes the files according to IGOSW. The open files are
 * shared through TMPCM and SRFCM, where a unit of -1 means none.
 */
#include "palvik/vertical/stationtemplate.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "palvik/vertical/profile.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// One length serves template and surface files, both when they are opened and as the size of the
// header buffers.
constexpr std::int16_t kSectionRecordBytes = 20;

// The index of the profile lane among LANES, or -1: the lanes below the
// profile joint are passed over, a larger JT first is a failure.
int profile_lane(const TemplateStation& s, std::int16_t pj) {
    for (std::size_t i = 0; i < s.lanes.size(); ++i) {
        // Lanes are expected in ascending JT order, since the search stops at the first JT that is
        // not below the joint. With joints 1, 3, 5 a PJ of 3 gives index 1, and a PJ of 4 stops at
        // 5 and gives -1.
        if (s.lanes[i].jt < pj) continue;
        return s.lanes[i].jt == pj ? static_cast<int>(i) : -1;
    }
    return -1;
}

// The kind fills nine two-character words, so each text passed is padded to exactly 18 characters.
void fault_line(double sta, std::string_view kind) {
    PALER(1);
    const StationText text = station_text(sta);
    const auto words = packed<9>(kind);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'STA',16A1,' HAS',9A2)",
                                 {rt::Item::words(text), rt::Item::words(words)});
}

}  // namespace

// A head record opens a station and the records after it become its lanes, until the next head.
// Lane records that come before any head are dropped, as they have no station to belong to.
std::vector<TemplateStation> template_stations(const std::vector<SectionRecord>& records, std::size_t first) {
    std::vector<TemplateStation> out;
    for (std::size_t i = first; i < records.size(); ++i) {
        const SectionRecord& r = records[i];
        if (r.head())
            out.push_back({r.value, {}});
        else if (!out.empty())
            out.back().lanes.push_back({r.word, r.value, r.second});
    }
    return out;
}

// Needs the stations in ascending order, because the scan stops at the first one past STA. On
// kInvalid the output may already hold some lanes, so it is usable only with kNone. Example:
// stations 100 and 200 with STA 125 give a fraction of 0.25, so lane widths 10 and 14 put the edge
// at 11, and slopes 2 and 4 give 2.5.
TemplateFault interpolate_template(const std::vector<TemplateStation>& stations, double STA, std::int16_t PJ,
                                   InterpolatedTemplate& out) {
    out = {};
    // The bracketing stations, in file order.
    const TemplateStation* lower = nullptr;
    const TemplateStation* upper = nullptr;
    for (const TemplateStation& s : stations) {
        const double d = s.station - STA;
        if (d < 0.0) {
            lower = &s;
        } else if (d == 0.0) {
            // An exact hit needs no neighbour, so the first and last stations can be used by
            // themselves.
            lower = upper = &s;
            break;
        } else {
            if (lower != nullptr) upper = &s;
            break;
        }
    }
    // True before the first station, after the last one, and for an empty list.
    if (lower == nullptr || upper == nullptr) return TemplateFault::kNoTemplate;
    const int pl = profile_lane(*lower, PJ);
    if (pl < 0) {
        out.failed_station = lower->station;
        return TemplateFault::kNoProfileJoint;
    }
    const int pu = profile_lane(*upper, PJ);
    if (pu < 0) {
        out.failed_station = upper->station;
        return TemplateFault::kNoProfileJoint;
    }
    // Equal stations mean an exact hit, where the division would be zero by zero.
    const double f = upper->station == lower->station ? 0.0 : (STA - lower->station) / (upper->station - lower->station);
    out.fraction = f;
    // Each side outward: the left from the profile lane itself, the right
    // from the lane after it; a side ends with either station's lanes.
    for (int s : {-1, 1}) {
        // Going left, the lane at the profile joint is the first one outward, so its inner edge is
        // the profile line at x = 0.
        int il = s < 0 ? pl : pl + 1, iu = s < 0 ? pu : pu + 1;
        double xl = 0.0, xu = 0.0;
        auto& xs = s < 0 ? out.left_x : out.right_x;
        auto& ss = s < 0 ? out.left_slope : out.right_slope;
        while (il >= 0 && iu >= 0 && il < static_cast<int>(lower->lanes.size()) &&
               iu < static_cast<int>(upper->lanes.size())) {
            const TemplateLane& a = lower->lanes[static_cast<std::size_t>(il)];
            const TemplateLane& b = upper->lanes[static_cast<std::size_t>(iu)];
            // Lanes are paired by position outward from the profile, so both stations must carry
            // the same joints for as long as both have lanes.
            if (a.jt != b.jt) return TemplateFault::kInvalid;
            // The sign s makes left edges negative. Widths are summed before blending, so each
            // stored x is a distance from the profile line and not a lane width.
            xl += s * a.width;
            xu += s * b.width;
            xs.push_back(xl + (xu - xl) * f);
            ss.push_back(a.slope + (b.slope - a.slope) * f);
            il += s;
            iu += s;
        }
    }
    return TemplateFault::kNone;
}

// Slopes are percentages taken along increasing x, so a positive slope falls away to the left:
// with slope 2, an offset of -5 inside the first left lane gives -5 * 0.01 * 2 = -0.1.
double template_difference_at(const InterpolatedTemplate& t, double OFFSET) {
    if (OFFSET == 0.0) return 0.0;
    const bool left = OFFSET < 0.0;
    const auto& xs = left ? t.left_x : t.right_x;
    const auto& ss = left ? t.left_slope : t.right_slope;
    const double s = left ? -1.0 : 1.0;
    double e = 0.0, xp = 0.0, slope = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        slope = ss[i];
        // Multiplying by s lets one test serve both sides: the lane's outer edge lies beyond the
        // offset, so only part of this lane counts.
        if (s * (xs[i] - OFFSET) > 0.0) return e + (OFFSET - xp) * 0.01 * slope;
        e += (xs[i] - xp) * 0.01 * slope;
        xp = xs[i];
        if (xs[i] == OFFSET) return e;
    }
    // Past the outermost edge the last lane's slope is carried on. A side without lanes still has
    // slope 0 and yields 0.
    return e + (OFFSET - xp) * 0.01 * slope;
}

// Yields points from left to right, one more than there are lanes, with E relative to the profile
// line. Left edges -10 and -14 with slopes 2 and 4, and a right edge at 12, give X of -14, -10, 0,
// 12, with E of -0.36, -0.2 and 0 up to the profile line.
void template_section(const InterpolatedTemplate& t, std::vector<double>& X, std::vector<double>& E) {
    X.clear();
    E.clear();
    // To the left edge, then back across every lane.
    double e = 0.0, xp = 0.0;
    // This pass stores nothing; it only finds the elevation at the far left edge, where the output
    // has to start.
    for (std::size_t i = 0; i < t.left_x.size(); ++i) {
        e += (t.left_x[i] - xp) * 0.01 * t.left_slope[i];
        xp = t.left_x[i];
    }
    X.push_back(xp);
    E.push_back(e);
    // The loop runs inward, each lane ending at the next inner edge or at 0 for the innermost,
    // which brings e back to zero there, apart from rounding.
    for (std::size_t i = t.left_x.size(); i-- > 0;) {
        const double x = i == 0 ? 0.0 : t.left_x[i - 1];
        e += (x - xp) * 0.01 * t.left_slope[i];
        xp = x;
        X.push_back(x);
        E.push_back(e);
    }
    for (std::size_t i = 0; i < t.right_x.size(); ++i) {
        e += (t.right_x[i] - xp) * 0.01 * t.right_slope[i];
        xp = t.right_x[i];
        X.push_back(xp);
        E.push_back(e);
    }
}

// IERSW is 1 on success and 2 on failure, and DEL stays 0 on failure. The template file is named
// by the first text of DATACM.
void PALTP(double STA, double OFFSET, double& DEL, std::int16_t& IERSW) {
    auto& D = DATACM;
    trace("(' +PALTP ENTRY+')");
    DEL = 0.0;
    IERSW = 2;
    // The profile line itself has no difference, so no file is opened and the template is not
    // checked.
    if (OFFSET == 0.0) {
        IERSW = 1;
        trace("(' +PALTP EXIT+ DEL=',F8.3,', IERSW=',I2)", {DEL, IERSW});
        return;
    }
    std::int16_t ier = 0;
    // An earlier call can have left its template open, and the unit number would be lost once it
    // is overwritten.
    if (TMPCM.unit >= kFirstFileUnit) PALVC(4, {}, 0, TMPCM.unit, 0, ier);
    TMPCM.unit = -1;
    std::int16_t unit = -1;
    PALVC(1, D.text1, D.length1, unit, kSectionRecordBytes, ier);
    if (ier != 0) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'SPECIFIED TEMPLATE FILE NOT FOUND')", {});
        trace("(' +PALTP EXIT+ DEL=',F8.3,', IERSW=',I2)", {DEL, IERSW});
        return;
    }
    TMPCM.unit = unit;
    TMPCM.name = D.text1;
    TMPCM.name_length = D.length1;
    if (!read_section_header(unit, true, TMPCM)) {
        PALVC(4, {}, 0, TMPCM.unit, 0, ier);
        TMPCM.unit = -1;
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'FILE IS NOT A TEMPLATE FILE')", {});
        trace("(' +PALTP EXIT+ DEL=',F8.3,', IERSW=',I2)", {DEL, IERSW});
        return;
    }
    InterpolatedTemplate t;
    const TemplateFault fault =
        interpolate_template(template_stations(read_section_records(TMPCM)), STA, TMPCM.header[5], t);
    switch (fault) {
        case TemplateFault::kNone:
            DEL = template_difference_at(t, OFFSET);
            PALVC(4, {}, 0, TMPCM.unit, 0, ier);
            TMPCM.unit = -1;
            IERSW = 1;
            break;
        // On a failure the file stays open as the template file; the next
        // call closes it.
        case TemplateFault::kNoTemplate: fault_line(STA, " NO TEMPLATE(S)   "); break;
        case TemplateFault::kNoProfileJoint: fault_line(t.failed_station, " NO PROFILE JOINT "); break;
        case TemplateFault::kInvalid: fault_line(STA, " INVALID TEMPLATES"); break;
    }
    trace("(' +PALTP EXIT+ DEL=',F8.3,', IERSW=',I2)", {DEL, IERSW});
}

namespace {

// Resetting the unit to -1 makes a second call harmless, so callers need not know whether a file
// is open.
void close_unit_of(SectionFileState& state) {
    std::int16_t ier = 0;
    if (state.unit >= kFirstFileUnit) PALVC(4, {}, 0, state.unit, 0, ier);
    state.unit = -1;
}

void message(std::int16_t level, std::string_view layout) {
    PALER(level);
    rt::checked::write_formatted(LINECM.MOUT, layout, {});
}

// PALIS on template stations already read.
void write_section(const std::vector<TemplateStation>& stations, double STA, double PREL, std::int16_t NSRFL,
                   std::int16_t& IERSW) {
    trace("(' +PALIS ENTRY+ STA=',F10.3,', PREL=',F10.3,/'  NSRFL=',I2,', NTMFL=',I2,' NTMEQ=',I3,' NTREC=',I4)",
          {STA, PREL, NSRFL, TMPCM.unit, TMPCM.header[1], TMPCM.header[2]});
    IERSW = 2;
    InterpolatedTemplate t;
    const TemplateFault fault = interpolate_template(stations, STA, TMPCM.header[5], t);
    switch (fault) {
        case TemplateFault::kNone: break;
        case TemplateFault::kNoTemplate: break;  // past the template's stations: no message
        case TemplateFault::kNoProfileJoint: fault_line(t.failed_station, " NO PROFILE JOINT "); break;
        case TemplateFault::kInvalid: fault_line(STA, " INVALID TEMPLATES"); break;
    }
    if (fault == TemplateFault::kNone) {
        // The header is read afresh from the file into a local copy, so SRFCM does not see the
        // counts made here.
        SectionFileState surface;
        std::array<std::uint8_t, kSectionRecordBytes> bytes{};
        rt::checked::read_direct(NSRFL, 1, bytes, "surface file");
        rt::le::decode(bytes, section_header_fields, surface);
        auto append = [&](const SectionRecord& r) {
            // Record 1 is the header, so data record n is stored at n + 1: with 6 records counted,
            // the next becomes the 7th and goes to position 8.
            ++surface.header[2];
            rt::checked::write_direct(NSRFL, surface.header[2] + 1, encode_section_record(r), "surface file");
        };
        std::vector<double> X, E;
        template_section(t, X, E);
        // A section whose records would pass the file's 16-bit record
        // numbers is refused before any of it is written: the file stays
        // whole with the sections before it.
        if (surface.header[2] + 1 + static_cast<long>(X.size()) > kMostSectionRecords) {
            message(1, "(2X,'SURFACE FILE FULL')");
            trace("(' +PALIS EXIT+ IERSW=',I2,', STACN=',F9.5)", {IERSW, t.fraction});
            return;
        }
        SectionRecord head = SectionRecord::station(STA, surface.header[5]);
        // These words hold the start of the template's name, put in the surface header by PALPI,
        // so every section head names its template.
        for (std::size_t w = 0; w < 4; ++w) head.spare[w] = surface.header[6 + w];
        append(head);
        for (std::size_t i = 0; i < X.size(); ++i) {
            double el = PREL + E[i];
            // Elevations just below zero are stored as plain zero; -0.001 itself and anything
            // lower are kept.
            if (el > -0.001 && el < 0.0) el = 0.0;
            append(SectionRecord::point(X[i], el));
        }
        ++surface.header[3];
        // The header goes out after the section's records, so its counts never cover records that
        // have not been written.
        rt::checked::write_direct(NSRFL, 1, rt::le::encode(section_header_fields, surface), "surface file");
        IERSW = 1;
    }
    trace("(' +PALIS EXIT+ IERSW=',I2,', STACN=',F9.5)", {IERSW, t.fraction});
}

// The template stations of the open template file, after its first NTMEQ
// data records.
std::vector<TemplateStation> open_template_stations() {
    // A negative count is raised to zero, since the cast to an unsigned type would turn it into a
    // huge start index.
    return template_stations(read_section_records(TMPCM), static_cast<std::size_t>(std::max<int>(TMPCM.header[1], 0)));
}

}  // namespace

// Reads the whole template on each call and needs its header already in TMPCM. PALPS reads the
// stations once and calls write_section directly.
void PALIS(double STA, double PREL, std::int16_t NSRFL, std::int16_t& IERSW) {
    write_section(open_template_stations(), STA, PREL, NSRFL, IERSW);
}

// IGOSW tells PALPS what to do: 1 generates the sections, 2 closes both files, 3 closes the
// template only, and with 4 PALPS takes no action.
void PALPI(std::int16_t& IGOSW) {
    auto& D = DATACM;
    trace("(' =PALPI ENTRY=')");
    IGOSW = 4;
    double smin = 0.0, smax = kNull;
    const auto done = [&] { trace("(' =PALPI EXIT=  IGOSW=',I2)", {IGOSW}); };
    if (D.rdata(2) <= 0.0) {
        message(1, "(2X,'FILENAME(S) OMITTED')");
        return done();
    }
    close_unit_of(TMPCM);
    std::int16_t unit = -1, ier = 0;
    PALVC(1, D.text1, D.length1, unit, kSectionRecordBytes, ier);
    bool is_template = false;
    if (ier == 0) {
        TMPCM.unit = unit;
        TMPCM.name = D.text1;
        TMPCM.name_length = D.length1;
        is_template = read_section_header(unit, true, TMPCM);
    }
    if (!is_template) {
        message(1, "(2X,'SPECIFIED TEMPLATE FILE NOT FOUND')");
        return done();
    }
    // Field 4 is the first step and field 5 every later one; a missing first step takes the
    // regular one, which must be given.
    if (D.rdata(4) <= 0.0) D.rdata(4) = D.rdata(5);
    if (D.rdata(5) <= 0.0) {
        message(1, "(2X,'INCREMENT(S) OMITTED')");
        IGOSW = 3;
        return done();
    }
    if (D.ND >= 7) smin = D.rdata(7);
    if (D.ND >= 9) smax = D.rdata(9);
    // Limits entered in reverse are exchanged, so 500 and 100 run from 100 to 500.
    if (smax <= smin) std::swap(smin, smax);
    D.rdata(7) = smin;
    D.rdata(9) = smax;
    if (D.rdata(3) <= 0.0) {
        message(1, "(2X,'FILENAME(S) OMITTED')");
        return done();
    }
    // A surface file left open is closed first, so that its unit is not lost.
    close_unit_of(SRFCM);
    PALVC(3, D.text2, D.length2, unit, kSectionRecordBytes, ier);
    if (ier != 0) {
        message(1, "(2X,'SURFACE FILE ALREADY EXISTS')");
        IGOSW = 2;
        return done();
    }
    SRFCM.unit = unit;
    SRFCM.name = D.text2;
    SRFCM.name_length = D.length2;
    SRFCM.header = {a1_words<1>("S")[0], 0, 0, 0, 20, TMPCM.name_length, TMPCM.name[0], TMPCM.name[1],
                    TMPCM.name[2], TMPCM.name[3]};
    // PALPS and write_section both read this record back, so it must exist before any section is
    // added.
    rt::checked::write_direct(unit, 1, rt::le::encode(section_header_fields, SRFCM), "surface file");
    const std::vector<TemplateStation> stations = open_template_stations();
    // Starting below the first template station would find no bracketing pair and end the run at
    // once, so the later of the two is taken.
    D.rdata(8) = stations.empty() ? smin : std::max(stations.front().station, smin);
    IGOSW = 1;
    done();
}

void PALPS(std::int16_t& IGOSW) {
    auto& D = DATACM;
    trace("(' =PALPS ENTRY=')");
    std::int16_t ier = 0;
    if (IGOSW == 1) {
        const std::vector<TemplateStation> stations = open_template_stations();
        for (bool last = false;;) {
            double prel = 0.0, sta = D.rdata(8);
            std::int16_t nfg = D.integer(1), status = 0;
            CPRF3(nfg, sta, prel, status);
            // A profile that fails ends the generation as its end does: both
            // files closed, an empty surface file deleted.
            if (status == 2) break;
            write_section(stations, sta, prel, SRFCM.unit, status);
            // Status 2 also comes back without a message when the station lies past the template,
            // which is how a run ends if the template stops before the upper limit.
            if (status == 2 || last) break;
            D.rdata(8) += D.rdata(4);
            // Only the first step can differ. From 100 with steps 10 and 25 and a limit of 150,
            // sections fall at 100, 110, 135 and 150.
            D.rdata(4) = D.rdata(5);
            // The step that reaches or passes the limit is pulled back onto it, so the limit gets
            // its own section before the loop ends.
            if (D.rdata(8) >= D.rdata(9)) {
                D.rdata(8) = D.rdata(9);
                last = true;
            }
        }
        // write_section counted sections only in the file's header, while SRFCM still has the zero
        // set by PALPI. Without this read every generated file would be taken for empty and
        // deleted.
        std::array<std::uint8_t, kSectionRecordBytes> bytes{};
        rt::checked::read_direct(SRFCM.unit, 1, bytes, "surface file");
        rt::le::decode(bytes, section_header_fields, SRFCM);
        if (SRFCM.header[3] > 0) {
            close_unit_of(SRFCM);
        } else {
            message(0, "(2X,'SURFACE FILE NOT GENERATED')");
            PALVC(6, D.text2, D.length2, SRFCM.unit, 0, ier);
            SRFCM.unit = -1;
        }
        close_unit_of(TMPCM);
    } else if (IGOSW == 2) {
        close_unit_of(SRFCM);
        close_unit_of(TMPCM);
    } else if (IGOSW == 3) {
        close_unit_of(TMPCM);
    }
    trace("(' =PALPS EXIT=')");
}

}  // namespace palvik
