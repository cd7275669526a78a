// The printer's pages read back from its bytes, built from the printer's
// codes alone (not from RELBOW's driver): each page is the opening sequence
// ESC @, ESC O, ESC 3 24, then lines of TABs (to the next default tab stop,
// every 48 dot columns) and single-density bit images (ESC K n1 n2 and
// n1 + 256 n2 column bytes, the top pin in the most significant bit), each
// line ended by CR LF (LF moves the paper 24/216 inch = one 8-dot band), and
// the closing FF ESC @. Any other byte, or a line or column past the page,
// ends the reading with the pages read whole before it.
//
// A page is kept as printed: band b (0 to 89) holds the dots x = 8b to 8b + 7
// down the page, column y (0 to 479) across it. One dot is 1/72 inch down
// the page and 1/60 inch across it.
//
// prnview and the tests share this reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prn {

constexpr int kBands = 90;
constexpr int kColumns = 480;
constexpr int kRows = 8 * kBands;  // dots down the page
constexpr int kTabColumns = 48;

struct Page {
    std::vector<std::uint8_t> columns = std::vector<std::uint8_t>(kBands * kColumns, 0);
    // The dot x down the page, y across it (false outside the page).
    bool dot(int x, int y) const;
    int count() const;
};

struct Stream {
    bool ok = true;
    std::string error;  // what ended the reading, and the byte it ended at
    std::vector<Page> pages;
};

Stream decode(const std::string& bytes);

// The page as an image as it comes out of the printer: 480 pixels across
// and 720 down, one pixel a dot, black on white. PBM: the raw form (P4).
// PNG: one bit a pixel, with the physical size of a dot (60 dots an inch
// across, 72 down), so that a viewer that honours it shows the page in its
// true proportions.
std::string pbm(const Page& page);
std::string png(const Page& page);

}  // namespace prn
