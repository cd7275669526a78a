/*
 * Walks a point list course by course and reports lengths, azimuths, bearings, angles, arcs or the
 * enclosed area, as the command number asks. KZNVR fetches the points and decides what is printed,
 * while InverseWalk holds the geometry: begin takes the first point, and each step builds on the
 * state left by the one before. A centre is recognised when it is reached but acts on the course
 * that leaves it, so the loop carries its attribute over to the next round. An area command that
 * reaches the end of its list leaves its result in RUNCM.area_sum.
 */
#include "palvik/geometry/inverse.h"

#include <cmath>
#include <cstdlib>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// Clears the whole state, so a walk can be started again. The first Y becomes the base line of the
// area strips: over a closed figure the base cancels out, and measuring from it keeps the terms
// small when the coordinates are large.
void InverseWalk::begin(double x, double y) {
    *this = InverseWalk{};
    x_ = x;
    y_ = y;
    y_first_ = y;
}

// Moves to the next point; SIGN is the arc's turn when the point being left is a centre, else 0.
// The last azimuth and length are put by before KZINV replaces them, because an arc needs the
// course into its centre as well as the one out of it.
void InverseWalk::step(double x, double y, int sign) {
    az_prev_ = az_;
    d_prev_ = d_;
    KZINV(x_, y_, x, y, az_, d_);
    sign_ = sign;
    delta_ = 0.0;
    mismatch_ = false;
    // With start (1, 0), centre (0, 0) and end (0, 1) the two azimuths are pi and pi/2. A turn of
    // +1 gives -(pi/2 + pi), reduced to pi/2; a turn of -1 gives -pi/2, reduced to 3 pi/2, the
    // long way round.
    if (sign != 0) {
        // An arc course: the point left is the centre, the course before it
        // ran from the arc's start to the centre.
        delta_ = KZNRM(-(sign * (az_prev_ - az_) + CONSCM.pi));
        // The courses follow the two radii, so the sector between them and the arc is accounted
        // for here. Strips along a closed path that turns from X towards Y add up to a negative
        // area, hence a turn of +1 subtracts.
        area_ -= sign * delta_ * d_ * d_ / 2.0;
        // The courses into and out of the centre are both radii of the arc and have to agree to
        // less than 0.0001.
        mismatch_ = std::abs(d_ - d_prev_) >= 0.0001;
    }
    // The strip between the course and the base line, signed by the direction in X. From (0, 0) to
    // (4, 0), (4, 3) and back the strips are 0, 0 and -4 * 1.5 = -6.
    area_ += (x - x_) * ((y + y_) / 2.0 - y_first_);
    x_ = x;
    y_ = y;
}

namespace {

enum class Course { Distance, Azimuth, Bearing, None, AzimuthColumns, BearingColumns, DistanceColumns };

Course course_kind(int command) {
    switch (command) {
        case cmd::kInverseDistances: return Course::Distance;
        case cmd::kInverseAzimuths: return Course::Azimuth;
        case cmd::kInverseBearings: return Course::Bearing;
        case cmd::kArea: return Course::None;
        case cmd::kAreaAzimuths:
        case cmd::kCourseAzimuths: return Course::AzimuthColumns;
        case cmd::kAreaBearings:
        case cmd::kCourseBearings: return Course::BearingColumns;
        default: return Course::DistanceColumns;  // the course angles and deflections
    }
}

bool is_inverse_command(int command) {
    return command == cmd::kInverseDistances || command == cmd::kInverseAzimuths || command == cmd::kInverseBearings;
}
// Tests a range, so no other command may be numbered between these two.
bool is_area_command(int command) { return command >= cmd::kArea && command <= cmd::kAreaBearings; }
bool is_angle_command(int command) { return command == cmd::kCourseAngles || command == cmd::kCourseDeflections; }

void point_line(std::int16_t number, double x, double y) {
    auto p = printable(x, y);
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,2(1X,F14.4))", {number, p[0], p[1]});
}

void angle_line(std::int16_t number, double x, double y, double angle, std::int16_t mark) {
    auto p = printable(x, y);
    Dms a = to_dms(angle);
    std::array<std::int16_t, 1> m = {mark};
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,2(1X,F14.4),I10,'-',I2,'-',F5.2,1X,A1)",
                                 {number, p[0], p[1], a.degrees, a.minutes, a.seconds, rt::Item::words(m)});
}

