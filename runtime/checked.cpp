/*
 * Turns the status of a unit operation into a plain return or the end of the run. Each checked
 * form calls its rt namesake and passes the status to check, which hands a failure to io_failure.
 * The message is built from last_failure(), not from that status, so no other failing operation
 * may come between the call and its check.
 */
#include "runtime/checked.h"

#include <cstring>

#include "runtime/iostat.h"
#include "runtime/stop.h"

namespace rt {

namespace {

void check(int status, std::string_view verb, std::string_view kind = {}) {
    if (status != IOS_OK) io_failure(verb, kind);
}

}  // namespace

// Kind "job file", file KZ007KZF, record 3 and verb "read" give "***ERROR*** job file KZ007KZF
// record 3 cannot be read: " and the reason. A zero record or error number drops its part.
std::string failure_text(const IoFailure& failure, std::string_view verb, std::string_view kind) {
    std::string text = "***ERROR*** ";
    if (!kind.empty()) {
        text += kind;
        text += ' ';
    }
    text += failure.file;
    if (failure.record != 0) text += " record " + std::to_string(failure.record);
    text += " cannot be ";
    text += verb;
    text += ": ";
    text += iostat_text(failure.status);
    if (failure.error_number != 0) {
        text += " (";
        text += std::strerror(failure.error_number);
        text += ')';
    }
    return text;
}

void io_failure(std::string_view verb, std::string_view kind) { stop(failure_text(last_failure(), verb, kind), false); }

namespace checked {

// The rt:: is needed: unqualified, the name would find this checked form and call itself without
// end.
void write_line(int unit, std::string_view record) { check(rt::write_line(unit, record), "written"); }

void write_formatted(int unit, std::string_view layout, std::span<const Item> items) {
    check(rt::write_formatted(unit, layout, items), "written");
}

void write_list(int unit, std::span<const Item> items) { check(rt::write_list(unit, items), "written"); }

void write_bytes(int unit, std::string_view bytes) { check(rt::write_bytes(unit, bytes), "written"); }

void write_direct(int unit, int record, std::span<const std::uint8_t> data, std::string_view kind) {
    check(rt::write_direct(unit, record, data), "written", kind);
}

void read_direct(int unit, int record, std::span<std::uint8_t> data, std::string_view kind) {
    check(rt::read_direct(unit, record, data), "read", kind);
}

void write_direct_records(int unit, int first, std::span<const std::uint8_t> data, std::string_view kind) {
    check(rt::write_direct_records(unit, first, data), "written", kind);
}

void read_direct_records(int unit, int first, std::span<std::uint8_t> data, std::string_view kind) {
    check(rt::read_direct_records(unit, first, data), "read", kind);
}

void write_binary(int unit, std::span<const std::uint8_t> data, std::string_view kind) {
    check(rt::write_binary(unit, data), "written", kind);
}

bool read_binary(int unit, std::vector<std::uint8_t>& data, std::string_view kind) {
    int status = rt::read_binary(unit, data);
    // The end of the file is kept from check, so it comes back as false instead of ending the run.
    if (status != IOS_END) check(status, "read", kind);
    return status == IOS_OK;
}

bool read_binary(int unit, std::span<std::uint8_t> data, std::string_view kind) {
    int status = rt::read_binary(unit, data);
    if (status != IOS_END) check(status, "read", kind);
    // Only IOS_OK and IOS_END get this far, as check does not return on other statuses.
    return status == IOS_OK;
}

void flush(int unit, std::string_view kind) { check(rt::flush(unit), "written", kind); }

void flush_all() { check(rt::flush_all(), "written"); }

void close(int unit, bool delete_file, std::string_view kind) {
    int status = rt::close(unit, delete_file);
    // Two statuses concern removing the file; other failures of a close are reported as output
    // that could not be written.
    check(status, status == IOS_DELETE_FAILED || status == IOS_ROOT_READ_ONLY ? "deleted" : "written", kind);
}

}  // namespace checked

}  // namespace rt
