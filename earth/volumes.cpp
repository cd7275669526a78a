/*
 * Turns the cross sections of a station range into volumes, haul and plan area, and searches for
 * the grade shift that balances them. COMPUT walks the range: for each section, assembled supplies
 * the catch points, XAREA the two areas, and the areas of neighbouring sections become volumes.
 * BALANC wraps COMPUT in a loop, correcting the shift from each run's leftover mass. Results and
 * settings pass through the shared blocks VOLSCM and XSECCM, and COMPUT adds to the volumes it
 * finds there, so they must be seeded before a run.
 */
#include "earth/volumes.h"

#include <cmath>

#include "earth/assembly.h"
#include "earth/database.h"
#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/reports.h"
#include "earth/run.h"
#include "earth/service_forms.h"

namespace earth {

namespace {

// Point numbers count from 1, so 0 is not a valid number: it would wrap to a huge subscript.
float at(const Line& line, int i) { return line[static_cast<std::size_t>(i - 1)]; }
float& at(Line& line, int i) { return line[static_cast<std::size_t>(i - 1)]; }

// The elevation at x between a line's current position and its next point.
float between(float x0, float y0, float x1, float y1, float x) { return y0 + (x - x0) * (y1 - y0) / (x1 - x0); }

// The haul of an interval of length L whose mass ordinate goes from a to b:
// the area under |mass|, split where the ordinate crosses zero.
float interval_haul(float a, float b, float length) {
    // Ordinates of one sign, or with a zero among them, form a plain trapezoid; two zeros also end
    // here, which keeps the division below from being 0/0. With a = 30, b = -10 and length 100, 40
    // exceeds 20, the zero lies at 75, and the haul is (30 x 75 + 10 x 25) / 2 = 1250.
    if (std::fabs(a - b) <= std::fabs(a + b)) return std::fabs((a + b) / 2.0f * length);
    const float x0 = length * std::fabs(a) / (std::fabs(a) + std::fabs(b));
    return (std::fabs(a) * x0 + std::fabs(b) * (length - x0)) / 2.0f;
}

// The accumulators seeded with a mass carried from a previous stretch.
void seed(float starting_mass) {
    if (starting_mass < 0.0f) {
        VOLSCM.cut_volume = 0.0f;
        VOLSCM.fill_volume = starting_mass;
    } else {
        // Divided by shrink because mass_ordinate multiplies it back: a mass of 80 at shrink 0.8
        // is stored as a cut of 100 and reads as 80 again.
        VOLSCM.cut_volume = starting_mass / VOLSCM.shrink;
        VOLSCM.fill_volume = 0.0f;
    }
}

}  // namespace

float mass_ordinate() { return VOLSCM.shrink * VOLSCM.cut_volume + VOLSCM.fill_volume; }

float as_reported(float combined) { return combined > 0.0f ? combined / VOLSCM.shrink : combined; }

float last_haul() { return VOLSCM.haul; }

namespace {

bool has_both_grounds(const char* routine) {
    // Existing ground is tested first, so a section that lacks both lines gives one message only.
    if (!VOLSCM.existing_given || XSECCM.existing_count == 0) {
        ERROR(msg::kNoExisting, routine, "", XSECCM.station, 0);
        return false;
    }
    if (!VOLSCM.finished_given || XSECCM.finished_count == 0) {
        ERROR(msg::kNoFinished, routine, "", XSECCM.station, 0);
        return false;
    }
    return true;
}

}  // namespace

bool assembled(const char* routine, float& left_offset, float& left_elevation, float& right_offset,
               float& right_elevation, std::int16_t& left_existing, std::int16_t& right_existing) {
    bool failed = !has_both_grounds(routine);
    if (!failed)
        ASEMBL(left_offset, left_elevation, right_offset, right_elevation, left_existing, right_existing, failed);
    // The flag stays set after the return, and COMPUT and BALANC do no sections while it is set.
    if (failed) VOLSCM.error = true;
    return !failed;
}

void XAREA(float station, const Line& existing_offsets, const Line& existing_elevations,
           std::int16_t& existing_index, std::int16_t last_existing, const Line& finished_offsets,
           const Line& finished_elevations, std::int16_t& finished_index, std::int16_t finished_count,
           float& cut_area, float& fill_area, bool& error) {
    error = false;
    const Line& xe = existing_offsets;
    const Line& ye = existing_elevations;
    const Line& xf = finished_offsets;
    const Line& yf = finished_elevations;
    std::int16_t& ie = existing_index;
    std::int16_t& jf = finished_index;
    const float area_factor = UFACCM.factors[1];
    // At the start the catch point, where both lines meet.
    float x0 = at(xf, 1), yf0 = at(yf, 1), ye0 = yf0;
    auto ran_past = [&](std::int16_t index, std::int16_t last) {
        if (index <= last) return false;
        ERROR(msg::kAreaScan, "XAREA", "", station, 0);
        error = true;
        return true;
    };
    for (;;) {
        // Both indexes are tested before either line is read, and again after each step in the
        // loops below, so no point past the given counts is used.
        if (ran_past(jf, finished_count) || ran_past(ie, last_existing)) return;
        // Steps of no width (vertical faces) move the current elevation only.
        while (std::fabs(at(xf, jf) - x0) < 0.01f) {
            yf0 = at(yf, jf);
            ++jf;
            if (ran_past(jf, finished_count)) return;
        }
        // Once both loops are done, the next point of each line is at least 0.01 from x0, so the
        // interpolation below cannot divide by zero.
        while (std::fabs(at(xe, ie) - x0) < 0.01f) {
            ye0 = at(ye, ie);
            ++ie;
            if (ran_past(ie, last_existing)) return;
        }
        // The strip ends at the nearer next point (at a tie the finished one).
        const float next_existing = at(xe, ie), next_finished = at(xf, jf);
        float x1 = 0.0f, ye1 = 0.0f, yf1 = 0.0f;
        if (next_finished <= next_existing) {
            x1 = next_finished;
            yf1 = at(yf, jf);
            ye1 = between(x0, ye0, next_existing, at(ye, ie), x1);
        } else {
            x1 = next_existing;
            ye1 = at(ye, ie);
            yf1 = between(x0, yf0, next_finished, at(yf, jf), x1);
        }
        // Lines that cross inside the strip end it at the crossing.
        float xc = 0.0f, yc = 0.0f;
        bool crossing = false;
        CROSS(x0, ye0, x1, ye1, x0, yf0, x1, yf1, xc, yc, crossing);
        // A crossing within 0.01 of the strip's start is ignored. Each strip that begins at a
        // crossing would otherwise find that same point again and make no progress.
        if (crossing && xc - 0.01f > x0 && xc < x1) {
            x1 = xc;
            ye1 = yc;
            yf1 = yc;
        }
        // Mean height difference times width, positive where existing ground is higher. Existing
        // 10 and 12 over finished 8 and 8 across a width of 6 gives (22 - 16) / 2 x 6 = 18, before
        // the unit factor.
        const float area = ((ye0 + ye1) - (yf0 + yf1)) / 2.0f * (x1 - x0) / area_factor;
        if (area > 0.0f) {
            cut_area += area;
        } else {
            fill_area += area;
        }
        if (!(at(xf, finished_count) - 0.01f > x1)) return;
        // A strip cut short at a crossing advances neither index, so the next one heads for the
        // same points; a tie advances both.
        if (x1 >= next_finished) ++jf;
        if (x1 >= next_existing) ++ie;
        x0 = x1;
        ye0 = ye1;
        yf0 = yf1;
    }
}

void COMPUT() {
    // Only these two totals are cleared; the cut and fill volumes keep what the caller seeded.
    // Clearing before the error test makes last_haul return 0 after a refused run.
    VOLSCM.plan_area = 0.0f;
    VOLSCM.haul = 0.0f;
    if (VOLSCM.error) return;
    READX();
    if (VOLSCM.error) return;
    const float length_factor = UFACCM.factors[0];
    float previous_station = XSECCM.station, previous_distance = DIST(XSECCM.station);
    float previous_cut = 0.0f, previous_fill = 0.0f, previous_width = 0.0f;
    bool first = true;
    for (;;) {
        const float station = XSECCM.station;
        float left_x = 0.0f, left_y = 0.0f, right_x = 0.0f, right_y = 0.0f;
        std::int16_t left_existing = 0, right_existing = 0;
        if (!assembled("COMPUT", left_x, left_y, right_x, right_y, left_existing, right_existing)) return;
        // The existing ground cut at the catch points.
        at(XSECCM.existing_offsets, left_existing) = left_x;
        at(XSECCM.existing_elevations, left_existing) = left_y;
        at(XSECCM.existing_offsets, right_existing) = right_x;
        at(XSECCM.existing_elevations, right_existing) = right_y;
        const float distance = DIST(station);
        // Point 1 of the finished line and point left_existing of the existing line are the common
        // start, so each scan begins one point later.
        std::int16_t existing_index = static_cast<std::int16_t>(left_existing + 1), finished_index = 2;
        float cut = 0.0f, fill = 0.0f;
        bool failed = false;
        XAREA(station, XSECCM.existing_offsets, XSECCM.existing_elevations, existing_index, right_existing,
              XSECCM.finished_offsets, XSECCM.finished_elevations, finished_index, XSECCM.finished_count, cut, fill,
              failed);
        if (failed) {
            VOLSCM.error = true;
            return;
        }
        // The first section has no predecessor; its zero length keeps it out of the plan area.
        const float length = first ? 0.0f : distance - previous_distance;
        if (!first) {
            // Taken before the volumes change, since the haul needs the ordinate at both ends of
            // the interval.
            const float before = mass_ordinate();
            // Average end areas: fills of -20 and -30 over a length of 50 add -25 x 50 = -1250,
            // before the unit factor. Fill volume therefore stays negative.
            VOLSCM.fill_volume += (previous_fill + fill) / 2.0f * length / length_factor;
            VOLSCM.cut_volume += (previous_cut + cut) / 2.0f * length / length_factor;
            VOLSCM.haul += interval_haul(before, mass_ordinate(), length);
        }
        if (FILECM.detail_report) {
            if (first) {
                DETAIL(true, 0.0f, station, cut, fill, station, cut, fill);
            } else {
                DETAIL(false, length, previous_station, previous_cut, previous_fill, station, cut, fill);
            }
        }
        const float width = right_x - left_x;
        VOLSCM.plan_area += (width + previous_width) / 2.0f * length;
        previous_width = width;
        if (!more_in_range()) break;
        previous_distance = distance;
        previous_station = station;
        previous_cut = cut;
        previous_fill = fill;
        first = false;
        NEXTX();
        if (VOLSCM.error) return;
    }
    // Reached only when the whole range succeeded; each failure above returns before the totals
    // are reported.
    if (FILECM.final_report)
        FINAL(VOLSCM.begin_station, VOLSCM.end_station, VOLSCM.cut_volume, VOLSCM.fill_volume, VOLSCM.haul,
              VOLSCM.shrink, VOLSCM.swell);
}

void BALANC(float tolerance, float starting_mass, std::int16_t limit) {
    if (VOLSCM.error) return;
    const bool detail = FILECM.detail_report;
    // The trial passes run silently; restore turns reporting on again for the last run.
    FILECM.detail_report = false;
    FILECM.final_report = false;
    // A balance that is not reached leaves the grade shift as it was; the
    // last run still shows the grade its passes came to.
    const float shift_before = VOLSCM.vertical_shift;
    auto restore = [detail] {
        FILECM.detail_report = detail;
        FILECM.final_report = true;
    };
    bool balanced = false;
    // At most `limit` passes; one that does not converge stops there with a
    // message.
    for (int passes = 0;; ++passes) {
        // Tested before the pass, so a limit of zero reports no balance without a trial run.
        if (passes >= limit) {
            ERROR(msg::kNoBalance, "BALANC", "", 0.0f, limit);
            break;
        }
        // Each pass starts again from the carried mass, because COMPUT would otherwise add to the
        // previous pass's volumes.
        seed(starting_mass);
        COMPUT();
        if (VOLSCM.error) {
            restore();
            VOLSCM.vertical_shift = shift_before;
            return;
        }
        const float mass = as_reported(mass_ordinate());
        // A range with a single section comes here too, as its only length is zero. The test also
        // guards the division below.
        if (VOLSCM.plan_area == 0.0f) {
            // No plan area to spread the volume over: no balance.
            ERROR(msg::kZeroPlanArea, "BALANC", "", 0.0f, 0);
            VOLSCM.error = true;
            restore();
            VOLSCM.vertical_shift = shift_before;
            return;
        }
        // The leftover volume is spread as a layer over the plan area: a mass of 500 on 10000
        // moves the shift by 0.05 for a factor of 1. The correction is applied before the
        // tolerance test, so a pass that balances still refines the shift.
        VOLSCM.vertical_shift += UFACCM.factors[2] * mass / VOLSCM.plan_area;
        if (std::fabs(mass) <= tolerance) {
            balanced = true;
            break;
        }
    }
    // Reports must be on and the volumes seeded afresh before this run, which uses the corrected
    // shift.
    restore();
    seed(starting_mass);
    COMPUT();
    if (!balanced) VOLSCM.vertical_shift = shift_before;
}

}  // namespace earth
