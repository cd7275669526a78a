/*
 * Cuts the stored contours where clear boxes lie over them and writes the shortened segments back
 * to the store. Control runs from contour to segment to the boxes the index names, and each cut is
 * worked out from the crossings with the box's sides and an inside test. Only boxes recorded
 * beforehand count, and a contour must be made current by GETCON before CLPCON works on it.
 */
#include "contour/clipping.h"

#include <cmath>
#include <vector>

#include "contour/clearboxes.h"
#include "contour/model.h"
#include "contour/run.h"
#include "graphics/kernel.h"

namespace contour {

namespace {

float cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

}  // namespace

void CNIFRC() {
    WNDCLP();
    gfx::SETPEN(4);
    if (!ACLPCM.on) return;
    for (std::int16_t c = 1; c <= CLINCM.ncontours; ++c) {
        GETCON(c);
        CLPCON();
    }
}

void CLPCON() {
    // Each segment meets the boxes that pass the extent test in their
    // order, as if every box were tried against every segment; the boxes
    // the index does not name cannot change the segment, so they are not
    // tried.
    const std::span<const ClearBox> boxes = stored_boxes();
    const BoxIndex& index = box_index();
    const struct CLINCM& c = CLINCM;
    // The extent is copied once, so all segments of the contour face the same box test while they
    // are being shortened.
    const float xmin = c.xmin, ymin = c.ymin, xmax = c.xmax, ymax = c.ymax;
    std::vector<std::int16_t> near;
    for (std::int16_t k = 1; k <= CLINCM.nsegments; ++k) {
        Segment4 segment;
        GCONLN(k, segment);
        index.near_segment(segment[0], segment[1], segment[2], segment[3], near);
        // Each box cuts what the boxes before it left, so the ascending order of the box numbers
        // is part of the result.
        Segment4 clipped = segment;
        for (std::int16_t b : near) {
            const ClearBox& box = boxes[static_cast<std::size_t>(b - 1)];
            if (!INXTNT(xmin, ymin, xmax, ymax, box)) continue;
            Pieces pieces{};
            std::int16_t npieces = 0;
            CLPLIN(clipped, box, pieces, npieces);
            clipped = kept_piece(pieces, npieces);
        }
        if (clipped != segment) UPDLIN(k, Pieces{clipped, clipped}, 1);
    }
}

bool INXTNT(float xmin, float ymin, float xmax, float ymax, const ClearBox& box) {
    for (std::size_t i = 0; i < 4; ++i)
        if (xmin < box.x[i] && box.x[i] < xmax && ymin < box.y[i] && box.y[i] < ymax) return true;
    return false;
}

// The number of crossings picks the case. A segment from (0, 0) to (10, 0) through a box spanning
// x 4 to 6 crosses twice and leaves 0 to 4 and 6 to 10; if it ended at x 5, it would cross once
// and leave 0 to 4.
void CLPLIN(const Segment4& segment, const ClearBox& box, Pieces& pieces, std::int16_t& npieces) {
    Crossings crossings{};
    std::int16_t n = 0;
    BOXXST(segment, box, crossings, n);
    const float x1 = segment[0], y1 = segment[1], x2 = segment[2], y2 = segment[3];
    if (n == 0) {
        // With no crossing the segment does not change sides, so its first end decides for the
        // whole.
        if (INBOX(x1, y1, box)) {
            npieces = 0;
        } else {
            pieces[0] = segment;
            npieces = 1;
        }
    } else if (n == 1) {
        const float cx = crossings[0][0], cy = crossings[0][1];
        pieces[0] = INBOX(x1, y1, box) ? Segment4{cx, cy, x2, y2} : Segment4{x1, y1, cx, cy};
        npieces = 1;
    } else {
        pieces[0] = {x1, y1, crossings[0][0], crossings[0][1]};
        pieces[1] = {crossings[1][0], crossings[1][1], x2, y2};
        npieces = 2;
    }
}

void BOXXST(const Segment4& segment, const ClearBox& box, Crossings& crossings, std::int16_t& ncrossings) {
    ncrossings = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        float x = 0.0f, y = 0.0f;
        bool found = false;
        LINCRS(segment[0], segment[1], segment[2], segment[3], box.x[i], box.y[i], box.x[j], box.y[j], x, y, found);
        if (found) crossings[static_cast<std::size_t>(ncrossings++)] = {x, y};
    }
    // CLPLIN joins the first crossing to the first end and the second to the other end; unsorted,
    // the two pieces would overlap across the box. Squared distances are enough to compare.
    if (ncrossings == 2) {
        auto distance = [&](const std::array<float, 2>& p) {
            const float dx = p[0] - segment[0], dy = p[1] - segment[1];
            return dx * dx + dy * dy;
        };
        if (distance(crossings[1]) < distance(crossings[0])) std::swap(crossings[0], crossings[1]);
    }
}

// Measures the point in the box's own axes, from corner 0 along side 0-1 and across it. The
// corners must run counterclockwise, as ANNBOX makes them, or the height is negative and no point
// is inside. A side 0-1 of no length gives values that are no numbers, and the answer is false.
bool INBOX(float x, float y, const ClearBox& box) {
    const float ax = box.x[1] - box.x[0], ay = box.y[1] - box.y[0];
    const float d = std::sqrt(ax * ax + ay * ay);
    const float ex = ax / d, ey = ay / d;
    const float cx = box.x[2] - box.x[0], cy = box.y[2] - box.y[0];
    const float length = cx * ex + cy * ey;
    const float height = cross(ex, ey, cx, cy);
    const float px = x - box.x[0], py = y - box.y[0];
    const float along = px * ex + py * ey;
    const float across = cross(ex, ey, px, py);
    return 0.0f < along && along < length && 0.0f < across && across < height;
}

// Solves P1 + t r = Q1 + s q. For P from (0, 0) to (10, 0) and Q from (4, -1) to (4, 1), d is -20,
// t is 0.4 and s is 0.5, which gives (4, 0).
void LINCRS(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x, float q2y, float& x,
            float& y, bool& found) {
    found = false;
    const float d = (p1y - p2y) * (q1x - q2x) - (p1x - p2x) * (q1y - q2y);
    // Parallel segments have d at or near zero and no single crossing; leaving here also keeps the
    // divisions below from dividing by zero.
    if (std::fabs(d) < 0.001f) return;
    const float rx = p2x - p1x, ry = p2y - p1y;  // along P
    const float qx = q2x - q1x, qy = q2y - q1y;  // along Q
    const float wx = q1x - p1x, wy = q1y - p1y;
    const float t = (wy * qx - wx * qy) / d;
    const float s = (wy * rx - wx * ry) / d;
    if (!(0.0f < t && t < 1.0f && 0.0f < s && s < 1.0f)) return;
    x = p1x + t * rx;
    y = p1y + t * ry;
    found = true;
}

}  // namespace contour
