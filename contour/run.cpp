// The run: start-up, the questions, the phases in their fixed order, and the
// end of the picture file.
#include <string>

#include "contour/borders.h"
#include "contour/clearboxes.h"
#include "contour/clipping.h"
#include "contour/grids.h"
#include "contour/labels.h"
#include "contour/levels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/smoothing.h"
#include "contour/spots.h"
#include "contour/store.h"
#include "contour/threading.h"
#include "graphics/kernel.h"
#include "graphics/picwriter.h"
#include "runtime/checked.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/messages.h"

namespace contour {

namespace {

// End of input at one of the first questions.
[[noreturn]] void user_abort() {
    rt::checked::write_formatted(unit::screen, "(1X,'CONTOUR - user requested abort')", {});
    rt::stop("NORMALLY", true);
}

// Shows the question and reads a text of the given length; the end of input
// aborts the run.
std::string ask_text(std::string_view question, std::size_t length) {
    svc::PROMPT(unit::screen, question);
    std::string answer(length, ' ');
    bool end = false;
    svc::AREAD(unit::keyboard, answer, end);
    if (end) user_abort();
    return answer;
}

// A phase is announced by a list-directed line before it runs.
void announce(std::string_view phase) { rt::checked::write_list(unit::screen, {phase}); }

// A run that stops on a limit or an error ends as its normal end does: the
// work files closed and deleted (the scratch copy of the points stays), and
// the picture file ended whole, as far as it was drawn.
void end_files_at_stop() {
    bool failed = false;
    svc::FLCLOS(unit::header, file::header, true, failed);
    svc::FLCLOS(unit::segments, file::segments, true, failed);
    svc::FLCLOS(unit::sorter, file::sorter, true, failed);
    CLSFIL();
    gfx::end_open_picture_file();
}

}  // namespace

void reset_blocks() {
    DTMCM = {};
    DTMNCM = {};
    ACLPCM = {};
    LABLCM = {};
    CINTCM = {};
    GRIDCM = {};
    SPOTCM = {};
    SHETCM = {};
    FRAMCM = {};
    MAPWCM = {};
    INWNCM = {};
    run_inputs = {};
    LEVLCM = {};
    CLINCM = {};
    SMTHCM = {};
    reset_model();
    reset_levels();
    reset_clear_boxes();
    reset_threading();
}

void CONTOUR() {
    svc::EVLOAD(unit::header);
    svc::OPNERR(unit::messages, file::messages, 0, unit::screen);
    svc::BANNER(unit::screen, "CONTOUR - version 1.21");
    rt::checked::write_formatted(unit::screen,
                                 "(///,1X,'This program generates a contour map from ',/,1X,'information in a terrain "
                                 "model database and',/,1X,'information in a map format file',//)",
                                 {});

    for (bool failed = true; failed;) {
        std::string model = ask_text("Enter name of TERRAIN database ?  ", kNameWidth);
        OPNDTM(unit::triangles, unit::points, model, failed);
        if (!failed) refuse_model_named_like_created_files(model, failed);
    }
    for (bool failed = true; failed;) {
        std::string format = ask_text("Enter name of FORMAT file ? ", kNameWidth);
        GETFMT(unit::screen, unit::format, format, failed);
        if (!failed) refuse_format_named_like_created_files(format, failed);
    }
    std::string picture(kNameWidth, ' ');
    bool abort = false;
    OPNMET(unit::screen, unit::keyboard, picture, abort);
    if (abort) user_abort();

    bool plot_points = false;
    for (;;) {
        std::string answer = ask_text("Plot model points (Y/N) ? ", 1);
        if (answer == "y" || answer == "Y") { plot_points = true; break; }
        if (answer == "n" || answer == "N") { plot_points = false; break; }
        svc::PROMPT(unit::screen, "***ERROR*** invalid response");
    }
    MAPWDO(unit::keyboard, unit::screen);

    rt::add_stop_step(end_files_at_stop);
    announce("Initializing graphics");
    GRFNIT(unit::picture, picture, unit::font);
    NEWPTF(unit::scratch);
    announce("Cutting contours");
    CUTCON(unit::header, unit::segments);
    announce("Sorting contours");
    CONSRT(unit::conhed, unit::conpnt, unit::sorter);
    announce("Initializing annotation clipping ");
    OPNANN(unit::annclp);
    announce("Contour annotation");
    ADDANN(unit::annclp);
    announce("Spot elevations");
    SPOTS();
    announce("Grid lines");
    GRIDS();
    announce("Contour interference clipping");
    CNIFRC();
    announce("Drawing contours");
    DRWCON();
    if (plot_points) {
        announce("Plotting model points");
        PLTDOT();
    }
    announce("Sheet boundaries");
    BONDRY();

    CLSFIL();
    gfx::G3END();
    rt::checked::write_formatted(unit::screen, "(1X,'CONTOUR - normal ending')", {});
    rt::stop("NORMALLY", true);
}

}  // namespace contour
