#include "earth/output.h"

#include <algorithm>
#include <cmath>

#include "earth/cards.h"
#include "earth/database.h"
#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "runtime/checked.h"
#include "runtime/stop.h"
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

[[noreturn]] void end_run() {
    const std::int16_t units[] = {FILECM.report_unit, FILECM.screen_unit};
    for (std::int16_t unit : units) write_layout(unit, "(/,10X,'>>> PROGRAM TERMINATED - NORMAL ENDING <<<')");
    if (VOLSCM.error) {
        for (std::int16_t unit : units) write_layout(unit, "(/,10X,'>>> THERE ARE ERRORS IN THE DATA <<<')");
    } else {
        ENDER();
        // The updates are said to be saved only once they are on disk.
        rt::checked::flush(FILECM.database_unit, "project database");
        for (std::int16_t unit : units) write_layout(unit, "(/,10X,'>>> UPDATES SAVED <<<')");
    }
    rt::stop("NORMALLY", true);
}

}  // namespace

void STAT(float station, std::int16_t& hundreds, float& rest) {
    const float rounded = round_station(station);
    const float whole = std::trunc(rounded / 100.0f);
    hundreds = static_cast<std::int16_t>(std::clamp(whole, -32768.0f, 32767.0f));
    rest = std::fabs(static_cast<float>(hundreds) * 100.0f - rounded);
}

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
    CMNDIN(FILECM.screen_unit, FILECM.words_unit, "OUPTCMND.DF");

    std::int16_t keyword = 0, count = 0;
    CardValues values{};
    for (;;) {
        bool error = false;
        svc::ARDCRD(keyword, count, values, kMaxValues, error);
        if (error) {
            VOLSCM.error = true;
            continue;
        }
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
        case kOutputEnd:
            end_run();
        default:
            break;  // the reports (staking, volumes, balance, listing) are not built yet
        }
    }
}

}  // namespace earth
