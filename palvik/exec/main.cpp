// PALVIK, the suite's coordinate-geometry program: it starts with its
// conventions and command tables, greets, and then reads, recognises,
// decodes, checks and executes one command after another until the end of
// the session.
#include <cstdint>

#include "palvik/exec/decoders.h"
#include "palvik/exec/executives.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/startup.h"
#include "runtime/stop.h"
#include "services/lognames.h"

int main() {
    using namespace palvik;
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Short);  // the picture file's name is translated in the short form
    set_case_shift();
    std::int16_t NSW = 1;
    PALUG(1, NSW);
    bool started = NSW != 2;
    while (NSW != 2) {
        std::int16_t NXT = 0, IHPSW = kNoHelp;
        PALGC(NXT, IHPSW);
        if (input_has_ended()) {
            end_session_at_end_of_input(NSW);
            break;
        }
        CHLP2(NXT, IHPSW);
        if (NXT < 0) continue;  // help shown, or the data follow on the next line
        if (NXT == 0) CDCMD();
        KZEDA(NXT);
        if (NXT == 2) continue;
        std::int16_t NGOTO = 0, IGOTO = 0;
        PALXM(NGOTO, IGOTO);
        call_executive(NGOTO, IGOTO, NSW);
    }
    PALUG(2, NSW);
    end_of_program(started);
}
