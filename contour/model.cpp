#include "contour/model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "contour/run.h"
#include "contour/workers.h"
#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/fixtext.h"
#include "runtime/iostat.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

struct DTMCM DTMCM;
struct DTMNCM DTMNCM;
struct ACLPCM ACLPCM;
struct LABLCM LABLCM;
struct CINTCM CINTCM;
struct GRIDCM GRIDCM;
struct SPOTCM SPOTCM;
struct SHETCM SHETCM;
struct FRAMCM FRAMCM;

namespace {

constexpr std::int16_t kScreen = rt::kScreen;

// The model's elevations by point, kept when the scratch copy is made, and
// the unit of that copy.
std::vector<float> model_z;
std::int16_t model_z_unit = 0;

// The model's triangles as the checks read them, and the unit they were read
// from (0 none): the cutting and the spot search take them from memory
// instead of reading the file a second time.
std::vector<TriangleRecord> model_triangles;
std::int16_t model_triangles_unit = 0;

// The same for the points: those of the model's point file as checked, then
// those of the scratch copy as written.
std::vector<PointRecord> model_points;
std::int16_t model_points_unit = 0;

std::string trimmed(std::string_view s) { return std::string(rt::fixtext::trim(s)); }

// A direct-access record that the model's checks have vouched for; a failure
// now (the file changed under the run) ends the run naming the file.
void read_record(std::int16_t unit, int record, std::span<std::uint8_t> data) {
    rt::checked::read_direct(unit, record, data);
}

// Record n of a model file: from the records kept from `kept_unit` when it
// is that unit, still open, and holds the record; else read and decoded.
template <std::size_t Bytes, class Record, class Decode>
Record kept_or_read(const std::vector<Record>& kept, std::int16_t kept_unit, std::int16_t unit, int n, Decode decode) {
    if (unit == kept_unit && n >= 1 && static_cast<std::size_t>(n) <= kept.size() && rt::is_open(unit))
        return kept[static_cast<std::size_t>(n - 1)];
    std::array<std::uint8_t, Bytes> rec{};
    read_record(unit, n, rec);
    Record r;
    decode(std::span<const std::uint8_t>(rec), r);
    return r;
}

// Records 1 to count: the kept ones when they are all there and their unit
// is still open, else each one got by `get` into `read`.
template <class Record, class Get>
std::span<const Record> all_records(const std::vector<Record>& kept, std::int16_t kept_unit, std::int16_t unit,
                                    int count, std::vector<Record>& read, Get get) {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    if (unit == kept_unit && kept.size() == n && rt::is_open(unit)) return kept;
    read.resize(n);
    for (std::size_t k = 0; k < n; ++k) get(static_cast<std::int16_t>(k + 1), read[k]);
    return read;
}

// Reads the next binary record of a header or format file and decodes it;
// false when the record is missing, badly framed or too short.
template <class T, class Decode>
bool next_record(std::int16_t unit, T& value, Decode decode) {
    std::vector<std::uint8_t> rec;
    if (rt::read_binary(unit, rec) != rt::IOS_OK) return false;
    return decode(rec, value);
}

// A model file's records from the first on, read in runs into one buffer
// that is used again from run to run. When a run cannot be read so, the
// records from there on are read one by one, so that the checks name the
// one at fault.
class ModelRecords {
public:
    ModelRecords(std::int16_t unit, int count, std::size_t bytes)
        : unit_(unit), count_(count), bytes_(bytes), per_run_(static_cast<int>(std::max<std::size_t>(1, 32768 / bytes))) {}

