/*
 * Counts up in 16 bits as far as 32767; a count already there goes to a separate path that writes
 * the error to the screen unit and stops the run.
 */
#include "contour/workfiles.h"

#include <string>

#include "contour/run.h"
#include "runtime/checked.h"
#include "runtime/format.h"
#include "runtime/stop.h"

namespace contour {

namespace {

std::int16_t grown_or_stop(std::int16_t count, std::string_view what, const std::string& after) {
    if (count >= 32767) {
        rt::checked::write_formatted(unit::screen,
                                     "(1X,'***ERROR*** more than 32767 ',A,' - the map cannot be drawn',A)",
                                     {std::string(what), after});
        rt::stop(0, false);
    }
    return static_cast<std::int16_t>(count + 1);
}

}  // namespace

std::int16_t grown(std::int16_t count, std::string_view what) {
    if (count < 32767) return static_cast<std::int16_t>(count + 1);
    return grown_or_stop(count, what, "");
}

std::int16_t grown_at_scale(std::int16_t count, std::string_view what) {
    if (count < 32767) return static_cast<std::int16_t>(count + 1);
    // The ending is built only once the count stands at 32767, so ordinary calls never format the
    // scale.
    return grown_or_stop(count, what, " at scale " + list_text(MAPWCM.scale) + "; a larger scale gives it fewer");
}

std::string list_text(float v) {
    const rt::Item item = v;
    // The first character is dropped untested, since a list-directed record begins with a blank.
    return rt::list_record(std::span<const rt::Item>(&item, 1)).substr(1);
}

}  // namespace contour
