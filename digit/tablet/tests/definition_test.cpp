// Reading tablet definitions that are complete and sound: the blocks they
// fill, in either case of the keywords, the strings over several cards, and
// the strings sent at the start and the end. Faulty definitions end the
// run and are tried end to end with DIGIT.
#include <array>
#include <cctype>
#include <string>

#include "digit/tablet/blocks.h"
#include "digit/tablet/definition.h"
#include "runtime/serial.h"
#include "runtime/serial_memory.h"
#include "services/cards.h"
#include "services/parscm.h"
#include "services/tests/screen_fixture.h"

namespace {

using tablet::DIGDCM;

// Reads from the source tree under SUITE_SOURCE_DIR, so the values expected below are tied to the
// files in data/digit and have to change along with them.
std::string shipped(const std::string& name) {
    return testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/digit/" + name);
}

class Definition : public JobFolder {
protected:
    void SetUp() override {
        JobFolder::SetUp();
        // The blocks are globals that outlive a test, so a button or string from an earlier
        // definition could otherwise still stand in them.
        tablet::reset_blocks();
        svc::VOCBCM = {};
        for (const char* words : {"DIGDEF.CMD", "DIGASC.CMD", "DIGBIN.CMD"}) put(words, shipped(words));
    }

    // Reads the text as the file DIGITIZR; what the reader printed.
    std::string read(const std::string& definition) {
        put("DIGITIZR", definition);
        // The capture has to begin before the calls below, or their messages would be missing from
        // the result. A sound definition gives an empty string.
        CapturedOutput out(folder_ + "/screen.out");
        svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
        svc::CMNDIN(6, 13, "DIGDEF.CMD");
        // The numbers 6, 13 and 15 are those handed to PRSNIT and CMNDIN above and have to stay in
        // step with them.
        tablet::DIGDEF(6, 13, 15);
        return out.finish();
    }

