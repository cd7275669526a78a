// Text records: lines, formatted and list-directed output and input, and the
// keyboard and screen through them.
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

namespace {

template <class T>
int read_list_value(int unit, T& v) {
    std::string line;
    for (;;) {
        int st = read_line(unit, line);
        if (st != IOS_OK) return st;
        st = parse_list_value(line, v);
        if (st != IOS_END) return st;  // an empty line holds no value: read on
    }
}

}  // namespace

int write_line(int unit, std::string_view record) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return done(unit, st != IOS_OK ? st : put(*u, record, true));
}

int write_formatted(int unit, std::string_view layout, std::span<const Item> items) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return done(unit, st);
    // Each record goes out as it is finished; a failed write stops the rest.
    auto put_record = [](void* context, std::string_view record) -> int {
        return put(*static_cast<Unit*>(context), record, true);
    };
    return done(unit, format_records(layout, items, put_record, u));
}

int write_list(int unit, std::span<const Item> items) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return done(unit, st != IOS_OK ? st : put(*u, list_record(items), true));
}

void set_console_record_hook(ConsoleRecordHook hook) { console().record_hook = hook; }

int write_bytes(int unit, std::string_view bytes) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return done(unit, st != IOS_OK ? st : put(*u, bytes, false));
}

int read_line(int unit, std::string& line) {
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return done(unit, st);
    switch (u->kind) {
        case Kind::Null: return IOS_END;
        case Kind::Printer: return done(unit, IOS_DEVICE);
        case Kind::Console:
            // Everything is written out before the program waits; a line
            // typed ahead is taken at once. A buffer that fails here stays
            // failed on its unit and is reported by the unit's next write,
            // its close or the stop.
            if (!line_ready(console().keyboard)) (void)flush_all_to_disk();
            st = next_line(console().keyboard, STDIN_FILENO, false, line);
            {
                BreakDeferral after_wait;  // the break writes failures too
                return done(unit, st);
            }
        default: break;
    }
    BreakDeferral hold_break;   // the keyboard's wait above is left open to a break
    if (u->at_end) return IOS_END;
    st = to_reading(*u);
    if (st != IOS_OK) return done(unit, st);
    st = next_line(u->in, u->fd, true, line);
    if (st == IOS_END) u->at_end = true;
    if (st == IOS_OK) ++u->records;
    return done(unit, st);
}

int read_formatted(int unit, std::string_view layout, std::span<const InItem> targets) {
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return done(unit, st);
    return done(unit, read_records(layout, targets, next_record, &unit));
}

int read_list(int unit, double& v) { return read_list_value(unit, v); }
int read_list(int unit, float& v) { return read_list_value(unit, v); }
int read_list(int unit, std::int16_t& v) { return read_list_value(unit, v); }
int read_list(int unit, std::int32_t& v) { return read_list_value(unit, v); }

}  // namespace rt
