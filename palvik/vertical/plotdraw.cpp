#include "palvik/vertical/plotdraw.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/vertical/plotpen.h"
#include "palvik/vertical/plotrequests.h"
#include "palvik/vertical/plotsetup.h"
#include "runtime/checked.h"

namespace palvik {

namespace {

// Crossings with the margin edges are accepted this much outside them.
constexpr double kEdgeTolerance = 0.01;

// The numbers of points off the paper, written ten to a line.
class OffPaper {
public:
    void add(std::int16_t n) {
        if (numbers_.size() == 10) write();
        numbers_.push_back(n);
    }
    void write() {
        if (numbers_.empty()) return;
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'OFF PAPER',10I5)", {rt::Item::words(numbers_)});
        numbers_.clear();
    }

private:
    std::vector<std::int16_t> numbers_;
};

// Where the line from A to B crosses the margin rectangle: entering it
// (through the near side's edge) or leaving it (through the far side's).
// The side edges are tried first, for a line that is not vertical; then the
// bottom and top edges, for a line that is not horizontal.
bool margin_crossing(PlotPoint a, PlotPoint b, bool entering, PlotPoint& at) {
    const auto& P = PLOTCM;
    // The edges across one axis (u) of the line a to b: the near one when
    // entering, the far one when leaving; accepted when it lies between the
    // ends and the crossing's other coordinate (v) lies along the edge.
    auto edge = [&](double ua, double ub, double va, double vb, double u_high, double v_high, double& u, double& v) {
        if (ub == ua) return false;
        u = (ub > ua) == entering ? kPaperMargin : u_high;
        v = va + (u - ua) * (vb - va) / (ub - ua);
        const bool between = (u >= ua && u <= ub) || (u >= ub && u <= ua);
        return between && v >= kPaperMargin - kEdgeTolerance && v <= v_high + kEdgeTolerance;
    };
    const double high_x = P.width - kPaperMargin, high_y = P.height - kPaperMargin;
    return edge(a.x, b.x, a.y, b.y, high_x, high_y, at.x, at.y) || edge(a.y, b.y, a.x, b.x, high_y, high_x, at.y, at.x);
}

// The cross and the number of a point drawn at the pen.
void marks(const PlotRequest& r) {
    if (r.KRSZ != 0) {
        const double e = r.KRSZ / 100.0;
        KZPMR(1, -e / 2.0, 0.0);
        KZPMR(1, e, 0.0);
        KZPMR(1, -e / 2.0, 0.0);
        KZPMR(1, 0.0, -e / 2.0);
        KZPMR(1, 0.0, e);
        KZPMR(1, 0.0, -e / 2.0);
    }
    if (r.NMSZ != 0) {
        std::vector<std::int16_t> digits;
        for (int n = r.N; n > 0 && digits.size() < 4; n /= 10)
            digits.insert(digits.begin(), CHARCM(kChZero + n % 10));
        const double h = r.NMSZ / 100.0;
        const auto count = static_cast<std::int16_t>(digits.size());
        KZPMR(0, -(count * h + 0.02), 0.02);
        KZPTX(h, count, digits);
    }
}

PlotPoint paper(double x, double y, bool& on) {
    PlotPoint p;
    std::int16_t on_paper = 0;
    KZPFM(x, y, p.x, p.y, on_paper);
    on = on_paper == 1;
    return p;
}

// A curve centre just read: the sense, the end ticks and the start
// direction of the curve that follows it.
struct Curve {
    int sense = 0;                       // 0 none; -1 clockwise (R), +1 counter-clockwise (L)
    double tick = 0.0;                   // world units
    double start_direction = 0.0;
    double centre_x = 0.0, centre_y = 0.0;
};

// The curve from the start to the end point E about the centre: the arc
// within the paper, drawn in pieces where it leaves and re-enters it, with
// the ticks at its ends.
void draw_curve(const Curve& c, const PlotRequest& E) {
    const auto& P = PLOTCM;
    double a1 = 0.0, R = 0.0;
    KZINV(c.centre_x, c.centre_y, E.X, E.Y, a1, R);
    if (!(R > 0.0)) return;  // an end on its centre has no curve
    const double r = c.sense * R / P.scale;  // signed paper radius
    bool centre_on = false;
    const PlotPoint C = paper(c.centre_x, c.centre_y, centre_on);
    if ((a1 - c.start_direction) * c.sense < 0.0) a1 += CONSCM.two_pi * c.sense;
    const double step = 0.5 / r;
    auto at = [&](double radius, double angle, bool& on) {
        return paper(c.centre_x + radius * std::cos(angle), c.centre_y + radius * std::sin(angle), on);
    };
    bool tick_on = false;
    if (c.tick != 0.0) {
        const PlotPoint Q = at(R - c.tick, c.start_direction, tick_on);
        if (tick_on) KZPMA(0, Q.x, Q.y);
    }
    bool on = false;
    const PlotPoint S = at(R, c.start_direction, on);
    if (on) {
        KZPMA(tick_on ? 1 : 0, S.x, S.y);
    } else {
        if (std::abs(P.width / 2.0 - C.x) > std::abs(r) + P.width / 2.0 ||
            std::abs(P.height / 2.0 - C.y) > std::abs(r) + P.height / 2.0)
            return;  // the whole circle lies beside the paper
        KZPMA(0, S.x, S.y);
    }
    PlotPoint remembered = S;
    bool last_on = on;
    for (long i = 0;; ++i) {
        const double a = c.start_direction + static_cast<double>(i) * step;
        if ((a - a1) * c.sense > 0.0) break;
        const PlotPoint sample = at(R, a, on);
        if (!on) {
            if (last_on) {
                KZPMA(0, remembered.x, remembered.y);
                KZPRC(r, C.x, C.y, sample.x, sample.y);
            }
            remembered = sample;
        }
        last_on = on;
    }
    bool end_on = false;
    const PlotPoint end = paper(E.X, E.Y, end_on);
    if (end_on || last_on) {
        KZPMA(0, remembered.x, remembered.y);
        KZPRC(r, C.x, C.y, end.x, end.y);
        if (c.tick != 0.0) {
            const PlotPoint inner = at(R - c.tick, a1, on);
            if (on) KZPMA(1, inner.x, inner.y);
        }
    }
}

}  // namespace

