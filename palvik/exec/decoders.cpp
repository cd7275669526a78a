#include "palvik/exec/decoders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/runtable.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr double kSecondOfArc = 4.84813681109536E-6;  // radians
constexpr double kRightAngleSeconds = 90.0 * 3600.0;

std::int16_t upper(std::int16_t c) {
    return c >= CHARCM(kChSmallA) ? static_cast<std::int16_t>(c - CHARCM(kChShift)) : c;
}
// The character exactly at the scan column, upper-cased (0 past the line).
std::int16_t at_scan() { return LINECM.NCOL <= LINECM.LCOL ? upper(LINECM.line(LINECM.NCOL)) : 0; }
std::int16_t at_column(int col) { return col >= 1 && col <= LINECM.LCOL ? upper(LINECM.line(col)) : 0; }
void step() { ++LINECM.NCOL; }
// The next character of the line, or of the following lines while a datum
// is due.
std::int16_t due() {
    std::int16_t c = 0;
    KZCOL(c);
    return c;
}
// The next non-blank character of this line (0 at its end).
std::int16_t ahead() {
    std::int16_t c = 0;
    KZCOC(c);
    return c;
}
bool digit_or_point(std::int16_t c) { return is_digit(c) || c == CHARCM(kChPoint); }
// A letter in the first column of a line read on for a datum still due
// begins a command, not a term: the decoders read nothing there (and the
// line is then read as a command).
bool command_at_scan() {
    return RUNCM.continuation == 1 && LINECM.NCOL == first_typed_column() && line_begins_command();
}

// KZNUM's scan; POINT tells whether the number held a decimal point.
void scan_number(double& value, std::int16_t& num, bool& point) {
    value = 0.0;
    double divisor = 0.0;
    num = 0;
    point = false;
    due();
    auto& L = LINECM;
    while (L.NCOL <= L.LCOL) {
        std::int16_t c = L.line(L.NCOL);
        if (is_digit(c)) {
            value = 10.0 * value + (c - CHARCM(kChZero));
            divisor *= 10.0;
            num = 1;
        } else if (c == CHARCM(kChPoint)) {
            if (divisor != 0.0) {
                num = -1;  // a second decimal point: the value is left undivided
                return;
            }
            divisor = 1.0;
            num = 1;
            point = true;
        } else {
            break;
        }
        ++L.NCOL;
    }
    if (divisor != 0.0) value /= divisor;
}

// A number that must be a whole point or figure number: false when there
// is none, or it is not whole.
bool whole_number(std::int16_t& n) {
    std::int16_t code = 0;
    CDINT(n, code);
    return code > 0;
}

// Skips to just after the next ")" (stopping at the separator or the line
// end): the rest of a sum whose term failed.
void skip_rest_of_sum() {
    auto& L = LINECM;
    while (L.NCOL <= L.LCOL) {
        std::int16_t c = L.line(L.NCOL);
        if (c == CHARCM(kChSeparator)) return;
        ++L.NCOL;
        if (c == CHARCM(kChRParen)) return;
    }
}

// Reads point N through the point store in reporting mode.
bool read_point(std::int16_t n) {
    PNTCM.NBF = n;
    std::int16_t iex = 0;
    PALPD(1, 2, JOBCM.slot, iex);
    return iex == 1;
}

void undefined_field(std::int16_t n, char what) {
    PALER(1);
    std::array<std::int16_t, 1> w = {letter(what)};
    rt::checked::write_formatted(LINECM.MOUT, "('  FOR PT',I6,', ',1A1,' IS UNDEFINED')", {n, rt::Item::words(w)});
}

