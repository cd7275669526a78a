/*
 * Turns the text of Hershey fonts into the bytes of a stroke-font record. The glyphs are read, put
 * into one slot per character code, thinned together until their words fit, laid out as an index
 * and stroke words, and encoded. The two font builders differ only in how they fill the slots and
 * then share build_record, where thinning has to come before the layout because the index
 * positions and counts follow from the points that are left. No state is kept between calls:
 * results go out through reference arguments, and a false return comes with a message, except from
 * thin_to_fit, whose caller words it.
 */
#include "tools/fontgen/fontrec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <tuple>

#include "graphics/strokeword.h"
#include "runtime/fields.h"

namespace fontgen {

namespace {

// Blanks pass as well as digits because both number columns are filled up on the left, as in "
// 501  9": five characters for the glyph number and three for the count.
bool all_digits_or_blanks(const std::string& s) {
    for (char c : s)
        if (c != ' ' && (c < '0' || c > '9')) return false;
    return true;
}

// The letter R is zero, so 'I' gives -9 and '[' gives 9. The step through unsigned char keeps a
// byte above 127 from becoming negative where char is signed.
int hershey(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 'R'; }

// Square of the distance of b from the segment a-c (plain arithmetic only,
// so that every machine ranks the points alike).
double deviation2(const Point& a, const Point& b, const Point& c) {
    const double dx = c.x - a.x, dy = c.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // When a and c are the same point there is no direction to project on; t stays 0 and the
    // result is the squared distance from a.
    if (length2 > 0.0) {
        // t is the place along a-c nearest to b, held to 0 to 1 so that a point beyond an end is
        // measured from that end. For a (0,0), b (10,1), c (20,0) it is 200 / 400 = 0.5 and the
        // result is 1. For b (15,0) and c (10,0) it is cut from 1.5 to 1 and the result is 25,
        // where the endless line would give 0.
        t = ((b.x - a.x) * dx + (b.y - a.y) * dy) / length2;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    const double ex = b.x - a.x - t * dx, ey = b.y - a.y - t * dy;
    return ex * ex + ey * ey;
}

}  // namespace

bool read_jhf(std::istream& in, std::vector<Glyph>& glyphs, std::string& error) {
    glyphs.clear();
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Ten characters are the two number columns and the first pair, so body[0] and body[1]
        // exist further down.
        if (line.size() < 10 || !all_digits_or_blanks(line.substr(0, 8))) {
            error = "line " + std::to_string(line_number) + " is not a glyph";
            return false;
        }
        // The count includes the pair of bounds: a 9 means the bounds and eight more pairs, pen
        // lifts among them.
        const int pairs = std::stoi(line.substr(5, 3));
        std::string body = line.substr(8);
        // A glyph longer than a line goes on in the lines that follow.
        while (body.size() < static_cast<std::size_t>(2 * pairs)) {
            // A continuation line has no number columns and is appended whole. With a count of 6
            // the body needs 12 characters, so a first line that brings 8 takes 4 from the next.
            std::string more;
            if (!std::getline(in, more)) {
                error = "glyph of line " + std::to_string(line_number) + " is cut short";
                return false;
            }
            ++line_number;
            if (!more.empty() && more.back() == '\r') more.pop_back();
            body += more;
        }
        Glyph g;
        g.number = std::stoi(line.substr(0, 5));
        g.left = hershey(body[0]);
        g.right = hershey(body[1]);
        std::vector<Point> stroke;
        for (int i = 1; i < pairs; ++i) {
            const char cx = body[2 * i], cy = body[2 * i + 1];
            // A pen lift ends the current stroke. Both characters have to match, since a blank
            // alone is also the coordinate -50; a lift with no points before it adds no empty
            // stroke.
            if (cx == ' ' && cy == 'R') {
                if (!stroke.empty()) g.strokes.push_back(stroke);
                stroke.clear();
            } else {
                stroke.push_back({hershey(cx), hershey(cy)});
            }
        }
        // The last stroke has no pen lift after it and would be lost without this.
        if (!stroke.empty()) g.strokes.push_back(stroke);
        glyphs.push_back(std::move(g));
    }
    return true;
}

std::size_t words_of(const Glyph& g) {
    std::size_t n = 2;
    for (const auto& s : g.strokes) n += s.size();
    return n;
}

bool thin_to_fit(std::vector<Glyph>& glyphs, std::size_t capacity, Thinning& report) {
    report = {};
    std::size_t total = 0, floor_words = 0;
    for (const Glyph& g : glyphs) {
        total += words_of(g);
        floor_words += 2;
        // A stroke can shrink to its two ends, and a stroke of one point stays as it is. With 2
        // words per glyph this gives the least the font can take.
        for (const auto& s : g.strokes) floor_words += s.size() < 2 ? s.size() : 2;
    }
    // This comes before any change, so a font that cannot fit is handed back whole.
    if (floor_words > capacity) return false;
    if (total <= capacity) return true;

    // Each stroke as a list whose points can be taken out; a candidate is an
    // inner point with both neighbours still there.
    struct Node {
        // Neighbours are point numbers in the same stroke; -1 before the first point and the
        // stroke's length after the last one mark the ends.
        int prev, next;
        bool alive = true;
        double dev = 0.0;
    };
    std::vector<std::vector<std::vector<Node>>> nodes(glyphs.size());
    using Key = std::tuple<double, std::size_t, std::size_t, int>;  // deviation, glyph, stroke, point
    // The set serves as a queue that gives the flattest point first and also lets an entry be
    // taken out by its key. Equal deviations are ranked by glyph, stroke and point, so the same
    // input gives the same font each time.
    std::set<Key> queue;
    auto key_of = [&](std::size_t g, std::size_t s, int i) { return Key{nodes[g][s][i].dev, g, s, i}; };
    auto rate = [&](std::size_t g, std::size_t s, int i) {
        Node& n = nodes[g][s][i];
        const auto& pts = glyphs[g].strokes[s];
        n.dev = deviation2(pts[n.prev], pts[i], pts[n.next]);
        queue.insert(key_of(g, s, i));
    };
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        nodes[g].resize(glyphs[g].strokes.size());
        for (std::size_t s = 0; s < glyphs[g].strokes.size(); ++s) {
            const int n = static_cast<int>(glyphs[g].strokes[s].size());
            for (int i = 0; i < n; ++i) nodes[g][s].push_back(Node{i - 1, i + 1});
            // Only inner points are entered, so stroke ends cannot be removed, and a removed point
            // has a neighbour on both sides.
            for (int i = 1; i + 1 < n; ++i) rate(g, s, i);
        }
    }
    while (total > capacity && !queue.empty()) {
        auto [dev, g, s, i] = *queue.begin();
        queue.erase(queue.begin());
        auto& list = nodes[g][s];
        list[i].alive = false;
        const int p = list[i].prev, n = list[i].next;
        list[p].next = n;
        list[n].prev = p;
        for (int j : {p, n}) {
            // A neighbour that is itself inner now spans a longer gap and is rated anew. Its old
            // entry must be erased first, because the key is built from the deviation that rate
            // overwrites. In (0,0), (10,1), (20,0), (20,10), taking out the second point raises
            // the third one's squared deviation from about 55 to 80.
            if (list[j].prev >= 0 && list[j].next < static_cast<int>(list.size())) {
                queue.erase(key_of(g, s, j));
                rate(g, s, j);
            }
        }
        --total;
        ++report.points_removed;
        // The queue holds squares, hence the root. The deviation is measured from the neighbours
        // left at that moment, not from the outline as it was read.
        report.largest_deviation = std::max(report.largest_deviation, std::sqrt(dev));
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        for (std::size_t s = 0; s < glyphs[g].strokes.size(); ++s) {
            std::vector<Point> kept;
            // The points stay in place until now because the nodes refer to them by their number
            // in the stroke.
            for (std::size_t i = 0; i < glyphs[g].strokes[s].size(); ++i)
                if (nodes[g][s][i].alive) kept.push_back(glyphs[g].strokes[s][i]);
            glyphs[g].strokes[s] = std::move(kept);
        }
    }
    return total <= capacity;
}

