#include "palvik/vertical/profile.h"
#include "palvik/vertical/stationtemplate.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// The template variant asks the template file named by the command.
bool template_file_difference(double station, double offset, double& D) {
    std::int16_t iersw = 2;
    PALTP(station, offset, D, iersw);
    return iersw == 1;
}
TemplateDifference template_difference = template_file_difference;

namespace {

bool is_null(double v) { return !(v < kNull); }

// The listing's labels, four characters each, by code 1 to 6.
constexpr std::string_view kLabels = " PVC PVI PVT LPT HPT    ";
// The missing values, ten characters each: station, elevation, offset 0.
constexpr std::string_view kMissing = " STATION   ELEVATION 0-OFFSET ";

// Stations closer than this print as one station text.
constexpr double kSameStation = 0.0005;

enum Label : std::int16_t { kPvc = 1, kPvi = 2, kPvt = 3, kLpt = 4, kHpt = 5, kBlank = 6 };

struct ProfilePoint {
    std::int16_t number = 0;
    double station = 0.0, elevation = 0.0, length = 0.0;
};

enum class Got { point, end, failed };

// Reads the usable points of a profile list in order. Points with an
// attribute are passed over; an undefined point fails (the point store has
// reported it), and so does a point without station or elevation or off the
// alignment (reported here with HAS_NO, the "HAS NO" line of the caller).
class ProfileReader {
public:
    ProfileReader(std::int16_t loc, std::string_view has_no, bool null_offset_is_zero)
        : loc_(loc), has_no_(has_no), null_offset_is_zero_(null_offset_is_zero) {}

    Got next(ProfilePoint& p) {
        for (;;) {
            std::int16_t ind = 0;
            KZFIG(loc_, npt_, ind);
            const std::int16_t npt = npt_;
            if (npt >= LIMTCM.end_mark_base) return Got::end;
            if (ind < 0) continue;
            double x = 0, y = 0, el = 0, sta = 0, off = 0, vcl = 0;
            std::int16_t ier = 0;
            PALPG(npt, x, y, el, sta, off, vcl, ier);
            if (tracer_) tracer_(npt, sta, el, off, vcl);
            if (ier != 1) return Got::failed;
            if (null_offset_is_zero_ && is_null(off)) off = 0.0;
            int missing = is_null(sta) ? 1 : is_null(el) ? 2 : off != 0.0 ? 3 : 0;
            if (missing != 0) {
                const auto text = packed<5>(kMissing.substr(static_cast<std::size_t>(missing - 1) * 10, 10));
                PALER(1);
                rt::checked::write_formatted(LINECM.MOUT, has_no_, {npt, rt::Item::words(text)});
                return Got::failed;
            }
            p = {npt, sta, el, is_null(vcl) ? 0.0 : vcl};
            return Got::point;
        }
    }
    void on_read(void (*tracer)(std::int16_t, double, double, double, double)) { tracer_ = tracer; }

private:
    std::int16_t loc_;
    std::int16_t npt_ = 0;  // the point before: a run goes on from it
    std::string_view has_no_;
    bool null_offset_is_zero_;
    void (*tracer_)(std::int16_t, double, double, double, double) = nullptr;
};

constexpr std::string_view kPointHasNo = "(' POINT',I5,' HAS NO',5A2)";

// The grade from P to Q along the walking direction S. Two points at one
// station have no grade between them: reported, naming the second.
bool grade(const ProfilePoint& p, const ProfilePoint& q, int s, double& g) {
    if (q.station == p.station) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(' POINT',I5,' IS AT THE STATION OF THE POINT BEFORE IT')",
                                     {q.number});
        return false;
    }
    g = s * (q.elevation - p.elevation) / (q.station - p.station);
    return true;
}

void too_few_points() {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, "(' PROFILE HAS FEWER THAN TWO POINTS')", {});
}

// The vertical curve at a PVI: station V, elevation E, grades G1 in and G2
// out, length L, walking direction S. With L = 0 it is the bare PVI.
struct Pvi {
    double v = 0, e = 0, g1 = 0, g2 = 0, length = 0;
    int s = 1;

