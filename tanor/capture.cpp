#include "tanor/capture.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "digit/tablet/screen_text.h"
#include "runtime/checked.h"
#include "runtime/stop.h"
#include "services/screen.h"
#include "tanor/questions.h"
#include "tanor/section.h"

namespace tanor {

namespace {

using tablet::formatted;
using tablet::show;
using tablet::ScreenText;

// Where the section goes after a dialog or its end.
enum class Next { MorePoints, StartAgain, Write };

// The elevation of a point and its tablet position, for ENDPNT and BEGPNT.
void end_point(std::string_view heading, std::int16_t attribute, std::string_view question, float& x, float& y,
               float& elevation) {
    show(3, 10, heading, attribute);
    ask_real(5, 5, question, elevation, 0.0f, 9000000.0f, unfit_value);
    show(8, 5, "Now DIGITIZE the point");
    svc::DMPBUF();
    digitize(x, y);
}

// A yes/no question of a dialog; the end answer ends the run. False for
// ask again.
bool answered(bool& yes) {
    bool again = false, end = false;
    YESNO(yes, again, end);
    if (end) user_termination();
    return !again;
}

// A dialog: its texts after the bells and the cleared message lines, and
// its question until it is answered.
void dialog(std::span<const ScreenText> texts, bool& yes) {
    do {
        svc::HOME();
        svc::BELL(2);
        svc::CLRFT(19, 22);
        show(texts);
    } while (!answered(yes));
}

// The yes/no answer of the run, shared by all its questions.
bool answer = false;

Next too_many_points() {
    static constexpr ScreenText texts[] = {
        {19, 10, "TOO MANY POINTS ", 1},
        {21, 5, "Too many points in cross section"},
        {22, 5, "Do out want to start AGAIN (Y/N) ?  "},
    };
    dialog(texts, answer);
    return answer ? Next::StartAgain : Next::Write;
}

Next no_match() {
    static constexpr ScreenText texts[] = {
        {19, 10, "NO MATCH", 1},
        {21, 5, "End point elevations do not match "},
        {22, 5, "CONTINUE input (Y/N) ?  "},
    };
    dialog(texts, answer);
    if (answer) return Next::MorePoints;
    svc::CLRFT(19, 22);
    do {
        show(19, 5, "Start AGAIN from first point (Y/N) ?  ");
        svc::CLRLIN();
    } while (!answered(answer));
    return answer ? Next::StartAgain : Next::Write;
}

// The heading of the points, the buttons, and the section's ends.
void points_screen(const Section& s) {
    svc::HOME();
    svc::CLEAR();
    show(3, 10, begin_station_text(s.station), 2);
    static constexpr ScreenText buttons[] = {
        {5, 10, "1 elevation increasing"},
        {6, 10, "2 elevation decreasing"},
        {7, 10, "3 elevation the same"},
        {8, 10, "9 end cross section "},
    };
    show(buttons);
    show(10, 5, formatted("(2F10.2,'  Beginning point')", {s.first_offset, s.left_elevation}));
    show(11, 5, formatted("(2F10.2,'  Ending point')", {s.end_offset, s.right_elevation}));
    svc::DMPBUF();
}

// A refused point: the message on line 19, the point dropped.
void refuse_point(std::string_view text) {
    svc::BELL(2);
    show(19, 5, text, 1);
    svc::DMPBUF();
}

// The section's points from the left point on, until it is written or is to
// be started again (false).
bool take_points(Section& s, float scale, float interval) {
    s.count = 1;
    s.offsets[0] = s.first_offset;
    s.elevations[0] = s.current_elevation = s.left_elevation;
    s.end_offset = DIST(s.left_x, s.left_y, s.right_x, s.right_y) * scale + s.first_offset;
    points_screen(s);
    // The last message line to clear when the next point is taken (0: none).
    std::int16_t message_last = 0;
    for (;;) {
        float offset = 0.0f, elevation = 0.0f;
        bool end = false;
        GETPNT(s.left_x, s.left_y, s.first_offset, scale, interval, s.current_elevation, offset, elevation, end);
        Next next = Next::MorePoints;
        if (end) {
            // The end is compared as the file holds the elevations.
            next = same_in_file(s.elevations[s.count - 1], s.right_elevation) ? Next::Write : no_match();
            message_last = 22;
        } else if (s.count == kMaxPoints) {
            next = too_many_points();
            message_last = 22;
        } else if (offset < s.offsets[s.count - 1]) {
            refuse_point("*** OFFSETS DO NOT INCREASE re-enter ***");
            message_last = std::max<std::int16_t>(message_last, 19);
            continue;
        } else if (!value_fits(offset) || !value_fits(elevation)) {
            // EARTH would not read the value apart from the one before it.
            refuse_point("*** POINT TOO FAR FOR THE SECTION FILE re-enter ***");
            message_last = std::max<std::int16_t>(message_last, 19);
            continue;
        } else {
            s.offsets[s.count] = offset;
            s.elevations[s.count] = elevation;
            ++s.count;
            s.current_elevation = elevation;
            if (message_last != 0) svc::CLRFT(19, message_last);
            message_last = 0;
            show(13, 5, formatted("(2F10.2,'  Current point')", {offset, elevation}));
            svc::DMPBUF();
            continue;
        }
        if (next == Next::StartAgain) return false;
        if (next == Next::Write) return true;
    }
}

// The left point until its offset fits the section file.
void left_point(Section& s, float scale) {
    BEGPNT(s.left_x, s.left_y, s.left_elevation);
    for (;;) {
        FRSOFF(s.left_x, s.left_y, s.centre_x, s.centre_y, s.right_x, s.right_y, scale, s.first_offset);
        if (value_fits(s.first_offset)) return;
        refuse_point("*** OFFSET TOO LARGE FOR THE SECTION FILE re-enter ***");
        digitize(s.left_x, s.left_y);
    }
}

}  // namespace

void reset_capture() { answer = false; }

void GETSTA(float& station, float& x, float& y) {
    svc::HOME();
    svc::CLEAR();
    show(3, 10, "--- CENTERLINE STATION ---", 3);
    ask_real(5, 5, "What is the CENTERLINE station ?  ", station, 0.0f, 9e8f, unfit_station);
    show(7, 5, "Digitizer the CENTERLINE on the cross section ");
    svc::DMPBUF();
    digitize(x, y);
}

void ENDPNT(float& x, float& y, float& elevation) {
    svc::HOME();
    svc::CLEAR();
    end_point("--- RIGHT POINT ON CROSS SECTION ---", 0, "Enter ELEVATION of RIGHT point on X-SECT ?  ", x, y,
              elevation);
}

void BEGPNT(float& x, float& y, float& elevation) {
    svc::CLEAR();
    end_point("--- LEFT POINT ON CROSS SECTION --- ", 3, "Enter ELEVATION of LEFT point on X-sect ? ", x, y, elevation);
}

void GETPNT(float left_x, float left_y, float first_offset, float scale, float interval, float current_elevation,
            float& offset, float& elevation, bool& end) {
    end = false;
    bool shown = false;
    for (;;) {
        float x = 0.0f, y = 0.0f;
        std::int16_t button = 0;
        if (digitize(x, y, button)) shown = true;
        switch (button) {
            case 1: elevation = current_elevation + interval; break;
            case 2: elevation = current_elevation - interval; break;
            case 3: elevation = current_elevation; break;
            case 9: end = true; break;
            default:
                svc::CLRFT(19, 22);
                svc::BELL(2);
                show(19, 5, "*** INVALID BUTTON PUSHED re-enter ***", 1);
                svc::DMPBUF();
                shown = true;
                continue;
        }
        if (!end) offset = DIST(left_x, left_y, x, y) * scale + first_offset;
        if (shown) svc::CLRFT(19, 22);
        return;
    }
}

void take_sections(std::int16_t section_unit, std::int16_t type, float scale, float interval) {
    Section s;
    for (;;) {
        GETSTA(s.station, s.centre_x, s.centre_y);
        ENDPNT(s.right_x, s.right_y, s.right_elevation);
        left_point(s, scale);
        if (!take_points(s, scale, interval)) continue;
        {
            // A section is in the file whole, or not at all, whenever the run
            // ends.
            const rt::BreakDeferral whole;
            WRTSCT(section_unit, type, s.station, s.offsets, s.elevations, s.count);
            rt::checked::flush(section_unit, "section file");
        }
        section_written();
    }
}

}  // namespace tanor
