// Typed answers, their complaints and the help line.
#include "services/answers.h"

#include <cmath>

#include "runtime/fixtext.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/screen.h"

namespace svc {

namespace {

// Line 23 cleared, the cursor at column 10.
void start_complaint() {
    TOLINE(kMessageLine);
    TOCOLM(1);
    CLRLIN();
    TOCOLM(10);
}

// A limit complaint: the bell, the text and the limit blinking.
template <typename Show>
void limit_complaint(std::string_view text, Show show_limit, int width) {
    start_complaint();
    BELL(1);
    BGBLNK();
    A2OUT(text);
    show_limit();
    NDBLNK();
    TERMCM.column = static_cast<std::int16_t>(TERMCM.column + static_cast<int>(text.size()) + width);
    TERMCM.message_shown = true;
}

constexpr std::string_view kTooSmall = "ANSWER TOO SMALL - minimum =  ";
constexpr std::string_view kTooLarge = "ANSWER TOO LARGE - maximum =  ";

// What an answer asks of the reader: a value to check, or an outcome
// already settled (ask again, back).
enum class Next { Check, AskAgain, Back };

// Reads an answer and acts on the kinds that do not carry a value.
Next take_answer(std::int16_t& kind, float& real, std::int16_t& integer, bool& ask_again, bool& back) {
    ask_again = false;
    back = false;
    DMPBUF();
    std::string answer;
    bool more = false;
    read_answer(answer, more);
    PARSE(answer, kind, real, integer);
    // The first 10 columns decide the answer, but a number, or a value
    // typed past them, is never taken cut short (nor for the default).
    if ((kind == kAnswerNumber || kind == kAnswerEmpty) && more) kind = kAnswerOther;
    switch (kind) {
    case kAnswerEmpty:
    case kAnswerNumber:
        return Next::Check;
    case kAnswerEnd:
        TERMCM.global_end = true;
        back = true;
        tidy_answer();
        return Next::Back;
    case kAnswerBack:
        back = true;
        tidy_answer();
        return Next::Back;
    case kAnswerCancel:
        ask_again = true;
        return Next::AskAgain;
    case kAnswerHelp:
        if (!TERMCM.help_shown) HELP();
        ask_again = true;
        return Next::AskAgain;
    default:   // yes, no, anything else
        ISBAD();
        ask_again = true;
        return Next::AskAgain;
    }
}

}  // namespace

void answer_entered() {
    TERMCM.column = 1;
    TERMCM.line = static_cast<std::int16_t>(TERMCM.line + TERMCM.lines_per_answer);
}

void read_answer(std::string& answer) {
    bool more = false;
    read_answer(answer, more);
}

void read_answer(std::string& answer, bool& more) {
    std::string line;
    const int status = rt::read_line(TERMCM.keyboard_unit, line);
    answer_entered();
    const std::string_view typed = status == rt::IOS_OK ? std::string_view(line) : std::string_view("E");
    answer = rt::fixtext::fit(typed, kAnswerWidth);
    more = typed.size() > kAnswerWidth && typed.substr(kAnswerWidth).find_first_not_of(" \t") != std::string_view::npos;
}

void tidy_answer() {
    if (TERMCM.help_shown) {
        CLRFT(TERMCM.help_first_line, TERMCM.help_last_line);
        TERMCM.help_shown = false;
    }
    if (TERMCM.message_shown) {
        TOLINE(kMessageLine);
        TOCOLM(1);
        CLRLIN();
        TERMCM.message_shown = false;
    }
}

void PARSE(std::string_view answer, std::int16_t& kind, float& real, std::int16_t& integer) {
    real = 0.0f;
    integer = 0;
    if (rt::fixtext::trim(answer).empty()) {
        kind = kAnswerEmpty;
        return;
    }
    static constexpr struct {
        std::string_view upper, lower;
        AnswerKind kind;
    } letters[] = {{"C", "c", kAnswerCancel}, {"R", "r", kAnswerBack}, {"H", "h", kAnswerHelp},
                   {"Y", "y", kAnswerYes},    {"N", "n", kAnswerNo},   {"E", "e", kAnswerEnd}};
    for (const auto& letter : letters) {
        if (LSCAN4(answer, letter.upper) || LSCAN4(answer, letter.lower)) {
            kind = letter.kind;
            return;
        }
    }
    // A number stands alone: an answer is never silently shortened.
    float value = 0.0f;
    if (!sole_number(answer, value)) {
        kind = kAnswerOther;
        return;
    }
    kind = kAnswerNumber;
    real = value;
    // Rounded half away from zero, so that -2 stays -2 and -2.5 is -3.
    if (value > -kAnswerIntegerLimit && value < kAnswerIntegerLimit)
        integer = static_cast<std::int16_t>(std::round(value));
}

void RDREAL(float& value, float minimum, float maximum, bool& ask_again, bool& back) {
    std::int16_t kind = 0, integer = 0;
    float real = 0.0f;
    if (take_answer(kind, real, integer, ask_again, back) != Next::Check) return;
    const float answer = kind == kAnswerEmpty ? value : real;
    if (answer < minimum) {
        R2SMAL(minimum);
        ask_again = true;
    } else if (answer > maximum) {
        RTOBIG(maximum);
        ask_again = true;
    } else {
        value = answer;
        tidy_answer();
    }
}

void RDINTG(std::int16_t& value, std::int16_t minimum, std::int16_t maximum, bool& ask_again, bool& back) {
    std::int16_t kind = 0, integer = 0;
    float real = 0.0f;
    if (take_answer(kind, real, integer, ask_again, back) != Next::Check) return;
    // A number too large for an integer is too small or too large whatever
    // the range.
    const bool below = kind == kAnswerNumber ? real <= -kAnswerIntegerLimit || integer < minimum : value < minimum;
    const bool above = kind == kAnswerNumber ? real >= kAnswerIntegerLimit || integer > maximum : value > maximum;
    if (below) {
        I2SMAL(minimum);
        ask_again = true;
    } else if (above) {
        ITOBIG(maximum);
        ask_again = true;
    } else {
        if (kind == kAnswerNumber) value = integer;
        tidy_answer();
    }
}

void HELP() {
    TERMCM.help_shown = true;
    // No program of the suite provides help texts for its questions.
    BELL(1);
    SCRIBE(22, 10, "NO HELP AVAILABLE - see users manual", 1);
    TERMCM.help_first_line = 22;
    TERMCM.help_last_line = 22;
}

void ISBAD() {
    start_complaint();
    BGBLNK();
    BELL(1);
    A2OUT("INVALID ANSWER - try again");
    NDBLNK();
    TERMCM.column = static_cast<std::int16_t>(TERMCM.column + 26);
    TERMCM.message_shown = true;
}

void R2SMAL(float limit) { limit_complaint(kTooSmall, [&] { ROUT(limit); }, 8); }
void RTOBIG(float limit) { limit_complaint(kTooLarge, [&] { ROUT(limit); }, 8); }
void I2SMAL(std::int16_t limit) { limit_complaint(kTooSmall, [&] { IOUT(limit); }, 6); }
void ITOBIG(std::int16_t limit) { limit_complaint(kTooLarge, [&] { IOUT(limit); }, 6); }

void ROUT(float value) {
    std::string text(8, ' ');
    RNCOD(value, text, 2);
    A2OUT(text);
}

void IOUT(std::int16_t value) {
    std::string text(6, ' ');
    INCOD(value, text, 10, ' ', true);
    A2OUT(text);
}

}  // namespace svc