void KZPLS() {
    trace("(' =KZPLS ENTRY= NPREC=',I5)", {PLOTCM.NPREC});
    KZPFL();
    if (PLOTCM.NPREC > 0 && PLOTCM.scale > 0.0) KZPLB();
    trace("(' =KZPLS EXIT=')");
}

void KZPLB() {
    auto& P = PLOTCM;
    OffPaper off;
    // The previous request's plot point, paper point and on-paper flag.
    double prev_x = kNull, prev_y = kNull;
    PlotPoint prev_paper{kNull, kNull};
    bool prev_on = false;
    Curve curve;
    for (int k = 1; k <= P.NPREC; ++k) {
        KZINT();
        if (INTRCM.go_on < 0) break;
        const PlotRequest r = read_request(static_cast<std::int16_t>(k));
        if (r.N <= 0) {
            off.write();
            auto nrec = static_cast<std::int16_t>(k);
            KZPLC(nrec);  // past the text's character records
            k = nrec;
            continue;
        }
        if (r.KVUD < 0) {
            // A curve centre: the sense and ticks from its code, the start
            // direction from the centre to the point before it.
            const int q = r.KVUD / 1000;
            curve.sense = -q - 2;
            curve.tick = (1000 * q - r.KVUD) * P.scale / 100.0;
            double radius = 0.0;
            KZINV(r.X, r.Y, prev_x, prev_y, curve.start_direction, radius);
            curve.centre_x = r.X;
            curve.centre_y = r.Y;
            if (r.KRSZ + r.NMSZ > 0) {
                bool on = false;
                const PlotPoint c = paper(r.X, r.Y, on);
                if (on) {
                    KZPMA(0, c.x, c.y);
                    marks(r);
                }
            }
            prev_x = r.X;  // the paper point stays the curve's start
            prev_y = r.Y;
            continue;
        }
        bool line = r.KVUD > 0;
        bool on = false;
        const PlotPoint p = paper(r.X, r.Y, on);
        bool misses = false;
        if (line && curve.sense != 0) {
            draw_curve(curve, r);
            line = false;  // then handled as a point alone
        } else if (line) {
            if (prev_on) {
                KZPMA(0, prev_paper.x, prev_paper.y);
            } else if (PlotPoint entry; margin_crossing(prev_paper, p, true, entry)) {
                KZPMA(0, entry.x, entry.y);
                prev_paper = entry;
            } else {
                misses = true;
            }
        }
        curve.sense = 0;
        if (misses) {
            off.add(r.N);
        } else if (on) {
            KZPMA(line ? 1 : 0, p.x, p.y);
            marks(r);
        } else {
            if (PlotPoint exit; line && margin_crossing(prev_paper, p, false, exit)) KZPMA(1, exit.x, exit.y);
            off.add(r.N);
        }
        prev_x = r.X;
        prev_y = r.Y;
        prev_paper = p;
        prev_on = on;
    }
    P.NPREC = 0;
    off.write();
}

}  // namespace palvik