// A term list: one term, or "(" terms joined by "+" and "-" ")". TERM reads
// one term with its sign; false ends the list with a failure.
template <typename Term>
bool term_list(Term term) {
    if (due() != CHARCM(kChLParen)) return term(1, false);
    step();
    for (bool first = true;; first = false) {
        std::int16_t c = due();
        if (command_at_scan()) return false;  // the sum's line ended, and a command follows
        int sign = 1;
        if (!first && c == CHARCM(kChRParen)) {
            step();
            return true;
        }
        if (c == CHARCM(kChPlus) || c == CHARCM(kChMinus)) {
            sign = c == CHARCM(kChMinus) ? -1 : 1;
            step();
        } else if (!first) {
            skip_rest_of_sum();
            return false;
        }
        if (!term(sign, true)) {
            if (!command_at_scan()) skip_rest_of_sum();
            return false;
        }
    }
}

// What the distance decoder remembers of the point terms it has read.
struct DistanceTerms {
    std::int16_t field_point = 0;   // the point current when the field began
    char last_letter = 0;           // letter of the most recent point term
    std::int16_t last_point = 0;
    bool square = false;
    double sum = 0.0;
};

bool distance_term(int sign, DistanceTerms& t) {
    std::int16_t c = due();
    if (command_at_scan()) return false;
    double term = 0.0;
    if (c == letter('R')) {
        step();
        std::int16_t s = ahead();
        int rsign = -1;  // without a sign the height is reduced by the number
        if (s == CHARCM(kChPlus) || s == CHARCM(kChMinus)) {
            rsign = s == CHARCM(kChPlus) ? 1 : -1;
            step();
        }
        if (!(JOBCM.HI < kNull)) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "('  NO HI STORED')", {});
            return false;
        }
        t.sum = JOBCM.HI;
        double v = 0.0;
        std::int16_t num = 0;
        KZNUM(v, num);
        if (num != 1) return false;
        term = v;
        sign *= rsign;
    } else if (c == letter('E') || c == letter('S') || c == letter('O') || c == letter('L')) {
        const char what = static_cast<char>(rt::fixtext::char1(c));
        step();
        std::int16_t n = 0;
        if (!whole_number(n) || !read_point(n)) return false;
        double v = what == 'E' ? PNTCM.elevation : what == 'S' ? PNTCM.station : what == 'O' ? PNTCM.offset : PNTCM.vc_length;
        if (!(v < kNull)) {
            undefined_field(n, what);
            return false;
        }
        t.last_letter = what;
        t.last_point = n;
        term = v;
    } else if (c == letter('G')) {
        step();
        std::int16_t gsign = 1;
        KZSGN(gsign);
        double grade = 0.0;
        std::int16_t num = 0;
        KZNUM(grade, num);
        if (num != 1) return false;
        if (t.last_letter != 'E') {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "('  REF ELEV NOT SPECIFIED')", {});
            return false;
        }
        const std::int16_t command = DATACM.NMCMD;
        std::int16_t second = 0;
        if (command >= cmd::kElevation && command <= cmd::kCurveLength) {
            second = t.field_point;
        } else if (command >= cmd::kSetElevation && command <= cmd::kSetCurveLength) {
            second = DATACM.integer(1);
        } else {
            return false;
        }
        double stations[2] = {kNull, kNull};
        const std::int16_t points[2] = {t.last_point, second};
        for (int i = 0; i < 2; ++i) {
            if (!read_point(points[i])) return false;
            stations[i] = PNTCM.station;
            if (!(stations[i] < kNull)) {
                undefined_field(points[i], 'S');
                return false;
            }
        }
        term = gsign * std::fabs(stations[0] - stations[1]) * grade * 0.01;
    } else if (c == letter('D')) {
        step();
        std::int16_t m = 0, n = 0;
        if (!whole_number(m) || !whole_number(n)) return false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        KZGET(m, x1, y1);
        if (!(x1 < kNull)) return false;
        KZGET(n, x2, y2);
        if (!(x2 < kNull)) return false;
        double az = 0.0;
        KZINV(x1, y1, x2, y2, az, term);
    } else {
        std::int16_t num = 0;
        KZNUM(term, num);
        if (num != 1) return false;
    }
    t.sum += sign * (t.square ? term * term : term);
    return true;
}

