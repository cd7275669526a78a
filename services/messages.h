// Numbered messages from the message file "ERRMSG.$CT", the start-up banner
// and the page heading of paged listings.
//
// Message file: direct access, 84-byte records, record n holding message n:
//   bytes 0-1  argument form, 16-bit (1 to 5; other values act as 1)
//   bytes 2-3  severity, 16-bit (1 warning, 2 error, 3 severe, 4 internal;
//              other values print as warnings)
//   bytes 4-83 layout of 80 characters; its first item is the 13-character
//              severity prefix, then the items of the argument form.
// A record with a blank layout, or a number beyond the file, is no message:
// it prints "message not available" with the number and counts as an error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clock.h"

namespace svc {

constexpr int kMessageRecordLength = 84;
constexpr std::size_t kMessageTextWidth = 80;
constexpr std::size_t kTitleWidth = 30;

// Message state, one per program.
struct EMSGCM {
    bool error_seen = false;              // a message of severity 2, 3 or 4 was printed
    bool quiet = false;                   // print nothing (a severe message still ends the run)
    bool report_routine = false;          // follow each message with the reporting routine's name
    std::int16_t first_output_unit = 0;   // where messages go
    std::int16_t message_file_unit = 0;   // where "ERRMSG.$CT" is open
    std::int16_t second_output_unit = 0;  // messages are repeated here when it differs from the first
    bool file_open = false;               // the message file is open (EARTH's form goes on without one)
};
extern struct EMSGCM EMSGCM;

// Month abbreviations and the half-day texts, filled by BANNER.
struct MONTCM {
    std::array<std::string, 12> months{"   ", "   ", "   ", "   ", "   ", "   ",
                                       "   ", "   ", "   ", "   ", "   ", "   "};
    std::array<std::string, 2> half_day{"  ", "  "};   // "am", "pm"
};
extern struct MONTCM MONTCM;

// The heading: date and time of the start (from BANNER), the report title
// and the notice line.
struct HDNGCM {
    std::int16_t year_offset = 0;   // added to the year wherever a year is printed
    std::int16_t year = 0, month = 0, day = 0;
    std::int16_t hour = 0, minute = 0, second = 0;
    std::string title = std::string(kTitleWidth, ' ');
    std::int16_t title_length = 0;  // position of the title's last non-blank character
    std::string notice;             // the program's notice line under each heading (set_notice)
};
extern struct HDNGCM HDNGCM;

// Opens the message file (direct access, old, 84-byte records) and sets the
// message state: messages go to the first output unit, or to the second when
// the first is 0, and are repeated on the second when it differs. A file that
// cannot be opened ends the run (stop number 0, a failure).
void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit);

// Prints message `number` with the items its form takes: 1 none, 2 the real,
// 3 the real as a station (whole hundreds, then the rest), 4 the integer,
// 5 the text. Severity 3 or more ends the run after
// "**SEVERE ERROR**   **execution terminated**" (stop number 0, a failure).
void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer);

// Prints the start-up banner on the unit and keeps the date and time (one
// clock reading) and the title for the page headings.
void BANNER(std::int16_t unit, std::string_view title);

// Starts a new page of the card reader's listing: the heading line (form
// feed, title, date, time, page number), the notice line and an empty line.
void PGHEAD();

// The program's notice line under each page heading, stored at start-up;
// empty unless the program sets it.
void set_notice(std::string_view text);
const std::string& notice();

// ---- Pieces that the programs' own forms of these services share ----

struct MessageRecord {
    std::int16_t form = 0;
    std::int16_t severity = 0;
    std::string text;   // the layout, 80 characters
};
// The fields of a message-file record, for the service that reads it and
// the tool that compiles the file.
inline constexpr auto message_fields = [](auto& io, auto& m) {
    io.i16(m.form);                     // 0
    io.i16(m.severity);                 // 2
    io.text(m.text, kMessageTextWidth); // 4
};

// Reads record `number` of the open message file; false when there is no
// message of that number (not open, past the end, or a blank layout).
bool read_message(std::int16_t number, MessageRecord& record);

// The 13-character prefix of a severity; any value but 1 to 4 gives the
// warning prefix.
std::string_view severity_prefix(std::int16_t severity);

// Lays out a message record with its items into records (lines); an I/O
// status, IOS_OK when the layout could be applied.
int format_message(const MessageRecord& record, std::string_view text, float real, std::int16_t integer,
                   std::vector<std::string>& lines);

// Writes lines to the first output unit and, when it differs, to the second.
void write_to_message_units(const std::vector<std::string>& lines);

// "(1X,'***ERROR*** ',I4,' from program - ','message not available')" with
// the number on the message units (unless quiet); sets error seen.
void message_not_available(std::int16_t number);

// Hour on a 12-hour clock (0 prints as 12, 13-23 as 1-11) and "am"/"pm"
// (the latter from MONTCM: "pm" for 12 to 23).
void twelve_hour_clock(std::int16_t hour, std::int16_t& hour12, std::string& half_day);

// BANNER's first step: months, year offset 0, the date and time of the
// reading into HDNGCM.
void fill_heading(const rt::DateTime& reading);

// The banner's "Date:" and "Time:" lines and the closing box, from HDNGCM.
void write_banner_clock(std::int16_t unit);

// The page heading's first line on the unit, from HDNGCM and the page number.
void write_heading_line(std::int16_t unit, std::int16_t page_number);
// The same items through another layout: the title (its stored length), day,
// month name, year, hour on the 12-hour clock, minute, second, half-day text
// and page number.
void write_heading_line(std::int16_t unit, std::int16_t page_number, std::string_view layout);

// The shared forms (what svc::NAME does when no hook replaces it).
namespace shared {
void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit);
void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer);
void BANNER(std::int16_t unit, std::string_view title);
void PGHEAD();
}  // namespace shared

}  // namespace svc