    double a() const { return g2 - g1; }
    double pvc() const { return v - s * length / 2.0; }
    double pvt() const { return v + s * length / 2.0; }
    double pvc_elevation() const { return e - g1 * length / 2.0; }
    double pvt_elevation() const { return e + g2 * length / 2.0; }
    double mo() const { return a() * length / 8.0; }
    double k() const { return length > 0.0 ? a() / (2.0 * length) : 0.0; }
    bool on_curve(double t) const { return length > 0.0 && s * (t - pvc()) >= 0.0 && s * (t - pvt()) <= 0.0; }
    double tangent(double t) const {
        const double d = s * (t - v);
        return e + (d <= 0.0 ? g1 : g2) * d;
    }
    double profile(double t) const {
        if (!on_curve(t)) return tangent(t);
        const double d = s * (t - v) <= 0.0 ? t - pvc() : pvt() - t;
        return tangent(t) + k() * d * d;
    }
    // The low or high point, on a curve whose grades change sign.
    bool turns() const { return length > 0.0 && g1 * g2 < 0.0; }
    double turn_station() const { return pvc() + s * (-g1 * length / a()); }
    double turn_elevation() const { return pvc_elevation() - g1 * g1 * length / (2.0 * a()); }
};

enum class Eval { done, failed };

// The profile elevation of the list at LOC at station T, walked from the
// first point: the curve of each PVI in turn until T lies before its PVT;
// beyond the last point its grade is extended.
Eval profile_elevation(std::int16_t loc, double t, bool null_offset_is_zero, double& elevation,
                       void (*tracer)(std::int16_t, double, double, double, double) = nullptr) {
    ProfileReader reader(loc, kPointHasNo, null_offset_is_zero);
    reader.on_read(tracer);
    ProfilePoint p0, p1, q;
    Got got = reader.next(p0);
    if (got == Got::point) got = reader.next(p1);
    if (got == Got::failed) return Eval::failed;
    if (got == Got::end) {
        too_few_points();
        return Eval::failed;
    }
    const int s = p1.station >= p0.station ? 1 : -1;
    double g1 = 0.0;
    if (!grade(p0, p1, s, g1)) return Eval::failed;
    for (;;) {
        Pvi pvi{p1.station, p1.elevation, g1, g1, 0.0, s};
        got = reader.next(q);
        if (got == Got::failed) return Eval::failed;
        if (got == Got::end) {
            elevation = pvi.tangent(t);
            return Eval::done;
        }
        if (!grade(p1, q, s, pvi.g2)) return Eval::failed;
        pvi.length = p1.length;
        if (s * (t - pvi.pvt()) <= 0.0) {
            elevation = pvi.profile(t);
            return Eval::done;
        }
        p1 = q;
        g1 = pvi.g2;
    }
}

// ---- The profile listing ----

struct Listing {
    double start = 0.0;
    std::int16_t s = 1;
    std::int16_t head = 1;
};

void list_line(Listing& li, std::int16_t n, std::int16_t label, double sta, double tel, double pel, double g,
               bool number) {
    std::int16_t numsw = number ? 1 : 2;
    PALP1(n, label, sta, li.start, li.s, tel, pel, g, li.head, numsw);
}

// The curve data lines of a PVI; written whatever the listing switch.
void curve_data(const Pvi& p) {
    const int out = LINECM.MOUT;
    PALHD(0, 2);
    rt::checked::write_formatted(out, "(' * VERTICAL CURVE DATA *',/10X,'LC =',F11.3,5X,'G1 =',F11.4,5X,'G2 =',F11.4)",
                                 {p.length, p.g1 * 100.0, p.g2 * 100.0});
    if (p.length > 0.0) {
        PALHD(0, 2);
        rt::checked::write_formatted(out, "(6X,'PVI EL =',F11.3,5X,'MO =',F11.4,6X,'K =',F12.8,/1X)",
                                     {p.e, p.mo(), p.k()});
    } else {
        PALHD(1, 0);
    }
}

// One event of the current profile point: its curve data (with the PVC
// line when it has a curve), the point itself, its PVT, its low or high point.
enum class Kind { curve, point, pvt, turn };
struct Event {
    Kind kind;
    double station;
};

// The walk of command 152 or 153.
class ProfileWalk {
public:
    ProfileWalk(std::int16_t loc) : reader_(loc, "(' PT',I5,' HAS NO',5A2)", false) {}

