/*
 * Draws the map's ground grid as full lines, small crosses, marks at the window's edges and
 * annotated values. Each phase turns an interval in plot inches into a run of grid values over the
 * window's range, then draws at those values or where they meet the window's edges. Coordinates
 * here are relative to the model's origin, which is added back for choosing and annotating round
 * values. Each phase sets its own pen and clip, and the lines are cut by the clear boxes recorded
 * before.
 */
#include "contour/grids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "contour/clearboxes.h"
#include "contour/clipping.h"
#include "contour/labels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "graphics/kernel.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"

namespace contour {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMostValues = 32767;  // the format file's intervals keep every count below it
// Bounds the pieces of one grid line, deleted ones included. Once it is reached, a box that would
// split a piece leaves that piece as it is.
constexpr std::size_t kMostPieces = 30;

// The window's corners' range on each ground axis.
struct Range {
    float xmin, xmax, ymin, ymax;
};
// For a turned window this is the upright rectangle around it, so grid values and line ends can
// lie outside the window itself.
Range window_range() {
    const auto& cx = MAPWCM.corner_x;
    const auto& cy = MAPWCM.corner_y;
    return {*std::min_element(cx.begin(), cx.end()), *std::max_element(cx.begin(), cx.end()),
            *std::min_element(cy.begin(), cy.end()), *std::max_element(cy.begin(), cy.end())};
}

// The grid values over the window of constant X (`constant_x`) or of
// constant Y, for an interval in plot inches.
GridValues window_values(bool constant_x, float inches) {
    const Range r = window_range();
    // Plot inches times the scale give ground units: 2 inches at scale 100 make an interval of
    // 200.
    const float interval = inches * MAPWCM.scale;
    return constant_x ? grid_values(r.xmin, r.xmax, DTMCM.X0, interval) : grid_values(r.ymin, r.ymax, DTMCM.Y0, interval);
}

// A window edge from corner a to corner b, the direction out of the map
// there and the edge's direction for the annotation.
struct Edge {
    std::size_t a, b;
    float outward, along;
};
// The angles fit corners numbered counterclockwise from the lower left: with up at 90 degrees,
// edge 1-2 is the right one and points out at 0 degrees. Renumbering the corners without this
// table would send marks and texts the wrong way.
std::array<Edge, 4> edges() {
    const float u = MAPWCM.up_angle;
    return {{{1, 2, u - kHalfPi, u}, {2, 3, u, u - kHalfPi}, {3, 0, u + kHalfPi, u}, {0, 1, u + kPi, u - kHalfPi}}};
}

// Each grid value on each window edge it meets, for the values of constant
// X (`constant_x`) or of constant Y: visit(edge point, value as a ground
// coordinate, edge). Each edge is lengthened at both ends by the fraction
// given of its length.
template <class Visit>
void edge_points(const GridValues& values, bool constant_x, float lengthen, Visit visit) {
    const auto& wx = MAPWCM.corner_x;
    const auto& wy = MAPWCM.corner_y;
    for (int i = 0; i < values.count(); ++i) {
        const float v = values.value(i);
        for (const Edge& e : edges()) {
            const float dx = wx[e.b] - wx[e.a], dy = wy[e.b] - wy[e.a];
            // With a fraction of 0.001 an edge from 0 to 1000 is searched from -1 to 1001, so
            // rounding cannot lose a value at the corner.
            const float ax = wx[e.a] - lengthen * dx, ay = wy[e.a] - lengthen * dy;
            const float bx = wx[e.b] + lengthen * dx, by = wy[e.b] + lengthen * dy;
            float other = 0.0f;
            bool found = false;
            if (constant_x) {
                // In a window with north up, the left and right edges have constant X and are
                // passed over here; only the top and bottom edges meet the value.
                XFINDY(ax, ay, bx, by, v, other, found);
                if (found) visit(v, other, v + values.origin, e);
            } else {
                YFINDX(ax, ay, bx, by, v, other, found);
                if (found) visit(other, v, v + values.origin, e);
            }
        }
    }
}

void line(float x1, float y1, float x2, float y2) {
    gfx::MOVAB2(x1, y1);
    gfx::LINAB2(x2, y2);
}

}  // namespace

float GridValues::value(int i) const { return static_cast<float>((first + i) * interval - origin); }

int GridValues::count() const {
    // Both ends count, so first 10 and last 12 give 3 values. The cap is applied before the
    // conversion, as a huge double does not fit an int.
    const double n = last - first + 1.0;
    return n > 0.0 ? static_cast<int>(std::min(n, double(kMostValues))) : 0;
}

