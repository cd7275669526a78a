// An index of clear boxes by cell: a uniform grid over the boxes, cells
// about as wide as a box, each listing the boxes whose extent reaches it. A
// segment can be changed by a box only where the two meet, so the clipping
// asks the index for the boxes near a segment instead of trying every box:
// the work grows with the segments and the boxes, not with their product.
//
// The extents are widened a little beyond the boxes, so that rounding in the
// crossing arithmetic never hides a box that could clip: the index may name
// a box that does not touch the segment (the clipper then leaves the segment
// as it is), never leave out one that does. A box with a corner that is no
// finite number can clip nothing and is not indexed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "contour/records.h"

namespace contour {

class BoxIndex {
public:
    BoxIndex() = default;
    explicit BoxIndex(std::span<const ClearBox> boxes);

    // The numbers (from 1, ascending) of the boxes whose widened extent
    // meets the rectangle; `out` is replaced.
    void near(float xmin, float ymin, float xmax, float ymax, std::vector<std::int16_t>& out) const;
    // The same for the extent of the segment from (x1, y1) to (x2, y2); a
    // coordinate that is no number leaves its axis unbounded.
    void near_segment(float x1, float y1, float x2, float y2, std::vector<std::int16_t>& out) const;

private:
    struct Extent {
        float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
    };
    static bool meets(const Extent& e, float xmin, float ymin, float xmax, float ymax);
    int column(double x) const;
    int row(double y) const;

    std::vector<Extent> extents_;  // per box, widened
    std::vector<int> large_;       // boxes that reach too many cells to be listed in each
    double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
    int columns_ = 0, rows_ = 0;
    std::vector<int> first_;    // cell c lists entries_[first_[c]] to entries_[first_[c + 1] - 1]
    std::vector<int> entries_;  // box positions (from 0)
    mutable std::vector<std::uint32_t> seen_;  // the query that last named each box
    mutable std::uint32_t query_ = 0;
};

}  // namespace contour