    void run() {
        auto& D = DATACM;
        const bool walk_command = D.NMCMD != cmd::kProfileList;
        double first = 0.0, interval = kNull;
        std::int16_t next_number = 0;
        double start = kNull, end = kNull;
        if (walk_command) {
            first = D.rdata(2);
            interval = D.rdata(3);
            int start_field = 7, end_field = 9;
            if (D.ND >= 5) {
                const double n = std::trunc(D.rdata(5));
                if (n > LIMTCM.highest_point) {
                    number_invalid(n);
                    start_field = 5;
                    end_field = 7;
                } else if (n > 0) {
                    next_number = static_cast<std::int16_t>(n);
                }
            }
            if (D.ND >= start_field) start = D.rdata(start_field);
            if (D.ND >= end_field) end = D.rdata(end_field);
        }
        storing_ = next_number > 0;

        ProfilePoint p0, p1;
        Got got = reader_.next(p0);
        if (got == Got::point) got = reader_.next(p1);
        if (got != Got::point) return;  // failed (reported), or a single point: nothing to list
        s_ = p1.station >= p0.station ? 1 : -1;
        double g = 0.0;
        if (!grade(p0, p1, s_, g)) return;

        // A missing start is the first point's; a start beyond the end is
        // exchanged with it.
        if (is_null(start)) start = p0.station;
        end_given_ = !is_null(end);
        if (!end_given_) {
            end = s_ * kNull;
        } else if (s_ * (start - end) > 0.0) {
            std::swap(start, end);
        }
        end_ = end;
        listing_.start = start;
        listing_.s = static_cast<std::int16_t>(s_);
        last_listed_ = start - s_;  // nothing listed yet
        const double length = s_ * (end - start);
        if (first <= 0.0) {
            first = interval;
            if (first <= 0.0 || is_null(first)) {
                first = length;
                interval = 0.0;
            }
        } else if (interval <= 0.0 || is_null(interval)) {
            interval = length - first;
        }

        // The first point: its grade is the first segment's.
        current_ = {p0.station, p0.elevation, g, g, 0.0, s_};
        current_point_ = p0;
        current_label_ = kBlank;
        next_ = p1;
        events_ = {{Kind::point, p0.station}};

        double c = start;
        for (long k = 0;; ++k) {
            if (!take_events(c)) return;
            if (list_ended_ && !end_given_) break;  // the walk ends with the last point's line
            if (storing_ && next_number > LIMTCM.highest_point) {
                // The walk has passed the highest point number: storing
                // goes off here, with the one warning.
                number_invalid(next_number);
                storing_ = false;
            }
            walk_station(c, next_number);
            if (storing_) ++next_number;
            if (s_ * (c - end_) >= 0.0) break;
            // Each walk station from the start: rounding cannot pile up, and
            // the end station is walked once.
            double next_c = start + s_ * (first + static_cast<double>(k) * interval);
            // A station that would print as the end station (within half a
            // thousandth) is the end station.
            if (s_ * (next_c - end_) > -kSameStation || !(s_ * (next_c - c) > 0.0)) next_c = end_;
            c = next_c;
        }
        past_end_ = true;
        take_events(s_ * kNull * 10.0);
    }

private:
    // Sets up the events of the point after the current one (read ahead in
    // NEXT_), reading the point after it for its outgoing grade.
    bool advance() {
        const double g1 = current_.g2;
        const Pvi before = current_;
        const std::int16_t before_number = current_point_.number;
        current_point_ = next_;
        ProfilePoint q;
        const Got got = reader_.next(q);
        if (got == Got::failed) return false;
        // A curve (or a point) that begins before the curve of the point
        // before it has ended gives two elevations at one station.
        const double begins = got == Got::end ? next_.station : next_.station - s_ * next_.length / 2.0;
        if (s_ * (begins - before.pvt()) < 0.0) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(' VERTICAL CURVES AT PT',I5,' AND PT',I5,' OVERLAP')",
                                         {before_number, next_.number});
        }
        if (got == Got::end) {
            // The last point: no curve, its grade extended.
            current_ = {next_.station, next_.elevation, g1, g1, 0.0, s_};
            current_label_ = kBlank;
            last_ = true;
            events_ = {{Kind::point, next_.station}};
            return true;
        }
        double g2 = 0.0;
        if (!grade(next_, q, s_, g2)) return false;
        current_ = {next_.station, next_.elevation, g1, g2, next_.length, s_};
        current_label_ = kPvi;
        next_ = q;
        events_.clear();
        events_.push_back({Kind::curve, current_.length > 0.0 ? current_.pvc() : current_.v});
        events_.push_back({Kind::point, current_.v});
        if (current_.length > 0.0) events_.push_back({Kind::pvt, current_.pvt()});
        if (current_.turns()) {
            // Before the first event at or beyond it.
            const double t = current_.turn_station();
            std::size_t at = 1;
            while (at < events_.size() && s_ * (events_[at].station - t) < 0.0) ++at;
            events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(at), {Kind::turn, t});
        }
        return true;
    }

    // Lists every pending event at or before walk station C, reading the
    // profile on as each point's events are done. False when the profile
    // failed (reported).
    bool take_events(double c) {
        while (!list_ended_) {
            while (event_ < events_.size() && s_ * (events_[event_].station - c) <= 0.0) emit(events_[event_++]);
            if (event_ < events_.size()) return true;
            if (last_) {
                list_ended_ = true;
                if (!end_given_) end_ = current_.v;
                return true;
            }
            event_ = 0;
            if (!advance()) return false;
        }
        return true;
    }

    void emit(const Event& ev) {
        const Pvi& p = current_;
        last_listed_ = ev.station;
        switch (ev.kind) {
            case Kind::curve:
                if (s_ * (listing_.start - p.pvt()) > 0.0) break;
                curve_data(p);
                if (p.length > 0.0)
                    list_line(listing_, 0, kPvc, p.pvc(), p.pvc_elevation(), p.pvc_elevation(), p.g1, false);
                break;
            case Kind::point: {
                const std::int16_t label = past_end_ ? static_cast<std::int16_t>(kBlank) : current_label_;
                list_line(listing_, current_point_.number, label, p.v, p.e, p.e + p.mo(), p.g1, true);
                break;
            }
            case Kind::pvt:
                list_line(listing_, 0, kPvt, p.pvt(), p.pvt_elevation(), p.pvt_elevation(), p.g2, false);
                break;
            case Kind::turn: {
                const double t = p.turn_station();
                list_line(listing_, 0, p.g1 < 0.0 ? kLpt : kHpt, t, p.tangent(t), p.turn_elevation(), p.g1, false);
                break;
            }
        }
    }

    // A number for storing above the highest point number: a warning, and
    // nothing is stored from it on.
    static void number_invalid(double n) {
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "('  PT',I8,' INVALID (SET TO 0)')",
                                     {static_cast<int>(std::fmin(n, 99999999.0))});
    }

    void walk_station(double c, std::int16_t number) {
        const double tel = current_.tangent(c), pel = current_.profile(c);
        if (storing_) {
            std::int16_t ier = 0;
            PALPP(number, kNull, kNull, pel, c, 0.0, kNull, ier);
        }
        if (s_ * (c - last_listed_) > 0.0) {
            last_listed_ = c;
            list_line(listing_, number, kBlank, c, tel, pel, current_.g1, storing_);
        }
    }

    ProfileReader reader_;
    int s_ = 1;
    bool storing_ = false, end_given_ = false, last_ = false, list_ended_ = false, past_end_ = false;
    double end_ = kNull, last_listed_ = 0.0;
    Listing listing_;
    Pvi current_;
    ProfilePoint current_point_, next_;
    std::int16_t current_label_ = kBlank;
    std::vector<Event> events_;
    std::size_t event_ = 0;
};