// Printed once the arc's end is reached, as its angle is not known sooner. The arc length is the
// angle times the last course, the radius to the end: pi/2 and 100 give 157.0796. The slash in the
// format starts a second record, so two lines are announced.
void arc_line(std::int16_t centre, double x, double y, const InverseWalk& walk) {
    auto p = printable(x, y);
    Dms a = to_dms(walk.delta());
    std::array<std::int16_t, 1> turn = {letter(walk.sign() < 0 ? 'R' : 'L')};
    PALHD(1, 2);
    rt::checked::write_formatted(
        LINECM.MOUT, "(' CC ',I4,2(1X,F14.4),1X,'DELTA=',I3,'-',I2,'-',F5.2,1X,A1,1X,'L=',F10.4/1X)",
        {centre, p[0], p[1], a.degrees, a.minutes, a.seconds, rt::Item::words(turn), walk.delta() * walk.length()});
}

void course_line(int command, std::int16_t from, std::int16_t to, const InverseWalk& walk) {
    double az = user_azimuth(walk.azimuth());
    double d = walk.length();
    const int out = LINECM.MOUT;
    switch (course_kind(command)) {
        case Course::None: return;
        case Course::Distance:
            PALHD(0, 1);
            rt::checked::write_formatted(out, "(5X,'FROM PT',I5,' TO PT',I5,' DIST=',F14.4,' FT.')", {from, to, d});
            break;
        case Course::Azimuth: {
            Dms a = to_dms(az);
            PALHD(0, 1);
            rt::checked::write_formatted(
                out, "(4X,'FROM PT',I5,' TO PT',I5,'  AZ= ',1X,I3,'-',I2,'-',F5.2,2X,' DIST=',F14.4)",
                {from, to, a.degrees, a.minutes, a.seconds, d});
            break;
        }
        case Course::Bearing: {
            Bearing b = to_bearing(az);
            std::array<std::int16_t, 1> l1 = {b.first}, l2 = {b.second};
            PALHD(0, 1);
            rt::checked::write_formatted(
                out, "(4X,'FROM PT',I5,' TO PT',I5,' BRG= ',A1,I3,'-',I2,'-',F5.2,1X,A1,' DIST=',F14.4)",
                {from, to, rt::Item::words(l1), b.angle.degrees, b.angle.minutes, b.angle.seconds, rt::Item::words(l2),
                 d});
            break;
        }
        case Course::AzimuthColumns: {
            Dms a = to_dms(az);
            PALHD(0, 1);
            rt::checked::write_formatted(out, "(45X,I3,'-',I2,'-',F5.2,1X,F14.4)",
                                         {a.degrees, a.minutes, a.seconds, d});
            break;
        }
        case Course::BearingColumns: {
            Bearing b = to_bearing(az);
            std::array<std::int16_t, 1> l1 = {b.first}, l2 = {b.second};
            PALHD(0, 1);
            rt::checked::write_formatted(
                out, "(44X,A1,I3,'-',I2,'-',F5.2,1X,A1,F14.4)",
                {rt::Item::words(l1), b.angle.degrees, b.angle.minutes, b.angle.seconds, rt::Item::words(l2), d});
            break;
        }
        case Course::DistanceColumns:
            PALHD(0, 1);
            rt::checked::write_formatted(out, "(52X,' DIST=',F14.4)", {d});
            break;
    }
    // The three inverse commands set a blank line after each course; the column forms run on
    // without one.
    if (is_inverse_command(command)) PALHD(1, 0);
}

}  // namespace

