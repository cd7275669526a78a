// The tablet layer's serial routines: starting with checked indexes, text
// records and their terminators, bytes, sending a text.
#include <string>
#include <vector>

#include "digit/tablet/comm.h"
#include "digit/tablet/tests/port_fixture.h"
#include "runtime/units.h"

namespace {

class Comm : public OnMemoryPort {};

TEST_F(Comm, InvalidIndexesLeaveThePortAlone) {
    rt::RSREST();
    const struct {
        std::int16_t baud, parity, stop, length;
    } refused[] = {{8, 0, 0, 1}, {-1, 0, 0, 1}, {7, 5, 0, 1}, {7, -1, 0, 1}, {7, 0, 2, 1}, {7, 0, 0, 2}};
    for (const auto& c : refused) {
        bool failed = false;
        tablet::CMMNIT(13, c.baud, c.parity, c.stop, c.length, failed);
        EXPECT_TRUE(failed) << c.baud << c.parity << c.stop << c.length;
        EXPECT_FALSE(rt::serial_started());
    }
    EXPECT_EQ(port_.starts, 1);   // the fixture's own start only
    bool failed = true;
    tablet::CMMNIT(13, 4, 2, 1, 0, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(rt::serial_started());
    EXPECT_EQ(port_.settings.baud_index, 4);
    EXPECT_EQ(port_.settings.parity_index, 2);
    EXPECT_EQ(port_.settings.stop_index, 1);
    EXPECT_EQ(port_.settings.length_index, 0);
    tablet::CMMTRM(13);
    EXPECT_FALSE(rt::serial_started());
}

TEST_F(Comm, TextRecordsEndAtTheirTerminators) {
    struct Case {
        std::string line;
        int width, terminators;
        std::string text;   // the record as read, blank-filled to the width
        int length;
        std::string left;   // what stays for the next read
    };
    const std::vector<Case> cases = {
        {"ABC\r\n", 10, 2, "ABC       ", 3, ""},
        {"ABC\r\nDEF\r\n", 10, 2, "ABC       ", 3, "DEF\r\n"},
        {"ABC\r\n", 10, 1, "ABC       ", 3, "\n"},
        {"ABC\n", 10, 1, "ABC       ", 3, ""},
        {"ABC\rX", 10, 2, "ABC       ", 3, ""},          // the second terminator is whatever follows
        {"\r\nABC\r\n", 10, 2, "          ", 0, "ABC\r\n"},
        {"ABCDEFGH\r\n", 5, 2, "ABCDE", 5, "FGH\r\n"},     // a full text returns at once
    };
    for (const Case& c : cases) {
        port_.received.clear();
        port_.bring(c.line);
        std::string text(static_cast<std::size_t>(c.width), '*');
        std::int16_t length = -1;
        tablet::CMMIN(13, text, static_cast<std::int16_t>(c.terminators), length);
        EXPECT_EQ(text, c.text) << c.line;
        EXPECT_EQ(length, c.length) << c.line;
        std::string left;
        while (rt::serial_ring_count() > 0) {
            std::int16_t byte = 0, status = 0;
            rt::RSGETC(byte, status);
            left.push_back(static_cast<char>(byte));
        }
        left.append(port_.received.begin(), port_.received.end());
        EXPECT_EQ(left, c.left) << c.line;
    }
}

TEST_F(Comm, ASilentTabletIsWaitedFor) {
    int waits = 0;
    port_.on_wait = [&](rt::MemorySerial& p) {
        if (++waits == 3) p.bring("12\r");
    };
    std::string text(10, ' ');
    std::int16_t length = 0;
    tablet::CMMIN(13, text, 1, length);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(port_.timeouts, 2);
}

TEST_F(Comm, BytesAreTakenAsValuesFrom0To255) {
    port_.bring(std::string("\x00\x7f\x80\xff\x41", 5));
    std::vector<std::int16_t> bytes(6, -7);
    tablet::CMMBIN(13, bytes, 5);
    EXPECT_EQ(bytes, (std::vector<std::int16_t>{0, 127, 128, 255, 65, -7}));
}

TEST_F(Comm, EveryCharacterOfTheTextIsSent) {
    tablet::CMMOUT(13, std::string("\x1b%P\r  ", 6));
    EXPECT_EQ(port_.sent, std::string("\x1b%P\r  ", 6));
}

TEST_F(Comm, ATabletWhoseLinesStayDownIsSaidToBeWaitedFor) {
    // Each try that finds the lines down looks at them twice at a wait
    // bound of 0; the notice comes with the 30th try and goes once the text
    // has gone.
    rt::set_serial_wait(0);
    for (const int tries : {tablet::kLinesNoticeTries - 1, tablet::kLinesNoticeTries}) {
        port_.sent.clear();
        port_.handshake_down_for = 2 * tries;
        testing::internal::CaptureStdout();
        tablet::CMMOUT(13, "AB");
        (void)rt::flush(rt::kScreen);
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_EQ(port_.sent, "AB") << tries;
        EXPECT_EQ(screen.find(tablet::kLinesNotice) != std::string::npos, tries == tablet::kLinesNoticeTries)
            << tries << ": " << screen;
    }
    rt::set_serial_wait(100);
}

}  // namespace
