// dtmgen: writes CONTOUR's inputs from readable texts.
//
//   dtmgen model  SOURCE FOLDER   a terrain model: header, point and triangle files
//   dtmgen format SOURCE FOLDER   a map format file
//
// A model source holds lines of a keyword and its values ("#" starts a
// comment):
//   name HILL                  the header file is HILL.HED
//   point_file HILL.PNT        optional, default: the name and ".PNT"
//   triangle_file HILL.TRI     optional, default: the name and ".TRI"
//   origin X0 Y0 Z0            the model's origin
//   spare N                    optional, the header's spare word
//   point X Y Z [FLAG]         points 1, 2, ... relative to the origin
//   triangle V1 V2 V3          triangles 1, 2, ... by point numbers
// The tool works out each triangle's neighbours, a triangle for each point,
// the elevation range and, where a point gives no flag, the flag: 0 for a
// point inside the model (every edge at it is shared by two triangles), 1 on
// the model's edge.
//
// A format source names the file ("name HILL.FMT") and then sets option
// fields, one "field value" a line; switches take yes or no, fields not
// given are 0 or no. "version" (default 770) and "first_word" (default 0)
// set record 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "contour/records.h"
#include "runtime/iostat.h"
#include "runtime/units.h"

namespace {

using contour::FormatBlocks;
using contour::FormatHead;
using contour::PointRecord;
using contour::TriangleRecord;

// Ends the whole program with status 1, so callers need no error path of their own. Being
// noreturn, it also lets a function that must give a value, such as yes_no, finish with a call to
// it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "dtmgen: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

// The source's lines as word lists, comments and empty lines dropped, with
// their line numbers for messages.
struct Line {
    // Counted from 1 over all lines of the source, dropped ones included, so that a message points
    // at the line an editor shows.
    int number = 0;
    std::vector<std::string> words;
};

// A "#" cuts the line wherever it stands, even inside a word, so no name or value can hold one.
// Words are split at white space: "point 1 2 3 # top" gives the four words point, 1, 2 and 3. Each
// line returned has at least one word, which lets callers read words[0] without a test.
std::vector<Line> read_source(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail(path, "cannot be read");
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        Line line{number, {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// One source line seen as a keyword and its values, with checked conversions that end the program
// with the file and line in the message. Word 0 is the keyword, so the values are numbered from 1.
// The line is held by reference and must outlive the Source; both users build one afresh inside
// their loop over the lines.
class Source {
public:
    Source(std::string path, const Line& line) : where_(path + ":" + std::to_string(line.number)), line_(line) {}
    const std::string& where() const { return where_; }
    std::size_t count() const { return line_.words.size() - 1; }
    // Both bounds are inclusive. Callers run this before they fetch values, so that a missing
    // value is reported with its line instead of throwing from at() in word.
    void expect(std::size_t lo, std::size_t hi) const {
        if (count() < lo || count() > hi) fail(where_, "wrong number of values for " + line_.words[0]);
    }
    const std::string& word(std::size_t i) const { return line_.words.at(i); }
    double real(std::size_t i) const {
        const std::string& w = word(i);
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it, so an older error would
        // otherwise be taken for this number's.
        errno = 0;
        double v = std::strtod(w.c_str(), &end);
        // Three refusals: nothing converted ("abc"), something left over ("12x"), and a value out
        // of double's range ("1e999").
        if (end == w.c_str() || *end != '\0' || errno != 0) fail(where_, "not a number: " + w);
        return v;
    }
    // Reads through real, so a whole number may be written with a point: "12.0" gives 12, while
    // "12.5" fails the comparison with its truncated value and "40000" fails the range.
    std::int16_t int16(std::size_t i) const {
        double v = real(i);
        // The range is tested first: a value far outside it, or no number
        // at all ("nan"), cannot be converted to test its fraction.
        if (!(v >= -32768 && v <= 32767) || v != static_cast<double>(static_cast<long>(v)))
            fail(where_, "not a 16-bit integer: " + word(i));
        return static_cast<std::int16_t>(v);
    }
    // Only the exact lower-case words count; "YES" or "1" ends the program.
    bool yes_no(std::size_t i) const {
        const std::string& w = word(i);
        if (w == "yes") return true;
        if (w == "no") return false;
        fail(where_, "expected yes or no: " + w);
    }

private:
    std::string where_;
    const Line& line_;
};

// Files are written through the record facility in the output folder, so
// the framing is the one every program reads.
void enter_folder(const std::string& folder) {
    // From here on relative paths are taken from the output folder. The source must therefore be
    // read completely before this call, and the file names are then passed on without the folder
    // in front.
    if (chdir(folder.c_str()) != 0) fail(folder, "cannot enter the folder");
}

// Turns a status of the record facility into a message naming the file, the step that failed and
// the facility's own text for it.
void check(int status, const std::string& file, const char* what) {
    if (status != rt::IOS_OK) fail(file, std::string(what) + ": " + rt::iostat_text(status));
}

// Each inner vector becomes one record, in the order given. The unit number is fixed, and closing
// at the end frees it for another call.
void write_binary_file(const std::string& name, const std::vector<std::vector<std::uint8_t>>& records) {
    constexpr int unit = 10;
    check(rt::open(unit, {name, rt::Status::New, rt::Access::Sequential, rt::Form::Unformatted, 0, false}),
          name, "cannot be created");
    for (const auto& r : records) check(rt::write_binary(unit, r), name, "cannot be written");
    check(rt::close(unit), name, "cannot be closed");
}

// Records are numbered from 1, so record n is point or triangle n, the same number by which
// triangles name their points and neighbours. The index i runs from 0, hence the i + 1.
void write_direct_file(const std::string& name, int recl, const std::vector<std::vector<std::uint8_t>>& records) {
    constexpr int unit = 11;
    check(rt::open(unit, {name, rt::Status::New, rt::Access::Direct, rt::Form::Unformatted, recl, false}),
          name, "cannot be created");
    for (std::size_t i = 0; i < records.size(); ++i)
        check(rt::write_direct(unit, static_cast<int>(i + 1), records[i]), name, "cannot be written");
    check(rt::close(unit), name, "cannot be closed");
}

struct PointText {
    PointRecord rec;
    // Kept apart from the flag because 0 is a valid flag: the value alone could not tell a given 0
    // from none.
    bool flag_given = false;
};

// Works in three stages: read all lines, check and link the triangles, then encode and write.
// Keywords may come in any order, and triangles may even precede their points, since vertex
// numbers are checked only after the last line. For name, file names, origin and spare a later
// line replaces an earlier one.
void make_model(const std::string& source, const std::string& folder) {
    std::string name, point_file, triangle_file;
    struct contour::DTMCM model;
    bool have_origin = false;
    std::vector<PointText> points;
    std::vector<TriangleRecord> triangles;
    // Runs parallel to triangles, one entry for each, so that errors found after reading can still
    // name the source line.
    std::vector<std::string> triangle_where;

    for (const Line& line : read_source(source)) {
        Source s(source, line);
        const std::string& key = line.words[0];
        if (key == "name") { s.expect(1, 1); name = s.word(1); }
        else if (key == "point_file") { s.expect(1, 1); point_file = s.word(1); }
        else if (key == "triangle_file") { s.expect(1, 1); triangle_file = s.word(1); }
        else if (key == "origin") {
            s.expect(3, 3);
            model.X0 = s.real(1); model.Y0 = s.real(2); model.Z0 = s.real(3);
            have_origin = true;
        } else if (key == "spare") { s.expect(1, 1); model.spare = s.int16(1); }
        else if (key == "point") {
            s.expect(3, 4);
            PointText p;
            p.rec.x = static_cast<float>(s.real(1));
            p.rec.y = static_cast<float>(s.real(2));
            p.rec.z = static_cast<float>(s.real(3));
            if (s.count() == 4) { p.rec.flag = s.int16(4); p.flag_given = true; }
            points.push_back(p);
        } else if (key == "triangle") {
            s.expect(3, 3);
            TriangleRecord t;
            for (int k = 0; k < 3; ++k) t.vertex[k] = s.int16(k + 1);
            triangles.push_back(t);
            triangle_where.push_back(s.where());
        } else {
            fail(s.where(), "unknown keyword " + key);
        }
    }
    if (name.empty()) fail(source, "no name given");
    if (!have_origin) fail(source, "no origin given");
    // The records hold counts and numbers as 16-bit integers. This limit makes the later casts
    // exact, including the t + 1 that turns an index into a triangle number.
    if (points.size() > 32767 || triangles.size() > 32767) fail(source, "too many points or triangles");
    if (point_file.empty()) point_file = name + ".PNT";
    if (triangle_file.empty()) triangle_file = name + ".TRI";

    const int npoints = static_cast<int>(points.size());
    // Must come before the linking, because the vertices are used there as indices into on_edge
    // and first_triangle.
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (auto v : triangles[t].vertex)
            if (v < 1 || v > npoints) fail(triangle_where[t], "vertex " + std::to_string(v) + " is not a point");

    // Neighbours: the triangles that share an edge, found through a map of
    // edges keyed by their two point numbers, lower first.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;  // edge -> (triangle, side)
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int side = 0; side < 3; ++side) {
            // Side 0 joins vertices 0 and 1, side 1 joins 1 and 2, and side 2 joins 2 and 0, the
            // remainder closing the ring.
            int a = triangles[t].vertex[side], b = triangles[t].vertex[(side + 1) % 3];
            if (a == b) fail(triangle_where[t], "a vertex appears twice");
            // Ordering the pair makes both directions of an edge one key. With triangle 1 as 1 2 3
            // and triangle 2 as 2 4 3, the edge 2-3 is side 1 of the first and side 2 of the
            // second, which meets it as 3-2.
            edges[{std::min(a, b), std::max(a, b)}].push_back({static_cast<int>(t), side});
        }
    // One element more than there are points, so that point numbers index it directly; element 0
    // stays unused.
    std::vector<bool> on_edge(points.size() + 1, false);
    for (const auto& [edge, users] : edges) {
        if (users.size() > 2) fail(triangle_where[users[2].first], "an edge is shared by more than two triangles");
        if (users.size() == 2) {
            // Each triangle gets the other's number, counted from 1, at the side they share. In
            // the example above, neighbour[1] of triangle 1 becomes 2 and neighbour[2] of triangle
            // 2 becomes 1. A side with a single user is left as the record was initialised.
            triangles[users[0].first].neighbour[users[0].second] = static_cast<std::int16_t>(users[1].first + 1);
            triangles[users[1].first].neighbour[users[1].second] = static_cast<std::int16_t>(users[0].first + 1);
        } else {
            on_edge[edge.first] = on_edge[edge.second] = true;
        }
    }
    std::vector<int> first_triangle(points.size() + 1, 0);
    // Going from the last triangle to the first lets the lowest number overwrite the others, so a
    // point shared by triangles 1 and 2 keeps 1. A point in no triangle keeps 0. The test before
    // the decrement lets the unsigned index stop at zero and copes with an empty list.
    for (std::size_t t = triangles.size(); t-- > 0;)
        for (auto v : triangles[t].vertex) first_triangle[v] = static_cast<int>(t + 1);

    model.npoints = static_cast<std::int16_t>(npoints);
    model.ntriangles = static_cast<std::int16_t>(triangles.size());
    std::vector<std::vector<std::uint8_t>> point_records, triangle_records;
    for (int n = 1; n <= npoints; ++n) {
        PointText& p = points[n - 1];
        p.rec.triangle = static_cast<std::int16_t>(first_triangle[n]);
        // A point that no triangle uses has no entry in on_edge, so it is tested for separately
        // and gets 1 as well.
        if (!p.flag_given) p.rec.flag = (on_edge[n] || first_triangle[n] == 0) ? 1 : 0;
        // The first point sets both limits whatever they held before. The range is taken from z as
        // given, relative to the origin, without adding Z0.
        if (n == 1 || p.rec.z < model.ZMIN) model.ZMIN = p.rec.z;
        if (n == 1 || p.rec.z > model.ZMAX) model.ZMAX = p.rec.z;
        point_records.push_back(contour::encode_point(p.rec));
    }
    for (const auto& t : triangles) triangle_records.push_back(contour::encode_triangle(t));

    struct contour::DTMNCM names;
    if (point_file.size() > contour::kNameWidth || triangle_file.size() > contour::kNameWidth)
        fail(source, "a file name is longer than 40 characters");
    names.point_file = point_file;
    names.triangle_file = triangle_file;

    // Entered only after all checks of the source have passed, so a faulty source ends the program
    // before a file is made.
    enter_folder(folder);
    write_binary_file(name + ".HED", {contour::encode_header_names(names), contour::encode_header_values(model)});
    write_direct_file(point_file, static_cast<int>(contour::kPointBytes), point_records);
    write_direct_file(triangle_file, static_cast<int>(contour::kTriangleBytes), triangle_records);
}

// The format source's fields: name -> how the value is stored.
using Setter = std::function<void(const Source&, FormatBlocks&, FormatHead&)>;

// Builds the table that make_format looks fields up in. The three helpers use f only while the
// table is being filled; the stored setters capture just their pick, by value, so they stay valid
// once the map is returned.
std::map<std::string, Setter> format_fields() {
    std::map<std::string, Setter> f;
    // Serves every 16-bit field, not only pens: index_step, spot_marker and spot_decimals go
    // through it too.
    auto pen = [&f](const char* key, auto pick) {
        f[key] = [pick](const Source& s, FormatBlocks& b, FormatHead&) { pick(b) = s.int16(1); };
    };
    auto real = [&f](const char* key, auto pick) {
        f[key] = [pick](const Source& s, FormatBlocks& b, FormatHead&) { pick(b) = static_cast<float>(s.real(1)); };
    };
    auto on = [&f](const char* key, auto pick) {
        f[key] = [pick](const Source& s, FormatBlocks& b, FormatHead&) { pick(b) = s.yes_no(1); };
    };
// The lambda returns a reference to the member, which the setter then assigns through. FIELD(real,
// "interval", cint.interval) makes the line "interval 5" store 5.0f in b.cint.interval.
#define FIELD(kind, key, member) kind(key, [](FormatBlocks& b) -> auto& { return b.member; })
    FIELD(on, "clip", aclp.on);
    FIELD(real, "clip_margin", aclp.margin);
    FIELD(on, "labels", labl.on);
    FIELD(pen, "label_pen", labl.pen);
    FIELD(real, "label_height", labl.height);
    FIELD(real, "label_spacing", labl.spacing);
    FIELD(real, "label_margin", labl.margin);
    FIELD(pen, "contour_pen", cint.pen);
    FIELD(real, "interval", cint.interval);
    FIELD(on, "index", cint.index_on);
    FIELD(pen, "index_pen", cint.index_pen);
    FIELD(pen, "index_step", cint.index_step);
    FIELD(real, "curve_step", cint.curve_step);
    FIELD(real, "smoothing", cint.smoothing);
    FIELD(on, "grid", grid.lines_on);
    FIELD(pen, "grid_pen", grid.line_pen);
    FIELD(real, "grid_x_interval", grid.line_x_interval);
    FIELD(real, "grid_y_interval", grid.line_y_interval);
    FIELD(on, "ticks", grid.ticks_on);
    FIELD(pen, "tick_pen", grid.tick_pen);
    FIELD(real, "tick_y_interval", grid.tick_y_interval);
    FIELD(real, "tick_x_interval", grid.tick_x_interval);
    FIELD(real, "tick_size", grid.tick_size);
    FIELD(on, "marks", grid.marks_on);
    FIELD(pen, "mark_pen", grid.mark_pen);
    FIELD(real, "mark_start", grid.mark_start);
    FIELD(real, "mark_end", grid.mark_end);
    FIELD(real, "mark_y_interval", grid.mark_y_interval);
    FIELD(real, "mark_x_interval", grid.mark_x_interval);
    FIELD(on, "annotation", grid.annotation_on);
    FIELD(pen, "annotation_pen", grid.annotation_pen);
    FIELD(real, "annotation_distance", grid.annotation_distance);
    FIELD(real, "annotation_offset", grid.annotation_offset);
    FIELD(real, "annotation_height", grid.annotation_height);
    FIELD(on, "annotation_along", grid.annotation_along);
    FIELD(real, "annotation_x_interval", grid.annotation_x_interval);
    FIELD(real, "annotation_y_interval", grid.annotation_y_interval);
    FIELD(on, "spots", spot.on);
    FIELD(pen, "spot_pen", spot.marker_pen);
    FIELD(pen, "spot_marker", spot.marker);
    FIELD(on, "spot_text", spot.text_on);
    FIELD(pen, "spot_text_pen", spot.text_pen);
    FIELD(real, "spot_height", spot.text_height);
    FIELD(real, "spot_x_offset", spot.x_offset);
    FIELD(real, "spot_up_offset", spot.up_offset);
    FIELD(pen, "spot_decimals", spot.decimals);
    FIELD(on, "sheet_border", shet.border_on);
    FIELD(pen, "sheet_pen", shet.border_pen);
    FIELD(on, "turned", shet.turned);
    FIELD(real, "sheet_width", shet.width);
    FIELD(real, "sheet_height", shet.height);
    FIELD(real, "frame_xmin", fram.xmin);
    FIELD(real, "frame_ymin", fram.ymin);
    FIELD(real, "frame_xmax", fram.xmax);
    FIELD(real, "frame_ymax", fram.ymax);
    FIELD(on, "window_border", fram.border_on);
    FIELD(pen, "window_pen", fram.border_pen);
#undef FIELD
    // These two belong to the head, record 1, and not to the blocks, so they are set without the
    // helpers.
    f["version"] = [](const Source& s, FormatBlocks&, FormatHead& h) { h.version = s.int16(1); };
    f["first_word"] = [](const Source& s, FormatBlocks&, FormatHead& h) { h.first_word = s.int16(1); };
    return f;
}

void make_format(const std::string& source, const std::string& folder) {
    const auto fields = format_fields();
    std::string name;
    FormatHead head;
    FormatBlocks blocks;
    std::map<std::string, std::string> seen;
    for (const Line& line : read_source(source)) {
        Source s(source, line);
        const std::string& key = line.words[0];
        // Holds for every line, name included: each takes exactly one value.
        s.expect(1, 1);
        // Unlike in a model source, a repeated key is an error here. The test stands before the
        // name is handled, so that a second name is caught as well.
        if (auto [it, fresh] = seen.emplace(key, s.where()); !fresh) fail(s.where(), key + " given twice");
        // The name is no entry of the field table and would be refused as unknown if it went on to
        // the lookup.
        if (key == "name") { name = s.word(1); continue; }
        auto it = fields.find(key);
        if (it == fields.end()) fail(s.where(), "unknown field " + key);
        it->second(s, blocks, head);
    }
    if (name.empty()) fail(source, "no name given");
    enter_folder(folder);
    // The head must go first, as it is record 1; all the option blocks together form record 2.
    write_binary_file(name, {contour::encode_format_head(head), contour::encode_format_blocks(blocks)});
}

}  // namespace

// Status 2 means a wrong call, 1 a failure reported through fail, and 0 is reached only when the
// chosen maker has returned.
int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "model" && std::string(argv[1]) != "format")) {
        std::fprintf(stderr, "usage: dtmgen model|format SOURCE FOLDER\n");
        return 2;
    }
    if (std::string(argv[1]) == "model") make_model(argv[2], argv[3]);
    else make_format(argv[2], argv[3]);
    return 0;
}
