// The tests' own reader of the printer byte stream, built from the printer's
// codes alone: each page is the opening sequence ESC @, ESC O, ESC 3 24, then
// lines of TABs (to the next default tab stop, every 48 dot columns) and
// single-density bit images (ESC K n1 n2 and n1 + 256 n2 column bytes, the
// top pin in the most significant bit), each line ended by CR LF (LF moves
// the paper 24/216 inch = one 8-dot band), and the closing FF ESC @. Any
// other byte, or a line or column past the page, fails the reading.
//
// A page is kept as printed: band b (0 to 89) holds the dots x = 8b to 8b + 7
// down the page, column y (0 to 479) across it.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace eptest {

constexpr int kBands = 90;
constexpr int kColumns = 480;
constexpr int kTabColumns = 48;

struct Page {
    std::vector<std::uint8_t> columns = std::vector<std::uint8_t>(kBands * kColumns, 0);
    bool dot(int x, int y) const {
        if (x < 0 || x >= 8 * kBands || y < 0 || y >= kColumns) return false;
        return (columns[static_cast<std::size_t>((x / 8) * kColumns + y)] >> (7 - x % 8)) & 1;
    }
    int count() const {
        int n = 0;
        for (std::uint8_t b : columns)
            for (int i = 0; i < 8; ++i) n += (b >> i) & 1;
        return n;
    }
};

struct Stream {
    bool ok = true;
    std::string error;
    std::vector<Page> pages;
};

inline Stream decode(const std::string& bytes) {
    Stream s;
    std::size_t at = 0;
    auto fail = [&](const std::string& why) {
        s.ok = false;
        s.error = why + " at byte " + std::to_string(at);
        return s;
    };
    const std::string opening = "\x1b@\x1bO\x1b" "3\x18";
    while (at < bytes.size()) {
        if (bytes.compare(at, opening.size(), opening) != 0) return fail("no opening sequence");
        at += opening.size();
        Page page;
        int band = 0, column = 0;
        for (;;) {
            if (at >= bytes.size()) return fail("the page has no end");
            const auto b = static_cast<unsigned char>(bytes[at++]);
            if (b == 9) {
                column = (column / kTabColumns + 1) * kTabColumns;
                if (column > kColumns) return fail("TAB past the last column");
            } else if (b == 13) {
                column = 0;
            } else if (b == 10) {
                if (++band > kBands) return fail("line feed past the last band");
            } else if (b == 27 && at < bytes.size() && bytes[at] == 'K') {
                if (at + 3 > bytes.size()) return fail("cut bit image");
                const int n = static_cast<unsigned char>(bytes[at + 1]) + 256 * static_cast<unsigned char>(bytes[at + 2]);
                at += 3;
                if (band >= kBands || column + n > kColumns || at + static_cast<std::size_t>(n) > bytes.size())
                    return fail("bit image outside the page");
                for (int i = 0; i < n; ++i)
                    page.columns[static_cast<std::size_t>(band * kColumns + column + i)] =
                        static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
                at += static_cast<std::size_t>(n);
                column += n;
            } else if (b == 12) {
                if (bytes.compare(at, 2, "\x1b@") != 0) return fail("form feed without reset");
                at += 2;
                if (band != kBands) return fail("page of " + std::to_string(band) + " bands");
                break;
            } else {
                --at;
                return fail("unexpected byte " + std::to_string(b));
            }
        }
        s.pages.push_back(std::move(page));
    }
    return s;
}

// The page as a PBM image as it comes out of the printer: x down the page,
// y across it.
inline void write_pbm(const Page& page, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P1\n" << kColumns << " " << 8 * kBands << "\n";
    for (int x = 0; x < 8 * kBands; ++x) {
        for (int y = 0; y < kColumns; ++y) out << (page.dot(x, y) ? '1' : '0');
        out << "\n";
    }
}

}  // namespace eptest
