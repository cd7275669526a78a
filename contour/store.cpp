/*
 * Keeps contour lines in two direct-access files, going through one segment buffer in CLINCM that
 * writing and reading share. A line is written by CONPNT for each point, then DMPCON for the last
 * buffer and PUTCON for the header; first_record, nsegments, the extent and last_x/last_y must be
 * set before its first point. To read or edit a contour, GETCON comes first, because the segment
 * routines find their records through the header fields it loads. Edits stay in the buffer until
 * another record is loaded or GETCON is called again.
 */
#include "contour/store.h"

#include <cmath>

#include "contour/run.h"
#include "contour/workfiles.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

struct CLINCM CLINCM;

namespace {

// The bytes of a "CONPNT" record, encoded into room kept from record to
// record.
std::span<const std::uint8_t> points_record(const ContourPoints& points) {
    // The returned span points into this static array, so it holds only until the next call.
    static std::array<std::uint8_t, kContourPointsBytes> bytes;
    const std::size_t n = rt::le::encode_at(bytes, contour_points_fields, points);
    return std::span<const std::uint8_t>(bytes).first(n);
}

std::size_t slot_of(int k) { return static_cast<std::size_t>((k - 1) % static_cast<int>(kContourSlots)); }

// Writes the buffer when it holds changes, then reads `record` into it.
void load_record(std::int16_t record) {
    struct CLINCM& c = CLINCM;
    if (record == c.loaded) return;
    // The old record must go out before the decode below overwrites the buffer.
    if (c.changed && c.loaded > 0)
        rt::checked::write_direct(c.conpnt_unit, c.loaded, points_record(c.buffer));
    std::array<std::uint8_t, kContourPointsBytes> rec{};
    rt::checked::read_direct(c.conpnt_unit, record, rec);
    rt::le::decode(rec, contour_points_fields, c.buffer);
    c.changed = false;
    c.loaded = record;
}

// The slot of segment k of the current contour, its record loaded.
ContourSlot& slot(std::int16_t k) {
    // Each contour starts at slot 0 of its own first record: with first_record 7, segment 50 is
    // slot 49 of record 7 and segment 51 is slot 0 of record 8.
    const int record = CLINCM.first_record + (k - 1) / static_cast<int>(kContourSlots);
    load_record(static_cast<std::int16_t>(record));
    return CLINCM.buffer.slots[slot_of(k)];
}

bool in_contour(std::int16_t k) { return k >= 1 && k <= CLINCM.nsegments; }

}  // namespace

void OPNCON(std::int16_t conhed_unit, std::int16_t conpnt_unit) {
    struct CLINCM& c = CLINCM;
    c.conhed_unit = conhed_unit;
    c.conpnt_unit = conpnt_unit;
    c.ncontours = 0;
    bool failed = false;
    svc::DAOPEN(conhed_unit, file::conhed, static_cast<int>(kContourHeaderBytes), true, false, failed);
    if (failed) svc::ERROR(14, "OPNCON", file::conhed, 0.0f, 0);
    c.nrecords = 0;
    c.loaded = 0;
    c.changed = false;
    svc::DAOPEN(conpnt_unit, file::conpnt, static_cast<int>(kContourPointsBytes), true, false, failed);
    if (failed) svc::ERROR(15, "OPNCON", file::conpnt, 0.0f, 0);
}

void CONPNT(float x, float y) {
    struct CLINCM& c = CLINCM;
    // A full buffer is written only when a further point arrives, so a line of exactly 50 segments
    // still leaves its record to DMPCON.
    if (c.nsegments > 0 && slot_of(c.nsegments) == kContourSlots - 1) {  // the buffer is full
        c.nrecords = grown(c.nrecords, "contour point records");
        rt::checked::write_direct(c.conpnt_unit, c.nrecords, points_record(c.buffer));
    }
    c.nsegments = grown_at_scale(c.nsegments, "segments in one contour");
    // The strict comparison keeps the earliest segment when several ends share the largest Y.
    if (y > c.ymax) {
        c.ymax = y;
        c.top = c.nsegments;
    }
    c.xmax = std::fmax(c.xmax, x);
    c.xmin = std::fmin(c.xmin, x);
    c.ymin = std::fmin(c.ymin, y);
    c.buffer.slots[slot_of(c.nsegments)] = {c.last_x, c.last_y, x, y};
    c.last_x = x;
    c.last_y = y;
}

void DMPCON() {
    struct CLINCM& c = CLINCM;
    c.nrecords = grown(c.nrecords, "contour point records");
    c.changed = false;
    rt::checked::write_direct(c.conpnt_unit, c.nrecords, points_record(c.buffer));
}

void PUTCON(std::int16_t contour) {
    const struct CLINCM& c = CLINCM;
    const ContourHeader h{c.elevation, c.xmin, c.xmax, c.ymin, c.ymax, c.first_record, c.nsegments, c.closed, c.top};
    rt::checked::write_direct(c.conhed_unit, contour, rt::le::encode(contour_header_fields, h));
}

void GETCON(std::int16_t contour) {
    struct CLINCM& c = CLINCM;
    std::array<std::uint8_t, kContourHeaderBytes> rec{};
    rt::checked::read_direct(c.conhed_unit, contour, rec);
    ContourHeader h;
    rt::le::decode(rec, contour_header_fields, h);
    c.elevation = h.elevation;
    c.xmin = h.xmin;
    c.xmax = h.xmax;
    c.ymin = h.ymin;
    c.ymax = h.ymax;
    c.first_record = h.first_record;
    c.nsegments = h.nsegments;
    c.closed = h.closed;
    c.top = h.top;
    c.current = contour;
    if (c.changed && c.loaded > 0)
        rt::checked::write_direct(c.conpnt_unit, c.loaded, points_record(c.buffer));
    c.changed = false;
    // CONPNT fills the buffer without setting loaded, so forgetting the record here forces a fresh
    // read.
    c.loaded = 0;
}

void GCONLN(std::int16_t k, Segment4& segment) {
    if (!in_contour(k)) {
        svc::ERROR(18, "GCONLN", " ", 0.0f, 0);
        rt::stop(0, false);
    }
    segment = slot(k);
}

void GCONPT(std::int16_t k, float& x, float& y) {
    if (CLINCM.nsegments < 1) return;
    const int n = CLINCM.nsegments;
    // Wraps k in both directions: with 10 segments, 0 gives 10, -1 gives 9 and 11 gives 1. The
    // point returned is the segment's end; with no segments x and y stay untouched.
    const ContourSlot& s = slot(static_cast<std::int16_t>(((k - 1) % n + n) % n + 1));
    x = s[2];
    y = s[3];
}

void UPDLIN(std::int16_t k, const Pieces& pieces, std::int16_t npieces) {
    if (!in_contour(k)) {
        svc::ERROR(18, "UPDLIN", " ", 0.0f, 0);
        return;
    }
    slot(k) = kept_piece(pieces, npieces);
    // Set after slot(), since loading a record clears the flag.
    CLINCM.changed = true;
}

Segment4 kept_piece(const Pieces& pieces, std::int16_t npieces) {
    auto length = [](const Segment4& p) { return std::hypot(p[2] - p[0], p[3] - p[1]); };
    // One slot holds one segment, so a deleted one keeps its place and the numbering of the others
    // stands.
    if (npieces <= 0) return {kDeletedSegment, kDeletedSegment, kDeletedSegment, kDeletedSegment};
    if (npieces == 1 || length(pieces[0]) >= length(pieces[1])) return pieces[0];
    return pieces[1];
}

}  // namespace contour
