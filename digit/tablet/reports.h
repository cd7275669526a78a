// Tablet reports: every position of the puck comes through GETDIG, which
// waits for the tablet's next report and decodes it by the tablet
// definition into X and Y in the tablet's own counts and the number of the
// button pressed. A report that cannot be decoded comes back as bad, with
// nothing reported; the caller says so and asks for the point again.
#pragma once

#include <cstdint>
#include <string_view>

namespace tablet {

// Text reports are read into this many characters.
constexpr int kReportWidth = 40;

void GETDIG(float& x, float& y, std::int16_t& button, bool& bad);

// One text report: a record of exactly the record length, X and Y read from
// their columns with "(F10.0)", the button by its text.
void ASCREP(float& x, float& y, std::int16_t& button, bool& bad);
// The X or Y field of a text report, right-aligned in 10 characters and read
// with "(F10.0)".
void XASCDC(std::string_view record, float& value, bool& bad);
void YASCDC(std::string_view record, float& value, bool& bad);
// The button whose text stands in the button field.
void BASCDC(std::string_view record, std::int16_t& button, bool& bad);

// One binary report: bytes are skipped until one carries a header bit (at
// most a record's worth), then the record is assembled from its pieces. A
// header bit in a later byte of the record ends it as a bad read; that byte
// is held as the first byte of the next report.
void BINREP(float& x, float& y, std::int16_t& button, bool& bad);

// The line between binary reports: the header byte that ended the last
// report and begins the next one.
struct REPLCM {
    bool header_held = false;
    std::int16_t header = 0;
};
extern struct REPLCM REPLCM;

}  // namespace tablet
