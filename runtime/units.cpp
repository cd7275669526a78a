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
//   (nor deleted, above).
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

namespace rt {

namespace {

constexpr std::size_t kChunk = 64 * 1024;    // read-ahead size
constexpr std::size_t kFlushAt = 64 * 1024;  // write buffers are flushed beyond this
constexpr std::size_t kImageLimit = 16u << 20;  // largest direct-access file held in memory
constexpr char kEndOfText = '\x1a';

// The error number the failing system call left, for the failure text of
// the operation that returns the failure.
int failed_errno = 0;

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

// A direct-access file held in memory: `bytes` is the whole file as the
// program sees it; bytes from `dirty_from` to `dirty_to` are not yet on disk.
struct Image {
    bool held = false;
    bool too_large = false;  // the file outgrew the buffer: records go to the file in place
    std::vector<std::uint8_t> bytes;
    std::size_t dirty_from = 0, dirty_to = 0;

    void release() {
        held = false;
        bytes.clear();
        bytes.shrink_to_fit();
        dirty_from = dirty_to = 0;
    }
};

struct Unit {
    Kind kind = Kind::Closed;
    int fd = -1;
    std::string path;
    std::string name;   // the DOS name it was opened by, for failure texts
    bool writable = false;
    bool in_root = false;   // named in the DOS root: opened for reading only, never deleted
    bool via_root = false;  // found in the DOS root through the fallback: never deleted
    int recl = 0;
    // Sequential files: the position of the next record, the end flag, the
    // records before the position, and the buffers.
    std::int64_t pos = 0;
    bool at_end = false;
    long records = 0;
    Mode mode = Mode::Idle;
    InBuf in;
    std::string out;     // bytes written after pos - out.size()
    long out_records = 0;  // the records complete in `out`
    Image image;         // direct access
    bool unsynced = false;  // records written to the file that the system may not yet have on the disk
    std::vector<std::uint8_t> scratch;
    IoFailure lost;      // a buffer that could not be written out (status IOS_OK: none)
    bool whole_lines = false;   // a text whose failed write-out keeps only whole lines
};

struct Console {
    InBuf keyboard;
    std::string screen;
    long records = 0;      // lines written to the screen
    long out_records = 0;  // of them, lines still in `screen`
    IoFailure lost;
    // On a terminal each completed line is shown at once, so that progress
    // lines of a long run appear when written.
    bool line_at_a_time = ::isatty(STDOUT_FILENO) == 1;
    ConsoleRecordHook record_hook = nullptr;
    bool in_hook = false;   // the hook's own output goes straight
};

// Writes n bytes; `done` receives how many reached the file.
int write_all(int fd, const char* p, std::size_t n, std::int64_t at, bool positioned, std::size_t* done = nullptr) {
    std::size_t total = 0;
    int st = IOS_OK;
    while (total < n) {
        const std::int64_t where = at + static_cast<std::int64_t>(total);
        ssize_t k = positioned ? ::pwrite(fd, p + total, n - total, static_cast<off_t>(where))
                               : ::write(fd, p + total, n - total);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            failed_errno = k < 0 ? errno : 0;
            st = IOS_WRITE_ERROR;
            break;
        }
        total += static_cast<std::size_t>(k);
    }
    if (done != nullptr) *done = total;
    return st;
}

// The records complete in the first n bytes of a write buffer: lines of a
// text, framed records of a binary file.
long records_in(std::string_view bytes, std::size_t n, bool framed) {
    long count = 0;
    if (!framed) {
        for (std::size_t i = 0; i < n; ++i) count += bytes[i] == '\n';
        return count;
    }
    std::size_t at = 0;
    while (at + 4 <= n) {
        auto head = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), 4);
        std::uint32_t word = le::get_u32(head, 0);
        if (word < 8 || at + word > n) break;
        at += word;
        ++count;
    }
    return count;
}

