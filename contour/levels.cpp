#include "contour/levels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/model.h"
#include "contour/recordrun.h"
#include "contour/records.h"
#include "contour/run.h"
#include "contour/workers.h"
#include "contour/workfiles.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

struct LEVLCM LEVLCM;

namespace {

constexpr float kNoLevel = 1.0e20f;  // the elevation of a header that does not exist

// The level headers: filing a segment reads and changes its header in
// memory, and the cutting writes every header to "HEADER" when it ends.
std::vector<LevelHeader> headers;

// The bytes of the record being written; their room is kept from record to
// record (each record is encoded into it afresh, so no reset needs to touch
// it).
std::vector<std::uint8_t> record_bytes;

// The segment records as filed: the cutting writes them to "LNKLST" in one
// go when it ends, and the threading reads them from here.
std::vector<SegmentRecord> segments;

// The level number that an elevation of the list has: the nearest k of
// first + (k - 1) * interval, kept within one level of either end so that a
// wild elevation cannot overflow the count.
int level_number(float e) {
    const double k = std::floor((double(e) - LEVLCM.first) / CINTCM.interval + 0.5) + 1.0;
    return static_cast<int>(std::clamp(k, 0.0, double(LEVLCM.nlevels) + 1.0));
}

// Where the crossing of level e lies on the edge between two corners: taken
// from the corner of the lower point number, so that both triangles of the
// edge compute the same point.
void crossing(const CutPoint& a, const CutPoint& b, float e, float& x, float& y) {
    const CutPoint& p = a.number <= b.number ? a : b;
    const CutPoint& q = a.number <= b.number ? b : a;
    const float t = (e - q.z) / (p.z - q.z);
    x = q.x + t * (p.x - q.x);
    y = q.y + t * (p.y - q.y);
}

// A segment record number outside the stored records is reported for the
// routine and nothing is read or written.
bool segment_record_ok(std::int16_t record, const char* routine) {
    if (record >= 1 && record <= LEVLCM.nsegments) return true;
    svc::ERROR(22, routine, " ", 0.0f, record);
    return false;
}

float level_from(float first, int k) { return static_cast<float>(first + double(k - 1) * CINTCM.interval); }

// The first level of the list for the model's elevations.
float first_level() { return ELVBEG(static_cast<float>(DTMCM.ZMIN + DTMCM.Z0 - 0.1)); }
// Record n (from 1) of a work file: from those kept in memory when it is
// one of them, else read from the file.
template <std::size_t Bytes, class Record, class Fields>
Record kept_or_read(const std::vector<Record>& kept, std::int16_t unit, int n, const Fields& fields) {
    if (static_cast<std::size_t>(n) <= kept.size()) return kept[static_cast<std::size_t>(n - 1)];
    std::array<std::uint8_t, Bytes> rec{};
    rt::checked::read_direct(unit, n, rec);
    Record r;
    rt::le::decode(rec, fields, r);
    return r;
}

// Every point of the current point file by number (entry 0 unused), `rise`
// added to its elevation: each point is read once and taken from memory for
// every triangle it is a corner of.
std::vector<CutPoint> read_points(double rise) {
    std::vector<PointRecord> read;
    const std::span<const PointRecord> records = point_records(read);
    std::vector<CutPoint> points(records.size() + 1);
    for (std::size_t n = 1; n < points.size(); ++n) {
        const PointRecord& p = records[n - 1];
        points[n] = {p.x, p.y, static_cast<float>(p.z + rise), static_cast<std::int16_t>(n)};
    }
    return points;
}

// A triangle's corners from the table of points.
CutTriangle corners(const std::vector<CutPoint>& points, const TriangleRecord& r) {
    return {points[static_cast<std::size_t>(r.vertex[0])], points[static_cast<std::size_t>(r.vertex[1])],
            points[static_cast<std::size_t>(r.vertex[2])]};
}

bool crosses(const CutPoint& a, const CutPoint& b, float e) {
    return (a.z >= e && b.z <= e) || (a.z <= e && b.z >= e);
}

// Cuts a triangle with every level through it, handing each segment found
// to `put` (xa, ya, xb, yb, level) from the lowest level up.
template <class Put>
void cut_levels(const CutTriangle& t, Put put) {
    const float zmin = std::min({t[0].z, t[1].z, t[2].z});
    const float zmax = std::max({t[0].z, t[1].z, t[2].z});
    if (!(zmin <= zmax)) return;  // an elevation that is no number crosses nothing
    // The lowest level at or above zmin - 0.01, counted from the list's
    // first; levels beyond the list are tried one deep on either side, so a
    // triangle outside the model's range is reported, never looped over.
    const double from = std::ceil((double(zmin) - 0.01 - LEVLCM.first) / CINTCM.interval) + 1.0;
    int k = static_cast<int>(std::clamp(from, 0.0, double(LEVLCM.nlevels) + 1.0));
    while (k > 0 && level_elevation(k - 1) >= zmin - 0.01f) --k;
    while (level_elevation(k) < zmin - 0.01f && k <= LEVLCM.nlevels) ++k;
    for (; k <= LEVLCM.nlevels + 1 && level_elevation(k) < zmax; ++k) {
        const float e = level_elevation(k);
        float xa, ya, xb, yb;
        bool found = false;
        CUTTRI(t, e, xa, ya, xb, yb, found);
        if (found) put(xa, ya, xb, yb, e);
    }
}

// A segment cut by a worker, with its level's number, kept to be filed in
// its turn.
struct Cut {
    float xa, ya, xb, yb, e;
    int k;
};

// Below this many triangles the cutting is done by the phase alone.
constexpr std::size_t kFewTriangles = 4000;

// Files a segment of level e under level k, the level's number: the
// header's elevation must be e.
void file_segment(int k, float xa, float ya, float xb, float yb, float e) {
    float stored = 0.0f;
    std::int16_t first = 0;
    REDHED(static_cast<std::int16_t>(k), stored, first);
    if (stored != e) {
        svc::ERROR(16, "PUTLIN", " ", stored, 0);
        return;
    }
    std::int16_t record = 0;
    NEWLIN(xa, ya, xb, yb, first, record);
    headers[static_cast<std::size_t>(k - 1)].first = record;  // written when the cutting ends
}

// Run i of `runs` nearly equal runs of the triangles, in their order.
std::span<const TriangleRecord> run_of(std::span<const TriangleRecord> triangles, std::size_t i, std::size_t runs) {
    const auto [from, to] = part_range(i, runs, triangles.size());
    return triangles.subspan(from, to - from);
}

bool in_window(const CutTriangle& tri) {
    return INWNDO(tri[2].x, tri[2].y) || INWNDO(tri[1].x, tri[1].y) || INWNDO(tri[0].x, tri[0].y);
}

}  // namespace

