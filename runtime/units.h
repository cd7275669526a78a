// File units 0 to 99, as the classic record facility gave them: unit 5 is the
// keyboard (standard input) and unit 6 the screen (standard output), both
// connected from the start. A unit is connected to a text file (formatted
// sequential), a direct-access file (fixed records from 1, no framing) or a
// binary sequential file (each record framed by two 4-byte little-endian
// length words counting the data plus both words), or to a device (CON, NUL,
// the printer). File names are DOS names, mapped by dosname.h.
//
// Every operation returns an I/O status (iostat.h); the status forms are for
// the few places where the program hands the status to its user. Everywhere
// else a program uses the checked forms of checked.h, which end the run
// naming the file, the record and the reason.
//
// Buffering: records are kept in memory and written out together. A text or
// binary file is written through a write buffer and read through a
// read-ahead; a direct-access file is held whole in memory while it fits its
// buffer (16 MiB), so that reading or writing a record costs no system call;
// screen output is written when the program waits for the keyboard, or at
// each line end on a terminal. Every record written is on disk after a flush,
// a close, every stop, the pause, Ctrl-Break, SIGTERM and SIGHUP; before the
// keyboard's wait the files are also put on the disk itself. A buffer
// that cannot be written out fails the unit: the operation that met the
// failure returns it, and every later write, flush or close of the unit
// returns it again, so that no lost record goes unreported.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.h"
#include "runtime/iostat.h"