// What the angle decoder sums: the value, the direction count and the
// count of angles given in degrees.
struct AngleTerms {
    double sum = 0.0;
    int directions = 0;
    int degree_angles = 0;
};

// True when minutes or seconds follow a part without a decimal point: "-"
// right after it and then a number, or blanks and then a number. A "-" not
// followed by a number is left for the next term's sign.
bool next_part_follows() {
    auto& L = LINECM;
    int col = L.NCOL;
    if (col > L.LCOL) return false;
    std::int16_t c = L.line(col);
    if (c == CHARCM(kChMinus)) {
        int next = col + 1;
        while (next <= L.LCOL && L.line(next) == CHARCM(kChBlank)) ++next;
        if (next <= L.LCOL && digit_or_point(L.line(next))) {
            L.NCOL = static_cast<std::int16_t>(col + 1);
            return true;
        }
        return false;
    }
    if (c != CHARCM(kChBlank)) return false;
    std::int16_t n = ahead();
    if (n != 0 && digit_or_point(n)) return true;
    L.NCOL = static_cast<std::int16_t>(col);
    return false;
}

// Degrees (with the optional prefix H, Z or D), minutes and seconds, as
// seconds of arc.
bool degrees(double& seconds) {
    std::int16_t c = due();
    int prefix = 0;
    if (c == letter('H') || c == letter('Z') || c == letter('D')) {
        prefix = c == letter('Z') ? 1 : c == letter('D') ? 2 : 0;
        step();
    }
    double v = 0.0;
    std::int16_t num = 0;
    bool point = false;
    scan_number(v, num, point);
    if (num != 1) return false;
    seconds = v * 3600.0;
    // Minutes and seconds of 60 or more are no part of an angle.
    if (!point && next_part_follows()) {
        scan_number(v, num, point);
        if (num != 1 || v >= 60.0) return false;
        seconds += v * 60.0;
        if (!point && next_part_follows()) {
            scan_number(v, num, point);
            if (num != 1 || v >= 60.0) return false;
            seconds += v;
        }
    }
    if (prefix == 1) seconds = kRightAngleSeconds - seconds;
    if (prefix == 2) seconds = seconds - kRightAngleSeconds;
    return true;
}

// A bearing's angle lies between its north-south line and the east-west
// line: 0 to 90 degrees.
bool bearing_angle(double seconds) { return seconds >= 0.0 && seconds <= kRightAngleSeconds; }

// The two points of a direction term: false when either is undefined or
// they coincide (the direction between them is undefined).
bool direction_between(std::int16_t from, std::int16_t to, double& az) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, d = 0;
    KZGET(from, x1, y1);
    if (!(x1 < kNull)) return false;
    KZGET(to, x2, y2);
    if (!(x2 < kNull)) return false;
    KZINV(x1, y1, x2, y2, az, d);
    return d > 0.0;
}

