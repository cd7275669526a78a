/*
 * Lists stored points, finds which numbers are in use or free, and measures an arc between two
 * points. The listings walk number ranges from KZFRG until it gives a step of 0, and load each
 * point through read_point_silently into the shared block PNTCM, which the next read overwrites.
 * Nothing is listed while the listing switch is negative.
 */
#include "palvik/vertical/listings.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/station.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// The number goes in through PNTCM.NBF and the point comes back in PNTCM, so a caller must use or
// copy it before reading another. False means that the fields are not to be used.
bool read_point_silently(std::int16_t N) {
    PNTCM.NBF = N;
    std::int16_t iex = 0;
    PALPD(1, 1, JOBCM.slot, iex);
    return iex == 1;
}

namespace {

// The list of point numbers: items of four digits, each followed by ",",
// a run shown as its first number, "-" and its last.
class NumberList {
public:
    NumberList() { line_.fill(CHARCM(kChBlank)); }

    // Numbers must come in the order of their range. With step 1, the numbers 3, 4, 5 and 9 print
    // as 3-5,9 since a run is held open until a number breaks it.
    void add(int n, int step) {
        // The count is tested because previous_ starts at 0: without it a first number of 1 would
        // pass as the continuation of a run and never be printed.
        if (count_ > 0 && n == previous_ + step) {
            previous_ = n;
            ++run_;
            return;
        }
        close_run();
        c_ += 6;
        // Items take six columns and c_ is the column of the latest comma, so the first ends at 11
        // and the tenth at 65. The end of a run is placed without this test and may reach column
        // 71, still inside the 80.
        if (c_ > 65) {
            write();
            c_ = 11;
        }
        RLTA1(n, 4, -1, line_, c_ - 5);
        at(c_) = CHARCM(kChComma);
        previous_ = n;
        run_ = 1;
        ++count_;
    }
    void finish() {
        if (count_ == 0) return;
        // The last run is still open here, and its closing comma is blanked before the line goes
        // out.
        close_run();
        at(c_) = CHARCM(kChBlank);
        write();
    }

private:
    void close_run() {
        if (run_ < 2) return;
        c_ += 6;
        // The minus replaces the comma set after the run's first number.
        at(c_ - 6) = CHARCM(kChMinus);
        RLTA1(-previous_, 4, -1, line_, c_ - 5);
        at(c_) = CHARCM(kChComma);
        run_ = 1;
    }
    void write() {
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(1X,80A1)", {rt::Item::words(line_)});
        line_.fill(CHARCM(kChBlank));
        c_ = 5;
    }
    std::int16_t& at(int col) { return line_[static_cast<std::size_t>(col - 1)]; }

    std::array<std::int16_t, 80> line_{};
    int c_ = 5;
    int previous_ = 0, run_ = 0, count_ = 0;
};

// Lists the points from FIRST to LAST by STEP (cut to the job's highest
// number) on the report unit or the save file.
void list_points(std::int16_t first, std::int16_t last, std::int16_t step, bool& head) {
    const int command = DATACM.NMCMD;
    const int highest = JOBCM.LCDAD;
    for (int n = first; step > 0 ? n <= last : n >= last; n += step) {
        if (n < 1 || n > highest) continue;
        if (!read_point_silently(static_cast<std::int16_t>(n))) continue;
        // A copy, so that the calls below cannot change the values being printed.
        const struct PNTCM p = PNTCM;
        // A profile listing leaves out a point only when both its station and its elevation are
        // null; one of them is enough to list it.
        if (command == cmd::kListProfilePoints && !(p.station < kNull) && !(p.elevation < kNull)) continue;
        std::array<double, 2> xy{};
        std::array<std::int16_t, 8> codes{};
        KZFCD({p.x, p.y}, {JOBCM.origin_x, JOBCM.origin_y}, {CONVCM.horizontal_sign, CONVCM.vertical_sign},
              CONVCM.coordinate_order, xy, codes, 1);
        // The save file gets bare data lines, without headings or page counting.
        if (command == cmd::kSavePointData) {
            rt::checked::write_formatted(LINECM.save_unit, "(1X,I5,2(1X,F14.4),2X,F10.3,2X,F12.3,2(2X,F10.3))",
                                         {p.NBF, xy[0], xy[1], p.elevation, p.station, p.offset, p.vc_length});
            continue;
        }
        const int out = LINECM.MOUT;
        // The caller owns the flag, so one heading serves all ranges of a command.
        if (head) {
            head = false;
            PALHD(1, 2);
            rt::checked::write_formatted(
                out,
                command == cmd::kListPointData
                    ? "(2X,'POINT',3X,'C O O R D I N A T E S',8X,'ELEVATION',9X,'STATION',6X,'OFFSET'/1X)"
                    : "(2X,'POINT',8X,'STATION',8X,'OFFSET',6X,'ELEVATION',5X,'VCLEN'/1X)",
                {});
        }
        PALHD(0, 1);
        const StationText text = station_text(p.station);
        if (command == cmd::kListPointData) {
            rt::checked::write_formatted(out, "(1X,I5,2(1X,F14.4),2X,F10.3,2X,16A1,2X,F10.3)",
                                         {p.NBF, xy[0], xy[1], p.elevation, rt::Item::words(text), p.offset});
        } else {
            rt::checked::write_formatted(out, "(1X,I5,2X,16A1,3(3X,F10.3))",
                                         {p.NBF, rt::Item::words(text), p.offset, p.elevation, p.vc_length});
        }
        PALHD(1, 0);
    }
}

}  // namespace