namespace rt {

enum class Status { Old, New, Unknown };
enum class Access { Sequential, Direct };
enum class Form { Formatted, Unformatted };

struct OpenSpec {
    std::string name;                 // DOS name as the program holds it
    Status status = Status::Unknown;  // Old: must exist; New: created afresh; Unknown: either
    Access access = Access::Sequential;
    Form form = Form::Formatted;
    int recl = 0;                     // direct access: record length in bytes (required)
    bool append = false;              // formatted sequential: position after the last line
};

constexpr int kKeyboard = 5;
constexpr int kScreen = 6;
constexpr int kMaxUnit = 99;

// Connecting and disconnecting.
[[nodiscard]] int open(int unit, const OpenSpec& spec);
[[nodiscard]] int close(int unit, bool delete_file = false);
// The system's error number for the last open that failed (0 when the
// system gave none, as for a name that is not there), for a message that
// tells the user why.
int open_error_number();
bool is_open(int unit);
// A text unit whose lines must stand whole: when its buffer cannot be
// written out, the part of a line that reached the file is cut off again,
// so the file ends with the last whole line. Until the unit is closed.
void keep_whole_lines(int unit);
// Whether the unit's file takes writes: false for a closed unit and for a
// read-only file opened as old (an open as old of a read-only file connects
// it for reading; a file without write permission counts as read-only, as
// the DOS attribute did, whoever runs the program).
bool writable(int unit);
// The host path a unit is connected to ("" for devices and closed units).
std::string unit_path(int unit);
// The DOS name a unit's file was opened by, as the program gave it ("" for
// devices and closed units).
std::string unit_name(int unit);
// Writes out the unit's buffered records (a file's buffer, the screen's).
[[nodiscard]] int flush(int unit);
// Flushes and closes every unit, the screen last (the stop does this); the
// status of the first unit that failed.
[[nodiscard]] int close_all();
// Writes out every unit's buffered records and the screen; the status of the
// first unit that failed.
[[nodiscard]] int flush_all();
// The same, and the system is asked to put the files' records on the disk
// (fdatasync of the files written since they were last put there): what is
// done survives a crash or a power failure. The keyboard's wait does this
// before it asks for more input.
[[nodiscard]] int flush_all_to_disk();
// One unit's buffered records, written out and put on the disk.
[[nodiscard]] int flush_to_disk(int unit);
// flush_all_to_disk when the last was a second ago or more (a clock read,
// no system call, when it is not): a program that works through a command
// file calls it between commands, so that a crash loses at most the last
// second's work.
[[nodiscard]] int flush_all_when_due();
// Writes out every buffer, then forgets what was read ahead from files, so
// that the next operations see the files as another program left them (the
// pause runs one). Typed-ahead keyboard lines are kept.
[[nodiscard]] int flush_and_forget();

// The last operation that failed: its status, the file (the DOS name it was
// opened by, "CON" for the console, "unit n" when none), the record it failed
// at (for a buffer that could not be written out, the first record that did
// not reach the disk; 0 when no record is concerned) and the system's error
// number (0 when the failure was not the system's). The checked forms build
// their failure text from it.
struct IoFailure {
    int status = IOS_OK;
    std::string file;
    long record = 0;
    int error_number = 0;
};
const IoFailure& last_failure();

// Formatted sequential output. One call writes one record, or several when
// the layout holds "/" or reverts.
[[nodiscard]] int write_line(int unit, std::string_view record);
[[nodiscard]] int write_formatted(int unit, std::string_view layout, std::span<const Item> items);
[[nodiscard]] inline int write_formatted(int unit, std::string_view layout, std::initializer_list<Item> items) {
    return write_formatted(unit, layout, std::span<const Item>(items.begin(), items.size()));
}
[[nodiscard]] int write_list(int unit, std::span<const Item> items);
[[nodiscard]] inline int write_list(int unit, std::initializer_list<Item> items) {
    return write_list(unit, std::span<const Item>(items.begin(), items.size()));
}
// Bytes as they are, with no record end (the screen buffer, printer codes).
[[nodiscard]] int write_bytes(int unit, std::string_view bytes);

// A screen program keeps the cursor's position itself. It can take over the
// records written to the console (messages, the banner, the stop's line),
// so that they come after its pending screen output and it knows where the
// cursor went; the hook writes each record itself, through write_bytes.
// nullptr (the start): records go to the console as they come.
using ConsoleRecordHook = void (*)(std::string_view record);
void set_console_record_hook(ConsoleRecordHook hook);

// Formatted sequential input. A trailing CR is dropped, a 0x1A byte ends the
// file, and the end of keyboard input stays ended. The keyboard's pending
// screen output is flushed before each read.
[[nodiscard]] int read_line(int unit, std::string& line);
[[nodiscard]] int read_formatted(int unit, std::string_view layout, std::span<const InItem> targets);
[[nodiscard]] inline int read_formatted(int unit, std::string_view layout, std::initializer_list<InItem> targets) {
    return read_formatted(unit, layout, std::span<const InItem>(targets.begin(), targets.size()));
}
// List-directed input of one value: empty lines are skipped, the value ends
// at a blank, comma or slash, the rest of its line is passed over.
// IOS_OK, IOS_END, or IOS_BAD_VALUE (the line is used up).
[[nodiscard]] int read_list(int unit, double& v);
[[nodiscard]] int read_list(int unit, float& v);
[[nodiscard]] int read_list(int unit, std::int16_t& v);
[[nodiscard]] int read_list(int unit, std::int32_t& v);

// Direct access. A write shorter than the record length is filled with
// zeros; a longer one is IOS_LONG_RECORD. Reading a record beyond the end of
// the file is IOS_PAST_END; a read fills `data` (at most one record).
[[nodiscard]] int write_direct(int unit, int record, std::span<const std::uint8_t> data);
[[nodiscard]] int read_direct(int unit, int record, std::span<std::uint8_t> data);
// Whole records from `first` on, as many as `data` holds (a multiple of
// the record length, else IOS_LONG_RECORD or IOS_SHORT_RECORD), with the
// statuses of the records one by one.
[[nodiscard]] int write_direct_records(int unit, int first, std::span<const std::uint8_t> data);
[[nodiscard]] int read_direct_records(int unit, int first, std::span<std::uint8_t> data);
// The bytes of records first to first + count - 1 of a direct-access file
// as the unit holds them in memory, without a copy; valid until the unit is
// next written or closed. Empty when they are not all held (nothing is then
// reported: the caller reads them as usual).
std::span<const std::uint8_t> held_direct_records(int unit, int first, int count);

// Binary sequential records.
[[nodiscard]] int write_binary(int unit, std::span<const std::uint8_t> data);
// The whole next record.
[[nodiscard]] int read_binary(int unit, std::vector<std::uint8_t>& data);
// The first data.size() bytes of the next record; the rest of the record is
// skipped. A record shorter than asked is IOS_SHORT_RECORD.
[[nodiscard]] int read_binary(int unit, std::span<std::uint8_t> data);

[[nodiscard]] int rewind(int unit);
// Steps back over the last record read or written (sequential units).
[[nodiscard]] int backspace(int unit);

// File-system queries by DOS name, answering as an open would.
bool exists(std::string_view dos_name);
// Whether a delete by the name would succeed, asked without deleting:
// IOS_OK; IOS_NOT_FOUND; IOS_DEVICE (a device is no file); IOS_ROOT_READ_ONLY
// (a file of the DOS root); IOS_EXISTS (a read-only file); IOS_DELETE_FAILED
// (its folder takes no change).
[[nodiscard]] int deletable(std::string_view dos_name);
// Deletes the file: IOS_OK, IOS_NOT_FOUND, IOS_ROOT_READ_ONLY, or
// IOS_DELETE_FAILED for the other refusals of deletable and a failed delete.
[[nodiscard]] int delete_file(std::string_view dos_name);
[[nodiscard]] int rename_file(std::string_view from, std::string_view to);
// Whether an open as new, a delete or a rename by the name would act on the
// file that the unit is connected to, whatever the case of the name.
bool names_unit_file(std::string_view dos_name, int unit);

}  // namespace rt
