#include "earth/grade.h"

#include <algorithm>
#include <cmath>

#include "earth/database.h"
#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/station.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace earth {

struct EQNSCM EQNSCM;
struct GRADCM GRADCM;

namespace {

// One record of the scratch file: the grade's four values or a profile triple.
void write_scratch(std::initializer_list<float> values) {
    rt::checked::write_binary(FILECM.scratch_unit, rt::le::encode(scratch_fields, values));
}

// A tangent of no length cannot carry a grade: it is refused, and the error
// flag keeps the rest of the profile from being applied.
bool has_length(float from, float to, std::string_view routine) {
    if (to - from != 0.0f) return true;
    ERROR(msg::kZeroSegment, routine, "", from, 0);
    VOLSCM.error = true;
    return false;
}

// A profile point's curve length as it is taken: none becomes 0.01.
float curve_length(float length) { return length <= 0.0f ? 0.01f : length; }

}  // namespace

void EQNDEF(const CardValues& values, std::int16_t count) {
    if (count != 2) {
        ERROR(msg::kValueCount, "EQNDEF", card_word(kEquation), 0.0f, 0);
        return;
    }
    if (EQNSCM.count >= kMaxEquations) {
        ERROR(msg::kTooManyEquations, "EQNDEF", "", values[0], 0);
        return;
    }
    EQNSCM.ahead[EQNSCM.count] = values[1];
    EQNSCM.back_minus_ahead[EQNSCM.count] = values[0] - values[1];
    ++EQNSCM.count;
}

float DIST(float station) {
    float sum = 0.0f;
    for (int i = 0; i < EQNSCM.count && station >= EQNSCM.ahead[i]; ++i) sum += EQNSCM.back_minus_ahead[i];
    return station + sum;
}

void GRDDEF(const CardValues& values, std::int16_t count) {
    if (FILECM.last_record == 0) {
        // No section to lay the grade on, and no station range to name: the
        // grade is refused whole, and no profile is open for it.
        ERROR(msg::kGradeWithoutSections, "GRDDEF", "", 0.0f, 0);
        VOLSCM.error = true;
        return;
    }
    if (GRADCM.defined_this_pass) ERROR(msg::kSecondGrade, "GRDDEF", "", 0.0f, 0);
    GRADCM.profile_open = true;
    GRADCM.defined_this_pass = true;
    GRADCM.defined = true;
    VOLSCM.shifted = false;
    VOLSCM.begin_station = VOLSCM.lowest_station;
    VOLSCM.end_station = VOLSCM.highest_station;
    if (count == 2) {
        GRADCM.begin_station = VOLSCM.lowest_station;
        GRADCM.begin_elevation = values[0];
        GRADCM.end_station = VOLSCM.highest_station;
        GRADCM.end_elevation = values[1];
    } else {
        GRADCM.begin_station = values[0];
        GRADCM.begin_elevation = values[1];
        GRADCM.end_station = values[2];
        GRADCM.end_elevation = values[3];
    }
    GRADCM.previous_distance = DIST(GRADCM.begin_station);
    GRADCM.previous_elevation = GRADCM.begin_elevation;
    // Until a profile point is read the current point is the grade's begin.
    GRADCM.curve_distance = GRADCM.previous_distance;
    GRADCM.curve_elevation = GRADCM.previous_elevation;
    GRADCM.curve_length = 0.01f;
    if (lies_below(VOLSCM.lowest_station, GRADCM.begin_station))
        ERROR(msg::kGradeBegin, "GRADEF", "", GRADCM.begin_station, 0);
    if (lies_below(GRADCM.end_station, VOLSCM.highest_station))
        ERROR(msg::kGradeEnd, "GRADEF", "", GRADCM.end_station, 0);
    write_scratch({GRADCM.begin_station, GRADCM.begin_elevation, GRADCM.end_station, GRADCM.end_elevation});
    READX();
}

