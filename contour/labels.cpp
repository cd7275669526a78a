/*
 * Walks the points of each index contour and writes its elevation where a run of consecutive
 * points is long and straight enough. ADDANN sets the text attributes and window test once, then
 * loads one contour at a time into CLINCM, from which ANNCON works. ANNCON gathers the run, drops
 * it when a test fails, and passes an accepted one to DRWANN. DRWANN finds the label's far end
 * with DSTPNT and its reading direction with RGHRDN, then records the clear box.
 */
#include "contour/labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/clearboxes.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/smoothing.h"
#include "contour/store.h"
#include "contour/workfiles.h"
#include "graphics/kernel.h"
#include "graphics/numtext.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "services/messages.h"

namespace contour {

namespace {

constexpr float kTurn = 6.28319f;

float direction(float x1, float y1, float x2, float y2) { return std::atan2(y2 - y1, x2 - x1); }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The text of a number from its field.
template <class Real, class Encode>
bool encoded(Real value, std::int16_t decimals, std::string& text, Encode encode) {
    std::string field(kLabelText, ' ');
    std::int16_t count = 0;
    bool overflow = false;
    encode(value, decimals, field, count, overflow);
    // On overflow the whole field is kept, so the text is then 20 characters long and ANNCON
    // reserves a length to match.
    text = overflow ? field : field.substr(0, static_cast<std::size_t>(count));
    return !overflow;
}

}  // namespace

bool number_text(float value, std::int16_t decimals, std::string& text) {
    return encoded(value, decimals, text, gfx::RENCOD);
}

bool number_text(double value, std::int16_t decimals, std::string& text) {
    return encoded(value, decimals, text, gfx::DENCOD);
}

void ADDANN(std::int16_t /*box_unit: the box file keeps its own unit*/) {
    if (!CINTCM.index_on || !LABLCM.on) return;
    gfx::SCHPLN(0.0f, 0.0f, 1.0f);
    gfx::SCHPTH("RIGHT");
    gfx::SCHJST("LEFT", "CENTER");
    const float size = LABLCM.height * MAPWCM.scale;
    gfx::SCHSIZ(size, size);
    gfx::SCHSPC(0.0f);
    gfx::SETPEN(LABLCM.pen);
    WNDCLP();
    ANNWND();
    for (std::int16_t c = 1; c <= CLINCM.ncontours; ++c) {
        // ISINDX and ANNCON depend on the contour loaded here, so this comes first in each pass.
        GETCON(c);
        if (ISINDX(CLINCM.elevation)) ANNCON();
    }
}

void ANNCON() {
    const float k = MAPWCM.scale, m = ACLPCM.margin, h = LABLCM.height;
    // A text too long for its field is drawn as the field of stars.
    std::string text;
    number_text(CLINCM.elevation, 0, text);
    // Each character is taken as one text height wide, with a margin at either end: 3 characters
    // of height 0.1 with margin 0.05 need 0.4, times the scale.
    const float length = (2.0f * m + static_cast<float>(text.size()) * h) * k;

    const int nsegments = CLINCM.nsegments;
    // A closed contour is walked from its top and wraps round: with nsegments 10 and top 8, the
    // points go 8, 9, 10, 1, 2 and on.
    int j = CLINCM.closed ? CLINCM.top : 1;
    LabelRing ring;
    std::int16_t placed = 0;
    std::array<float, kLabelRun> rx{}, ry{};
    int n = 0;
    for (int taken = 0; taken < nsegments - 1; ++taken) {
        float x = 0.0f, y = 0.0f;
        GCONPT(static_cast<std::int16_t>((j - 1) % nsegments + 1), x, y);
        ++j;
        // Every point of a run must pass, not just its start, so one rejected point breaks the
        // run.
        if (!INWNDO(x, y) || TONEAR(ring, placed, x, y)) {
            n = 0;
        } else if (n == kLabelRun) {
            n = 0;  // a 21st point: the run starts afresh and the point is lost
        } else {
            rx[at(n)] = x;
            ry[at(n)] = y;
            ++n;
        }
        // TOSHRT also holds for 0 or 1 points, so the tests below always have a chord to measure.
        if (TOSHRT(rx, ry, n, length)) continue;
        if (TOPERP(rx, ry, n, MAPWCM.up_angle) || TOANG(rx, ry, n)) {
            n = 0;
            continue;
        }
        placed = grown(placed, "labels on one contour");
        // The 21st label reuses slot 0, replacing the oldest start.
        const std::size_t slot = static_cast<std::size_t>((placed - 1) % kLabelRing);
        ring.x[slot] = rx[0];
        ring.y[slot] = ry[0];
        DRWANN(rx, ry, n, text, length, CLINCM.elevation);
        n = 0;
    }
}

bool TONEAR(const LabelRing& ring, std::int16_t count, float x, float y) {
    const float least = LABLCM.spacing * MAPWCM.scale;
    const int kept = std::min<int>(count, kLabelRing);
    for (int i = 0; i < kept; ++i)
        if (std::hypot(x - ring.x[at(i)], y - ring.y[at(i)]) < least) return true;
    return false;
}

bool TOSHRT(std::span<const float> x, std::span<const float> y, int n, float length) {
    if (n <= 1) return true;
    return std::hypot(x[at(n - 1)] - x[0], y[at(n - 1)] - y[0]) < length;
}

bool TOPERP(std::span<const float> x, std::span<const float> y, int n, float up_angle) {
    if (n <= 1) return true;
    const float d = ADIFF(direction(x[0], y[0], x[at(n - 1)], y[at(n - 1)]), up_angle);
    return d > 3.04f || d < 0.1f;
}

bool TOANG(std::span<const float> x, std::span<const float> y, int n) {
    if (n < 3) return false;
    auto chord = [&](int i) { return direction(x[at(i - 1)], y[at(i - 1)], x[at(i)], y[at(i)]); };  // a_i, from 1
    float turn = 0.0f;
    // Turns are summed without sign, so a zigzag adds up even when its ends are parallel.
    for (int i = 2; i <= n - 1; ++i) turn += ADIFF(chord(i - 1), chord(i));
    // Five points with three turns of 0.4 give 1.2 / 5 = 0.24 and fail. One turn of 0.5 over three
    // points averages only 0.17 and is caught by the next test.
    if (turn / static_cast<float>(n) > 0.2f) return true;
    return ADIFF(chord(1), chord(n - 1)) > 0.4f;
}

void DRWANN(std::span<const float> x, std::span<const float> y, int n, std::string_view text, float length,
            float elevation) {
    float qx = 0.0f, qy = 0.0f;
    bool found = false;
    // The segments are tried in order from the run's start, so the label ends where the contour
    // first gets `length` away from it in a straight line.
    for (int i = 2; i <= n && !found; ++i)
        DSTPNT(x[0], y[0], x[at(i - 2)], y[at(i - 2)], x[at(i - 1)], y[at(i - 1)], length, qx, qy, found);
    if (!found) {
        svc::ERROR(20, "DRWANN", " ", 0.0f, 0);
        return;
    }
    float sx = 0.0f, sy = 0.0f, ux = 0.0f, uy = 0.0f;
    RGHRDN(x[0], y[0], qx, qy, MAPWCM.up_angle, sx, sy, ux, uy);
    gfx::SCHUP3(ux, uy, 0.0f);
    gfx::MOVAB3(sx, sy, elevation);
    gfx::TEXT(text);
    const float k = MAPWCM.scale, m = ACLPCM.margin;
    // The up vector's angle less a quarter turn is the direction in which the text runs.
    ANNBOX(sx, sy, m * k, std::atan2(uy, ux) - 1.5708f, length, (2.0f * m + LABLCM.height) * k);
}

void DSTPNT(float cx, float cy, float ax, float ay, float bx, float by, float radius, float& x, float& y,
            bool& found) {
    found = false;
    const float dx = bx - ax, dy = by - ay;
    const float ex = cx - ax, ey = cy - ay;
    // Solves |A + t(B - A) - C| = radius as qa t² - qb t + qc = 0, hence the +qb in the roots.
    // With C = A = (0, 0), B = (10, 0) and radius 4, qa = 100, qb = 0, qc = -16, and t = 0.4 gives
    // (4, 0).
    const float qa = dx * dx + dy * dy;
    const float qb = 2.0f * (ex * dx + ey * dy);
    const float qc = ex * ex + ey * ey - radius * radius;
    const float discriminant = qb * qb - 4.0f * qa * qc;
    // A segment shorter than about 0.03 is skipped, which keeps the division by qa off zero; x and
    // y then stay as they were.
    if (qa < 0.001f || discriminant < 0.0f) return;
    const float root = std::sqrt(discriminant);
    for (const float t : {(qb + root) / (2.0f * qa), (qb - root) / (2.0f * qa)})
        if (0.0f <= t && t <= 1.0f) {
            x = ax + t * dx;
            y = ay + t * dy;
            found = true;
            return;
        }
}

void RGHRDN(float x1, float y1, float x2, float y2, float up_angle, float& sx, float& sy, float& ux, float& uy) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float l = std::hypot(dx, dy);
    const float nx = -dy / l, ny = dx / l;  // the left normal of P1 to P2
    // Positive when the left normal points up the map, so text from P1 to P2 already reads
    // rightward; negative means starting at P2 with the normal reversed.
    const float d = nx * std::cos(up_angle) + ny * std::sin(up_angle);
    if (d > 0.001f) {
        sx = x1, sy = y1, ux = nx, uy = ny;
    } else if (d < -0.001f) {
        sx = x2, sy = y2, ux = -nx, uy = -ny;
    } else {
        // Along the map's vertical: the text reads upward, from the end that
        // is lower on the map.
        ux = -std::sin(up_angle);
        uy = std::cos(up_angle);
        const bool upward = ADIFF(direction(x1, y1, x2, y2), up_angle) <= 0.001f;
        sx = upward ? x1 : x2;
        sy = upward ? y1 : y2;
    }
}

float ADIFF(float a, float b) {
    float d = std::fabs(ANORM(b) - ANORM(a));
    // Angles of 0.1 and 6.2 differ by 6.1 directly but by about 0.18 across the zero direction.
    if (d > 3.141593f) d = kTurn - d;
    return d;
}

float ANORM(float a) {
    // A floor remainder: an angle below -4 pi comes into 0 to 2 pi too.
    float r = std::fmod(a + 12.56637f, kTurn);
    if (r < 0.0f) r += kTurn;
    return r;
}

}  // namespace contour