bool angle_term(int sign, bool in_sum, std::int16_t KEY, AngleTerms& t) {
    std::int16_t c = due();
    if (command_at_scan()) return false;
    const auto& letters = CONVCM.bearing_letters;
    int directions = 0, degree_angle = 0;
    double value = 0.0;
    int quadrant = 0;
    double seconds = 0.0;
    if (c == letter('B')) {
        step();
        std::int16_t m = 0, n = 0;
        if (!whole_number(m) || !whole_number(n) || !direction_between(m, n, value)) return false;
        directions = 1;
    } else if (c == letter('A')) {
        step();
        std::int16_t m = 0, n = 0, p = 0;
        if (!whole_number(m) || !whole_number(n) || !whole_number(p)) return false;
        double az_m = 0.0, az_p = 0.0;
        if (!direction_between(m, n, az_m) || !direction_between(p, n, az_p)) return false;
        value = az_p - az_m;
    } else if (c == letters[0] || c == letters[2]) {
        step();
        if (!degrees(seconds) || !bearing_angle(seconds)) return false;
        std::int16_t close = ahead();
        if (close != letters[1] && close != letters[3]) return false;
        step();
        bool north = c == letters[0], east = close == letters[1];
        quadrant = north ? (east ? 1 : 4) : (east ? 2 : 3);
    } else if (KEY == 5 && !in_sum) {
        std::int16_t q = 0;
        if (!whole_number(q) || q < 1 || q > 4) return false;
        quadrant = q;
        if (!degrees(seconds) || !bearing_angle(seconds)) return false;
    } else {
        if (!degrees(seconds)) return false;
        degree_angle = 1;
    }
    if (quadrant > 0 || degree_angle > 0) {
        if (quadrant > 0) {
            if (quadrant == 2 || quadrant == 3) seconds += 180.0 * 3600.0;
            directions = quadrant == 1 || quadrant == 3 ? 1 : -1;
            if (directions < 0) sign = -sign;
        }
        value = CONVCM.angle_sense * seconds * kSecondOfArc - directions * CONVCM.zero_offset;
    }
    t.sum += sign * value;
    t.directions += sign * directions;
    t.degree_angles += sign * degree_angle;
    return true;
}

// The figure number of a stored figure's list, found in the figure file.
bool stored_figure(std::int16_t& KFG, std::int16_t& LFPRM) {
    std::int16_t n = 0;
    if (!whole_number(n) || n < 1 || n > LIMTCM.highest_figure) return false;
    std::int16_t start = find_figure(n);
    if (start == 0) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'UNDEFINED FIGURE',I6)", {n});
        LINECM.scan_state = 2;  // reported: the checker adds no message
        return false;
    }
    KFG = n;
    LFPRM = start;
    if (DATACM.NMCMD == cmd::kStoreFigure) {  // the figure store works on a copy in the working area
        std::int16_t copy = 0;
        for (std::int16_t k = start;; ++k) {
            std::int16_t e = 0;
            PALFA(JOBCM.slot, 1, k, e);
            if (e >= kEndMark) break;
            std::int16_t pos = append_working_entry(e);
            if (copy == 0) copy = pos;
        }
        std::int16_t end = append_working_entry(kEndMark);
        LFPRM = copy == 0 ? end : copy;
    }
    return true;
}

// A typed point list, appended to the working area with the end mark.
bool point_list(bool parens, std::int16_t& LFPRM) {
    const std::int16_t begin = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
    const bool tables = DATACM.NMCMD == cmd::kListTables;
    auto fail = [&] {
        JOBCM.last_working_entry = static_cast<std::int16_t>(begin - 1);
        return false;
    };
    // One number, or numbers joined by "+", in range.
    auto number = [&](std::int16_t& n) {
        std::int16_t v = 0;
        if (!whole_number(v)) return false;
        int total = v;
        while (ahead() == CHARCM(kChPlus)) {
            step();
            if (!whole_number(v)) return false;
            total += v;
        }
        if (tables) {
            n = static_cast<std::int16_t>(total >= 1 && total <= 999 ? total : 0);
            return true;
        }
        if (total < 1 || total > LIMTCM.highest_point) return false;
        n = static_cast<std::int16_t>(total);
        return true;
    };
    auto attribute = [&] {
        std::int16_t a = ahead();
        if (a != letter('L') && a != letter('R')) return false;
        step();
        append_working_entry(a == letter('L') ? kAttributeLeft : kAttributeRight);
        return true;
    };
    int previous = 0;        // the last point stored (0: none yet)
    int run = 0;             // 1 after "-", 2 after "-C"
    bool need_point = false; // a curve centre waits for the point after it
    bool any = false;
    for (;;) {
        std::int16_t c = parens ? due() : ahead();
        if (parens && command_at_scan()) return fail();  // the list's line ended, and a command follows
        if (parens && c == CHARCM(kChRParen)) {
            step();
            break;
        }
        if (!parens && (c == 0 || c == letter('T'))) break;
        if (is_digit(c)) {
            std::int16_t n = 0;
            if (!number(n)) return fail();
            if (run > 0) {
                if (std::abs(n - previous) < run) return fail();
                append_working_entry(static_cast<std::int16_t>(-n));
                if (run == 2 && !attribute()) return fail();
                need_point = run == 2;
                run = 0;
            } else {
                append_working_entry(n);
                need_point = false;
            }
            previous = n;
        } else if (c == CHARCM(kChMinus)) {
            if (previous == 0 || run > 0 || need_point) return fail();
            step();
            run = 1;
            if (ahead() == letter('C')) {
                step();
                run = 2;
            }
        } else if (c == letter('A') && run == 0) {
            step();
            append_working_entry(1);
            append_working_entry(static_cast<std::int16_t>(-LIMTCM.highest_point));
            previous = LIMTCM.highest_point;
            need_point = false;
        } else if (c == letter('C') && run == 0) {
            step();
            std::int16_t n = 0;
            if (!number(n)) return fail();
            append_working_entry(n);
            if (!attribute()) return fail();
            previous = n;
            need_point = true;
        } else {
            return fail();
        }
        any = true;
    }
    if (!any || run > 0 || need_point) return fail();
    append_working_entry(kEndMark);
    LFPRM = begin;
    return true;
}