void trace_point(std::int16_t n, double sta, double el, double off, double vcl) {
    trace("(' -CPRF2- PT',I5,', STA=',F14.3,', EL=',F10.3,', OFF=',F10.3,', VCL=',F10.3)", {n, sta, el, off, vcl});
}

}  // namespace

void PALP1(std::int16_t& N, std::int16_t& LABEL, double& STA, double& START, std::int16_t& S, double& TEL,
           double& PEL, double& GRADE, std::int16_t& IHEAD, std::int16_t& NUMSW) {
    if (LINECM.listing_switch < 0 || S * (START - STA) > 0.0) return;
    const std::int16_t blank = CHARCM(kChBlank);
    std::array<std::int16_t, 12> profile_field, grade_field;
    std::array<std::int16_t, 5> number{};
    profile_field.fill(blank);
    grade_field.fill(blank);
    number.fill(blank);
    // Both numbers end in the last column of their fields.
    if (!(PEL == TEL && LABEL > 3)) RLTA1(PEL * 1000.0, 10, 3, profile_field, 1);
    if (LABEL == kPvc || LABEL == kPvt) RLTA1(GRADE * 1.0E6, 7, 4, grade_field, 4);
    if (NUMSW == 1) RLTA1(N, 4, -1, number, 1);
    const auto label = packed<2>(kLabels.substr(static_cast<std::size_t>(LABEL - 1) * 4, 4));
    const StationText text = station_text(STA);
    const int out = LINECM.MOUT;
    if (IHEAD == 1) {
        PALHD(1, 2);
        rt::checked::write_formatted(
            out, "(4X,'POINT',11X,'STATION',6X,'TANGENT EL',3X,'PROFILE EL',3X,'GRADE (%)'/1X)", {});
    }
    PALHD(0, 2);
    rt::checked::write_formatted(out, "(4X,4A1,2A2,1X,16A1,3X,F10.3,1X,12A1,2X,12A1/1X)",
                                 {rt::Item::words(std::span<const std::int16_t>(number).subspan(1)),
                                  rt::Item::words(label), rt::Item::words(text), TEL,
                                  rt::Item::words(profile_field), rt::Item::words(grade_field)});
    IHEAD = 2;
}

