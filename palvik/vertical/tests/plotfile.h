// The tests' own reading of a plot file: the record framing (a 4-byte
// length of 728 before and after 720 data bytes), the 16-bit words of each
// record, and the pen's moves, draws, texts and markers of each picture, with
// the coordinate words taken back to paper inches (a word is 65.354 / 32767
// inch). Written from the picture file's layout, apart from the program's
// writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testkit/bytes.h"

namespace plot_test {

constexpr double kInchesPerWord = 65.354 / 32767.0;
// A coordinate word is the inches truncated to a word: read back, it lies
// up to one word below the value drawn.
constexpr double kWordTolerance = 0.0025;

struct PenStep {
    enum Kind { kMove, kDraw, kText, kMarker } kind = kMove;
    double x = 0.0, y = 0.0;  // inches: the point reached, or where the text or marker stands
    std::string text;
    int marker = 0;
};

struct Picture {
    int number = 0;
    int first_record = 0;  // the record (from 1) whose word 1 begins it
    bool ended = false;    // 0x9100 seen
    std::vector<PenStep> steps;
};

struct PlotFile {
    std::string error;  // empty when the file reads cleanly
    std::vector<std::vector<std::uint16_t>> records;
    std::vector<Picture> pictures;
    bool file_end = false;  // 0x8100 seen
};

inline PlotFile read_plot_file(const std::string& bytes) {
    PlotFile f;
    for (std::size_t at = 0; at < bytes.size(); at += 728) {
        if (bytes.size() - at < 728 || testkit::le_u32(bytes, at) != 728 || testkit::le_u32(bytes, at + 724) != 728) {
            f.error = "bad framing at byte " + std::to_string(at);
            return f;
        }
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < 360; ++i) words.push_back(testkit::le_u16(bytes, at + 4 + 2 * i));
        f.records.push_back(std::move(words));
    }
    Picture* picture = nullptr;
    double x = 0.0, y = 0.0;
    for (std::size_t r = 0; r < f.records.size(); ++r) {
        const auto& w = f.records[r];
        for (std::size_t i = 0; i < w.size();) {
            const std::uint16_t word = w[i];
            if ((word & 0x8000) == 0) {  // a coordinate pair
                if (i + 1 >= w.size()) {
                    f.error = "a coordinate pair split at record " + std::to_string(r + 1);
                    return f;
                }
                x = word * kInchesPerWord;
                y = (w[i + 1] & 0x7FFF) * kInchesPerWord;
                if (picture) picture->steps.push_back({w[i + 1] & 0x8000 ? PenStep::kDraw : PenStep::kMove, x, y, {}, 0});
                i += 2;
                continue;
            }
            const std::size_t n = word & 0xFF;
            if (i + n >= w.size()) {
                f.error = "a command split at record " + std::to_string(r + 1);
                return f;
            }
            const std::uint16_t op = word & 0xFF00;
            if (word == 0x9001) {
                f.pictures.push_back({});
                picture = &f.pictures.back();
                picture->number = w[i + 1];
                picture->first_record = i == 0 ? static_cast<int>(r + 1) : 0;
            } else if (word == 0x9100 && picture) {
                picture->ended = true;
                picture = nullptr;
            } else if (word == 0x8100) {
                f.file_end = true;
            } else if (op == 0xB000 && picture) {
                std::string text;
                const int length = w[i + 1];
                for (int c = 0; c < length; ++c) {
                    const std::uint16_t pair = w[i + 2 + static_cast<std::size_t>(c / 2)];
                    text.push_back(static_cast<char>(c % 2 == 0 ? pair >> 8 : pair & 0xFF));
                }
                picture->steps.push_back({PenStep::kText, x, y, text, 0});
            } else if (word == 0xA401 && picture) {
                picture->steps.push_back({PenStep::kMarker, x, y, {}, w[i + 1]});
            }
            i += 1 + n;
        }
    }
    return f;
}

// A drawn segment, inches.
struct Segment {
    double x1, y1, x2, y2;
};

inline std::vector<Segment> segments(const Picture& p) {
    std::vector<Segment> out;
    double x = 0.0, y = 0.0;
    for (const auto& s : p.steps) {
        if (s.kind == PenStep::kDraw) out.push_back({x, y, s.x, s.y});
        if (s.kind == PenStep::kMove || s.kind == PenStep::kDraw) {
            x = s.x;
            y = s.y;
        }
    }
    return out;
}

inline bool near(double a, double b, double tolerance = kWordTolerance) { return std::abs(a - b) <= tolerance; }

// How many drawn segments join the two points (in either direction).
inline int count_segments(const Picture& p, double x1, double y1, double x2, double y2) {
    int n = 0;
    for (const auto& s : segments(p)) {
        if ((near(s.x1, x1) && near(s.y1, y1) && near(s.x2, x2) && near(s.y2, y2)) ||
            (near(s.x1, x2) && near(s.y1, y2) && near(s.x2, x1) && near(s.y2, y1)))
            ++n;
    }
    return n;
}

// The texts of a picture with where they stand.
inline std::vector<PenStep> texts(const Picture& p) {
    std::vector<PenStep> out;
    for (const auto& s : p.steps)
        if (s.kind == PenStep::kText) out.push_back(s);
    return out;
}

}  // namespace plot_test
