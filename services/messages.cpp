/*
 * Turns a message number into printed lines and keeps the date, time and title that page headings
 * reuse. OPNERR opens the message file and fills EMSGCM; ERROR then reads a record, lays it out,
 * writes it to the message units and stops the run if it is severe. BANNER stores one clock
 * reading, from which PGHEAD prints, so a heading printed before the banner has a blank month.
 * These four services run a program's hook if one is set, otherwise the form in namespace shared.
 */
#include "services/messages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/format.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/parscm.h"
#include "services/strings.h"

namespace svc {

struct EMSGCM EMSGCM;
struct MONTCM MONTCM;
struct HDNGCM HDNGCM;

namespace {

// Every prefix is 13 characters with its blanks, so a layout's later items keep their columns
// whatever the severity.
constexpr std::array<std::string_view, 4> kPrefixes{" **WARNING** ", " ***ERROR*** ", " ***SEVERE** ",
                                                    " **INTERNAL* "};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month's abbreviation, blank for a month outside 1 to 12 (no banner yet).
const std::string& month_text(std::int16_t month) {
    static const std::string blank = "   ";
    return month >= 1 && month <= 12 ? MONTCM.months[month - 1] : blank;
}

std::int16_t printed_year() { return static_cast<std::int16_t>(HDNGCM.year + HDNGCM.year_offset); }

// A real as a station: the whole hundreds, truncated toward zero, and the
// rest with the real's sign. Hundreds beyond the integers are held at the
// integer range, so that they print as stars rather than as garbage.
void station_parts(float real, int& hundreds, float& rest) {
    // 1234.5 gives 12 and 34.5, and -250 gives -2 and -50; trunc rather than floor keeps the rest
    // at the real's sign.
    const float q = std::trunc(real / 100.0f);
    // Converting a NaN to int is undefined, so hundreds becomes 0; the rest stays NaN and carries
    // the bad value into the printout.
    if (std::isnan(q)) {
        hundreds = 0;
    } else {
        // The limits are compared in double because a float cannot hold 2147483647: it would round
        // up to 2147483648, which does not fit a 32-bit int.
        hundreds = static_cast<int>(std::clamp(static_cast<double>(q), -2147483647.0, 2147483647.0));
    }
    rest = real - 100.0f * static_cast<float>(hundreds);
}

}  // namespace

void set_notice(std::string_view text) { HDNGCM.notice = std::string(text); }
const std::string& notice() { return HDNGCM.notice; }

bool read_message(std::int16_t number, MessageRecord& record) {
    if (number < 1) return false;
    std::array<std::uint8_t, kMessageRecordLength> bytes{};
    const int status = rt::read_direct(EMSGCM.message_file_unit, number, bytes);
    if (status == rt::IOS_READ_ERROR) rt::io_failure("read");  // a damaged message file is not "no message"
    if (status != rt::IOS_OK) return false;
    rt::le::decode(bytes, message_fields, record);
    // A blank layout is refused only after decoding, so record may hold a form and severity even
    // though the result is false.
    return !rt::fixtext::trim(record.text).empty();
}

std::string_view severity_prefix(std::int16_t severity) {
    return severity >= 1 && severity <= 4 ? kPrefixes[severity - 1] : kPrefixes[0];
}

int format_message(const MessageRecord& record, std::string_view text, float real, std::int16_t integer,
                   std::vector<std::string>& lines) {
    lines.clear();
    const std::string_view layout = record.text;
    const std::string_view prefix = severity_prefix(record.severity);
    // The form fixes which argument is used and the order in which the items reach the layout; the
    // other arguments are ignored.
    switch (record.form) {
    case 2:
        return rt::format_records(layout, {prefix, real}, lines);
    case 3: {
        int hundreds = 0;
        float rest = 0.0f;
        station_parts(real, hundreds, rest);
        return rt::format_records(layout, {prefix, hundreds, rest}, lines);
    }
    case 4:
        return rt::format_records(layout, {prefix, integer}, lines);
    case 5:
        return rt::format_records(layout, {prefix, text}, lines);
    default:
        return rt::format_records(layout, {prefix}, lines);
    }
}

// The message routines skip a unit that is not open.
void write_to_unit(std::int16_t unit, const std::vector<std::string>& lines) {
    if (!rt::is_open(unit)) return;
    for (const auto& line : lines) rt::checked::write_line(unit, line);
}

void write_to_message_units(const std::vector<std::string>& lines) {
    write_to_unit(EMSGCM.first_output_unit, lines);
    // Equal units would print each line twice; OPNERR makes them equal when its first unit is 0.
    if (EMSGCM.second_output_unit != EMSGCM.first_output_unit) write_to_unit(EMSGCM.second_output_unit, lines);
}

void message_not_available(std::int16_t number) {
    // Set before the quiet test, so a quiet run still records the error.
    EMSGCM.error_seen = true;
    if (EMSGCM.quiet) return;
    std::vector<std::string> lines;
    rt::format_records("(1X,'***ERROR*** ',I4,' from program - ','message not available')", {number}, lines);
    write_to_message_units(lines);
}

void twelve_hour_clock(std::int16_t hour, std::int16_t& hour12, std::string& half_day) {
    const bool pm = hour >= 12 && hour <= 23;
    half_day = MONTCM.half_day[pm ? 1 : 0];
    hour12 = hour == 0 ? 12 : hour > 12 ? static_cast<std::int16_t>(hour - 12) : hour;
}

void fill_heading(const rt::DateTime& reading) {
    for (std::size_t i = 0; i < kMonths.size(); ++i) MONTCM.months[i] = std::string(kMonths[i]);
    MONTCM.half_day = {"am", "pm"};
    HDNGCM.year_offset = 0;
    // Both calls use the same reading, so the date and time cannot fall on either side of
    // midnight.
    DATE(reading, HDNGCM.year, HDNGCM.month, HDNGCM.day);
    TIME(reading, HDNGCM.hour, HDNGCM.minute, HDNGCM.second);
}

void write_banner_clock(std::int16_t unit) {
    std::int16_t hour12 = 0;
    std::string half_day;
    twelve_hour_clock(HDNGCM.hour, hour12, half_day);
    rt::checked::write_formatted(
        unit, "(7X,'Date: ',I2,'-',A,'-',I4,/,7X,'Time: ',I2,':',I2,':',I2,1X,A,//,1X,54('*'),//)",
        {HDNGCM.day, month_text(HDNGCM.month), printed_year(), hour12, HDNGCM.minute, HDNGCM.second, half_day});
}

void write_heading_line(std::int16_t unit, std::int16_t page_number, std::string_view layout) {
    std::int16_t hour12 = 0;
    std::string half_day;
    twelve_hour_clock(HDNGCM.hour, hour12, half_day);
    const std::size_t length = static_cast<std::size_t>(std::clamp<int>(HDNGCM.title_length, 0, kTitleWidth));
    const std::string_view title = std::string_view(HDNGCM.title).substr(0, length);
    rt::checked::write_formatted(unit, layout,
                                 {title, HDNGCM.day, month_text(HDNGCM.month), printed_year(), hour12, HDNGCM.minute,
                         HDNGCM.second, half_day, page_number});
}

void write_heading_line(std::int16_t unit, std::int16_t page_number) {
    write_heading_line(unit, page_number, "('\f',1X,A,11X,I2,'-',A,'-',I4,5X,I2,':',I2,':',I2,1X,A,6X,'PAGE',I5)");
}

namespace shared {

void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit) {
    EMSGCM.message_file_unit = unit;
    bool failed = false;
    DAOPEN(unit, name, kMessageRecordLength, false, false, failed);
    EMSGCM.file_open = !failed;
    // The output units are not set yet at this point, so the failure text goes straight to
    // second_unit, not through write_to_message_units.
    if (failed) {
        rt::checked::write_formatted(second_unit,
                                     "(5X,'***ERROR*** could not open ',A,/,5X,'error detected in OPNERR',/,5X,"
                                     "'**SEVERE**  program terminated')",
                                     {name});
        rt::stop(0, false);
    }
    EMSGCM.error_seen = false;
    EMSGCM.quiet = false;
    EMSGCM.report_routine = true;
    // With units 0 and 6 both fields become 6 and a message is written once; with 3 and 6 it goes
    // to both.
    EMSGCM.first_output_unit = first_unit == 0 ? second_unit : first_unit;
    EMSGCM.second_output_unit = second_unit;
}

void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer) {
    MessageRecord record;
    std::vector<std::string> lines;
    // Reading comes first, since the layout is in the record it fills. If either step fails, the
    // substitute text is printed and the call returns, so the record's severity has no effect.
    if (!read_message(number, record) || format_message(record, text, real, integer, lines) != rt::IOS_OK) {
        message_not_available(number);
        return;
    }
    if (record.severity >= 2 && record.severity <= 4) EMSGCM.error_seen = true;
    if (!EMSGCM.quiet) {
        write_to_message_units(lines);
        if (EMSGCM.report_routine) {
            std::vector<std::string> reported;
            rt::format_records("(1X,'**REPORTED BY** ',A)", {routine}, reported);
            write_to_message_units(reported);
        }
    }
    // Outside the quiet test, so a severe message stops a quiet run too, and this line is still
    // written, to the first unit only.
    if (record.severity >= 3) {
        rt::checked::write_formatted(EMSGCM.first_output_unit, "(1X,'**SEVERE ERROR**   **execution terminated**')",
                                     std::span<const rt::Item>{});
        rt::stop(0, false);
    }
}

