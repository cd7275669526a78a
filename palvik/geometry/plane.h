// A point of the plane in the job's internal coordinates, and the direction
// and the distance from one point to another as the inverse gives them (an
// azimuth in [0, 2 pi) from the X axis towards the Y axis; two equal points
// give pi/2 and 0). Distances measured so compare equal where the inverse's
// do.
#pragma once

#include "palvik/core/primitives.h"

namespace palvik {

struct Point2 {
    double x = 0.0, y = 0.0;
};

inline double direction(double x1, double y1, double x2, double y2) {
    double az = 0.0, d = 0.0;
    KZINV(x1, y1, x2, y2, az, d);
    return az;
}

inline double distance(double x1, double y1, double x2, double y2) {
    double az = 0.0, d = 0.0;
    KZINV(x1, y1, x2, y2, az, d);
    return d;
}

inline double azimuth(Point2 from, Point2 to) { return direction(from.x, from.y, to.x, to.y); }
inline double distance(Point2 from, Point2 to) { return distance(from.x, from.y, to.x, to.y); }

}  // namespace palvik
