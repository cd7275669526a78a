// File units: the table of units 0 to 99 and the record operations on them.
//
// Every unit keeps its own position. Sequential files (text and binary) are
// read through a read-ahead buffer and written through a write buffer; a unit
// is either reading, writing or idle, and changing over flushes or drops the
// buffer. As in the classic facility, a write on a sequential file makes that
// record the last one: the file is cut at the write position when writing
// begins there. Direct-access records are read and written in place, without
// buffering, so a record written is at once readable through the unit.
//
// The console (units 5 and 6, and CON opened on any unit) shares one keyboard
// buffer and one screen buffer, so that lines typed are taken in order
// whichever unit reads them and screen output keeps its order. Every buffer
// is flushed before the keyboard is read, so prompts and file records are out
// before the program waits; on a terminal the screen is also flushed at each
// line end.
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
//   file that was found through the DOS-root fallback; renaming onto an
//   existing file is refused, as DOS refused it.
#include "runtime/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/dosname.h"
#include "runtime/le.h"
#include "runtime/stop.h"

namespace rt {

namespace {

constexpr std::size_t kChunk = 64 * 1024;    // read-ahead size
constexpr std::size_t kFlushAt = 64 * 1024;  // write buffers are flushed beyond this
constexpr char kEndOfText = '\x1a';

enum class Kind { Closed, Console, Null, Printer, Text, Direct, Binary };
enum class Mode { Idle, Reading, Writing };

// Bytes read ahead: buf holds the bytes from offset `base` of the source, and
// `start` is the next one not yet taken.
struct InBuf {
    std::string buf;
    std::size_t start = 0;
    std::int64_t base = 0;
    bool ended = false;  // the source gave its end; ask it no more