std::span<const SegmentRecord> filed_segments() { return segments; }

void reset_levels() {
    headers.clear();
    segments.clear();
}

void CUTCON(std::int16_t header_unit, std::int16_t segment_unit) {
    CRELST(header_unit, segment_unit);
    TRIWND();
    const std::vector<CutPoint> points = read_points(DTMCM.Z0);
    std::vector<TriangleRecord> read;
    const std::span<const TriangleRecord> triangles = triangle_records(read);
    // Runs of triangles are cut by workers while the phase cuts the first
    // run itself; the segments are then filed run by run, in the order the
    // triangles have, as if each were filed as it was cut.
    const int threads = Workers::threads_for(Workers::kMostParts, triangles.size(), kFewTriangles);
    const std::size_t runs = static_cast<std::size_t>(threads) + 1;
    std::vector<std::vector<Cut>> cuts(runs), own_cuts(runs);
    by_parts_with_own(
        runs, threads,
        [&](std::size_t i, bool own) {
            std::vector<Cut>& out = own ? own_cuts[i] : cuts[i];
            out.clear();
            for (const TriangleRecord& r : run_of(triangles, i, runs)) {
                const CutTriangle tri = corners(points, r);
                if (in_window(tri))
                    cut_levels(tri, [&](float xa, float ya, float xb, float yb, float e) {
                        out.push_back({xa, ya, xb, yb, e, level_number(e)});
                    });
            }
        },
        [&](std::size_t i, bool own) {
            for (const Cut& c : own ? own_cuts[i] : cuts[i]) file_segment(c.k, c.xa, c.ya, c.xb, c.yb, c.e);
            return true;
        });
    // "LNKLST" in one go, its records encoded in runs on the workers.
    std::vector<std::uint8_t> bytes(segments.size() * kSegmentBytes);
    const std::size_t n = segments.size();
    by_parts(
        runs, threads,
        [&](std::size_t i) {
            const auto [from, to] = part_range(i, runs, n);
            encode_records(segments, from, to, kSegmentBytes, segment_fields, bytes);
        },
        [](std::size_t) { return true; });
    if (n > 0) rt::checked::write_direct_records(LEVLCM.segment_unit, 1, bytes);
    for (std::int16_t k = 1; k <= LEVLCM.nlevels; ++k) {
        const LevelHeader& h = headers[static_cast<std::size_t>(k - 1)];
        WRTHED(k, h.elevation, h.first);
    }
}

