/*
 * Makes the picture and font files that the tests feed in, and works out what the printed page
 * must hold. A file from write_picture or raw_file is cut into 360-word records, which Reader
 * walks as one stream of words, turning moves, draws and character strokes into segments. Reader
 * keeps the pen in 0 to 1 coordinates and converts to dots only when it stores a segment.
 * picture_segments must run the prologue before the picture, because scale, character size, angle,
 * path and spacing carry over. expect_page_matches then compares segments and dots in both
 * directions, while page_of gives the exact bytes for tests that know their dots.
 */
#include "relbow/tests/pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <optional>

#include "graphics/picwriter.h"
#include "tools/testkit/testkit.h"

namespace rbtest {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kWordsPerCm = 197.3952;
constexpr double kWidthCm = 25.4, kHeightCm = 20.32;

// The casts stop a byte of 0x80 or more from being sign-extended into the upper bits of the
// result.
int word16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
int signed16(int w) { return w >= 0x8000 ? w - 0x10000 : w; }

void put16(std::string& b, int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The records of a picture file: 4-byte length 728, 360 words, 728.
std::vector<std::vector<int>> records_of(const std::string& file) {
    std::vector<std::vector<int>> records;
    // Each step covers 4 + 720 + 4 bytes. The length words are skipped unchecked, and a tail
    // shorter than a whole record is dropped.
    for (std::size_t at = 0; at + 728 <= file.size(); at += 728) {
        std::vector<int> words;
        for (std::size_t i = 0; i < 360; ++i) words.push_back(word16(file, at + 4 + 2 * i));
        records.push_back(std::move(words));
    }
    return records;
}

// The picture read as the player must read it, in doubles.
struct Reader {
    Reader(const std::vector<std::vector<int>>& r, const Font& f, bool fit_it) : records(r), font(f), fit(fit_it) {}
    // Held by reference, so the records and the font must outlive the Reader.
    const std::vector<std::vector<int>>& records;
    const Font& font;
    bool fit;
    std::size_t record = 0, word = 0;  // the next word
    // True size until a 0x82 command changes it: 25.4 * 197.3952 = 5013.8 words span the width, so
    // word 1000 lands at 1000 * 719 / 5013.8 = 143.4 dots.
    double sx = 1.0 / (kWidthCm * kWordsPerCm), sy = 1.0 / (kHeightCm * kWordsPerCm);
    double x = 0.0, y = 0.0;
    // Width and height are fractions of the page, like x and y: 0.012 is 8.6 dots along x but 5.7
    // along y.
    double width = 0.012, height = 0.012, angle = 0.0, spacing = 1.0;
    int path = 0;
    std::vector<Segment> segments;

    // Steps to the next record only when a further word is asked for, so a command's parameters
    // may run over a record's end.
    std::optional<int> next() {
        if (word == 360) {
            ++record;
            word = 0;
        }
        if (record >= records.size()) return std::nullopt;
        return records[record][word++];
    }
    std::vector<int> take(int n) {
        std::vector<int> p;
        for (int i = 0; i < n; ++i) p.push_back(signed16(next().value_or(0)));
        // At least three entries, the missing ones 0, so that step can read p[0] and p[1] whatever
        // count the command gave.
        p.resize(std::max<std::size_t>(p.size(), 3), 0);
        return p;
    }
    void line_to(double qx, double qy) {
        segments.push_back({x * 719.0, y * 479.0, qx * 719.0, qy * 479.0});
        x = qx;
        y = qy;
    }
    void character(int code) {
        if (code < 1 || code > 127) return;
        const double ax = width * std::cos(angle), ay = width * std::sin(angle);
        const double ux = height * std::cos(angle + kPi / 2), uy = height * std::sin(angle + kPi / 2);
        // Paths 1 (left) and 3 (down) step back before the glyph is drawn; paths 0 (right) and 2
        // (up) step on after it.
        if (path == 1) x -= spacing * ax, y -= spacing * ay;
        if (path == 3) x -= spacing * ux, y -= spacing * uy;
        const double px = x, py = y;
        // The index counts from 1: the word at k is the number of points m, and the m points
        // follow it. The first is the glyph's origin, which lands on the pen position.
        const int k = font.index[static_cast<std::size_t>(code - 1)];
        const int m = font.stroke[static_cast<std::size_t>(k - 1)];
        auto point = [&](int w, double& sx_, double& sy_) {
            // The sign is the pen, negative for a move without a line, and the magnitude holds x
            // in the high byte and y in the low one. So 0x0203 draws to (2 / xdiv, 3 / ydiv), and
            // -0x0203 moves there.
            const int v = std::abs(signed16(w));
            sx_ = static_cast<double>(v >> 8 & 0x7F) / font.xdiv;
            sy_ = static_cast<double>(v & 0x7F) / font.ydiv;
            return signed16(w) >= 0;
        };
        double x0 = 0, y0 = 0;
        point(font.stroke[static_cast<std::size_t>(k)], x0, y0);
        for (int i = 2; i <= m; ++i) {
            double gx = 0, gy = 0;
            const bool down = point(font.stroke[static_cast<std::size_t>(k + i - 1)], gx, gy);
            const double qx = px + (gx - x0) * ax + (gy - y0) * ux, qy = py + (gx - x0) * ay + (gy - y0) * uy;
            if (down) line_to(qx, qy);
            x = qx;
            y = qy;
        }
        // The strokes moved the pen; the step to the next character counts from where this one
        // began.
        x = px;
        y = py;
        if (path == 0) x += spacing * ax, y += spacing * ay;
        if (path == 2) x += spacing * ux, y += spacing * uy;
    }
    // One word of the stream; false at the end of the picture.
    bool step(int w) {
        // A word below 0x8000 is an x, and the next word is its y, whose top bit means draw: 100,
        // 0x8064 draws to (100, 100).
        if (w < 0x8000) {
            const int yw = next().value_or(0);
            const double qx = w * sx, qy = (yw & 0x7FFF) * sy;
            if (yw & 0x8000) line_to(qx, qy);
            x = qx;
            y = qy;
            return true;
        }
        const int command = w >> 8, n = w & 0xFF;
        // The low byte counts the parameters, except for 0x80, which has one whatever that byte
        // holds. They are taken before the switch, so a command it doesn't handle is still skipped
        // whole.
        const std::vector<int> p = take(command == 0x80 ? 1 : n);
        switch (command) {
            case 0x81:
            case 0x91:
                return false;
            case 0x82:
                // One side too large is enough to rescale both. An extent of 10000 by 3000 words
                // is 50.7 cm wide, so with fit, word 5000 lies at x = 0.5 and y word 1500 at y =
                // 0.5.
                if (fit && (p[1] / kWordsPerCm > kHeightCm || p[0] / kWordsPerCm > kWidthCm)) {
                    sx = 1.0 / p[0];
                    sy = 1.0 / p[1];
                }
                break;
            case 0xA4: {
                // The pen is put back, since character leaves it one spacing further on.
                const double mx = x, my = y;
                character(p[0]);
                x = mx;
                y = my;
                break;
            }
            case 0xB0:
                // Stops at the stated count or at the characters the words can hold: with n = 2
                // there is one word of text, so a count of 10 still draws two.
                for (int i = 0; i < p[0] && i < 2 * (n - 1); ++i) {
                    // The mask undoes the sign that take gave the word; without it a high byte of
                    // 0x80 or more would come out negative.
                    const int pair = p[static_cast<std::size_t>(1 + i / 2)] & 0xFFFF;
                    character(i % 2 == 0 ? pair >> 8 : pair & 0xFF);
                }
                break;
            case 0xB2:
                // Uses the scale in force now; a later 0x82 doesn't resize the characters.
                width = p[0] * sx;
                height = p[1] * sy;
                break;
            case 0xB4: {
                const double ux = p[0] * sx, uy = p[1] * sy;
                // The baseline lies a quarter turn behind the up vector, so up (0, 1) gives angle
                // 0. Adding 4 pi keeps the argument of fmod positive, and the result within 0 to 2
                // pi.
                angle = std::fmod(std::atan2(uy, ux) - kPi / 2 + 4 * kPi, 2 * kPi);
                break;
            }
            case 0xB5:
                path = p[0] - 1;
                break;
            case 0xB6:
                spacing = p[0] / 100.0;
                break;
            default:
                break;
        }
        return true;
    }
};

}  // namespace

// The half puts the value midway between two words, so float rounding can't tip it into a
// neighbour.
float ndc(int word) { return (static_cast<float>(word) + 0.5f) / 32767.0f; }

std::string write_picture(const std::function<void()>& draw, bool end_file) {
    char here[4096];
    const std::string previous = ::getcwd(here, sizeof here) ? here : ".";
    // The writer is given the bare name PIC, so the whole process moves to a fresh folder while
    // draw runs; relative paths used inside draw resolve there.
    const std::string folder = testkit::make_temp_dir();
    EXPECT_EQ(::chdir(folder.c_str()), 0);
    // The writer's state is global; clearing it keeps one picture's settings out of the next.
    gfx::MFSTCM = {};
    bool error = false;
    gfx::MFOPEN(41, "PIC", error);
    EXPECT_FALSE(error);
    draw();
    if (end_file)
        gfx::MFEND();
    else
        gfx::MFCLOS();
    EXPECT_EQ(::chdir(previous.c_str()), 0);
    return testkit::read_file(folder + "/PIC");
}

std::string raw_file(const std::vector<std::vector<int>>& records) {
    std::string file;
    for (const auto& words : records) {
        put32(file, 728);
        // Words past the 360th are left out, so a longer picture has to be given as several
        // records.
        for (std::size_t i = 0; i < 360; ++i) put16(file, i < words.size() ? words[i] : 0x8400);
        put32(file, 728);
    }
    return file;
}

std::string page_of(const Dots& dots) {
    std::vector<std::uint8_t> columns(90 * 480, 0);
    // Dot (10, 100) is in band 1, at index 1 * 480 + 100 = 580, with bit 0x80 >> 2 = 0x20. Dots
    // must lie within 720 by 480; nothing here checks it.
    for (const auto& [x, y] : dots) columns[static_cast<std::size_t>((x / 8) * 480 + y)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    // The literal is split because "\x1b3" would be read as one longer hex escape.
    std::string out = "\x1b@\x1bO\x1b" "3\x18";
    for (int band = 0; band < 90; ++band) {
        const std::uint8_t* b = columns.data() + band * 480;
        bool empty = true;
        for (int i = 0; i < 480; ++i) empty = empty && b[i] == 0;
        // A blank band is CR LF alone, but a band with any dot gets all ten chunks, trailing TABs
        // included.
        for (int chunk = 0; chunk < 10 && !empty; ++chunk) {
            bool zeros = true;
            for (int i = 0; i < 48; ++i) zeros = zeros && b[chunk * 48 + i] == 0;
            if (zeros) {
                out += "\t";
            } else {
                // The length is given because the count 48, 0 ends in a zero byte, at which a
                // plain C string would stop.
                out += std::string("\x1bK\x30\0", 4);
                out.append(reinterpret_cast<const char*>(b + chunk * 48), 48);
            }
        }
        out += "\r\n";
    }
    return out + "\f\x1b@";
}

Dots dots_of(const prn::Page& page) {
    Dots d;
    for (int x = 0; x < 720; ++x)
        for (int y = 0; y < 480; ++y)
            if (page.dot(x, y)) d.insert({x, y});
    return d;
}

Font read_font(const std::string& file) {
    Font f;
    EXPECT_EQ(file.size(), 2466u);
    // 4 + 2 * (2 + 127 + 1100) + 4 = 2466. Any other size fails the test and returns empty tables,
    // which can't be used to draw text.
    if (file.size() != 2466u) return f;
    auto w = [&](int n) { return signed16(word16(file, 4 + 2 * static_cast<std::size_t>(n - 1))); };
    f.xdiv = w(1);
    f.ydiv = w(2);
    for (int c = 1; c <= 127; ++c) f.index.push_back(w(2 + c));
    for (int k = 1; k <= 1100; ++k) f.stroke.push_back(w(129 + k));
    return f;
}

std::string font_file(int xdiv, int ydiv, const std::vector<int>& index, const std::vector<int>& stroke) {
    std::string data;
    put16(data, xdiv);
    put16(data, ydiv);
    // Codes left out share the glyph at stroke word 1.
    for (std::size_t i = 0; i < 127; ++i) put16(data, i < index.size() ? index[i] : 1);
    for (std::size_t i = 0; i < 1100; ++i) put16(data, i < stroke.size() ? stroke[i] : 0);
    std::string file;
    // The length counts both of its own 4-byte copies, as the 728 of a picture record does: 2458 +
    // 8 = 2466.
    put32(file, static_cast<std::uint32_t>(data.size() + 8));
    file += data;
    put32(file, static_cast<std::uint32_t>(data.size() + 8));
    return file;
}

std::vector<Segment> picture_segments(const std::string& file, int number, bool fit, const Font& font) {
    const auto records = records_of(file);
    Reader r(records, font, fit);
    // The prologue: the records before the first that begins a picture.
    for (std::size_t rec = 0; rec < records.size() && records[rec][0] != 0x9001; ++rec) {
        r.record = rec;
        r.word = 0;
        while (r.record == rec && r.word < 360) r.step(*r.next());
    }
    // Lines drawn in the prologue don't count, but the settings and the pen position stay.
    r.segments.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i][0] != 0x9001 || records[i][1] != number) continue;
        r.record = i;
        r.word = 0;
        while (const std::optional<int> w = r.next())
            if (!r.step(*w)) break;
        break;
    }
    return r.segments;
}

