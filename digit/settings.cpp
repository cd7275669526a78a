/*
 * The commands that need numbers draw their screen, take the values from the keyboard or the puck
 * as DSETCM.keyboard_input says, and write their data line only after the last value is in. The
 * range, distance and bias commands share the loop in asked, which starts the questions over when
 * another menu cell is picked and ends at a cancel. CONTOUR INTERVAL and CENTER work on local
 * copies and store them in DSETCM at the end. COMMENT writes each line as soon as it is typed, and
 * the one-line commands write a fixed keyword without asking anything.
 */
#include "digit/settings.h"

#include <algorithm>
#include <string>

#include "digit/buffer.h"
#include "digit/entry.h"
#include "digit/menu.h"
#include "digit/run.h"
#include "digit/tablet/screen_text.h"
#include "runtime/fixtext.h"
#include "services/answers.h"
#include "services/fileopen.h"
#include "services/screen.h"
#include "services/strings.h"

namespace digit {

using tablet::show;
using tablet::message;
using tablet::ScreenText;

struct DSETCM DSETCM;

namespace {

// A command's screen: its heading, and where its numbers come from.
void command_screen(std::string_view heading) {
    svc::CLEAR();
    show(3, 3, heading, 3);
    show(5, 50, DSETCM.keyboard_input ? "<KEYBOARD> input" : "<CURSOR> input", 3);
}

void cancelled_message(std::string_view text) { message(text, 1, 2); }

// Taken lets the next question follow, Cancelled ends the command without its data line, and Again
// makes asked clear the screen and put the first question anew.
enum class Entry { Taken, Cancelled, Again };

// One value of a setting command, typed (at line, 5) or keyed in with the
// puck (at cursor line, 5): the back answer and CANCEL cancel; another
// menu pick starts the command again.
Entry ask(std::int16_t line, std::string_view keyboard_prompt, std::int16_t cursor_line,
          std::string_view cursor_prompt, float& value, const ValueLimits& limits) {
    if (DSETCM.keyboard_input) {
        bool cancelled = false;
        keyboard_value(line, 5, value, limits, keyboard_prompt, cancelled);
        return cancelled ? Entry::Cancelled : Entry::Taken;
    }
    show(cursor_line, 5, cursor_prompt);
    svc::CLRLIN();
    svc::DMPBUF();
    float easting = 0.0f, northing = 0.0f;
    std::int16_t code = 0, button = 0;
    bool refused = false;
    puck_value(value, limits, easting, northing, code, button, refused);
    // The cancel key has to be tested before the line below, which would treat it as just another
    // menu pick and start the command again.
    if (code == kCancelKey) return Entry::Cancelled;
    return code != 0 ? Entry::Again : Entry::Taken;
}

// A command's values asked one after the other; true when all were taken.
template <typename Ask>
bool asked(std::string_view heading, std::string_view cancelled_text, Ask ask_all) {
    // Again redraws the whole screen, so a stray pick at the second question brings back the first
    // one too. The other two results leave the loop.
    for (;;) {
        command_screen(heading);
        const Entry entry = ask_all();
        if (entry == Entry::Again) continue;
        if (entry == Entry::Cancelled) {
            cancelled_message(cancelled_text);
            return false;
        }
        return true;
    }
}

// What a setting or a one-line command says it did.
void noted(std::string_view text) { message(text, 0, 1); }

// A one-line command: its line, then its message.
void one_line(std::string_view layout, std::string_view text) {
    data_line(layout, {});
    noted(text);
}

constexpr std::size_t kCommentWidth = 80;
constexpr int kCommentLines = 16;

}  // namespace

// The upper limit of 1000 prints as 1000.000, eight characters, so it fits the nine columns that
// F9.3 gives it in the data line.
void STRNG() {
    const bool taken = asked("SET_RANGE command", "RANGE command canceled", [] {
        return ask(7, "Enter range <keyboard>", 7, "Enter RANGE <cursor>  ", DSETCM.range, {0.0f, 1000.0f, "(F9.3)"});
    });
    if (taken) data_line("(1X,'SET_RANGE',5X,F9.3)", {DSETCM.range});
}

void SMNMX() {
    const bool taken = asked("SET_MIN_MAX command", "SET_MIN_MAX command canceled", [] {
        const Entry minimum = ask(7, "Enter minimum distance <keyboard>", 7, "Enter minimum distance <cursor>  ",
                                  DSETCM.minimum_distance, {0.01f, 100.0f, "(F13.2)"});
        // A cancel or a new pick at the first question must reach asked at once. Going on would
        // ask for the maximum of a command that has already ended.
        if (minimum != Entry::Taken) return minimum;
        // The minimum just taken is the lower limit here: after a minimum of 25 the maximum is
        // asked for between 25 and 1000.
        return ask(9, "Enter maximum distance <keyboard>", 9, "Enter MAXIMUM distance <cursor>  ",
                   DSETCM.maximum_distance, {DSETCM.minimum_distance, 1000.0f, "(F13.2)"});
    });
    if (taken) data_line("(1X,'SET_MIN_MAX',2F13.2)", {DSETCM.minimum_distance, DSETCM.maximum_distance});
}

void SBIAS() {
    const bool taken = asked("BIAS command", "BIAS command canceled", [] {
        const struct {
            std::int16_t line;
            std::string_view keyboard, cursor;
            float& value;
        } questions[] = {
            {7, "Enter EASTING bias <keyboard>", "Enter EASTING bias <cursor>  ", DSETCM.easting_bias},
            {9, "Enter NORTHING bias <keyboard>", "Enter NORTHING bias <cursor>  ", DSETCM.northing_bias},
            {11, "Enter ELEVATION bias <keyboard>", "Enter ELEVATION bias <cursor>  ", DSETCM.elevation_bias},
        };
        for (const auto& q : questions) {
            // The format goes along with the limits because the limits alone do not ensure a fit.
            // A value near 9.9e9 has ten digits before the point and fills F13.2 exactly, and with
            // a minus sign it needs 14 characters.
            const Entry entry = ask(q.line, q.keyboard, 7, q.cursor, q.value, {-9.9e9f, 9.9e9f, "(F13.2)"});
            if (entry != Entry::Taken) return entry;
        }
        return Entry::Taken;
    });
    if (taken)
        data_line("(1X,'BIAS',3F13.2)", {DSETCM.easting_bias, DSETCM.northing_bias, DSETCM.elevation_bias});
}

void CNTRVL() {
    command_screen("CONTOUR INTERVAL");
    static constexpr ScreenText texts[] = {
        {7, 5, "This command sets the contour interval"},
        {8, 5, "used with the PATH ACROSS CONTOURS menu"},
        {9, 5, "item.  You must set the contour interval"},
        {10, 5, "prior to using PATH ACROSS CONTOURS"},
    };
    show(texts);
    constexpr ValueLimits limits{0.0f, 1000.0f};
    // The interval and its flag change only when an interval is taken: a
    // refused one is not left behind for PATH across contours.
    // A refusal stands on line 23 until the next answer is taken, as the
    // answer routines' complaints do.
    float interval = DSETCM.contour_interval;
    for (;;) {
        if (DSETCM.keyboard_input) {
            bool cancelled = false;
            keyboard_value(13, 5, interval, limits, "Enter contour interval <keyboard>", cancelled);
            if (cancelled) {
                cancelled_message(DSETCM.interval_set ? "Contour interval not changed" : "Contour interval not set");
                return;
            }
        } else {
            show(13, 5, "Enter contour interval <cursor>    ");
            svc::DMPBUF();
            float keyed = 0.0f, easting = 0.0f, northing = 0.0f;
            std::int16_t code = 0, button = 0;
            bool refused = false;
            puck_value(keyed, limits, easting, northing, code, button, refused);
            if (code == kCancelKey) {
                svc::tidy_answer();
                cancelled_message(DSETCM.interval_set ? "CONTOUR interval not changed" : "CONTOUR interval not set");
                return;
            }
            // A refused entry is asked for again before interval is touched, and keyed starts from
            // 0 on the next turn.
            if (refused) continue;
            interval = keyed;
        }
        // Zero lies within the limits, so it has to be turned away here. The negated comparison
        // refuses a NaN as well.
        if (!(interval > 0.0f)) {
            message("Invalid contour interval", 1, 2);
            svc::TERMCM.message_shown = true;
            continue;
        }
        // Value and flag change together, so interval_set being true means that an interval
        // greater than 0 is stored.
        DSETCM.contour_interval = interval;
        DSETCM.interval_set = true;
        return;
    }
}

void DFCNTR() {
    command_screen("CENTER command");
    show(7, 5, "Digitize center point");
    svc::BELL(1);
    svc::DMPBUF();
    float easting = 0.0f, northing = 0.0f;
    std::int16_t code = 0, button = 0;
    for (;;) {
        MAPCRD(easting, northing, code, button);
        svc::CLRFT(23, 23);
        // A menu pick instead of a point ends the command with nothing written, and its code is
        // dropped.
        if (code != 0) return;
        // Both coordinates must fit the columns of the CENTER line. F12.2 holds up to
        // 999999999.99, so an easting of 1234567890.12 is refused and another point is awaited.
        if (fits_field("(F12.2)", easting) && fits_field("(F12.2)", northing)) break;
        point_refused();
    }
    constexpr ValueLimits limits{-9.9e9f, 9.9e9f, "(F12.2)"};
    // The elevation of the previous CENTER is the starting value. It is a copy, so a cancel leaves
    // the stored one as it was.
    float elevation = DSETCM.center_elevation;
    if (DSETCM.keyboard_input) {
        bool cancelled = false;
        keyboard_value(9, 5, elevation, limits, "Enter elevation <keyboard>", cancelled);
        if (cancelled) {
            cancelled_message("CENTER command canceled");
            return;
        }
    } else {
        show(9, 5, "Enter elevation <cursor>     ");
        svc::DMPBUF();
        float e = 0.0f, n = 0.0f;
        bool refused = false;
        puck_value(elevation, limits, e, n, code, button, refused);
        if (code == kCancelKey) {
            cancelled_message("CENTER command canceled");
            return;
        }
        if (refused) return;   // its complaint stands; nothing is written
    }
    // Stored only past the last cancel and refusal, so the value shown next time is the one that
    // was written.
    DSETCM.center_elevation = elevation;
    data_line("(1X,'CENTER',3F12.2)", {easting, northing, elevation});
}

void CMNT() {
    svc::CLEAR();
    show(3, 3, "COMMENT command", 3);
    show(5, 5, "Enter comment from keyboard.  Terminate");
    show(6, 5, "comment with a \\ character after last word");
    // The counter moves on only after a line is written. A line that is too long is therefore
    // typed again at the same screen line and does not count toward the sixteen.
    for (int k = 0; k < kCommentLines;) {
        const auto line = static_cast<std::int16_t>(8 + k);
        svc::HOME();
        show(line, 1, "! ");
        svc::DMPBUF();
        std::string typed;
        bool end = false;
        svc::AREAD(DGUNCM.keyboard, typed, end);
        // Lines entered before this one are already in the data file and stay there.
        if (end) return;
        svc::answer_entered();
        if (static_cast<std::size_t>(svc::ENDSTR(typed)) > kCommentWidth) {
            // A comment line is never cut: the line is typed again. Its
            // echo ran on into the next screen line.
            svc::CLRFT(line, static_cast<std::int16_t>(std::min(line + 1, 22)));
            message("Comment line longer than 80 characters - reenter line", 1, 2, true);
            continue;
        }
        const std::size_t backslash = typed.find('\\');
        // A backslash in the first column ends the comment without writing an empty comment line.
        if (backslash == 0) return;
        const std::string_view text = backslash == std::string::npos
                                          ? std::string_view(typed).substr(0, static_cast<std::size_t>(svc::ENDSTR(typed)))
                                          : std::string_view(typed).substr(0, backslash);
        data_line("(' ! ',A)", {text});
        if (backslash != std::string::npos) return;
        ++k;
    }
}

// The flag is read each time a command asks for a number, so the change holds from the next
// question on, in the other commands too.
void KEYELV() {
    DSETCM.keyboard_input = true;
    noted("NUMERIC input from keyboard");
}

void CURELV() {
    DSETCM.keyboard_input = false;
    noted("NUMERIC input from cursor");
}

void STBEEP(bool on) {
    DSETCM.beep = on;
    noted(on ? "BEEP turned on" : "BEEP turned off");
}

// These commands leave DSETCM alone; the line in the data file is their whole effect. The layouts
// give the leading blank in two ways, as 1X or inside the literal, and both lines start with
// exactly one blank.
void RANDM() { one_line("(1X,'RANDOM')", "RANDOM command written"); }
void NORNDM() { one_line("(1X,'NO_RANDOM')", "NO_RANDOM command written"); }
void CLSCMD() { one_line("(' CLOSE')", "CLOSE command written"); }
void NOFXPT() { one_line("(' NO_FIX_PATH')", "NO_FIX_PATH command written"); }
void FXPT() { one_line("(' FIX_PATH')", "FIX_PATH command written"); }
void NOFXCN() { one_line("(' NO_FIX_CONTOUR')", "NO_FIX_CONTOUR command written"); }
void FXCN() { one_line("(' FIX_CONTOUR')", "FIX_CONTOUR command written"); }

}  // namespace digit
