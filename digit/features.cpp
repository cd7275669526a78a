/*
 * Runs the commands that digitize contours, points, paths and boundaries. Each takes picks in a
 * loop: a pick outside the menu is checked with point_fits before it goes into the shared point
 * buffer, DELETE takes the last point back, CANCEL leaves without writing what the buffer holds,
 * and a pick that completes the command writes it with DMPALL. Except in DBNDRY, which runs the
 * closing command itself, that last pick goes back to the caller in code with its position. INTCRD
 * must run before the first PUTCRD, since it empties the buffer and sets the kind.
 */
#include "digit/features.h"

#include <string_view>

#include "digit/buffer.h"
#include "digit/entry.h"
#include "digit/menu.h"
#include "digit/tablet/screen_text.h"
#include "digit/settings.h"
#include "services/answers.h"
#include "services/screen.h"

namespace digit {

using tablet::show;
using tablet::message;
using tablet::formatted;
using tablet::ScreenText;

namespace {

// The feature lines' elevations.
constexpr ValueLimits kElevation{-30000.0f, 30000.0f};
// The default of a typed elevation that must be typed: refused as too large.
constexpr float kMustBeTyped = 9.9e15f;

void feature_screen(std::string_view heading, bool with_input) {
    svc::CLEAR();
    show(3, 3, heading, 3);
    if (with_input) show(5, 50, DSETCM.keyboard_input ? "<KEYBOARD> elevations" : "<CURSOR> elevations", 3);
}

// One pick of a feature: what stands on line 23 from the pick before (a
// refusal, the empty buffer) goes once it is read.
void feature_pick(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    svc::DMPBUF();
    MAPCRD(easting, northing, code, button);
    svc::CLRFT(23, 23);
    svc::DMPBUF();
}

// A pick that ends the feature with another command: the feature is
// written and the pick goes back to the loop.
bool ends_feature(std::int16_t code) { return code != kOutsideMenu && code != kDeleteKey && code != kCancelKey; }

// The point's line 18 while its elevation is asked: the point's number,
// easting and northing, then the answer.
void elevation_asked(float easting, float northing) {
    // The point is not in the buffer yet, so its number is feature_count + 1: after 3 kept points
    // the line says 4.
    show(18, 5,
         formatted("(I4,' X = ',F10.2,6X,'Y = ',F10.2,6X,'ELEV = ')",
                   {static_cast<std::int16_t>(PBUFCM.feature_count + 1), easting, northing}));
    svc::CLRLIN();
}

// Ends a command without DMPALL, so the points in the buffer stay unwritten until the next INTCRD
// drops them. Code goes to 0 so that the pick that ended it is not taken for a command.
void ended(std::string_view text, std::int16_t attribute, std::int16_t& code) {
    message(text, attribute, 2);
    code = 0;
}

// What POINTS and PATH with manual elevations differ in.
struct ManualFeature {
    std::string_view heading;
    std::int16_t kind;
    ScreenText keyboard_texts[3];
    ScreenText cursor_texts[3];
    std::int16_t keys_line;     // the first of the three key lines
    bool from_last_value;       // a typed elevation starts from the last value (else it must be typed)
    bool redigitize_refused;    // a refused typed elevation asks for the point again
    std::string_view aborted;
    std::int16_t cancel_attribute;   // of the abort message after a CANCEL pick
};

// The values go in by position, so the order of the fields in ManualFeature matters: exchanging
// the two flags would still compile. Here the key lines stand on 13 to 15, a typed elevation
// offers the last value, and a refused one brings back the usual prompt.
constexpr ManualFeature kPointsCommand{
    "POINTS command",
    kPointsFeature,
    {{7, 10, "Digitize points using ANY key on cursor"},
     {8, 10, "After digitizing the point enter the"},
     {9, 10, "elevation using the terminal keyboard."}},
    {{7, 10, "Digitize points using ANY key on the cursor"},
     {8, 10, "After digitizing the point enter the"},
     {9, 10, "elevation using the buttons on the cursor"}},
    13,
    true,
    false,
    "POINT command aborted",
    1,
};

constexpr ManualFeature kManualPath{
    "PATH command - manual elevations",
    kPathFeature,
    {{7, 10, "Digitize points using any key on the cursor"},
     {8, 10, "After digitizing the point enter the "},
     {9, 10, "elevation at the terminal keyboard."}},
    {{7, 10, "Digitize points using ANY key on the cursor"},
     {8, 10, "After digitizing the point enter the"},
     {9, 10, "elevation with the cursor keys."}},
    12,
    false,
    true,
    "PATH command aborted",
    0,
};

// POINTS and PATH with manual elevations: each point digitized, then its
// elevation typed or keyed in.
void manual_feature(const ManualFeature& f, float& easting, float& northing, std::int16_t& code,
                    std::int16_t& button) {
    // Its destructor clears feature_open on every return, so a cancelled feature is not written
    // later by write_open_feature.
    const OpenFeature open;
    feature_screen(f.heading, true);
    show(DSETCM.keyboard_input ? f.keyboard_texts : f.cursor_texts);
    show(f.keys_line, 10, "DELETE = delete last point");
    show(static_cast<std::int16_t>(f.keys_line + 1), 10, "CANCEL = abort command");
    show(static_cast<std::int16_t>(f.keys_line + 2), 10, "Enter next command to EXIT");
    INTCRD(f.kind, 0.0f);
    const auto redigitize = [] {
        show(17, 10, "RE-DIGITIZE POINT");
        svc::CLRLIN();
        svc::DMPBUF();
    };
    bool prompt = true;
    for (;;) {
        if (prompt) {
            show(17, 10, "DIGITIZE POINT");
            svc::CLRLIN();
            svc::DMPBUF();
        }
        prompt = true;
        feature_pick(easting, northing, code, button);
        if (code == kOutsideMenu) {
            // The elevation is not known yet, so 0 stands in; the limits of kElevation keep the
            // real one inside F10.2, as -30000.00 takes nine characters.
            if (!point_fits(easting, northing, 0.0f)) {
                point_refused();
                continue;
            }
            show(17, 10, "ENTER ELEVATION");
            svc::CLRLIN();
            elevation_asked(easting, northing);
            svc::DMPBUF();
            if (DSETCM.keyboard_input) {
                // -9.9e9 lies below the minimum of -30000, so this default is out of range as an
                // elevation.
                float elevation = f.from_last_value ? DSETCM.last_value : -9.9e9f;
                bool again = false, back = false;
                svc::RDREAL(elevation, kElevation.minimum, kElevation.maximum, again, back);
                if (back) return ended(f.aborted, 1, code);
                if (again) {
                    // The point is dropped; the points before it stay.
                    if (f.redigitize_refused) {
                        redigitize();
                        prompt = false;
                    }
                    continue;
                }
                PUTCRD(easting, northing, elevation);
                if (f.from_last_value) DSETCM.last_value = elevation;
                continue;
            }
            // The presses that key in the number bring positions of their own; e and n receive
            // them, so the point's easting and northing survive until PUTCRD.
            float elevation = 0.0f, e = 0.0f, n = 0.0f;
            std::int16_t keyed_code = 0;
            bool refused = false;
            puck_value(elevation, kElevation, e, n, keyed_code, button, refused);
            if (keyed_code == kOutsideMenu) {
                PUTCRD(easting, northing, elevation);
                continue;
            }
            if (keyed_code == kCancelKey) return ended(f.aborted, f.cancel_attribute, code);
            // The number was ended by a menu pick. Keying 1, 2, 5 and then picking another command
            // keeps the point at 125; a number outside the limits drops only this point. The
            // points before it are written either way.
            if (!refused) PUTCRD(easting, northing, elevation);
            DMPALL();
            // The caller must see the command's pick, not the last point's, so its position and
            // code replace them once the point is stored.
            easting = e, northing = n, code = keyed_code;
            return;
        }
        if (code == kDeleteKey) {
            DELCRD();
            DSPCRD();
            redigitize();
            prompt = false;
            continue;
        }
        if (code == kCancelKey) return ended(f.aborted, f.cancel_attribute, code);
        DMPALL();
        return;
    }
}

}  // namespace

// Asks for one elevation, then collects points until a menu pick ends the contour. The elevation
// comes before INTCRD because it is stored as the feature's value, and a command left at that
// stage has touched nothing in the buffer.
void CNTOUR(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    const OpenFeature open;
    feature_screen("CONTOUR command", false);
    float elevation = DSETCM.last_value;
    if (DSETCM.keyboard_input) {
        bool cancelled = false;
        REALIN(7, 5, elevation, kElevation.minimum, kElevation.maximum, "Enter elevation <keyboard>", false, cancelled);
        if (cancelled) return ended("CONTOUR command canceled", 1, code);
    } else {
        show(7, 5, "Enter elevation <cursor>    ");
        svc::DMPBUF();
        bool refused = false;
        puck_value(elevation, kElevation, easting, northing, code, button, refused);
        // A menu pick ends the command here even when the keyed number is within the limits; only
        // a number ended with a button or recalled goes on.
        if (code != kOutsideMenu) return ended("CONTOUR command canceled", 1, code);
    }
    INTCRD(kContourFeature, elevation);
    DSETCM.last_value = elevation;
    svc::CLRFT(7, 9);
    static constexpr ScreenText texts[] = {
        {7, 10, "Digitize points along the contour using ANY key"},
        {9, 15, "DELETE = delete last point"},
        {10, 15, "CANCEL = abort command"},
        {11, 15, "Select another command to EXIT"},
        {17, 10, "DIGITIZE POINTS"},
    };
    show(texts);
    for (;;) {
        feature_pick(easting, northing, code, button);
        if (code == kOutsideMenu) {
            if (!point_fits(easting, northing, elevation)) {
                point_refused();
                continue;
            }
            // The stored elevation is 0 because contour lines print only x and y for each point;
            // the value given to INTCRD goes on the first line.
            PUTCRD(easting, northing, 0.0f);
            DSPCRD();
        } else if (code == kDeleteKey) {
            DELCRD();
            DSPCRD();
        } else if (code == kCancelKey) {
            return ended("CONTOUR command canceled", 1, code);
        } else {
            DMPALL();
            return;
        }
    }
}

void PNTIN(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    manual_feature(kPointsCommand, easting, northing, code, button);
}

void MPATH(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    manual_feature(kManualPath, easting, northing, code, button);
}

// Follows a path whose elevations step from contour to contour. The outer loop begins the command
// again, screen and all, when the typed starting elevation is refused or when DELETE empties the
// buffer. The variable current holds the elevation from which keys 1 and 2 step.
void CPATH(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    const OpenFeature open;
    constexpr std::string_view cancelled = "PATH command canceled";
    for (;;) {
        feature_screen("PATH command - across contours", true);
        if (!DSETCM.interval_set) {
            svc::BELL(2);
            show(23, 10, "Contour interval not set", 1);
            svc::DMPBUF();
            code = 0;
            return;
        }
        show(7, 10, "1.  Digitize starting point using any ");
        show(8, 10, "    cursor key");
        svc::BELL(1);
        for (;;) {
            feature_pick(easting, northing, code, button);
            if (code != kOutsideMenu) return ended(cancelled, 1, code);
            if (point_fits(easting, northing, 0.0f)) break;
            point_refused();
        }
        show(10, 10, DSETCM.keyboard_input ? "2.  Enter elevation <keyboard> " : "2.  Enter elevation <cursor>     ");
        // The 1 is fixed text because feature_count still belongs to the feature before, until
        // INTCRD runs below.
        show(18, 5, formatted("('   1 X = ',F10.2,6X,'Y = ',F10.2,6X,'ELEV = ')", {easting, northing}));
        svc::CLRLIN();
        svc::DMPBUF();
        float start = kMustBeTyped;
        if (DSETCM.keyboard_input) {
            bool again = false, back = false;
            svc::RDREAL(start, kElevation.minimum, kElevation.maximum, again, back);
            if (back) {
                code = 0;
                return;
            }
            if (again) continue;
            DSETCM.last_value = start;
        } else {
            float e = 0.0f, n = 0.0f;
            std::int16_t keyed_code = 0;
            bool refused = false;
            puck_value(start, kElevation, e, n, keyed_code, button, refused);
            // Unlike in manual_feature, a menu pick that ends the number cancels the path and is
            // not passed on.
            if (keyed_code != kOutsideMenu) return ended(cancelled, 1, code);
        }
        float current = start;
        INTCRD(kPathFeature, start);
        PUTCRD(easting, northing, start);
        svc::CLRFT(7, 10);
        static constexpr ScreenText texts[] = {
            {7, 10, "Digitize remaining points using the following keys"},
            {9, 15, "1 = go up to next contour"},
            {10, 15, "2 = go down to next contour"},
            {11, 15, "3 = keep same elevation"},
            {12, 15, "4 = enter non-contour elevation"},
            {14, 15, "DELETE = delete last point"},
            {15, 15, "CANCEL = abort the command"},
            {16, 15, "Select another command to EXIT"},
        };
        show(texts);
        DSPCRD();
        bool restart = false;
        while (!restart) {
            feature_pick(easting, northing, code, button);
            if (code == kDeleteKey) {
                DELCRD();
                if (PBUFCM.count == 0) {
                    restart = true;
                    continue;
                }
                DSPCRD();
                // The base of the steps goes back with the point: after a step from 100 to 120 and
                // a DELETE, key 1 gives 120 again.
                current = PBUFCM.z[static_cast<std::size_t>(PBUFCM.count - 1)];
                continue;
            }
            if (code == kCancelKey) return ended(cancelled, 1, code);
            if (ends_feature(code)) {
                DMPALL();
                return;
            }
            if (button < 1 || button > 4) {
                message("INVALID KEY PRESSED", 1, 2);
                continue;
            }
            // Key 3 keeps this value. With current at 100 and an interval of 20, key 1 gives 120
            // and key 2 gives 80.
            float elevation = current;
            if (button == 1) elevation = current + DSETCM.contour_interval;
            if (button == 2) elevation = current - DSETCM.contour_interval;
            if (button == 4) {
                elevation_asked(easting, northing);
                if (DSETCM.keyboard_input) {
                    elevation = kMustBeTyped;
                    bool again = false, back = false;
                    svc::RDREAL(elevation, kElevation.minimum, kElevation.maximum, again, back);
                    if (again || back) {
                        // Only this point is dropped: the points collected stay.
                        DSPCRD();
                        continue;
                    }
                    // CRSELV stores the last value itself; a typed one has to be stored here.
                    DSETCM.last_value = elevation;
                } else {
                    svc::DMPBUF();
                    // The keys of the entry are not the point's button: the
                    // point stays a non-contour one.
                    float e = 0.0f, n = 0.0f;
                    std::int16_t keyed_code = 0, keyed_button = 0;
                    bool refused = false;
                    puck_value(elevation, kElevation, e, n, keyed_code, keyed_button, refused);
                    if (keyed_code != kOutsideMenu) return ended(cancelled, 1, code);
                }
            }
            // Keys 1 and 2 are not held to kElevation, so repeated steps meet their limit here.
            // The test comes before current moves, so a refused point leaves the base as it was.
            if (!point_fits(easting, northing, elevation)) {
                point_refused();
                DSPCRD();
                continue;
            }
            // An elevation entered with key 4 is a side step: with current at 100 and an interval
            // of 20, entering 107 stores 107, and key 1 then gives 120, not 127.
            if (button != 4) current = elevation;
            PUTCRD(easting, northing, elevation);
            DSPCRD();
        }
    }
}

// Collects a boundary that only CLOSE completes and only CANCEL gives up; other commands are
// refused and the loop goes on. Its picks stay in local variables, so the caller learns nothing of
// them, and CLOSE is carried out here.
void DBNDRY() {
    const OpenFeature open;
    svc::CLEAR();
    static constexpr ScreenText texts[] = {
        {3, 3, "DEFINE_BOUNDARY command", 3},
        {7, 10, "Digitize the boundary points in order using"},
        {8, 10, "ANY key on the cursor.  After digitizing the"},
        {9, 10, "last point digitize the CLOSE command to exit"},
        {14, 10, "DELETE = delete last point"},
        {15, 10, "CANCEL = abort the command"},
        {16, 10, "CLOSE  = terminate the command"},
        {18, 10, "DIGITIZE POINT"},
    };
    show(texts);
    svc::DMPBUF();
    std::int16_t number = 0;
    INTCRD(kBoundaryFeature, 0.0f);
    const auto shown = [&](float x, float y) {
        show(19, 5, formatted("(I4,' X = ',F10.2,6X,'Y = ',F10.2)", {number, x, y}));
        svc::CLRLIN();
        svc::DMPBUF();
    };
    for (;;) {
        float easting = 0.0f, northing = 0.0f;
        std::int16_t code = 0, button = 0;
        feature_pick(easting, northing, code, button);
        switch (code) {
            case kOutsideMenu:
                if (!point_fits(easting, northing, 0.0f)) {
                    point_refused();
                    break;
                }
                ++number;
                shown(easting, northing);
                PUTCRD(easting, northing, 0.0f);
                break;
            case kDeleteKey:
                DELCRD();
                if (PBUFCM.count > 0) {
                    --number;
                    const auto last = static_cast<std::size_t>(PBUFCM.count - 1);
                    shown(PBUFCM.x[last], PBUFCM.y[last]);
                } else {
                    number = 0;
                    svc::CLRFT(19, 19);
                    svc::DMPBUF();
                }
                break;
            case kClose:
                // The points go to the file before CLSCMD runs, so they stand ahead of anything it
                // writes.
                DMPALL();
                CLSCMD();
                return;
            case kCancelKey:
                message("DEFINE_BOUNDARY command canceled", 1, 2, true);
                return;
            default:
                message("Invalid command entered", 1, 2, true);
                break;
        }
    }
}

}  // namespace digit