    void reset(std::int64_t at) {
        buf.clear();
        start = 0;
        base = at;
        ended = false;
    }
    std::size_t avail() const { return buf.size() - start; }
    std::int64_t pos() const { return base + static_cast<std::int64_t>(start); }
    // Drops the bytes taken so far, so that the buffer does not grow.
    void compact() {
        if (start == 0) return;
        buf.erase(0, start);
        base += static_cast<std::int64_t>(start);
        start = 0;
    }
};

struct Unit {
    Kind kind = Kind::Closed;
    int fd = -1;
    std::string path;
    std::string name;  // the DOS name it was opened by
    bool writable = false;
    bool via_root = false;
    int recl = 0;
    // Sequential files: the position of the next record, the end flag and
    // the buffers.
    std::int64_t pos = 0;
    bool at_end = false;
    Mode mode = Mode::Idle;
    InBuf in;
    std::string out;  // bytes written after pos - out.size()
    std::vector<std::uint8_t> scratch;
};

struct Console {
    InBuf keyboard;
    std::string screen;
    // On a terminal each completed line is shown at once, so that progress
    // lines of a long run appear when written.
    bool line_at_a_time = ::isatty(STDOUT_FILENO) == 1;
};

int write_all(int fd, const char* p, std::size_t n, std::int64_t at, bool positioned) {
    while (n > 0) {
        ssize_t k = positioned ? ::pwrite(fd, p, n, static_cast<off_t>(at)) : ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return IOS_WRITE_ERROR;
        }
        if (k == 0) return IOS_WRITE_ERROR;
        p += k;
        n -= static_cast<std::size_t>(k);
        at += k;
    }
    return IOS_OK;
}

// Reads up to n bytes at `at` (or from the stream when at < 0): the count,
// 0 at the end, -1 on an error.
ssize_t read_some(int fd, char* p, std::size_t n, std::int64_t at) {
    for (;;) {
        ssize_t k = at >= 0 ? ::pread(fd, p, n, static_cast<off_t>(at)) : ::read(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        return k;
    }
}

// Reads exactly n bytes at `at` as far as the file has them: the count read, -1 on an error.
ssize_t read_full(int fd, void* p, std::size_t n, std::int64_t at) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t k = read_some(fd, static_cast<char*>(p) + got, n - got, at + static_cast<std::int64_t>(got));
        if (k < 0) return -1;
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return static_cast<ssize_t>(got);
}

// Appends more bytes of the source to the buffer: the count, 0 at the end, -1 on an error.
ssize_t refill(InBuf& in, int fd, bool positioned, std::size_t at_least = 1) {
    if (in.ended) return 0;
    in.compact();
    std::size_t want = std::max(kChunk, at_least);
    std::size_t old = in.buf.size();
    in.buf.resize(old + want);
    std::int64_t at = positioned ? in.base + static_cast<std::int64_t>(old) : -1;
    ssize_t k = read_some(fd, in.buf.data() + old, want, at);
    in.buf.resize(old + static_cast<std::size_t>(k > 0 ? k : 0));
    if (k == 0) in.ended = true;
    return k;
}

// Makes n bytes available from in.start if the source has them.
int ensure(InBuf& in, int fd, std::size_t n) {
    while (in.avail() < n) {
        ssize_t k = refill(in, fd, true, n - in.avail());
        if (k < 0) return IOS_READ_ERROR;
        if (k == 0) break;
    }
    return IOS_OK;
}

// Takes the next line: up to a LF (a CR before it dropped), up to a 0x1A
// byte, which ends the text (the 0x1A stays unread, so the next call meets
// it at once), or up to the end of the source.
int next_line(InBuf& in, int fd, bool positioned, std::string& line) {
    static constexpr std::string_view stops("\n\x1a", 2);
    std::size_t scan = in.start;
    for (;;) {
        std::size_t i = in.buf.find_first_of(stops, scan);
        if (i != std::string::npos) {
            bool text_end = in.buf[i] == kEndOfText;
            if (text_end && i == in.start) return IOS_END;
            std::size_t end = i;
            if (end > in.start && in.buf[end - 1] == '\r') --end;
            line.assign(in.buf, in.start, end - in.start);
            in.start = text_end ? i : i + 1;
            return IOS_OK;
        }
        std::size_t seen = in.buf.size() - in.start;
        ssize_t k = refill(in, fd, positioned);
        if (k < 0) return IOS_READ_ERROR;
        scan = in.start + seen;
        if (k == 0) {
            if (in.avail() == 0) return IOS_END;
            std::size_t end = in.buf.size();
            if (in.buf[end - 1] == '\r') --end;
            line.assign(in.buf, in.start, end - in.start);
            in.start = in.buf.size();
            return IOS_OK;
        }
    }
}

int flush_screen(Console& c) {
    if (c.screen.empty()) return IOS_OK;
    std::fflush(stdout);  // anything written through the C library goes first
    int st = write_all(STDOUT_FILENO, c.screen.data(), c.screen.size(), 0, false);
    c.screen.clear();
    return st;
}

int flush_unit(Unit& u) {
    if (u.out.empty()) return IOS_OK;
    int st = IOS_OK;
    if (u.kind == Kind::Printer)
        st = write_all(u.fd, u.out.data(), u.out.size(), 0, false);
    else
        st = write_all(u.fd, u.out.data(), u.out.size(), u.pos - static_cast<std::int64_t>(u.out.size()), true);
    u.out.clear();
    return st;
}

struct Table {
    std::array<Unit, kMaxUnit + 1> units;
    Console console;
    Table() {
        units[kKeyboard].kind = Kind::Console;
        units[kScreen].kind = Kind::Console;
    }
    // A program that ends without the stop still gets its output written.
    ~Table() { flush_everything(); }
    void flush_everything() {
        for (Unit& u : units) flush_unit(u);
        flush_screen(console);
    }
};

Table& table() {
    static Table t;
    return t;
}

Console& console() { return table().console; }

int flush_screen() { return flush_screen(console()); }

bool valid(int unit) { return unit >= 0 && unit <= kMaxUnit; }

// Leaves reading or writing: the write buffer goes out, the read-ahead is dropped.
int to_idle(Unit& u) {
    int st = IOS_OK;
    if (u.mode == Mode::Writing) st = flush_unit(u);
    if (u.mode == Mode::Reading) u.pos = u.in.pos();
    u.in.reset(u.pos);
    u.mode = Mode::Idle;
    return st;
}

int to_reading(Unit& u) {
    if (u.mode == Mode::Reading) return IOS_OK;
    int st = to_idle(u);
    u.in.reset(u.pos);
    u.mode = Mode::Reading;
    return st;
}

// Begins writing at the unit's position: the file is cut there, and a text
// whose last line lacks its line end gets one.
int to_writing(Unit& u) {
    if (u.mode == Mode::Writing) return IOS_OK;
    int st = to_idle(u);
    if (st != IOS_OK) return st;
    if (!u.writable) return IOS_WRITE_ERROR;
    struct stat sb {};
    if (::fstat(u.fd, &sb) != 0) return IOS_WRITE_ERROR;
    if (sb.st_size > u.pos && ::ftruncate(u.fd, static_cast<off_t>(u.pos)) != 0) return IOS_WRITE_ERROR;
    u.at_end = false;
    u.mode = Mode::Writing;
    if (u.kind == Kind::Text && u.pos > 0) {
        char last = 0;
        if (read_full(u.fd, &last, 1, u.pos - 1) == 1 && last != '\n') {
            u.out.push_back('\n');
            u.pos += 1;
        }
    }
    return IOS_OK;
}

// Adds bytes to a buffered output.
int put(Unit& u, std::string_view bytes, bool line_end) {
    switch (u.kind) {
        case Kind::Null:
            return IOS_OK;
        case Kind::Console: {
            std::string& s = console().screen;
            s.append(bytes);
            if (line_end) s.push_back('\n');
            bool now = s.size() >= kFlushAt || (line_end && console().line_at_a_time);
            return now ? flush_screen() : IOS_OK;
        }
        case Kind::Printer:
            u.out.append(bytes);
            if (line_end) u.out.push_back('\n');
            return u.out.size() >= kFlushAt ? flush_unit(u) : IOS_OK;
        case Kind::Text: {
            int st = to_writing(u);
            if (st != IOS_OK) return st;
            u.out.append(bytes);
            if (line_end) u.out.push_back('\n');
            u.pos += static_cast<std::int64_t>(bytes.size() + (line_end ? 1 : 0));
            return u.out.size() >= kFlushAt ? flush_unit(u) : IOS_OK;
        }
        default:
            return IOS_WRONG_ACCESS;
    }
}

// The unit for a text operation, or the status that refuses it.
int text_unit(int unit, Unit*& u) {
    if (!valid(unit)) return IOS_BAD_UNIT;
    u = &table().units[unit];
    switch (u->kind) {
        case Kind::Closed: return IOS_NOT_OPEN;
        case Kind::Direct:
        case Kind::Binary: return IOS_WRONG_ACCESS;
        default: return IOS_OK;
    }
}

int unit_of(int unit, Unit*& u) {
    if (!valid(unit)) return IOS_BAD_UNIT;
    u = &table().units[unit];
    return u->kind == Kind::Closed ? IOS_NOT_OPEN : IOS_OK;
}

bool read_only(const std::string& path) {
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0) return false;
    return (sb.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The end of a text's data: the first 0x1A byte, or the file's end.
std::int64_t end_of_text(int fd) {
    std::string chunk(kChunk, '\0');
    std::int64_t at = 0;
    for (;;) {
        ssize_t k = read_some(fd, chunk.data(), chunk.size(), at);
        if (k <= 0) return at;
        const void* hit = std::memchr(chunk.data(), kEndOfText, static_cast<std::size_t>(k));
        if (hit != nullptr) return at + (static_cast<const char*>(hit) - chunk.data());
        at += k;
    }
}

// Opens the host file for a unit: as it exists, or created afresh.
int open_file(Unit& u, const std::string& path, bool create) {
    int flags = O_CLOEXEC;
    if (create) {
        u.fd = ::open(path.c_str(), flags | O_RDWR | O_CREAT | O_EXCL, 0666);
        u.writable = true;
    } else if (read_only(path)) {
        // A read-only file is opened for reading only, as DOS opened a file
        // of the read-only attribute, whoever runs the program.
        u.fd = ::open(path.c_str(), flags | O_RDONLY);
        u.writable = false;
    } else {
        u.fd = ::open(path.c_str(), flags | O_RDWR);
        u.writable = true;
        if (u.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            u.fd = ::open(path.c_str(), flags | O_RDONLY);
            u.writable = false;
        }
    }
    return u.fd < 0 ? IOS_OPEN_FAILED : IOS_OK;
}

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

int next_record(void* context, std::string& record) { return read_line(*static_cast<int*>(context), record); }

}  // namespace

int open(int unit, const OpenSpec& spec) {
    BreakDeferral hold;
    if (!valid(unit)) return IOS_BAD_UNIT;
    Unit& u = table().units[unit];
    HostName host = map_name(spec.name, spec.status == Status::Old ? Lookup::Existing : Lookup::Create);
    if (u.kind != Kind::Closed) {
        // The console units stay connected; naming the console again is no error.
        if ((unit == kKeyboard || unit == kScreen) && host.device == Device::Console) return IOS_OK;
        return IOS_ALREADY_OPEN;
    }
    Unit fresh;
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
            if (fresh.fd < 0) return IOS_OPEN_FAILED;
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

    int st = IOS_OK;
    switch (spec.status) {
        case Status::Old:
            if (!host.found) return IOS_NOT_FOUND;
            st = open_file(fresh, host.path, false);
            break;
        case Status::New:
            if (host.found) {
                if (read_only(host.path)) return IOS_EXISTS;
                if (::unlink(host.path.c_str()) != 0) return IOS_OPEN_FAILED;
            }
            st = open_file(fresh, host.path, true);
            break;
        case Status::Unknown:
            st = open_file(fresh, host.path, !host.found);
            break;
    }
    if (st != IOS_OK) return st;

    fresh.path = host.path;
    fresh.name = clean_name(spec.name);
    fresh.via_root = host.via_root;
    fresh.recl = spec.recl;
    if (spec.access == Access::Direct)
        fresh.kind = Kind::Direct;
    else
        fresh.kind = spec.form == Form::Formatted ? Kind::Text : Kind::Binary;
    if (spec.append && fresh.kind == Kind::Text) {
        fresh.pos = end_of_text(fresh.fd);
    } else if (spec.append && fresh.kind == Kind::Binary) {
        struct stat sb {};
        if (::fstat(fresh.fd, &sb) == 0) fresh.pos = sb.st_size;
    }
    u = std::move(fresh);
    return IOS_OK;
}

int close(int unit, bool delete_file) {
    BreakDeferral hold;
    if (!valid(unit)) return IOS_BAD_UNIT;
    Unit& u = table().units[unit];
    int st = IOS_OK;
    switch (u.kind) {
        case Kind::Closed:
            return IOS_OK;
        case Kind::Console:
            st = flush_screen();
            if (unit != kKeyboard && unit != kScreen) u = Unit{};
            return st;
        case Kind::Null:
            u = Unit{};
            return IOS_OK;
        case Kind::Printer:
            st = flush_unit(u);
            break;
        default:
            st = to_idle(u);
            break;
    }
    if (::close(u.fd) != 0 && st == IOS_OK) st = IOS_WRITE_ERROR;
    if (delete_file && u.kind != Kind::Printer) {
        // A file found through the DOS root is never deleted from there.
        bool refused = u.via_root || read_only(u.path) || ::unlink(u.path.c_str()) != 0;
        if (refused && st == IOS_OK) st = IOS_DELETE_FAILED;
    }
    u = Unit{};
    return st;
}

bool is_open(int unit) { return valid(unit) && table().units[unit].kind != Kind::Closed; }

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

void flush_all() {
    BreakDeferral hold;
    table().flush_everything();
}

void close_all() {
    BreakDeferral hold;
    for (int unit = 0; unit <= kMaxUnit; ++unit) close(unit, false);
    flush_screen();
}

int write_line(int unit, std::string_view record) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return st != IOS_OK ? st : put(*u, record, true);
}

