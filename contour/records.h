// The record layouts of CONTOUR's two inputs, the terrain model (header,
// point and triangle files) and the map format file, and the blocks that hold
// what they carry. Records are built and taken apart field by field at their
// byte offsets; the same layouts serve the program that reads them and the
// tool that writes them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace contour {

// Data bytes of each record.
constexpr std::size_t kHeaderNamesBytes = 80;   // header record 1
constexpr std::size_t kHeaderValuesBytes = 38;  // header record 2
constexpr std::size_t kPointBytes = 16;         // point file record
constexpr std::size_t kTriangleBytes = 12;      // triangle file record
constexpr std::size_t kFormatHeadBytes = 4;     // format file record 1
constexpr std::size_t kFormatBlocksBytes = 220; // format file record 2
constexpr std::size_t kNameWidth = 40;
constexpr std::int16_t kFormatVersion = 770;

// Terrain block: the model's origin, its files' units and counts.
struct DTMCM {
    double X0 = 0.0, Y0 = 0.0, Z0 = 0.0;
    std::int16_t point_unit = 0;
    std::int16_t npoints = 0;
    std::int16_t triangle_unit = 0;
    std::int16_t ntriangles = 0;
    std::int16_t spare = 0;
    float ZMIN = 0.0f, ZMAX = 0.0f;
};

// Names of the model's point file and triangle file, 40 characters each.
struct DTMNCM {
    std::string point_file = std::string(kNameWidth, ' ');
    std::string triangle_file = std::string(kNameWidth, ' ');
};

// One record of the point file (and of its scratch copy).
struct PointRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int16_t triangle = 0;  // a triangle that has the point as a vertex
    std::int16_t flag = 0;      // 0: may carry a spot elevation
};

// One record of the triangle file.
struct TriangleRecord {
    std::array<std::int16_t, 3> vertex{};     // V1, V2, V3
    std::array<std::int16_t, 3> neighbour{};  // across V1-V2, V2-V3, V3-V1; 0 = none
};

// Format file block 1: clear boxes.
struct ACLPCM {
    bool on = false;
    std::int16_t nboxes = 0;    // kept by the run
    std::int16_t box_unit = 0;  // kept by the run
    float margin = 0.0f;
};

// Block 2: contour labels.
struct LABLCM {
    bool on = false;
    std::int16_t pen = 0;
    float height = 0.0f;
    float spacing = 0.0f;  // least distance between labels on one contour
    float margin = 0.0f;   // inside the map window
};

// Block 3: contours.
struct CINTCM {
    std::int16_t pen = 0;
    float interval = 0.0f;  // elevation units
    bool index_on = false;
    std::int16_t index_pen = 0;
    std::int16_t index_step = 0;
    float curve_step = 0.0f;
    float smoothing = 0.0f;
};

// Block 4: grid lines, ticks, edge marks and grid annotation.
struct GRIDCM {
    bool lines_on = false;
    std::int16_t line_pen = 0;
    float line_x_interval = 0.0f;  // lines of constant X
    float line_y_interval = 0.0f;  // lines of constant Y
    bool ticks_on = false;
    std::int16_t tick_pen = 0;
    float tick_y_interval = 0.0f;
    float tick_x_interval = 0.0f;
    float tick_size = 0.0f;
    bool marks_on = false;
    std::int16_t mark_pen = 0;
    float mark_start = 0.0f;
    float mark_end = 0.0f;
    float mark_y_interval = 0.0f;  // marks for constant Y
    float mark_x_interval = 0.0f;  // marks for constant X
    bool annotation_on = false;
    std::int16_t annotation_pen = 0;
    float annotation_distance = 0.0f;
    float annotation_offset = 0.0f;
    float annotation_height = 0.0f;
    bool annotation_along = false;
    float annotation_x_interval = 0.0f;
    float annotation_y_interval = 0.0f;
};

// Block 5: spot elevations.
struct SPOTCM {
    bool on = false;
    std::int16_t marker_pen = 0;
    std::int16_t marker = 0;
    bool text_on = false;
    std::int16_t text_pen = 0;
    float text_height = 0.0f;
    float x_offset = 0.0f;
    float up_offset = 0.0f;
    std::int16_t decimals = 0;
};

// Block 6: the sheet; the options from the format file, then what the run
// works out for it.
struct SHETCM {
    bool border_on = false;
    std::int16_t border_pen = 0;
    bool turned = false;
    float width = 0.0f;
    float height = 0.0f;
    // The run's part.
    float extent_x = 0.0f, extent_y = 0.0f;           // viewport extent, normalised device units
    std::array<float, 4> corner_x{}, corner_y{};      // sheet corners 0 to 3 on the ground
    float view_x0 = 0.0f, view_y0 = 0.0f;             // view copy of sheet corner 0
    float view_x2 = 0.0f, view_y2 = 0.0f;             // view copy of sheet corner 2
};

// Block 7: the map frame on the sheet.
struct FRAMCM {
    float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
    bool border_on = false;
    std::int16_t border_pen = 0;
};

// The two records of a map format file.
struct FormatHead {
    std::int16_t first_word = 0;  // read and ignored
    std::int16_t version = kFormatVersion;
};
struct FormatBlocks {
    struct ACLPCM aclp;
    struct LABLCM labl;
    struct CINTCM cint;
    struct GRIDCM grid;
    struct SPOTCM spot;
    struct SHETCM shet;
    struct FRAMCM fram;
};