void expect_page_matches(const prn::Page& page, const std::vector<Segment>& segments) {
    auto distance = [](double px, double py, const Segment& s) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((px - s.x1) * dx + (py - s.y1) * dy) / l2 : 0.0;
        // Clamping makes the ends count: for (0, 0) to (10, 0) and the point (12.5, 0.5), t = 1.25
        // becomes 1 and the distance is 2.55, not 0.5.
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - s.x1 - t * dx, py - s.y1 - t * dy);
    };
    // Shared by both directions, so at most ten failures are reported for a page.
    int faults = 0;
    const Dots dots = dots_of(page);
    for (const auto& [x, y] : dots) {
        bool near = false;
        for (const Segment& s : segments)
            if (distance(x + 0.5, y + 0.5, s) <= 1.5) {
                near = true;
                break;
            }
        if (!near && ++faults <= 10) ADD_FAILURE() << "dot " << x << "," << y << " lies on no segment";
    }
    for (const Segment& s : segments) {
        const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        // Samples lie at most half a dot apart; at least one step means a segment of no length is
        // still checked at its point.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.5)));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double px = s.x1 + t * (s.x2 - s.x1), py = s.y1 + t * (s.y2 - s.y1);
            // Points off the bitmap can't be printed and are passed over, so a segment may run
            // over the edge.
            if (px < 0 || px > 719 || py < 0 || py > 479) continue;
            bool covered = false;
            for (int x = static_cast<int>(px) - 2; x <= static_cast<int>(px) + 2 && !covered; ++x)
                for (int y = static_cast<int>(py) - 2; y <= static_cast<int>(py) + 2 && !covered; ++y)
                    covered = page.dot(x, y) && std::hypot(x + 0.5 - px, y + 0.5 - py) <= 1.5;
            if (!covered && ++faults <= 10)
                ADD_FAILURE() << "segment " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2
                              << " has no dot near " << px << "," << py;
        }
    }
}

}  // namespace rbtest