    // Record n; n runs from 1 up, one after the other.
    std::span<const std::uint8_t> record(int n, std::span<std::uint8_t> one, int& status) {
        if (!by_one_ && (n < first_ || n >= end_)) {
            first_ = n;
            end_ = n + std::max(1, std::min(per_run_, count_ - n + 1));
            run_.resize(static_cast<std::size_t>(end_ - first_) * bytes_);
            by_one_ = rt::read_direct_records(unit_, n, run_) != rt::IOS_OK;
        }
        if (by_one_) {
            status = rt::read_direct(unit_, n, one);
            return one;
        }
        status = rt::IOS_OK;
        return std::span<const std::uint8_t>(run_).subspan(static_cast<std::size_t>(n - first_) * bytes_, bytes_);
    }

private:
    std::int16_t unit_;
    int count_;
    std::size_t bytes_;
    int per_run_;
    int first_ = 0, end_ = 0;  // the records in the buffer
    bool by_one_ = false;
    std::vector<std::uint8_t> run_;
};

// The faults the checks find in a record: a record that cannot be read, a
// vertex that is not a point, a neighbour that is not a triangle, the
// triangle of a spot candidate that is not one of the model's.
enum class Fault { none, unread, vertex, neighbour, triangle };

// The first vertex that is not a point, else the first neighbour that is
// not a triangle, set in `value`.
Fault triangle_fault(const TriangleRecord& tri, int npoints, int ntriangles, int& value) {
    for (auto v : tri.vertex)
        if (v < 1 || v > npoints) {
            value = v;
            return Fault::vertex;
        }
    for (auto n : tri.neighbour)
        if (n < 0 || n > ntriangles) {
            value = n;
            return Fault::neighbour;
        }
    return Fault::none;
}

Fault point_fault(const PointRecord& p, int ntriangles) {
    const int lowest = p.flag == 0 ? 1 : 0;  // only a spot candidate's triangle is walked from
    return p.triangle < lowest || p.triangle > ntriangles ? Fault::triangle : Fault::none;
}

void show_triangle_fault(Fault fault, int t, const TriangleRecord& tri, int npoints, int ntriangles) {
    int value = 0;
    if (fault != Fault::unread) fault = triangle_fault(tri, npoints, ntriangles, value);
    if (fault == Fault::unread)
        rt::checked::write_formatted(kScreen, "(1X,'***ERROR*** the triangle file holds no record for triangle',I6)",
                                     {t});
    else if (fault == Fault::vertex)
        rt::checked::write_formatted(
            kScreen, "(1X,'***ERROR*** triangle',I6,' names point',I6,', not one of the',I6,' points')",
            {t, value, npoints});
    else
        rt::checked::write_formatted(
            kScreen, "(1X,'***ERROR*** triangle',I6,' names neighbour',I6,', not one of the',I6,' triangles')",
            {t, value, ntriangles});
}

void show_point_fault(Fault fault, int n, const PointRecord& p, int ntriangles) {
    if (fault == Fault::unread) {
        rt::checked::write_formatted(kScreen, "(1X,'***ERROR*** the point file holds no record for point',I6)", {n});
        return;
    }
    rt::checked::write_formatted(
        kScreen, "(1X,'***ERROR*** point',I6,' names triangle',I6,', not one of the',I6,' triangles')",
        {n, p.triangle, ntriangles});
}

// Below this many records a file is checked by the run's own thread alone.
constexpr std::size_t kFewRecords = 8192;

// Records 1 to count of a model file decoded into `out` and checked, the
// first at fault found: number and fault (0 and none when all are sound).
// The records are taken apart where the unit holds them, in parts on the
// workers; a file not held so is read in runs, and then record by record
// from a run that fails, so that the one at fault is named.
template <class Record, class Decode, class Check>
std::pair<int, Fault> first_fault(std::int16_t unit, int count, std::size_t bytes, std::vector<Record>& out,
                                  Decode decode, Check check) {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    out.assign(n, Record{});
    const std::span<const std::uint8_t> all = rt::held_direct_records(unit, 1, count);
    if (n > 0 && all.size() == n * bytes) {
        const int threads = Workers::threads_for(Workers::kMostParts, n, kFewRecords);
        const std::size_t parts = static_cast<std::size_t>(threads) + 1;
        std::vector<std::pair<int, Fault>> found(parts, {0, Fault::none});
        std::pair<int, Fault> first{0, Fault::none};
        by_parts(
            parts, threads,
            [&](std::size_t i) {
                const auto [from, to] = part_range(i, parts, n);
                for (std::size_t k = from; k < to; ++k) {
                    const Fault f = decode(all.subspan(k * bytes, bytes), out[k]) ? check(out[k]) : Fault::unread;
                    if (f != Fault::none) {
                        found[i] = {static_cast<int>(k + 1), f};
                        return;
                    }
                }
            },
            [&](std::size_t i) {
                first = found[i];
                return first.second == Fault::none;
            });
        return first;
    }
    std::array<std::uint8_t, 64> one{};
    ModelRecords records(unit, count, bytes);
    for (int k = 1; k <= count; ++k) {
        int status = rt::IOS_OK;
        const auto rec = records.record(k, std::span<std::uint8_t>(one).first(bytes), status);
        Record& r = out[static_cast<std::size_t>(k - 1)];
        const Fault f = status == rt::IOS_OK && decode(rec, r) ? check(r) : Fault::unread;
        if (f != Fault::none) return {k, f};
    }
    return {0, Fault::none};
}

// Checks the model's triangles and points against its counts: every record
// can be read, every vertex is a point, every neighbour is a triangle or 0,
// and the triangle of a point that may carry a spot elevation is one of the
// model's. A fault is shown on the screen; the result names the file at
// fault (0 none, 12 the point file, 13 the triangle file).
int check_model() {
    const int npoints = DTMCM.npoints, ntriangles = DTMCM.ntriangles;
    model_triangles_unit = 0;
    model_triangles.clear();
    std::vector<TriangleRecord> triangles;
    const auto [t, tfault] = first_fault(
        DTMCM.triangle_unit, ntriangles, kTriangleBytes, triangles,
        [](std::span<const std::uint8_t> rec, TriangleRecord& r) { return decode_triangle(rec, r); },
        [&](const TriangleRecord& r) {
            int value = 0;
            return triangle_fault(r, npoints, ntriangles, value);
        });
    if (tfault != Fault::none) {
        show_triangle_fault(tfault, t, triangles[static_cast<std::size_t>(t - 1)], npoints, ntriangles);
        return 13;
    }
    model_triangles = std::move(triangles);
    model_triangles_unit = DTMCM.triangle_unit;
    model_points_unit = 0;
    model_points.clear();
    std::vector<PointRecord> points;
    const auto [p, pfault] = first_fault(
        DTMCM.point_unit, npoints, kPointBytes, points,
        [](std::span<const std::uint8_t> rec, PointRecord& r) { return decode_point(rec, r); },
        [&](const PointRecord& r) { return point_fault(r, ntriangles); });
    if (pfault != Fault::none) {
        show_point_fault(pfault, p, points[static_cast<std::size_t>(p - 1)], ntriangles);
        return 12;
    }
    model_points = std::move(points);
    model_points_unit = DTMCM.point_unit;
    return 0;
}

void refuse_format(std::int16_t message_unit, std::string_view name) {
    rt::checked::write_formatted(message_unit, "(1X,'***ERROR*** invalid format file ',A)", {trimmed(name)});
}

// The sizes that the phases divide by, step with or scale by: each must be a
// finite number greater than zero when its feature is drawn (the contour
// interval and the sheet always are), and the map frame must run from its
// lower left to its upper right corner. The first value that cannot be used
// is named on the message unit.
bool sizes_usable(std::int16_t message_unit, std::string_view name, const FormatBlocks& b) {
    struct Need {
        bool used;
        float value;
        const char* what;
        bool counted = false;  // a grid interval: the values across the frame are counted
    };
    const Need needs[] = {
        {true, b.cint.interval, "contour interval"},
        {b.grid.lines_on, b.grid.line_x_interval, "grid line interval in X", true},
        {b.grid.lines_on, b.grid.line_y_interval, "grid line interval in Y", true},
        {b.grid.ticks_on, b.grid.tick_x_interval, "tick interval in X", true},
        {b.grid.ticks_on, b.grid.tick_y_interval, "tick interval in Y", true},
        {b.grid.marks_on, b.grid.mark_x_interval, "edge mark interval in X", true},
        {b.grid.marks_on, b.grid.mark_y_interval, "edge mark interval in Y", true},
        {b.grid.annotation_on, b.grid.annotation_x_interval, "grid annotation interval in X", true},
        {b.grid.annotation_on, b.grid.annotation_y_interval, "grid annotation interval in Y", true},
        {true, b.shet.width, "sheet width"},
        {true, b.shet.height, "sheet height"},
    };
    const std::string file = trimmed(name);
    auto not_finite = [&](const char* what) {
        rt::checked::write_formatted(message_unit,
                                     "(1X,'***ERROR*** ',A,' is not a finite number in format file ',A)", {what, file});
        return false;
    };
    for (const Need& n : needs) {
        if (!n.used) continue;
        if (std::isnan(n.value) || n.value == std::numeric_limits<float>::infinity()) return not_finite(n.what);
        if (!(n.value > 0.0f)) {
            rt::checked::write_formatted(
                message_unit, "(1X,'***ERROR*** ',A,' must be greater than zero in format file ',A)", {n.what, file});
            return false;
        }
    }
    struct Side {
        float low, high;
        const char* low_name;
        const char* high_name;
    };
    const Side sides[] = {{b.fram.xmin, b.fram.xmax, "frame XMIN", "frame XMAX"},
                          {b.fram.ymin, b.fram.ymax, "frame YMIN", "frame YMAX"}};
    for (const Side& side : sides) {
        if (!std::isfinite(side.low)) return not_finite(side.low_name);
        if (!std::isfinite(side.high)) return not_finite(side.high_name);
    }
    for (const Side& side : sides)
        if (!(side.high > side.low)) {
            rt::checked::write_formatted(message_unit,
                                         "(1X,'***ERROR*** ',A,' must be greater than ',A,' in format file ',A)",
                                         {side.high_name, side.low_name, file});
            return false;
        }
    // The grid values across the window are counted in 16 bits. However the
    // map is turned, the window's extent along a ground axis is at most the
    // frame's diagonal (times the scale, as the intervals are), so an
    // interval that gives the diagonal more values than that is refused.
    const double diagonal = std::hypot(double(b.fram.xmax) - b.fram.xmin, double(b.fram.ymax) - b.fram.ymin);
    for (const Need& n : needs)
        if (n.used && n.counted && diagonal / n.value + 2.0 > 32767.0) {
            rt::checked::write_formatted(
                message_unit, "(1X,'***ERROR*** ',A,' too small for the map frame in format file ',A)", {n.what, file});
            return false;
        }
    if (b.spot.on && b.spot.text_on && (b.spot.decimals < 0 || b.spot.decimals > 9)) {
        rt::checked::write_formatted(
            message_unit, "(1X,'***ERROR*** spot elevation decimals must be from 0 to 9 in format file ',A)", {file});
        return false;
    }
    return true;
}

// The contour levels of the model's elevations, one interval apart from the
// lowest to the highest, must be counted in 16 bits and each must be a 32-bit
// real of its own: an interval so small that they are not is refused.
bool levels_usable(std::int16_t message_unit, std::string_view name, float interval) {
    const double low = DTMCM.ZMIN + DTMCM.Z0 - 0.11, high = DTMCM.ZMAX + DTMCM.Z0;
    const double levels = std::floor(high / interval) - std::ceil(low / interval) + 1.0;
    const double largest = std::max(std::fabs(low), std::fabs(high));
    const double resolution = 8.0 * largest * std::numeric_limits<float>::epsilon();
    if (levels <= 32767.0 && interval > resolution) return true;
    rt::checked::write_formatted(
        message_unit, "(1X,'***ERROR*** contour interval too small for the elevations of the model in format file ',A)",
        {trimmed(name)});
    return false;
}

// The header's origin and elevation range are used as numbers by every
// phase: one that is not finite is named and the header refused.
bool header_values_usable(const struct DTMCM& m) {
    struct Value {
        double value;
        const char* what;
    };
    const Value values[] = {{m.X0, "origin X0"},          {m.Y0, "origin Y0"},         {m.Z0, "origin Z0"},
                            {m.ZMIN, "lowest elevation"}, {m.ZMAX, "highest elevation"}};
    for (const Value& v : values)
        if (!std::isfinite(v.value)) {
            rt::checked::write_formatted(kScreen, "(1X,'***ERROR*** ',A,' of the header is not a finite number')",
                                         {v.what});
            return false;
        }
    return true;
}

}  // namespace

