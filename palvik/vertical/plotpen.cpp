/*
 * Turns moves, arcs, texts and comments in paper inches into PLOT and SYMBOL calls, and finishes a
 * plot with a grid of crosses. Strokes go through KZPMA, which records the pen position in PLOTCM;
 * relative moves, arcs and texts start from that record. A text sets the record to null, so an
 * absolute move has to come next. KZPOP opens the picture before any drawing, and KZPLA draws the
 * grid before KZPCL ends the picture. KZPLA resets the scale last, because the grid still needs
 * it.
 */
#include "palvik/vertical/plotpen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/conversions.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/vertical/penplot.h"
#include "palvik/vertical/plotrequests.h"
#include "runtime/checked.h"
#include "runtime/stop.h"

namespace palvik {

namespace {

// Also taken as the width of one character when KZPLC tests whether a comment fits, since SYMBOL
// advances one height a character.
constexpr double kCommentHeight = 0.1;   // inches
constexpr double kLabelHeight = 0.1;
// Twenty characters of 0.1 inch take 2.0 inches to the left of the node, which the 2.5 inches that
// label() demands leave room for.
constexpr std::size_t kLongestLabel = 20;

// One node of the grid and the label with the north arrow, which one node
// of each plot end carries.
class Grid {
public:
    Grid() {
        const auto& P = PLOTCM;
        // The spacing is rounded to whole world units: 2.5 inches at scale 25 gives 62.5, which
        // becomes 63.
        step_ = std::trunc(P.grid * P.scale + 0.5);
        // Bounds the search for a row's first node: a 30 by 20 inch paper with a 5 inch grid
        // allows 10 steps. The cap is applied before the cast, since a double beyond the range of
        // long has no defined conversion.
        limit_ = static_cast<long>(std::min(std::trunc((P.width + P.height) / P.grid), 1.0e9));
        const double a = P.theta - CONVCM.zero_offset;
        tick_x_ = 0.1 * std::cos(a);
        tick_y_ = 0.1 * std::sin(a);
        below_ = std::sin(a) < 0.0;
    }

    void draw() {
        const auto& P = PLOTCM;
        const double G = step_;
        // The row steps by the rotation.
        PlotPoint s1, s2;
        // s2 runs along a row and s1 leads to the next one. In each quarter turn s1 is the grid
        // direction that points away from the far corner on paper, so the rows work across the
        // sheet; with theta 0 it points left.
        if (P.theta < CONSCM.half_pi) {
            s1 = {-G, 0.0}, s2 = {0.0, -G};
        } else if (P.theta < CONSCM.pi) {
            s1 = {0.0, G}, s2 = {G, 0.0};
        } else if (P.theta < 3.0 * CONSCM.half_pi) {
            s1 = {G, 0.0}, s2 = {0.0, G};
        } else {
            s1 = {0.0, -G}, s2 = {-G, 0.0};
        }
        // The node nearest the paper's far corner, on multiples of G in the
        // user's coordinates.
        const double u = P.width * P.scale + P.tx, v = P.height * P.scale + P.ty;
        PlotPoint p = {node_coordinate(u * P.cos_theta + v * P.sin_theta, P.ref_x),
                       node_coordinate(-u * P.sin_theta + v * P.cos_theta, P.ref_y)};
        auto add = [](PlotPoint a, PlotPoint b) { return PlotPoint{a.x + b.x, a.y + b.y}; };
        auto less = [](PlotPoint a, PlotPoint b) { return PlotPoint{a.x - b.x, a.y - b.y}; };

        // Rows are drawn to and fro. row_end steps past the end of a row, reverse turns s2 round
        // and steps back onto the paper, draw_row draws until the row leaves it, and next_row
        // shifts by s1.
        enum class Step { start, next_row, row_end, reverse, draw_row, done };
        Step step = Step::start;
        while (step != Step::done) {
            switch (step) {
                case Step::start:
                    if (on(p)) {
                        step = Step::row_end;
                    } else if (on(less(p, s2))) {
                        // Reverse will step to p - s2 first, so it finds this node at once.
                        step = Step::reverse;
                    } else {
                        p = add(p, s2);
                        step = on(p) ? Step::row_end : Step::next_row;
                    }
                    break;
                case Step::next_row:
                    p = add(p, s1);
                    step = on(p) ? Step::row_end : Step::reverse;
                    break;
                case Step::row_end:
                    while (on(p)) p = add(p, s2);
                    step = Step::reverse;
                    break;
                case Step::reverse: {
                    s2 = {-s2.x, -s2.y};
                    // Stays done unless a node turns up within limit_ steps; this is how the grid
                    // normally ends.
                    step = Step::done;
                    for (long i = 0; i < limit_; ++i) {
                        p = add(p, s2);
                        if (on(p)) {
                            step = Step::draw_row;
                            break;
                        }
                    }
                    break;
                }
                case Step::draw_row:
                    KZINT();
                    // An interrupt ends only the grid; KZPLA still closes the picture and resets
                    // the state.
                    if (INTRCM.go_on < 0) {
                        step = Step::done;
                        break;
                    }
                    node(p);
                    p = add(p, s2);
                    if (!on(p)) step = Step::next_row;
                    break;
                case Step::done: break;
            }
        }
    }

private:
    // A coordinate of the node nearest X: X plus the reference point's
    // coordinate divided by G, moved half away from zero and cut, times G,
    // less the reference point's coordinate.
    double node_coordinate(double x, double ref) const {
        double q = (x + ref) / step_;
        // The half takes the sign of q because trunc cuts toward zero. With G 100 and ref 0, -260
        // gives -2.6, then -3.1, and so node -300.
        q += q >= 0.0 ? 0.5 : -0.5;
        return std::trunc(q) * step_ - ref;
    }

