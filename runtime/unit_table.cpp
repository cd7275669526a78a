// The unit table and its buffers: reading ahead, writing out, holding a
// direct-access file in memory, and the failure notes every record operation
// ends with (see units.cpp for how the units behave).
#include "runtime/unit_table.h"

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

namespace rt::unit_table {

// Moves bytes between numbered units and their files or devices, through read-ahead buffers,
// pending output, or an in-memory image of a direct-access file. Sequential units pass through
// idle, reading and writing modes; a change of mode settles the file position and flushes what is
// pending. A failed flush is kept in the unit's or console's lost record, and later writes return
// that status again. System calls leave their errno in failed_errno, which lose and note_failure
// copy out; note_failure then clears it.
int failed_errno = 0;

// Repeats short writes until n bytes are out. On failure, done still tells how many bytes got
// through, from which callers work out the record that was lost. Without positioned, at has no
// effect.
int write_all(int fd, const char* p, std::size_t n, std::int64_t at, bool positioned, std::size_t* done) {
    std::size_t total = 0;
    int st = IOS_OK;
    while (total < n) {
        const std::int64_t where = at + static_cast<std::int64_t>(total);
        ssize_t k = positioned ? ::pwrite(fd, p + total, n - total, static_cast<off_t>(where))
                               : ::write(fd, p + total, n - total);
        if (k < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure too, or the loop would never end; it has
        // no errno, so 0 is noted.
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

// Counts complete records in the first n bytes, so a partly written buffer can be measured.
// Unframed records end in a newline; framed ones start with a four-byte length that includes
// itself.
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
        // A length under 8 or one reaching past n stops the count. With n = 30 and lengths 20 and
        // 16, the first fits, the second would end at 36, and the result is 1.
        if (word < 8 || at + word > n) break;
        at += word;
        ++count;
    }
    return count;
}

// A negative at means the descriptor has no position to read from: wait for input, then read in
// sequence. Otherwise the read is at that offset and leaves the descriptor's own position alone.
// Returns 0 at the end and -1 on failure, with failed_errno set.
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

// Stops early at end of file and returns the shorter count, so callers compare it with n; -1 is
// kept for a real read error.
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

// Appends at least one chunk's worth of room to the buffer and reads into it once. The result may
// be shorter than at_least, so callers loop. Once ended is set, further calls return 0 without
// touching the descriptor.
ssize_t refill(InBuf& in, int fd, bool positioned, std::size_t at_least) {
    if (in.ended) return 0;
    in.compact();
    std::size_t want = std::max(kChunk, at_least);
    // Taken after compact, since the offset of the next unread file byte is base plus the bytes
    // still in the buffer.
    std::size_t old = in.buf.size();
    in.buf.resize(old + want);
    std::int64_t at = positioned ? in.base + static_cast<std::int64_t>(old) : -1;
    ssize_t k = read_some(fd, in.buf.data() + old, want, at);
    // Cuts the buffer back to what arrived; on an error or at the end nothing of the added room
    // stays.
    in.buf.resize(old + static_cast<std::size_t>(k > 0 ? k : 0));
    if (k == 0) in.ended = true;
    return k;
}

// IOS_OK does not promise n bytes: at end of file fewer remain, and the caller must look at avail
// again.
int ensure(InBuf& in, int fd, std::size_t n) {
    while (in.avail() < n) {
        ssize_t k = refill(in, fd, true, n - in.avail());
        if (k < 0) return IOS_READ_ERROR;
        if (k == 0) break;
    }
    return IOS_OK;
}

// Takes one line without its newline or a carriage return before it. A last line lacking a newline
// still counts as a line; IOS_END comes when nothing is left before the end or the end-of-text
// mark.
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
            // The end-of-text mark is left unread. For "AB" and the mark, this call gives "AB",
            // and the next finds the mark at its start and returns IOS_END, as does every call
            // after it.
            in.start = text_end ? i : i + 1;
            return IOS_OK;
        }
        // Remembered relative to start because refill may move the bytes; the search then resumes
        // at the new data instead of going over a long line again.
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

int lose(IoFailure& lost, const std::string& file, long record) {
    lost.status = IOS_WRITE_ERROR;
    lost.file = file;
    lost.record = record;
    lost.error_number = failed_errno;
    return IOS_WRITE_ERROR;
}

// A loss on the console is sticky: once noted, nothing more is written and the same status comes
// back.
int flush_screen(Console& c) {
    if (c.lost.status != IOS_OK) return c.lost.status;
    if (c.screen.empty()) return IOS_OK;
    std::fflush(stdout);  // anything written through the C library goes first
    std::size_t done = 0;
    int st = write_all(STDOUT_FILENO, c.screen.data(), c.screen.size(), 0, false, &done);
    // The first record not fully written is the one named. With 10 records put, 3 of them in the
    // buffer and one newline written, that is 10 - 3 + 1 + 1 = 9.
    if (st != IOS_OK) lose(c.lost, "CON", c.records - c.out_records + records_in(c.screen, done, false) + 1);
    c.screen.clear();
    c.out_records = 0;
    return st;
}

// Writes the changed span of the image in one go. The span is emptied even on failure, the loss
// being kept in the unit.
int flush_image(Unit& u) {
    Image& im = u.image;
    if (!im.held || im.dirty_to <= im.dirty_from) return IOS_OK;
    std::size_t done = 0;
    int st = write_all(u.fd, reinterpret_cast<const char*>(im.bytes.data() + im.dirty_from), im.dirty_to - im.dirty_from,
                       static_cast<std::int64_t>(im.dirty_from), true, &done);
    u.unsynced = u.unsynced || done > 0;
    // With recl 100, a span from 200 and 150 bytes written, 350 / 100 + 1 names record 4.
    if (st != IOS_OK) lose(u.lost, u.name, static_cast<long>((im.dirty_from + done) / static_cast<std::size_t>(u.recl)) + 1);
    im.dirty_from = im.dirty_to = 0;
    return st;
}

// For text and binary units pos already counts the pending bytes, so the buffer belongs at pos -
// size. A printer is written in sequence and has no position.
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
            // Searches just the part that was written. If "AB\nCDE\n" belongs at 100 and 5 bytes
            // got out, the newline at index 2 gives kept = 3, and the file is cut to 103, dropping
            // "CD".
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

// Asks the system to put written data on the disk. It does not flush the unit's own buffer, so
// flush_unit has to come first for pending output to be included.
int sync_unit(Unit& u) {
    if (!u.unsynced || u.fd < 0) return u.lost.status;
    u.unsynced = false;
    // EINVAL and EROFS mean the descriptor cannot be synchronised at all, as with a pipe or
    // terminal, and are not taken as lost data.
    if (::fdatasync(u.fd) == 0 || errno == EINVAL || errno == EROFS) return u.lost.status;
    failed_errno = errno;
    return lose(u.lost, u.name, u.records + 1);
}

Table& table() {
    static Table t;
    return t;
}

Console& console() { return table().console; }

int flush_screen() { return flush_screen(console()); }

bool valid(int unit) { return unit >= 0 && unit <= kMaxUnit; }

std::string name_of(int unit) {
    if (!valid(unit)) return "unit " + std::to_string(unit);
    const Unit& u = table().units[unit];
    switch (u.kind) {
        case Kind::Closed: return "unit " + std::to_string(unit);
        case Kind::Console: return "CON";
        default: return u.name;
    }
}

// Console units share one loss record, held in the console and not in the unit. Null means the
// unit is closed or its number is out of range.
const IoFailure* lost_of(int unit) {
    if (!valid(unit)) return nullptr;
    const Unit& u = table().units[unit];
    if (u.kind == Kind::Console) return &console().lost;
    return u.kind == Kind::Closed ? nullptr : &u.lost;
}

// Fills in the table's last failure and hands status back, so a caller can return the result
// directly.
int note_failure(int unit, int status, long record) {
    IoFailure& f = table().last;
    const IoFailure* lost = lost_of(unit);
    // A write may be refused for a loss that happened earlier; the report then keeps that loss's
    // own record and errno, not those of the present call.
    if (lost != nullptr && lost->status == status && status == IOS_WRITE_ERROR) {
        f = *lost;
    } else {
        f.status = status;
        f.file = name_of(unit);
        f.record = record;
        // Record 0 asks for the number to be worked out as the one after the last completed.
        // Direct units keep 0, having no running count.
        if (f.record == 0 && valid(unit)) {
            const Unit& u = table().units[unit];
            if (u.kind == Kind::Console) f.record = console().records + 1;
            else if (u.kind != Kind::Closed && u.kind != Kind::Direct) f.record = u.records + 1;
        }
        f.error_number = failed_errno;
    }
    // Cleared so that a later failure without a system error does not report this one's errno.
    failed_errno = 0;
    return status;
}

// Leaves the mode idle even when the flush fails; the status tells the caller.
int to_idle(Unit& u) {
    int st = IOS_OK;
    if (u.mode == Mode::Writing) st = flush_unit(u);
    // Read-ahead has gone further into the file than the program has, so the logical position is
    // taken from the buffer before it is reset.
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

// Writing a sequential file makes the written record the last one: whatever lies beyond pos is cut
// off first. At position 120 in a 500-byte file, the file becomes 120 bytes long.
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
        // A last line without a newline gets one, or the new record would be joined to it. The
        // newline is pending output, so pos moves with it.
        if (read_full(u.fd, &last, 1, u.pos - 1) == 1 && last != '\n') {
            u.out.push_back('\n');
            u.pos += 1;
        }
    }
    return IOS_OK;
}

