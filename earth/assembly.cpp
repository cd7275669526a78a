#include "earth/assembly.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"

namespace earth {

namespace {

// Point i (from 1) of a line.
float& at(Line& line, int i) { return line[static_cast<std::size_t>(i - 1)]; }
float at(const Line& line, int i) { return line[static_cast<std::size_t>(i - 1)]; }

int existing_count() { return XSECCM.existing_count; }
int finished_count() { return XSECCM.finished_count; }

void report(std::int16_t number, std::string_view routine) { ERROR(number, routine, "", XSECCM.station, 0); }

// Room for `more` finished points; 106 when the finished ground is full.
bool room_for(int more, std::string_view routine) {
    if (finished_count() + more <= kMaxPoints) return true;
    report(msg::kTooManyPoints, routine);
    return false;
}

// A point in front of the finished ground, or behind it.
bool insert_first(float x, float y, std::string_view routine) {
    if (!room_for(1, routine)) return false;
    auto& xf = XSECCM.finished_offsets;
    auto& yf = XSECCM.finished_elevations;
    const auto n = static_cast<std::ptrdiff_t>(finished_count());
    std::copy_backward(xf.begin(), xf.begin() + n, xf.begin() + n + 1);
    std::copy_backward(yf.begin(), yf.begin() + n, yf.begin() + n + 1);
    xf[0] = x;
    yf[0] = y;
    ++XSECCM.finished_count;
    return true;
}

bool append(float x, float y, std::string_view routine) {
    if (!room_for(1, routine)) return false;
    at(XSECCM.finished_offsets, finished_count() + 1) = x;
    at(XSECCM.finished_elevations, finished_count() + 1) = y;
    ++XSECCM.finished_count;
    return true;
}

// The existing ground's elevation at x, on the segment that ends at point
// `index` (from BRACKT).
float ground_at(std::int16_t index, float x) {
    const auto& xe = XSECCM.existing_offsets;
    const auto& ye = XSECCM.existing_elevations;
    return GELV(at(xe, index - 1), at(ye, index - 1), at(xe, index), at(ye, index), x);
}

// The existing segment under x; the message of the side when there is none.
bool bracket(float x, std::int16_t& index, std::int16_t message, std::string_view routine) {
    bool outside = false;
    BRACKT(XSECCM.existing_offsets, x, index, XSECCM.existing_count, outside);
    if (outside) report(message, routine);
    return !outside;
}

// One ditch: the table's pairs from the edge point, built when the ground
// lies above the outermost point.
struct DitchSide {
    const std::array<float, 10>& table;
    std::int16_t pairs;
    bool left;
    std::int16_t outside_message;
    std::string_view routine;
};

bool add_ditch(const DitchSide& side, bool& built) {
    built = false;
    if (side.pairs == 0) return true;
    if (!room_for(side.pairs, side.routine)) return false;
    const int edge = side.left ? 1 : finished_count();
    const float x0 = at(XSECCM.finished_offsets, edge), y0 = at(XSECCM.finished_elevations, edge);
    const int outer = side.left ? 0 : side.pairs - 1;  // the outermost pair of the table
    const float xo = x0 + side.table[static_cast<std::size_t>(outer)];
    const float yo = y0 + side.table[static_cast<std::size_t>(outer + 5)];
    std::int16_t index = 0;
    if (!bracket(xo, index, side.outside_message, side.routine)) return false;
    if (!(ground_at(index, xo) > yo)) return true;  // ground at or below the ditch: no ditch
    if (side.left) {
        for (int j = side.pairs - 1; j >= 0; --j)
            insert_first(x0 + side.table[static_cast<std::size_t>(j)], y0 + side.table[static_cast<std::size_t>(j + 5)],
                         side.routine);
    } else {
        for (int j = 0; j < side.pairs; ++j)
            append(x0 + side.table[static_cast<std::size_t>(j)], y0 + side.table[static_cast<std::size_t>(j + 5)],
                   side.routine);
    }
    built = true;
    return true;
}

// The side slope of one side: breaks from the edge outward, each tried
// against the existing segments from the one under the edge outward.
struct SlopeSide {
    bool left;
    std::int16_t outside_message;
    std::string_view routine;
};

void side_slope(const SlopeSide& side, std::int16_t existing_in, const std::array<float, 8>& table, float extension,
                std::int16_t pairs, std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    error = false;
    const auto& xe = XSECCM.existing_offsets;
    const auto& ye = XSECCM.existing_elevations;
    const float outward = side.left ? -1.0f : 1.0f;
    std::int16_t under = existing_in;  // the existing segment under the edge ends at this point
    auto edge_offset = [&] { return at(XSECCM.finished_offsets, side.left ? 1 : finished_count()); };
    auto edge_elevation = [&] { return at(XSECCM.finished_elevations, side.left ? 1 : finished_count()); };
    auto put = [&](float x, float y) {
        return side.left ? insert_first(x, y, side.routine) : append(x, y, side.routine);
    };
    for (int k = 0; k < pairs; ++k) {
        const float x0 = edge_offset(), y0 = edge_elevation();
        const float width = table[static_cast<std::size_t>(k + 4)];
        const float bx = x0 + outward * width, by = y0 + width * table[static_cast<std::size_t>(k)];
        // The first existing segment, from the one under the edge outward,
        // that the slope segment crosses holds the catch point.
        const int last = side.left ? 2 : existing_count();
        for (int j = under; side.left ? j >= last : j <= last; j += side.left ? -1 : 1) {
            float cx = 0.0f, cy = 0.0f;
            bool found = false;
            if (side.left) {
                CROSS(bx, by, x0, y0, at(xe, j - 1), at(ye, j - 1), at(xe, j), at(ye, j), cx, cy, found);
            } else {
                CROSS(x0, y0, bx, by, at(xe, j - 1), at(ye, j - 1), at(xe, j), at(ye, j), cx, cy, found);
            }
            if (!found) continue;
            existing = static_cast<std::int16_t>(side.left ? j - 1 : j);
            catch_offset = cx;
            catch_elevation = cy;
            error = !put(cx, cy);
            return;
        }
        if (!put(bx, by) || !bracket(bx, under, side.outside_message, side.routine)) {
            error = true;
            return;
        }
    }
    // No break reached the ground: the catch point lies the extension beyond
    // the last break, on the ground (straight below or above the edge
    // without a table).
    const float cx = edge_offset() + outward * extension;
    std::int16_t index = 0;
    if (!bracket(cx, index, side.outside_message, side.routine)) {
        error = true;
        return;
    }
    existing = static_cast<std::int16_t>(side.left ? index - 1 : index);
    catch_offset = cx;
    catch_elevation = ground_at(index, cx);
    error = !put(catch_offset, catch_elevation);
}

// The table of a side: cut where the ground at the edge is at or above it,
// fill where it is below.
void choose_slope(bool left, std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    const std::int16_t message = left ? msg::kLeftSlopeOutside : msg::kRightSlopeOutside;
    const std::string_view routine = left ? "LSLP" : "RSLP";
    const int edge = left ? 1 : finished_count();
    const float x0 = at(XSECCM.finished_offsets, edge), y0 = at(XSECCM.finished_elevations, edge);
    std::int16_t under = 0;
    if (!bracket(x0, under, message, routine)) {
        error = true;
        return;
    }
    const bool cut = ground_at(under, x0) >= y0;
    const int table = (left ? 0 : 2) + (cut ? 1 : 0);  // left fill, left cut, right fill, right cut
    const auto t = static_cast<std::size_t>(table);
    if (left) {
        LFTSLP(under, SLOPCM.tables[t], SLOPCM.extensions[t], SLOPCM.pair_counts[t], existing, catch_offset,
               catch_elevation, error);
    } else {
        RGHSLP(under, SLOPCM.tables[t], SLOPCM.extensions[t], SLOPCM.pair_counts[t], existing, catch_offset,
               catch_elevation, error);
    }
}

}  // namespace

void BRACKT(const Line& offsets, float x, std::int16_t& index, std::int16_t count, bool& error) {
    for (int i = 2; i <= count; ++i) {
        if (at(offsets, i - 1) <= x && at(offsets, i) >= x) {
            index = static_cast<std::int16_t>(i);
            return;
        }
    }
    error = true;
}

float GELV(float x1, float y1, float x2, float y2, float x) {
    if (std::fabs(x2 - x1) < 0.01f) return std::min(y1, y2);
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void CROSS(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& x, float& y,
           bool& found) {
    found = false;
    const bool vertical1 = x1 == x2, vertical2 = x3 == x4;
    if (vertical1 && vertical2) return;
    const float s1 = vertical1 ? 0.0f : (y2 - y1) / (x2 - x1);
    const float s2 = vertical2 ? 0.0f : (y4 - y3) / (x4 - x3);
    // The y of a vertical face lies between its ends, with the tolerance
    // beyond its second end.
    auto on_face = [](float v, float first, float second) {
        return first <= second ? v >= first && v <= second + 0.05f : v <= first && v >= second - 0.05f;
    };
    if (vertical1) {
        x = x1;
        y = y3 + (x - x3) * s2;
        if (!on_face(y, y1, y2)) return;
    } else if (vertical2) {
        x = x3;
        y = y1 + (x - x1) * s1;
        if (!on_face(y, y3, y4)) return;
    } else {
        if (s1 == s2) return;
        x = (s1 * x1 - s2 * x3 - y1 + y3) / (s1 - s2);
        y = y1 + (x - x1) * s1;
    }
    found = x >= x1 - 0.05f && x <= x2 + 0.05f && x >= x3 - 0.05f && x <= x4 + 0.05f;
}

void LFTDCH(bool& error) {
    error = !add_ditch({DTCHCM.left, DTCHCM.left_pairs, true, msg::kLeftDitchOutside, "LFTDCH"}, DTCHCM.left_built);
}

void RGHDCH(bool& error) {
    error =
        !add_ditch({DTCHCM.right, DTCHCM.right_pairs, false, msg::kRightDitchOutside, "RGHDCH"}, DTCHCM.right_built);
}

void LSLP(std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    choose_slope(true, existing, catch_offset, catch_elevation, error);
}

void RSLP(std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    choose_slope(false, existing, catch_offset, catch_elevation, error);
}

void LFTSLP(std::int16_t existing_in, const std::array<float, 8>& table, float extension, std::int16_t pairs,
            std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    side_slope({true, msg::kLeftSlopeOutside, "LFTSLP"}, existing_in, table, extension, pairs, existing,
               catch_offset, catch_elevation, error);
}

void RGHSLP(std::int16_t existing_in, const std::array<float, 8>& table, float extension, std::int16_t pairs,
            std::int16_t& existing, float& catch_offset, float& catch_elevation, bool& error) {
    side_slope({false, msg::kRightSlopeOutside, "RGHSLP"}, existing_in, table, extension, pairs, existing,
               catch_offset, catch_elevation, error);
}

void ASEMBL(float& left_offset, float& left_elevation, float& right_offset, float& right_elevation,
            std::int16_t& left_existing, std::int16_t& right_existing, bool& error) {
    SLOPCM.left_slope_start = 0;
    SLOPCM.right_slope_start = 0;
    DTCHCM.left_ditch_start = 0;
    DTCHCM.right_ditch_edge = 0;
    DTCHCM.left_built = false;
    DTCHCM.right_built = false;
    error = false;
    if (!VOLSCM.existing_given || !VOLSCM.finished_given || XSECCM.existing_count == 0 ||
        XSECCM.finished_count == 0) {
        error = true;
        return;
    }
    bool failed = false;
    LFTDCH(failed);
    error = error || failed;
    RGHDCH(failed);
    error = error || failed;

    DTCHCM.left_ditch_start = 1;
    DTCHCM.right_ditch_edge = static_cast<std::int16_t>(finished_count() - DTCHCM.right_pairs + 1);
    const int before = finished_count();

    LSLP(left_existing, left_offset, left_elevation, failed);
    error = error || failed;
    const int inserted = finished_count() - before;
    DTCHCM.left_ditch_start = static_cast<std::int16_t>(inserted + 1);
    DTCHCM.right_ditch_edge = static_cast<std::int16_t>(finished_count() - DTCHCM.right_pairs);
    SLOPCM.left_slope_start = failed ? std::int16_t{0} : static_cast<std::int16_t>(inserted + 1);

    SLOPCM.right_slope_start = static_cast<std::int16_t>(finished_count());
    RSLP(right_existing, right_offset, right_elevation, failed);
    if (failed) SLOPCM.right_slope_start = 0;
    error = error || failed;
}

}  // namespace earth