// Reads up to n bytes at `at` (or from the stream when at < 0): the count,
// 0 at the end, -1 on an error.
ssize_t read_some(int fd, char* p, std::size_t n, std::int64_t at) {
    for (;;) {
        if (at < 0) wait_for_input(fd);
        ssize_t k = at >= 0 ? ::pread(fd, p, n, static_cast<off_t>(at)) : ::read(fd, p, n);
        if (k < 0 && errno == EINTR) {
            // A wait for the keyboard is where a hang-up is carried out.
            act_on_hangup();
            continue;
        }
        if (k < 0) failed_errno = errno;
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

// Keeps a failure to write out a buffer, for the operation that returns it
// and for every later write, flush and close of the unit.
int lose(IoFailure& lost, const std::string& file, long record) {
    lost.status = IOS_WRITE_ERROR;
    lost.file = file;
    lost.record = record;
    lost.error_number = failed_errno;
    return IOS_WRITE_ERROR;
}

int flush_screen(Console& c) {
    if (c.lost.status != IOS_OK) return c.lost.status;
    if (c.screen.empty()) return IOS_OK;
    std::fflush(stdout);  // anything written through the C library goes first
    std::size_t done = 0;
    int st = write_all(STDOUT_FILENO, c.screen.data(), c.screen.size(), 0, false, &done);
    if (st != IOS_OK) lose(c.lost, "CON", c.records - c.out_records + records_in(c.screen, done, false) + 1);
    c.screen.clear();
    c.out_records = 0;
    return st;
}

// Writes out the records of a direct-access file held in memory.
int flush_image(Unit& u) {
    Image& im = u.image;
    if (!im.held || im.dirty_to <= im.dirty_from) return IOS_OK;
    std::size_t done = 0;
    int st = write_all(u.fd, reinterpret_cast<const char*>(im.bytes.data() + im.dirty_from), im.dirty_to - im.dirty_from,
                       static_cast<std::int64_t>(im.dirty_from), true, &done);
    u.unsynced = u.unsynced || done > 0;
    if (st != IOS_OK) lose(u.lost, u.name, static_cast<long>((im.dirty_from + done) / static_cast<std::size_t>(u.recl)) + 1);
    im.dirty_from = im.dirty_to = 0;
    return st;
}

int flush_unit(Unit& u) {
    if (u.lost.status != IOS_OK) return u.lost.status;
    if (u.kind == Kind::Direct) return flush_image(u);
    if (u.out.empty()) return IOS_OK;
    int st = IOS_OK;
    std::size_t done = 0;
    const auto size = static_cast<std::int64_t>(u.out.size());
    if (u.kind == Kind::Printer)
        st = write_all(u.fd, u.out.data(), u.out.size(), 0, false, &done);
    else
        st = write_all(u.fd, u.out.data(), u.out.size(), u.pos - size, true, &done);
    u.unsynced = u.unsynced || done > 0;
    if (st != IOS_OK) {
        // The unit stands after what reached the disk. A text that keeps
        // whole lines only has the part of a line that reached it cut off.
        long written = records_in(u.out, done, u.kind == Kind::Binary);
        if (u.kind == Kind::Text && u.whole_lines) {
            const std::size_t whole = u.out.find_last_of('\n', done == 0 ? 0 : done - 1);
            const std::size_t kept = whole == std::string::npos || done == 0 ? 0 : whole + 1;
            if (kept < done && ::ftruncate(u.fd, static_cast<off_t>(u.pos - size + static_cast<std::int64_t>(kept))) == 0)
                done = kept;
        }
        u.records = u.records - u.out_records + written;
        if (u.kind != Kind::Printer) u.pos = u.pos - size + static_cast<std::int64_t>(done);
        lose(u.lost, u.name, u.records + 1);
    }
    u.out.clear();
    u.out_records = 0;
    return st;
}

// Asks the system to put on the disk what was written to the unit's file
// (a device or a pipe has nothing to keep). A disk that fails it fails the
// unit as a write that could not be made does.
int sync_unit(Unit& u) {
    if (!u.unsynced || u.fd < 0) return u.lost.status;
    u.unsynced = false;
    if (::fdatasync(u.fd) == 0 || errno == EINVAL || errno == EROFS) return u.lost.status;
    failed_errno = errno;
    return lose(u.lost, u.name, u.records + 1);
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
    // The status of the first unit that failed; `first` receives its failure.
    int flush_everything(IoFailure* first = nullptr, bool to_disk = false) {
        int st = IOS_OK;
        for (Unit& u : units) {
            int unit_status = flush_unit(u);
            if (to_disk && unit_status == IOS_OK) unit_status = sync_unit(u);
            note_first(unit_status, u.lost, st, first);
        }
        note_first(flush_screen(console), console.lost, st, first);
        if (to_disk) last_to_disk = std::chrono::steady_clock::now();
        return st;
    }
    std::chrono::steady_clock::time_point last_to_disk = std::chrono::steady_clock::now();
    static void note_first(int status, const IoFailure& failure, int& st, IoFailure* first) {
        if (status == IOS_OK || st != IOS_OK) return;
        st = status;
        if (first != nullptr) *first = failure;
    }
    IoFailure last;  // the last operation that failed
};

Table& table() {
    static Table t;
    return t;
}

Console& console() { return table().console; }

int flush_screen() { return flush_screen(console()); }

bool valid(int unit) { return unit >= 0 && unit <= kMaxUnit; }

// The name a failure text gives the unit's file.
std::string name_of(int unit) {
    if (!valid(unit)) return "unit " + std::to_string(unit);
    const Unit& u = table().units[unit];
    switch (u.kind) {
        case Kind::Closed: return "unit " + std::to_string(unit);
        case Kind::Console: return "CON";
        default: return u.name;
    }
}

// The buffer failure kept for the unit (the console's for console units).
const IoFailure* lost_of(int unit) {
    if (!valid(unit)) return nullptr;
    const Unit& u = table().units[unit];
    if (u.kind == Kind::Console) return &console().lost;
    return u.kind == Kind::Closed ? nullptr : &u.lost;
}

// Notes a failed operation on `unit` for the failure text: a buffer failure
// kept on the unit as it was kept; otherwise with `record`, or the unit's
// next record when that is 0.
int note_failure(int unit, int status, long record) {
    IoFailure& f = table().last;
    const IoFailure* lost = lost_of(unit);
    if (lost != nullptr && lost->status == status && status == IOS_WRITE_ERROR) {
        f = *lost;
    } else {
        f.status = status;
        f.file = name_of(unit);
        f.record = record;
        if (f.record == 0 && valid(unit)) {
            const Unit& u = table().units[unit];
            if (u.kind == Kind::Console) f.record = console().records + 1;
            else if (u.kind != Kind::Closed && u.kind != Kind::Direct) f.record = u.records + 1;
        }
        f.error_number = failed_errno;
    }
    failed_errno = 0;
    return status;
}

// Ends an operation on `unit` with its status, noting a failure; the common
// case, a record read or written, costs only the check.
inline int done(int unit, int status, long record = 0) {
    if (status != IOS_OK && status != IOS_END) return note_failure(unit, status, record);
    failed_errno = 0;
    return status;
}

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
    if (u.lost.status != IOS_OK) return u.lost.status;
    if (u.mode == Mode::Writing) return IOS_OK;
    int st = to_idle(u);
    if (st != IOS_OK) return st;
    if (!u.writable) return IOS_WRITE_ERROR;
    struct stat sb {};
    if (::fstat(u.fd, &sb) != 0 || (sb.st_size > u.pos && ::ftruncate(u.fd, static_cast<off_t>(u.pos)) != 0)) {
        failed_errno = errno;
        return IOS_WRITE_ERROR;
    }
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
            Console& c = console();
            if (c.lost.status != IOS_OK) return c.lost.status;
            if (line_end && c.record_hook && !c.in_hook) {
                // The hook writes the record itself, through write_bytes.
                c.in_hook = true;
                c.record_hook(bytes);
                c.in_hook = false;
                ++c.records;
                if (!c.screen.empty()) ++c.out_records;
                return c.lost.status;
            }
            c.screen.append(bytes);
            if (line_end) {
                c.screen.push_back('\n');
                ++c.records;
                ++c.out_records;
            }
            bool now = c.screen.size() >= kFlushAt || (line_end && c.line_at_a_time);
            return now ? flush_screen() : IOS_OK;
        }
        case Kind::Printer:
        case Kind::Text: {
            int st = u.kind == Kind::Text ? to_writing(u) : u.lost.status;
            if (st != IOS_OK) return st;
            u.out.append(bytes);
            if (line_end) {
                u.out.push_back('\n');
                ++u.records;
                ++u.out_records;
            }
            if (u.kind == Kind::Text) u.pos += static_cast<std::int64_t>(bytes.size() + (line_end ? 1 : 0));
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

// The end of a text's data (the first 0x1A byte, or the file's end) and the
// number of its lines (a last line without its line end counts).
std::int64_t end_of_text(int fd, long& lines) {
    std::string chunk(kChunk, '\0');
    std::int64_t at = 0;
    lines = 0;
    char last = '\n';
    for (;;) {
        ssize_t k = read_some(fd, chunk.data(), chunk.size(), at);
        std::size_t n = k > 0 ? static_cast<std::size_t>(k) : 0;
        const void* hit = std::memchr(chunk.data(), kEndOfText, n);
        if (hit != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data());
        lines += records_in(chunk, n, false);
        if (n > 0) last = chunk[n - 1];
        at += static_cast<std::int64_t>(n);
        if (k <= 0 || hit != nullptr) break;
    }
    if (last != '\n') ++lines;
    return at;
}

// The number of framed records of a binary file, read in chunks.
long binary_records(int fd) {
    InBuf in;
    long count = 0;
    for (;;) {
        if (ensure(in, fd, 4) != IOS_OK || in.avail() < 4) return count;
        auto head = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(in.buf.data() + in.start), 4);
        std::uint32_t word = le::get_u32(head, 0);
        if (word < 8) return count;
        ++count;
        if (in.avail() >= word) {
            in.start += word;
        } else {
            in.reset(in.pos() + static_cast<std::int64_t>(word));
        }
    }
}

// Opens the host file for a unit: as it exists (for reading only when
// `reading_only`), or created afresh.
int open_file(Unit& u, const std::string& path, bool create, bool reading_only = false) {
    int flags = O_CLOEXEC;
    if (create) {
        u.fd = ::open(path.c_str(), flags | O_RDWR | O_CREAT | O_EXCL, 0666);
        u.writable = true;
    } else if (reading_only || read_only(path)) {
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
    if (u.fd < 0) failed_errno = errno;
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

// Whether the keyboard buffer holds a whole line (or the input's end), so
// that reading it does not wait.
bool line_ready(const InBuf& in) {
    if (in.ended) return true;
    std::string_view rest(in.buf.data() + in.start, in.avail());
    return rest.find_first_of(std::string_view("\n\x1a", 2)) != std::string_view::npos;
}

// Holds a direct-access file in memory, read whole at its first record
// operation; a file larger than the buffer is left on disk.
int hold(Unit& u) {
    Image& im = u.image;
    if (im.held || im.too_large) return IOS_OK;
    struct stat sb {};
    if (::fstat(u.fd, &sb) != 0) {
        failed_errno = errno;
        return IOS_READ_ERROR;
    }
    const auto size = static_cast<std::size_t>(std::max<off_t>(sb.st_size, 0));
    if (size > kImageLimit) {
        im.too_large = true;
        return IOS_OK;
    }
    im.bytes.resize(size);
    ssize_t got = read_full(u.fd, im.bytes.data(), size, 0);
    if (got < 0) {
        im.bytes.clear();
        return IOS_READ_ERROR;
    }
    im.bytes.resize(static_cast<std::size_t>(got));
    im.held = true;
    im.dirty_from = im.dirty_to = 0;
    return IOS_OK;
}

// The direct-access unit for a record operation, or the status that refuses it.
int direct_unit(int unit, int record, Unit*& u, bool& discard) {
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    discard = u->kind == Kind::Null;
    if (discard) return IOS_OK;
    if (u->kind == Kind::Console || u->kind == Kind::Printer) return IOS_DEVICE;
    if (u->kind != Kind::Direct) return IOS_WRONG_ACCESS;
    if (record < 1) return IOS_BAD_RECNO;
    return IOS_OK;
}

int write_record(Unit& u, int record, std::span<const std::uint8_t> data) {
    auto recl = static_cast<std::size_t>(u.recl);
    if (data.size() > recl) return IOS_LONG_RECORD;
    if (!u.writable) return IOS_WRITE_ERROR;
    if (u.lost.status != IOS_OK) return u.lost.status;
    int st = hold(u);
    if (st != IOS_OK) return st;
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    Image& im = u.image;
    if (im.held && at + recl > kImageLimit) {
        // Outgrown: what is held goes out, and records go to the file from now on.
        st = flush_image(u);
        im.release();
        im.too_large = true;
        if (st != IOS_OK) return st;
    }
    if (im.held) {
        if (im.bytes.size() < at + recl) im.bytes.resize(at + recl, 0);
        std::copy(data.begin(), data.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        std::fill(im.bytes.begin() + static_cast<std::ptrdiff_t>(at + data.size()),
                  im.bytes.begin() + static_cast<std::ptrdiff_t>(at + recl), 0);
        if (im.dirty_to <= im.dirty_from) {
            im.dirty_from = at;
            im.dirty_to = at + recl;
        } else {
            im.dirty_from = std::min(im.dirty_from, at);
            im.dirty_to = std::max(im.dirty_to, at + recl);
        }
        return IOS_OK;
    }
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    if (data.size() < recl) {
        u.scratch.assign(data.begin(), data.end());
        u.scratch.resize(recl, 0);
        bytes = reinterpret_cast<const char*>(u.scratch.data());
    }
    u.unsynced = true;
    return write_all(u.fd, bytes, recl, static_cast<std::int64_t>(at), true);
}

int read_record(Unit& u, int record, std::span<std::uint8_t> data) {
    auto recl = static_cast<std::size_t>(u.recl);
    if (data.size() > recl) return IOS_SHORT_RECORD;
    int st = hold(u);
    if (st != IOS_OK) return st;
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    if (u.image.held) {
        if (at + recl > u.image.bytes.size()) return IOS_PAST_END;
        std::copy_n(u.image.bytes.begin() + static_cast<std::ptrdiff_t>(at), data.size(), data.begin());
        return IOS_OK;
    }
    u.scratch.resize(recl);
    ssize_t got = read_full(u.fd, u.scratch.data(), recl, static_cast<std::int64_t>(at));
    if (got < 0) return IOS_READ_ERROR;
    if (static_cast<std::size_t>(got) < recl) return IOS_PAST_END;
    std::copy_n(u.scratch.begin(), data.size(), data.begin());
    return IOS_OK;
}

// Consecutive whole records from `record` on: a held file takes them in
// one copy, as the records one by one would leave it; any other goes record
// by record.
int write_records(Unit& u, int record, std::span<const std::uint8_t> data) {
    if (data.empty()) return IOS_OK;
    const auto recl = static_cast<std::size_t>(u.recl);
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    Image& im = u.image;
    if (u.writable && u.lost.status == IOS_OK && hold(u) == IOS_OK && im.held && at + data.size() <= kImageLimit) {
        if (im.bytes.size() < at + data.size()) im.bytes.resize(at + data.size(), 0);
        std::copy(data.begin(), data.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        if (im.dirty_to <= im.dirty_from) {
            im.dirty_from = at;
            im.dirty_to = at + data.size();
        } else {
            im.dirty_from = std::min(im.dirty_from, at);
            im.dirty_to = std::max(im.dirty_to, at + data.size());
        }
        return IOS_OK;
    }
    for (std::size_t done_bytes = 0; done_bytes < data.size(); done_bytes += recl, ++record) {
        const int st = write_record(u, record, data.subspan(done_bytes, recl));
        if (st != IOS_OK) return st;
    }
    return IOS_OK;
}

// Consecutive whole records from `record` on; `record` is moved to the one
// that failed.
int read_records(Unit& u, int& record, std::span<std::uint8_t> data) {
    const auto recl = static_cast<std::size_t>(u.recl);
    for (std::size_t done_bytes = 0; done_bytes < data.size(); done_bytes += recl, ++record) {
        const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
        if (u.image.held && at + (data.size() - done_bytes) <= u.image.bytes.size()) {
            std::copy_n(u.image.bytes.begin() + static_cast<std::ptrdiff_t>(at), data.size() - done_bytes,
                        data.begin() + static_cast<std::ptrdiff_t>(done_bytes));
            return IOS_OK;
        }
        const int st = read_record(u, record, data.subspan(done_bytes, recl));
        if (st != IOS_OK) return st;
    }
    return IOS_OK;
}

}  // namespace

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

int write_direct(int unit, int record, std::span<const std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    bool discard = false;
    int st = direct_unit(unit, record, u, discard);
    if (st != IOS_OK || discard) return done(unit, st, record);
    return done(unit, write_record(*u, record, data), record);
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
        if (::fstat(u.fd, &sb) != 0) {
            failed_errno = errno;
            return IOS_READ_ERROR;
        }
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
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = binary_unit(unit, u);
    if (st != IOS_OK) return done(unit, st);
    if (u->kind == Kind::Null || u->at_end) return IOS_END;
    st = to_reading(*u);
    if (st != IOS_OK) return done(unit, st);
    std::size_t length = 0;
    st = frame_at(*u, length);
    if (st == IOS_END) u->at_end = true;
    if (st != IOS_OK) return done(unit, st);
    const auto* data = reinterpret_cast<const std::uint8_t*>(u->in.buf.data() + u->in.start + 4);
    if (whole != nullptr) whole->assign(data, data + length);
    if (part != nullptr && part->size() <= length) std::copy_n(data, part->size(), part->begin());
    u->in.start += length + 8;
    ++u->records;
    return done(unit, part != nullptr && part->size() > length ? IOS_SHORT_RECORD : IOS_OK, u->records);
}

}  // namespace

int write_binary(int unit, std::span<const std::uint8_t> data) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = binary_unit(unit, u);
    if (st != IOS_OK || u->kind == Kind::Null) return done(unit, st);
    if (data.size() > 0xFFFFFFFFu - 8) return done(unit, IOS_LONG_RECORD);
    st = to_writing(*u);
    if (st != IOS_OK) return done(unit, st);
    auto word = static_cast<std::uint32_t>(data.size() + 8);
    std::uint8_t w[4];
    le::put_u32(w, 0, word);
    u->out.append(reinterpret_cast<const char*>(w), 4);
    u->out.append(reinterpret_cast<const char*>(data.data()), data.size());
    u->out.append(reinterpret_cast<const char*>(w), 4);
    u->pos += word;
    ++u->records;
    ++u->out_records;
    return done(unit, u->out.size() >= kFlushAt ? flush_unit(*u) : IOS_OK);
}

int read_binary(int unit, std::vector<std::uint8_t>& data) { return read_frame(unit, nullptr, &data); }

int read_binary(int unit, std::span<std::uint8_t> data) { return read_frame(unit, &data, nullptr); }

int rewind(int unit) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return done(unit, st);
    if (u->kind != Kind::Text && u->kind != Kind::Binary) return IOS_OK;
    st = to_idle(*u);
    u->pos = 0;
    u->records = 0;
    u->at_end = false;
    u->in.reset(0);
    return done(unit, st);
}

int backspace(int unit) {
    BreakDeferral hold_break;
    Unit* u = nullptr;
    int st = unit_of(unit, u);
    if (st != IOS_OK) return done(unit, st);
    if (u->kind == Kind::Direct) return done(unit, IOS_WRONG_ACCESS);
    if (u->kind != Kind::Text && u->kind != Kind::Binary) return IOS_OK;
    st = to_idle(*u);
    if (st != IOS_OK) return done(unit, st);
    if (u->at_end) {  // back over the end only
        u->at_end = false;
        return IOS_OK;
    }
    if (u->pos == 0) return IOS_OK;
    if (u->kind == Kind::Binary) {
        std::uint8_t w[4];
        if (u->pos < 8 || read_full(u->fd, w, 4, u->pos - 4) != 4) return done(unit, IOS_BAD_FRAME);
        std::uint32_t word = le::get_u32(w, 0);
        if (word < 8 || word > u->pos || read_full(u->fd, w, 4, u->pos - word) != 4 || le::get_u32(w, 0) != word)
            return done(unit, IOS_BAD_FRAME);
        u->pos -= word;
        u->records = std::max(0L, u->records - 1);
        return IOS_OK;
    }
    // Text: back to just after the line end before the last record's own one.
    std::int64_t p = u->pos;
    char last = 0;
    if (read_full(u->fd, &last, 1, p - 1) != 1) return done(unit, IOS_READ_ERROR);
    if (last == '\n') --p;
    u->records = std::max(0L, u->records - 1);
    char chunk[4096];
    while (p > 0) {
        std::int64_t n = std::min<std::int64_t>(p, sizeof chunk);
        if (read_full(u->fd, chunk, static_cast<std::size_t>(n), p - n) != n) return done(unit, IOS_READ_ERROR);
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

int deletable(std::string_view dos_name) {
    HostName host = map_name(dos_name, Lookup::Create);
    if (host.device != Device::None) return IOS_DEVICE;
    if (!host.found) return IOS_NOT_FOUND;
    if (host.in_root) return IOS_ROOT_READ_ONLY;
    if (read_only(host.path)) return IOS_EXISTS;
    // The name goes from its folder: the folder must take the change.
    const std::size_t slash = host.path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : host.path.substr(0, slash + 1);
    if (::access(folder.c_str(), W_OK) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

int delete_file(std::string_view dos_name) {
    const int st = deletable(dos_name);
    if (st == IOS_NOT_FOUND || st == IOS_ROOT_READ_ONLY) return st;
    if (st != IOS_OK) return IOS_DELETE_FAILED;
    HostName host = map_name(dos_name, Lookup::Create);
    if (::unlink(host.path.c_str()) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

int rename_file(std::string_view from, std::string_view to) {
    HostName source = map_name(from, Lookup::Create);
    HostName target = map_name(to, Lookup::Create);
    if (source.device != Device::None || target.device != Device::None) return IOS_DELETE_FAILED;
    if (source.in_root || target.in_root) return IOS_ROOT_READ_ONLY;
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