int write_formatted(int unit, std::string_view layout, std::span<const Item> items) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return st;
    std::vector<std::string> records;
    int format_status = format_records(layout, items, records);
    for (const std::string& r : records) {
        st = put(*u, r, true);
        if (st != IOS_OK) return st;
    }
    return format_status;
}

int write_list(int unit, std::span<const Item> items) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return st != IOS_OK ? st : put(*u, list_record(items), true);
}

int write_bytes(int unit, std::string_view bytes) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    return st != IOS_OK ? st : put(*u, bytes, false);
}

int read_line(int unit, std::string& line) {
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return st;
    switch (u->kind) {
        case Kind::Null: return IOS_END;
        case Kind::Printer: return IOS_DEVICE;
        case Kind::Console:
            flush_all();
            return next_line(console().keyboard, STDIN_FILENO, false, line);
        default: break;
    }
    BreakDeferral hold;   // the keyboard's wait above is left open to a break
    if (u->at_end) return IOS_END;
    st = to_reading(*u);
    if (st != IOS_OK) return st;
    st = next_line(u->in, u->fd, true, line);
    if (st == IOS_END) u->at_end = true;
    return st;
}

int read_formatted(int unit, std::string_view layout, std::span<const InItem> targets) {
    Unit* u = nullptr;
    int st = text_unit(unit, u);
    if (st != IOS_OK) return st;
    return read_records(layout, targets, next_record, &unit);
}