void GETMHF(std::int16_t header_unit, std::string_view model_name, bool& failed) {
    std::string header(kNameWidth, ' ');
    svc::MKPATH(model_name, "HED", header);
    svc::BFOPEN(header_unit, header, 0, false, false, failed);
    if (failed) {
        svc::ERROR(9, "GETMHF", trimmed(header), 0.0f, 0);
        return;
    }
    struct DTMNCM names = DTMNCM;
    struct DTMCM model = DTMCM;
    bool read = next_record(header_unit, names, [](auto& r, auto& v) { return decode_header_names(r, v); }) &&
                next_record(header_unit, model, [](auto& r, auto& v) { return decode_header_values(r, v); });
    bool ignored = false;
    svc::FLCLOS(header_unit, header, false, ignored);
    if (read && (model.npoints < 0 || model.ntriangles < 0)) {
        rt::checked::write_formatted(kScreen, "(1X,'***ERROR*** the header gives',I7,' points and',I7,' triangles')",
                                     {model.npoints, model.ntriangles});
        read = false;
    }
    if (read && !header_values_usable(model)) read = false;
    if (!read) {
        svc::ERROR(9, "GETMHF", trimmed(header), 0.0f, 0);
        failed = true;
        return;
    }
    DTMNCM = names;
    DTMCM = model;
    failed = false;
}

