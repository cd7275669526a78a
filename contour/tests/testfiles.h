// The tests' own writer of CONTOUR's input files and reader of picture
// files, built from the byte layouts alone (little-endian fields at fixed
// offsets, binary records framed by a 4-byte length word before and after
// the data, counting the data and both words). Nothing here uses the
// program's record code, so a layout fault there shows up as a difference.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/testkit/bytes.h"

namespace ctest {

inline void put16(std::string& b, std::size_t off, int v) {
    if (b.size() < off + 2) b.resize(off + 2, '\0');
    b[off] = static_cast<char>(v & 0xFF);
    b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& b, std::size_t off, std::uint32_t v) {
    if (b.size() < off + 4) b.resize(off + 4, '\0');
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void putf(std::string& b, std::size_t off, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    put32(b, off, u);
}
inline void putd(std::string& b, std::size_t off, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    put32(b, off, static_cast<std::uint32_t>(u));
    put32(b, off + 4, static_cast<std::uint32_t>(u >> 32));
}
inline void putl(std::string& b, std::size_t off, bool v) { put32(b, off, v ? 0xFFu : 0u); }
inline void puttext(std::string& b, std::size_t off, std::size_t width, const std::string& s) {
    if (b.size() < off + width) b.resize(off + width, '\0');
    for (std::size_t i = 0; i < width; ++i) b[off + i] = i < s.size() ? s[i] : ' ';
}

// One binary sequential record: length word, data, length word.
inline std::string framed(const std::string& data) {
    std::string r;
    put32(r, 0, static_cast<std::uint32_t>(data.size() + 8));
    r += data;
    std::string tail;
    put32(tail, 0, static_cast<std::uint32_t>(data.size() + 8));
    return r + tail;
}

// ---- Terrain model ----

struct Point {
    float x, y, z;
    int triangle, flag;
};
struct Triangle {
    int v1, v2, v3, n1, n2, n3;
};

struct Model {
    std::string point_file = "T.PNT";
    std::string triangle_file = "T.TRI";
    double x0 = 0.0, y0 = 0.0, z0 = 0.0;
    static constexpr int kRecords = -99999;     // the header counts the records given
    int npoints = kRecords, ntriangles = kRecords;
    int spare = 0;
    float zmin = 0.0f, zmax = 0.0f;
    std::vector<Point> points;
    std::vector<Triangle> triangles;
};

// Header record 1: point file name at 0, triangle file name at 40.
inline std::string header_names(const Model& m) {
    std::string b;
    puttext(b, 0, 40, m.point_file);
    puttext(b, 40, 40, m.triangle_file);
    return b;
}
// Header record 2: X0 0, Y0 8, Z0 16, points 24, triangles 26, spare 28,
// ZMIN 30, ZMAX 34.
inline std::string header_values(const Model& m) {
    std::string b;
    putd(b, 0, m.x0);
    putd(b, 8, m.y0);
    putd(b, 16, m.z0);
    put16(b, 24, m.npoints == Model::kRecords ? static_cast<int>(m.points.size()) : m.npoints);
    put16(b, 26, m.ntriangles == Model::kRecords ? static_cast<int>(m.triangles.size()) : m.ntriangles);
    put16(b, 28, m.spare);
    putf(b, 30, m.zmin);
    putf(b, 34, m.zmax);
    return b;
}
inline std::string header_file(const Model& m) { return framed(header_names(m)) + framed(header_values(m)); }

// Point record (16 bytes): X 0, Y 4, Z 8, triangle 12, flag 14.
inline std::string point_file(const Model& m) {
    std::string b;
    for (std::size_t i = 0; i < m.points.size(); ++i) {
        const Point& p = m.points[i];
        std::size_t o = 16 * i;
        putf(b, o, p.x);
        putf(b, o + 4, p.y);
        putf(b, o + 8, p.z);
        put16(b, o + 12, p.triangle);
        put16(b, o + 14, p.flag);
    }
    return b;
}
// Triangle record (12 bytes): V1 0, V2 2, V3 4, neighbours 6, 8, 10.
inline std::string triangle_file(const Model& m) {
    std::string b;
    for (std::size_t i = 0; i < m.triangles.size(); ++i) {
        const Triangle& t = m.triangles[i];
        std::size_t o = 12 * i;
        put16(b, o, t.v1);
        put16(b, o + 2, t.v2);
        put16(b, o + 4, t.v3);
        put16(b, o + 6, t.n1);
        put16(b, o + 8, t.n2);
        put16(b, o + 10, t.n3);
    }
    return b;
}

// Two triangles over a square of 100 by 100 (no point inside the model, so
// every point is flagged 1):
//   4---3
//   | / |
//   1---2
inline Model square_model() {
    Model m;
    m.x0 = 1000.0;
    m.y0 = 2000.0;
    m.z0 = 100.0;
    m.points = {{0, 0, 1.0f, 1, 1}, {100, 0, 3.0f, 1, 1}, {100, 100, 5.0f, 1, 1}, {0, 100, 2.0f, 2, 1}};
    m.triangles = {{1, 2, 3, 0, 0, 2}, {1, 3, 4, 1, 0, 0}};
    m.zmin = 1.0f;
    m.zmax = 5.0f;
    return m;
}

// ---- Map format file ----

// Record 1: a word at 0 (not tested), the version at 2.
inline std::string format_head(int version, int first = 0) {
    std::string b;
    put16(b, 0, first);
    put16(b, 2, version);
    return b;
}

// Record 2 offsets of the fields the tests set by name.
namespace fmt {
constexpr std::size_t clip_on = 0, clip_margin = 8;
constexpr std::size_t label_on = 12, label_margin = 26;
constexpr std::size_t contour_pen = 30, interval = 32, index_on = 36, index_pen = 40, index_step = 42;
constexpr std::size_t curve_step = 44, smoothing = 48;
constexpr std::size_t grid = 52;  // the grid block starts here
constexpr std::size_t grid_on = grid + 0, grid_x = grid + 6, grid_y = grid + 10;
constexpr std::size_t ticks_on = grid + 14, tick_y = grid + 20, tick_x = grid + 24;
constexpr std::size_t marks_on = grid + 32, mark_y = grid + 46, mark_x = grid + 50;
constexpr std::size_t ann_on = grid + 54, ann_x = grid + 76, ann_y = grid + 80;
constexpr std::size_t spot = 136;  // the spot elevation block starts here
constexpr std::size_t spot_on = spot + 0, spot_pen = spot + 4, spot_marker = spot + 6, spot_text_on = spot + 8;
constexpr std::size_t spot_text_pen = spot + 12, spot_height = spot + 14, spot_x = spot + 18, spot_up = spot + 22;
constexpr std::size_t spot_decimals = spot + 26;
constexpr std::size_t sheet = 164;
constexpr std::size_t sheet_border = sheet + 0, turned = sheet + 6, sheet_width = sheet + 10, sheet_height = sheet + 14;
constexpr std::size_t frame = 198;
constexpr std::size_t xmin = frame + 0, ymin = frame + 4, xmax = frame + 8, ymax = frame + 12;
}  // namespace fmt

// A format record 2 with every feature off, interval 2, a sheet of the given
// size and the frame one inch inside it.
inline std::string format_blocks(float sheet_w = 17.0f, float sheet_h = 11.0f, bool turned = false) {
    std::string b(220, '\0');
    putf(b, fmt::interval, 2.0f);
    putl(b, fmt::turned, turned);
    putf(b, fmt::sheet_width, sheet_w);
    putf(b, fmt::sheet_height, sheet_h);
    putf(b, fmt::xmin, 1.0f);
    putf(b, fmt::ymin, 1.0f);
    putf(b, fmt::xmax, sheet_w - 1.0f);
    putf(b, fmt::ymax, sheet_h - 1.0f);
    return b;
}
inline std::string format_file(const std::string& blocks, int version = 770) {
    return framed(format_head(version)) + framed(blocks);
}

// ---- Picture file ----

// One item of a picture's word stream: a command word with its parameters,
// or a coordinate pair (command == 0) with the pen bit.
struct PictureItem {
    int command = 0;
    std::vector<int> params;  // parameters as signed 16-bit values; for a pair: X, Y
    bool draw = false;
};

struct Picture {
    bool framing_ok = true;     // every record 720 data bytes, both length words 728
    int records = 0;
    std::vector<int> record_first_word;
    std::vector<PictureItem> items;  // pads left out
};

inline Picture read_picture(const std::string& file) {
    Picture pic;
    std::vector<unsigned> words;
    std::size_t at = 0;
    while (at < file.size()) {
        if (at + 4 > file.size()) { pic.framing_ok = false; break; }
        std::uint32_t len = testkit::le_u32(file, at);
        if (len != 728 || at + len > file.size() || testkit::le_u32(file, at + len - 4) != len) { pic.framing_ok = false; break; }
        ++pic.records;
        pic.record_first_word.push_back(testkit::le_u16(file, at + 4));
        for (std::size_t w = 0; w < 360; ++w) words.push_back(testkit::le_u16(file, at + 4 + 2 * w));
        at += len;
    }
    for (std::size_t i = 0; i < words.size();) {
        unsigned w = words[i];
        if (w & 0x8000u) {
            ++i;
            if (w == 0x8400u) continue;
            PictureItem item;
            item.command = static_cast<int>(w);
            unsigned n = w & 0xFFu;
            for (unsigned k = 0; k < n && i < words.size(); ++k, ++i)
                item.params.push_back(static_cast<std::int16_t>(words[i]));
            pic.items.push_back(item);
        } else {
            PictureItem item;
            item.params = {static_cast<int>(w), i + 1 < words.size() ? static_cast<int>(words[i + 1] & 0x7FFFu) : -1};
            item.draw = i + 1 < words.size() && (words[i + 1] & 0x8000u);
            pic.items.push_back(item);
            i += 2;
        }
    }
    return pic;
}

// ---- What a picture draws ----

// Device words as reals (0 to 32767 on both axes).
struct DevicePoint {
    double x = 0.0, y = 0.0;
};

// A line drawn with a pen, from the point before it.
struct Stroke {
    int pen = 0;
    DevicePoint a, b;
};
// A text: its characters, each at its own point (the lower left of its
// cell), the character size and the up vector in device words.
struct DrawnText {
    int pen = 0;
    std::string text;
    std::vector<DevicePoint> at;
    double width = 0.0, height = 0.0;
    double up_x = 0.0, up_y = 1.0;
};
struct DrawnMarker {
    int pen = 0;
    int marker = 0;
    DevicePoint at;
};
struct Scene {
    std::vector<Stroke> strokes;
    std::vector<DrawnText> texts;
    std::vector<DrawnMarker> markers;
};

// The picture's lines, texts and markers. The device draws a text's
// characters one by one, each at the point moved to before it: characters
// that follow one another one character width apart along the baseline
// make one text.
inline Scene scene_of(const Picture& pic) {
    Scene scene;
    int pen = 0;
    DevicePoint at;
    double width = 0, height = 0, up_x = 0, up_y = 1;
    bool text_open = false;  // the last text can take the next character
    for (const PictureItem& item : pic.items) {
        if (item.command == 0) {
            const DevicePoint p{double(item.params[0]), double(item.params[1])};
            if (item.draw) {
                scene.strokes.push_back({pen, at, p});
                text_open = false;
            }
            at = p;
            continue;
        }
        const int fn = item.command >> 8 & 0x7F, n = static_cast<int>(item.params.size());
        if (item.command == 0xC501 && n == 1) pen = item.params[0];
        else if (item.command == 0xB202 && n == 2) width = item.params[0], height = item.params[1];
        else if (item.command == 0xB403 && n == 3) up_x = item.params[0] / 32767.0, up_y = item.params[1] / 32767.0;
        else if (item.command == 0xA401 && n == 1) scene.markers.push_back({pen, item.params[0], at});
        if (fn == 0x30 && n >= 1) {
            std::string chars;
            for (int i = 0; i < item.params[0]; ++i) {
                const int w = item.params[static_cast<std::size_t>(1 + i / 2)] & 0xFFFF;
                chars.push_back(static_cast<char>(i % 2 == 0 ? w >> 8 : w & 0xFF));
            }
            bool joins = false;
            if (text_open && !scene.texts.empty()) {
                const DrawnText& t = scene.texts.back();
                const double bx = t.up_y, by = -t.up_x;  // along the baseline
                const DevicePoint& last = t.at.back();
                joins = t.pen == pen && t.up_x == up_x && t.up_y == up_y &&
                        std::hypot(last.x + t.width * bx - at.x, last.y + t.width * by - at.y) <= 3.0;
            }
            if (!joins) scene.texts.push_back({pen, "", {}, width, height, up_x, up_y});
            scene.texts.back().text += chars;
            scene.texts.back().at.push_back(at);
            text_open = true;
        } else {
            text_open = false;
        }
    }
    return scene;
}

// ---- Where the map lies on the device ----

// The map as the run sets it up on the picture device (166 cm square): the
// window's lower-left corner on the ground relative to the origin, the up
// angle as the run computes it (degrees times 0.0174533), the scale, a 17 by
// 11 sheet with the frame an inch inside it, not turned. Ground points map to
// device words through the map frame's view (the map window widened by a
// thousandth of its extent on each side, into the frame's part of the
// sheet) or through the whole sheet's view.
struct MapGeometry {
    double x0 = 0.0, y0 = 0.0;  // corner 0
    double up = 1.570797;       // radians
    double scale = 10.0;
    double sheet_w = 17.0, sheet_h = 11.0;
    double fx0 = 1.0, fy0 = 1.0, fx1 = 16.0, fy1 = 10.0;

    static constexpr double kDevice = 166.0 / 2.54;  // inches

    // The view coordinates of a ground point: the map's right and up.
    DevicePoint view(double gx, double gy) const {
        return {gx * std::sin(up) - gy * std::cos(up), gx * std::cos(up) + gy * std::sin(up)};
    }
    DevicePoint ground_of_view(double vx, double vy) const {
        return {vx * std::sin(up) + vy * std::cos(up), -vx * std::cos(up) + vy * std::sin(up)};
    }
    struct Mapping {
        double wx0, wy0, wx1, wy1;  // window in view coordinates
        double vx0, vy0, vx1, vy1;  // viewport, normalised device units
    };
    Mapping frame() const {
        const DevicePoint c0 = view(x0, y0);
        const double w = (fx1 - fx0) * scale, h = (fy1 - fy0) * scale;
        return {c0.x - 0.001 * w, c0.y - 0.001 * h, c0.x + 1.001 * w, c0.y + 1.001 * h,
                fx0 / kDevice,    fy0 / kDevice,    fx1 / kDevice,    fy1 / kDevice};
    }
    Mapping sheet() const {
        const DevicePoint c0 = view(x0, y0);
        const double sx = c0.x - fx0 * scale, sy = c0.y - fy0 * scale;
        return {sx, sy, sx + sheet_w * scale, sy + sheet_h * scale, 0.0, 0.0, sheet_w / kDevice, sheet_h / kDevice};
    }
    // A ground point in device words (not truncated), and back from the
    // middle of a device word.
    static DevicePoint device(const Mapping& m, const DevicePoint& v) {
        return {32767.0 * (m.vx0 + (v.x - m.wx0) * (m.vx1 - m.vx0) / (m.wx1 - m.wx0)),
                32767.0 * (m.vy0 + (v.y - m.wy0) * (m.vy1 - m.vy0) / (m.wy1 - m.wy0))};
    }
    DevicePoint to_device(const Mapping& m, double gx, double gy) const { return device(m, view(gx, gy)); }
    DevicePoint to_ground(const Mapping& m, const DevicePoint& d) const {
        const double nx = (d.x + 0.5) / 32767.0, ny = (d.y + 0.5) / 32767.0;
        return ground_of_view(m.wx0 + (nx - m.vx0) * (m.wx1 - m.wx0) / (m.vx1 - m.vx0),
                              m.wy0 + (ny - m.vy0) * (m.wy1 - m.wy0) / (m.vy1 - m.vy0));
    }
    // Ground units per device word through a mapping.
    double ground_per_word(const Mapping& m) const { return (m.wx1 - m.wx0) / ((m.vx1 - m.vx0) * 32767.0); }
};

}  // namespace ctest
