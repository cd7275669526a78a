#include "palvik/core/trace.h"

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

struct TRSVCM TRSVCM;

bool tracing() { return UNITCM.ITRSW != 2; }

void trace(std::string_view layout, std::initializer_list<rt::Item> items) {
    if (tracing()) rt::checked::write_formatted(UNITCM.NERMS, layout, items);
}

void PALTS() {
    auto& U = UNITCM;
    trace("(/' =PALTS=')");
    // While tracing is on nothing is saved, so the saved units stay those in
    // force before tracing was switched on.
    if (U.ITRSW != 1) {
        TRSVCM.terminal = U.NTERM;
        TRSVCM.message = U.NERMS;
    }
    switch (DATACM.NMCMD) {
        case cmd::kTraceOff:
            U.ITRSW = 2;
            U.NTERM = TRSVCM.terminal;
            U.NERMS = TRSVCM.message;
            break;
        case cmd::kTracePrinter:
            U.ITRSW = 1;
            U.NTERM = U.NPRNT;
            U.NERMS = U.NPRNT;
            break;
        default:  // trace on, trace, and any other number
            U.ITRSW = 1;
            break;
    }
}

}  // namespace palvik