bool lay_out(const std::vector<std::optional<Glyph>>& by_code, const Cell& cell, const Layout& layout,
             FontWords& font, std::string& error) {
    font = {};
    font.xdiv = static_cast<std::int16_t>(cell.xdiv);
    font.ydiv = static_cast<std::int16_t>(cell.ydiv);
    // The loop below takes one slot for each index entry, so the two numbers must agree before it
    // starts.
    if (static_cast<int>(by_code.size()) != layout.index_entries) {
        error = "the font needs " + std::to_string(layout.index_entries) + " glyph slots";
        return false;
    }
    auto stored = [&](const Point& p, int& x, int& y) {
        // Hershey y runs downwards and stroke y upwards, hence the subtraction. In the character
        // cell, Hershey (-9, 0) goes to x 32 + 12 - 9 = 35 and y 32 + 16 = 48. Each coordinate has
        // to fit seven bits and not be 0.
        x = cell.cell_left + cell.xdiv / 2 + p.x;
        y = cell.baseline + (cell.hershey_baseline - p.y);
        return x >= 1 && x <= 127 && y >= 1 && y <= 127;
    };
    const std::int16_t reference = gfx::strokes::encode(cell.cell_left, cell.baseline, true);
    const std::int16_t centre = gfx::strokes::encode(cell.cell_left + cell.xdiv / 2, cell.baseline + cell.hershey_baseline, true);
    int empty_glyph = 0;  // position of the shared empty glyph, once laid out
    for (int code = 0; code < layout.index_entries; ++code) {
        const auto& glyph = by_code[code];
        // A glyph without strokes, such as the blank, is treated like a missing one and uses the
        // shared empty glyph.
        if (!glyph || glyph->strokes.empty()) {
            if (empty_glyph == 0) {
                // Positions count from 1, which leaves 0 free to mean that the empty glyph is not
                // laid out yet. Its count of 1 covers the reference point alone.
                empty_glyph = static_cast<int>(font.data.size()) + 1;
                font.data.push_back(1);
                font.data.push_back(reference);
            }
            font.index.push_back(static_cast<std::int16_t>(empty_glyph));
            continue;
        }
        // The position is taken before the glyph's words are added, so it points at the count
        // word.
        font.index.push_back(static_cast<std::int16_t>(font.data.size() + 1));
        // The count leaves out its own word: a dash of two points takes 4 words and stores 3.
        font.data.push_back(static_cast<std::int16_t>(words_of(*glyph) - 1));
        font.data.push_back(glyph->centred ? centre : reference);
        for (const auto& stroke : glyph->strokes) {
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                int x, y;
                if (!stored(stroke[i], x, y)) {
                    error = "glyph " + std::to_string(glyph->number) + " lies outside the stroke word";
                    return false;
                }
                // The pen is up on the way to a stroke's first point and down for the rest.
                font.data.push_back(gfx::strokes::encode(x, y, i != 0));
            }
        }
    }
    if (static_cast<int>(font.data.size()) > layout.data_words) {
        error = "the glyphs take " + std::to_string(font.data.size()) + " of " +
                std::to_string(layout.data_words) + " stroke words";
        return false;
    }
    font.data.resize(layout.data_words, 0);
    return true;
}

