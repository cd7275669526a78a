/*
 * Routes the services' calls for command words, messages, banner and page headings to the routines
 * here, which work on the services' own state blocks. select_service_forms must run before a
 * service calls through the hook table, or that call does not reach them. OPNERR sets the switches
 * and output units that ERROR reads later; ERROR in turn sets the error-seen flag that LORERR
 * hands to the caller. SETNTC stores the notice line that BANNER and PGHEAD print.
 */
#include "earth/service_forms.h"

#include <cmath>
#include <vector>

#include "earth/station.h"
#include "runtime/checked.h"
#include "runtime/clock.h"
#include "runtime/fixtext.h"
#include "runtime/format.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/parscm.h"

namespace earth {

struct NOTCCM NOTCCM;

namespace {

// Shown in the banner when no notice line has been stored.
constexpr std::string_view kDefaultNotice = "Cross-section earthwork program";

// The view points into NOTCCM.text, so it must not be kept across a SETNTC call. With length 0 it
// is empty.
std::string_view stored_notice() {
    return std::string_view(NOTCCM.text).substr(0, static_cast<std::size_t>(NOTCCM.length));
}

void write_lines(std::int16_t unit, const std::vector<std::string>& lines) {
    for (const auto& line : lines) rt::checked::write_line(unit, line);
}

}  // namespace

void select_service_forms() {
    svc::hooks.CMNDIN = &CMNDIN;
    svc::hooks.OPNERR = &OPNERR;
    svc::hooks.ERROR = &ERROR;
    svc::hooks.BANNER = &BANNER;
    svc::hooks.PGHEAD = &PGHEAD;
}

void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name) {
    if (svc::load_command_words(unit, name)) return;
    svc::command_file_error(message_unit, name);
    rt::stop("ABNORMALLY", false);
}

void load_pass_words(std::int16_t message_unit, std::int16_t unit, std::string_view name, int slots) {
    CMNDIN(message_unit, unit, name);
    // CMNDIN returns only after a successful load, so the count is that of the file just named.
    const int words = svc::word_count();
    if (words == slots) return;
    rt::checked::write_formatted(message_unit,
                                 "(1X,'***ERROR*** command file ',A,' holds',I4,' words, not',I4,/,1X,"
                                 "'**ERROR DETECTED** by CMNDIN')",
                                 {name, words, slots});
    rt::stop("ABNORMALLY", false);
}

std::string_view card_word(std::int16_t slot) { return svc::loaded_word(slot); }

void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit) {
    auto& m = svc::EMSGCM;
    m.message_file_unit = unit;
    // Cleared before the opening is tried, so that after a failure ERROR finds no open file and
    // reports messages as not available.
    m.file_open = false;
    m.error_seen = false;
    m.quiet = false;
    m.report_routine = true;
    // A first unit of 0 stands for the second one; the two are then equal, and ERROR tests for
    // that so as not to write its severe line twice.
    m.first_output_unit = first_unit == 0 ? second_unit : first_unit;
    m.second_output_unit = second_unit;
    bool failed = false;
    svc::DAOPEN(unit, name, svc::kMessageRecordLength, false, false, failed);
    if (failed) {
        rt::checked::write_formatted(second_unit,
                                     "(5X,'***ERROR*** could not open ',A,/,5X,'error detected in OPNERR',//)", {name});
        return;
    }
    m.file_open = true;
}

void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer) {
    auto& m = svc::EMSGCM;
    svc::MessageRecord record;
    std::vector<std::string> lines;
    // The open flag is tested first, so no record is read without an open file. On this path the
    // severity is unknown: the run goes on and error_seen stays as it was.
    if (!m.file_open || !svc::read_message(number, record)) {
        svc::message_not_available(number);
        return;
    }
    // A station prints through the station routine of the reports, rounded
    // and with the rest never negative: 1299.996 is 13+00.00, -150 -1+50.00,
    // -50 -0+50.00.
    int status = rt::IOS_OK;
    if (record.form == 3) {
        const StationText station = station_items(real);
        status = rt::format_records(record.text, {svc::severity_prefix(record.severity), station.hundreds, station.rest},
                                    lines);
    } else {
        status = svc::format_message(record, text, real, integer, lines);
    }
    if (status != rt::IOS_OK) {
        svc::message_not_available(number);
        return;
    }
    // Set ahead of the quiet test, so a suppressed message of severity 2 or more still counts as
    // an error for LORERR.
    if (record.severity >= 2) m.error_seen = true;
    if (!m.quiet) {
        svc::write_to_message_units(lines);
        if (m.report_routine) {
            std::vector<std::string> reported;
            rt::format_records("(1X,'**REPORTED BY** ',A)", {routine}, reported);
            svc::write_to_message_units(reported);
        }
    }
    // Outside the quiet test: a message of severity 3 stops the run even when printing is
    // suppressed, and this line is still written.
    if (record.severity >= 3) {
        std::vector<std::string> severe;
        rt::format_records("(1X,'**SEVERE ERROR**   **execution terminated**')", std::span<const rt::Item>{}, severe);
        write_lines(m.first_output_unit, severe);
        if (m.second_output_unit != m.first_output_unit) write_lines(m.second_output_unit, severe);
        rt::stop("ABNORMALLY", false);
    }
}

void BANNER(std::int16_t unit, std::string_view title) {
    svc::fill_heading(rt::now());
    const std::string_view notice = NOTCCM.length > 0 ? stored_notice() : kDefaultNotice;
    rt::checked::write_formatted(unit, "(/,1X,54('*'),//,7X,A,/,7X,A)", {title, notice});
    svc::write_banner_clock(unit);
    svc::SETNAM(title);
}

void PGHEAD() {
    auto& p = svc::PARSCM;
    svc::write_heading_line(p.listing_unit, p.page_number);
    // With no notice stored this line is blank; the default notice appears in the banner only. The
    // slash adds an empty line after it.
    rt::checked::write_formatted(p.listing_unit, "(1X,A,/)", {stored_notice()});
    p.lines_used = 3;
    p.page_number = static_cast<std::int16_t>(p.page_number + 1);
}

void SETNTC(std::string_view text) {
    NOTCCM.text = rt::fixtext::fit(text, kNoticeWidth);
    // A blank text gives length 0, which brings the default notice back in BANNER.
    NOTCCM.length = static_cast<std::int16_t>(rt::fixtext::trim(NOTCCM.text).size());
}

// OPNERR switches printing on again, so a suppression has to be asked for after it.
void SREPRT(bool print) { svc::EMSGCM.quiet = !print; }

void SECHO(bool echo) { svc::PARSCM.echo = echo; }

void LORERR(bool& flag) { flag = flag || svc::EMSGCM.error_seen; }

}  // namespace earth
