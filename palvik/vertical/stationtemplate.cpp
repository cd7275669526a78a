#include "palvik/vertical/stationtemplate.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr std::int16_t kSectionRecordBytes = 20;

// The index of the profile lane among LANES, or -1: the lanes below the
// profile joint are passed over, a larger JT first is a failure.
int profile_lane(const TemplateStation& s, std::int16_t pj) {
    for (std::size_t i = 0; i < s.lanes.size(); ++i) {
        if (s.lanes[i].jt < pj) continue;
        return s.lanes[i].jt == pj ? static_cast<int>(i) : -1;
    }
    return -1;
}

void fault_line(double sta, std::string_view kind) {
    PALER(1);
    const StationText text = station_text(sta);
    const auto words = packed<9>(kind);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'STA',16A1,' HAS',9A2)",
                                 {rt::Item::words(text), rt::Item::words(words)});
}

}  // namespace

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
            lower = upper = &s;
            break;
        } else {
            if (lower != nullptr) upper = &s;
            break;
        }
    }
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
    const double f = upper->station == lower->station ? 0.0 : (STA - lower->station) / (upper->station - lower->station);
    out.fraction = f;
    // Each side outward: the left from the profile lane itself, the right
    // from the lane after it; a side ends with either station's lanes.
    for (int s : {-1, 1}) {
        int il = s < 0 ? pl : pl + 1, iu = s < 0 ? pu : pu + 1;
        double xl = 0.0, xu = 0.0;
        auto& xs = s < 0 ? out.left_x : out.right_x;
        auto& ss = s < 0 ? out.left_slope : out.right_slope;
        while (il >= 0 && iu >= 0 && il < static_cast<int>(lower->lanes.size()) &&
               iu < static_cast<int>(upper->lanes.size())) {
            const TemplateLane& a = lower->lanes[static_cast<std::size_t>(il)];
            const TemplateLane& b = upper->lanes[static_cast<std::size_t>(iu)];
            if (a.jt != b.jt) return TemplateFault::kInvalid;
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

double template_difference_at(const InterpolatedTemplate& t, double OFFSET) {
    if (OFFSET == 0.0) return 0.0;
    const bool left = OFFSET < 0.0;
    const auto& xs = left ? t.left_x : t.right_x;
    const auto& ss = left ? t.left_slope : t.right_slope;
    const double s = left ? -1.0 : 1.0;
    double e = 0.0, xp = 0.0, slope = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        slope = ss[i];
        if (s * (xs[i] - OFFSET) > 0.0) return e + (OFFSET - xp) * 0.01 * slope;
        e += (xs[i] - xp) * 0.01 * slope;
        xp = xs[i];
        if (xs[i] == OFFSET) return e;
    }
    return e + (OFFSET - xp) * 0.01 * slope;
}

void template_section(const InterpolatedTemplate& t, std::vector<double>& X, std::vector<double>& E) {
    X.clear();
    E.clear();
    // To the left edge, then back across every lane.
    double e = 0.0, xp = 0.0;
    for (std::size_t i = 0; i < t.left_x.size(); ++i) {
        e += (t.left_x[i] - xp) * 0.01 * t.left_slope[i];
        xp = t.left_x[i];
    }
    X.push_back(xp);
    E.push_back(e);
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

void PALTP(double STA, double OFFSET, double& DEL, std::int16_t& IERSW) {
    auto& D = DATACM;
    trace("(' +PALTP ENTRY+')");
    DEL = 0.0;
    IERSW = 2;
    if (OFFSET == 0.0) {
        IERSW = 1;
        trace("(' +PALTP EXIT+ DEL=',F8.3,', IERSW=',I2)", {DEL, IERSW});
        return;
    }
    std::int16_t ier = 0;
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
    std::array<std::uint8_t, kSectionRecordBytes> bytes{};
    const bool read = rt::read_direct(unit, 1, bytes) == 0;
    TMPCM.unit = unit;
    TMPCM.name = D.text1;
    TMPCM.name_length = D.length1;
    if (read) rt::le::decode(bytes, section_header_fields, TMPCM);
    if (!read || TMPCM.header[0] != a1_words<1>("T")[0]) {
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

}  // namespace palvik