int read_list(int unit, double& v) { return read_list_value(unit, v); }
int read_list(int unit, float& v) { return read_list_value(unit, v); }
int read_list(int unit, std::int16_t& v) { return read_list_value(unit, v); }
int read_list(int unit, std::int32_t& v) { return read_list_value(unit, v); }

int write_direct(int unit, int record, std::span<const std::uint8_t> data) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    if (u->kind == Kind::Null) return IOS_OK;
    if (u->kind == Kind::Console || u->kind == Kind::Printer) return IOS_DEVICE;
    if (u->kind != Kind::Direct) return IOS_WRONG_ACCESS;
    if (record < 1) return IOS_BAD_RECNO;
    auto recl = static_cast<std::size_t>(u->recl);
    if (data.size() > recl) return IOS_LONG_RECORD;
    if (!u->writable) return IOS_WRITE_ERROR;
    std::int64_t at = static_cast<std::int64_t>(record - 1) * u->recl;
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    if (data.size() < recl) {
        u->scratch.assign(data.begin(), data.end());
        u->scratch.resize(recl, 0);
        bytes = reinterpret_cast<const char*>(u->scratch.data());
    }
    return write_all(u->fd, bytes, recl, at, true);
}

int read_direct(int unit, int record, std::span<std::uint8_t> data) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    if (u->kind == Kind::Null) return IOS_PAST_END;
    if (u->kind == Kind::Console || u->kind == Kind::Printer) return IOS_DEVICE;
    if (u->kind != Kind::Direct) return IOS_WRONG_ACCESS;
    if (record < 1) return IOS_BAD_RECNO;
    auto recl = static_cast<std::size_t>(u->recl);
    if (data.size() > recl) return IOS_SHORT_RECORD;
    std::int64_t at = static_cast<std::int64_t>(record - 1) * u->recl;
    u->scratch.resize(recl);
    ssize_t got = read_full(u->fd, u->scratch.data(), recl, at);
    if (got < 0) return IOS_READ_ERROR;
    if (static_cast<std::size_t>(got) < recl) return IOS_PAST_END;
    std::copy_n(u->scratch.begin(), data.size(), data.begin());
    return IOS_OK;
}

