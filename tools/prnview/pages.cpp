/*
 * Turns a printer's byte stream into pages of dots, and a page into a PBM or PNG image. decode
 * makes one forward pass and stores each image byte as a column of eight dots. pbm and png both go
 * through rows, which asks Page::dot for single dots and packs them again as horizontal pixel
 * rows. For the PNG, chunk adds length and checksum, and stored_zlib wraps the pixels.
 */
#include "tools/prnview/pages.h"

#include <algorithm>
#include <array>

namespace prn {

bool Page::dot(int x, int y) const {
    if (x < 0 || x >= kRows || y < 0 || y >= kColumns) return false;
    // Eight rows share a byte, the top one in bit 7. Dot (100, 50) is in band 12, so in byte 12 *
    // 480 + 50 = 5810, shifted right by 7 - 4 = 3.
    return (columns[static_cast<std::size_t>((x / 8) * kColumns + y)] >> (7 - x % 8)) & 1;
}

int Page::count() const {
    int n = 0;
    for (std::uint8_t b : columns)
        for (int i = 0; i < 8; ++i) n += (b >> i) & 1;
    return n;
}

Stream decode(const std::string& bytes) {
    Stream s;
    std::size_t at = 0;
    // Returns a copy of s, so pages already stored go out with the error. The offset is wherever
    // at stands at the call.
    auto fail = [&](const std::string& why) {
        s.ok = false;
        s.error = why + " at byte " + std::to_string(at);
        return s;
    };
    // The literal is split before the 3 because the hex escape would otherwise take it as another
    // digit.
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
                // From column 50 this gives 96. From 432 to 479 it gives 480, which is allowed as
                // the end of the line; a further TAB fails.
                column = (column / kTabColumns + 1) * kTabColumns;
                if (column > kColumns) return fail("TAB past the last column");
            } else if (b == 13) {
                column = 0;
            } else if (b == 10) {
                // The line feed after band 89 brings band to 90, the value the form feed requires;
                // an image there is refused below.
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
                // At the end of the input at equals the size; compare then sees an empty piece and
                // reports a mismatch instead of throwing.
                if (bytes.compare(at, 2, "\x1b@") != 0) return fail("form feed without reset");
                at += 2;
                if (band != kBands) return fail("page of " + std::to_string(band) + " bands");
                break;
            } else {
                // Steps back so that the error gives the offset of the unexpected byte itself. An
                // ESC not followed by K also lands here, as byte 27.
                --at;
                return fail("unexpected byte " + std::to_string(b));
            }
        }
        s.pages.push_back(std::move(page));
    }
    return s;
}

namespace {

// The image's rows, one bit a pixel, the leftmost in the most significant
// bit; `dot_bit` is the value of a black pixel.
std::vector<std::string> rows(const Page& page, bool dot_bit) {
    std::vector<std::string> out;
    for (int x = 0; x < kRows; ++x) {
        // The row starts all white, so only black dots need work: they set bits when black is 1
        // and clear them when it is 0.
        std::string row(kColumns / 8, static_cast<char>(dot_bit ? 0x00 : 0xFF));
        for (int y = 0; y < kColumns; ++y)
            if (page.dot(x, y)) {
                auto& b = row[static_cast<std::size_t>(y / 8)];
                const auto bit = static_cast<unsigned char>(0x80 >> (y % 8));
                b = static_cast<char>(dot_bit ? static_cast<unsigned char>(b) | bit : static_cast<unsigned char>(b) & ~bit);
            }
        out.push_back(std::move(row));
    }
    return out;
}

void put_u32be(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string& bytes) {
    std::uint32_t a = 1, b = 0;
    for (char ch : bytes) {
        a = (a + static_cast<unsigned char>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// The length counts the data alone, while the CRC covers the type as well.
void chunk(std::string& out, const char* type, const std::string& data) {
    put_u32be(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_u32be(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) blocks: no compressor is needed.
std::string stored_zlib(const std::string& data) {
    std::string out = {'\x78', '\x01'};
    std::size_t at = 0;
    do {
        // A stored block's length has 16 bits and is followed by its complement: 43920 is written
        // 90 AB, then 6F 54 in hex.
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        out.push_back(last ? '\x01' : '\x00');
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    put_u32be(out, adler32(data));
    return out;
}

}  // namespace

std::string pbm(const Page& page) {
    std::string out = "P4\n" + std::to_string(kColumns) + " " + std::to_string(kRows) + "\n";
    for (const std::string& row : rows(page, true)) out += row;
    return out;
}

std::string png(const Page& page) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_u32be(header, kColumns);
    put_u32be(header, kRows);
    header += {'\x01', '\x00', '\x00', '\x00', '\x00'};  // 1 bit grey, no interlace
    chunk(out, "IHDR", header);
    std::string size;
    put_u32be(size, 2362);  // 60 dots an inch across, in dots a metre
    put_u32be(size, 2835);  // 72 dots an inch down
    size.push_back('\x01');
    chunk(out, "pHYs", size);
    std::string raw;
    // The leading byte makes each row 61 bytes, 43920 for the page, which fits one stored block.
    for (const std::string& row : rows(page, false)) raw += '\0' + row;  // filter type 0
    chunk(out, "IDAT", stored_zlib(raw));
    chunk(out, "IEND", "");
    return out;
}

}  // namespace prn
