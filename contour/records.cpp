// Each layout is written once, as a list of fields in record order, and run
// either way through the run-time layer's field-list codec: encoded when a
// record is built, decoded when one is taken apart.
#include "contour/records.h"

#include "runtime/fields.h"

namespace contour {
namespace {

// Header record 1: the two file names.
constexpr auto names_fields = [](auto& io, auto& n) {
    // Both names take exactly kNameWidth characters, so the triangle file's name starts kNameWidth
    // bytes into the record.
    io.text(n.point_file, kNameWidth);
    io.text(n.triangle_file, kNameWidth);
};

// Header record 2: origin, counts, spare word, elevation range.
constexpr auto values_fields = [](auto& io, auto& m) {
    // The origin is held in 64-bit reals, the elevation range in 32-bit ones. The fields add up to
    // 38 bytes: 24 for the origin, 6 for three 16-bit words, 8 for the range.
    io.f64(m.X0);
    io.f64(m.Y0);
    io.f64(m.Z0);
    io.i16(m.npoints);
    io.i16(m.ntriangles);
    // Holds its two bytes so that ZMIN falls at byte 30; without it both ends of the range would
    // be taken from the wrong place.
    io.i16(m.spare);
    io.f32(m.ZMIN);
    io.f32(m.ZMAX);
};

// 16 bytes: three 32-bit reals, then two 16-bit words.
constexpr auto point_fields = [](auto& io, auto& p) {
    io.f32(p.x);
    io.f32(p.y);
    io.f32(p.z);
    io.i16(p.triangle);
    io.i16(p.flag);
};

// The vertices come first, then the neighbours, all as 16-bit words.
constexpr auto triangle_fields = [](auto& io, auto& t) {
    for (auto& v : t.vertex) io.i16(v);
    for (auto& n : t.neighbour) io.i16(n);
};

constexpr auto head_fields = [](auto& io, auto& h) {
    io.i16(h.first_word);
    io.i16(h.version);
};

// Format record 2: the seven option blocks in file order.
constexpr auto blocks_fields = [](auto& io, auto& b) {
    // Clear boxes (12 bytes).
    io.logical(b.aclp.on);
    // The switch before this takes four bytes, not two: 4 + 2 + 2 + 4 gives the 12 of the block.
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
    // Ticks and marks hold the y interval before x, while lines and annotation hold x first. Both
    // orders are part of the layout, and a swap would exchange the intervals without changing the
    // record's length.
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
    // These bytes match no field but must be stepped over: the blocks before the sheet take 164
    // bytes and the sheet 34, so the frame starts at byte 198.
    io.unused(16);
    // Map frame (22 bytes).
    io.f32(b.fram.xmin);
    io.f32(b.fram.ymin);
    io.f32(b.fram.xmax);
    io.f32(b.fram.ymax);
    io.logical(b.fram.border_on);
    io.i16(b.fram.border_pen);
};

}  // namespace

std::vector<std::uint8_t> encode_header_names(const struct DTMNCM& names) {
    return rt::le::encode(names_fields, names);
}
bool decode_header_names(std::span<const std::uint8_t> rec, struct DTMNCM& names) {
    return rt::le::decode(rec, names_fields, names);
}
std::vector<std::uint8_t> encode_header_values(const struct DTMCM& model) {
    return rt::le::encode(values_fields, model);
}
// The layout has no unit numbers, so the record cannot supply point_unit or triangle_unit.
bool decode_header_values(std::span<const std::uint8_t> rec, struct DTMCM& model) {
    return rt::le::decode(rec, values_fields, model);
}
std::vector<std::uint8_t> encode_point(const PointRecord& p) {
    return rt::le::encode(point_fields, p);
}
// Writes into the caller's room and returns the bytes used, so a caller with longer records can
// fill the rest, as encode_records does.
std::size_t encode_point_at(const PointRecord& p, std::span<std::uint8_t> room) {
    return rt::le::encode_at(room, point_fields, p);
}
bool decode_point(std::span<const std::uint8_t> rec, PointRecord& p) {
    return rt::le::decode(rec, point_fields, p);
}
std::vector<std::uint8_t> encode_triangle(const TriangleRecord& t) {
    return rt::le::encode(triangle_fields, t);
}
// Indexes come out as stored; checking them against the files is left to OPNDTM.
bool decode_triangle(std::span<const std::uint8_t> rec, TriangleRecord& t) {
    return rt::le::decode(rec, triangle_fields, t);
}
std::vector<std::uint8_t> encode_format_head(const FormatHead& head) {
    return rt::le::encode(head_fields, head);
}
bool decode_format_head(std::span<const std::uint8_t> rec, FormatHead& head) {
    return rt::le::decode(rec, head_fields, head);
}
// The seven blocks come to 12 + 18 + 22 + 84 + 28 + 34 + 22 = 220 bytes.
std::vector<std::uint8_t> encode_format_blocks(const FormatBlocks& blocks) {
    return rt::le::encode(blocks_fields, blocks);
}
// Intervals, frame and decimals are not judged here; GETFMT refuses bad ones.
bool decode_format_blocks(std::span<const std::uint8_t> rec, FormatBlocks& blocks) {
    return rt::le::decode(rec, blocks_fields, blocks);
}

}  // namespace contour
