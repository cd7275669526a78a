/*
 * Prepares a run step by step and then hands it to take_sections, which never returns. TANOR opens
 * the tablet first, then has OPNSCT create the section file and ask its type, and GSCALE work out
 * the scale and contour interval; these values live in TANOR's locals and are passed on. Both
 * dialogs repeat a question until its answer is usable, and a back or end answer leaves through
 * user_termination, so their normal return means that the values are set.
 */
#include "tanor/run.h"

#include <string>

#include "digit/tablet/screen_text.h"
#include "digit/tablet/definition.h"
#include "digit/tablet/program.h"
#include "runtime/fixtext.h"
#include "services/answers.h"
#include "services/fileopen.h"
#include "services/screen.h"
#include "tanor/capture.h"
#include "tanor/questions.h"
#include "tanor/section.h"

namespace tanor {

namespace {

using tablet::show;
using tablet::ScreenText;

constexpr std::size_t kNameWidth = 40;
constexpr std::string_view kNameQuestion = "Name of cross section file to be created ?  ";
constexpr std::int16_t kNameColumn = 5;

// The range given to ask_real starts at 0 and lets 0 through, so this check excludes it. A
// distance of 0 would make the scale 0 and collapse every offset.
std::string_view refuse_zero(float distance) {
    return distance > 0.0f ? std::string_view() : "DISTANCE MUST BE GREATER THAN 0 - try again";
}

}  // namespace

void reset_blocks() {
    reset_questions();
    reset_capture();
}

void TANOR() {
    tablet::start_screen_program("TANOR - version 1.21", 14);
    svc::HOME();
    svc::CLEAR();
    svc::DMPBUF();
    tablet::OPNDIG(tablet::kScreen, kVocabulary, tablet::kDefinitions);
    std::int16_t type = 0;
    OPNSCT(tablet::kKeyboard, tablet::kScreen, kSectionFile, type);
    float scale = 0.0f, interval = 0.0f;
    GSCALE(scale, interval);
    take_sections(kSectionFile, type, scale, interval);
}

void OPNSCT(std::int16_t keyboard_unit, std::int16_t /*screen_unit*/, std::int16_t section_unit, std::int16_t& type) {
    svc::HOME();
    svc::CLEAR();
    show(3, 10, "--- CROSS SECTION FILE ---", 3);
    bool message_shown = false;
    // The lines the typed name stands on.
    std::int16_t answer_last = 5;
    // The name is refused with the message: it is asked again.
    const auto refuse = [&](std::string_view text) {
        svc::BELL(2);
        show(20, 5, text, 1);
        svc::CLRFT(5, answer_last);
        message_shown = true;
    };
    for (;;) {
        show(5, kNameColumn, kNameQuestion);
        svc::DMPBUF();
        std::string typed;
        bool end = false;
        svc::AREAD(keyboard_unit, typed, end);
        if (end) user_termination();
        svc::answer_entered();
        // A name of more than the 32 columns left of the line runs on to the
        // next one on the terminal: the tracked cursor is set again from home.
        const bool ran_on = kNameColumn + kNameQuestion.size() - 1 + typed.size() > svc::kScreenColumns;
        if (ran_on) svc::HOME();
        answer_last = ran_on ? 6 : 5;
        // The message about the name before goes with the next name.
        if (message_shown) svc::CLRFT(20, 22);
        message_shown = false;
        const std::string_view given = rt::fixtext::trim(typed);
        if (given.size() > kNameWidth) {
            // A name is never cut: it is shown with a marker under its first
            // character too many.
            refuse("*** FILE NAME LONGER THAN 40 CHARACTERS re-enter ***");
            // Cut to 75 characters, the name ends in column 79 at the latest and stays on its
            // line, so the marker below still points at the right place.
            show(21, 5, given.substr(0, 75));
            // The name starts in column 5, so its 41st character stands in column 45, which is 5 +
            // 40.
            show(22, static_cast<std::int16_t>(5 + kNameWidth), "^");
            continue;
        }
        const std::string name = rt::fixtext::fit(given, kNameWidth);
        bool exists = false;
        std::string full_name;
        svc::FLTHER(name, exists, full_name);
        // Both name checks must come before TXOPEN, because opening replaces an existing file of
        // that name. This one looks at the full name that FLTHER found, the next at the name as
        // entered. A file that the run reads from the DOS root gets this message, as this check
        // comes first.
        if (tablet::read_by_the_run(full_name)) {
            refuse("*** TANOR READS THIS FILE - enter another name ***");
            continue;
        }
        if (svc::in_dos_root(name)) {  // the suite's own files are there: read, never written
            refuse("*** THE DOS ROOT IS READ-ONLY - enter another name ***");
            continue;
        }
        bool failed = true;
        svc::TXOPEN(section_unit, name, true, false, failed);
        if (!failed) break;
        refuse("*** COULD NOT OPEN FILE re-enter ***");
    }
    // The section file has been created by now, so ending the run at this question leaves it
    // behind empty.
    for (;;) {
        static constexpr ScreenText texts[] = {
            {7, 5, "Cross section type: ", 3},
            {9, 8, "FINISH = 1"},
            {10, 8, "EXIST  = 2"},
            {12, 8, "ENTER TYPE ?  "},
        };
        show(texts);
        svc::CLRLIN();
        bool again = false, back = false;
        svc::RDINTG(type, kFinish, kExist, again, back);
        if (back) user_termination();
        if (!again) return;
    }
}

void GSCALE(float& scale, float& interval) {
    svc::HOME();
    svc::CLEAR();
    show(3, 10, "--- SCALE DETERMINATION --- ", 3);
    // Kept outside the loop so that the distance already typed is the default when the points have
    // to be digitized again. The points themselves start afresh each time.
    float distance = 0.0f;
    for (;;) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        show(5, 5, "Digitize FIRST point on tablet");
        svc::DMPBUF();
        digitize(x1, y1);
        show(7, 5, "Digitize SECOND point on tablet ");
        svc::DMPBUF();
        digitize(x2, y2);
        ask_real(9, 5, "Distance between points in FEET/METERS ?  ", distance, 0.0f, 9000000.0f, refuse_zero);
        const float apart = DIST(x1, y1, x2, y2);
        // The limit keeps the division away from zero and from tiny spans; points exactly 0.1
        // counts apart are refused.
        if (apart > 0.1f) {
            // A distance of 100 over 1000 counts gives 0.1, so a point 500 counts from another
            // lies 50 away.
            scale = distance / apart;
            break;
        }
        svc::BELL(2);
        show(20, 5, "*** DIGITIZER POINTS TOO CLOSE TOGETHER re-enter ***  ");
        svc::DMPBUF();
    }
    // Asked after the loop, so points that are too close do not bring this question up again.
    // There is no refusal here: an interval of 0 is accepted, and then buttons 1 and 2 leave the
    // elevation as it is.
    ask_real(11, 5, "What is the contour interval ?  ", interval, 0.0f, 100.0f);
}

}  // namespace tanor
