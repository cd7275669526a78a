#include "palvik/core/station.h"

#include <cmath>
#include <cstdint>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/trace.h"
#include "runtime/format.h"

namespace palvik {

namespace {

// Column of the "+" (from 1); the hundreds end just before it.
constexpr int kPlusColumn = 10;
// Stations whose whole units reach this have more than eight digits of
// hundreds.
constexpr double kTooLarge = 1.0E10;

std::int16_t digit(std::int64_t d) { return CHARCM(kChZero + static_cast<int>(d)); }

}  // namespace

void PALST(double STA, StationText& TEXT) {
    TEXT.fill(CHARCM(kChBlank));
    const double s = std::fabs(STA) + 0.0005;
    const double whole = std::trunc(s);
    // A test that a NaN fails as well: such a station gets the stars.
    if (!(whole + 0.5 < kTooLarge)) {
        TEXT.fill(CHARCM(kChStar));
    } else {
        const auto w = static_cast<std::int64_t>(whole);
        const auto thousandths = static_cast<std::int64_t>(std::trunc((s - whole) * 1000.0));
        auto at = [&](int col) -> std::int16_t& { return TEXT[static_cast<std::size_t>(col - 1)]; };
        std::int64_t hundreds = w / 100;
        int col = kPlusColumn - 1;
        do {
            at(col--) = digit(hundreds % 10);
            hundreds /= 10;
        } while (hundreds > 0);
        at(kPlusColumn) = CHARCM(kChPlus);
        at(11) = digit(w % 100 / 10);
        at(12) = digit(w % 10);
        at(13) = CHARCM(kChPoint);
        at(14) = digit(thousandths / 100);
        at(15) = digit(thousandths / 10 % 10);
        at(16) = digit(thousandths % 10);
        if (STA < 0.0 && (w > 0 || thousandths > 0)) at(col) = CHARCM(kChMinus);
    }
    trace("(' -PALST- STA=',F14.6,', ',16A1)", {STA, rt::Item::words(TEXT)});
}

StationText station_text(double sta) {
    StationText t{};
    PALST(sta, t);
    return t;
}

}  // namespace palvik