// Whether the first field's number is a figure number: it is when nothing
// or "T" follows it.
bool figure_number_alone() {
    auto& L = LINECM;
    const std::int16_t saved = L.NCOL;
    while (L.NCOL <= L.LCOL && digit_or_point(L.line(L.NCOL))) ++L.NCOL;
    std::int16_t c = ahead();
    L.NCOL = saved;
    return c == 0 || c == letter('T');
}

// The key digit of field I of the current command, as the tables give it.
int table_key(int field) {
    int word = CMDCM.ky((field - 1) / 4 + 1, DATACM.NMCMD);
    static const int scale[4] = {1000, 100, 10, 1};
    return (word / scale[(field - 1) % 4]) % 10;
}

}  // namespace

void KZNUM(double& VALUE, std::int16_t& NUM) {
    bool point = false;
    scan_number(VALUE, NUM, point);
}

void KZSGN(std::int16_t& ISGN) {
    std::int16_t c = due();
    if (c == CHARCM(kChPlus)) {
        ISGN = 1;
        step();
    } else if (c == CHARCM(kChMinus)) {
        ISGN = -1;
        step();
    }
}

void CDINT(std::int16_t& IVAL, std::int16_t& ICODE) {
    double v = 0.0;
    std::int16_t num = 0;
    KZNUM(v, num);
    if (v > LIMTCM.largest_integer) {
        IVAL = LIMTCM.largest_integer;
        ICODE = -1;
    } else if (v != std::trunc(v)) {
        ICODE = -1;
    } else {
        IVAL = static_cast<std::int16_t>(v);
        ICODE = num;
    }
}

void CDDST(double& VALUE, std::int16_t& IERSW) {
    IERSW = 2;
    DistanceTerms t;
    t.field_point = PNTCM.NBF;
    std::int16_t s0 = 1;
    KZSGN(s0);
    due();
    if (command_at_scan()) return;
    if (due() == letter('S') && at_column(LINECM.NCOL + 1) == letter('R')) {
        LINECM.NCOL = static_cast<std::int16_t>(LINECM.NCOL + 2);
        t.square = true;
    }
    bool ok = term_list([&](int sign, bool) { return distance_term(sign, t); });
    if (ok && t.square) {
        if (t.sum < 0.0) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(' SR EXPRESSION IS NEGATIVE')", {});
            ok = false;
        } else {
            t.sum = std::sqrt(t.sum);
        }
    }
    PNTCM.NBF = t.field_point;
    if (!ok) return;
    VALUE = s0 * t.sum;
    IERSW = 1;
}

