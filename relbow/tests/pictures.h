// Test support for RELBOW: picture files written through the graphics
// library's picture-file writer, the printer stream a set of dots must give
// (built from the printer's codes, independently of the driver), and an
// independent reading of a picture into the segments that must be printed,
// with the check that the printed dots and those segments agree.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/prnview/pages.h"

namespace rbtest {

// A normalised device coordinate that the writer turns into exactly `word`.
float ndc(int word);

// A picture file written through the writer: `draw` runs between the
// opening and the end; the file ends with 0x8100 (MFEND) or, as PALVIK's
// files do, without it (MFCLOS).
std::string write_picture(const std::function<void()>& draw, bool end_file = true);

// A picture file of records given word by word, each padded with 0x8400 to
// 360 words and framed.
std::string raw_file(const std::vector<std::vector<int>>& records);

// The printer bytes of one page holding exactly these dots (x, y).
using Dots = std::set<std::pair<int, int>>;
std::string page_of(const Dots& dots);
// The set dots of a decoded page.
Dots dots_of(const prn::Page& page);

// The printer font as the tests read it from its bytes.
struct Font {
    int xdiv = 0, ydiv = 0;
    std::vector<int> index;   // codes 1 to 127
    std::vector<int> stroke;  // 1100 words
};
Font read_font(const std::string& file_bytes);
// A framed font record: XDIV, YDIV, INDEX(127), STROKE(1100).
std::string font_file(int xdiv, int ydiv, const std::vector<int>& index, const std::vector<int>& stroke);

// A segment in dots (x = NDC * 719, y = NDC * 479).
struct Segment {
    double x1, y1, x2, y2;
};
// The segments picture `number` of the file must print: the file's prologue
// and then the picture, read word by word; `fit` answers the scale question.
std::vector<Segment> picture_segments(const std::string& file, int number, bool fit, const Font& font);

// Every set dot lies within 1.5 dots of a segment, and every point of every
// segment within the bitmap has a set dot within 1.5 dots.
void expect_page_matches(const prn::Page& page, const std::vector<Segment>& segments);

}  // namespace rbtest
