/*
 * Copies the shape of one point list onto the numbers of a second. KZMER takes the command's
 * fields from DATACM and stores nothing unless both base points can be read and the second list is
 * at least as long as the first. It then matches the lists with pairing_offset and computes each
 * new position with conformal. Results wait in a local vector until the last source point has been
 * read, and are then stored in one pass.
 */
#include "palvik/geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "runtime/checked.h"

namespace palvik {

// With list1 {5,6,7}, B1 = 7 and list2 {10,11,12,13}, B2 = 10, the positions are 2 and 0, so -2
// becomes 2; entry 2 of list1 then meets entry (2 + 2) mod 4 = 0, which is B2.
int pairing_offset(std::span<const std::int16_t> list1, std::span<const std::int16_t> list2, std::int16_t B1,
                   std::int16_t B2) {
    const auto p1 = std::find(list1.begin(), list1.end(), B1);
    const auto p2 = std::find(list2.begin(), list2.end(), B2);
    if (p1 == list1.end() || p2 == list2.end()) return 0;
    const int offset = static_cast<int>(p2 - list2.begin()) - static_cast<int>(p1 - list1.begin());
    return offset < 0 ? offset + static_cast<int>(list2.size()) : offset;
}

Point2 conformal(Point2 p, Point2 base1, Point2 base2, double theta, double k) {
    const double dx = k * (p.x - base1.x), dy = k * (p.y - base1.y);
    const double c = std::cos(theta), s = std::sin(theta);
    return {dx * c - dy * s + base2.x, dx * s + dy * c + base2.y};
}

namespace {

std::vector<std::int16_t> numbers(std::int16_t nloc) {
    std::vector<std::int16_t> n;
    for (const ListPoint& p : list_points(nloc)) n.push_back(p.number);
    return n;
}

void report(Point2 base1, Point2 base2, double theta, double k) {
    double az = 0.0, d = 0.0;
    KZINV(base1.x, base1.y, base2.x, base2.y, az, d);
    const Dms shift = to_dms(user_azimuth(az));
    const Dms turn = to_dms(KZNRM(CONVCM.angle_sense * theta));
    const int out = LINECM.MOUT;
    PALHD(0, 3);
    rt::checked::write_formatted(out, "(37X,'SHIFT =',I4,'-',I2,'-',F5.2,F16.4)",
                                 {shift.degrees, shift.minutes, shift.seconds, d});
    rt::checked::write_formatted(out, "(26X,'CONVERSION ANGLE =',I4,'-',I2,'-',F5.2)",
                                 {turn.degrees, turn.minutes, turn.seconds});
    rt::checked::write_formatted(out, "(30X,'SCALE FACTOR =',F16.9)", {k});
    PALHD(1, 0);
}

}  // namespace

void KZMER() {
    trace("(' =KZMER ENTRY=')");
    const auto& D = DATACM;
    Point2 base1, base2;
    const std::int16_t b1 = D.integer(3), b2 = D.integer(4);
    if (read_point(b1, base1.x, base1.y) && read_point(b2, base2.x, base2.y)) {
        const std::vector<std::int16_t> list1 = numbers(D.integer(1)), list2 = numbers(D.integer(2));
        // This test also keeps the modulo below from dividing by zero: an empty list2 passes only
        // when list1 is empty too, and then the loop does not run.
        if (list2.size() < list1.size()) {
            error_line("(2X,'SECOND FIGURE SMALLER THAN FIRST')");
        } else {
            const double theta = D.RDATA[4];
            const double k = D.ND > 5 ? D.RDATA[6] : 1.0;
            if (LINECM.listing_switch >= 0) report(base1, base2, theta, k);
            // Every point of list 1 is read before any point is stored, so
            // that lists sharing numbers copy the shape as it was.
            const std::size_t offset = static_cast<std::size_t>(pairing_offset(list1, list2, b1, b2));
            std::vector<std::pair<std::int16_t, Point2>> moved;
            for (std::size_t j = 0; j < list1.size(); ++j) {
                const std::int16_t n = list1[j];
                // The position j still advances over a repeat: with offset 0, {4,5,4,6} onto
                // {1,2,3,9} puts 6 on 9 and leaves 3 untouched.
                if (std::find(list1.begin(), list1.begin() + static_cast<std::ptrdiff_t>(j), n) !=
                    list1.begin() + static_cast<std::ptrdiff_t>(j))
                    continue;  // a repeated point: its pair in list 2 is passed over
                Point2 p;
                KZGET(static_cast<std::int16_t>(-n), p.x, p.y);
                const std::int16_t q = list2[(offset + j) % list2.size()];
                // A null coordinate is passed on as kNull, since scaling or turning it could give
                // an ordinary-looking number.
                moved.emplace_back(q, p.x < kNull ? conformal(p, base1, base2, theta, k) : Point2{kNull, kNull});
            }
            for (const auto& [q, p] : moved) KZPUT(static_cast<std::int16_t>(-q), p.x, p.y);
        }
    }
    trace("(' =KZMER EXIT=')");
}

}  // namespace palvik
