// Screen output: the buffer, the sequences of the terminal definition, and
// the relative moves that reach a position while its line and column are
// tracked here.
#include "services/screen.h"

#include <algorithm>
#include <string>

#include "runtime/checked.h"
#include "runtime/units.h"
#include "services/answers.h"

namespace svc {

struct SBUFCM SBUFCM;
struct TSEQCM TSEQCM;
struct TERMCM TERMCM;

void send_sequence(std::int16_t slot) {
    if (slot < 1 || slot > kSequencePoolSize) return;
    // Read as unsigned, since a plain char may be signed and a position above 127 would turn
    // negative.
    const int last = static_cast<unsigned char>(TSEQCM.pool[slot - 1]);
    if (last <= slot) return;
    // With slot 5 holding 8, the characters at positions 6 to 8 go out: three, starting at index
    // 5.
    A2OUT(std::string_view(TSEQCM.pool.data() + slot, static_cast<std::size_t>(last - slot)));
}

namespace {

// An attribute sequence: nothing in mode 3 or when it is not defined.
void send_attribute(std::int16_t slot) {
    if (TERMCM.mode == 3) return;
    send_sequence(slot);
}

bool has_home() { return TERMCM.home != 0 && TERMCM.mode != 3; }

}  // namespace

// ---- Moves -------------------------------------------------------------

void CRGRTN() {
    send_sequence(TERMCM.carriage_return);
    TERMCM.column = 1;
}

void LNFEED(std::int16_t count) {
    for (int i = 0; i < count; ++i) {
        send_sequence(TERMCM.line_feed);
        ++TERMCM.line;
    }
}

void NULINE(std::int16_t count) {
    CRGRTN();
    LNFEED(count);
}

void BKSPAC(std::int16_t count) {
    for (int i = 0; i < count; ++i) send_sequence(TERMCM.backspace);
    TERMCM.column = static_cast<std::int16_t>(std::max(1, TERMCM.column - count));
}

void HOME() {
    if (has_home()) {
        send_sequence(TERMCM.home);
        TERMCM.line = 1;
        TERMCM.column = 1;
        return;
    }
    if (TERMCM.column != 1) NULINE(1);
    TERMCM.line = 1;
    TERMCM.column = 1;
    NDBLNK();
    LOLITE();
}

void TOLINE(std::int16_t line) {
    if (TERMCM.mode == 3) {
        NULINE(1);
        return;
    }
    const std::int16_t target = std::clamp<std::int16_t>(line, 1, kScreenLines);
    if (TERMCM.line > target) {
        HOME();
        if (has_home()) LNFEED(static_cast<std::int16_t>(target - 1));
    } else if (TERMCM.line < target) {
        LNFEED(static_cast<std::int16_t>(target - TERMCM.line));
    }
    TERMCM.line = target;
}

void TOCOLM(std::int16_t column) {
    const std::int16_t target = std::clamp<std::int16_t>(column, 1, kScreenColumns);
    while (TERMCM.column != target) {
        if (TERMCM.column < target) {
            // Blanks move the cursor right, so they also wipe whatever stood between.
            A2OUT(std::string(static_cast<std::size_t>(target - TERMCM.column), TSEQCM.blank));
            TERMCM.column = target;
        } else if (TERMCM.mode == 3) {
            NULINE(1);
        } else if (TERMCM.backspace != 0 && TERMCM.column - target < target) {
            // Backspaces are used when they number fewer than the target column: 70 to 60 takes
            // 10, while 60 to 10 would take 50 and goes by carriage return and 9 blanks instead.
            BKSPAC(static_cast<std::int16_t>(TERMCM.column - target));
            return;
        } else {
            CRGRTN();
        }
    }
}

void SCRIBE(std::int16_t line, std::int16_t column, std::string_view text, std::int16_t attribute) {
    // The line comes first because reaching it may put the cursor back in column 1.
    TOLINE(line);
    TOCOLM(column);
    // Switched on after the moves, so that the blanks TOCOLM writes do not carry the attribute.
    STATRI(attribute);
    A2OUT(text);
    TERMCM.column = static_cast<std::int16_t>(TERMCM.column + static_cast<int>(text.size()));
    CLATRI(attribute);
}

void GETLOC(std::int16_t& line, std::int16_t& column) {
    line = TERMCM.line;
    column = TERMCM.column;
}

// ---- Clearing ----------------------------------------------------------

void CLRLIN() {
    if (TERMCM.mode == 3) {
        LNFEED(1);
    } else if (TERMCM.clear_to_end != 0) {
        send_sequence(TERMCM.clear_to_end);
    } else {
        const std::int16_t column = TERMCM.column;
        // From column 1 this writes 77 blanks, columns 1 to 77, and the second call returns the
        // cursor.
        TOCOLM(78);
        TOCOLM(column);
    }
}

void CLRFT(std::int16_t first_line, std::int16_t last_line) {
    if (TERMCM.mode == 3) return;
    // CLRLIN clears from the cursor to the right, so each line has to be entered at column 1.
    TOCOLM(1);
    for (int line = first_line; line <= last_line; ++line) {
        TOLINE(static_cast<std::int16_t>(line));
        CLRLIN();
    }
}

void CLEAR() {
    if (!has_home()) {
        NULINE(1);
        A2OUT(" ---------");
        NULINE(1);
        TERMCM.line = 1;
        TERMCM.column = 1;
    } else if (TERMCM.clear != 0) {
        send_sequence(TERMCM.clear);
    } else {
        // The 48 line feeds push the old text off the 24 lines and leave the cursor at the bottom.
        // NULINE has added 48 to the tracked line, so it is set to 24 afterwards.
        NULINE(25);
        NULINE(23);
        TERMCM.line = 24;
        TERMCM.column = 1;
    }
}

// ---- Attributes --------------------------------------------------------

void BGBLNK() { send_attribute(TERMCM.blink_on); }
void NDBLNK() { send_attribute(TERMCM.blink_off); }
void HILITE() { send_attribute(TERMCM.highlight_on); }
void LOLITE() { send_attribute(TERMCM.highlight_off); }
void BGRVRS() { send_attribute(TERMCM.reverse_on); }
void NDRVRS() { send_attribute(TERMCM.reverse_off); }
void BGULIN() { send_attribute(TERMCM.underline_on); }
void NDULIN() { send_attribute(TERMCM.underline_off); }

void STATRI(std::int16_t attribute) {
    switch (attribute) {
    case 1: BGBLNK(); break;
    case 2: HILITE(); break;
    case 3: BGRVRS(); break;
    case 4: BGULIN(); break;
    default: break;
    }
}

void CLATRI(std::int16_t attribute) {
    switch (attribute) {
    case 1: NDBLNK(); break;
    case 2: LOLITE(); break;
    case 3: NDRVRS(); break;
    case 4: NDULIN(); break;
    default: break;
    }
}

// Sent in mode 3 as well, unlike the attributes, and it only reaches the buffer: DMPBUF has to
// follow.
void TTEND() { send_sequence(TERMCM.reset); }

// ---- Output ------------------------------------------------------------

// Without a definition no control character goes out, the bell neither.
void BELL(std::int16_t count) {
    if (TERMCM.mode == 0) return;
    for (int i = 0; i < count; ++i) A2OUT(std::string_view(&TSEQCM.bell, 1));
}

void WRTREL(float value, std::int16_t attribute) {
    STATRI(attribute);
    A2OUT(" [");
    ROUT(value);
    A2OUT("] ");
    CLATRI(attribute);
    TERMCM.column = static_cast<std::int16_t>(TERMCM.column + 12);
}

void A2OUT(std::string_view text) {
    // 250 waiting characters and 10 new ones exceed 255, so the waiting ones are written first; a
    // text that just fills the buffer stays in it.
    if (SBUFCM.count + text.size() > static_cast<std::size_t>(kScreenBufferSize)) DMPBUF();
    // A text longer than the whole buffer goes out in buffer-sized pieces.
    while (text.size() > static_cast<std::size_t>(kScreenBufferSize)) {
        // The buffer is empty here, as a text this long forces the flush above. 600 characters go
        // out as 255 and 255, and 90 stay waiting.
        std::copy_n(text.begin(), kScreenBufferSize, SBUFCM.text.begin());
        SBUFCM.count = kScreenBufferSize;
        DMPBUF();
        text.remove_prefix(kScreenBufferSize);
    }
    std::copy(text.begin(), text.end(), SBUFCM.text.begin() + SBUFCM.count);
    SBUFCM.count = static_cast<std::int16_t>(SBUFCM.count + static_cast<int>(text.size()));
}

void DMPBUF() {
    if (SBUFCM.count > 0)
        BUFOUT(TERMCM.screen_unit, std::string_view(SBUFCM.text.data(), static_cast<std::size_t>(SBUFCM.count)));
    SBUFCM.count = 0;
}

void BUFOUT(std::int16_t /*unit*/, std::string_view text) { rt::checked::write_bytes(rt::kScreen, text); }

namespace {

// A new line as the console makes it: column 1 of the next line.
void console_new_line() {
    A2OUT("\n");
    // Held at 24, since a new line on the bottom line scrolls the screen and the cursor stays
    // there.
    TERMCM.line = static_cast<std::int16_t>(std::min(TERMCM.line + 1, static_cast<int>(kScreenLines)));
    TERMCM.column = 1;
}

// A record begins a line of its own.
void screen_record(std::string_view record) {
    if (TERMCM.column != 1) console_new_line();
    A2OUT(record);
    console_new_line();
    // Flushed at once, so the record does not wait in the buffer if the run ends right after it.
    DMPBUF();
}

}  // namespace

void route_screen_records() { rt::set_console_record_hook(screen_record); }

}  // namespace svc