namespace {

int binary_unit(int unit, Unit*& u) {
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    switch (u->kind) {
        case Kind::Binary:
        case Kind::Null: return IOS_OK;
        case Kind::Console:
        case Kind::Printer: return IOS_DEVICE;
        default: return IOS_WRONG_ACCESS;
    }
}

// Checks the next binary record in the read-ahead and gives its data bytes
// (in.start still at the record's first length word).
int frame_at(Unit& u, std::size_t& length) {
    int st = ensure(u.in, u.fd, 4);
    if (st != IOS_OK) return st;
    if (u.in.avail() == 0) return IOS_END;
    if (u.in.avail() < 4) return IOS_BAD_FRAME;
    auto head = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(u.in.buf.data() + u.in.start), 4);
    std::uint32_t word = le::get_u32(head, 0);
    if (word < 8) return IOS_BAD_FRAME;
    if (word > u.in.avail()) {  // a length word beyond the file's end is no record
        struct stat sb {};
        if (::fstat(u.fd, &sb) != 0) return IOS_READ_ERROR;
        if (u.in.pos() + static_cast<std::int64_t>(word) > sb.st_size) return IOS_BAD_FRAME;
    }
    st = ensure(u.in, u.fd, word);
    if (st != IOS_OK) return st;
    if (u.in.avail() < word) return IOS_BAD_FRAME;
    auto rec = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(u.in.buf.data() + u.in.start), word);
    if (le::get_u32(rec, word - 4) != word) return IOS_BAD_FRAME;
    length = word - 8;
    return IOS_OK;
}

int read_frame(int unit, std::span<std::uint8_t>* part, std::vector<std::uint8_t>* whole) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = binary_unit(unit, u);
    if (st != IOS_OK) return st;
    if (u->kind == Kind::Null || u->at_end) return IOS_END;
    st = to_reading(*u);
    if (st != IOS_OK) return st;
    std::size_t length = 0;
    st = frame_at(*u, length);
    if (st == IOS_END) u->at_end = true;
    if (st != IOS_OK) return st;
    const auto* data = reinterpret_cast<const std::uint8_t*>(u->in.buf.data() + u->in.start + 4);
    if (whole != nullptr) whole->assign(data, data + length);
    if (part != nullptr && part->size() <= length) std::copy_n(data, part->size(), part->begin());
    u->in.start += length + 8;
    return part != nullptr && part->size() > length ? IOS_SHORT_RECORD : IOS_OK;
}

}  // namespace

