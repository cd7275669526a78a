/*
 * Brings up the services of a screen program in a fixed order and tells which file names it must
 * not write to. The name check translates through the logical names that EVLOAD reads, so
 * start_screen_program has to run first.
 */
#include "digit/tablet/program.h"

#include "runtime/dosname.h"
#include "runtime/fixtext.h"
#include "services/cards.h"
#include "services/lognames.h"
#include "services/messages.h"
#include "services/screen.h"
#include "services/strings.h"

namespace tablet {

void start_screen_program(std::string_view title, std::int16_t device_unit) {
    svc::route_screen_records();
    svc::EVLOAD(14);
    svc::BANNER(kScreen, title);
    svc::OPNERR(19, "ERRMSG.$CT", 0, kScreen);
    svc::SETCHN(kKeyboard, kScreen, 12, kDefinitions);
    svc::PRSNIT(kDefinitions, 0, false, kScreen, 1, 2, 3);
    svc::CMNDIN(kScreen, kDefinitions, "SCREEN.CMD");
    svc::OPNTRM(kKeyboard, kScreen, device_unit, kDefinitions);
}

bool read_by_the_run(const std::string& full_name) {
    static constexpr std::string_view logical[] = {"ERRMSG.$CT", "SCREEN.CMD", "TERMINAL", "DIGDEF.CMD",
                                                   "DIGASC.CMD", "DIGBIN.CMD", "DIGITIZR"};
    std::string upper;
    svc::CVCASE(rt::fixtext::trim(full_name), upper);
    const auto same = [&](const std::string& input) {
        std::string input_upper;
        svc::CVCASE(rt::fixtext::trim(input), input_upper);
        // Two different spellings can mean one file, so names that differ as text still go to
        // rt::replaces_file.
        return input_upper == upper || rt::replaces_file(full_name, input);
    };
    if (same("EVIRON")) return true;   // the logical-name file is read by its own name
    for (std::string_view name : logical) {
        // The list holds logical names while full_name is already translated, so each is
        // translated before the comparison.
        std::string translated;
        svc::LOGTRN(name, translated);
        if (same(translated)) return true;
    }
    return false;
}

}  // namespace tablet
