/*
 * Computes section distances and offsets, and writes a section as formatted lines of three points
 * each. The checks on typed values format them with the same field as the file, so what they
 * accept agrees with what WRTSCT prints. Rounding to hundredths is shared by the station display
 * and the comparison of elevations. Nothing is kept between calls.
 */
#include "tanor/section.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "digit/tablet/screen_text.h"
#include "runtime/checked.h"
#include "runtime/format.h"

namespace tanor {

namespace {

using tablet::formatted;

// Must stay the same field as in WRTSCT's formats, or the fit checks no longer describe the file.
constexpr std::string_view kValueField = "(F10.2)";

// Points first to last (from 1) as the items of a line, offset before
// elevation.
void add_pairs(std::vector<rt::Item>& items, std::span<const float> offsets, std::span<const float> elevations,
               int first, int last) {
    for (int k = first; k <= last; ++k) {
        items.emplace_back(offsets[static_cast<std::size_t>(k - 1)]);
        items.emplace_back(elevations[static_cast<std::size_t>(k - 1)]);
    }
}

// The value in hundredths, as F10.2 rounds it.
long long hundredths(float value) { return std::llround(static_cast<double>(value) * 100.0); }

}  // namespace

float DIST(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void FRSOFF(float left_x, float left_y, float centre_x, float centre_y, float right_x, float right_y, float scale,
            float& first_offset) {
    const float d1 = DIST(left_x, left_y, centre_x, centre_y);
    const float d2 = DIST(left_x, left_y, right_x, right_y);
    const float d3 = DIST(centre_x, centre_y, right_x, right_y);
    // With left 4500, centre 5000, right 5500 and scale 0.1, d3 is 500 and d2 is 1000, giving -50.
    // With the centre at 4000 and the right point at 6000, d3 is 2000 and d2 is 1500, giving +50.
    // A centre on the left point makes them equal and gives plain 0, not a negative zero.
    first_offset = d3 >= d2 ? d1 * scale : -d1 * scale;
}

void WRTSCT(std::int16_t unit, std::int16_t type, float station, std::span<const float> offsets,
            std::span<const float> elevations, std::int16_t count) {
    // The smallest limit wins, so a count beyond either span never reads outside it.
    const int n = std::min<int>({count, kMaxPoints, static_cast<int>(offsets.size()),
                                 static_cast<int>(elevations.size())});
    std::vector<rt::Item> items{station};
    add_pairs(items, offsets, elevations, 1, std::min(3, n));
    // Any type other than kFinish is written as EXIST. The seven fields are the station and three
    // pairs.
    rt::checked::write_formatted(unit, type == kFinish ? "(1X,'FINISH  ',7F10.2)" : "(1X,'EXIST   ',7F10.2)", items);
    // Line i holds points 3i-2 to 3i. Four points give a second line with point 4 alone; three
    // give no second line.
    for (int i = 2; 3 * i - 2 <= n; ++i) {
        items.clear();
        add_pairs(items, offsets, elevations, 3 * i - 2, std::min(3 * i, n));
        rt::checked::write_formatted(unit, "(1X,'*',17X,6F10.2)", items);
    }
}

StationParts station_parts(float station) {
    // Rounding comes before the split: 1299.996 becomes 1300.00 and shows as 13 and 0.00.
    const double rounded = static_cast<double>(hundredths(station)) / 100.0;
    StationParts p;
    p.hundreds = static_cast<std::int32_t>(std::trunc(rounded / 100.0));
    p.rest = rounded - 100.0 * p.hundreds;
    return p;
}

std::string begin_station_text(float station) {
    const StationParts p = station_parts(station);
    return formatted("('--- BEGIN INPUT STATION ',I5,'+',F5.2,' ---')", {p.hundreds, p.rest});
}

// A number too wide for its field prints as asterisks. 1234567.00 fills all ten columns and
// passes; 12345678.00 needs eleven and fails.
bool station_fits(float station) { return formatted(kValueField, {station}).find('*') == std::string::npos; }

bool value_fits(float value) {
    const std::string shown = formatted(kValueField, {value});
    // 999999.99 leaves one blank and passes, while 1000000.00 and -100000.00 fill the field and
    // fail. Asterisks fail too, as they also start in the first column.
    return !shown.empty() && shown.front() == ' ';
}

// Whole hundredths are compared because stepped floats drift: 100 plus three steps of 0.1 is not
// exactly 100.3, yet both give 10030.
bool same_in_file(float a, float b) { return hundredths(a) == hundredths(b); }

}  // namespace tanor
