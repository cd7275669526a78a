// Each layout is written once, as a list of fields in record order, and run
// either way: through a writer when a record is built, through a reader when
// one is taken apart.
#include "contour/records.h"

#include "runtime/fixtext.h"
#include "runtime/le.h"

namespace contour {
namespace {

// Builds a record: each field is appended in turn.
class Put {
public:
    void i16(const std::int16_t& v) { w_.i16(v); }
    void f32(const float& v) { w_.f32(v); }
    void f64(const double& v) { w_.f64(v); }
    void logical(const bool& v) { w_.logical(v); }
    void text(const std::string& s, std::size_t width) { w_.text(width, s); }
    void unused(std::size_t n) { w_.zeros(n); }
    std::vector<std::uint8_t> take() { return w_.take(); }

private:
    rt::le::Writer w_;
};

// Takes a record apart: each field is taken in turn.
class Get {
public:
    explicit Get(std::span<const std::uint8_t> rec) : r_(rec) {}
    void i16(std::int16_t& v) { v = r_.i16(); }
    void f32(float& v) { v = r_.f32(); }
    void f64(double& v) { v = r_.f64(); }
    void logical(bool& v) { v = r_.logical(); }
    void text(std::string& s, std::size_t width) { s = rt::fixtext::fit(r_.text(width), width); }
    void unused(std::size_t n) { r_.skip(n); }
    bool ok() const { return r_.ok(); }

private:
    rt::le::Reader r_;
};

// Header record 1: the two file names.
template <class IO, class N>
void names_fields(IO& io, N& n) {
    io.text(n.point_file, kNameWidth);
    io.text(n.triangle_file, kNameWidth);
}

// Header record 2: origin, counts, spare word, elevation range.
template <class IO, class M>
void values_fields(IO& io, M& m) {
    io.f64(m.X0);
    io.f64(m.Y0);
    io.f64(m.Z0);
    io.i16(m.npoints);
    io.i16(m.ntriangles);
    io.i16(m.spare);
    io.f32(m.ZMIN);
    io.f32(m.ZMAX);
}

template <class IO, class P>
void point_fields(IO& io, P& p) {
    io.f32(p.x);
    io.f32(p.y);
    io.f32(p.z);
    io.i16(p.triangle);
    io.i16(p.flag);
}

template <class IO, class T>
void triangle_fields(IO& io, T& t) {
    for (auto& v : t.vertex) io.i16(v);
    for (auto& n : t.neighbour) io.i16(n);
}

template <class IO, class H>
void head_fields(IO& io, H& h) {
    io.i16(h.first_word);
    io.i16(h.version);
}

// Format record 2: the seven option blocks in file order.
template <class IO, class B>
void blocks_fields(IO& io, B& b) {
    // Clear boxes (12 bytes).
    io.logical(b.aclp.on);
    io.i16(b.aclp.nboxes);
    io.i16(b.aclp.box_unit);
    io.f32(b.aclp.margin);
    // Contour labels (18 bytes).
    io.logical(b.labl.on);
    io.i16(b.labl.pen);
    io.f32(b.labl.height);
    io.f32(b.labl.spacing);
    io.f32(b.labl.margin);
    // Contours (22 bytes).
    io.i16(b.cint.pen);
    io.f32(b.cint.interval);
    io.logical(b.cint.index_on);
    io.i16(b.cint.index_pen);
    io.i16(b.cint.index_step);
    io.f32(b.cint.curve_step);
    io.f32(b.cint.smoothing);
    // Grid (84 bytes).
    io.logical(b.grid.lines_on);
    io.i16(b.grid.line_pen);
    io.f32(b.grid.line_x_interval);
    io.f32(b.grid.line_y_interval);
    io.logical(b.grid.ticks_on);
    io.i16(b.grid.tick_pen);
    io.f32(b.grid.tick_y_interval);
    io.f32(b.grid.tick_x_interval);
    io.f32(b.grid.tick_size);
    io.logical(b.grid.marks_on);
    io.i16(b.grid.mark_pen);
    io.f32(b.grid.mark_start);
    io.f32(b.grid.mark_end);
    io.f32(b.grid.mark_y_interval);
    io.f32(b.grid.mark_x_interval);
    io.logical(b.grid.annotation_on);
    io.i16(b.grid.annotation_pen);
    io.f32(b.grid.annotation_distance);
    io.f32(b.grid.annotation_offset);
    io.f32(b.grid.annotation_height);
    io.logical(b.grid.annotation_along);
    io.f32(b.grid.annotation_x_interval);
    io.f32(b.grid.annotation_y_interval);
    // Spot elevations (28 bytes).
    io.logical(b.spot.on);
    io.i16(b.spot.marker_pen);
    io.i16(b.spot.marker);
    io.logical(b.spot.text_on);
    io.i16(b.spot.text_pen);
    io.f32(b.spot.text_height);
    io.f32(b.spot.x_offset);
    io.f32(b.spot.up_offset);
    io.i16(b.spot.decimals);
    // Sheet (34 bytes; the last 16 belong to the run).
    io.logical(b.shet.border_on);
    io.i16(b.shet.border_pen);
    io.logical(b.shet.turned);
    io.f32(b.shet.width);
    io.f32(b.shet.height);
    io.unused(16);
    // Map frame (22 bytes).
    io.f32(b.fram.xmin);
    io.f32(b.fram.ymin);
    io.f32(b.fram.xmax);
    io.f32(b.fram.ymax);
    io.logical(b.fram.border_on);
    io.i16(b.fram.border_pen);
}

// "HEADER": elevation, first segment.
template <class IO, class H>
void level_header_fields(IO& io, H& h) {
    io.f32(h.elevation);
    io.i16(h.first);
}

// "LNKLST": end A, end B, next, used.
template <class IO, class S>
void segment_fields(IO& io, S& s) {
    io.f32(s.xa);
    io.f32(s.ya);
    io.f32(s.xb);
    io.f32(s.yb);
    io.i16(s.next);
    io.logical(s.used);
}

// "SORTER": point, side.
template <class IO, class S>
void sorter_fields(IO& io, S& s) {
    io.f32(s.x);
    io.f32(s.y);
    io.i16(s.side);
}

// "CONHED": elevation, extent, first record, segments, closed, top segment.
template <class IO, class H>
void contour_header_fields(IO& io, H& h) {
    io.f32(h.elevation);
    io.f32(h.xmin);
    io.f32(h.xmax);
    io.f32(h.ymin);
    io.f32(h.ymax);
    io.i16(h.first_record);
    io.i16(h.nsegments);
    io.logical(h.closed);
    io.i16(h.top);
}

// "CONPNT": 50 slots of X1, Y1, X2, Y2.
template <class IO, class P>
void contour_points_fields(IO& io, P& p) {
    for (auto& slot : p.slots)
        for (auto& v : slot) io.f32(v);
}

template <class T, class Fields>
std::vector<std::uint8_t> build(const T& value, Fields fields) {
    Put put;
    fields(put, value);
    return put.take();
}

// Decodes into a copy, so a record that proves too short changes nothing.
template <class T, class Fields>
bool take_apart(std::span<const std::uint8_t> rec, T& value, Fields fields) {
    T copy = value;
    Get get(rec);
    fields(get, copy);
    if (!get.ok()) return false;
    value = copy;
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_header_names(const DTMNCM_t& names) {
    return build(names, [](auto& io, auto& v) { names_fields(io, v); });
}
bool decode_header_names(std::span<const std::uint8_t> rec, DTMNCM_t& names) {
    return take_apart(rec, names, [](auto& io, auto& v) { names_fields(io, v); });
}
std::vector<std::uint8_t> encode_header_values(const DTMCM_t& model) {
    return build(model, [](auto& io, auto& v) { values_fields(io, v); });
}
bool decode_header_values(std::span<const std::uint8_t> rec, DTMCM_t& model) {
    return take_apart(rec, model, [](auto& io, auto& v) { values_fields(io, v); });
}
std::vector<std::uint8_t> encode_point(const PointRecord& p) {
    return build(p, [](auto& io, auto& v) { point_fields(io, v); });
}
bool decode_point(std::span<const std::uint8_t> rec, PointRecord& p) {
    return take_apart(rec, p, [](auto& io, auto& v) { point_fields(io, v); });
}
std::vector<std::uint8_t> encode_triangle(const TriangleRecord& t) {
    return build(t, [](auto& io, auto& v) { triangle_fields(io, v); });
}
bool decode_triangle(std::span<const std::uint8_t> rec, TriangleRecord& t) {
    return take_apart(rec, t, [](auto& io, auto& v) { triangle_fields(io, v); });
}
std::vector<std::uint8_t> encode_format_head(const FormatHead& head) {
    return build(head, [](auto& io, auto& v) { head_fields(io, v); });
}
bool decode_format_head(std::span<const std::uint8_t> rec, FormatHead& head) {
    return take_apart(rec, head, [](auto& io, auto& v) { head_fields(io, v); });
}
std::vector<std::uint8_t> encode_format_blocks(const FormatBlocks& blocks) {
    return build(blocks, [](auto& io, auto& v) { blocks_fields(io, v); });
}
bool decode_format_blocks(std::span<const std::uint8_t> rec, FormatBlocks& blocks) {
    return take_apart(rec, blocks, [](auto& io, auto& v) { blocks_fields(io, v); });
}

std::vector<std::uint8_t> encode_level_header(const LevelHeader& h) {
    return build(h, [](auto& io, auto& v) { level_header_fields(io, v); });
}
bool decode_level_header(std::span<const std::uint8_t> rec, LevelHeader& h) {
    return take_apart(rec, h, [](auto& io, auto& v) { level_header_fields(io, v); });
}
std::vector<std::uint8_t> encode_segment(const SegmentRecord& s) {
    return build(s, [](auto& io, auto& v) { segment_fields(io, v); });
}
bool decode_segment(std::span<const std::uint8_t> rec, SegmentRecord& s) {
    return take_apart(rec, s, [](auto& io, auto& v) { segment_fields(io, v); });
}
std::vector<std::uint8_t> encode_sorter(const SorterRecord& s) {
    return build(s, [](auto& io, auto& v) { sorter_fields(io, v); });
}
bool decode_sorter(std::span<const std::uint8_t> rec, SorterRecord& s) {
    return take_apart(rec, s, [](auto& io, auto& v) { sorter_fields(io, v); });
}
std::vector<std::uint8_t> encode_contour_header(const ContourHeader& h) {
    return build(h, [](auto& io, auto& v) { contour_header_fields(io, v); });
}
bool decode_contour_header(std::span<const std::uint8_t> rec, ContourHeader& h) {
    return take_apart(rec, h, [](auto& io, auto& v) { contour_header_fields(io, v); });
}
std::vector<std::uint8_t> encode_contour_points(const ContourPoints& p) {
    return build(p, [](auto& io, auto& v) { contour_points_fields(io, v); });
}
bool decode_contour_points(std::span<const std::uint8_t> rec, ContourPoints& p) {
    return take_apart(rec, p, [](auto& io, auto& v) { contour_points_fields(io, v); });
}

}  // namespace contour