// The multiples are counted from ground zero, not from the model's origin. For low 30, high 270,
// origin 1000 and interval 100, first is 10 and last is 12, which are the relative values 0, 100
// and 200. Truncation goes toward zero, so an end value can fall just outside the range, as the 0
// does here.
GridValues grid_values(float low, float high, double origin, float interval) {
    GridValues g;
    g.interval = interval;
    g.origin = origin;
    g.first = std::trunc((low + origin) / g.interval);
    g.last = std::trunc((high + origin) / g.interval);
    if (!std::isfinite(g.first) || !std::isfinite(g.last)) g.first = 1.0, g.last = 0.0;  // no values
    return g;
}

void GRIDS() {
    GRDLNS();
    GRDTKS();
    GRDMRK();
    ANGRDS();
}

void GRDLNS() {
    if (!GRIDCM.lines_on) return;
    gfx::SETPEN(GRIDCM.line_pen);
    WNDCLP();
    const Range r = window_range();
    // A line is drawn while its value is within 0.01 of the window's range.
    const GridValues ys = window_values(false, GRIDCM.line_y_interval);
    // The loop tests the value and not count(), so a last line that rounding puts just past the
    // edge is kept: with the range ending at 100, one at 100.005 is still drawn.
    for (int i = 0; i < kMostValues && ys.value(i) - 0.01f <= r.ymax; ++i) DRWGRD(r.xmin, ys.value(i), r.xmax, ys.value(i));
    const GridValues xs = window_values(true, GRIDCM.line_x_interval);
    for (int i = 0; i < kMostValues && xs.value(i) - 0.01f <= r.xmax; ++i) DRWGRD(xs.value(i), r.ymin, xs.value(i), r.ymax);
}

// Keeps the line as a list of pieces in order from its first end. From 0 to 100 with boxes over 20
// to 30 and 60 to 70, the first box leaves 0 to 20 and 30 to 100, and the second splits the latter
// into 30 to 60 and 70 to 100.
void DRWGRD(float x1, float y1, float x2, float y2) {
    if (!ACLPCM.on) {
        line(x1, y1, x2, y2);
        return;
    }
    struct Piece {
        Segment4 segment;
        bool deleted = false;
    };
    std::vector<Piece> pieces{{{x1, y1, x2, y2}, false}};
    const std::span<const ClearBox> boxes = stored_boxes();
    std::vector<std::int16_t> near;
    // One query for the whole line is enough, because later pieces are parts of it.
    box_index().near_segment(x1, y1, x2, y2, near);
    for (std::int16_t b : near) {
        const ClearBox& box = boxes[static_cast<std::size_t>(b - 1)];
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].deleted) continue;
            Pieces cut{};
            std::int16_t n = 0;
            CLPLIN(pieces[i].segment, box, cut, n);
            if (n == 0) {
                pieces[i].deleted = true;
            } else if (n == 1) {
                pieces[i].segment = cut[0];
            } else if (pieces.size() < kMostPieces) {
                // The piece beyond the box is not clipped by it again.
                pieces[i].segment = cut[0];
                pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, Piece{cut[1], false});
                ++i;
            }
        }
    }
    for (const Piece& p : pieces)
        if (!p.deleted) line(p.segment[0], p.segment[1], p.segment[2], p.segment[3]);
}

void GRDTKS() {
    if (!GRIDCM.ticks_on) return;
    WNDCLP();
    gfx::SETPEN(GRIDCM.tick_pen);
    const GridValues xs = window_values(true, GRIDCM.tick_x_interval);
    const GridValues ys = window_values(false, GRIDCM.tick_y_interval);
    // The tick size is the full length of a cross arm: 0.2 at scale 100 gives a half of 10. The
    // crosses follow the ground axes even in a turned window, and clear boxes do not cut them.
    const float half = GRIDCM.tick_size * MAPWCM.scale / 2.0f;
    for (int i = 0; i < xs.count(); ++i)
        for (int j = 0; j < ys.count(); ++j) {
            const float x = xs.value(i), y = ys.value(j);
            line(x, y - half, x, y + half);
            line(x - half, y, x + half, y);
        }
}

void GRDMRK() {
    if (!GRIDCM.marks_on) return;
    gfx::SETPEN(GRIDCM.mark_pen);
    // Marks are measured outward from the window's edge, so they need the sheet's clip rather than
    // the window's.
    SHTCLP();
    auto mark = [](float x, float y, double, const Edge& e) { DRWMRK(x, y, e.outward); };
    edge_points(window_values(true, GRIDCM.mark_x_interval), true, 0.0f, mark);
    edge_points(window_values(false, GRIDCM.mark_y_interval), false, 0.0f, mark);
}

