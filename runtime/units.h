// File units 0 to 99, as the classic record facility gave them: unit 5 is the
// keyboard (standard input) and unit 6 the screen (standard output), both
// connected from the start. A unit is connected to a text file (formatted
// sequential), a direct-access file (fixed records from 1, no framing) or a
// binary sequential file (each record framed by two 4-byte little-endian
// length words counting the data plus both words), or to a device (CON, NUL,
// the printer). File names are DOS names, mapped by dosname.h.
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
int open(int unit, const OpenSpec& spec);
int close(int unit, bool delete_file = false);
bool is_open(int unit);
// The host path a unit is connected to ("" for devices and closed units).
std::string unit_path(int unit);
// The DOS name a unit's file was opened by, as the program gave it ("" for
// devices and closed units).
std::string unit_name(int unit);
void close_all();  // flushes and closes every unit (the stop does this)
void flush_all();

// Formatted sequential output. One call writes one record, or several when
// the layout holds "/" or reverts.
int write_line(int unit, std::string_view record);
int write_formatted(int unit, std::string_view layout, std::span<const Item> items);
inline int write_formatted(int unit, std::string_view layout, std::initializer_list<Item> items) {
    return write_formatted(unit, layout, std::span<const Item>(items.begin(), items.size()));
}
int write_list(int unit, std::span<const Item> items);
inline int write_list(int unit, std::initializer_list<Item> items) {
    return write_list(unit, std::span<const Item>(items.begin(), items.size()));
}
// Bytes as they are, with no record end (the screen buffer, printer codes).
int write_bytes(int unit, std::string_view bytes);

// Formatted sequential input. A trailing CR is dropped, a 0x1A byte ends the
// file, and the end of keyboard input stays ended. The keyboard's pending
// screen output is flushed before each read.
int read_line(int unit, std::string& line);
int read_formatted(int unit, std::string_view layout, std::span<const InItem> targets);
inline int read_formatted(int unit, std::string_view layout, std::initializer_list<InItem> targets) {
    return read_formatted(unit, layout, std::span<const InItem>(targets.begin(), targets.size()));
}
// List-directed input of one value: empty lines are skipped, the value ends
// at a blank, comma or slash, the rest of its line is passed over.
// IOS_OK, IOS_END, or IOS_BAD_VALUE (the line is used up).
int read_list(int unit, double& v);
int read_list(int unit, float& v);
int read_list(int unit, std::int16_t& v);
int read_list(int unit, std::int32_t& v);

// Direct access. A write shorter than the record length is filled with
// zeros; a longer one is IOS_LONG_RECORD. Reading a record beyond the end of
// the file is IOS_PAST_END; a read fills `data` (at most one record).
int write_direct(int unit, int record, std::span<const std::uint8_t> data);
int read_direct(int unit, int record, std::span<std::uint8_t> data);

// Binary sequential records.
int write_binary(int unit, std::span<const std::uint8_t> data);
// The whole next record.
int read_binary(int unit, std::vector<std::uint8_t>& data);
// The first data.size() bytes of the next record; the rest of the record is
// skipped. A record shorter than asked is IOS_SHORT_RECORD.
int read_binary(int unit, std::span<std::uint8_t> data);

int rewind(int unit);
// Steps back over the last record read or written (sequential units).
int backspace(int unit);

// File-system queries by DOS name, answering as an open would.
bool exists(std::string_view dos_name);
int delete_file(std::string_view dos_name);
int rename_file(std::string_view from, std::string_view to);
// Whether an open as new, a delete or a rename by the name would act on the
// file that the unit is connected to, whatever the case of the name.
bool names_unit_file(std::string_view dos_name, int unit);

}  // namespace rt
