// Decoding the tablet's reports against the in-memory port: text records
// by their columns, binary records by their header bit, pieces and signs.
#include <string>
#include <vector>

#include "digit/tablet/reports.h"
#include "digit/tablet/tests/port_fixture.h"

namespace {

using tablet::DIGDCM;

struct Pick {
    float x = -1, y = -1;
    std::int16_t button = -1;
    bool bad = false;
};

// A report and the pick it gives; a button below 0 stands for bad.
struct ReportCase {
    std::string record;
    Pick want;
};

class Reports : public OnMemoryPort {
protected:
    void expect_picks(const std::vector<ReportCase>& cases) {
        for (const auto& c : cases) {
            const Pick got = next(c.record);
            const std::string shown = testing::PrintToString(c.record);
            const bool bad = c.want.button < 0;
            EXPECT_EQ(got.bad, bad) << shown;
            if (bad || got.bad) continue;
            EXPECT_FLOAT_EQ(got.x, c.want.x) << shown;
            EXPECT_FLOAT_EQ(got.y, c.want.y) << shown;
            EXPECT_EQ(got.button, c.want.button) << shown;
        }
    }

    Pick next(const std::string& bytes) {
        port_.received.clear();
        port_.bring(bytes);
        Pick p;
        tablet::GETDIG(p.x, p.y, p.button, p.bad);
        return p;
    }

    // Text records of 16 characters: X in columns 1 to 7, Y in 9 to 14, the
    // button in 16, ended by CR LF.
    static void text_tablet() {
        DIGDCM.text_format = true;
        DIGDCM.record_length = 16;
        DIGDCM.x_first = 1, DIGDCM.x_last = 7;
        DIGDCM.y_first = 9, DIGDCM.y_last = 14;
        DIGDCM.button_first = 16, DIGDCM.button_last = 16;
        DIGDCM.terminators = 2;
        define_buttons({{"1", 1}, {"2", 2}, {"0", 0}, {"F", 15}});
    }

    static void define_buttons(const std::vector<std::pair<std::string, int>>& buttons) {
        DIGDCM.buttons = 0;
        for (const auto& [text, number] : buttons) {
            const auto k = static_cast<std::size_t>(DIGDCM.buttons++);
            tablet::DBUTCM.texts[k] = (text + "    ").substr(0, 4);
            DIGDCM.button_numbers[k] = static_cast<std::int16_t>(number);
            DIGDCM.button_codes[k] = static_cast<std::int16_t>(number == 0 ? 3 : number);
        }
    }

    static void piece(tablet::Pieces& p, int byte, int first, int last, int shift) {
        const auto k = static_cast<std::size_t>(p.count++);
        p.bytes[k] = static_cast<std::int16_t>(byte);
        p.masks[k] = tablet::bit_mask(first, last);
        p.shifts[k] = static_cast<std::int16_t>(shift);
    }

    // Binary records of 5 bytes: byte 1 has the header bit 6, the X sign in
    // bit 4, the Y sign in bit 3, the button code in bits 0 to 2; X in the
    // low six bits of bytes 2 and 3, Y in those of bytes 4 and 5.
    static void binary_tablet() {
        DIGDCM.text_format = false;
        DIGDCM.record_length = 5;
        DIGDCM.header_mask = tablet::bit_mask(6, 6);
        piece(DIGDCM.x, 2, 0, 5, 0);
        piece(DIGDCM.x, 3, 0, 5, 6);
        piece(DIGDCM.y, 4, 0, 5, 0);
        piece(DIGDCM.y, 5, 0, 5, 6);
        DIGDCM.x_sign_byte = 1, DIGDCM.x_sign_mask = tablet::bit_mask(4, 4);
        DIGDCM.y_sign_byte = 1, DIGDCM.y_sign_mask = tablet::bit_mask(3, 3);
        DIGDCM.button_byte = 1, DIGDCM.button_mask = tablet::bit_mask(0, 2), DIGDCM.button_shift = 0;
        define_buttons({{"", 1}, {"", 2}, {"", 0}});   // codes 1, 2 and 3
    }

