// Dividing a figure of straight segments and circular arcs into parts of
// equal length along it: the division points stored under consecutive new
// numbers and, when asked, a new point list with the division points in
// their places, for the figure store to keep (command 103, and the beam
// commands).
#pragma once

#include <cstdint>
#include <vector>

#include "palvik/geometry/path.h"

namespace palvik {

// A division point: its place and the piece of the path it lies on.
struct DivisionPoint {
    double x = 0.0, y = 0.0;
    std::size_t piece = 0;
};

// The PARTS - 1 points that divide PATH (stationed from 0) into PARTS parts
// of equal length; a point that falls on a vertex lies on the piece that
// ends there.
std::vector<DivisionPoint> divide_path(const Path& path, int parts);

// The entries of the new list (without its end mark): the path's first
// point, then for each piece its division points (numbered from FIRST on)
// and its end; on an arc every part is written as the centre, its attribute
// and the part's end, so that each keeps its centre.
std::vector<std::int16_t> divided_list(const Path& path, const std::vector<DivisionPoint>& points, int first);

// Divides the figure RDATA(1) into RDATA(2) parts and stores the division
// points from RDATA(3) on; the figure's length is left in RDATA(8) and the
// first new number in DATACM's division start. With five fields or more a
// new list is built behind the working lists; RDATA(1) then holds its
// figure number (RDATA(5) for command 103, RDATA(4) for the beam commands)
// and NMCMD is 70, for the figure store. ISW 1 lists the points while the
// listing is on, 2 only while tracing.
void KZDVF(std::int16_t ISW);

}  // namespace palvik
