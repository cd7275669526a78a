#include "contour/workfiles.h"

#include <string>

#include "contour/run.h"
#include "runtime/iostat.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace contour {

namespace {

[[noreturn]] void record_failure(std::string_view file, int record, int status) {
    rt::stop("***ERROR*** " + std::string(file) + " record " + std::to_string(record) + ": " +
                 rt::iostat_text(status),
             false);
}

}  // namespace

void read_work_record(std::int16_t unit, int record, std::span<std::uint8_t> data, std::string_view file) {
    int status = rt::read_direct(unit, record, data);
    if (status != rt::IOS_OK) record_failure(file, record, status);
}

void write_work_record(std::int16_t unit, int record, std::span<const std::uint8_t> data, std::string_view file) {
    int status = rt::write_direct(unit, record, data);
    if (status != rt::IOS_OK) record_failure(file, record, status);
}

std::int16_t grown(std::int16_t count, std::string_view what) {
    if (count >= 32767) {
        rt::write_formatted(unit::screen, "(1X,'***ERROR*** more than 32767 ',A,' - the map cannot be drawn')",
                            {std::string(what)});
        rt::stop(0, false);
    }
    return static_cast<std::int16_t>(count + 1);
}

}  // namespace contour
