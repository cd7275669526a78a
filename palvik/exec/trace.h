// Tracing: while the trace switch ITRSW of UNITCM is on, routines report
// their entry and exit with their key arguments on the message unit. The
// trace commands switch it and can send the trace to the printer.
#pragma once

#include <cstdint>

namespace palvik {

// The terminal and message units saved by the trace commands.
struct TRSVCM {
    std::int16_t terminal = 0;
    std::int16_t message = 0;
};
inline struct TRSVCM TRSVCM;

}  // namespace palvik