void KZNVR() {
    trace("(' =KZNVR ENTRY=')");
    const int command = DATACM.NMCMD;
    const bool listing = LINECM.listing_switch >= 0;
    const bool walk_only = is_inverse_command(command);

    std::int16_t nloc = DATACM.integer(1);
    std::int16_t npt = 0, ind = 0;
    KZFIG(nloc, npt, ind);
    if (npt >= LIMTCM.end_mark_base) {  // an empty list: nothing to walk
        trace("(' =KZNVR EXIT=')");
        return;
    }
    const std::int16_t first = npt;
    double x = 0.0, y = 0.0;
    KZGET(npt, x, y);
    // An undefined point (reported by KZGET) has no courses to or from it,
    // and leaves no area.
    auto is_defined = [](double px_, double py_) { return px_ < CONSCM.null_value && py_ < CONSCM.null_value; };
    // The flags stand for the point just reached, the one before it and the one before that; each
    // round moves them along with the coordinates.
    bool defined = is_defined(x, y), previous_defined = defined, before_defined = defined;
    bool all_defined = defined;
    InverseWalk walk;
    walk.begin(x, y);
    std::int16_t current = first;
    std::int16_t attribute = 0;  // the first point's attribute has no effect
    double px = x, py = y;
    bool angles_started = false;  // commands 89 and 90: their first distance line is out
    // The loop prints points as it reaches them, so the first one has to be printed here.
    if (command >= cmd::kAreaAzimuths && listing) point_line(current, x, y);

    bool interrupted = false;
    for (;;) {
        KZINT();
        if (INTRCM.go_on < 0) {
            interrupted = true;
            break;
        }
        const std::int16_t previous = current;
        // In the list 1, centre 2 turning right, 3, the first round steps to 2 with sign 0 and
        // keeps its attribute; the second leaves 2 with sign -1 and completes the arc at 3.
        const int sign = arc_turn(attribute);
        px = x;
        py = y;
        KZFIG(nloc, npt, ind);
        // At the end mark CURRENT, X and Y still belong to the last point, which the closing part
        // below relies on.
        if (npt >= LIMTCM.end_mark_base) break;
        attribute = ind < 0 ? ind : 0;  // remembered for the next course
        current = npt;
        KZGET(current, x, y);
        // The step is taken for undefined points too, so the walk stays level with the flags,
        // which then hold back the lines that would use its results.
        walk.step(x, y, sign);
        before_defined = previous_defined;
        previous_defined = defined;
        defined = is_defined(x, y);
        all_defined = all_defined && defined;
        // The course, and the arc or angle that needs the point before it.
        const bool course_defined = previous_defined && defined;
        const bool turn_defined = course_defined && before_defined;

        if (sign != 0) {
            if (turn_defined && walk.radius_mismatch()) {
                PALER(1);
                rt::checked::write_formatted(LINECM.MOUT, "(2X,'***  RADIUS DO NOT MATCH  ***')", {});
            }
            if (command >= cmd::kAreaAzimuths && listing && turn_defined) arc_line(previous, px, py, walk);
        } else if (is_angle_command(command) && angles_started && listing && turn_defined) {
            // The turn at the point being left. For the angle command, taking off pi measures from
            // the course back along the way come, so going straight on gives 180 degrees.
            double turn = walk.azimuth() - walk.previous_azimuth();
            if (command == cmd::kCourseAngles) {
                // A whole turn prints as 0, as every other angle report prints it.
                angle_line(previous, px, py, printed_azimuth(KZNRM(CONVCM.angle_sense * (turn - CONSCM.pi))),
                           CHARCM(kChBlank));
            } else {
                // Folds the turn to at most half a turn either way: 350 degrees plus 180 reduces
                // to 170, less 180 is -10, printed as 10 with R.
                double deflection = KZNRM(turn + CONSCM.pi) - CONSCM.pi;
                angle_line(previous, px, py, std::abs(deflection), letter(deflection >= 0.0 ? 'L' : 'R'));
            }
        }
        if (listing && course_defined) course_line(command, previous, current, walk);
        // Set after the first course, because the first point has no course into it and so no
        // angle.
        if (is_angle_command(command)) angles_started = true;
        if (walk_only) continue;
        // A centre is left out here because its arc line shows it on the next round. The angle
        // commands show a point together with its angle, and the last one after the loop.
        if (command >= cmd::kAreaAzimuths && listing && attribute == 0 && !(is_angle_command(command) && angles_started))
            point_line(current, x, y);
    }

    // An interrupted walk skips the closing part, so area_sum is not set from a partial sum.
    if (!interrupted) {
        if (is_area_command(command)) {
            // Compared by point number: a last point with the first one's coordinates but another
            // number does not close the figure.
            if (current != first) {
                RUNCM.area_sum = CONSCM.null_value;
                PALER(1);
                rt::checked::write_formatted(LINECM.MOUT, "(2X,'FIRST POINT DIFFERENT FROM LAST')", {});
            } else if (!all_defined) {
                RUNCM.area_sum = CONSCM.null_value;  // no area: an undefined point has been reported
            } else {
                // The sign depends on the direction of the walk, so it is dropped.
                RUNCM.area_sum = std::abs(walk.accumulator());
                if (listing) {
                    PALHD(1, 1);
                    rt::checked::write_formatted(LINECM.MOUT, "(14X,5HAREA=,F15.4,8H SQ.FT.=,F15.9,6H ACRES)",
                                                 {RUNCM.area_sum, RUNCM.area_sum / kSquareFeetPerAcre});
                    PALHD(1, 0);
                }
            }
        } else if (command == cmd::kCourseAzimuths || command == cmd::kCourseBearings) {
            if (listing) PALHD(1, 0);
        } else if (is_angle_command(command)) {
            if (listing) {
                // No course leaves the last point, so it has no angle line and is printed by
                // itself.
                point_line(current, x, y);
                PALHD(1, 0);
            }
        }
    }
    trace("(' =KZNVR EXIT=')");
}

}  // namespace palvik