    static std::string lower(std::string s) {
        // std::tolower is undefined for negative values other than EOF, so the character passes
        // through unsigned char first.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

// The blocks of one reading, to compare two readings field by field.
struct Blocks {
    // The variable DIGDCM hides the type of the same name, so the type can be named here only with
    // the word struct.
    struct DIGDCM format;
    std::string strings;
    std::array<std::string, tablet::kMaxButtons> texts;
    bool operator==(const Blocks&) const = default;
};
Blocks blocks() {
    // Copies the blocks, so one reading can be kept while the next overwrites them. The whole pool
    // is taken, not just the stretch in use, so leftover characters count as a difference too.
    return {DIGDCM, std::string(tablet::DSTRCM.pool.data(), tablet::DSTRCM.pool.size()), tablet::DBUTCM.texts};
}

TEST_F(Definition, TheShippedTextTablet) {
    EXPECT_EQ(read(shipped("TABLET.DEF")), "");
    EXPECT_EQ(DIGDCM.port, 13);
    // The line settings are held as indexes, not values: further down, 1200 baud gives 4, two stop
    // bits give 1 and seven bits give 0.
    EXPECT_EQ(DIGDCM.baud_index, 7);
    EXPECT_EQ(DIGDCM.parity_index, 0);
    EXPECT_EQ(DIGDCM.stop_index, 0);
    EXPECT_EQ(DIGDCM.length_index, 1);
    EXPECT_EQ(tablet::initialisation_string(), "\x1b%P\r");
    EXPECT_EQ(tablet::termination_string(), "\x1b%R\r");
    EXPECT_TRUE(DIGDCM.text_format);
    // Columns count from 1 and the button stands in column 13, the last, so the two terminators
    // are not part of the length.
    EXPECT_EQ(DIGDCM.record_length, 13);
    EXPECT_EQ(DIGDCM.x_first, 1);
    EXPECT_EQ(DIGDCM.x_last, 5);
    EXPECT_EQ(DIGDCM.y_first, 7);
    EXPECT_EQ(DIGDCM.y_last, 11);
    EXPECT_EQ(DIGDCM.button_first, 13);
    EXPECT_EQ(DIGDCM.button_last, 13);
    EXPECT_EQ(DIGDCM.terminators, 2);
    ASSERT_EQ(DIGDCM.buttons, 16);
    const std::string characters = "0123456789ABCDEF";
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(DIGDCM.button_numbers[static_cast<std::size_t>(k)], k);
        // Button texts are filled up with blanks to four characters: button 10 has "A   ".
        EXPECT_EQ(tablet::DBUTCM.texts[static_cast<std::size_t>(k)], std::string(1, characters[static_cast<std::size_t>(k)]) + "   ");
    }
}

TEST_F(Definition, TheShippedBinaryTablet) {
    EXPECT_EQ(read(shipped("TABLETB.DEF")), "");
    EXPECT_FALSE(DIGDCM.text_format);
    // Byte 1 is shared without overlap: 0x80 marks the header, 0x20 and 0x10 are the signs of Y
    // and X, and 0x0F holds the button.
    EXPECT_EQ(DIGDCM.header_mask, 0x80);
    EXPECT_EQ(DIGDCM.record_length, 5);
    ASSERT_EQ(DIGDCM.x.count, 2);
    EXPECT_EQ(DIGDCM.x.bytes[0], 2);
    EXPECT_EQ(DIGDCM.x.masks[0], 0x7F);
    EXPECT_EQ(DIGDCM.x.shifts[0], 0);
    EXPECT_EQ(DIGDCM.x.bytes[1], 3);
    EXPECT_EQ(DIGDCM.x.masks[1], 0x7F);
    // The second piece moves up by the seven bits of the first: bytes 5 and 1 give 5 + 128 = 133.
    EXPECT_EQ(DIGDCM.x.shifts[1], 7);
    ASSERT_EQ(DIGDCM.y.count, 2);
    EXPECT_EQ(DIGDCM.y.bytes[0], 4);
    EXPECT_EQ(DIGDCM.y.bytes[1], 5);
    EXPECT_EQ(DIGDCM.x_sign_byte, 1);
    EXPECT_EQ(DIGDCM.x_sign_mask, 0x10);
    EXPECT_EQ(DIGDCM.y_sign_byte, 1);
    EXPECT_EQ(DIGDCM.y_sign_mask, 0x20);
    EXPECT_EQ(DIGDCM.button_byte, 1);
    EXPECT_EQ(DIGDCM.button_mask, 0x0F);
    EXPECT_EQ(DIGDCM.button_shift, 0);
    ASSERT_EQ(DIGDCM.buttons, 16);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(DIGDCM.button_codes[static_cast<std::size_t>(k)], k);
}

TEST_F(Definition, KeywordsInLowerCaseReadAlike) {
    for (const char* name : {"TABLET.DEF", "TABLETB.DEF"}) {
        SetUp();
        read(shipped(name));
        const Blocks upper = blocks();
        // Without a fresh start the second reading could match merely because the values of the
        // first were still there.
        SetUp();
        EXPECT_EQ(read(lower(shipped(name))), "") << name;
        EXPECT_TRUE(blocks() == upper) << name;
    }
}

// The smallest text format used here: five columns and one button, number 1, whose text is code
// 49, the character "1".
const std::string kTextFormat =
    "ASCII_FORMAT\nLENGTH 5\nX_LOC 1 2\nY_LOC 3 4\nBUTTON_LOC 5 5\nDEF_BUTTON 1 49\nRECORD_END_CR\nEND_FORMAT\n";
const std::string kSettings = "BAUD_RATE 1200\nPARITY_EVEN\nSTOP_BITS 2\nBITS/CHAR 7\n";

TEST_F(Definition, AStringGoesOnOverTheCardsOfItsKeyword) {
    std::string codes1, codes2, want;
    for (int i = 0; i < 15; ++i) {
        codes1 += " " + std::to_string(65 + i);
        codes2 += " " + std::to_string(97 + i);
        want.push_back(static_cast<char>(65 + i));
    }
    for (int i = 0; i < 15; ++i) want.push_back(static_cast<char>(97 + i));
    EXPECT_EQ(read(kSettings + "INIT_STRING" + codes1 + "\nINIT_STRING" + codes2 + "\n" + kTextFormat + "END\n"), "");
    EXPECT_EQ(tablet::initialisation_string(), want);
    // Guards the expectation itself: two cards of 15 codes, A to O and a to o.
    EXPECT_EQ(want.size(), 30u);
    EXPECT_FALSE(DIGDCM.termination_present);
    EXPECT_EQ(DIGDCM.baud_index, 4);
    EXPECT_EQ(DIGDCM.parity_index, 2);
    EXPECT_EQ(DIGDCM.stop_index, 1);
    EXPECT_EQ(DIGDCM.length_index, 0);
}

TEST_F(Definition, AKeywordLaterStartsItsStringAnew) {
    const std::string text = kSettings + "TERM_STRING 84 49\nTERM_STRING 84 50\nINIT_STRING 65\n" + kTextFormat +
                             "INIT_STRING 66 67\nEND\n";
    EXPECT_EQ(read(text), "");
    EXPECT_EQ(tablet::termination_string(), "T1T2");
    EXPECT_EQ(tablet::initialisation_string(), "BC");
    // The later string stands after everything stored before it.
    EXPECT_EQ(DIGDCM.termination_start, 1);
    // Positions count from 1: T1T2 fills 1 to 4, the replaced "A" keeps 5, and "BC" takes 6 and 7.
    EXPECT_EQ(DIGDCM.initialisation_start, 6);
    EXPECT_EQ(DIGDCM.initialisation_end, 7);
}

TEST_F(Definition, ABinaryFormatWithoutSignsIsComplete) {
    const std::string text = kSettings +
                             "BINARY_FORMAT\nHEADER 6 6\nLENGTH 3\nX_LOC 2 0 5 0\nY_LOC 3 0 5 0\n"
                             "MORE_LOC 1 0 3 6\nBUTTON_LOC 1 4 5 -4\nDEF_BUTTON 1 1\nEND_FORMAT\nEND\n";
    EXPECT_EQ(read(text), "");
    // Bytes count from 1, so 0 is free to mean that no sign card was given.
    EXPECT_EQ(DIGDCM.x_sign_byte, 0);
    EXPECT_EQ(DIGDCM.y_sign_byte, 0);
    EXPECT_EQ(DIGDCM.x.count, 1);
    ASSERT_EQ(DIGDCM.y.count, 2);   // a continuation card adds to the card before
    EXPECT_EQ(DIGDCM.y.bytes[1], 1);
    // MORE_LOC 1 0 3 6 gives byte, first bit, last bit and shift: bits 0 to 3 make 1 + 2 + 4 + 8 =
    // 0x0F.
    EXPECT_EQ(DIGDCM.y.masks[1], 0x0F);
    EXPECT_EQ(DIGDCM.y.shifts[1], 6);
    EXPECT_EQ(DIGDCM.button_shift, -4);
    EXPECT_EQ(DIGDCM.button_mask, 0x30);
}

TEST_F(Definition, TheStringsAreSentAtTheStartAndTheEnd) {
    read(shipped("TABLET.DEF"));
    rt::MemorySerial port;
    rt::use_serial_device(&port);
    rt::RS232(DIGDCM.baud_index, DIGDCM.parity_index, DIGDCM.stop_index, DIGDCM.length_index);
    tablet::DIGNIT();
    EXPECT_EQ(port.sent, "\x1b%P\r");
    tablet::DIGTRM();
    // What is sent piles up in the port, so the first string is expected again before the second.
    EXPECT_EQ(port.sent, "\x1b%P\r\x1b%R\r");
    EXPECT_FALSE(rt::serial_started());
    EXPECT_EQ(port.restores, 1);
    // The port is a local object, so the serial layer has to let go of its address before the test
    // returns.
    rt::use_serial_device(nullptr);
}

TEST(BitMasks, FromFirstToLastBit) {
    EXPECT_EQ(tablet::bit_mask(0, 0), 0x0001);
    EXPECT_EQ(tablet::bit_mask(0, 6), 0x007F);
    EXPECT_EQ(tablet::bit_mask(4, 5), 0x0030);
    // The mask is a signed 16-bit value, so bit 15 alone is -32768. Without the cast it would be
    // compared with +32768 and differ.
    EXPECT_EQ(tablet::bit_mask(15, 15), static_cast<std::int16_t>(0x8000));
    EXPECT_EQ(tablet::bit_mask(0, 15), -1);
    // A first bit after the last gives an empty mask.
    EXPECT_EQ(tablet::bit_mask(5, 4), 0);
}

}  // namespace