// Adds bytes to a unit's pending output, closing the record when line_end is set. IOS_OK may mean
// merely buffered; a write error can surface at a later flush.
int put(Unit& u, std::string_view bytes, bool line_end) {
    switch (u.kind) {
        case Kind::Null:
            return IOS_OK;
        case Kind::Console: {
            Console& c = console();
            if (c.lost.status != IOS_OK) return c.lost.status;
            // in_hook sends the hook's own output down the ordinary path below; without it a
            // completed line would call the hook again without end.
            if (line_end && c.record_hook && !c.in_hook) {
                // The hook writes the record itself, through write_bytes.
                c.in_hook = true;
                c.record_hook(bytes);
                c.in_hook = false;
                ++c.records;
                // If the hook's output has already been flushed, the record is not pending and
                // must not be subtracted when a later loss is located.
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

// Accepts the kinds that carry text: null, console, printer and text. For a number out of range u
// is left untouched, so check the status before using it.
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

// The mode bits are looked at as well as access, since access grants writing to the superuser
// whatever the bits say. A file that cannot be examined gives false, leaving the open to report
// the error.
bool read_only(const std::string& path) {
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0) return false;
    return (sb.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Returns the offset where text stops, at the end-of-text mark or the end of the file, and counts
// lines up to there. "A\nB" gives 3 and two lines.
std::int64_t end_of_text(int fd, long& lines) {
    std::string chunk(kChunk, '\0');
    std::int64_t at = 0;
    lines = 0;
    // Starting with a newline makes an empty file count as no lines, since the last test adds one
    // for an unfinished line.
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
            // The body is not all in the buffer, so it is skipped by moving the position instead
            // of reading it.
            in.reset(in.pos() + static_cast<std::int64_t>(word));
        }
    }
}

int open_file(Unit& u, const std::string& path, bool create, bool reading_only) {
    int flags = O_CLOEXEC;
    if (create) {
        // O_EXCL makes creation fail if the name already exists, so an existing file is never
        // emptied here.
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
        // When permission or the file system forbids writing, reading is still tried; the unit is
        // then marked unwritable and a later write is refused.
        if (u.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            u.fd = ::open(path.c_str(), flags | O_RDONLY);
            u.writable = false;
        }
    }
    if (u.fd < 0) failed_errno = errno;
    return u.fd < 0 ? IOS_OPEN_FAILED : IOS_OK;
}

int next_record(void* context, std::string& record) { return read_line(*static_cast<int*>(context), record); }

// Tells whether next_line could answer from what is buffered, without waiting for more input.
bool line_ready(const InBuf& in) {
    if (in.ended) return true;
    std::string_view rest(in.buf.data() + in.start, in.avail());
    return rest.find_first_of(std::string_view("\n\x1a", 2)) != std::string_view::npos;
}

// Loads the file on first use. IOS_OK also covers a file over the limit, which is marked too_large
// and not tried again, so callers must test held.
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
    // The file may have shrunk since its size was taken; the image keeps what was really read.
    im.bytes.resize(static_cast<std::size_t>(got));
    im.held = true;
    im.dirty_from = im.dirty_to = 0;
    return IOS_OK;
}

int direct_unit(int unit, int record, Unit*& u, bool& discard) {
    int st = unit_of(unit, u);
    if (st != IOS_OK) return st;
    // Checked before the record number, so a null unit takes any number and the caller simply
    // drops the data.
    discard = u->kind == Kind::Null;
    if (discard) return IOS_OK;
    if (u->kind == Kind::Console || u->kind == Kind::Printer) return IOS_DEVICE;
    if (u->kind != Kind::Direct) return IOS_WRONG_ACCESS;
    if (record < 1) return IOS_BAD_RECNO;
    return IOS_OK;
}

// Needs record to be 1 or more, which direct_unit checks. Data shorter than recl is padded with
// zeros, so no bytes of the old record remain.
int write_record(Unit& u, int record, std::span<const std::uint8_t> data) {
    auto recl = static_cast<std::size_t>(u.recl);
    if (data.size() > recl) return IOS_LONG_RECORD;
    if (!u.writable) return IOS_WRITE_ERROR;
    if (u.lost.status != IOS_OK) return u.lost.status;
    int st = hold(u);
    if (st != IOS_OK) return st;
    // Record 3 with recl 128 starts at byte 256 and ends before 384.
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
        // Writing past the end fills the gap with zeros. The gap need not be in the changed span,
        // as the file system also reads a skipped stretch as zeros.
        if (im.bytes.size() < at + recl) im.bytes.resize(at + recl, 0);
        std::copy(data.begin(), data.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        std::fill(im.bytes.begin() + static_cast<std::ptrdiff_t>(at + data.size()),
                  im.bytes.begin() + static_cast<std::ptrdiff_t>(at + recl), 0);
        if (im.dirty_to <= im.dirty_from) {
            im.dirty_from = at;
            im.dirty_to = at + recl;
        } else {
            // One span covers all changes. After records 2 and 9, records 3 to 8 are written again
            // too, harmlessly, because the image holds their current bytes.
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

// Data may be shorter than the record, and then gets its first bytes. A record that is not there
// in full counts as past the end.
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

// Data must be a whole number of records, as the loop below takes recl bytes at a time.
int write_records(Unit& u, int record, std::span<const std::uint8_t> data) {
    if (data.empty()) return IOS_OK;
    const auto recl = static_cast<std::size_t>(u.recl);
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    Image& im = u.image;
    // Any condition that fails here, a failed hold included, falls through to write_record, which
    // finds the exact status.
    if (u.writable && u.lost.status == IOS_OK && hold(u) == IOS_OK && im.held && at + data.size() <= kImageLimit) {
        if (at == im.bytes.size()) {  // appended: copied once, no zeros first
            im.bytes.insert(im.bytes.end(), data.begin(), data.end());
        } else {
            if (im.bytes.size() < at + data.size()) im.bytes.resize(at + data.size(), 0);
            std::copy(data.begin(), data.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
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

// On failure record names the one that failed: asking for 4 to 7 of a five-record file copies 4
// and 5 and stops with record at 6. After success its value depends on the path taken.
int read_records(Unit& u, int& record, std::span<std::uint8_t> data) {
    const auto recl = static_cast<std::size_t>(u.recl);
    for (std::size_t done_bytes = 0; done_bytes < data.size(); done_bytes += recl, ++record) {
        const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
        // On a fresh unit the first pass goes through read_record, which loads the image; the
        // remaining records can then be copied in one piece.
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

}  // namespace rt::unit_table