// ---- The work files of the drawing phases ----
constexpr std::size_t kLevelHeaderBytes = 6;     // "HEADER"
constexpr std::size_t kSegmentBytes = 22;        // "LNKLST"
constexpr std::size_t kSorterBytes = 10;         // "SORTER"
constexpr std::size_t kContourHeaderBytes = 30;  // "CONHED"
constexpr std::size_t kContourSlots = 50;        // segments per "CONPNT" record
constexpr std::size_t kContourPointsBytes = 800; // "CONPNT"
constexpr std::size_t kClearBoxBytes = 32;       // "ANNCLP"

// A level's header: its elevation (absolute) and the first segment of its
// list, 0 when it has none.
struct LevelHeader {
    float elevation = 0.0f;
    std::int16_t first = 0;
};

// A cut segment: its two ends (ground, relative to the model's origin), the
// next segment of its level's list (0 ends it) and the threading's mark.
struct SegmentRecord {
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
    std::int16_t next = 0;
    bool used = false;
};

// A point of the line being threaded and the side it was added at (-1 the
// line's begin, +1 its end).
struct SorterRecord {
    float x = 0.0f, y = 0.0f;
    std::int16_t side = 0;
};

// A stored contour: elevation, extent, where its segments are, whether it is
// closed, and its top segment (the one ending highest).
struct ContourHeader {
    float elevation = 0.0f;
    float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
    std::int16_t first_record = 0;
    std::int16_t nsegments = 0;
    bool closed = false;
    std::int16_t top = 0;
};

// One "CONPNT" record: 50 segment slots of X1, Y1, X2, Y2.
using ContourSlot = std::array<float, 4>;
struct ContourPoints {
    std::array<ContourSlot, kContourSlots> slots{};
};

// A clear box: the four corners of a rotated rectangle around a label or a
// spot elevation text (ground, relative to the model's origin), in the order
// corner 1 (start of the baseline, moved back by the margin and down by half
// the box), 2 (along the baseline), 3 (across it from 2), 4 (across from 1).
struct ClearBox {
    std::array<float, 4> x{}, y{};
};

// Encoding (the record's data bytes) and decoding. A decoder takes the
// leading bytes of a record and returns false when the record is too short.
std::vector<std::uint8_t> encode_header_names(const struct DTMNCM& names);
bool decode_header_names(std::span<const std::uint8_t> rec, struct DTMNCM& names);
std::vector<std::uint8_t> encode_header_values(const struct DTMCM& model);
bool decode_header_values(std::span<const std::uint8_t> rec, struct DTMCM& model);  // leaves the units alone

std::vector<std::uint8_t> encode_point(const PointRecord& p);
// The same into room already there (a record's length): the bytes put, 0
// when the room is too small.
std::size_t encode_point_at(const PointRecord& p, std::span<std::uint8_t> room);
bool decode_point(std::span<const std::uint8_t> rec, PointRecord& p);
std::vector<std::uint8_t> encode_triangle(const TriangleRecord& t);
bool decode_triangle(std::span<const std::uint8_t> rec, TriangleRecord& t);

std::vector<std::uint8_t> encode_format_head(const FormatHead& head);
bool decode_format_head(std::span<const std::uint8_t> rec, FormatHead& head);
std::vector<std::uint8_t> encode_format_blocks(const FormatBlocks& blocks);
// Fills the option fields of each block; the run's fields of the sheet block
// are left as they are.
bool decode_format_blocks(std::span<const std::uint8_t> rec, FormatBlocks& blocks);

// The work files' field lists, for the run-time layer's codec
// (rt::le::encode and rt::le::decode of runtime/fields.h).

// "HEADER": elevation, first segment.
constexpr auto level_header_fields = [](auto& io, auto& h) {
    io.f32(h.elevation);  // bytes 0-3
    io.i16(h.first);      // 4-5
};

// "LNKLST": end A, end B, next, used.
constexpr auto segment_fields = [](auto& io, auto& s) {
    io.f32(s.xa);  // bytes 0-3
    io.f32(s.ya);  // 4-7
    io.f32(s.xb);  // 8-11
    io.f32(s.yb);  // 12-15
    io.i16(s.next);      // 16-17
    io.logical(s.used);  // 18-21
};

// "SORTER": point, side.
constexpr auto sorter_fields = [](auto& io, auto& s) {
    io.f32(s.x);     // bytes 0-3
    io.f32(s.y);     // 4-7
    io.i16(s.side);  // 8-9
};

// "CONHED": elevation, extent, first record, segments, closed, top segment.
constexpr auto contour_header_fields = [](auto& io, auto& h) {
    io.f32(h.elevation);     // bytes 0-3
    io.f32(h.xmin);          // 4-7
    io.f32(h.xmax);          // 8-11
    io.f32(h.ymin);          // 12-15
    io.f32(h.ymax);          // 16-19
    io.i16(h.first_record);  // 20-21
    io.i16(h.nsegments);     // 22-23
    io.logical(h.closed);    // 24-27
    io.i16(h.top);           // 28-29
};

// "CONPNT": 50 slots of X1, Y1, X2, Y2.
constexpr auto contour_points_fields = [](auto& io, auto& p) {
    for (auto& slot : p.slots)
        for (auto& v : slot) io.f32(v);
};

// "ANNCLP": corners 1 to 4, X and Y of each.
constexpr auto clear_box_fields = [](auto& io, auto& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        io.f32(b.x[i]);  // bytes 0-3, 8-11, 16-19, 24-27
        io.f32(b.y[i]);  // 4-7, 12-15, 20-23, 28-31
    }
};

}  // namespace contour
