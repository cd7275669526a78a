// picdump: prints the words of a picture file as text, one command or one
// point a line, record by record, for tests and for looking into a file; or
// draws its pictures as an SVG image, to look at what a program drew.
//
//   picdump FILE
//   picdump --svg FILE > FILE.svg
//
// Each record is checked for its framing (a 4-byte little-endian length word
// before and after the data, counting the data and both words). A line gives
// the word's position in its record, the word in hexadecimal and what it
// means; a run of pad words is one line. Exit status 0, or 1 when the file
// cannot be read or a record is badly framed.
//
// The image covers the picture's extents (the whole device when the file
// gives none), white, Y upward as on the device: lines in the colour of their
// pen (1 black, 2 red, 3 blue, 4 green, 5 magenta, 6 orange, 7 cyan, 8
// brown), texts at their points in the character size and up direction
// given, each character cell as wide as the character width times the
// spacing, markers as a small circle with a cross. Every picture of the file
// is drawn on the same image.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/le.h"
#include "tools/svgtext/svgtext.h"

namespace {

struct Word {
    std::uint16_t value;
    int record;    // from 1
    int position;  // in its record, from 1
};

const char* command_name(int cls, int fn) {
    switch (cls << 4 | fn) {
        case 0x00: return "begin file";
        case 0x01: return "end file";
        case 0x02: return "extents";
        case 0x04: return "pad";
        case 0x06: return "message";
        case 0x07: return "message and wait";
        case 0x10: return "begin picture";
        case 0x11: return "end picture";
        case 0x20: return "two-dimensional mode";
        case 0x21: return "three-dimensional mode";
        case 0x24: return "marker";
        case 0x30: return "text";
        case 0x31: return "font";
        case 0x32: return "character size";
        case 0x34: return "character up";
        case 0x35: return "character path";
        case 0x36: return "character spacing";
        case 0x37: return "justification";
        case 0x39: return "text colour";
        case 0x41: return "line colour";
        case 0x43: return "line style";
        case 0x44: return "line width";
        case 0x45: return "pen";
        case 0x48: return "fill";
        case 0x49: return "background";
        default: return cls > 4 ? "invalid" : "command";
    }
}

std::string text_of(const std::vector<std::uint16_t>& params) {
    std::string s;
    if (params.empty()) return s;
    const std::size_t length = params[0];
    for (std::size_t i = 0; i < length && 1 + i / 2 < params.size(); ++i) {
        std::uint16_t w = params[1 + i / 2];
        s.push_back(static_cast<char>(i % 2 == 0 ? w >> 8 : w & 0xFF));
    }
    return s;
}

const char* pen_colour(int pen) {
    static const char* const colours[] = {"black", "black", "red",     "blue",  "green",
                                          "magenta", "orange", "darkcyan", "brown"};
    return pen >= 0 && pen <= 8 ? colours[pen] : "gray";
}

using svgtext::escaped;

// The pictures drawn as SVG on standard output.
void write_svg(const std::vector<Word>& words) {
    int width = 32767, height = 32767;
    double char_w = 100, char_h = 100, up_x = 0, up_y = 1, spacing = 1;
    int pen = 1;
    double x = 0, y = 0;
    std::string body;
    std::string polyline;  // the points of the line being drawn
    auto end_line = [&] {
        if (polyline.find(' ') != polyline.rfind(' '))
            body += "<polyline fill=\"none\" stroke=\"" + std::string(pen_colour(pen)) +
                    "\" stroke-width=\"12\" stroke-linejoin=\"round\" points=\"" + polyline + "\"/>\n";
        polyline.clear();
    };
    auto point = [&](double px, double py) {
        char b[64];
        std::snprintf(b, sizeof b, " %.0f,%.0f", px, py);
        return std::string(b);
    };
    bool three_d = false;
    for (std::size_t i = 0; i < words.size();) {
        const std::uint16_t w = words[i].value;
        if (!(w & 0x8000)) {
            const std::size_t n = three_d ? 3 : 2;
            if (i + n > words.size()) break;
            const std::uint16_t wy = words[i + 1].value;
            const double nx = w, ny = wy & 0x7FFF;
            if (wy & 0x8000) {
                if (polyline.empty()) polyline = point(x, y);
                polyline += point(nx, ny);
            } else {
                end_line();
            }
            x = nx;
            y = ny;
            i += n;
            continue;
        }
        const int cls = (w >> 12) & 0x7, fn = (w >> 8) & 0xF, count = w & 0xFF;
        if (i + 1 + static_cast<std::size_t>(count) > words.size()) break;
        auto param = [&](int k) { return static_cast<std::int16_t>(words[i + 1 + static_cast<std::size_t>(k)].value); };
        switch (cls << 4 | fn) {
            case 0x02:
                if (count >= 2 && param(0) > 0 && param(1) > 0) width = param(0), height = param(1);
                break;
            case 0x20: three_d = false; break;
            case 0x21: three_d = true; break;
            case 0x32:
                if (count >= 2) char_w = param(0), char_h = param(1);
                break;
            case 0x34:
                if (count >= 2) up_x = param(0), up_y = param(1);
                break;
            case 0x36:
                if (count >= 1) spacing = param(0) / 100.0;
                break;
            case 0x45:
                if (count >= 1 && param(0) != pen) {
                    end_line();
                    pen = param(0);
                }
                break;
            case 0x24: {
                end_line();
                char b[256];
                std::snprintf(b, sizeof b,
                              "<g stroke=\"%s\" stroke-width=\"8\" fill=\"none\"><circle cx=\"%.0f\" cy=\"%.0f\" "
                              "r=\"40\"/><path d=\"M%.0f %.0fh80M%.0f %.0fv80\"/></g>\n",
                              pen_colour(pen), x, y, x - 40, y, x, y - 40);
                body += b;
                break;
            }
            case 0x30: {
                end_line();
                std::vector<std::uint16_t> params;
                for (int k = 0; k < count; ++k) params.push_back(words[i + 1 + static_cast<std::size_t>(k)].value);
                const std::string text = text_of(params);
                // The text's own frame: Y flipped back so that it reads
                // upright, turned to its baseline.
                const double angle = std::atan2(-up_x, up_y) * 180.0 / 3.14159265358979;
                char b[512];
                std::snprintf(b, sizeof b,
                              "<text transform=\"translate(%.0f %.0f) rotate(%.2f) scale(1,-1)\" font-family=\"monospace\" "
                              "font-size=\"%.0f\" textLength=\"%.0f\" lengthAdjust=\"spacingAndGlyphs\" fill=\"%s\">",
                              x, y, angle, char_h, char_w * spacing * static_cast<double>(text.size()),
                              pen_colour(pen));
                body += b + escaped(text) + "</text>\n";
                break;
            }
            default: break;
        }
        i += 1 + static_cast<std::size_t>(count);
    }
    end_line();
    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">\n",
                width, height, width / 8, height / 8);
    std::printf("<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", width, height);
    std::printf("<g transform=\"translate(0 %d) scale(1,-1)\">\n%s</g>\n</svg>\n", height, body.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool svg = argc == 3 && std::strcmp(argv[1], "--svg") == 0;
    if (argc != 2 && !svg) {
        std::fprintf(stderr, "usage: picdump [--svg] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "picdump: cannot read %s\n", path);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The records and their words.
    std::vector<Word> words;
    std::vector<std::size_t> record_lengths;
    bool framing_ok = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const int record = static_cast<int>(record_lengths.size()) + 1;
        if (bytes.size() - at < 8) {
            std::printf("record %d: cut short at byte %zu\n", record, at);
            framing_ok = false;
            break;
        }
        const std::uint32_t length = rt::le::get_u32(bytes, at);
        if (length < 8 || length > bytes.size() - at || rt::le::get_u32(bytes, at + length - 4) != length) {
            std::printf("record %d: bad length words at byte %zu\n", record, at);
            framing_ok = false;
            break;
        }
        const std::size_t data = length - 8;
        for (std::size_t i = 0; i + 1 < data; i += 2)
            words.push_back({rt::le::get_u16(bytes, at + 4 + i), record, static_cast<int>(i / 2 + 1)});
        record_lengths.push_back(data);
        at += length;
    }
    if (svg) {
        write_svg(words);
        return framing_ok ? 0 : 1;
    }

    bool three_d = false;
    int shown_record = 0;
    auto heading = [&](const Word& w) {
        if (w.record != shown_record) {
            shown_record = w.record;
            std::printf("record %d (%zu bytes)\n", w.record, record_lengths[w.record - 1]);
        }
    };
    for (std::size_t i = 0; i < words.size();) {
        const Word& w = words[i];
        heading(w);
        if (!(w.value & 0x8000)) {
            const std::size_t n = three_d ? 3 : 2;
            if (i + n > words.size()) {
                std::printf("%5d  %04X  point cut short by the end of the file\n", w.position, w.value);
                break;
            }
            const std::uint16_t y = words[i + 1].value;
            std::printf("%5d  %04X  %s %d %d", w.position, w.value, (y & 0x8000) ? "draw" : "move", w.value,
                        y & 0x7FFF);
            if (three_d) std::printf(" %d", words[i + 2].value);
            std::printf("\n");
            i += n;
            continue;
        }
        if (w.value == 0x8400) {
            std::size_t run = 1;
            while (i + run < words.size() && words[i + run].value == 0x8400 && words[i + run].record == w.record)
                ++run;
            std::printf("%5d  8400  pad x%zu\n", w.position, run);
            i += run;
            continue;
        }
        const int cls = (w.value >> 12) & 0x7, fn = (w.value >> 8) & 0xF, count = w.value & 0xFF;
        std::vector<std::uint16_t> params;
        for (int k = 1; k <= count && i + k < words.size(); ++k) params.push_back(words[i + k].value);
        std::printf("%5d  %04X  %s", w.position, w.value, command_name(cls, fn));
        if ((cls == 3 && fn == 0) || (cls == 0 && (fn == 6 || fn == 7))) {
            std::printf(" %d \"%s\"", params.empty() ? 0 : params[0], text_of(params).c_str());
        } else {
            for (std::size_t k = 0; k < params.size(); ++k)
                std::printf("%s%d", k == 0 ? " " : ", ", static_cast<std::int16_t>(params[k]));
        }
        std::printf("\n");
        if (cls == 2 && fn == 0) three_d = false;
        if (cls == 2 && fn == 1) three_d = true;
        if (static_cast<int>(params.size()) < count) {
            std::printf("       parameters cut short by the end of the file\n");
            break;
        }
        i += 1 + count;
    }
    return framing_ok ? 0 : 1;
}
