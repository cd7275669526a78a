// Stationing along a reference figure: the segments of a figure (KZGSN),
// the station, offset and segment of a point against it (KZGSF), the figure
// read into a path, and the stationing command KZSAF, which stations a list
// of points, puts a point on the figure at another point's station, or finds
// the station of the figure's first point for the alignment listing.
#pragma once

#include <cstdint>

#include "palvik/geometry/path.h"

namespace palvik {

// The start point P1 and end point P2 of segment NSEG of the figure at NLOC,
// its turn KCURV (0 a course, +1 an arc turning left, -1 right) and, for an
// arc, its radius point NCEN. P2 is the figure iterator's point word: give
// the caller's last value.
void KZGSN(std::int16_t NLOC, std::int16_t NSEG, std::int16_t& P1, std::int16_t& P2, std::int16_t& KCURV,
           std::int16_t& NCEN);

// The segment NSEG of the figure at NLOC nearest to (XP, YP), and the
// point's station STA and offset OFF against it, the figure's first point
// being at station STA0. NSEG = 0 when a point of the figure is undefined
// (the point store reports it), or the figure has no segment.
void KZGSF(std::int16_t NLOC, double STA0, double XP, double YP, std::int16_t& NSEG, double& STA, double& OFF);

// The figure at NLOC as a path stationed from 0: its vertices and radius
// points read through the point store. False, with the point store's
// report, at the first undefined point, or with a message when the figure
// has no segment.
bool read_path(std::int16_t NLOC, Path& path);

// The stationing command on the decoded command. ISW 1 lists as a command,
// 2 lists only while tracing. IERSW out: 2 asks the executive to list the
// alignment from the station that the start form stores in RDATA(3), else 1.
void KZSAF(std::int16_t& IERSW, std::int16_t ISW);

}  // namespace palvik
