// Direct-access records, one at a time or in runs.
#include "runtime/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "runtime/dosname.h"
#include "runtime/le.h"
#include "runtime/stop.h"
#include "runtime/unit_table.h"

namespace rt {

using namespace unit_table;

// Moves fixed-length records by number, singly or as a run held in one span. Each call asks
// direct_unit to check the unit and its first record number before anything is transferred. When
// that sets discard, writes report their status without storing anything, while reads return
// IOS_PAST_END.
int write_direct(int unit, int record, std::span<const std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    int st = direct_unit(unit, record, u, discard);
    if (st != IOS_OK || discard) return done(unit, st, record);
    return done(unit, write_record(*u, record, data), record);
}

// Gives a view straight into the unit's held image instead of copying. An empty span means the run
// can't be served this way, whatever the reason, and no error is reported through done. The view
// borrows the image's bytes, so it is valid just as long as they stay in place.
std::span<const std::uint8_t> held_direct_records(int unit, int first, int count) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    if (count < 1 || direct_unit(unit, first, u, discard) != IOS_OK || discard || u->recl <= 0) return {};
    if (hold(*u) != IOS_OK || !u->image.held) return {};
    const auto recl = static_cast<std::size_t>(u->recl);
    const std::size_t at = static_cast<std::size_t>(first - 1) * recl, size = static_cast<std::size_t>(count) * recl;
    // Records count from 1: with recl 128, first 3 and count 2, the run starts at byte 256 and
    // needs an image of at least 512 bytes.
    if (at + size > u->image.bytes.size()) return {};
    return std::span<const std::uint8_t>(u->image.bytes).subspan(at, size);
}

int read_direct(int unit, int record, std::span<std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    int st = direct_unit(unit, record, u, discard);
    if (discard) return IOS_PAST_END;
    if (st != IOS_OK) return done(unit, st, record);
    return done(unit, read_record(*u, record, data), record);
}

int write_direct_records(int unit, int first, std::span<const std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    int st = direct_unit(unit, first, u, discard);
    if (st != IOS_OK || discard) return done(unit, st, first);
    // The length test comes first because the remainder would otherwise divide by zero. A run must
    // be whole records; a partial last one refuses the entire call before anything is written.
    if (u->recl <= 0 || data.size() % static_cast<std::size_t>(u->recl) != 0) return done(unit, IOS_LONG_RECORD, first);
    return done(unit, write_records(*u, first, data), first);
}

int read_direct_records(int unit, int first, std::span<std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    int st = direct_unit(unit, first, u, discard);
    if (discard) return IOS_PAST_END;
    if (st != IOS_OK) return done(unit, st, first);
    if (u->recl <= 0 || data.size() % static_cast<std::size_t>(u->recl) != 0) return done(unit, IOS_SHORT_RECORD, first);
    int record = first;
    st = read_records(*u, record, data);
    return done(unit, st, record);
}

}  // namespace rt
