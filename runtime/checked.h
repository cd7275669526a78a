// Checked I/O: the one policy for a write, a record read or a close whose
// failure the program does not hand to its user. A checked form does what
// its status form of units.h does; when that fails it ends the run through
// the stop (non-zero status) with
//
//     ***ERROR*** <file> record <n> cannot be <written|read>: <reason>
//
// <file> is the DOS name the unit was opened by ("CON" for the console), with
// the file's kind before it where the caller names one ("job file KZ007KZF");
// <n> the record the failure concerns (for a buffer that could not be written
// out, the first record that did not reach the disk; " record <n>" is left out
// when no record is concerned, as for a unit that is not open); <reason> the status's
// text and the system's reason ("write error (No space left on device)").
// Everything written before stays on disk. Garbage is never taken as data:
// a record that cannot be read ends the run too.
//
// Programs use these forms for their fixed layouts, reports, job files, work
// files and pictures. The status forms stay where a program hands the status
// to its user (a message of its own, asking again, an error code).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.h"
#include "runtime/units.h"

namespace rt {

// The failure text for a failed operation: verb "written" or "read"; kind,
// when not empty, is put before the file's name.
std::string failure_text(const IoFailure& failure, std::string_view verb, std::string_view kind = {});

// Ends the run through the stop with the failure text of the operation that
// failed last (units.h, last_failure).
[[noreturn]] void io_failure(std::string_view verb, std::string_view kind = {});

namespace checked {

// Formatted sequential output: as the status forms of units.h.
void write_line(int unit, std::string_view record);
void write_formatted(int unit, std::string_view layout, std::span<const Item> items);
inline void write_formatted(int unit, std::string_view layout, std::initializer_list<Item> items) {
    checked::write_formatted(unit, layout, std::span<const Item>(items.begin(), items.size()));
}
void write_list(int unit, std::span<const Item> items);
inline void write_list(int unit, std::initializer_list<Item> items) {
    checked::write_list(unit, std::span<const Item>(items.begin(), items.size()));
}
void write_bytes(int unit, std::string_view bytes);

// Records: direct access (a read beyond the file's end fails too) and
// binary sequential. `kind` names the file's kind in the failure text.
void write_direct(int unit, int record, std::span<const std::uint8_t> data, std::string_view kind = {});
void read_direct(int unit, int record, std::span<std::uint8_t> data, std::string_view kind = {});
void write_direct_records(int unit, int first, std::span<const std::uint8_t> data, std::string_view kind = {});
void read_direct_records(int unit, int first, std::span<std::uint8_t> data, std::string_view kind = {});
void write_binary(int unit, std::span<const std::uint8_t> data, std::string_view kind = {});
// The next binary record, whole or its first data.size() bytes: true when one
// was read, false at the end of the file; a bad frame, a record shorter than
// asked or a read error ends the run.
[[nodiscard]] bool read_binary(int unit, std::vector<std::uint8_t>& data, std::string_view kind = {});
[[nodiscard]] bool read_binary(int unit, std::span<std::uint8_t> data, std::string_view kind = {});

// Writing out and closing: every record written is on disk or the run ends
// (a file to be deleted that the system keeps ends it too: "cannot be deleted").
void flush(int unit, std::string_view kind = {});
void flush_all();
void close(int unit, bool delete_file = false, std::string_view kind = {});

}  // namespace checked

}  // namespace rt