int write_binary(int unit, std::span<const std::uint8_t> data) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = binary_unit(unit, u);
    if (st != IOS_OK || u->kind == Kind::Null) return st;
    if (data.size() > 0xFFFFFFFFu - 8) return IOS_LONG_RECORD;
    st = to_writing(*u);
    if (st != IOS_OK) return st;
    auto word = static_cast<std::uint32_t>(data.size() + 8);
    std::uint8_t w[4];
    le::put_u32(w, 0, word);
    u->out.append(reinterpret_cast<const char*>(w), 4);
    u->out.append(reinterpret_cast<const char*>(data.data()), data.size());
    u->out.append(reinterpret_cast<const char*>(w), 4);
    u->pos += word;
    return u->out.size() >= kFlushAt ? flush_unit(*u) : IOS_OK;
}

int read_binary(int unit, std::vector<std::uint8_t>& data) { return read_frame(unit, nullptr, &data); }

int read_binary(int unit, std::span<std::uint8_t> data) { return read_frame(unit, &data, nullptr); }

int rewind(int unit) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    if (u->kind != Kind::Text && u->kind != Kind::Binary) return IOS_OK;
    st = to_idle(*u);
    u->pos = 0;
    u->at_end = false;
    u->in.reset(0);
    return st;
}

int backspace(int unit) {
    BreakDeferral hold;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    if (u->kind == Kind::Direct) return IOS_WRONG_ACCESS;
    if (u->kind != Kind::Text && u->kind != Kind::Binary) return IOS_OK;
    st = to_idle(*u);
    if (st != IOS_OK) return st;
    if (u->at_end) {  // back over the end only
        u->at_end = false;
        return IOS_OK;
    }
    if (u->pos == 0) return IOS_OK;
    if (u->kind == Kind::Binary) {
        std::uint8_t w[4];
        if (u->pos < 8 || read_full(u->fd, w, 4, u->pos - 4) != 4) return IOS_BAD_FRAME;
        std::uint32_t word = le::get_u32(w, 0);
        if (word < 8 || word > u->pos || read_full(u->fd, w, 4, u->pos - word) != 4 || le::get_u32(w, 0) != word)
            return IOS_BAD_FRAME;
        u->pos -= word;
        return IOS_OK;
    }
    // Text: back to just after the line end before the last record's own one.
    std::int64_t p = u->pos;
    char last = 0;
    if (read_full(u->fd, &last, 1, p - 1) != 1) return IOS_READ_ERROR;
    if (last == '\n') --p;
    char chunk[4096];
    while (p > 0) {
        std::int64_t n = std::min<std::int64_t>(p, sizeof chunk);
        if (read_full(u->fd, chunk, static_cast<std::size_t>(n), p - n) != n) return IOS_READ_ERROR;
        for (std::int64_t i = n - 1; i >= 0; --i) {
            if (chunk[i] == '\n') {
                u->pos = p - n + i + 1;
                return IOS_OK;
            }
        }
        p -= n;
    }
    u->pos = 0;
    return IOS_OK;
}

bool exists(std::string_view dos_name) {
    HostName host = map_name(dos_name, Lookup::Existing);
    return host.device != Device::None || host.found;
}

int delete_file(std::string_view dos_name) {
    HostName host = map_name(dos_name, Lookup::Create);
    if (host.device != Device::None) return IOS_DELETE_FAILED;
    if (!host.found) return IOS_NOT_FOUND;
    if (read_only(host.path) || ::unlink(host.path.c_str()) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

int rename_file(std::string_view from, std::string_view to) {
    HostName source = map_name(from, Lookup::Create);
    HostName target = map_name(to, Lookup::Create);
    if (source.device != Device::None || target.device != Device::None) return IOS_DELETE_FAILED;
    if (!source.found) return IOS_NOT_FOUND;
    if (target.found) {
        // The same file under a name differing only in case: DOS names are
        // the same, nothing to do.
        return same_file(source.path, target.path) ? IOS_OK : IOS_DELETE_FAILED;
    }
    if (target.path.empty() || ::rename(source.path.c_str(), target.path.c_str()) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

bool names_unit_file(std::string_view dos_name, int unit) {
    HostName host = map_name(dos_name, Lookup::Create);
    return host.device == Device::None && host.found && same_file(host.path, unit_path(unit));
}

}  // namespace rt
