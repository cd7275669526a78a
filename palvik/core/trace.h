// Tracing: while the trace switch ITRSW of UNITCM is on, routines report
// their entry and exit with their key arguments on the message unit NERMS.
// The trace commands switch it and can send the trace to the printer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "runtime/format.h"

namespace palvik {

// The terminal and message units saved by the trace commands.
struct TRSVCM {
    std::int16_t terminal = 0;
    std::int16_t message = 0;
};
extern struct TRSVCM TRSVCM;

// Whether the trace switch is on (any value but 2).
bool tracing();

// Writes one trace line (or several when the layout holds "/") to the
// message unit while tracing is on.
void trace(std::string_view layout, std::initializer_list<rt::Item> items = {});

// The trace commands 120 to 123 (by NMCMD): 120 and 123 on, 121 off (the
// saved terminal and message units back), 122 on with the terminal and the
// message unit on the printer.
void PALTS();

}  // namespace palvik