void VRTPRO(std::int16_t& keyword, std::int16_t& count, CardValues& values, bool& error) {
    VOLSCM.shifted = false;
    error = false;
    if (count < 3 || count % 3 != 0) {
        ERROR(msg::kValueCount, "VRTPRO", card_word(kProfile), 0.0f, 0);
        error = true;
        return;
    }
    if (!GRADCM.profile_open) {
        ERROR(msg::kNoOpenProfile, "VRTPRO", "", 0.0f, 0);
        error = true;
        return;
    }
    const float limit = std::min(DIST(VOLSCM.highest_station), DIST(GRADCM.end_station));

    // The profile point P in hand and the position of the next triple on the card.
    float station = values[0], elevation = values[1], length = values[2];
    int next = 3;
    bool card_in_hand_is_new = false;  // the card in hand is not part of the profile
    while (lies_below(GRADCM.previous_distance, limit)) {
        if (length < 0.0f) ERROR(msg::kNegativeCurve, "VRTPRO", "", station, 0);
        length = curve_length(length);
        GRADCM.curve_distance = DIST(station);
        GRADCM.curve_elevation = elevation;
        GRADCM.curve_length = length;
        write_scratch({station, elevation, length});

        if (next >= count) {
            next_card(keyword, count, values);
            if (keyword != kContinuation) {
                card_in_hand_is_new = true;
                break;  // P was the last profile point
            }
            if (count < 3 || count % 3 != 0) {
                ERROR(msg::kValueCount, "VRPPRO", card_word(kContinuation), 0.0f, 0);
                return;  // handed back: a stray continuation
            }
            next = 0;
        }
        const float next_station = values[next], next_elevation = values[next + 1], next_length = values[next + 2];
        next += 3;

        const float next_distance = DIST(next_station);
        const float begin_next = next_distance - curve_length(next_length) / 2.0f;
        if (begin_next < GRADCM.curve_distance + GRADCM.curve_length / 2.0f)
            ERROR(msg::kCurvesOverlap, "VRTPRO", "", next_station, 0);
        float begin_elevation = GRADCM.curve_elevation;
        if (has_length(GRADCM.curve_distance, next_distance, "VRTPRO"))
            begin_elevation = GRADCM.curve_elevation + (begin_next - GRADCM.curve_distance) *
                                                           (next_elevation - GRADCM.curve_elevation) /
                                                           (next_distance - GRADCM.curve_distance);
        if (!lies_below(begin_next, limit)) break;
        GRADCM.next_distance = begin_next;
        GRADCM.next_elevation = begin_elevation;
        GRAD();
        GRADCM.previous_distance = begin_next;
        GRADCM.previous_elevation = begin_elevation;
        station = next_station;
        elevation = next_elevation;
        length = next_length;
    }

    // The last segment runs to the grade's end.
    GRADCM.next_distance = DIST(GRADCM.end_station);
    GRADCM.next_elevation = GRADCM.end_elevation;
    if (GRADCM.next_distance < GRADCM.curve_distance) {
        ERROR(msg::kProfileNotRead, "VRTPRO", "", GRADCM.end_station, 0);
        // The rest of this command is passed over; the profile stays open.
        if (!card_in_hand_is_new) {
            do next_card(keyword, count, values);
            while (keyword == kContinuation);
        }
        return;
    }
    GRAD();
    GRADCM.profile_open = false;
    // The rest of this command is passed over; a further profile card is
    // handed back, and finds no grade open for it.
    if (!card_in_hand_is_new) next_card(keyword, count, values);
    while (keyword == kContinuation) next_card(keyword, count, values);
}

void GRAD() {
    if (VOLSCM.error) return;
    const float d0 = GRADCM.previous_distance, e0 = GRADCM.previous_elevation;
    const float dp = GRADCM.curve_distance, ep = GRADCM.curve_elevation, lv = GRADCM.curve_length;
    const float d1 = GRADCM.next_distance, e1 = GRADCM.next_elevation;
    if (!has_length(d0, dp, "GRAD") || !has_length(dp, d1, "GRAD")) return;
    const float g1 = (ep - e0) / (dp - d0);
    const float g2 = (e1 - ep) / (d1 - dp);
    for (;;) {
        const float d = DIST(XSECCM.station);
        if (lies_below(d1, d)) return;  // the section waits for the next segment
        float elevation = d > dp ? ep + (d - dp) * (e1 - ep) / (d1 - dp) : e0 + (d - d0) * (ep - e0) / (dp - d0);
        const float from_point = std::fabs(d - dp);
        if (from_point < lv / 2.0f) {
            const float into_curve = lv / 2.0f - from_point;
            elevation -= (g1 - g2) * into_curve * into_curve / (2.0f * lv);
        }
        GRADCM.grade_elevation = elevation;
        WRITEX();
        if (!lies_below(XSECCM.station, VOLSCM.highest_station)) return;
        NEXTX();
        if (VOLSCM.error) return;
    }
}

}  // namespace earth
