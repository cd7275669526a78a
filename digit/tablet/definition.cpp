// Reading the tablet definition, starting the port with it, and the strings
// sent at the start and at the end.
#include "digit/tablet/definition.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "digit/tablet/comm.h"
#include "runtime/serial.h"
#include "runtime/stop.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/messages.h"
#include "services/parscm.h"
#include "services/strings.h"

namespace tablet {

// The string positions kept here count from 1 and point into DSTRCM.pool, so the two blocks must
// be renewed together, as DIGDEF does.
struct DIGDCM DIGDCM;
// One pool holds both the initialisation and the termination string. The member next is the
// position, from 1, of the first free character, so next - 1 characters are in use.
struct DSTRCM DSTRCM;
// A text belongs to the button number at the same index in DIGDCM.button_numbers, and only indexes
// below DIGDCM.buttons count.
struct DBUTCM DBUTCM;

namespace {

// Numbers a definition card may hold: an 80-column card holds at most 40.
constexpr std::int16_t kMaxValues = 40;

// Message numbers of the message file.
enum Message : std::int16_t {
    kDefinitionFaulty = 26,
    kOneValue = 27,
    kTwoValues = 28,
    kFourValues = 30,
    kButtonValues = 33,
    kContinuationOutOfPlace = 42,
    kGroupsOfFour = 54,
    kTooManyButtons = 69,
    kStopBits = 70,
    kBitsPerCharacter = 72,
    kTooManyPieces = 73,
    kItemMissing = 74,
    kBaudRate = 75,
    kStringCodes = 76,
    kKeywordOutOfPlace = 111,
    kNoDefinition = 153,
};

// The meaning of a keyword number depends on the vocabulary last given to CMNDIN: 9 is the
// initialisation string while DIGDEF reads, but a continuation card while DDFBIN reads. Only the
// first count entries of values belong to the card.
struct Card {
    std::int16_t keyword = 0;
    std::int16_t count = 0;
    std::array<float, kMaxValues> values{};
    bool error = false;
};

void read_card(Card& c) { svc::ARDCRD(c.keyword, c.count, c.values, kMaxValues, c.error); }

// The cards of a block, one in hand at a time. A card read ahead by a
// reader of several cards is kept in hand for the next turn.
struct Cards {
    Card card;
    bool in_hand = false;
    // The next card; false (and error set) when the reader refused it.
    bool next(bool& error) {
        // A card kept in hand is used up here instead of reading another. It may be one that the
        // reader refused, and its error is then reported now.
        if (!in_hand) read_card(card);
        in_hand = false;
        if (!card.error) return true;
        // The flag is set here but not cleared, so one refused card marks the whole block while
        // its reading goes on.
        error = true;
        return false;
    }
};

void message(std::int16_t number, std::string_view routine, std::string_view text = "", std::int16_t integer = 0) {
    svc::ERROR(number, routine, text, 0.0f, integer);
}

// The value truncated to a whole number, when that lies in [low, high].
bool whole(float value, int low, int high, int& result) {
    // The fraction goes before the range is tested, so 15.9 passes as 15 and -0.5 passes as 0
    // where 0 is allowed. The negated test also refuses a NaN, and the conversion to int is
    // reached only by values that fit. On refusal the result is left alone.
    const float t = std::trunc(value);
    if (!(t >= static_cast<float>(low) && t <= static_cast<float>(high))) return false;
    result = static_cast<int>(t);
    return true;
}

// A number for a message's integer argument, held at the 16-bit range.
std::int16_t message_integer(float value) {
    // A rate of 40000 is shown as 32767, since converting it directly would not fit 16 bits. A NaN
    // fails the first comparison and comes out as -32768.
    const float t = std::trunc(value);
    if (!(t > -32768.0f)) return -32768;
    if (!(t < 32767.0f)) return 32767;
    return static_cast<std::int16_t>(t);
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// Appends the card's codes to the pool and moves the string's end; nothing
// when a code lies outside 0 to 255 or the pool has no room for them all.
bool append_codes(const Card& card, std::int16_t& end) {
    // Characters already in use plus those of the card must not pass the pool's size; equality is
    // allowed and fills the pool.
    if (DSTRCM.next - 1 + card.count > kStringPoolSize) return false;
    // All codes are checked before the first is stored, so a card with one bad code leaves the
    // pool, next and end unchanged.
    std::array<int, kMaxValues> codes{};
    for (int i = 0; i < card.count; ++i)
        if (!whole(card.values[static_cast<std::size_t>(i)], 0, 255, codes[static_cast<std::size_t>(i)]))
            return false;
    for (int i = 0; i < card.count; ++i) {
        DSTRCM.pool[static_cast<std::size_t>(DSTRCM.next - 1)] = static_cast<char>(codes[static_cast<std::size_t>(i)]);
        // The end is the position of the last character stored. With next at 1, a card of 27, 65,
        // 13 fills positions 1 to 3 and leaves end at 3 and next at 4.
        end = i16(DSTRCM.next);
        ++DSTRCM.next;
    }
    return true;
}

// Both ends are included: start 4 and end 6 give three characters from offset 3. A string whose
// cards held no codes has its end one before its start and comes back empty.
std::string pooled(bool present, std::int16_t start, std::int16_t end) {
    if (!present || start < 1 || end < start || end > kStringPoolSize) return {};
    return std::string(DSTRCM.pool.data() + (start - 1), static_cast<std::size_t>(end - start + 1));
}

// Items a block must give, by name; the names are those of the messages.
template <std::size_t N>
struct Required {
    // The names are in the order of the enum that each reader declares beside its Required,
    // because that enum indexes both arrays. Changing one order means changing the other.
    std::array<std::string_view, N> names;
    // The readers mark most items as soon as their card is seen, before its values are checked. A
    // faulty card then gets its own message and is not reported as missing too.
    std::array<bool, N> given{};
    // Message 74 for each item missing; true when one was.
    bool report_missing(std::string_view routine) const {
        bool missing = false;
        for (std::size_t i = 0; i < N; ++i) {
            if (given[i]) continue;
            message(kItemMissing, routine, names[i]);
            missing = true;
        }
        return missing;
    }
};

// Columns first to last of a text report, both within the record.
bool columns(const Card& c, int widest, std::int16_t& first, std::int16_t& last) {
    // Both columns count, so 5 to 10 is a field six wide. The caller's first and last are written
    // only when the whole card is accepted.
    int a = 0, b = 0;
    if (c.count != 2 || !whole(c.values[0], 1, kMaxRecordLength, a) || !whole(c.values[1], 1, kMaxRecordLength, b) ||
        a > b || b - a + 1 > widest)
        return false;
    first = i16(a);
    last = i16(b);
    return true;
}

// A bit range first to last.
bool bit_range(float first, float last, int& a, int& b) {
    // Bits are numbered from 0, the lowest, to 15. A range of one bit, with first equal to last,
    // is allowed.
    return whole(first, 0, 15, a) && whole(last, 0, 15, b) && a <= b;
}

// Adds the card's groups of four (byte, first bit, last bit, shift) to the
// pieces; nothing when a group lies outside the bounds.
void add_groups(Pieces& p, std::string_view name, std::string_view routine, std::span<const float> values,
                std::int16_t count, bool& error) {
    // Eight values describe two pieces; six would leave half a group, and the card is refused
    // before any group is looked at.
    if (count % 4 != 0) {
        message(kGroupsOfFour, routine, name);
        error = true;
        return;
    }
    // This first pass only checks. A card whose second group is bad therefore does not leave its
    // first group among the pieces.
    for (int g = 0; g + 3 < count; g += 4) {
        const auto at = [&](int i) { return values[static_cast<std::size_t>(g + i)]; };
        int byte = 0, a = 0, b = 0, shift = 0;
        if (!whole(at(0), 1, kMaxRecordLength, byte) || !bit_range(at(1), at(2), a, b) ||
            !whole(at(3), -kMaxShift, kMaxShift, shift)) {
            message(kGroupsOfFour, routine, name);
            error = true;
            return;
        }
    }
    for (int g = 0; g + 3 < count; g += 4) {
        if (p.count >= kMaxPieces) {
            message(kTooManyPieces, routine, name);
            error = true;
            return;
        }
        int byte = 0, a = 0, b = 0, shift = 0;
        // The results of these calls are not tested, because the first pass accepted the same
        // values; they are repeated for the conversion alone.
        whole(values[static_cast<std::size_t>(g)], 1, kMaxRecordLength, byte);
        bit_range(values[static_cast<std::size_t>(g + 1)], values[static_cast<std::size_t>(g + 2)], a, b);
        whole(values[static_cast<std::size_t>(g + 3)], -kMaxShift, kMaxShift, shift);
        const auto k = static_cast<std::size_t>(p.count);
        p.bytes[k] = i16(byte);
        // The bit range is stored as a mask: the group 3, 0, 6, 7 becomes byte 3, mask 127 and
        // shift 7.
        p.masks[k] = bit_mask(a, b);
        p.shifts[k] = i16(shift);
        ++p.count;
    }
}

// DDFXLC and DDFYLC: the card in hand, then its continuation cards.
void read_pieces(Pieces& p, std::string_view name, std::string_view routine, std::int16_t& keyword,
                 std::span<float> values, std::int16_t& count, std::int16_t maximum, bool& error) {
    error = false;
    for (;;) {
        // An error in one card does not end the loop, so the continuation cards after it are still
        // consumed here and do not turn up as out of place in DDFBIN.
        add_groups(p, name, routine, values, count, error);
        bool refused = false;
        svc::ARDCRD(keyword, count, values, maximum, refused);
        if (refused) {
            error = true;
            // Keyword 0 tells the caller that no usable card is left in hand. Without it the
            // caller would handle the refused card as if it had been read properly.
            keyword = 0;
            return;
        }
        // Keyword 9 is the continuation card of the binary vocabulary. Another keyword leaves its
        // card in the caller's variables, to be handled next.
        if (keyword != 9 || svc::PARSCM.at_end) return;
    }
}

// Buttons defined in the block so far; message 69 when it has all 16.
bool room_for_button(std::string_view routine, bool& error) {
    if (DIGDCM.buttons < kMaxButtons) return true;
    // The message carries the number the refused button would have had, which is 17 when all 16
    // are defined.
    message(kTooManyButtons, routine, "", i16(DIGDCM.buttons + 1));
    error = true;
    return false;
}

// The record length of either format, 1 to 40; false when refused.
bool record_length_card(const Card& card, std::string_view routine, bool& error) {
    int n = 0;
    if (card.count != 1 || !whole(card.values[0], 1, kMaxRecordLength, n)) {
        message(kOneValue, routine, "LENGTH");
        error = true;
        return false;
    }
    DIGDCM.record_length = i16(n);
    return true;
}

// Whether some byte of a binary report gives the code in the button field.
bool button_code_possible(std::int16_t code) {
    // The field's mask and shift must already be in DIGDCM. With mask 3 and shift 0 the bytes
    // yield only the codes 0 to 3, so a button defined with code 5 is not possible.
    for (int byte = 0; byte <= 255; ++byte)
        if (button_code(byte) == code) return true;
    return false;
}

// The end of a format block: a missing item is an error, and any error
// gives message 26.
void block_end(bool missing, std::string_view routine, bool& error) {
    // The error goes back to DIGDEF, which then leaves the record format unmarked.
    if (missing) error = true;
    if (error) message(kDefinitionFaulty, routine, "DIGITIZER DEFINITION");
}

// Whether a byte of a binary report lies within its record.
bool in_record(std::int16_t byte) { return byte <= DIGDCM.record_length; }

// Sends the termination string as the run ends otherwise than through
// DIGTRM (the stop, Ctrl-Break): one try a character, never waiting long.
void send_termination_at_end() {
    if (!rt::serial_started() || !DIGDCM.termination_present) return;
    const std::int16_t start = DIGDCM.termination_start, end = DIGDCM.termination_end;
    // These bounds keep the loop inside the pool. An end before the start needs no test, since the
    // loop then runs zero times.
    if (start < 1 || end > kStringPoolSize) return;
    // The cast to an unsigned byte gives codes above 127 back as they were on the card, whether
    // char is signed or not. The first character that does not go ends the sending, so a silent
    // line cannot hold up the exit once per character.
    for (int p = start; p <= end; ++p)
        if (!rt::serial_send_at_end(static_cast<std::uint8_t>(DSTRCM.pool[static_cast<std::size_t>(p - 1)]))) return;
}

}  // namespace

// Mask first, then shift: with mask 3 and shift 0 the byte 65 gives code 1. The mask goes through
// an unsigned type so that bit 15 is not extended into the higher bits of the 32-bit value.
std::int16_t button_code(std::int32_t byte) {
    const auto kept = static_cast<std::int16_t>(byte & static_cast<std::uint16_t>(DIGDCM.button_mask));
    return svc::ILS(kept, DIGDCM.button_shift);
}

// Bits 4 to 6 give 16 + 32 + 64 = 112. Ends outside 0 to 15 are drawn in, and a first bit above
// the last gives 0. Bit 15 is the sign bit of the result, so the full range 0 to 15 returns -1.
std::int16_t bit_mask(int first, int last) {
    unsigned mask = 0;
    for (int b = std::max(first, 0); b <= std::min(last, 15); ++b) mask |= 1u << b;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(mask));
}

std::string initialisation_string() {
    return pooled(DIGDCM.initialisation_present, DIGDCM.initialisation_start, DIGDCM.initialisation_end);
}

std::string termination_string() {
    return pooled(DIGDCM.termination_present, DIGDCM.termination_start, DIGDCM.termination_end);
}

// The order is fixed: the vocabulary must be set before the definition is read, the definition
// gives the settings the port is started with, and the port must be started before DIGNIT can
// send.
void OPNDIG(std::int16_t message_unit, std::int16_t vocabulary_unit, std::int16_t definition_unit) {
    svc::PRSNIT(definition_unit, 0, false, message_unit, 1, 2, 3);
    svc::CMNDIN(message_unit, vocabulary_unit, "DIGDEF.CMD");
    DIGDEF(message_unit, vocabulary_unit, definition_unit);
    bool failed = true;
    CMMNIT(DIGDCM.port, DIGDCM.baud_index, DIGDCM.parity_index, DIGDCM.stop_index, DIGDCM.length_index, failed);
    if (failed) rt::stop("***ERROR*** the serial settings of the tablet definition are out of range", false);
    static bool end_step_added = false;  // given to the process's exit once; the resets keep it
    if (!end_step_added) {
        // The step is added before DIGNIT sends anything, so a run that ends while the
        // initialisation string is still waiting to go already has it.
        rt::add_end_step(send_termination_at_end);
        end_step_added = true;
    }
    DIGNIT();
}

void DIGDEF(std::int16_t message_unit, std::int16_t vocabulary_unit, std::int16_t definition_unit) {
    constexpr std::string_view routine = "DIGDEF";
    bool failed = false;
    svc::TXOPEN(definition_unit, "DIGITIZR", false, false, failed);
    if (failed) {
        message(kNoDefinition, routine, "DIGITIZR");
        rt::stop("*** SEVERE ERROR *** execution terminated", false);
    }
    // The pool is emptied together with both present flags. A flag left over from an earlier
    // definition would point at positions that no longer hold its string.
    DSTRCM = {};
    DIGDCM.initialisation_present = false;
    DIGDCM.termination_present = false;
    DIGDCM.port = vocabulary_unit;
    // The order here is that of the names in required below.
    enum { kBaud, kParity, kStop, kBits, kFormat };
    Required<5> required{{"BAUD_RATE", "PARITY", "STOP_BITS", "BITS/CHAR", "RECORD FORMAT"}};

    bool error = false;
    Cards cards;
    Card& card = cards.card;
    for (bool done = false; !done;) {
        // A refused card is passed over and the reading goes on, so one run can report several
        // faults of the definition.
        if (!cards.next(error)) continue;
        int n = 0;
        switch (card.keyword) {
            case 1: {
                required.given[kBaud] = true;
                if (card.count != 1) {
                    message(kOneValue, routine, "BAUD");
                    error = true;
                    break;
                }
                // Rounding lets a card value slightly off a whole number still match its rate, as
                // 9600.2 matches 9600. The settings hold the position in the driver's table,
                // counted from 0, and not the rate itself.
                const float rate = std::round(card.values[0]);
                const auto found = std::find_if(rt::kSerialBaudRates.begin(), rt::kSerialBaudRates.end(),
                                                [&](int r) { return static_cast<float>(r) == rate; });
                if (found == rt::kSerialBaudRates.end()) {
                    message(kBaudRate, routine, "", message_integer(rate));
                    error = true;
                } else {
                    DIGDCM.baud_index = i16(static_cast<int>(found - rt::kSerialBaudRates.begin()));
                }
                break;
            }
            case 2: case 3: case 4: case 5: case 6:
                required.given[kParity] = true;
                // Keywords 2 to 6 become the indexes 0 to 4, which is the range CMMNIT accepts for
                // parity.
                DIGDCM.parity_index = i16(card.keyword - 2);
                break;
            case 7:
            case 8: {
                // Stop bits 1 or 2, bits per character 7 or 8: index 0 or 1.
                const bool stop = card.keyword == 7;
                // Taking away the lowest allowed value gives the index: one stop bit is 1 - 1 = 0,
                // and eight bits per character are 8 - 7 = 1.
                const int low = stop ? 1 : 7;
                required.given[stop ? kStop : kBits] = true;
                if (card.count != 1) {
                    message(kOneValue, routine, stop ? "STOP" : "BITS/CHAR");
                    error = true;
                } else if (!whole(card.values[0], low, low + 1, n)) {
                    message(stop ? kStopBits : kBitsPerCharacter, routine, "", message_integer(card.values[0]));
                    error = true;
                } else {
                    (stop ? DIGDCM.stop_index : DIGDCM.length_index) = i16(n - low);
                }
                break;
            }
            case 9:
            case 10: {
                // A string goes on over the cards of its keyword that follow;
                // the same keyword later starts it anew.
                const std::int16_t slot = card.keyword;
                const bool initialisation = slot == 9;
                std::int16_t& start = initialisation ? DIGDCM.initialisation_start : DIGDCM.termination_start;
                std::int16_t& end = initialisation ? DIGDCM.initialisation_end : DIGDCM.termination_end;
                (initialisation ? DIGDCM.initialisation_present : DIGDCM.termination_present) = true;
                start = i16(DSTRCM.next);
                // An end one before the start stands for an empty string until append_codes moves
                // it. With next at 4 the start is 4 and the end 3.
                end = i16(DSTRCM.next - 1);
                // The card in hand is the first of the string, so its codes are stored before
                // another card is read.
                do {
                    if (!append_codes(card, end)) {
                        message(kStringCodes, routine, initialisation ? "INIT_STRING" : "TERM_STRING");
                        error = true;
                    }
                    read_card(card);
                } while (!card.error && card.keyword == slot && !svc::PARSCM.at_end);
                // The loop stops only after reading one card beyond the string. Keeping it in hand
                // hands it to the next turn, and without this line that card would be lost. A
                // refused card is kept too, so that next reports it.
                cards.in_hand = true;
                break;
            }
            case 11:
            case 12: {
                bool block_error = false;
                if (card.keyword == 11) {
                    DDFASC(message_unit, vocabulary_unit, block_error);
                } else {
                    DDFBIN(message_unit, vocabulary_unit, block_error);
                }
                // The block reader has put its own vocabulary in place. The definition's must come
                // back before the next card is read, or its keywords would be looked up among
                // those of the format.
                svc::CMNDIN(message_unit, vocabulary_unit, "DIGDEF.CMD");
                // Unlike the other items, the format counts as given only when its block had no
                // error, so a faulty block is also reported as a missing RECORD FORMAT.
                if (!block_error) required.given[kFormat] = true;
                break;
            }
            case 13:
                message(kKeywordOutOfPlace, routine);
                error = true;
                break;
            case 14:
                done = true;
                break;
            default:
                break;
        }
    }
    // The definition was only read: a failed close loses nothing.
    svc::FLCLOS(definition_unit, "DIGITIZR", false, failed);
    // Called for its messages as well as its result: the missing items are named one by one before
    // the closing message 26.
    const bool missing = required.report_missing(routine);
    if (missing || error) message(kDefinitionFaulty, routine, "DIGITIZER DEFINITION");
}

void DDFASC(std::int16_t message_unit, std::int16_t vocabulary_unit, bool& error) {
    constexpr std::string_view routine = "DDFASC";
    DIGDCM.text_format = true;
    // The count starts anew, so the buttons of a format block read earlier are replaced and not
    // added to.
    DIGDCM.buttons = 0;
    error = false;
    svc::CMNDIN(message_unit, vocabulary_unit, "DIGASC.CMD");
    enum { kLength, kX, kY, kButton, kDefButton, kRecordEnd };
    Required<6> required{{"LENGTH", "X_LOC", "Y_LOC", "BUTTON_LOC", "DEF_BUTTON", "RECORD END"}};

    Cards cards;
    const Card& card = cards.card;
    // The fields are held to the record length only when it was taken.
    bool length_taken = false;
    for (bool done = false; !done;) {
        if (!cards.next(error)) continue;
        // Such a card gets no message of its own here; it sets the error, and message 26 at the
        // end of the block follows from that.
        if (card.keyword < 1 || card.keyword > 9) {
            error = true;
            continue;
        }
        switch (card.keyword) {
            case 1:
                required.given[kLength] = true;
                length_taken = record_length_card(card, routine, error);
                break;
            case 2:
            case 3:
            case 4: {
                static constexpr std::string_view names[] = {"X_LOC", "Y_LOC", "BUTTON_LOC"};
                const int which = card.keyword - 2;
                // This sum relies on X, Y and button standing next to each other in the enum, in
                // the order of keywords 2, 3 and 4.
                required.given[static_cast<std::size_t>(kX + which)] = true;
                std::int16_t& first = which == 0 ? DIGDCM.x_first : which == 1 ? DIGDCM.y_first : DIGDCM.button_first;
                std::int16_t& last = which == 0 ? DIGDCM.x_last : which == 1 ? DIGDCM.y_last : DIGDCM.button_last;
                // The button field may span the whole record, while a coordinate is held to
                // kMaxFieldWidth columns.
                if (!columns(card, which == 2 ? kMaxRecordLength : kMaxFieldWidth, first, last)) {
                    message(kTwoValues, routine, names[which]);
                    error = true;
                }
                break;
            }
            case 5: {
                required.given[kDefButton] = true;
                int number = 0;
                std::string text;
                // The first value is the button's number and the others are the character codes of
                // its text: 1, 65, 49 defines button 1 with the text "A1". At least one code is
                // needed.
                bool fits = card.count >= 2 && card.count - 1 <= kButtonTextWidth &&
                            whole(card.values[0], -32768, 32767, number);
                for (int i = 1; fits && i < card.count; ++i) {
                    int code = 0;
                    fits = whole(card.values[static_cast<std::size_t>(i)], 0, 255, code);
                    text.push_back(static_cast<char>(code));
                }
                // Asked before the values are judged, so a card beyond the last free place gets
                // message 69 and not also the one about its values.
                if (card.count >= 2 && !room_for_button(routine, error)) break;
                if (!fits) {
                    message(kButtonValues, routine, "DEF_BUTTON");
                    error = true;
                } else {
                    const auto k = static_cast<std::size_t>(DIGDCM.buttons);
                    DIGDCM.button_numbers[k] = i16(number);
                    // Texts are stored blank-filled to one width, so a short text such as "A1"
                    // takes the same room as a long one.
                    text.resize(kButtonTextWidth, ' ');
                    DBUTCM.texts[k] = text;
                    ++DIGDCM.buttons;
                }
                break;
            }
            case 6:
            case 7:
                required.given[kRecordEnd] = true;
                DIGDCM.terminators = 1;
                break;
            case 8:
                required.given[kRecordEnd] = true;
                // With two terminators CMMIN also takes the byte after the first one. With the
                // count at 1 that byte would be left to open the next record.
                DIGDCM.terminators = 2;
                break;
            // Only keyword 9 gets here, as the range test above turned the others away; it closes
            // the block.
            default:
                done = true;
                break;
        }
    }
    // Every field within the record.
    if (length_taken) {
        const struct {
            std::size_t item;
            std::int16_t last;
            std::string_view name;
        } fields[] = {{kX, DIGDCM.x_last, "X_LOC"}, {kY, DIGDCM.y_last, "Y_LOC"},
                      {kButton, DIGDCM.button_last, "BUTTON_LOC"}};
        // Done after the reading because the LENGTH card may come after the fields. With a length
        // of 12, a field ending in column 13 is refused. A field that had no card is left to
        // report_missing.
        for (const auto& f : fields) {
            if (required.given[f.item] && f.last > DIGDCM.record_length) {
                message(kTwoValues, routine, f.name);
                error = true;
            }
        }
    }
    block_end(required.report_missing(routine), routine, error);
}

void DDFBIN(std::int16_t message_unit, std::int16_t vocabulary_unit, bool& error) {
    constexpr std::string_view routine = "DDFBIN";
    DIGDCM.text_format = false;
    DIGDCM.buttons = 0;
    // Cards add to the pieces instead of replacing them, so both lists must be empty before the
    // block is read.
    DIGDCM.x = {};
    DIGDCM.y = {};
    // The sign cards are not among the required items. Byte 0 stands for none given, and it passes
    // the record check below because 0 is below any length.
    DIGDCM.x_sign_byte = DIGDCM.y_sign_byte = 0;
    DIGDCM.x_sign_mask = DIGDCM.y_sign_mask = 0;
    error = false;
    svc::CMNDIN(message_unit, vocabulary_unit, "DIGBIN.CMD");
    enum { kHeader, kLength, kX, kY, kButton, kDefButton };
    Required<6> required{{"HEADER", "LENGTH", "X_LOC", "Y_LOC", "BUTTON_LOC", "DEF_BUTTON"}};

    Cards cards;
    Card& card = cards.card;
    // The bytes are held to the record length only when it was taken; the
    // button codes to the button field only when it was.
    bool length_taken = false, button_field_taken = false;
    for (bool done = false; !done;) {
        if (!cards.next(error)) continue;
        int a = 0, b = 0, n = 0;
        switch (card.keyword) {
            case 1:
                required.given[kHeader] = true;
                if (card.count != 2 || !bit_range(card.values[0], card.values[1], a, b)) {
                    message(kTwoValues, routine, "HEADER");
                    error = true;
                } else {
                    DIGDCM.header_mask = bit_mask(a, b);
                }
                break;
            case 2:
                required.given[kLength] = true;
                length_taken = record_length_card(card, routine, error);
                break;
            case 3:
            case 5: {
                bool pieces_error = false;
                // The keyword is tested before the call because DDFXLC and DDFYLC overwrite the
                // card with the one that follows the pieces.
                if (card.keyword == 3) {
                    required.given[kX] = true;
                    DDFXLC(card.keyword, card.values, card.count, kMaxValues, pieces_error);
                } else {
                    required.given[kY] = true;
                    DDFYLC(card.keyword, card.values, card.count, kMaxValues, pieces_error);
                }
                if (pieces_error) error = true;
                // The card after the pieces has already been read and must be handled on the next
                // turn. Keyword 0 means it was refused; that error is already noted, and a new
                // card is read instead.
                cards.in_hand = card.keyword != 0;
                break;
            }
            case 4:
            case 6: {
                const bool x = card.keyword == 4;
                // The second value is a single bit, so the mask built from it has one bit set: bit
                // 6 gives 64.
                if (card.count != 2 || !whole(card.values[0], 0, kMaxRecordLength, n) ||
                    !whole(card.values[1], 0, 15, a)) {
                    message(kTwoValues, routine, x ? "X_SIGN" : "Y_SIGN");
                    error = true;
                } else {
                    (x ? DIGDCM.x_sign_byte : DIGDCM.y_sign_byte) = i16(n);
                    (x ? DIGDCM.x_sign_mask : DIGDCM.y_sign_mask) = bit_mask(a, a);
                }
                break;
            }
            case 7: {
                required.given[kButton] = true;
                int shift = 0;
                if (card.count != 4 || !whole(card.values[0], 1, kMaxRecordLength, n) ||
                    !bit_range(card.values[1], card.values[2], a, b) ||
                    !whole(card.values[3], -kMaxButtonShift, kMaxButtonShift, shift)) {
                    message(kFourValues, routine, "BUTTON_LOC");
                    error = true;
                } else {
                    DIGDCM.button_byte = i16(n);
                    DIGDCM.button_mask = bit_mask(a, b);
                    DIGDCM.button_shift = i16(shift);
                    // Set only for an accepted card, because the check of the button codes needs a
                    // valid mask and shift.
                    button_field_taken = true;
                }
                break;
            }
            case 8: {
                required.given[kDefButton] = true;
                // Here a button is a pair, its number and the code its field yields. Whether the
                // field can yield that code is checked after the whole block is read.
                if (card.count != 2 || !whole(card.values[0], -32768, 32767, a) ||
                    !whole(card.values[1], -32768, 32767, b)) {
                    message(kTwoValues, routine, "DEF_BUTTON");
                    error = true;
                } else if (room_for_button(routine, error)) {
                    const auto k = static_cast<std::size_t>(DIGDCM.buttons);
                    DIGDCM.button_numbers[k] = i16(a);
                    DIGDCM.button_codes[k] = i16(b);
                    ++DIGDCM.buttons;
                }
                break;
            }
            // Continuation cards that follow X_LOC or Y_LOC are consumed by read_pieces, so one
            // that arrives here stands after some other card.
            case 9:
                message(kContinuationOutOfPlace, routine);
                error = true;
                break;
            case 10:
                done = true;
                break;
            default:
                break;
        }
    }
    // Every byte named within the record.
    if (length_taken) {
        const auto pieces_within = [](const Pieces& p) {
            for (int i = 0; i < p.count; ++i)
                if (!in_record(p.bytes[static_cast<std::size_t>(i)])) return false;
            return true;
        };
        // The results are all worked out first and reported afterwards, so each field outside the
        // record gets its own message.
        const struct {
            bool within;
            std::int16_t number;
            std::string_view name;
        } checks[] = {{pieces_within(DIGDCM.x), kGroupsOfFour, "X_LOC"},
                      {pieces_within(DIGDCM.y), kGroupsOfFour, "Y_LOC"},
                      {in_record(DIGDCM.x_sign_byte), kTwoValues, "X_SIGN"},
                      {in_record(DIGDCM.y_sign_byte), kTwoValues, "Y_SIGN"},
                      {in_record(DIGDCM.button_byte), kFourValues, "BUTTON_LOC"}};
        for (const auto& c : checks) {
            if (c.within) continue;
            message(c.number, routine, c.name);
            error = true;
        }
    }
    // A button whose code the button field can never hold would never be
    // reported: its card is refused.
    if (button_field_taken) {
        // This waits for the end of the block because BUTTON_LOC may come after the buttons it
        // applies to.
        for (int i = 0; i < DIGDCM.buttons; ++i) {
            if (button_code_possible(DIGDCM.button_codes[static_cast<std::size_t>(i)])) continue;
            message(kTwoValues, routine, "DEF_BUTTON");
            error = true;
        }
    }
    block_end(required.report_missing(routine), routine, error);
}

// On return the keyword, values and count are those of the card after the last continuation, or
// the keyword is 0 when that card was refused. Pieces are added to those already there.
void DDFXLC(std::int16_t& keyword, std::span<float> values, std::int16_t& count, std::int16_t maximum, bool& error) {
    read_pieces(DIGDCM.x, "X_LOC", "DDFXLC", keyword, values, count, maximum, error);
}

void DDFYLC(std::int16_t& keyword, std::span<float> values, std::int16_t& count, std::int16_t maximum, bool& error) {
    read_pieces(DIGDCM.y, "Y_LOC", "DDFYLC", keyword, values, count, maximum, error);
}

// The port must have been started, and the call returns only when the whole string has gone,
// however long the tablet keeps it waiting.
void DIGNIT() {
    if (DIGDCM.initialisation_present) CMMOUT(DIGDCM.port, initialisation_string());
}

void DIGTRM() {
    // The string has to go before CMMTRM puts the port back as it was, since it needs the tablet's
    // own settings.
    if (DIGDCM.termination_present) CMMOUT(DIGDCM.port, termination_string());
    CMMTRM(DIGDCM.port);
}

}  // namespace tablet