void OPNDTM(std::int16_t triangle_unit, std::int16_t point_unit, std::string_view model_name, bool& failed) {
    GETMHF(triangle_unit, model_name, failed);
    if (failed) return;
    // A large model is checked, cut and threaded on the worker threads:
    // they start while its files are read.
    Workers::start(Workers::threads_for(Workers::kMostParts, static_cast<std::size_t>(DTMCM.ntriangles), kFewRecords));
    DTMCM.point_unit = point_unit;
    DTMCM.triangle_unit = triangle_unit;
    bool ignored = false;

    svc::DAOPEN(point_unit, DTMNCM.point_file, static_cast<int>(kPointBytes), false, false, failed);
    if (failed) {
        svc::FLCLOS(point_unit, DTMNCM.point_file, false, ignored);
        svc::ERROR(12, "OPNDTM", trimmed(DTMNCM.point_file), 0.0f, 0);
        return;
    }
    svc::DAOPEN(triangle_unit, DTMNCM.triangle_file, static_cast<int>(kTriangleBytes), false, false, failed);
    if (failed) {
        svc::FLCLOS(point_unit, DTMNCM.point_file, false, ignored);
        svc::FLCLOS(triangle_unit, DTMNCM.triangle_file, false, ignored);
        svc::ERROR(13, "OPNDTM", trimmed(DTMNCM.triangle_file), 0.0f, 0);
        return;
    }
    if (int fault = check_model(); fault != 0) {
        svc::FLCLOS(point_unit, DTMNCM.point_file, false, ignored);
        svc::FLCLOS(triangle_unit, DTMNCM.triangle_file, false, ignored);
        svc::ERROR(static_cast<std::int16_t>(fault), "OPNDTM",
                   trimmed(fault == 12 ? DTMNCM.point_file : DTMNCM.triangle_file), 0.0f, 0);
        failed = true;
        return;
    }
    failed = false;
}