// Code 2 lists the numbers that are defined, any other value those that are not.
void PALUP(std::int16_t& NCDSW) {
    trace("(' =PALUP ENTRY= NCDSW=',I2)", {NCDSW});
    if (LINECM.listing_switch >= 0) {
        NumberList list;
        const bool want_defined = NCDSW == 2;
        auto examine = [&](int n, int step) {
            // Numbers beyond the highest stored point count as undefined without a read. With a
            // highest point of 50 and a limit of 9999, the free numbers end in the run 51-9999.
            const bool defined = n >= 1 && n <= JOBCM.LCDAD && read_point_silently(static_cast<std::int16_t>(n));
            if (defined == want_defined) list.add(n, step);
        };
        if (DATACM.ND >= 2) {
            std::int16_t loc = DATACM.integer(2), first = 0, last = 0, step = 0;
            for (;;) {
                KZFRG(loc, first, last, step);
                if (step == 0) break;
                for (int n = first; step > 0 ? n <= last : n >= last; n += step) examine(n, step);
            }
        } else {
            for (int n = 1; n <= LIMTCM.highest_point; ++n) examine(n, 1);
        }
        list.finish();
    }
    trace("(' =PALUP EXIT=')");
}

// Saving without an open save file does nothing and gives no message here.
void PALLD() {
    trace("(' =PALLD ENTRY= NMCMD=',I4)", {DATACM.NMCMD});
    const bool to_save = DATACM.NMCMD == cmd::kSavePointData;
    if (LINECM.listing_switch >= 0 && !(to_save && LINECM.save_unit <= 0)) {
        std::int16_t loc = DATACM.integer(1), first = 0, last = 0, step = 0;
        bool head = true;
        for (;;) {
            KZFRG(loc, first, last, step);
            if (step == 0) break;
            list_points(first, last, step, head);
        }
    }
    trace("(' =PALLD EXIT=')");
}

void PALAD() {
    trace("(' =PALAD ENTRY=')");
    const std::int16_t n1 = DATACM.integer(1), nc = DATACM.integer(2), n2 = DATACM.integer(3);
    double x1 = 0, y1 = 0, xc = 0, yc = 0, x2 = 0, y2 = 0;
    KZGET(n1, x1, y1);
    KZGET(nc, xc, yc);
    KZGET(n2, x2, y2);
    if (x1 < kNull && xc < kNull && x2 < kNull) {
        double az1 = 0, r1 = 0, az2 = 0, r2 = 0;
        KZINV(xc, yc, x1, y1, az1, r1);
        KZINV(xc, yc, x2, y2, az2, r2);
        const double r = (r1 + r2) / 2.0;
        // Compares one radius with the mean, which is half their difference: the radii may differ
        // by 0.0002, while 100 and 100.0003 are refused.
        if (std::fabs(r - r1) > 0.0001) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'UNEQUAL RADII')", {});
        } else {
            PALHD(1, 1);
            // The arc runs from the first point to the second with falling internal azimuth, a
            // right turn. Azimuths pi/2 and 0 at radius 100 give 157.0796; the points exchanged
            // give the rest of the circle, 471.2389.
            rt::checked::write_formatted(LINECM.MOUT, "(5X,'FROM PT',I5,' TO PT',I5,' ARC DIST =',F14.4)",
                                         {n1, n2, KZNRM(az1 - az2) * r});
        }
    }
    trace("(' =PALAD EXIT=')");
}

}  // namespace palvik
