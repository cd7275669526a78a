// The tablet definition: the file found through the logical name DIGITIZR
// describes the tablet's serial settings, its initialisation and
// termination strings and how a report is built, either a text record with
// X, Y and the button in fixed columns or a binary record whose values are
// assembled from bit fields of several bytes. It is read card by card
// (keywords in any case) with three vocabularies, whose words are the
// installation's and whose slots bind:
//
// "DIGDEF.CMD" (14 slots): 1 baud rate (110 to 9600), 2 to 6 parity none,
//   odd, even, mark, space, 7 stop bits (1 or 2), 8 bits per character (7 or
//   8), 9 initialisation string and 10 termination string (character codes;
//   further cards of the slot continue it), 11 a text format follows, 12 a
//   binary format follows, 13 a keyword out of place, 14 the end.
// "DIGASC.CMD" (9 slots): 1 record length, 2 X columns, 3 Y columns,
//   4 button columns (first, last), 5 a button (its number, then the codes
//   of its text, at most 4), 6 and 7 one terminator, 8 two terminators,
//   9 the end of the format.
// "DIGBIN.CMD" (10 slots): 1 header bits (first, last), 2 record length,
//   3 X pieces and 5 Y pieces (groups of byte, first bit, last bit, shift),
//   4 X sign and 6 Y sign (byte, bit), 7 button field (byte, first bit,
//   last bit, shift), 8 a button (its number, its code), 9 more pieces for
//   the X or Y card before, 10 the end of the format.
//
// A card outside the bounds of the tables (record length, columns, field
// widths, byte and bit numbers, shifts, codes, the string pool, button
// texts) is refused with its message and nothing is stored from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tablet {

constexpr int kMaxButtons = 16;
constexpr int kMaxPieces = 10;
constexpr int kStringPoolSize = 80;
constexpr int kMaxRecordLength = 40;    // a report's characters or bytes
constexpr int kMaxFieldWidth = 10;      // a text report's X or Y field
constexpr int kButtonTextWidth = 4;
constexpr int kMaxShift = 31;           // a piece's shift, either way
constexpr int kMaxButtonShift = 15;

// The pieces of one coordinate of a binary report.
struct Pieces {
    std::array<std::int16_t, kMaxPieces> masks{};
    std::array<std::int16_t, kMaxPieces> shifts{};
    std::array<std::int16_t, kMaxPieces> bytes{};
    std::int16_t count = 0;
    bool operator==(const Pieces&) const = default;
};

struct DIGDCM {
    std::int16_t port = 0;          // handed to the serial routines, which serve COM1 whatever it holds
    std::int16_t baud_index = 0;
    std::int16_t stop_index = 0;
    std::int16_t length_index = 0;
    std::int16_t parity_index = 0;
    std::int16_t header_mask = 0;   // binary: the bits that mark the first byte of a report
    bool termination_present = false;
    bool initialisation_present = false;
    std::int16_t initialisation_start = 0, initialisation_end = 0;   // pool positions from 1
    std::int16_t termination_start = 0, termination_end = 0;
    bool text_format = false;
    std::int16_t x_first = 0, x_last = 0;            // text: columns from 1
    std::int16_t y_first = 0, y_last = 0;
    std::int16_t button_first = 0, button_last = 0;
    std::array<std::int16_t, kMaxButtons> button_numbers{};   // what each defined button reports
    std::array<std::int16_t, kMaxButtons> button_codes{};     // binary: its code in the record
    Pieces x;
    Pieces y;
    std::int16_t button_mask = 0, button_shift = 0, button_byte = 0;
    std::int16_t buttons = 0;       // defined buttons, 0 to 16
    std::int16_t record_length = 0;
    std::int16_t x_sign_mask = 0, x_sign_byte = 0;   // byte 0: no sign bit
    std::int16_t y_sign_mask = 0, y_sign_byte = 0;
    std::int16_t terminators = 0;   // text: 1 or 2 characters end a record
    // Field by field: the padding between the fields holds no value.
    bool operator==(const DIGDCM&) const = default;
};
extern struct DIGDCM DIGDCM;

// The initialisation string and then the termination string.
struct DSTRCM {
    std::array<char, kStringPoolSize> pool = blank_pool();
    int next = 1;  // the next free position of the pool, from 1

    static std::array<char, kStringPoolSize> blank_pool() {
        std::array<char, kStringPoolSize> p;
        p.fill(' ');
        return p;
    }
};
extern struct DSTRCM DSTRCM;

// The text each defined button shows in a text report.
struct DBUTCM {
    std::array<std::string, kMaxButtons> texts = blank_texts();

    static std::array<std::string, kMaxButtons> blank_texts() {
        std::array<std::string, kMaxButtons> t;
        t.fill(std::string(kButtonTextWidth, ' '));
        return t;
    }
};
extern struct DBUTCM DBUTCM;

// The mask of the bits first to last (0 to 15 from the least significant).
std::int16_t bit_mask(int first, int last);

// The code that the button field of a binary report gives for the byte it
// stands in: the byte masked and shifted.
std::int16_t button_code(std::int32_t byte);

// Sets up the card reader on the definition unit, loads "DIGDEF.CMD", reads
// the definition, starts the port with its settings and sends the
// initialisation string. From then on the termination string is sent and
// the port restored at every end of the run.
void OPNDIG(std::int16_t message_unit, std::int16_t vocabulary_unit, std::int16_t definition_unit);

// Reads the definition file into DIGDCM, DSTRCM and DBUTCM. No file ends the
// run; a faulty card is reported and the definition then ends with message
// 26, whose severity decides whether the run ends there.
void DIGDEF(std::int16_t message_unit, std::int16_t vocabulary_unit, std::int16_t definition_unit);

// A text or a binary format block; error when a card was faulty or an item
// is missing.
void DDFASC(std::int16_t message_unit, std::int16_t vocabulary_unit, bool& error);
void DDFBIN(std::int16_t message_unit, std::int16_t vocabulary_unit, bool& error);

// The pieces of the X or Y card in hand (keyword, values, count) and of the
// continuation cards after it. On return the card after them is in hand:
// keyword is its slot (0 when the reader refused it), values and count are
// its own.
void DDFXLC(std::int16_t& keyword, std::span<float> values, std::int16_t& count, std::int16_t maximum, bool& error);
void DDFYLC(std::int16_t& keyword, std::span<float> values, std::int16_t& count, std::int16_t maximum, bool& error);

// Sends the initialisation string, when there is one.
void DIGNIT();
// Sends the termination string, when there is one, and restores the port.
void DIGTRM();

// The strings as the pool holds them (empty when absent).
std::string initialisation_string();
std::string termination_string();

}  // namespace tablet