void GETPNT(std::int16_t n, float& x, float& y, float& z, std::int16_t& triangle, std::int16_t& flag) {
    const PointRecord p = kept_or_read<kPointBytes>(model_points, model_points_unit, DTMCM.point_unit, n,
                                                    [](auto rec, PointRecord& r) { decode_point(rec, r); });
    x = p.x;
    y = p.y;
    z = p.z;
    triangle = p.triangle;
    flag = p.flag;
}

void GETTRI(std::int16_t t, std::int16_t& v1, std::int16_t& v2, std::int16_t& v3, std::int16_t& n1,
            std::int16_t& n2, std::int16_t& n3) {
    const TriangleRecord tri = kept_or_read<kTriangleBytes>(model_triangles, model_triangles_unit, DTMCM.triangle_unit, t,
                                                            [](auto rec, TriangleRecord& r) { decode_triangle(rec, r); });
    v1 = tri.vertex[0];
    v2 = tri.vertex[1];
    v3 = tri.vertex[2];
    n1 = tri.neighbour[0];
    n2 = tri.neighbour[1];
    n3 = tri.neighbour[2];
}

std::span<const PointRecord> point_records(std::vector<PointRecord>& read) {
    return all_records(model_points, model_points_unit, DTMCM.point_unit, DTMCM.npoints, read,
                       [](std::int16_t n, PointRecord& p) { GETPNT(n, p.x, p.y, p.z, p.triangle, p.flag); });
}

std::span<const TriangleRecord> triangle_records(std::vector<TriangleRecord>& read) {
    return all_records(model_triangles, model_triangles_unit, DTMCM.triangle_unit, DTMCM.ntriangles, read,
                       [](std::int16_t t, TriangleRecord& r) {
                           GETTRI(t, r.vertex[0], r.vertex[1], r.vertex[2], r.neighbour[0], r.neighbour[1],
                                  r.neighbour[2]);
                       });
}

void GTRIRC(std::array<std::int16_t, 7>& words) {
    GETTRI(words[0], words[1], words[2], words[3], words[4], words[5], words[6]);
}

