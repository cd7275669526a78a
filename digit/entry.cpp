/*
 * Takes numbers from the keyboard or the puck and holds them to a range and, where one is given,
 * to a field of the data file. REALIN and CRSELV do the bare reading; keyboard_value and
 * puck_value wrap them and put the old value back after a refusal. CRSELV reads its starting
 * column from the cursor, so the caller must have placed it. The last keyed number is kept in
 * DSETCM.last_value for the recall pick, and a flag remembers a complaint left on the message
 * line.
 */
#include "digit/entry.h"

#include <string>
#include <vector>

#include "digit/menu.h"
#include "digit/tablet/screen_text.h"
#include "digit/settings.h"
#include "services/answers.h"
#include "services/screen.h"

namespace digit {

using tablet::show;
using tablet::formatted;

namespace {

// The complaint about a number that the data file's field cannot hold,
// on line 23 as the keyboard's complaints stand, until a number is taken.
bool field_complaint_shown = false;

void field_complaint() {
    svc::SCRIBE(svc::kMessageLine, 1, "", 0);
    svc::CLRLIN();
    svc::BELL(1);
    show(svc::kMessageLine, 10, "ANSWER TOO LARGE FOR THE DATA FILE - try again", 1);
    field_complaint_shown = true;
}

// A number was taken: the complaints about earlier ones go.
void taken() {
    svc::tidy_answer();
    if (field_complaint_shown) {
        svc::CLRFT(svc::kMessageLine, svc::kMessageLine);
        field_complaint_shown = false;
    }
}

bool within(const ValueLimits& limits, float value) {
    return value >= limits.minimum && value <= limits.maximum && fits_field(limits.field, value);
}

// The keyboard's complaint about a number outside the limits.
void complain(const ValueLimits& limits, float value) {
    // Reached only after within has failed, so a value inside the range can only have failed the
    // field test.
    if (value < limits.minimum) {
        svc::R2SMAL(limits.minimum);
    } else if (value > limits.maximum) {
        svc::RTOBIG(limits.maximum);
    } else {
        field_complaint();
    }
}

}  // namespace

void reset_entry() { field_complaint_shown = false; }

bool fits_field(std::string_view field, float value) {
    if (field.empty()) return true;
    // The value is printed and searched for asterisks, so rounding counts too: in F10.2 the value
    // 10000000 needs eleven characters and is refused.
    const std::string shown = formatted(field, {value});
    return shown.find('*') == std::string::npos;
}

void REALIN(std::int16_t line, std::int16_t column, float& value, float minimum, float maximum,
            std::string_view prompt, bool show_only, bool& cancelled) {
    cancelled = false;
    const std::int16_t attribute = !show_only && svc::TERMCM.mode == 1 ? 2 : 0;
    const auto shown = [&](float v, std::int16_t a) {
        show(line, column, prompt);
        svc::TOCOLM(svc::TERMCM.value_column);
        svc::WRTREL(v, a);
    };
    for (;;) {
        shown(value, attribute);
        if (show_only) return;
        svc::TOCOLM(svc::TERMCM.answer_column);
        // RDREAL works on a copy, so the back answer leaves value as it was.
        float answer = value;
        bool again = false, back = false;
        svc::RDREAL(answer, minimum, maximum, again, back);
        if (back) {
            cancelled = true;
            return;
        }
        if (again) {
            svc::TOLINE(line);
            svc::TOCOLM(column);
            svc::CLRLIN();
            continue;
        }
        value = answer;
        // Written again without the highlight, now that it is no longer being asked.
        if (attribute != 0) shown(value, 0);
        return;
    }
}

void CRSELV(float& value, float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    value = 0.0f;
    std::int16_t line = 0, start = 0;
    svc::GETLOC(line, start);
    std::int16_t column = start;
    const auto echo = [&](char c) {
        svc::SCRIBE(line, column, std::string(1, c), 0);
        ++column;
        svc::DMPBUF();
    };
    bool fraction = false;
    float factor = 0.1f;
    for (;;) {
        MAPCRD(easting, northing, code, button);
        if (code == kDeleteKey) {
            svc::SCRIBE(line, start, std::string(10, ' '), 0);
            svc::DMPBUF();
            // Everything the digits built up goes back together; a factor left at 0.01 would spoil
            // the next fraction.
            value = 0.0f;
            column = start;
            fraction = false;
            factor = 0.1f;
            continue;
        }
        if (code == kRecallKey) {
            value = DSETCM.last_value;
            svc::SCRIBE(line, start, formatted("(F10.2)", {value}), 0);
            svc::CLRLIN();
            svc::DMPBUF();
            // Code 0 makes the recalled number look like one ended with a button, so the caller
            // takes it as an answer.
            code = 0;
            return;
        }
        if (code != 0) {
            DSETCM.last_value = value;
            return;
        }
        if (button >= 0 && button <= 9) {
            echo(static_cast<char>('0' + button));
            // Keys 1, 2, point, 5 give 1, 12, then 12 + 5 * 0.1 = 12.5, and factor drops to 0.01
            // for the next digit.
            if (fraction) {
                value += static_cast<float>(button) * factor;
                factor *= 0.1f;
            } else {
                value = value * 10.0f + static_cast<float>(button);
            }
            continue;
        }
        // A second point fails this test and falls through, which ends the number.
        if (button == 10 && !fraction) {
            echo('.');
            fraction = true;
            continue;
        }
        DSETCM.last_value = value;
        return;
    }
}

void keyboard_value(std::int16_t line, std::int16_t column, float& value, const ValueLimits& limits,
                    std::string_view prompt, bool& cancelled) {
    for (;;) {
        const float before = value;
        REALIN(line, column, value, limits.minimum, limits.maximum, prompt, false, cancelled);
        if (cancelled) return;
        if (fits_field(limits.field, value)) {
            taken();
            return;
        }
        // The refused answer must not become the default of the next question.
        value = before;
        field_complaint();
        svc::TOLINE(line);
        svc::TOCOLM(column);
        svc::CLRLIN();
    }
}

void puck_value(float& value, const ValueLimits& limits, float& easting, float& northing, std::int16_t& code,
                std::int16_t& button, bool& refused) {
    refused = false;
    std::int16_t line = 0, start = 0;
    svc::GETLOC(line, start);
    // CRSELV overwrites both even when the number turns out to be refused, so they are saved
    // first.
    const float before = value, last_before = DSETCM.last_value;
    for (;;) {
        CRSELV(value, easting, northing, code, button);
        if (within(limits, value)) {
            if (code == 0) taken();
            return;
        }
        complain(limits, value);
        value = before;
        DSETCM.last_value = last_before;
        if (code != 0) {
            refused = true;
            svc::DMPBUF();
            return;
        }
        // Keyed in again from where the digits began.
        svc::SCRIBE(line, start, std::string(10, ' '), 0);
        // CRSELV takes its start from GETLOC, so the cursor goes back to where the first digit
        // stood.
        svc::SCRIBE(line, start, "", 0);
        svc::DMPBUF();
    }
}

}  // namespace digit
