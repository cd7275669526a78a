// Binary sequential records (framed by their lengths), rewind and backspace.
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

// Reads, writes and repositions sequential records, where each binary record carries the same
// length word before and after its data. That word counts the whole frame, its own two copies
// included, so a reader can check a record from the front and backspace can find its start from
// the back. The public calls hold a BreakDeferral, look up the unit, switch it to reading, writing
// or idle, and then move its position, record count and end flag together.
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
    // No bytes at all is a clean end of file, but one to three bytes are the remains of a broken
    // length word.
    if (u.in.avail() < 4) return IOS_BAD_FRAME;
    auto head = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(u.in.buf.data() + u.in.start), 4);
    std::uint32_t word = le::get_u32(head, 0);
    // The smallest frame is two length words with no data. This also keeps word - 8 below from
    // wrapping round.
    if (word < 8) return IOS_BAD_FRAME;
    if (word > u.in.avail()) {  // a length word beyond the file's end is no record
        struct stat sb {};
        if (::fstat(u.fd, &sb) != 0) {
            failed_errno = errno;
            return IOS_READ_ERROR;
        }
        // Comparing with the file's size first keeps a garbage length word from making the buffer
        // grow by up to 4 GB.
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

// Serves both read_binary forms: whole takes the record at its full length, part takes just as
// many bytes as it has room for. The end, once met, sticks in at_end, so later reads return at
// once until rewind or backspace clears it.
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
    // A part longer than the record is left untouched, yet the record is still consumed and
    // IOS_SHORT_RECORD returned. A shorter part drops the rest of the record.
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
    // The length word must hold the data plus 8 in 32 bits. For 5 data bytes it is 13, which is
    // also the number of bytes appended.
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
    // The position goes back to the start even when to_idle fails; its status is still the one
    // reported.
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
    // Having met the end counts as one step, so the first backspace after it leaves the position
    // behind the last record.
    if (u->at_end) {  // back over the end only
        u->at_end = false;
        return IOS_OK;
    }
    if (u->pos == 0) return IOS_OK;
    if (u->kind == Kind::Binary) {
        std::uint8_t w[4];
        // The word just before the position is the last record's trailing copy. With pos 13 and a
        // 5-byte record, it is read at 9, gives 13, and the leading copy is then checked at 0.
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
    // The last record's own line end is stepped over, or the search would stop there; a last line
    // without one is accepted too.
    if (last == '\n') --p;
    u->records = std::max(0L, u->records - 1);
    char chunk[4096];
    while (p > 0) {
        std::int64_t n = std::min<std::int64_t>(p, sizeof chunk);
        if (read_full(u->fd, chunk, static_cast<std::size_t>(n), p - n) != n) return done(unit, IOS_READ_ERROR);
        for (std::int64_t i = n - 1; i >= 0; --i) {
            if (chunk[i] == '\n') {
                // For "ab\ncd\n" at pos 6, p becomes 5, the newline is found at i = 2 and pos
                // becomes 3, the start of "cd".
                u->pos = p - n + i + 1;
                return IOS_OK;
            }
        }
        p -= n;
    }
    u->pos = 0;
    return IOS_OK;
}

}  // namespace rt