    static std::string bytes(std::initializer_list<int> values) {
        std::string s;
        for (int v : values) s.push_back(static_cast<char>(v));
        return s;
    }
};

TEST_F(Reports, TextRecords) {
    text_tablet();
    expect_picks({
        {"0001234,005678,1\r\n", {1234, 5678, 1, false}},
        {"  -12.5,   100,2\r\n", {-12.5f, 100, 2, false}},
        {"    +.5,-00003,0\r\n", {0.5f, -3, 0, false}},
        {"       ,      ,F\r\n", {0, 0, 15, false}},      // blank fields read as 0
        {"1 2 3 4,5 6 7 8,1\r\n", {}},                     // 17 characters
        {"  ABC  ,   100,2\r\n", {}},                       // letters
        {"     12,  1x00,2\r\n", {}},
        {"0001234,005678,7\r\n", {}},                       // no such button
        {"001234,005678,1\r\n", {}},                        // one character short
    });
}

TEST_F(Reports, ARecordAfterAFaultyOneIsReadAsItStands) {
    text_tablet();
    port_.bring("001234,005678,1\r\n0000007,000008,2\r\n");
    Pick p;
    tablet::GETDIG(p.x, p.y, p.button, p.bad);
    EXPECT_TRUE(p.bad);
    tablet::GETDIG(p.x, p.y, p.button, p.bad);
    EXPECT_FALSE(p.bad);
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_EQ(p.button, 2);
}

TEST_F(Reports, ButtonTextsAreComparedInFourCharacters) {
    DIGDCM.button_first = 3;
    DIGDCM.button_last = 8;   // wider than a text: cut to 4
    define_buttons({{"F1", 1}, {"F10", 10}, {"F1", 99}});
    const struct {
        std::string record;
        int button;   // -1: bad
    } cases[] = {{"xxF1    ", 1}, {"xxF10   ", 10}, {"xxF1  zz", 1}, {"xxF10 zz", 10}, {"xx F1   ", -1}, {"xxf1    ", -1}};
    for (const auto& c : cases) {
        std::int16_t button = -1;
        bool bad = false;
        tablet::BASCDC(c.record, button, bad);
        EXPECT_EQ(bad, c.button < 0) << c.record;
        if (!bad) {
            EXPECT_EQ(button, c.button) << c.record;
        }
    }
}

TEST_F(Reports, BinaryRecordsFromTheirPieces) {
    binary_tablet();
    // X = low six bits of byte 2 + 64 x those of byte 3; Y alike from bytes 4, 5.
    expect_picks({
        {bytes({0x41, 0x3F, 0x01, 0x05, 0x02}), {63 + 64 * 1, 5 + 64 * 2, 1, false}},
        {bytes({0x42, 0xBF, 0x80, 0x00, 0x3F}), {63, 64 * 63, 2, false}},              // bits outside the masks
        {bytes({0x53, 0x01, 0x00, 0x02, 0x00}), {-1, 2, 0, false}},                    // X sign
        {bytes({0x4B, 0x00, 0x02, 0x01, 0x01}), {128, -65, 0, false}},                 // Y sign
        {bytes({0x01, 0x22, 0x41, 0x01, 0x00, 0x00, 0x00}), {1, 0, 1, false}},         // bytes before the header skipped
        {bytes({0x45, 0x01, 0x00, 0x02, 0x00}), {}},                                   // code 5: no button
        {bytes({0x01, 0x02, 0x03, 0x04, 0x05}), {}},                                   // no header in a record's worth
    });
}

TEST_F(Reports, AFailedSearchForTheHeaderTakesOneRecordsWorth) {
    binary_tablet();
    port_.bring(bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x41, 0x01, 0x00, 0x00, 0x00}));
    Pick p;
    tablet::GETDIG(p.x, p.y, p.button, p.bad);
    EXPECT_TRUE(p.bad);
    tablet::GETDIG(p.x, p.y, p.button, p.bad);
    EXPECT_FALSE(p.bad);
    EXPECT_FLOAT_EQ(p.x, 1);
}

TEST_F(Reports, AHeaderInsideARecordEndsItAndBeginsTheNext) {
    binary_tablet();
    // A report that lost its fifth byte, then a whole one: the first is a
    // bad read, the second is read from its own header.
    const Pick cut = next(bytes({0x41, 0x3F, 0x01, 0x05, 0x42, 0x07, 0x00, 0x09, 0x01, 0x41, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(cut.bad);
    Pick whole;
    tablet::GETDIG(whole.x, whole.y, whole.button, whole.bad);
    ASSERT_FALSE(whole.bad);
    EXPECT_FLOAT_EQ(whole.x, 7);
    EXPECT_FLOAT_EQ(whole.y, 9 + 64);
    EXPECT_EQ(whole.button, 2);
    EXPECT_EQ(rt::serial_ring_count(), 5);   // the report after them
}

TEST_F(Reports, ShiftsGoEitherWayAndTheButtonIsShiftedToo) {
    binary_tablet();
    DIGDCM.x = {};
    piece(DIGDCM.x, 2, 2, 7, -2);   // bits 2 to 7 moved right by 2
    piece(DIGDCM.x, 3, 0, 3, 6);
    DIGDCM.button_byte = 5, DIGDCM.button_mask = tablet::bit_mask(4, 5), DIGDCM.button_shift = -4;
    const Pick p = next(bytes({0x40, 0xBD, 0x09, 0x00, 0x20}));
    ASSERT_FALSE(p.bad);
    EXPECT_FLOAT_EQ(p.x, (0xBC >> 2) + (0x09 << 6));
    EXPECT_EQ(p.button, 2);   // (0x20 & 0x30) >> 4 = 2
}

TEST_F(Reports, WithoutAHeaderMaskNothingCanBeRead) {
    binary_tablet();
    DIGDCM.header_mask = 0;
    port_.bring(bytes({0x41, 0x3F, 0x01, 0x05, 0x02}));
    Pick p;
    tablet::GETDIG(p.x, p.y, p.button, p.bad);
    EXPECT_TRUE(p.bad);
    EXPECT_EQ(port_.received.size(), 5u);
}

}  // namespace
