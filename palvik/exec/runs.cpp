/*
 * Ends runs and sessions, answers the edit-mode commands and works out elapsed times. The start of
 * a run is kept in PAGECM: reset_run_state has PALTM store it, and end_active_run has PALTM
 * measure from it. RUNCM.run_switch tells PALEO what there is to end: 0 is an active run, 1 a
 * refused start, -1 a run already ended.
 */
#include "palvik/exec/runs.h"

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/executives.h"
#include "palvik/exec/runtable.h"
#include "palvik/exec/startup.h"
#include "runtime/checked.h"
#include "runtime/clock.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/strings.h"

namespace palvik {

void PALTM(std::int16_t ISWOP, const std::array<std::int16_t, 3>& DATE, const std::array<std::int16_t, 3>& TIME,
           std::array<std::int16_t, 3>& ELAPSED) {
    rt::DateTime reading = rt::now();  // one reading for the date and the time
    std::int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    svc::DATE(reading, year, month, day);
    svc::TIME(reading, hour, minute, second);
    if (ISWOP == 1) {
        PAGECM.month = month;
        PAGECM.day = day;
        PAGECM.year = static_cast<std::int16_t>(year % 100);
        PAGECM.hour = hour;
        PAGECM.minute = minute;
        PAGECM.second = second;
        return;
    }
    std::array<std::int16_t, 3> start_date = DATE, start_time = TIME;
    if (ISWOP == 2) {
        start_date = {PAGECM.month, PAGECM.day, PAGECM.year};
        start_time = {PAGECM.hour, PAGECM.minute, PAGECM.second};
    }
    // A run over midnight counts the next day's hours on; longer spans are not counted.
    int h = hour + (day != start_date[1] ? 24 : 0);
    // Started on day 4 at 23:50:00 and read on day 5 at 00:10:30, h is 24 and the difference is
    // 87030 - 85800 = 1230 seconds, given as 0, 20, 30.
    int seconds = (3600 * h + 60 * minute + second) - (3600 * start_time[0] + 60 * start_time[1] + start_time[2]);
    ELAPSED = {static_cast<std::int16_t>(seconds / 3600), static_cast<std::int16_t>((seconds % 3600) / 60),
               static_cast<std::int16_t>(seconds % 60)};
}

void PALSL() {
    auto& D = DATACM;
    if (D.NMCMD == cmd::kEditMode) {
        D.execution_switch = 2;
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(10X,'PALV IS NOW IN EDIT MODE')", {});
        return;
    }
    if (D.NMCMD == cmd::kSetMaximumErrors) {
        // The fraction is cut off; above the largest count is the largest,
        // below 0 is 0 (a negative ceiling would check every command).
        double v = D.rdata(1);
        // The bounds are tested before the cast, because converting a double outside the 16-bit
        // range is undefined. A NaN fails both tests and gives 0.
        RUNCM.error_ceiling = v >= LIMTCM.largest_integer ? LIMTCM.largest_integer
                              : v > 0.0                   ? static_cast<std::int16_t>(v)
                                                          : std::int16_t{0};
    }
    PALHD(1, 2);
    rt::checked::write_formatted(LINECM.MOUT, "(10X,'MAXIMUM ERRORS =',I6/1X)", {RUNCM.error_ceiling});
}

void PALEO(std::int16_t& NSW) {
    auto& R = RUNCM;
    // Must come before the page state is cleared: it stores PAGECM.NPAGE in the table's figure
    // file and prints under the run's headings.
    if (R.run_switch == 0) end_active_run();  // its table, its report, its command and listing files
    if (R.run_switch >= 0) {
        KZPAG();
        PAGECM.heading1.fill(kBlankWord);
        PAGECM.heading2.fill(kBlankWord);
        PAGECM.NPAGE = 0;
        // The job text leaves the header line, "USING TABLE" the title line.
        for (int w = PAGECM.header_length; w < 34; ++w) PAGECM.header[static_cast<std::size_t>(w)] = kBlankWord;
        // Two characters to a word: words 16 to 23 are characters 33 to 48, where set_page_heads
        // put the table.
        for (int w = 16; w < 24; ++w) PAGECM.title[static_cast<std::size_t>(w)] = kBlankWord;
    }
    if (DATACM.NMCMD < cmd::kEndOfSession) {
        // With -1 a repeated end command skips both blocks above, and PALSR starts the next run
        // without first ending one.
        R.run_switch = -1;
        LINECM.listing_switch = -1;
        INTRCM.go_on = 1;
        if (R.pause_after_run > 0) {
            rt::checked::write_formatted(LINECM.message_unit, "(' PAUSE (JOB',2I6,')')",
                                         {JOBTCM.job[0], JOBTCM.job[1]});
            rt::pause("");
        }
        NSW = 1;
        return;
    }
    std::array<std::int16_t, 3> elapsed{};
    // The session's start is passed in because PAGECM holds the start of the latest run.
    PALTM(3, {SESSCM.month, SESSCM.day, SESSCM.year}, {SESSCM.hour, SESSCM.minute, SESSCM.second}, elapsed);
    PALHD(2, 2);
    rt::checked::write_formatted(LINECM.MOUT, "(' END OF SESSION')", {});
    rt::checked::write_formatted(LINECM.MOUT, "(6X,'TOTAL SESSION TIME = ',I2,' HR(S), ',I2,' MIN, ',I2,' SEC')",
                                 {elapsed[0], elapsed[1], elapsed[2]});
    KZPAG();
    NSW = 2;
}

}  // namespace palvik
