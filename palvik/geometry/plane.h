// A point of the plane in the job's internal coordinates, and the azimuth
// and the distance from one point to another as the inverse gives them (an
// azimuth in [0, 2 pi) from the X axis towards the Y axis; two equal points
// give pi/2 and 0).
#pragma once

#include "palvik/core/primitives.h"

namespace palvik {

struct Point2 {
    double x = 0.0, y = 0.0;
};

inline double azimuth(Point2 from, Point2 to) {
    double az = 0.0, d = 0.0;
    KZINV(from.x, from.y, to.x, to.y, az, d);
    return az;
}

inline double distance(Point2 from, Point2 to) {
    double az = 0.0, d = 0.0;
    KZINV(from.x, from.y, to.x, to.y, az, d);
    return d;
}

}  // namespace palvik
