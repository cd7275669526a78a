// The questions of the run that settle the picture file and the map window,
// and the window's corners worked out from the answers.
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "contour/levels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/workfiles.h"
#include "runtime/checked.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/strings.h"

namespace contour {

struct MAPWCM MAPWCM;

namespace {

const std::string kBell = "\a";
const std::string kTwoBells = "\a\a";

// The map window's questions share their answers' handling: a bad value
// shows the error line and asks again, the end of input ends the run.
[[noreturn]] void window_abort(std::int16_t screen) {
    rt::checked::write_formatted(screen, "(///,1X,A,'User requested abort')", {kTwoBells});
    rt::stop(0, false);
}

void invalid_entry(std::int16_t screen) {
    rt::checked::write_formatted(screen, "(1X,'***ERROR*** invalid entry - re-enter',A)", {kTwoBells});
}

// A corner coordinate, returned as its offset from the model's origin: the
// map is worked out in 32-bit reals, so a value whose offset is not finite
// there is asked for again.
float ask_offset(std::int16_t keyboard, std::int16_t screen, std::string_view question, double origin) {
    for (;;) {
        svc::PROMPT(screen, question);
        double value = 0.0;
        bool bad = false, end = false;
        svc::DREAD(keyboard, value, bad, end);
        if (end) window_abort(screen);
        const double offset = value - origin;
        if (!bad && std::fabs(offset) <= std::numeric_limits<float>::max()) return static_cast<float>(offset);
        invalid_entry(screen);
    }
}

float ask_real(std::int16_t keyboard, std::int16_t screen, std::string_view question) {
    for (;;) {
        svc::PROMPT(screen, question);
        float value = 0.0f;
        bool bad = false, end = false;
        svc::RREAD(keyboard, value, bad, end);
        if (end) window_abort(screen);
        if (!bad) return value;
        invalid_entry(screen);
    }
}

// The up angle and up azimuth, in degrees, of bearing b in a quadrant; false
// for an answer that is no quadrant (only both-lower or both-upper pairs are).
bool quadrant_angles(const std::string& answer, float b, float& up_angle, float& up_azimuth) {
    if (answer == "NE" || answer == "ne") { up_angle = 90.0f - b; up_azimuth = b; }
    else if (answer == "NW" || answer == "nw") { up_angle = 90.0f + b; up_azimuth = -b; }
    else if (answer == "SW" || answer == "sw") { up_angle = 270.0f - b; up_azimuth = 180.0f + b; }
    else if (answer == "SE" || answer == "se") { up_angle = 270.0f + b; up_azimuth = 180.0f - b; }
    else return false;
    return true;
}

// A point moved by a distance along a direction.
void step(float& x, float& y, float distance, float angle) {
    x += distance * std::cos(angle);
    y += distance * std::sin(angle);
}

}  // namespace

void OPNMET(std::int16_t screen_unit, std::int16_t keyboard_unit, std::string& name, bool& abort) {
    abort = false;
    for (;;) {  // step 1: the name
        svc::PROMPT(screen_unit, "Enter name of PLOT file ? ");
        name.assign(kNameWidth, ' ');
        bool end = false;
        svc::AREAD(keyboard_unit, name, end);
        if (end) {
            abort = true;
            return;
        }
        if (!picture_name_free(screen_unit, name)) continue;
        for (;;) {  // step 2: an existing file asks what to do with it
            bool exists = false;
            std::string full_name;
            svc::FLTHER(name, exists, full_name);
            if (!exists) return;
            std::int16_t last = svc::ENDSTR(name);
            rt::checked::write_formatted(
                screen_unit,
                "(1X,'**WARNING**  file ',A,A,' exists',//,10X,'SELECT OPTION',//,5X,'1 - overwrite file',/,5X,'2 - "
                "select another name',/,5X,'3 - quit',//,5X,'SELECTION > ')",
                {name.substr(0, last), kBell});
            std::int16_t choice = 0;
            bool bad = false;
            svc::IREAD(keyboard_unit, choice, bad, end);
            if (end) {
                abort = true;
                return;
            }
            if (bad || choice < 1 || choice > 3) {
                rt::checked::write_formatted(screen_unit, "(1X,'***ERROR*** invalid response',A)", {kBell});
                continue;
            }
            if (choice == 1) return;
            if (choice == 3) {
                abort = true;
                return;
            }
            break;  // 2: another name
        }
    }
}

void MAPWDO(std::int16_t keyboard_unit, std::int16_t screen_unit) {
    rt::checked::write_formatted(screen_unit,
                                 "(//,1X,'Enter the coordinates of the lower left',/,1X,'corner of the window.  The "
                                 "coordinates must',/,1X,'be mapping coordinates ')",
                                 {});
    MAPWCM.corner_x[0] = ask_offset(keyboard_unit, screen_unit, "X coordinate ?  ", DTMCM.X0);
    MAPWCM.corner_y[0] = ask_offset(keyboard_unit, screen_unit, "Y coordinate ?  ", DTMCM.Y0);

    rt::checked::write_formatted(screen_unit, "(1X,'Enter the bearing that is vertical on the map')", {});
    float degrees = ask_real(keyboard_unit, screen_unit, "Degrees ? ");
    float minutes = ask_real(keyboard_unit, screen_unit, "Minutes ? ");
    float seconds = ask_real(keyboard_unit, screen_unit, "Seconds ? ");
    float bearing = degrees + minutes / 60.0f + seconds / 3600.0f;

    float up_angle = 0.0f, up_azimuth = 0.0f;
    for (;;) {
        svc::PROMPT(screen_unit, "Direction (NE, NW, SE, SW) ?  ");
        std::string answer(2, ' ');
        bool end = false;
        svc::AREAD(keyboard_unit, answer, end);
        if (end) window_abort(screen_unit);
        if (quadrant_angles(answer, bearing, up_angle, up_azimuth)) break;
        rt::checked::write_formatted(screen_unit, "(1X,'***ERROR*** ',A,' is an invalid direction',A)",
                                     {answer, kTwoBells});
    }
    MAPWCM.up_angle = up_angle * 0.0174533f;
    MAPWCM.up_azimuth = up_azimuth * 0.0174533f;

    // Every size on the map is inches times the scale, and the phases divide
    // by it: a scale of zero or less is asked for again, and so is one at
    // which the window cannot be drawn from the corner given.
    for (;;) {
        MAPWCM.scale = ask_real(keyboard_unit, screen_unit, "Scale of map (ft/in) ?  ");
        if (!(MAPWCM.scale > 0.0f)) {
            rt::checked::write_formatted(screen_unit, "(1X,'***ERROR*** scale must be greater than zero',A)",
                                         {kTwoBells});
            continue;
        }
        window_corners();
        if (!window_usable()) {
            rt::checked::write_formatted(screen_unit,
                                         "(1X,'***ERROR*** the map window cannot be drawn at this scale',A)",
                                         {kTwoBells});
            continue;
        }
        // A scale so small against the model's triangles that a contour
        // could not hold its smoothed points is refused here, before the
        // map is begun, rather than ending the run in its phases.
        float elevation = 0.0f;
        if (chords_fit_scale(elevation)) break;
        rt::checked::write_formatted(
            screen_unit,
            "(1X,'***ERROR*** scale ',A,' is too small: the contour at elevation ',A,' would pass 32767 segments',A)",
            {list_text(MAPWCM.scale), list_text(elevation), kTwoBells});
    }
}

bool window_usable() {
    // The sides as the 32-bit corners hold them against the sides asked for:
    // a corner so far from the origin that the frame is lost in its last
    // bits, or a scale so large that a corner is no number, cannot be drawn.
    auto side_holds = [](const std::array<float, 4>& x, const std::array<float, 4>& y, int a, int b, float want) {
        if (!std::isfinite(x[a]) || !std::isfinite(y[a]) || !std::isfinite(x[b]) || !std::isfinite(y[b]) ||
            !std::isfinite(want))
            return false;
        const double length = std::hypot(double(x[b]) - x[a], double(y[b]) - y[a]);
        return std::fabs(length - want) <= 0.01 * want;
    };
    const float s = MAPWCM.scale;
    const float w = (FRAMCM.xmax - FRAMCM.xmin) * s, h = (FRAMCM.ymax - FRAMCM.ymin) * s;
    const auto& cx = MAPWCM.corner_x;
    const auto& cy = MAPWCM.corner_y;
    const auto& sx = SHETCM.corner_x;
    const auto& sy = SHETCM.corner_y;
    return side_holds(cx, cy, 0, 1, w) && side_holds(cx, cy, 1, 2, h) && side_holds(cx, cy, 0, 3, h) &&
           side_holds(sx, sy, 0, 1, SHETCM.width * s) && side_holds(sx, sy, 1, 2, SHETCM.height * s) &&
           side_holds(sx, sy, 2, 3, SHETCM.width * s);
}

void window_corners() {
    constexpr float half_pi = std::numbers::pi_v<float> / 2.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    const float u = MAPWCM.up_angle, s = MAPWCM.scale;
    const float w = FRAMCM.xmax - FRAMCM.xmin, h = FRAMCM.ymax - FRAMCM.ymin;
    auto& cx = MAPWCM.corner_x;
    auto& cy = MAPWCM.corner_y;
    cx[1] = cx[0], cy[1] = cy[0];
    step(cx[1], cy[1], w * s, u - half_pi);
    cx[2] = cx[1], cy[2] = cy[1];
    step(cx[2], cy[2], h * s, u);
    cx[3] = cx[0], cy[3] = cy[0];
    step(cx[3], cy[3], h * s, u);

    auto& sx = SHETCM.corner_x;
    auto& sy = SHETCM.corner_y;
    sx[0] = cx[0], sy[0] = cy[0];
    step(sx[0], sy[0], s * FRAMCM.xmin, u + half_pi);
    step(sx[0], sy[0], s * FRAMCM.ymin, u + pi);
    sx[1] = sx[0], sy[1] = sy[0];
    step(sx[1], sy[1], SHETCM.width * s, u - half_pi);
    sx[2] = sx[1], sy[2] = sy[1];
    step(sx[2], sy[2], SHETCM.height * s, u);
    sx[3] = sx[2], sy[3] = sy[2];
    step(sx[3], sy[3], SHETCM.width * s, u + half_pi);
}

}  // namespace contour
