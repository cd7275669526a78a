#include "contour/workfiles.h"

#include <string>

#include "contour/run.h"
#include "runtime/checked.h"
#include "runtime/stop.h"

namespace contour {

std::int16_t grown(std::int16_t count, std::string_view what) {
    if (count >= 32767) {
        rt::checked::write_formatted(unit::screen, "(1X,'***ERROR*** more than 32767 ',A,' - the map cannot be drawn')",
                                     {std::string(what)});
        rt::stop(0, false);
    }
    return static_cast<std::int16_t>(count + 1);
}

}  // namespace contour
