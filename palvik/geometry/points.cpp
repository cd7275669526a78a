#include "palvik/geometry/points.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// Point N read silently into PNTCM; false when it is undefined.
bool read_silently(std::int16_t n) {
    PNTCM.NBF = n;
    std::int16_t iex = 0;
    PALPD(1, 1, JOBCM.slot, iex);
    return iex == 1;
}

// The save-file line of the point in PNTCM, or on the terminal when no save
// file is open.
void save_line() {
    std::array<double, 2> out{};
    std::array<std::int16_t, 8> codes{};
    KZFCD({PNTCM.x, PNTCM.y}, {JOBCM.origin_x, JOBCM.origin_y}, {CONVCM.horizontal_sign, CONVCM.vertical_sign},
          CONVCM.coordinate_order, out, codes, 1);
    const int unit = LINECM.save_unit > 0 ? LINECM.save_unit : LINECM.IDSPL;  // else the terminal
    rt::checked::write_formatted(unit, "(2X,I5,2(1X,F14.4))", {PNTCM.NBF, out[0], out[1]});
}

// Lists FIRST to LAST by STEP: the point lines, the save-file lines, or
// both. False when an interrupt has ended the listing.
bool list_range(std::int16_t first, std::int16_t last, std::int16_t step, bool print, bool save) {
    const std::int16_t highest = JOBCM.LCDAD;
    if (first > highest) {
        // A range wholly above the highest point lists nothing, whichever
        // way it runs; one running down from above it starts there.
        if (step > 0 || last > highest) return true;
        first = highest;
    }
    if (last > highest) last = highest;
    for (int n = first; step > 0 ? n <= last : n >= last; n += step) {
        if (n < 1) continue;
        if (!read_silently(static_cast<std::int16_t>(n))) continue;
        if (print) KZPCD(static_cast<std::int16_t>(n));
        if (save) {
            KZINT();
            if (INTRCM.go_on < 0) return false;
            save_line();
        }
    }
    return true;
}

void enter_point() {
    auto& D = DATACM;
    const std::int16_t n = DATACM.integer(1);
    if (D.ND < 4) {
        // The number alone (its coordinates were not on its line): nothing
        // is stored, and the user is told.
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'COORDINATES MISSING FOR POINT',I6)", {n});
        return;
    }
    read_silently(n);
    if (n < 1 || n > LIMTCM.highest_point) return;  // the invalid number has been reported
    const bool x_first = CONVCM.coordinate_order == 1;
    PNTCM.NBF = n;
    PNTCM.x = x_first ? D.rdata(3) : D.rdata(4);
    PNTCM.y = x_first ? D.rdata(4) : D.rdata(3);
    std::int16_t iex = 0;
    PALPD(2, 1, JOBCM.slot, iex);
    if (LINECM.listing_switch < 0) return;
    // A coordinate too large to carry four decimals is shown in full.
    if (D.rdata(3) + 0.00005 == D.rdata(3) || D.rdata(4) + 0.00005 == D.rdata(4)) {
        KZPCD(n);
    } else {
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(4X,I4)", {n});
    }
}

void copy_point() {
    const std::int16_t to = DATACM.integer(2);
    std::int16_t iex = 0;
    // An undefined source is reported by its own number; the point it is
    // copied to is cleared without a report of its own.
    PNTCM.NBF = DATACM.integer(1);
    PALPD(1, 2, JOBCM.slot, iex);
    const bool defined = iex == 1;
    PNTCM.NBF = to;
    PALPD(defined ? 2 : 3, 1, JOBCM.slot, iex);
    if (iex == 1) KZPCD(static_cast<std::int16_t>(-to));
}

void list_numbers() {
    const std::int16_t first = DATACM.integer(1), last = DATACM.integer(2);
    if (first <= 0 || last <= 0 || last > LIMTCM.highest_point || first > last) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID DUMP ADDRESS')", {});
        return;
    }
    if (LINECM.listing_switch < 0) return;
    list_range(first, last, 1, true, DATACM.rdata(4) > 0.0);
}

void list_figure(bool save) {
    if (save && LINECM.save_unit <= 0) return;
    if (LINECM.listing_switch < 0) return;
    std::int16_t loc = DATACM.integer(1), first = 0, last = 0, step = 0;
    if (loc < 1) return;  // the figure datum failed: there is no list
    for (;;) {
        KZFRG(loc, first, last, step);
        if (step == 0) return;
        if (!list_range(first, last, step, !save, save)) return;
    }
}

}  // namespace

void PALPC() {
    auto& D = DATACM;
    trace("(' =PALPC ENTRY= NBF=',I4,', NMCMD=',I4,', RDAT1=',F9.1,', RDAT2=',F9.1)",
          {PNTCM.NBF, D.NMCMD, D.rdata(1), D.rdata(2)});
    switch (D.NMCMD) {
        case cmd::kPoint:
        case cmd::kPointFromOrigin: enter_point(); break;
        case cmd::kListPoints: list_numbers(); break;
        case cmd::kCopyPoint: copy_point(); break;
        case cmd::kListFigurePoints: list_figure(false); break;
        case cmd::kSaveFigurePoints: list_figure(true); break;
        default: break;
    }
    trace("(' =PALPC EXIT= NBF=',I4)", {PNTCM.NBF});
}

}  // namespace palvik
