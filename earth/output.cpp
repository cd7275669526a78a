#include "earth/output.h"

#include <algorithm>
#include <cmath>

#include "earth/cards.h"
#include "earth/database.h"
#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/reports.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/volumes.h"
#include "runtime/checked.h"
#include "services/cards.h"
#include "services/parscm.h"

namespace earth {

namespace {

// A shrink or swell factor must stay positive: it divides the volumes.
void set_factor(float& factor, float percent) {
    if (percent <= 0.0f) {
        ERROR(msg::kBadFactor, "GETOUT", "", percent, 0);
        return;
    }
    factor = percent / 100.0f;
}

// The station range of a report: the two values when given, else the whole
// database. A range the report cannot run over reports 110 and sets the
// error flag; `open_end` is true for the staking, whose range may be one
// station.
bool take_range(std::int16_t count, const CardValues& values, int first, bool open_end) {
    if (count > first) {
        VOLSCM.begin_station = values[static_cast<std::size_t>(first)];
        VOLSCM.end_station = values[static_cast<std::size_t>(first + 1)];
    } else {
        VOLSCM.begin_station = VOLSCM.lowest_station;
        VOLSCM.end_station = VOLSCM.highest_station;
    }
    const bool bad = open_end ? VOLSCM.begin_station > VOLSCM.end_station
                              : VOLSCM.begin_station >= VOLSCM.end_station;
    if (bad) {
        ERROR(msg::kBadRange, "GETOUT", "", 0.0f, 0);
        VOLSCM.error = true;
    }
    return !bad;
}

// A report run with the paging around it: a page before it when each report
// has its own, and after it when the cards are echoed too.
template <class Report>
void paged_report(Report&& report) {
    if (VOLSCM.error) return;
    if (FILECM.page_per_report) PGHEAD();
    report();
    if (FILECM.page_per_report && !FILECM.echo_off && !VOLSCM.error) PGHEAD();
}

// A value rounded to the nearest whole number, held at the 16-bit range.
std::int16_t rounded(float value) {
    return static_cast<std::int16_t>(std::clamp(std::floor(value + 0.5f), -32768.0f, 32767.0f));
}

void balance_card(std::int16_t count, const CardValues& values) {
    if (count < 2) {
        ERROR(msg::kValueCount, "GETOUT", card_word(kBalance), 0.0f, 0);
        VOLSCM.error = true;
        return;
    }
    const bool ranged = count >= 4;
    const int at = ranged ? 2 : 0;  // the tolerance
    const float tolerance = values[static_cast<std::size_t>(at)];
    const float starting_mass = values[static_cast<std::size_t>(at + 1)];
    const std::int16_t limit = count == at + 3 ? rounded(values[static_cast<std::size_t>(at + 2)]) : 7;
    if (ranged) {
        take_range(2, values, 0, false);
    } else {
        take_range(0, values, 0, false);
    }
    if (VOLSCM.error) return;
    paged_report([&] { BALANC(tolerance, starting_mass, limit); });
}

[[noreturn]] void end_pass() {
    constexpr std::string_view kEnding = "(/,10X,'>>> PROGRAM TERMINATED - NORMAL ENDING <<<')";
    if (VOLSCM.error) end_run({kEnding, "(/,10X,'>>> THERE ARE ERRORS IN THE DATA <<<')"});
    ENDER();
    // The updates are said to be saved only once they are on disk.
    rt::checked::flush(FILECM.database_unit, "project database");
    end_run({kEnding, "(/,10X,'>>> UPDATES SAVED <<<')"});
}

}  // namespace

void SLINES(std::int16_t lines) {
    svc::PARSCM.lines_per_page = lines;
    if (lines < svc::PARSCM.lines_used) PGHEAD();
}

void lines_per_page_card(float value) {
    const float lines = std::floor(value + 0.5f);
    if (lines >= 20.0f && lines <= 100.0f) SLINES(static_cast<std::int16_t>(lines));
}

void GETOUT() {
    VOLSCM.shifted = false;
    VOLSCM.left_cross_slope = 0.0f;
    VOLSCM.right_cross_slope = 0.0f;
    XSECCM.existing_count = 0;
    XSECCM.finished_count = 0;
    GRADCM.defined_this_pass = false;
    PGHEAD();
    load_pass_words(FILECM.screen_unit, FILECM.words_unit, "OUPTCMND.DF", kOutputEnd);

    std::int16_t keyword = 0, count = 0;
    CardValues values{};
    for (;;) {
        bool error = false;
        svc::ARDCRD(keyword, count, values, kMaxValues, error);
        if (error) {
            VOLSCM.error = true;
            continue;
        }
        // The end of the file ends the pass, whatever slot comes back.
        if (svc::PARSCM.at_end) keyword = kOutputEnd;
        switch (keyword) {
        case kShrinkSwell:
            set_factor(VOLSCM.shrink, values[0]);
            set_factor(VOLSCM.swell, values[1]);
            break;
        case kOutputShifts:
            VOLSCM.vertical_shift = values[0];
            VOLSCM.horizontal_shift = values[1];
            break;
        case kOutputEchoOn:
            SECHO(true);
            FILECM.echo_off = false;
            break;
        case kOutputEchoOff:
            SECHO(false);
            FILECM.echo_off = true;
            break;
        case kDetailOn:
            FILECM.detail_report = true;
            break;
        case kDetailOff:
            FILECM.detail_report = false;
            break;
        case kOutputMetric:
            METRIC();
            break;
        case kOutputAmerican:
            AMERCN();
            break;
        case kOutputLinesPerPage:
            lines_per_page_card(values[0]);
            break;
        case kOutputPagePerReportOn:
            FILECM.page_per_report = true;
            break;
        case kOutputPagePerReportOff:
            FILECM.page_per_report = false;
            break;
        case kStaking:
            if (take_range(count, values, 0, true)) paged_report(STAKNG);
            break;
        case kVolumes:
            FILECM.final_report = true;
            if (take_range(count, values, 0, false)) {
                VOLSCM.cut_volume = 0.0f;
                VOLSCM.fill_volume = 0.0f;
                paged_report(COMPUT);
            }
            break;
        case kBalance:
            balance_card(count, values);
            break;
        case kListing:
            take_range(count, values, 0, false);
            LISTNG();
            if (!FILECM.echo_off && FILECM.page_per_report) PGHEAD();
            break;
        case kOutputEnd:
            end_pass();
        default:
            break;  // not a card of this pass
        }
    }
}

}  // namespace earth