void CDCRD(std::int16_t ISG, double& ORG, double& VALUE, std::int16_t& ICODE) {
    std::int16_t sign = 0;
    KZSGN(sign);
    due();
    const std::int16_t start = LINECM.NCOL;
    double v = 0.0;
    std::int16_t num = 0;
    KZNUM(v, num);
    if (num != 1) {
        ICODE = num < 0 || sign != 0 ? std::int16_t{-1} : std::int16_t{0};
        return;
    }
    // The whole part and the fraction are read apart, so that large
    // coordinates keep their decimals.
    double whole = 0.0, digits = 0.0, scale = 1.0;
    bool fraction = false;
    for (int col = start; col < LINECM.NCOL; ++col) {
        std::int16_t c = LINECM.line(col);
        if (c == CHARCM(kChPoint)) {
            fraction = true;
        } else if (fraction) {
            digits = 10.0 * digits + (c - CHARCM(kChZero));
            scale *= 10.0;
        } else {
            whole = 10.0 * whole + (c - CHARCM(kChZero));
        }
    }
    double part = digits / scale;
    if ((sign < 0) != (ISG < 0)) {
        whole = -whole;
        part = -part;
    }
    if (JOBCM.LCDAD <= 0 && ORG != whole) {
        ORG = whole;
        // The new origin goes to disk at once, so that the points stored
        // relative to it never outlive it there (the run may end by a stop).
        if (JOBTCM.table[static_cast<std::size_t>(JOBCM.slot - 1)] >= 0) {
            const struct PNTCM current = PNTCM;
            write_job_origin();
            PNTCM = current;
        }
    }
    VALUE = whole - ORG + part;
    ICODE = 1;
}

void CDANG(std::int16_t KEY, double& VALUE, std::int16_t& NUM) {
    NUM = 0;
    std::int16_t s0 = 1;
    KZSGN(s0);
    AngleTerms t;
    if (!term_list([&](int sign, bool in_sum) { return angle_term(sign, in_sum, KEY, t); })) return;
    // A direction where an angle is due, or the reverse, fails.
    int r = s0 * t.directions - KEY / 4;
    if (std::abs(r) > t.degree_angles) return;
    double v = r * CONVCM.zero_offset + s0 * t.sum;
    if (!(std::fabs(v) <= 180.0)) return;
    VALUE = KZNRM(v);
    NUM = 1;
}

void CDFIG(std::int16_t& KFG, std::int16_t& LFPRM, std::int16_t& IER) {
    KFG = LIMTCM.largest_integer;
    IER = 2;
    const bool first_field = DATACM.ND == 0;
    std::int16_t c = due();
    if (command_at_scan()) return;
    // A list the figure file cannot hold is refused whole: nothing of it
    // stays in the working area.
    const std::int16_t working = JOBCM.last_working_entry;
    JOBCM.entries_refused = false;
    auto refused = [&] {
        if (!JOBCM.entries_refused) return false;
        JOBCM.last_working_entry = working;
        figure_file_full();
        LINECM.scan_state = 2;  // reported: the checker adds no message
        return true;
    };
    bool ok = false;
    if (c == CHARCM(kChLParen)) {
        step();
        ok = point_list(true, LFPRM);
    } else if (is_digit(c)) {
        if (!first_field || DATACM.RDATA[1] != 0.0 || figure_number_alone()) {
            ok = stored_figure(KFG, LFPRM);
        } else {
            ok = point_list(false, LFPRM);
        }
    }
    if (refused() || !ok) return;
    if (ahead() == letter('T')) {
        step();
        KZFTR(LFPRM);  // a stored figure into a new list, a typed one in place
        if (refused()) return;
    }
    IER = 1;
}