void BANNER(std::int16_t unit, std::string_view title) {
    // Has to run first: write_banner_clock prints from the fields filled here rather than reading
    // the clock again.
    fill_heading(rt::now());
    rt::checked::write_formatted(unit, "(/,1X,54('*'),//,7X,A)", {title});
    write_banner_clock(unit);
    SETNAM(title);
}

void PGHEAD() {
    const std::int16_t unit = PARSCM.listing_unit;
    write_heading_line(unit, PARSCM.page_number);
    rt::checked::write_formatted(unit, "(1X,A,/)", {notice()});
    // Counts what was just printed: the heading, the notice and the empty line made by the slash.
    PARSCM.lines_used = 3;
    PARSCM.page_number = static_cast<std::int16_t>(PARSCM.page_number + 1);
}

}  // namespace shared

void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit) {
    // A hook replaces the shared form entirely. One that only adds to it has to call
    // shared::OPNERR, because svc::OPNERR would lead back to the hook without end.
    if (hooks.OPNERR) return hooks.OPNERR(unit, name, first_unit, second_unit);
    shared::OPNERR(unit, name, first_unit, second_unit);
}

void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer) {
    if (hooks.ERROR) return hooks.ERROR(number, routine, text, real, integer);
    shared::ERROR(number, routine, text, real, integer);
}

void BANNER(std::int16_t unit, std::string_view title) {
    if (hooks.BANNER) return hooks.BANNER(unit, title);
    shared::BANNER(unit, title);
}

void PGHEAD() {
    // A hook set here also takes over moving lines_used and page_number on, which shared::PGHEAD
    // does otherwise.
    if (hooks.PGHEAD) return hooks.PGHEAD();
    shared::PGHEAD();
}

}  // namespace svc
