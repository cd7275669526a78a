// prnview end to end: printer files made here byte by byte from the
// printer's codes, and the images read back with the test's own reading of
// the PBM and PNG formats (the PNG's checksums computed bit by bit here).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "tools/testkit/testkit.h"

namespace {

using Dots = std::set<std::pair<int, int>>;  // (x down the page, y across it)

constexpr int kAcross = 480, kDown = 720;

// A page of the printer's codes setting the dots: each band of 8 rows down
// the page is one line of 48-column chunks, a TAB for an empty one.
std::string page_of(const Dots& dots) {
    std::string out = "\x1b@\x1bO\x1b" "3\x18";
    for (int band = 0; band < 90; ++band) {
        std::string columns(kAcross, '\0');
        for (const auto& [x, y] : dots)
            if (x / 8 == band) columns[static_cast<std::size_t>(y)] |= static_cast<char>(0x80 >> (x % 8));
        if (columns.find_first_not_of('\0') != std::string::npos)
            for (int chunk = 0; chunk < 10; ++chunk) {
                const std::string part = columns.substr(static_cast<std::size_t>(48 * chunk), 48);
                if (part.find_first_not_of('\0') == std::string::npos)
                    out += '\t';
                else
                    out += std::string("\x1bK\x30", 3) + '\0' + part;
            }
        out += "\r\n";
    }
    return out + "\f\x1b@";
}

testkit::RunResult prnview(const std::string& printer_bytes, std::vector<std::string> args) {
    testkit::RunSpec spec;
    spec.program = PRNVIEW;
    spec.args = std::move(args);
    spec.files["PRN.OUT"] = printer_bytes;
    return testkit::run(spec);
}

// The dots of a raw PBM image (1 = black), with its size checked.
Dots pbm_dots(const std::string& image) {
    const std::string head = "P4\n480 720\n";
    EXPECT_EQ(image.compare(0, head.size(), head), 0);
    EXPECT_EQ(image.size(), head.size() + 60u * kDown);
    Dots dots;
    for (int x = 0; x < kDown; ++x)
        for (int y = 0; y < kAcross; ++y) {
            const std::size_t at = head.size() + static_cast<std::size_t>(60 * x + y / 8);
            if (at < image.size() && ((static_cast<unsigned char>(image[at]) >> (7 - y % 8)) & 1)) dots.insert({x, y});
        }
    return dots;
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::uint32_t crc_bitwise(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The dots of a PNG image of 1-bit grey pixels (0 = black) whose pixel data
// is in stored zlib blocks; every chunk's CRC, the zlib check and the
// physical size of a pixel are checked on the way.
Dots png_dots(const std::string& image) {
    Dots dots;
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
    std::string idat;
    std::size_t at = 8;
    bool ended = false;
    while (at + 12 <= image.size()) {
        const std::uint32_t length = be32(image, at);
        const std::string type = image.substr(at + 4, 4);
        const std::string data = image.substr(at + 8, length);
        EXPECT_EQ(be32(image, at + 8 + length), crc_bitwise(type + data)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(data, 0), 480u);
            EXPECT_EQ(be32(data, 4), 720u);
            EXPECT_EQ(data.substr(8), std::string("\x01\x00\x00\x00\x00", 5));
        } else if (type == "pHYs") {
            // 60 and 72 dots an inch, in dots a metre, the unit the metre.
            EXPECT_EQ(be32(data, 0), 2362u);
            EXPECT_EQ(be32(data, 4), 2835u);
            EXPECT_EQ(data[8], '\x01');
        } else if (type == "IDAT") {
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    EXPECT_TRUE(ended);
    // zlib: the header, stored blocks (a header byte, LEN, NLEN), Adler-32.
    std::string raw;
    std::size_t p = 2;
    for (bool last = false; !last && p + 5 <= idat.size();) {
        last = idat[p] & 1;
        EXPECT_EQ(idat[p] & 6, 0);  // stored
        auto le16 = [&](std::size_t at_byte) {
            return static_cast<unsigned>(static_cast<unsigned char>(idat[at_byte])) |
                   static_cast<unsigned>(static_cast<unsigned char>(idat[at_byte + 1])) << 8u;
        };
        const unsigned len = le16(p + 1), nlen = le16(p + 3);
        EXPECT_EQ(len ^ nlen, 0xFFFFu);
        raw += idat.substr(p + 5, len);
        p += 5 + len;
    }
    std::uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + static_cast<unsigned char>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(be32(idat, p), b << 16 | a);
    EXPECT_EQ(raw.size(), 61u * kDown);
    for (int x = 0; x < kDown; ++x) {
        EXPECT_EQ(raw[static_cast<std::size_t>(61 * x)], '\0') << "row " << x;  // no filter
        for (int y = 0; y < kAcross; ++y) {
            const std::size_t at_byte = static_cast<std::size_t>(61 * x + 1 + y / 8);
            if (at_byte < raw.size() && !((static_cast<unsigned char>(raw[at_byte]) >> (7 - y % 8)) & 1))
                dots.insert({x, y});
        }
    }
    return dots;
}

// Two pages: the corners and a line down the page, then one dot in the
// middle of a chunk.
const Dots kFirst = {{0, 0}, {0, 479}, {719, 0}, {719, 479}, {100, 50}, {101, 50}, {102, 50}, {103, 50},
                     {104, 50}, {105, 50}, {106, 50}, {107, 50}, {108, 50}};
const Dots kSecond = {{300, 200}};

TEST(Prnview, EachPageIsAnImageAsItComesOutOfThePrinter) {
    testkit::RunResult r = prnview(page_of(kFirst) + page_of(kSecond), {"PRN.OUT"});
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(r.output, "PRN-1.pbm: page 1, 13 dots\nPRN-2.pbm: page 2, 1 dots\n");
    EXPECT_EQ(pbm_dots(r.files["PRN-1.pbm"]), kFirst);
    EXPECT_EQ(pbm_dots(r.files["PRN-2.pbm"]), kSecond);
}

TEST(Prnview, PngImagesUnderAStemOfTheirOwn) {
    testkit::RunResult r = prnview(page_of(kFirst) + page_of(kSecond), {"--png", "PRN.OUT", "MAP"});
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(r.output, "MAP-1.png: page 1, 13 dots\nMAP-2.png: page 2, 1 dots\n");
    EXPECT_EQ(png_dots(r.files["MAP-1.png"]), kFirst);
    EXPECT_EQ(png_dots(r.files["MAP-2.png"]), kSecond);
}

// Bytes that are not the printer's pages: the pages read whole before the
// fault are written, the fault is named, and the status is 1.
TEST(Prnview, AFaultyFileIsReportedAfterThePagesBeforeIt) {
    const std::string bytes = page_of(kSecond) + "\x1b@\x1bO\x1b" "3\x18" "\r\n\r\n";  // a page cut short
    testkit::RunResult r = prnview(bytes, {"PRN.OUT"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, "PRN-1.pbm: page 1, 1 dots\n");
    EXPECT_EQ(pbm_dots(r.files["PRN-1.pbm"]), kSecond);
    EXPECT_EQ(r.files.count("PRN-2.pbm"), 0u);
    EXPECT_EQ(r.errors, "prnview: PRN.OUT: the page has no end at byte " + std::to_string(bytes.size()) + "\n");

    const testkit::RunResult missing = prnview("", {"NONE.OUT"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.errors, "prnview: NONE.OUT cannot be read\n");
    EXPECT_EQ(prnview("", {}).exit_status, 2);
}

}  // namespace