void KZFTR(std::int16_t& LFPRM) {
    struct Item {
        std::int16_t point = 0;
        bool run = false;              // reached from the item before by a run
        std::int16_t attribute = 0;    // the attribute entry after it, 0 none
    };
    std::vector<Item> items;
    std::int16_t k = LFPRM;
    for (;; ++k) {
        std::int16_t e = 0;
        PALFA(JOBCM.slot, 1, k, e);
        if (e >= kEndMark) break;
        if (e <= -kEndMark) {
            if (!items.empty()) items.back().attribute = e;
        } else {
            items.push_back({static_cast<std::int16_t>(std::abs(static_cast<int>(e))), e < 0, 0});
        }
    }
    const std::size_t n = items.size();
    std::vector<std::int16_t> out;
    out.reserve(2 * n + 1);
    for (std::size_t j = 0; j < n; ++j) {
        const Item& item = items[n - 1 - j];
        bool run = j > 0 && items[n - j].run;  // the link to the item after it in the old order
        out.push_back(run ? static_cast<std::int16_t>(-item.point) : item.point);
        if (item.attribute != 0) {
            std::int16_t a = item.attribute;
            if (a == kAttributeLeft) a = kAttributeRight;
            else if (a == kAttributeRight) a = kAttributeLeft;
            out.push_back(a);
        }
    }
    if (LFPRM > JOBCM.last_stored_entry) {  // a working list: in place
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::int16_t v = out[i];
            PALFA(JOBCM.slot, 2, static_cast<std::int16_t>(LFPRM + i), v);
        }
        return;
    }
    std::int16_t start = 0;
    for (std::int16_t v : out) {
        std::int16_t pos = append_working_entry(v);
        if (start == 0) start = pos;
    }
    std::int16_t end = append_working_entry(kEndMark);
    LFPRM = start == 0 ? end : start;
}

void CDNNC(double& VALUE, std::int16_t& NTEXT, std::int16_t& IERSW) {
    auto& D = DATACM;
    auto& L = LINECM;
    VALUE = -1.0;
    IERSW = 2;
    const int slot = NTEXT + 1;
    if (slot == 1) {
        D.text1.fill(0);
        D.length1 = 0;
    } else if (slot == 2) {
        D.text2.fill(0);
        D.length2 = 0;
    }
    std::int16_t c = due();
    // A number is no text. For the surface station (whose name may be left
    // out before its offsets) a signed or decimal number counts as well, so
    // that a first offset of -5 or .5 is not taken for a file name.
    const bool number_start = is_digit(c) || (D.NMCMD == cmd::kSurfaceStation &&
                                              (c == CHARCM(kChMinus) || c == CHARCM(kChPlus) || c == CHARCM(kChPoint)));
    if (number_start) {
        if (D.NMCMD == cmd::kSurfaceStation) IERSW = 1;
        return;
    }
    if (command_at_scan()) return;
    if (is_quote(L.line(L.NCOL))) {
        const int open = L.NCOL;
        int close = open + 1;
        while (close <= L.LCOL && !is_quote(L.line(close))) ++close;
        if (close > L.LCOL || close == open + 1) return;  // unclosed, or empty
        ++NTEXT;
        if (NTEXT <= 2) {
            auto& words = NTEXT == 1 ? D.text1 : D.text2;
            int count = std::min(close - open - 1, 8);
            for (int i = 0; i < count; ++i) {
                auto ch = static_cast<std::uint16_t>(static_cast<std::uint16_t>(L.line(open + 1 + i)) & 0xFF);
                auto& w = words[static_cast<std::size_t>(i / 2)];
                w = static_cast<std::int16_t>(i % 2 == 0 ? (static_cast<std::uint16_t>(w) & 0xFF00) | ch
                                                         : (static_cast<std::uint16_t>(w) & 0x00FF) | (ch << 8));
            }
            (NTEXT == 1 ? D.length1 : D.length2) = static_cast<std::int16_t>(count);
        }
        VALUE = open + 1;
        int col = close + 1;
        while (col <= L.LCOL && L.line(col) != CHARCM(kChBlank)) ++col;
        L.NCOL = static_cast<std::int16_t>(col);
        IERSW = 1;
        return;
    }
    IERSW = 1;
    if (D.NMCMD == cmd::kTemplateStation) return;  // nothing read
    VALUE = L.NCOL;
    // The pause's text is the rest of the line (up to a further command);
    // any other text is a word.
    const std::int16_t end = D.NMCMD == cmd::kOperatorPause ? CHARCM(kChSeparator) : CHARCM(kChBlank);
    while (L.NCOL <= L.LCOL && L.line(L.NCOL) != end) ++L.NCOL;
}