void CPRF1() {
    ProfileWalk walk(DATACM.integer(1));
    walk.run();
}

void PALP2(std::int16_t& N, double& STA, double& PEL, double& EL, std::int16_t& IHEAD, std::int16_t& IVAR) {
    if (LINECM.listing_switch < 0) return;
    const int out = LINECM.MOUT;
    if (IHEAD == 1) {
        PALHD(1, 2);
        const auto word = packed<3>(DATACM.NMCMD == cmd::kProfileStation ? "" : " POINT");
        rt::checked::write_formatted(out, "(3X,3A2,11X,'STATION',6X,'PROFILE EL',4X,'POINT EL'/1X)",
                                     {rt::Item::words(word)});
    }
    PALHD(0, 2);
    const StationText text = station_text(STA);
    if (IVAR == 2) {
        rt::checked::write_formatted(out, "(13X,16A1,2(3X,F10.3)/1X)", {rt::Item::words(text), PEL, EL});
    } else {
        rt::checked::write_formatted(out, "(4X,I4,5X,16A1,2(3X,F10.3)/1X)", {N, rt::Item::words(text), PEL, EL});
    }
    IHEAD = 2;
}

void CPRF2(std::int16_t& LSTSW) {
    auto& D = DATACM;
    trace("(' =CPRF2 ENTRY= NMCMD=',I4,', LSTSW=',I2)", {D.NMCMD, LSTSW});
    std::int16_t variant = D.NMCMD == cmd::kProfileElevations ? 1 : D.NMCMD == cmd::kProfileStation ? 2 : 3;
    double slope = 0.0, offset = 0.0, added = 0.0;
    if (D.ND >= 4) {
        if (variant == 1) slope = D.rdata(4);
        if (variant == 2 && D.ND >= 5) {
            offset = D.rdata(4);
            slope = D.rdata(5);
        }
        if (variant == 3) added = D.rdata(5);
    }
    slope *= 0.01;
    const bool list = LSTSW == 1 || (LSTSW == 2 && tracing());
    const std::int16_t profile = D.integer(1);
    std::int16_t head = 1;

    // One station: the elevation left in field 12, stored into point N
    // (above 0) with its other values, and listed. False ends the command.
    auto one = [&](std::int16_t n, double sta, double d, const double* values) {
        double pel = 0.0;
        if (profile_elevation(profile, sta, false, pel, trace_point) != Eval::done) return false;
        double el = pel + d + added;
        D.rdata(12) = el;
        if (values != nullptr) {
            std::int16_t ier = 0;
            PALPP(n, values[0], values[1], el, values[3], values[4], values[5], ier);
        }
        if (list) PALP2(n, sta, pel, el, head, variant);
        return true;
    };

    if (D.ND >= 2) {
        if (variant == 2) {
            one(0, D.rdata(2), offset * slope, nullptr);
        } else {
            std::int16_t loc = D.integer(2), npt = 0;  // the walk's own place in the list
            for (;;) {
                std::int16_t ind = 0;
                KZFIG(loc, npt, ind);
                if (npt >= LIMTCM.end_mark_base) break;
                double v[6] = {};
                std::int16_t ier = 0;
                PALPG(npt, v[0], v[1], v[2], v[3], v[4], v[5], ier);
                trace_point(npt, v[3], v[2], v[4], v[5]);
                if (ier != 1 || is_null(v[3])) continue;
                double d = 0.0;
                if (variant == 3) {
                    if (template_difference == nullptr || !template_difference(v[3], v[4], d)) continue;
                } else {
                    d = v[4] * slope;
                }
                if (!one(npt, v[3], d, v)) break;
            }
        }
    }
    trace("(' =CPRF2 EXIT= RDATA12=',F12.3)", {D.rdata(12)});
}

void CPRF3(std::int16_t& NFG, double& STA, double& PREL, std::int16_t& IER) {
    trace("(' =CPRF3 ENTRY= NFG=',I6,', STA=',F14.3)", {NFG, STA});
    IER = 1;
    double el = 0.0;
    if (profile_elevation(NFG, STA, true, el) == Eval::done) {
        PREL = el;
    } else {
        IER = 2;
    }
    trace("(' =CPRF3 EXIT= PREL=',F12.3,', IER=',I2)", {PREL, IER});
}

}  // namespace palvik
