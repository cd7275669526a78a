/*
 * Turns the tablet's next report into X, Y and a button number by the settings in DIGDCM. GETDIG
 * picks the text or the binary reader, and both end by looking the button up among the defined
 * ones. REPLCM carries a header byte from one BINREP call to the next, so binary reads depend on
 * the call before. The position is usable only when bad comes back false.
 */
#include "digit/tablet/reports.h"

#include <array>
#include <string>

#include "digit/tablet/comm.h"
#include "digit/tablet/definition.h"
#include "runtime/fixtext.h"
#include "runtime/format.h"
#include "runtime/iostat.h"
#include "services/strings.h"

namespace tablet {

struct REPLCM REPLCM;

namespace {

// Columns first to last of the record, right-aligned in 10 characters.
void decode_field(std::string_view record, std::int16_t first, std::int16_t last, float& value, bool& bad) {
    const int width = last - first + 1;
    // Checked before the casts below, where a first column of 0 would become a huge offset.
    if (first < 1 || width < 1 || width > kMaxFieldWidth || last > static_cast<int>(record.size())) {
        bad = true;
        return;
    }
    // Columns 3 to 7 give a width of 5: five blanks, then the five characters from offset 2.
    std::string field(static_cast<std::size_t>(kMaxFieldWidth - width), ' ');
    field.append(record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width)));
    bad = rt::read_record("(F10.0)", field, {value}) != rt::IOS_OK;
}

// The byte n (from 1) of the record, 0 for a byte outside it.
std::int32_t byte_at(const std::array<std::int16_t, kMaxRecordLength>& bytes, int length, int n) {
    // A byte outside the record therefore adds no bits to a coordinate and never sets its sign.
    return n >= 1 && n <= length ? bytes[static_cast<std::size_t>(n - 1)] : 0;
}

// A coordinate from its pieces, negated when its sign bit is set.
float assemble(const std::array<std::int16_t, kMaxRecordLength>& bytes, int length, const Pieces& p,
               std::int16_t sign_byte, std::int16_t sign_mask) {
    std::int32_t value = 0;
    for (int i = 0; i < p.count && i < kMaxPieces; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The unsigned cast keeps a mask with bit 15 set from spreading into the upper 16 bits.
        const std::int32_t kept = byte_at(bytes, length, p.bytes[k]) & static_cast<std::uint16_t>(p.masks[k]);
        // Pieces are merged by OR, not added: shifted pieces of 640 and 9 give 649, but 8 and 9
        // give 9.
        value |= svc::ILS4(kept, p.shifts[k]);
    }
    float v = static_cast<float>(value);
    // The sign bit negates the finished magnitude, so 649 becomes -649; this is not two's
    // complement.
    if (sign_byte != 0 && (byte_at(bytes, length, sign_byte) & static_cast<std::uint16_t>(sign_mask)) != 0) v = -v;
    return v;
}

// The number of the first defined button that the report shows; false
// when none does.
template <typename Shows>
bool defined_button(Shows shows, std::int16_t& button) {
    // With duplicate codes or texts the lowest slot wins; without a match button keeps its old
    // value.
    for (int i = 0; i < DIGDCM.buttons && i < kMaxButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (shows(k)) {
            button = DIGDCM.button_numbers[k];
            return true;
        }
    }
    return false;
}

}  // namespace

void GETDIG(float& x, float& y, std::int16_t& button, bool& bad) {
    if (DIGDCM.text_format) {
        ASCREP(x, y, button, bad);
    } else {
        BINREP(x, y, button, bad);
    }
}

void ASCREP(float& x, float& y, std::int16_t& button, bool& bad) {
    bad = false;
    std::string record(kReportWidth, ' ');
    std::int16_t length = 0;
    CMMIN(DIGDCM.port, record, DIGDCM.terminators, length);
    // The length leaves out the terminators: "ABC" and its two terminators count as 3.
    if (length != DIGDCM.record_length) {
        bad = true;
        return;
    }
    XASCDC(record, x, bad);
    // Each decoder overwrites bad, so without these guards a good later field would hide an
    // earlier failure.
    if (!bad) YASCDC(record, y, bad);
    if (!bad) BASCDC(record, button, bad);
}

void XASCDC(std::string_view record, float& value, bool& bad) {
    decode_field(record, DIGDCM.x_first, DIGDCM.x_last, value, bad);
}

void YASCDC(std::string_view record, float& value, bool& bad) {
    decode_field(record, DIGDCM.y_first, DIGDCM.y_last, value, bad);
}

void BASCDC(std::string_view record, std::int16_t& button, bool& bad) {
    bad = true;
    const int first = DIGDCM.button_first, last = DIGDCM.button_last;
    if (first < 1 || last < first || last > static_cast<int>(record.size())) return;
    // Strings of unequal length never compare equal, so the field is brought to the width of the
    // blank texts in DBUTCM.
    const std::string text = rt::fixtext::fit(
        record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)), kButtonTextWidth);
    bad = !defined_button([&](std::size_t k) { return DBUTCM.texts[k] == text; }, button);
}

void BINREP(float& x, float& y, std::int16_t& button, bool& bad) {
    // Set first so that every early return reports failure; only the button lookup at the end can
    // clear it.
    bad = true;
    if (DIGDCM.header_mask == 0) return;
    const int length = DIGDCM.record_length;
    if (length < 1 || length > kMaxRecordLength) return;
    std::array<std::int16_t, kMaxRecordLength> bytes{};
    const auto header = [](std::int16_t byte) { return (byte & DIGDCM.header_mask) != 0; };
    bool found = REPLCM.header_held;
    if (found) bytes[0] = REPLCM.header;
    // Cleared once taken, so a held byte begins one report only.
    REPLCM.header_held = false;
    for (int tried = 0; tried < length && !found; ++tried) {
        // Read singly so that the search stops on the header and leaves the bytes after it for the
        // loop below.
        CMMBIN(DIGDCM.port, std::span<std::int16_t>(bytes.data(), 1), 1);
        found = header(bytes[0]);
    }
    if (!found) return;
    // A report that lost bytes on the line runs into the next one, whose
    // header ends it as a bad read and begins that next report.
    for (int i = 1; i < length; ++i) {
        CMMBIN(DIGDCM.port, std::span<std::int16_t>(bytes.data() + i, 1), 1);
        if (header(bytes[static_cast<std::size_t>(i)])) {
            // With a length of 5 and a header as third byte, the first two are dropped; the next
            // call starts from the held byte and reads four more.
            REPLCM.header_held = true;
            REPLCM.header = bytes[static_cast<std::size_t>(i)];
            return;
        }
    }
    x = assemble(bytes, length, DIGDCM.x, DIGDCM.x_sign_byte, DIGDCM.x_sign_mask);
    y = assemble(bytes, length, DIGDCM.y, DIGDCM.y_sign_byte, DIGDCM.y_sign_mask);
    const std::int16_t code = button_code(byte_at(bytes, length, DIGDCM.button_byte));
    bad = !defined_button([&](std::size_t k) { return DIGDCM.button_codes[k] == code; }, button);
}

}  // namespace tablet
