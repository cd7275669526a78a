// The unit table of the record facility: the units, their buffers and the
// primitives the record operations share (units.cpp: open, close, flush and
// queries; units_text.cpp: text and list-directed records; units_direct.cpp:
// direct-access records; units_binary.cpp: binary sequential records;
// units_names.cpp: files by name). Internal to the run-time layer.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/units.h"

namespace rt::unit_table {

constexpr std::size_t kChunk = 64 * 1024;    // read-ahead size
constexpr std::size_t kFlushAt = 64 * 1024;  // write buffers are flushed beyond this
constexpr std::size_t kImageLimit = 16u << 20;  // largest direct-access file held in memory
constexpr char kEndOfText = '\x1a';

// The error number the failing system call left, for the failure text of
// the operation that returns the failure.
extern int failed_errno;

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
int write_all(int fd, const char* p, std::size_t n, std::int64_t at, bool positioned, std::size_t* done = nullptr);

// The records complete in the first n bytes of a write buffer: lines of a
// text, framed records of a binary file.
long records_in(std::string_view bytes, std::size_t n, bool framed);

// Reads up to n bytes at `at` (or from the stream when at < 0): the count,
// 0 at the end, -1 on an error.
ssize_t read_some(int fd, char* p, std::size_t n, std::int64_t at);

// Reads exactly n bytes at `at` as far as the file has them: the count read, -1 on an error.
ssize_t read_full(int fd, void* p, std::size_t n, std::int64_t at);

// Appends more bytes of the source to the buffer: the count, 0 at the end, -1 on an error.
ssize_t refill(InBuf& in, int fd, bool positioned, std::size_t at_least = 1);

// Makes n bytes available from in.start if the source has them.
int ensure(InBuf& in, int fd, std::size_t n);

// Takes the next line: up to a LF (a CR before it dropped), up to a 0x1A
// byte, which ends the text (the 0x1A stays unread, so the next call meets
// it at once), or up to the end of the source.
int next_line(InBuf& in, int fd, bool positioned, std::string& line);

// Keeps a failure to write out a buffer, for the operation that returns it
// and for every later write, flush and close of the unit.
int lose(IoFailure& lost, const std::string& file, long record);

int flush_screen(Console& c);

// Writes out the records of a direct-access file held in memory.
int flush_image(Unit& u);

int flush_unit(Unit& u);

// Asks the system to put on the disk what was written to the unit's file
// (a device or a pipe has nothing to keep). A disk that fails it fails the
// unit as a write that could not be made does.
int sync_unit(Unit& u);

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

Table& table();

Console& console();

int flush_screen();

bool valid(int unit);

// The name a failure text gives the unit's file.
std::string name_of(int unit);

// The buffer failure kept for the unit (the console's for console units).
const IoFailure* lost_of(int unit);

// Notes a failed operation on `unit` for the failure text: a buffer failure
// kept on the unit as it was kept; otherwise with `record`, or the unit's
// next record when that is 0.
int note_failure(int unit, int status, long record);

// Ends an operation on `unit` with its status, noting a failure; the common
// case, a record read or written, costs only the check.
inline int done(int unit, int status, long record = 0) {
    if (status != IOS_OK && status != IOS_END) return note_failure(unit, status, record);
    failed_errno = 0;
    return status;
}

// Leaves reading or writing: the write buffer goes out, the read-ahead is dropped.
int to_idle(Unit& u);

int to_reading(Unit& u);

// Begins writing at the unit's position: the file is cut there, and a text
// whose last line lacks its line end gets one.
int to_writing(Unit& u);

// Adds bytes to a buffered output.
int put(Unit& u, std::string_view bytes, bool line_end);

// The unit for a text operation, or the status that refuses it.
int text_unit(int unit, Unit*& u);

int unit_of(int unit, Unit*& u);

bool read_only(const std::string& path);

// The end of a text's data (the first 0x1A byte, or the file's end) and the
// number of its lines (a last line without its line end counts).
std::int64_t end_of_text(int fd, long& lines);

// The number of framed records of a binary file, read in chunks.
long binary_records(int fd);

// Opens the host file for a unit: as it exists (for reading only when
// `reading_only`), or created afresh.
int open_file(Unit& u, const std::string& path, bool create, bool reading_only = false);

int next_record(void* context, std::string& record);

// Whether the keyboard buffer holds a whole line (or the input's end), so
// that reading it does not wait.
bool line_ready(const InBuf& in);

// Holds a direct-access file in memory, read whole at its first record
// operation; a file larger than the buffer is left on disk.
int hold(Unit& u);

// The direct-access unit for a record operation, or the status that refuses it.
int direct_unit(int unit, int record, Unit*& u, bool& discard);

int write_record(Unit& u, int record, std::span<const std::uint8_t> data);

int read_record(Unit& u, int record, std::span<std::uint8_t> data);

// Consecutive whole records from `record` on: a held file takes them in
// one copy, as the records one by one would leave it; any other goes record
// by record.
int write_records(Unit& u, int record, std::span<const std::uint8_t> data);

// Consecutive whole records from `record` on; `record` is moved to the one
// that failed.
int read_records(Unit& u, int& record, std::span<std::uint8_t> data);

}  // namespace rt::unit_table
