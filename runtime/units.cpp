// File units: the table of units 0 to 99 and the record operations on them.
//
// Every unit keeps its own position. Sequential files (text and binary) are
// read through a read-ahead buffer and written through a write buffer; a unit
// is either reading, writing or idle, and changing over flushes or drops the
// buffer. As in the classic facility, a write on a sequential file makes that
// record the last one: the file is cut at the write position when writing
// begins there. A direct-access file is read whole into memory at its first
// record operation and its records are read and written there; the records
// written since the last flush go out in one write. A file that outgrows its
// buffer is written out and from then on read and written in place.
//
// The console (units 5 and 6, and CON opened on any unit) shares one keyboard
// buffer and one screen buffer, so that lines typed are taken in order
// whichever unit reads them and screen output keeps its order. Every buffer
// is flushed before the program waits for the keyboard, and the files' records
// are put on the disk, so prompts and file records are out before it waits
// and a crash meanwhile loses nothing the program had done; a line already
// typed ahead is taken without a flush. On a terminal the screen is also
// flushed at each line end.
//
// Each unit counts its records (sequential: the records before its position,
// the lines of a text opened for appending included), so that a failure
// names the record it happened at. A failure to write out a buffer is kept
// on the unit and returned again by its later writes, flushes and close.
//
// A Ctrl-Break writes out every buffer before the program ends, so the
// operations that change buffers or positions hold a BreakDeferral: a break
// that comes meanwhile is acted on once they are done. The wait for the
// keyboard holds none, so a break ends that wait at once.
//
// Decisions on points the classic facility left open:
// - Closing a unit that is not connected does nothing and is no error; units
//   5 and 6 stay connected whatever is closed.
// - After the end of a sequential file has been read, a backspace steps back
//   over that end only, leaving the unit after the last record.
// - A text file whose last line has no line end gets one before the next
//   line written after it.
// - Deleting (by name or on close) refuses a read-only file, a device, and a
//   file of the DOS root; renaming onto an existing file is refused, as DOS
//   refused it.
// - The DOS root is read-only for every program: a file named there by a
//   drive letter or a leading "\" is opened for reading only, and creating,
//   replacing, appending to, deleting or renaming one is refused. A file
//   that a bare name finds there through the fallback is never appended to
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
int open_errno = 0;  // the system's reason for the last open that failed
}  // namespace

int open_error_number() { return open_errno; }