void GETFMT(std::int16_t message_unit, std::int16_t format_unit, std::string_view file_name, bool& failed) {
    svc::BFOPEN(format_unit, file_name, 0, false, false, failed);
    if (failed) {
        rt::checked::write_formatted(message_unit, "(1X,'***ERROR*** format file not found ',A)", {trimmed(file_name)});
        return;
    }
    FormatHead head;
    FormatBlocks blocks{ACLPCM, LABLCM, CINTCM, GRIDCM, SPOTCM, SHETCM, FRAMCM};
    // A file that ends early or holds records of other lengths is refused
    // whole: no block is taken from it.
    bool read = next_record(format_unit, head, [](auto& r, auto& v) { return decode_format_head(r, v); }) &&
                next_record(format_unit, blocks, [](auto& r, auto& v) { return decode_format_blocks(r, v); });
    bool ignored = false;
    svc::FLCLOS(format_unit, file_name, false, ignored);
    failed = true;
    if (!read || head.version != kFormatVersion) {
        refuse_format(message_unit, file_name);
        return;
    }
    if (!sizes_usable(message_unit, file_name, blocks)) return;
    if (!levels_usable(message_unit, file_name, blocks.cint.interval)) return;
    ACLPCM = blocks.aclp;
    LABLCM = blocks.labl;
    CINTCM = blocks.cint;
    GRIDCM = blocks.grid;
    SPOTCM = blocks.spot;
    SHETCM = blocks.shet;
    FRAMCM = blocks.fram;
    failed = false;
}

void NEWPTF(std::int16_t scratch_unit) {
    model_z_unit = 0;
    const char* scratch = file::scratch;
    // A model whose point file is itself "SCRATCH.PNT" would lose it to the
    // copy: the map is then drawn from the elevations as stored.
    bool exists = false;
    std::string full_name;
    svc::FLTHER(scratch, exists, full_name);
    if (exists && rt::names_unit_file(full_name, DTMCM.point_unit)) return;
    bool failed = false;
    svc::DAOPEN(scratch_unit, scratch, static_cast<int>(kPointBytes), true, false, failed);
    if (failed) return;
    std::vector<PointRecord> read;
    const std::span<const PointRecord> points = point_records(read);
    const std::size_t n = points.size();
    model_z.resize(n);
    std::vector<PointRecord> copied(n);
    std::vector<std::uint8_t> bytes(n * kPointBytes, 0);  // the copy's records, written in one go
    // Runs of the points are nudged and encoded on the workers.
    const int threads = Workers::threads_for(Workers::kMostParts, n, kFewRecords);
    const std::size_t parts = static_cast<std::size_t>(threads) + 1;
    by_parts(
        parts, threads,
        [&](std::size_t i) {
            const auto [from, to] = part_range(i, parts, n);
            for (std::size_t k = from; k < to; ++k) {
                PointRecord p = points[k];
                model_z[k] = p.z;
                p.z = nudged_elevation(p.z);
                encode_point_at(p, std::span<std::uint8_t>(bytes).subspan(k * kPointBytes, kPointBytes));
                copied[k] = p;
            }
        },
        [](std::size_t) { return true; });
    if (n > 0) rt::checked::write_direct_records(scratch_unit, 1, bytes);
    bool ignored = false;  // the point file is only read: its close can lose nothing
    svc::FLCLOS(DTMCM.point_unit, DTMNCM.point_file, false, ignored);
    DTMCM.point_unit = scratch_unit;
    model_z_unit = scratch_unit;
    model_points = std::move(copied);
    model_points_unit = scratch_unit;
}

float nudged_elevation(float z) {
    // The remainder is taken in [0, interval), so an elevation below zero is
    // nudged only when it lies near a level, like one above zero.
    const double a = static_cast<double>(z) + DTMCM.Z0 + 0.01;
    const double interval = CINTCM.interval;
    // The remainder from the quotient is off the exact one by a few units in
    // the last place of an elevation below 1E7, far less than a hair: only
    // a remainder within a hair of a bound (or not a number) decides by the
    // exact one, which costs a long division.
    if (std::abs(a) <= 1.0e7) {
        constexpr double hair = 1.0e-6;
        const double rough = a - std::floor(a / interval) * interval;
        if (rough >= hair && rough <= 0.02 - hair) return z + 0.015f;
        if (rough >= 0.02 + hair && rough <= interval - hair) return z;
    }
    double r = std::fmod(a, interval);
    if (r < 0.0) r += interval;
    return r <= 0.02 ? z + 0.015f : z;
}

void reset_model() {
    model_z.clear();
    model_z_unit = 0;
    model_triangles.clear();
    model_triangles_unit = 0;
    model_points.clear();
    model_points_unit = 0;
}

float model_elevation(std::int16_t n) {
    if (DTMCM.point_unit == model_z_unit && n >= 1 && static_cast<std::size_t>(n) <= model_z.size())
        return model_z[static_cast<std::size_t>(n - 1)];
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int16_t triangle = 0, flag = 0;
    GETPNT(n, x, y, z, triangle, flag);
    return z;
}

}  // namespace contour