static void decode_fields() {
    auto& D = DATACM;
    std::int16_t texts = 0;
    int axis = CONVCM.coordinate_order;
    for (;;) {
        const bool text_remains = ahead() != 0;
        const int field = D.ND + 1;
        if (field > 12) return;
        int key = static_cast<int>(D.rdata(field));
        if (key <= 0) return;
        double value = 0.0;
        if (key == 8 && D.NCDSV == -cmd::kSurfaceStation) key = 1;  // the surface station's data lines hold distances
        if (key == 1) {
            std::int16_t ier = 0;
            CDDST(value, ier);
            if (ier != 1) {
                if (D.NMCMD != cmd::kDeleteSurfacePoint) return;
                key = 8;  // decoded as a text instead
            }
        }
        switch (key) {
            case 1: break;
            case 2: {
                std::int16_t code = 0;
                double& origin = axis == 1 ? JOBCM.origin_x : JOBCM.origin_y;
                CDCRD(axis == 1 ? CONVCM.horizontal_sign : CONVCM.vertical_sign, origin, value, code);
                if (code <= 0) return;
                axis = 3 - axis;
                break;
            }
            case 3:
            case 4:
            case 5: {
                std::int16_t num = 0;
                CDANG(static_cast<std::int16_t>(key), value, num);
                if (num != 1) return;
                break;
            }
            case 6: {
                int sum = 0;
                do {
                    std::int16_t sign = 1, n = 0, code = 0;
                    KZSGN(sign);
                    CDINT(n, code);
                    if (code <= 0) return;
                    sum += sign * n;
                } while (at_scan() == CHARCM(kChPlus) || at_scan() == CHARCM(kChMinus));
                value = std::abs(sum) > LIMTCM.largest_integer ? LIMTCM.largest_integer : sum;
                break;
            }
            case 7: {
                std::int16_t kfg = 0, start = 0, ier = 0;
                CDFIG(kfg, start, ier);
                if (ier != 1) return;
                value = start;
                if (field == 1 && D.rdata(9) == 0.0) D.rdata(10) = kfg;
                break;
            }
            case 8: {
                std::int16_t ier = 0;
                CDNNC(value, texts, ier);
                if (ier != 1) return;
                if (D.NMCMD == cmd::kTemplateStation && at_scan() == letter('L')) {
                    // The rest of the line is a further command; the field before is undone.
                    LINECM.MCOL = LINECM.NCOL;
                    LINECM.LCOL = static_cast<std::int16_t>(LINECM.NCOL - 1);
                    if (D.ND > 0) {
                        D.rdata(D.ND) = table_key(D.ND);
                        --D.ND;
                    }
                    return;
                }
                break;
            }
            case 9:
                if (!text_remains) return;
                value = kNull;
                break;
            default: return;
        }
        D.rdata(field) = value;
        D.ND = static_cast<std::int16_t>(field);
    }
}

void CDCMD() {
    trace("(' *CDCMD ENTRY* ND=',I4)", {DATACM.ND});
    decode_fields();
}

// Every key digit has its decoder.
bool decoder_is_built(int key) { return key >= 0 && key <= 9; }

}  // namespace palvik