std::vector<std::uint8_t> record_bytes(const FontWords& font) {
    return rt::le::encode(gfx::strokes::font_fields, font);
}

namespace {

// The glyphs in code order from the first code of the layout, thinned
// together into its stroke words, as the bytes of one record.
bool build_record(std::vector<std::optional<Glyph>> by_code, const Cell& cell, const Layout& layout,
                  std::size_t record_bytes_wanted, std::vector<std::uint8_t>& record, Thinning& report,
                  std::string& error) {
    std::vector<Glyph> glyphs;
    for (const auto& g : by_code)
        if (g) glyphs.push_back(*g);
    if (!thin_to_fit(glyphs, static_cast<std::size_t>(layout.data_words), report)) {
        error = "the glyphs cannot be thinned into " + std::to_string(layout.data_words) + " stroke words";
        return false;
    }
    // The thinned glyphs go back in the order they were collected, and next moves on only at
    // filled slots, so codes without a glyph keep their gaps.
    std::size_t next = 0;
    for (auto& g : by_code)
        if (g) g = glyphs[next++];
    FontWords font;
    if (!lay_out(by_code, cell, layout, font, error)) return false;
    record = record_bytes(font);
    // The size follows from the words: 2 for the cell, 96 index entries and 1050 stroke words make
    // 1148 words, or 2296 bytes, for the stroke font.
    if (record.size() != record_bytes_wanted) {
        error = "the record holds " + std::to_string(record.size()) + " bytes";
        return false;
    }
    return true;
}

bool check_roman(const std::vector<Glyph>& roman, std::string& error) {
    constexpr int kRomanGlyphs = gfx::strokes::kFontIndexEntries;
    // Only the number of glyphs is tested. Which character a glyph stands for follows from its
    // place in the list alone.
    if (roman.size() == static_cast<std::size_t>(kRomanGlyphs)) return true;
    error = "a Roman font of " + std::to_string(kRomanGlyphs) + " glyphs (codes 32 to 127) is needed, not " +
            std::to_string(roman.size());
    return false;
}

}  // namespace