    static bool on(PlotPoint p) {
        double px = 0.0, py = 0.0;
        std::int16_t on_paper = 0;
        KZPFM(p.x, p.y, px, py, on_paper);
        return on_paper == 1;
    }

    // One of the node's user coordinates as the label writes it: the digits
    // of the whole part of its magnitude, "-" before a negative value.
    static std::string label_value(double v) {
        // Capped so that the cast to long long cannot overflow. The fraction is dropped but the
        // sign stays: -12.7 is written -12.
        const double whole = std::min(std::trunc(std::abs(v)), 1.0e18);
        const std::string digits = std::to_string(static_cast<long long>(whole));
        return v < 0.0 ? "-" + digits : digits;
    }

    std::string label_text(PlotPoint p) const {
        // Adding the reference point undoes the subtraction in node_coordinate, so the label shows
        // multiples of G.
        const std::string h = label_value(CONVCM.horizontal_sign * (p.x + PLOTCM.ref_x));
        const std::string v = label_value(CONVCM.vertical_sign * (p.y + PLOTCM.ref_y));
        return CONVCM.coordinate_order == 1 ? h + " " + v : v + " " + h;
    }

    // The label and the north arrow at the node when it is the first with
    // room for them: true when they were drawn (the arrow ends on the
    // cross's first arm).
    bool label(PlotPoint p, double px, double py) {
        // A node that fails this or a later test leaves labelled_ unset, so the next node drawn is
        // tried.
        if (labelled_ || px < 2.5) return false;
        const double z = CONVCM.zero_offset, s = PLOTCM.scale;
        auto paper = [&](double direction, double distance, double& x, double& y) {
            double wx = 0.0, wy = 0.0;
            std::int16_t on_paper = 0;
            KZXTL(p.x, p.y, direction, distance, wx, wy);
            KZPFM(wx, wy, x, y, on_paper);
            return on_paper == 1;
        };
        double tip_x = 0.0, tip_y = 0.0;
        if (!paper(-z, 1.5 * s, tip_x, tip_y)) return false;
        const std::string text = label_text(p);
        if (text.size() > kLongestLabel) return false;
        labelled_ = true;
        const auto n = static_cast<std::int16_t>(text.size());
        KZPMA(0, px - kLabelHeight * n, below_ ? py + 0.1 : py - 0.2);
        std::vector<std::int16_t> a1;
        for (char c : text) a1.push_back(rt::fixtext::word1(c));
        KZPTX(kLabelHeight, n, a1);
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        paper(-z, 0.65 * s, ax, ay);
        paper(0.3 - z, 0.5 * s, bx, by);
        // The move must be absolute because KZPTX has just made the pen position null.
        KZPMA(0, ax, ay);
        KZPMA(1, bx, by);
        KZPMA(1, tip_x, tip_y);
        // The shaft ends where node() would end the first arm, which is why node() skips that arm
        // when this returns true.
        KZPMA(1, px - tick_x_, py - tick_y_);
        return true;
    }

