// A small program for the services' process tests: the routines that end
// the run (logical-name loading, message-file opening, severe messages) are
// called here, as its arguments ask, in a folder of the test's making.
//   svc_driver evload long|short          load "EVIRON" on unit 10, show the count
//   svc_driver opnerr FIRST               open "ERRMSG.$CT" (unit 19) for FIRST and 6
//   svc_driver error FIRST NUMBER         ... then print message NUMBER
// FIRST other than 0 and 6 is a listing file "LIST.TXT" opened on that unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/checked.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/messages.h"

namespace {

void open_messages(std::int16_t first) {
    if (first != 0 && first != rt::kScreen) {
        bool failed = false;
        svc::TXOPEN(first, "LIST.TXT", true, false, failed);
        if (failed) rt::stop("LIST.TXT NOT OPENED", false);
    }
    svc::OPNERR(19, "ERRMSG.$CT", first, rt::kScreen);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    if (mode == "evload") {
        svc::select_name_form(std::string(argv[2]) == "short" ? svc::NameForm::Short : svc::NameForm::Long);
        svc::EVLOAD(10);
        rt::checked::write_line(rt::kScreen, "LOADED " + std::to_string(svc::ENVTCM.count));
    } else if (mode == "opnerr") {
        open_messages(static_cast<std::int16_t>(std::atoi(argv[2])));
        rt::checked::write_line(rt::kScreen, "OPENED");
    } else if (mode == "error" && argc > 3) {
        open_messages(static_cast<std::int16_t>(std::atoi(argv[2])));
        svc::ERROR(static_cast<std::int16_t>(std::atoi(argv[3])), "DRIVER", "SITE.DAT", 1234.5f, 42);
        rt::checked::write_line(rt::kScreen, "RETURNED");
    } else {
        return 2;
    }
    rt::stop("DONE", true);
}
