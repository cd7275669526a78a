/*
 * Splits a figure into parts of equal length and, on request, turns the running command into a
 * figure store command for the divided list. KZDVF reads the path, leaves its length in the
 * command data, and passes the points from divide_path on to divided_list, which relies on their
 * rising order along the path. Its early returns all come before the first KZPUT, so a refused
 * division stores no point.
 */
#include "palvik/geometry/figdiv.h"

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/divide.h"
#include "palvik/geometry/stationing.h"
#include "runtime/checked.h"

namespace palvik {

std::vector<DivisionPoint> divide_path(const Path& path, int parts) {
    std::vector<DivisionPoint> points;
    if (path.pieces.empty()) return points;
    const double length = path.end_station();
    PieceCursor cursor(path);
    for (int k = 1; k < parts; ++k) {
        // Each distance is formed afresh from K, so rounding does not add up from point to point:
        // a length of 100 in 4 parts gives 25, 50 and 75.
        const double d = k * length / parts;
        int i = cursor.at(d);
        if (i < 0) i = static_cast<int>(path.pieces.size()) - 1;  // rounding past the last vertex
        DivisionPoint p;
        p.piece = static_cast<std::size_t>(i);
        point_at_station(path.pieces[p.piece], d, 0.0, p.x, p.y);
        points.push_back(p);
    }
    return points;
}

std::vector<std::int16_t> divided_list(const Path& path, const std::vector<DivisionPoint>& points, int first) {
    std::vector<std::int16_t> entries{path.first.number};
    std::size_t next = 0;
    for (std::size_t i = 0; i < path.pieces.size(); ++i) {
        const PathPiece& piece = path.pieces[i];
        auto part_end = [&](std::int16_t n) {
            if (piece.turn != 0) {
                entries.push_back(piece.centre.number);
                entries.push_back(piece.turn > 0 ? kAttributeLeft : kAttributeRight);
            }
            entries.push_back(n);
        };
        // NEXT carries on from piece to piece. With FIRST 50, straight pieces 1-2 and 2-3 holding
        // one and two points give 1, 50, 2, 51, 52, 3.
        for (; next < points.size() && points[next].piece == i; ++next)
            part_end(static_cast<std::int16_t>(first + static_cast<int>(next)));
        part_end(piece.end.number);
    }
    return entries;
}

void KZDVF(std::int16_t ISW) {
    auto& D = DATACM;
    // The length is summed into a field that is first set to zero: it may
    // hold a key digit of the command.
    D.rdata(8) = 0.0;
    Path path;
    if (!read_path(D.integer(1), path)) return;
    for (const PathPiece& piece : path.pieces) D.rdata(8) += piece.length;
    const int parts = D.integer(2), first = D.integer(3);
    D.division_start = static_cast<std::int16_t>(first);
    // One part needs no points: the command ends quietly with the length and division start set,
    // and builds no list.
    if (parts == 1 || !division_numbers(parts, first)) return;

    const std::vector<DivisionPoint> points = divide_path(path, parts);
    // A new figure that the figure file cannot hold is refused before any
    // point is stored.
    const bool storing = D.ND >= 5;
    const std::vector<std::int16_t> entries = storing ? divided_list(path, points, first) : std::vector<std::int16_t>{};
    // The 1 is for the end mark, which the entries do not include.
    if (storing && !figure_entries_fit(JOBCM.last_working_entry, static_cast<int>(entries.size()) + 1 + kWorkingRoom))
        return;
    const bool listing = (LINECM.listing_switch >= 0 && ISW == 1) || (ISW == 2 && tracing());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const DivisionPoint& p = points[k];
        const std::int16_t n = static_cast<std::int16_t>(first + static_cast<int>(k));
        KZPUT(n, p.x, p.y);
        if (!listing) continue;
        const auto user = printable(p.x, p.y);
        const PathPiece& piece = path.pieces[p.piece];
        PALHD(0, 2);
        rt::checked::write_formatted(LINECM.MOUT, "(4X,I4,2(1X,F14.4),4X,'SEG',2I5/1X)",
                                     {n, user[0], user[1], piece.start.number, piece.end.number});
    }

    if (!storing) return;
    for (std::int16_t e : entries) append_working_entry(e);
    append_working_entry(kEndMark);
    // NMCMD still tells the commands apart here, so the figure number must be picked before NMCMD
    // is overwritten.
    D.rdata(1) = D.NMCMD == cmd::kDivideFigure ? D.rdata(5) : D.rdata(4);
    D.NMCMD = cmd::kStoreFigure;
}

}  // namespace palvik
