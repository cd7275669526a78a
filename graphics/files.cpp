/*
 * Opens and closes picture and font files through the shared file services, turning their failure
 * flags into results.
 */
#include "graphics/files.h"

#include "runtime/checked.h"
#include "services/fileopen.h"

namespace gfx {

bool open_picture_file(std::int16_t unit, std::string_view name) {
    // Starts as failed, so success is returned only if BFOPEN clears the flag.
    bool failed = true;
    svc::BFOPEN(unit, name, 720, true, false, failed);
    return !failed;
}

bool open_font_file(std::int16_t unit, std::string_view name, int record_length) {
    bool failed = true;
    svc::DAOPEN(unit, name, record_length, false, false, failed);
    return !failed;
}

void close_unit(std::int16_t unit, std::string_view kind) {
    bool failed = false;
    svc::FLCLOS(unit, "", false, failed);
    if (failed) rt::io_failure("written", kind);
}

}  // namespace gfx
