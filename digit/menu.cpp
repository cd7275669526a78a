/*
 * Reads the tablet puck and turns each position into a menu code and map coordinates, using two
 * registrations kept in MENUCM and MAPXCM. LCMENU fills the first from four corners and LCMAP the
 * second from two sheet points; each writes its block only after the input has passed its checks,
 * so an abandoned command leaves the earlier registration in force. A later pick runs through
 * MAPCRD, which gets a good report from RDDIGR, which in turn asks GETCMD for the cell. LCMAP also
 * reads through RDDIGR, so a menu pick can abandon it only once a menu is registered.
 */
#include "digit/menu.h"

#include <cmath>
#include <string_view>

#include "digit/entry.h"
#include "digit/tablet/screen_text.h"
#include "digit/settings.h"
#include "digit/tablet/reports.h"
#include "services/answers.h"
#include "services/screen.h"

namespace digit {

using tablet::show;
using tablet::ScreenText;

// From here on the variable hides the type of the same name, so the type has to be written with
// the struct keyword, as GETCMD does.
struct MENUCM MENUCM;
struct MAPXCM MAPXCM;

namespace {

// The smallest menu edge and sheet distance that are taken, tablet counts.
constexpr float kLeastDistance = 0.1f;

// A bad report: announced on line 23, whose clearing is queued for the
// next report.
void bad_read(std::string_view text) {
    svc::BELL(2);
    show(23, 10, text, 1);
    svc::DMPBUF();
    svc::CLRFT(23, 23);
}

void locate_menu_screen() {
    svc::CLEAR();
    svc::HOME();
    static constexpr ScreenText texts[] = {
        {3, 3, "LOCATE MENU", 3},
        {6, 11, "Position the menu on the digitizer surface and"},
        {7, 11, "digitize its four corners in the requested order"},
        {9, 21, "1 KEY = start again"},
        {10, 21, "2 KEY = abort command"},
        {11, 21, "use any other key to digitize points"},
    };
    show(texts);
}

// A point of the sheet: where it lies on the tablet and its map coordinates.
struct SheetPoint {
    float x = 0.0f, y = 0.0f;
    float easting = 0.0f, northing = 0.0f;
};

// How one prompt of LCMAP ended. Again repeats the whole point from its tablet pick, not just the
// coordinate that was being typed.
enum class Step { Done, Again, Abandon };

// The map coordinates of the sheet's points.
constexpr ValueLimits kCoordinate{-9.8e9f, 9.8e9f};

// A map coordinate, typed or keyed in with the puck.
Step sheet_coordinate(std::int16_t line, std::string_view prompt, float& value) {
    show(line, 11, prompt);
    if (DSETCM.keyboard_input) {
        // An empty answer gives the default, which is refused as too small.
        value = -9.9e9f;
        bool again = false, back = false;
        svc::RDREAL(value, kCoordinate.minimum, kCoordinate.maximum, again, back);
        if (back) return Step::Abandon;
        return again ? Step::Again : Step::Done;
    }
    svc::DMPBUF();
    float easting = 0.0f, northing = 0.0f;
    std::int16_t code = 0, button = 0;
    bool refused = false;
    puck_value(value, kCoordinate, easting, northing, code, button, refused);
    // A nonzero code abandons the command, so the value is used only when the code is 0.
    return code != 0 ? Step::Abandon : Step::Done;
}

Step sheet_point(std::string_view label, SheetPoint& p) {
    svc::CLRFT(15, 17);
    show(15, 11, label);
    svc::BELL(1);
    svc::DMPBUF();
    std::int16_t code = 0, button = 0;
    RDDIGR(p.x, p.y, code, button);
    // Only the menu cell counts here; the button is not looked at, so the 2 key does not abandon
    // this command as it does in LCMENU.
    if (code != 0) return Step::Abandon;
    const Step easting = sheet_coordinate(16, "Enter EASTING coordinate > ", p.easting);
    if (easting != Step::Done) return easting;
    return sheet_coordinate(17, "Enter NORTHING coordinate > ", p.northing);
}

// A direction reduced into [0, 2π) as the sheet's rotation takes it.
float direction(float dy, float dx) { return std::fmod(std::atan2(dy, dx) + 12.56637f, 6.28319f); }

}  // namespace

// The outer loop redraws the screen after a start-again key; the inner one repeats only the
// corners when they lie too close together. The result stays abandoned until all four corners have
// been accepted.
void LCMENU(bool& abandoned) {
    abandoned = true;
    static constexpr std::string_view labels[] = {"LOWER LEFT CORNER", "LOWER RIGHT CORNER", "UPPER RIGHT CORNER",
                                                  "UPPER LEFT CORNER"};
    // These indices follow the order of the labels, which is the order in which the corners are
    // digitized. Changing one order without the other would mix up the edges below.
    enum { kLL, kLR, kUR, kUL };
    float x[4] = {}, y[4] = {};
    for (;;) {
        locate_menu_screen();
        bool start_again = false;
        while (!start_again) {
            for (int k = 0; k < 4 && !start_again; ++k) {
                show(static_cast<std::int16_t>(15 + k), 11, labels[k]);
                svc::BELL(1);
                svc::DMPBUF();
                bool abandon = false;
                GETCNR(x[k], y[k], start_again, abandon);
                if (abandon) {
                    show(23, 10, "MENU position not changed", 1);
                    svc::BELL(2);
                    svc::DMPBUF();
                    return;
                }
            }
            if (start_again) break;
            // Width is the lower edge and height the right edge. The upper left corner goes only
            // into the surrounding box, so the cells are laid out as a rectangle on the other
            // three.
            const float width = std::hypot(x[kLR] - x[kLL], y[kLR] - y[kLL]);
            const float height = std::hypot(x[kUR] - x[kLR], y[kUR] - y[kLR]);
            // Written as a negated test so that a distance that is not a number is refused too.
            if (!(width > kLeastDistance && height > kLeastDistance)) {
                // No menu to divide into cells: its corners are asked again.
                svc::BELL(2);
                show(23, 10, "***ERROR*** menu corners too close together", 1);
                svc::DMPBUF();
                continue;
            }
            MENUCM.x_minimum = std::fmin(std::fmin(x[0], x[1]), std::fmin(x[2], x[3]));
            MENUCM.x_maximum = std::fmax(std::fmax(x[0], x[1]), std::fmax(x[2], x[3]));
            MENUCM.y_minimum = std::fmin(std::fmin(y[0], y[1]), std::fmin(y[2], y[3]));
            MENUCM.y_maximum = std::fmax(std::fmax(y[0], y[1]), std::fmax(y[2], y[3]));
            // The angle is stored negated because GETCMD has to turn tablet offsets back onto the
            // menu's own axes.
            const float theta = std::atan2(y[kLR] - y[kLL], x[kLR] - x[kLL]);
            MENUCM.cosine = std::cos(-theta);
            MENUCM.sine = std::sin(-theta);
            MENUCM.width = width;
            MENUCM.height = height;
            MENUCM.origin_x = x[kLL];
            MENUCM.origin_y = y[kLL];
            abandoned = false;
            show(23, 10, "MENU has been located");
            svc::CLRLIN();
            svc::BELL(1);
            svc::DMPBUF();
            return;
        }
    }
}

void LCMAP(bool& abandoned) {
    abandoned = true;
    svc::CLEAR();
    show(3, 3, "ORIENT SHEET", 3);
    show(8, 11, "Position sheet on digitizer surface and");
    show(9, 11, "digitize points as requested.  Enter the");
    if (DSETCM.keyboard_input) {
        show(5, 50, "<KEYBOARD> coordinates", 3);
        show(10, 11, "coordinates of the points at the KEYBOARD");
    } else {
        show(5, 50, "<CURSOR> coordinates", 3);
        show(10, 11, "coordinates of the points at the CURSOR");
    }
    for (;;) {
        SheetPoint first, second;
        Step step = sheet_point("Digitize first point", first);
        if (step == Step::Again) continue;
        // Again for the second point repeats that point alone and keeps the first, whereas Again
        // for the first restarts the loop. An abandoned first point leaves here at once and is
        // caught by the test after the loop.
        do {
            if (step == Step::Abandon) break;
            step = sheet_point("Digitize second point", second);
        } while (step == Step::Again);
        if (step == Step::Abandon) break;

        const float tablet_dx = second.x - first.x, tablet_dy = second.y - first.y;
        const float map_de = second.easting - first.easting, map_dn = second.northing - first.northing;
        const float d = std::hypot(tablet_dx, tablet_dy);
        const float map_distance = std::hypot(map_de, map_dn);
        if (!(d > kLeastDistance) || !(map_distance > 0.0f)) {
            // Too close on the tablet, or the same place on the map: no
            // scale or rotation to take from them.
            show(21, 5,
                 d > kLeastDistance ? "***ERROR*** map coordinates of the points are the same"
                                    : "***ERROR*** digitizer points too close together",
                 1);
            show(22, 5, "Press RETURN to continue");
            svc::BELL(2);
            svc::DMPBUF();
            std::int16_t answer = 0;
            bool again = false, back = false;
            // The number typed is not used. The back answer ends the command; otherwise both
            // points are asked afresh.
            svc::RDINTG(answer, -1, 1, again, back);
            if (back) break;
            continue;
        }
        // The difference may be out by a full turn, which the cosine and sine do not notice. For
        // example, tablet points (0,0) and (100,0) with map points (0,0) and (0,500) give a
        // quarter turn and a scale of 500 / 100 = 5; MAPCRD then places a pick at (10,0) at
        // easting 0, northing 50.
        const float rotation = direction(map_dn, map_de) - direction(tablet_dy, tablet_dx);
        MAPXCM.cosine = std::cos(rotation);
        MAPXCM.sine = std::sin(rotation);
        MAPXCM.tablet_x = first.x;
        MAPXCM.tablet_y = first.y;
        MAPXCM.easting = first.easting;
        MAPXCM.northing = first.northing;
        MAPXCM.scale = map_distance / d;
        abandoned = false;
        show(23, 10, "MAP has been located");
        svc::BELL(1);
        svc::DMPBUF();
        return;
    }
    show(23, 10, "MAP position not changed", 1);
    svc::BELL(2);
    svc::DMPBUF();
}

// Reads the tablet directly, without GETCMD, since the menu is what is being registered. A press
// of key 1 or 2 also overwrites x and y, so the caller must check the flags before using them.
void GETCNR(float& x, float& y, bool& start_again, bool& abandon) {
    start_again = false;
    abandon = false;
    for (;;) {
        std::int16_t button = 0;
        bool bad = false;
        tablet::GETDIG(x, y, button, bad);
        svc::DMPBUF();
        if (bad) {
            bad_read("Bad digitizer read - reenter points");
            continue;
        }
        if (button == 1) start_again = true;
        if (button == 2) abandon = true;
        return;
    }
}

// Returns raw tablet counts, which LCMAP needs for its own calculation; MAPCRD adds the conversion
// to map units. A bad report never reaches the caller.
void RDDIGR(float& x, float& y, std::int16_t& code, std::int16_t& button) {
    for (;;) {
        bool bad = false;
        tablet::GETDIG(x, y, button, bad);
        if (!bad) break;
        bad_read("Bad digitizer read - reenter point");
    }
    GETCMD(x, y, code);
    if (DSETCM.beep) svc::BELL(1);
    svc::DMPBUF();
}

void GETCMD(float x, float y, std::int16_t& code) {
    code = kOutsideMenu;
    const struct MENUCM& m = MENUCM;
    // The edges belong to the box.
    if (!(x >= m.x_minimum && x <= m.x_maximum && y >= m.y_minimum && y <= m.y_maximum)) return;
    // Guards the divisions below. Until LCMENU has succeeded both sizes are 0, so the result is
    // the outside code wherever the puck is.
    if (!(m.width > 0.0f && m.height > 0.0f)) return;
    const float dx = x - m.origin_x, dy = y - m.origin_y;
    // u runs along the lower edge and v up from it. For a menu turned by 90 degrees the cosine is
    // 0 and the sine -1, so an offset of (-10, 20) becomes u = 20, v = 10.
    const float u = dx * m.cosine - dy * m.sine;
    const float v = dx * m.sine + dy * m.cosine;
    // With a 40 by 70 menu, u = 25 and v = 15 give column trunc(3.5) = 3 and row trunc(2.5) = 2,
    // hence cell 6, which holds code 2. The 1 is added before truncating so that a slightly
    // negative u gives column 0 and is rejected. At u = 40 the column is 5, which is no cell
    // either.
    const float column = std::trunc(static_cast<float>(m.columns) * u / m.width + 1.0f);
    const float row = std::trunc(static_cast<float>(m.rows) * v / m.height + 1.0f);
    // Inside the box but outside the turned menu: no cell.
    if (!(column >= 1.0f && column <= static_cast<float>(m.columns) && row >= 1.0f &&
          row <= static_cast<float>(m.rows)))
        return;
    // The range was tested while the values were still floats, because converting a float that
    // does not fit an int is undefined.
    const int cell = (static_cast<int>(row) - 1) * m.columns + static_cast<int>(column) - 1;
    code = m.cells[static_cast<std::size_t>(cell)];
}

// Turns and scales the offset from the first sheet point, then adds that point's map coordinates.
// The conversion does not depend on the code, so callers must look at the code to tell a sheet
// point from a menu pick.
void MAPCRD(float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    float x = 0.0f, y = 0.0f;
    RDDIGR(x, y, code, button);
    const float dx = x - MAPXCM.tablet_x, dy = y - MAPXCM.tablet_y;
    easting = MAPXCM.easting + MAPXCM.scale * (dx * MAPXCM.cosine - dy * MAPXCM.sine);
    northing = MAPXCM.northing + MAPXCM.scale * (dx * MAPXCM.sine + dy * MAPXCM.cosine);
}

}  // namespace digit