bool build_stroke_font(std::vector<Glyph> glyphs, std::vector<std::uint8_t>& record, Thinning& report,
                       std::string& error) {
    namespace st = gfx::strokes;
    if (!check_roman(glyphs, error)) return false;
    std::vector<std::optional<Glyph>> by_code(glyphs.begin(), glyphs.end());
    const Layout layout{st::kFontFirstCode, st::kFontIndexEntries, st::kFontDataWords};
    return build_record(std::move(by_code), kCharacterCell, layout, st::kFontRecordBytes, record, report, error);
}

bool build_printer_font(std::vector<Glyph> roman, const std::vector<Glyph>& marker_font,
                        std::vector<std::uint8_t>& record, Thinning& report, std::string& error) {
    namespace st = gfx::strokes;
    if (!check_roman(roman, error)) return false;
    std::vector<std::optional<Glyph>> by_code(st::kPrinterFontIndexEntries);
    int markers = 0;
    for (const Glyph& g : marker_font) {
        // Glyphs without strokes use up no marker code, so the sixteen markers are the first
        // sixteen that draw something.
        if (g.strokes.empty()) continue;
        if (markers == kPrinterMarkers) break;
        Glyph marker = g;
        marker.centred = true;
        by_code[static_cast<std::size_t>(markers++)] = marker;  // code 1 + markers
    }
    if (markers < kPrinterMarkers) {
        error = "a marker font of " + std::to_string(kPrinterMarkers) + " glyphs with strokes is needed, not " +
                std::to_string(markers);
        return false;
    }
    // The printer font's slots begin at code 1, so the blank, code 32, goes to slot 31. The
    // markers fill slots 0 to 15, and slots 16 to 30 stay empty.
    for (std::size_t i = 0; i < roman.size(); ++i)
        by_code[static_cast<std::size_t>(st::kFontFirstCode - st::kPrinterFontFirstCode) + i] = std::move(roman[i]);
    const Layout layout{st::kPrinterFontFirstCode, st::kPrinterFontIndexEntries, st::kPrinterFontStrokeWords};
    return build_record(std::move(by_code), kCharacterCell, layout, st::kPrinterFontRecordBytes, record, report, error);
}

bool read_jhf_file(const std::string& path, std::vector<Glyph>& glyphs, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    if (!read_jhf(in, glyphs, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool roman_glyphs(const std::string& folder, std::vector<Glyph>& glyphs, std::string& error) {
    namespace st = gfx::strokes;
    auto read = [&](const char* file, std::vector<Glyph>& into) {
        const std::string path = folder + "/" + file;
        if (!read_jhf_file(path, into, error)) return false;
        // The size is checked for each file, the replacement fonts included, so that the lookup by
        // code below stays within the list.
        if (!check_roman(into, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    };
    if (!read(kRomanBase, glyphs)) return false;
    for (const GlyphSource& source : kRomanReplacements) {
        std::vector<Glyph> other;
        if (!read(source.file, other)) return false;
        // The place of a code is the same in every Roman font: the caret, code 94, is at 62 and
        // the grave accent, code 96, at 64.
        const auto at = static_cast<std::size_t>(source.code - st::kFontFirstCode);
        glyphs[at] = other[at];
    }
    return true;
}

}  // namespace fontgen
