// The trace commands and the writing of trace lines. While the trace switch
// ITRSW of UNITCM is on, a routine writes a line on entry and on exit to the
// message unit NERMS.
#pragma once

#include <initializer_list>
#include <string_view>

#include "runtime/format.h"

namespace palvik {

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
