/*
 * Turns keyboard answers and tablet reports into usable values by asking or reading again until
 * one is good. ask_real ends the run itself through user_termination when the answer is back or
 * end, while YESNO only sets flags and leaves repeating or ending to its caller. The digitize
 * functions loop on bad tablet reports and call BADPNT for each. The one piece of state kept
 * between calls is work_done, which the final stop receives.
 */
#include "tanor/questions.h"

#include <string>

#include "digit/tablet/screen_text.h"
#include "digit/tablet/definition.h"
#include "digit/tablet/reports.h"
#include "runtime/stop.h"
#include "services/answers.h"
#include "services/screen.h"
#include "tanor/section.h"

namespace tanor {

namespace {

using tablet::show;

// A complaint of TANOR's own about a typed answer, where the answer
// routines' complaints stand: cleared with them when an answer is taken.
void complain(std::string_view text) {
    svc::CLRFT(svc::kMessageLine, svc::kMessageLine);
    svc::BELL(1);
    show(svc::kMessageLine, 10, text, 1);
    svc::TERMCM.message_shown = true;
}

}  // namespace

// The views returned here and by unfit_value point to string literals or are empty, so ask_real
// can keep one after the call.
std::string_view unfit_station(float station) {
    return station_fits(station) ? std::string_view() : "STATION TOO LARGE FOR THE SECTION FILE - try again";
}

std::string_view unfit_value(float value) {
    return value_fits(value) ? std::string_view() : "ANSWER TOO LARGE FOR THE SECTION FILE - try again";
}

namespace {
// Set by the first section written and cleared only by reset_questions; later sections leave it
// true.
bool work_done = false;
}  // namespace

void section_written() { work_done = true; }
void reset_questions() { work_done = false; }

void user_termination() {
    svc::HOME();
    svc::CLEAR();
    svc::BELL(2);
    show(5, 5, "User termination of program ");
    svc::TTEND();
    svc::DMPBUF();
    tablet::DIGTRM();
    rt::stop("NORMALLY", work_done);
}

void ask_real(std::int16_t line, std::int16_t column, std::string_view question, float& value, float minimum,
              float maximum, Refusal refusal) {
    for (;;) {
        show(line, column, question);
        svc::CLRLIN();
        // The answer is read into a copy, so a refused number never becomes the default. With
        // 100.3 as the default and 1000000 refused, an empty answer at the next try still means
        // 100.3.
        float answer = value;
        bool again = false, back = false;
        svc::RDREAL(answer, minimum, maximum, again, back);
        if (back) user_termination();
        if (again) continue;
        // The refusal also sees a default taken by an empty answer, so a default outside its rule
        // cannot slip through.
        const std::string_view why = refusal ? refusal(answer) : std::string_view();
        if (!why.empty()) {
            complain(why);
            continue;
        }
        value = answer;
        return;
    }
}

void YESNO(bool& yes, bool& ask_again, bool& end) {
    ask_again = false;
    end = false;
    svc::DMPBUF();
    std::string answer;
    svc::read_answer(answer);
    std::int16_t kind = 0, integer = 0;
    float real = 0.0f;
    svc::PARSE(answer, kind, real, integer);
    switch (kind) {
        case svc::kAnswerEmpty:
            break;
        case svc::kAnswerYes:
            yes = true;
            break;
        case svc::kAnswerNo:
            yes = false;
            break;
        case svc::kAnswerEnd:
            // Both end and back set end for the caller, but only the end answer also raises the
            // global flag.
            svc::TERMCM.global_end = true;
            end = true;
            break;
        case svc::kAnswerBack:
            end = true;
            break;
        case svc::kAnswerCancel:
            // Cancel, help and unreadable answers return early with yes unchanged. They skip
            // tidy_answer, which is for answers that are taken, including an empty one.
            ask_again = true;
            return;
        case svc::kAnswerHelp:
            if (!svc::TERMCM.help_shown) svc::HELP();
            ask_again = true;
            return;
        default:
            svc::ISBAD();
            ask_again = true;
            return;
    }
    svc::tidy_answer();
}

void BADPNT() {
    svc::HOME();
    show(19, 5, "*** BAD DIGITIZER READ re-enter *** ", 1);
    svc::BELL(2);
    svc::DMPBUF();
}

bool digitize(float& x, float& y, std::int16_t& button) {
    bool announced = false;
    for (;;) {
        bool bad = false;
        tablet::GETDIG(x, y, button, bad);
        if (!bad) return announced;
        BADPNT();
        announced = true;
    }
}

// For picks where the position alone matters: whichever button was pressed is accepted and
// dropped.
void digitize(float& x, float& y) {
    std::int16_t button = 0;
    (void)digitize(x, y, button);
}

}  // namespace tanor