void DRWMRK(float x, float y, float direction) {
    const float k = MAPWCM.scale, c = std::cos(direction), s = std::sin(direction);
    line(x + GRIDCM.mark_start * k * c, y + GRIDCM.mark_start * k * s, x + GRIDCM.mark_end * k * c,
         y + GRIDCM.mark_end * k * s);
}

void ANGRDS() {
    if (!GRIDCM.annotation_on) return;
    gfx::SCHPLN(0.0f, 0.0f, 1.0f);
    gfx::SCHPTH("RIGHT");
    gfx::SETPEN(GRIDCM.annotation_pen);
    gfx::SCHJST("LEFT", "CENTER");
    const float k = MAPWCM.scale;
    const float size = GRIDCM.annotation_height * k;
    // Equal width and height with no extra spacing make each character one annotation height wide,
    // which GRDANN relies on for its text length.
    gfx::SCHSIZ(size, size);
    SHTCLP();
    gfx::SCHSPC(0.0f);
    // The edges are lengthened by a thousandth of their length at both ends,
    // so that a value at a corner meets them.
    auto annotate = [](char letter) {
        return [letter](float x, float y, double value, const Edge& e) {
            GRDANN(x, y, value, letter, e.outward, e.along, MAPWCM.up_angle);
        };
    };
    edge_points(window_values(true, GRIDCM.annotation_x_interval), true, 0.001f, annotate('E'));
    edge_points(window_values(false, GRIDCM.annotation_y_interval), false, 0.001f, annotate('N'));
}

// Places the text by a distance d out of the map and an offset e along the edge, in plot inches
// until k scales them. Its baseline runs outward when annotation_along is on, otherwise along the
// edge.
void GRDANN(float x, float y, double value, char letter, float outward, float edge, float up_angle) {
    std::string text;
    if (!number_text(value, 0, text)) return;
    text += letter;
    const float k = MAPWCM.scale, h = GRIDCM.annotation_height;
    const float dd = GRIDCM.annotation_distance, oo = GRIDCM.annotation_offset;
    const float lt = static_cast<float>(text.size()) * h;
    const float ca = std::cos(outward), sa = std::sin(outward), cb = std::cos(edge), sb = std::sin(edge);
    float d = 0.0f, e = 0.0f, run_x = ca, run_y = sa;
    if (GRIDCM.annotation_along) {
        d = dd;
        // Half the height is added so that the offset is measured to the text's near side: height
        // 0.1 and offset 0.2 put the baseline at 0.25.
        e = oo > 0.0f ? 0.5f * h + oo : (oo < 0.0f ? oo - 0.5f * h : 0.0f);
    } else {
        d = dd + 0.5f * h;
        // Five characters of height 0.1 are 0.5 long. Offset 0 starts them at -0.25, centred on
        // the point; offset -0.2 starts them at -0.7, so that they end 0.2 before it.
        e = oo > 0.0f ? oo : (oo < 0.0f ? oo - lt : -0.5f * lt);
        run_x = cb;
        run_y = sb;
    }
    const float x1 = x + k * (d * ca + e * cb), y1 = y + k * (d * sa + e * sb);
    const float x2 = x1 + k * lt * run_x, y2 = y1 + k * lt * run_y;
    float sx = 0.0f, sy = 0.0f, ux = 0.0f, uy = 0.0f;
    RGHRDN(x1, y1, x2, y2, up_angle, sx, sy, ux, uy);
    gfx::MOVAB2(sx, sy);
    gfx::SCHUP3(ux, uy, 0.0f);
    gfx::TEXT(text);
}

// Interpolates from the first end: on (0, 0) to (10, 20) the value 4 gives t 0.4 and y 8. Both
// ends count as found, unlike in LINCRS, so a value exactly at a corner is met. The result may be
// used only when found is true.
void XFINDY(float x1, float y1, float x2, float y2, float value, float& y, bool& found) {
    found = false;
    if (std::fabs(x1 - x2) < 0.001f) return;
    const float t = (x1 - value) / (x1 - x2);
    y = y1 - t * (y1 - y2);
    found = 0.0f <= t && t <= 1.0f;
}

void YFINDX(float x1, float y1, float x2, float y2, float value, float& x, bool& found) {
    XFINDY(y1, x1, y2, x2, value, x, found);
}

}  // namespace contour