    void node(PlotPoint p) {
        double px = 0.0, py = 0.0;
        std::int16_t on_paper = 0;
        KZPFM(p.x, p.y, px, py, on_paper);
        if (!label(p, px, py)) {
            KZPMA(0, px + tick_x_, py + tick_y_);
            KZPMA(1, px - tick_x_, py - tick_y_);
        }
        // The second arm is the first turned by a right angle: (x, y) becomes (-y, x).
        KZPMA(0, px - tick_y_, py + tick_x_);
        KZPMA(1, px + tick_y_, py - tick_x_);
    }

    double step_ = 1.0;      // G, world units
    long limit_ = 0;         // L
    double tick_x_ = 0.0, tick_y_ = 0.0;
    bool below_ = false;     // the label goes above the node
    bool labelled_ = false;
};

}  // namespace

void KZPMA(std::int16_t IPEN, double X, double Y) {
    const auto x = static_cast<float>(X), y = static_cast<float>(Y);
    // Only codes 2 and 3 are passed, so PLOT never shifts its origin and the recorded position
    // stays in the same frame.
    PLOT(x, y, static_cast<std::int16_t>(IPEN != 0 ? 2 : 3));
    // Recorded before PLOT's clamping: a move to -0.5 is plotted at 0, yet a relative step of 1
    // from it reaches 0.5.
    PLOTCM.pen_x = x;
    PLOTCM.pen_y = y;
}

void KZPMR(std::int16_t IPEN, double DX, double DY) { KZPMA(IPEN, PLOTCM.pen_x + DX, PLOTCM.pen_y + DY); }

std::vector<PlotPoint> arc_path(double R, double CX, double CY, double PX, double PY, double EX, double EY) {
    std::vector<PlotPoint> path;
    const double sense = R < 0.0 ? -1.0 : 1.0;
    double a0 = 0.0, a1 = 0.0, d0 = 0.0, d1 = 0.0;
    KZINV(CX, CY, PX, PY, a0, d0);
    KZINV(CX, CY, EX, EY, a1, d1);
    double sweep = sense * (a1 - a0);
    // Clockwise from 0.5 to 1.0 radian gives -0.5, which becomes about 5.78, the long way round.
    if (sweep <= 0.0) sweep += CONSCM.two_pi;
    if (R != 0.0) {
        // With |R| as the radius, this step keeps each chord within about 0.00125 inch of the arc.
        // For R 4 it is 0.05 radian; a quarter circle then gives k = 31 and 32 equal steps.
        double delta = std::sqrt(0.01 / std::abs(R));
        const double turns = std::trunc(sweep / delta);
        if (turns > 0.0 && std::isfinite(turns)) {
            const long k = static_cast<long>(std::min(turns, 1.0e7));
            delta = sweep / static_cast<double>(k + 1);
            const double c = std::cos(delta), s = std::sin(delta);
            double x = PX - CX, y = PY - CY;
            for (long i = 0; i < k; ++i) {
                // Each point is the previous one turned by delta, without a new sine and cosine.
                const double xt = x * c - sense * y * s;
                y = sense * x * s + y * c;
                x = xt;
                path.push_back({CX + x, CY + y});
            }
        }
    }
    // The exact end is used, so rounding gathered in the rotation does not shift it.
    path.push_back({EX, EY});
    return path;
}

void KZPRC(double R, double CX, double CY, double EX, double EY) {
    // The whole path is computed from the starting pen position before KZPMA begins to change it.
    for (const PlotPoint& p : arc_path(R, CX, CY, PLOTCM.pen_x, PLOTCM.pen_y, EX, EY)) KZPMA(1, p.x, p.y);
}

void KZPTX(double H, std::int16_t N, std::span<const std::int16_t> TEXT) {
    auto& P = PLOTCM;
    P.text_height = H;
    std::string text(80, ' ');
    A1STRN(TEXT, text, N);
    const auto n = static_cast<std::int16_t>(std::clamp<int>(N, 0, 80));
    SYMBOL(static_cast<float>(P.pen_x), static_cast<float>(P.pen_y), static_cast<float>(H), text, 0, 0.0f, n);
    P.pen_x = P.pen_y = kNull;
}

void KZPOP() { PLOTS(0.0f, 0.0f, PLOTCM.plotter_unit); }

void KZPCL() { PLOT(0.0f, 0.0f, 999); }

void KZPLC(std::int16_t& NREC) {
    auto& P = PLOTCM;
    auto& L = LINECM;
    const PlotRequest head = read_request(NREC);
    // The header reuses the point fields: KVUD and KRSZ hold offsets in hundredths of an inch,
    // NMSZ the number of character records.
    const double dx = head.KVUD / 100.0, dy = head.KRSZ / 100.0;
    const int n = std::max<int>(0, head.NMSZ);
    std::vector<std::int16_t> text;
    // Stops at NPREC, so a count larger than the stored records reads nothing beyond the list.
    for (int i = 0; i < n && NREC < P.NPREC; ++i) {
        ++NREC;
        text.push_back(read_request(NREC).KVUD);
    }
    const auto count = static_cast<std::int16_t>(text.size());
    if (head.N == kCommentRequest) {
        double px = 0.0, py = 0.0;
        if (head.X >= kNull) {
            // A negative offset counts from the far side: -2 on a 30 inch width gives 28.
            px = dx < 0.0 ? P.width + dx : dx;
            py = dy < 0.0 ? P.height + dy : dy;
        } else {
            std::int16_t on_paper = 0;
            KZPFM(head.X + P.scale * dx, head.Y + P.scale * dy, px, py, on_paper);
            px += 0.02;
            py += 0.02;
        }
        if (px >= 0.0 && px + kCommentHeight * count <= P.width && py >= 0.0 && py + kCommentHeight <= P.height) {
            KZPMA(0, px, py);
            KZPTX(kCommentHeight, count, text);
        } else {
            PALER(0);
            rt::checked::write_formatted(L.MOUT, "(2X,'COMMENT OFF PAPER')", {});
        }
        return;
    }
    // A show: a dot where the pen has advanced to, the text, the pause.
    if (head.X != 0.0) {
        KZPMA(0, std::clamp(P.pen_x + head.X, 0.0, P.width), 0.0);
        KZPMR(1, 0.0001, 0.0);
        KZPMR(0, 0.0001, 0.0);
    }
    if (head.X == 0.0 || count > 0)
        rt::checked::write_formatted(L.message_unit, "(10X,80A1)", {rt::Item::words(text)});
    // NREC already stands past the characters here. The pause is skipped only for the last request
    // with input from the keyboard.
    if (NREC < P.NPREC || L.input_unit != L.keyboard) {
        rt::checked::write_formatted(L.message_unit, "(10X,'PALV SHOW')", {});
        rt::pause(" OPERATOR PAUSE,PRESS ENTER TO CONTINUE");
    }
}

void KZPLA() {
    auto& P = PLOTCM;
    if (P.request_file > 0) KZPFC();
    P.NPREC = 0;
    if (P.scale > 0.0) {
        if (DATACM.ND == 0) Grid().draw();
        KZPCL();
    }
    P.ref_x = P.ref_y = kNull;
    P.symbol_sizes = {10, 10, 10, 10};
    // Scale 0 marks that no plot is running; KZPLS tests it before drawing.
    P.scale = 0.0;
}

}  // namespace palvik