int open(int unit, const OpenSpec& spec) {
    BreakDeferral hold_break;
    open_errno = 0;
    if (!valid(unit)) return IOS_BAD_UNIT;
    Unit& u = table().units[unit];
    HostName host = map_name(spec.name, spec.status == Status::Old ? Lookup::Existing : Lookup::Create);
    if (u.kind != Kind::Closed) {
        // The console units stay connected; naming the console again is no error.
        if ((unit == kKeyboard || unit == kScreen) && host.device == Device::Console) return IOS_OK;
        return IOS_ALREADY_OPEN;
    }
    Unit fresh;
    fresh.name = clean_name(spec.name);
    switch (host.device) {
        case Device::Console:
            fresh.kind = Kind::Console;
            u = std::move(fresh);
            return IOS_OK;
        case Device::Null:
            fresh.kind = Kind::Null;
            u = std::move(fresh);
            return IOS_OK;
        case Device::Printer:
            fresh.fd = ::open(host.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            if (fresh.fd < 0) {
                open_errno = errno;
                return IOS_OPEN_FAILED;
            }
            fresh.kind = Kind::Printer;
            fresh.writable = true;
            u = std::move(fresh);
            return IOS_OK;
        case Device::Aux:
        case Device::Com:
            return IOS_DEVICE;
        case Device::None:
            break;
    }
    if (host.path.empty()) return spec.status == Status::Old ? IOS_NOT_FOUND : IOS_OPEN_FAILED;
    if (spec.access == Access::Direct && spec.recl <= 0) return IOS_OPEN_FAILED;

    // The DOS root is read, never written: no file is made, replaced or
    // added to there.
    if (host.in_root && (spec.status == Status::New || (spec.status == Status::Unknown && !host.found)))
        return IOS_ROOT_READ_ONLY;
    if ((host.in_root || host.via_root) && spec.append) return IOS_ROOT_READ_ONLY;
    int st = IOS_OK;
    switch (spec.status) {
        case Status::Old:
            if (!host.found) return IOS_NOT_FOUND;
            st = open_file(fresh, host.path, false, host.in_root);
            break;
        case Status::New:
            if (host.found) {
                if (read_only(host.path)) return IOS_EXISTS;
                if (::unlink(host.path.c_str()) != 0) {
                    open_errno = errno;
                    return IOS_OPEN_FAILED;
                }
            }
            st = open_file(fresh, host.path, true);
            break;
        case Status::Unknown:
            st = open_file(fresh, host.path, !host.found, host.in_root);
            break;
    }
    if (st != IOS_OK) open_errno = failed_errno;
    failed_errno = 0;
    if (st != IOS_OK) return st;

    fresh.path = host.path;
    fresh.name = clean_name(spec.name);
    fresh.in_root = host.in_root;
    fresh.via_root = host.via_root;
    fresh.recl = spec.recl;
    if (spec.access == Access::Direct)
        fresh.kind = Kind::Direct;
    else
        fresh.kind = spec.form == Form::Formatted ? Kind::Text : Kind::Binary;
    if (spec.append && fresh.kind == Kind::Text) {
        fresh.pos = end_of_text(fresh.fd, fresh.records);
    } else if (spec.append && fresh.kind == Kind::Binary) {
        struct stat sb {};
        if (::fstat(fresh.fd, &sb) == 0) fresh.pos = sb.st_size;
        fresh.records = binary_records(fresh.fd);
    }
    failed_errno = 0;
    u = std::move(fresh);
    return IOS_OK;
}

int close(int unit, bool delete_file) {
    BreakDeferral hold_break;
    if (!valid(unit)) return done(unit, IOS_BAD_UNIT);
    Unit& u = table().units[unit];
    int st = IOS_OK;
    switch (u.kind) {
        case Kind::Closed:
            return IOS_OK;
        case Kind::Console:
            st = done(unit, flush_screen());
            if (unit != kKeyboard && unit != kScreen) u = Unit{};
            return st;
        case Kind::Null:
            u = Unit{};
            return IOS_OK;
        default:
            break;
    }
    if (delete_file && u.kind != Kind::Printer) {
        // What was not yet written would be deleted with the file.
        u.out.clear();
        u.out_records = 0;
        u.image.dirty_from = u.image.dirty_to = 0;
    }
    st = u.kind == Kind::Printer || u.kind == Kind::Direct ? flush_unit(u) : to_idle(u);
    if (st == IOS_OK && !delete_file) st = u.lost.status;  // records lost before
    if (::close(u.fd) != 0 && st == IOS_OK) {
        failed_errno = errno;
        st = IOS_WRITE_ERROR;
    }
    if (delete_file && u.kind != Kind::Printer) {
        // A file of the DOS root is never deleted from there.
        if (u.in_root) {
            if (st == IOS_OK) st = IOS_ROOT_READ_ONLY;
        } else if ((u.via_root || read_only(u.path) || ::unlink(u.path.c_str()) != 0) && st == IOS_OK) {
            st = IOS_DELETE_FAILED;
        }
    }
    st = done(unit, st);
    u = Unit{};
    return st;
}

bool is_open(int unit) { return valid(unit) && table().units[unit].kind != Kind::Closed; }

void keep_whole_lines(int unit) {
    if (valid(unit) && table().units[unit].kind == Kind::Text) table().units[unit].whole_lines = true;
}

bool writable(int unit) {
    if (!valid(unit)) return false;
    const Unit& u = table().units[unit];
    switch (u.kind) {
        case Kind::Closed: return false;
        case Kind::Console:
        case Kind::Null: return true;
        case Kind::Printer: return u.writable;
        default: return u.writable && !read_only(u.path);  // the DOS read-only attribute holds for everyone
    }
}

std::string unit_path(int unit) {
    if (!valid(unit)) return {};
    const Unit& u = table().units[unit];
    switch (u.kind) {
        case Kind::Text:
        case Kind::Direct:
        case Kind::Binary: return u.path;
        default: return {};
    }
}

std::string unit_name(int unit) { return unit_path(unit).empty() ? std::string() : table().units[unit].name; }

int flush(int unit) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return done(unit, st);
    return done(unit, u->kind == Kind::Console ? flush_screen() : flush_unit(*u));
}

int flush_all() {
    BreakDeferral hold_break;
    return table().flush_everything(&table().last);
}

int flush_to_disk(int unit) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return done(unit, st);
    if (u->kind == Kind::Console) return done(unit, flush_screen());
    st = flush_unit(*u);
    return done(unit, st != IOS_OK ? st : sync_unit(*u));
}

int flush_all_to_disk() {
    BreakDeferral hold_break;
    return table().flush_everything(&table().last, true);
}

int flush_all_when_due() {
    if (std::chrono::steady_clock::now() - table().last_to_disk < std::chrono::seconds(1)) return IOS_OK;
    return flush_all_to_disk();
}

int flush_and_forget() {
    BreakDeferral hold_break;
    int st = table().flush_everything(&table().last);
    for (Unit& u : table().units) {
        if (u.kind == Kind::Direct) {
            u.image.release();
            u.image.too_large = false;
        } else if ((u.kind == Kind::Text || u.kind == Kind::Binary) && u.mode == Mode::Reading) {
            (void)to_idle(u);
        }
    }
    return st;
}

int close_all() {
    BreakDeferral hold_break;
    int first = IOS_OK;
    IoFailure failure;
    for (int unit = 0; unit <= kMaxUnit; ++unit) {
        int st = close(unit, false);
        if (st != IOS_OK && first == IOS_OK) {
            first = st;
            failure = table().last;
        }
    }
    int st = done(kScreen, flush_screen());
    if (st != IOS_OK && first == IOS_OK) {
        first = st;
        failure = table().last;
    }
    if (first != IOS_OK) table().last = failure;
    return first;
}

const IoFailure& last_failure() { return table().last; }

}  // namespace rt