void CRELST(std::int16_t header_unit, std::int16_t segment_unit) {
    bool failed = false;
    svc::DAOPEN(header_unit, file::header, static_cast<int>(kLevelHeaderBytes), true, false, failed);
    if (failed) {
        svc::ERROR(15, "CRELST", file::header, 0.0f, 0);
        rt::stop(0, false);
    }
    svc::DAOPEN(segment_unit, file::segments, static_cast<int>(kSegmentBytes), true, false, failed);
    if (failed) {
        svc::ERROR(15, "CRELST", file::segments, 0.0f, 0);
        rt::stop(0, false);
    }
    LEVLCM = {};
    headers.clear();
    segments.clear();
    segments.reserve(32767);  // room for the most a map may have: no copies as they are filed
    LEVLCM.header_unit = header_unit;
    LEVLCM.segment_unit = segment_unit;
    LEVLCM.first = first_level();
    const double top = DTMCM.ZMAX + DTMCM.Z0;
    for (int k = 1; level_elevation(k) <= top; ++k) {
        LEVLCM.nlevels = grown(LEVLCM.nlevels, "contour levels");
        LEVLCM.last = level_elevation(k);
        WRTHED(LEVLCM.nlevels, LEVLCM.last, 0);
    }
}

float ELVBEG(float z) {
    const double interval = CINTCM.interval;
    const double below = double(z) - 0.01;
    float e = static_cast<float>(std::ceil(below / interval) * interval);
    if (e < below) e = static_cast<float>(e + interval);  // the product rounded down
    return e;
}

float level_elevation(int k) { return level_from(LEVLCM.first, k); }

void CONTRI(const CutTriangle& t) { cut_levels(t, PUTLIN); }

void CUTTRI(const CutTriangle& t, float e, float& xa, float& ya, float& xb, float& yb, bool& found) {
    constexpr int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    int crossings = 0;
    for (const auto& edge : edges) {
        const CutPoint& a = t[static_cast<std::size_t>(edge[0])];
        const CutPoint& b = t[static_cast<std::size_t>(edge[1])];
        if (!crosses(a, b, e)) continue;
        ++crossings;
        if (crossings == 1) crossing(a, b, e, xa, ya);
        if (crossings == 2) crossing(a, b, e, xb, yb);
    }
    found = crossings == 2;
}

