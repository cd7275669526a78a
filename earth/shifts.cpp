/*
 * Moves the section held in XSECCM by amounts that SETMOV leaves in VOLSCM and MOVE reads at each
 * call.
 */
#include "earth/shifts.h"

#include "earth/database.h"
#include "earth/grade.h"
#include "earth/run.h"

namespace earth {

void MOVE() {
    if (!VOLSCM.shifted) {
        for (int i = 0; i < XSECCM.finished_count; ++i) {
            const float offset = XSECCM.finished_offsets[i];
            // Both sides use the distance from offset 0: at -20 a left slope of 0.02 adds 0.4, and
            // at 0 nothing is added.
            const float tilt = offset <= 0.0f ? VOLSCM.left_cross_slope * -offset : VOLSCM.right_cross_slope * offset;
            XSECCM.finished_elevations[i] += VOLSCM.vertical_shift + GRADCM.grade_elevation + tilt;
        }
    }
    for (int i = 0; i < XSECCM.existing_count; ++i) XSECCM.existing_offsets[i] -= VOLSCM.horizontal_shift;
}

void SETMOV(const CardValues& values) {
    if (VOLSCM.shifted) {
        // Put the carried template back where it was before its shift.
        VOLSCM.vertical_shift = -VOLSCM.vertical_shift;
        VOLSCM.left_cross_slope = -VOLSCM.left_cross_slope;
        VOLSCM.right_cross_slope = -VOLSCM.right_cross_slope;
        // Zero keeps the existing ground where it is during the MOVE below, which otherwise shifts
        // it on every call.
        VOLSCM.horizontal_shift = 0.0f;
        VOLSCM.shifted = false;
        MOVE();
    }
    VOLSCM.vertical_shift = values[0];
    VOLSCM.horizontal_shift = values[1];
    VOLSCM.left_cross_slope = values[2] / 100.0f;
    VOLSCM.right_cross_slope = values[3] / 100.0f;
}

}  // namespace earth
