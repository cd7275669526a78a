#include "palvik/vertical/penplot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/files.h"
#include "graphics/picwriter.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr float kKeep = 999.0f;         // a coordinate that keeps its previous value
constexpr float kDegrees = 57.29578f;   // degrees in a radian

// A paper coordinate kept on the device: a word past 32767 would read as a
// command word and corrupt the picture.
float on_device(float v) { return std::clamp(v, 0.0f, kDeviceInches); }

}  // namespace

void MFOPEN(std::int16_t unit, std::string_view NAME, bool& error) {
    gfx::mf_prepare(unit);
    error = false;
    if (!rt::is_open(unit) && !gfx::open_picture_file(unit, NAME)) {
        error = true;
        return;
    }
    // Words left of a plot that was never ended are dropped here, since the
    // file is marked not open; the picture numbers go on.
    gfx::mf_start(false);
}

void PLOTS(float /*A*/, float /*B*/, std::int16_t unit) {
    bool error = false;
    MFOPEN(unit, "", error);
    if (error) rt::stop("COULD NOT OPEN PLOTTER", false);
    auto& P = PLSTCM;
    P.last_x = P.last_y = 0.0f;
    P.origin_x = P.origin_y = 0.0f;
    P.plotter_unit = unit;
    P.factor = 1.0f;
    gfx::MFBPIC();
    gfx::MFPEN(1);
}

void PLOT(float X, float Y, std::int16_t IPEN) {
    auto& P = PLSTCM;
    if (X == kKeep) X = P.last_x;
    if (Y == kKeep) Y = P.last_y;
    P.last_x = P.factor * X;
    P.last_y = P.factor * Y;
    const float px = on_device(P.last_x + P.origin_x);
    const float py = on_device(P.last_y + P.origin_y);
    if (IPEN == 2 || IPEN == -2) {
        gfx::MFDRW2(px / kDeviceInches, py / kDeviceInches);
    } else {
        gfx::MFMOV2(px / kDeviceInches, py / kDeviceInches);
    }
    if (IPEN < 0) {
        P.origin_x = px;
        P.origin_y = py;
        P.last_x = P.last_y = 0.0f;
    }
    if (IPEN == 999) {
        gfx::MFEPIC();
        gfx::MFDMP();
    }
}

void SYMBOL(float X, float Y, float HEIGHT, std::string_view TEXT, std::int16_t CODE, float ANGLE,
            std::int16_t N) {
    const float up = (ANGLE + 90.0f) / kDegrees;
    gfx::MFCHUP(std::cos(up), std::sin(up), 0.0f);
    gfx::MFCHSP(1.0f);
    const float h = HEIGHT * PLSTCM.factor;
    gfx::MFCHSZ(h * 6.0f / 7.0f / kDeviceInches, h / kDeviceInches);
    PLOT(X, Y, N == -2 ? 2 : 3);
    if (N <= 0) {
        if (CODE < 16) {
            gfx::MFOMRK(static_cast<std::int16_t>(CODE + 1));
        } else {
            gfx::MFTEXT(std::string(1, static_cast<char>(CODE + 16)));
        }
        return;
    }
    gfx::MFTEXT(TEXT.substr(0, std::min<std::size_t>(static_cast<std::size_t>(N), TEXT.size())));
    const float a = ANGLE / kDegrees;
    const float length = static_cast<float>(N) * HEIGHT;
    PLOT(PLSTCM.last_x + length * std::cos(a), PLSTCM.last_y + length * std::sin(a), 3);
}

}  // namespace palvik