bool chords_fit_scale(float& elevation) {
    // A chord is one span of its smoothed contour, which gets a point at
    // every step along it (one vertex at either end may be dropped within a
    // tenth of a step): a chord longer than this makes more than 32767 points
    // however its contour runs on. A chord is never longer than its
    // triangle's longest side, so other triangles are passed over unread.
    const double step = 0.2 * double(MAPWCM.scale);
    const double longest = 32769.0 * step;
    const double reach = longest / 1.5;
    TRIWND();
    const float first = first_level();
    const double top = DTMCM.ZMAX + DTMCM.Z0;
    const std::vector<CutPoint> points = read_points(0.0);
    std::vector<TriangleRecord> read;
    const std::span<const TriangleRecord> triangles = triangle_records(read);
    // The level of the first chord too long in a run of triangles, if any.
    auto too_long = [&](std::span<const TriangleRecord> run, float& level) {
        for (const TriangleRecord& r : run) {
            CutTriangle tri = corners(points, r);
            // A side is shorter than 1.5 times its longer coordinate difference:
            // the triangles that bound shows short, nearly all, are passed over
            // before the window test, the exact sides and the elevations.
            auto near = [&](std::size_t a, std::size_t b) {
                return std::abs(double(tri[a].x) - tri[b].x) <= reach &&
                       std::abs(double(tri[a].y) - tri[b].y) <= reach;
            };
            if (near(0, 1) && near(1, 2) && near(0, 2)) continue;
            if (!in_window(tri)) continue;
            auto side = [&](std::size_t a, std::size_t b) {
                return std::hypot(double(tri[a].x) - tri[b].x, double(tri[a].y) - tri[b].y);
            };
            if (std::max({side(0, 1), side(1, 2), side(0, 2)}) <= longest) continue;
            for (CutPoint& c : tri) c.z = static_cast<float>(nudged_elevation(c.z) + DTMCM.Z0);
            const float zmin = std::min({tri[0].z, tri[1].z, tri[2].z});
            const float zmax = std::max({tri[0].z, tri[1].z, tri[2].z});
            const double from = std::floor((double(zmin) - first) / CINTCM.interval);
            for (int k = static_cast<int>(std::clamp(from, 1.0, 32768.0)); k <= 32768; ++k) {
                const float e = level_from(first, k);
                if (e >= zmax || e > top) break;
                float xa, ya, xb, yb;
                bool found = false;
                CUTTRI(tri, e, xa, ya, xb, yb, found);
                if (found && std::hypot(double(xb) - xa, double(yb) - ya) > longest) {
                    level = e;
                    return true;
                }
            }
        }
        return false;
    };
    // Runs of the triangles are looked at by workers; the first run in
    // order with a chord too long names the level.
    const int threads = Workers::threads_for(Workers::kMostParts, triangles.size(), kFewTriangles);
    const std::size_t runs = static_cast<std::size_t>(threads) + 1;
    std::vector<float> levels(runs, 0.0f);
    std::vector<std::uint8_t> found(runs, 0);
    bool fits = true;
    by_parts(
        runs, threads, [&](std::size_t i) { found[i] = too_long(run_of(triangles, i, runs), levels[i]); },
        [&](std::size_t i) {
            if (found[i]) {
                elevation = levels[i];
                fits = false;
            }
            return fits;
        });
    return fits;
}

void PUTLIN(float xa, float ya, float xb, float yb, float e) { file_segment(level_number(e), xa, ya, xb, yb, e); }

void NEWLIN(float xa, float ya, float xb, float yb, std::int16_t next, std::int16_t& record) {
    LEVLCM.nsegments = grown(LEVLCM.nsegments, "contour segments");
    record = LEVLCM.nsegments;
    const SegmentRecord r{xa, ya, xb, yb, next, false};
    if (segments.size() + 1 == static_cast<std::size_t>(record))
        segments.push_back(r);
    else {
        if (segments.size() < static_cast<std::size_t>(record)) segments.resize(static_cast<std::size_t>(record));
        segments[static_cast<std::size_t>(record - 1)] = r;
    }
}

void WRTHED(std::int16_t level, float elevation, std::int16_t first) {
    if (first < 0) return;
    const LevelHeader h{elevation, first};
    rt::checked::write_direct(LEVLCM.header_unit, level, rt::le::encode_into(record_bytes, level_header_fields, h));
    if (level >= 1) {
        if (headers.size() < static_cast<std::size_t>(level)) headers.resize(static_cast<std::size_t>(level));
        headers[static_cast<std::size_t>(level - 1)] = h;
    }
}

void REDHED(std::int16_t level, float& elevation, std::int16_t& first) {
    if (level < 1 || level > LEVLCM.nlevels) {
        elevation = kNoLevel;
        first = 0;
        return;
    }
    const LevelHeader h = kept_or_read<kLevelHeaderBytes>(headers, LEVLCM.header_unit, level, level_header_fields);
    elevation = h.elevation;
    first = h.first;
}

void REDLIN(std::int16_t record, float& xa, float& ya, float& xb, float& yb, std::int16_t& next, bool& used) {
    if (!segment_record_ok(record, "REDLIN")) return;
    const SegmentRecord s = kept_or_read<kSegmentBytes>(segments, LEVLCM.segment_unit, record, segment_fields);
    xa = s.xa;
    ya = s.ya;
    xb = s.xb;
    yb = s.yb;
    next = s.next;
    used = s.used;
}

void WRTLIN(std::int16_t record, float xa, float ya, float xb, float yb, std::int16_t next, bool used) {
    if (!segment_record_ok(record, "WRTLIN")) return;
    if (static_cast<std::size_t>(record) <= segments.size())
        segments[static_cast<std::size_t>(record - 1)] = SegmentRecord{xa, ya, xb, yb, next, used};
    rt::checked::write_direct(
        LEVLCM.segment_unit, record,
        rt::le::encode_into(record_bytes, segment_fields, SegmentRecord{xa, ya, xb, yb, next, used}));
}

}  // namespace contour
