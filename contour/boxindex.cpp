#include "contour/boxindex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace contour {

namespace {

// A box reaching more cells than this is kept in a list of its own, tried
// for every query, so that a huge box cannot fill the cells' lists.
constexpr double kMostCells = 64.0;

bool finite_box(const ClearBox& b) {
    for (std::size_t i = 0; i < 4; ++i)
        if (!std::isfinite(b.x[i]) || !std::isfinite(b.y[i])) return false;
    return true;
}

// The two ends of an axis of a segment; an end that is no number leaves the
// axis unbounded.
void axis(float a, float b, float& low, float& high) {
    if (std::isnan(a) || std::isnan(b)) {
        low = -std::numeric_limits<float>::infinity();
        high = std::numeric_limits<float>::infinity();
        return;
    }
    low = std::min(a, b);
    high = std::max(a, b);
}

}  // namespace

BoxIndex::BoxIndex(std::span<const ClearBox> boxes) {
    const std::size_t n = boxes.size();
    // A box that is not indexed keeps an extent of no numbers, which meets
    // nothing.
    const float none = std::numeric_limits<float>::quiet_NaN();
    extents_.assign(n, Extent{none, none, none, none});
    seen_.assign(n, 0);
    double x_low = std::numeric_limits<double>::infinity(), x_high = -x_low;
    double y_low = x_low, y_high = -x_low;
    double sizes = 0.0;
    int indexed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ClearBox& b = boxes[i];
        if (!finite_box(b)) continue;
        const auto [xmin, xmax] = std::minmax_element(b.x.begin(), b.x.end());
        const auto [ymin, ymax] = std::minmax_element(b.y.begin(), b.y.end());
        const double width = double(*xmax) - *xmin, height = double(*ymax) - *ymin;
        const double magnitude = std::max({std::fabs(*xmin), std::fabs(*xmax), std::fabs(*ymin), std::fabs(*ymax)});
        // Widened by a fiftieth of the box and by far more than the rounding
        // of coordinates of this size.
        const double pad = 0.02 * std::max(width, height) + 1.0e-4 * magnitude + 1.0e-6;
        Extent& e = extents_[i];
        e = {static_cast<float>(*xmin - pad), static_cast<float>(*ymin - pad), static_cast<float>(*xmax + pad),
             static_cast<float>(*ymax + pad)};
        if (!std::isfinite(e.xmin) || !std::isfinite(e.xmax) || !std::isfinite(e.ymin) || !std::isfinite(e.ymax)) {
            // Too near the largest real to be widened: tried with every query.
            e = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        }
        x_low = std::min(x_low, double(e.xmin));
        x_high = std::max(x_high, double(e.xmax));
        y_low = std::min(y_low, double(e.ymin));
        y_high = std::max(y_high, double(e.ymax));
        sizes += std::max(double(e.xmax) - e.xmin, double(e.ymax) - e.ymin);
        ++indexed;
    }
    if (indexed == 0) return;
    if (!std::isfinite(x_low) || !std::isfinite(x_high) || !std::isfinite(y_low) || !std::isfinite(y_high)) {
        // Some box reaches without bound: every box is tried with every query.
        for (std::size_t i = 0; i < n; ++i) large_.push_back(static_cast<int>(i));
        return;
    }
    x0_ = x_low;
    y0_ = y_low;
    cell_ = sizes / indexed;
    if (!(cell_ > 0.0) || !std::isfinite(cell_)) cell_ = 1.0;
    // About as many cells as boxes, a few times over at the most.
    const double most = 4.0 * indexed + 64.0;
    auto count = [&](double span) { return std::max(1.0, std::ceil(span / cell_)); };
    while (count(x_high - x_low) * count(y_high - y_low) > most) cell_ *= 2.0;
    columns_ = static_cast<int>(count(x_high - x_low));
    rows_ = static_cast<int>(count(y_high - y_low));

    std::vector<int> counts(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    auto each_cell = [&](const Extent& e, auto visit) {
        for (int r = row(e.ymin); r <= row(e.ymax); ++r)
            for (int c = column(e.xmin); c <= column(e.xmax); ++c)
                visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
    };
    std::vector<bool> listed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Extent& e = extents_[i];
        if (std::isnan(e.xmin)) continue;
        const double cells =
            double(column(e.xmax) - column(e.xmin) + 1) * double(row(e.ymax) - row(e.ymin) + 1);
        if (cells > kMostCells) {
            large_.push_back(static_cast<int>(i));
            continue;
        }
        listed[i] = true;
        each_cell(e, [&](std::size_t c) { ++counts[c + 1]; });
    }
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    first_ = counts;
    entries_.assign(static_cast<std::size_t>(counts.back()), 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!listed[i]) continue;
        each_cell(extents_[i], [&](std::size_t c) { entries_[static_cast<std::size_t>(counts[c]++)] = static_cast<int>(i); });
    }
}

bool BoxIndex::meets(const Extent& e, float xmin, float ymin, float xmax, float ymax) {
    return e.xmin <= xmax && e.xmax >= xmin && e.ymin <= ymax && e.ymax >= ymin;
}

int BoxIndex::column(double x) const {
    const double c = std::floor((x - x0_) / cell_);
    return static_cast<int>(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, double(columns_ - 1)));
}

int BoxIndex::row(double y) const {
    const double r = std::floor((y - y0_) / cell_);
    return static_cast<int>(std::clamp(std::isnan(r) ? 0.0 : r, 0.0, double(rows_ - 1)));
}

void BoxIndex::near(float xmin, float ymin, float xmax, float ymax, std::vector<std::int16_t>& out) const {
    out.clear();
    if (std::isnan(xmin)) xmin = -std::numeric_limits<float>::infinity();
    if (std::isnan(ymin)) ymin = -std::numeric_limits<float>::infinity();
    if (std::isnan(xmax)) xmax = std::numeric_limits<float>::infinity();
    if (std::isnan(ymax)) ymax = std::numeric_limits<float>::infinity();
    if (++query_ == 0) {  // the marks wrapped: start them afresh
        std::fill(seen_.begin(), seen_.end(), 0u);
        query_ = 1;
    }
    auto take = [&](int i) {
        std::uint32_t& mark = seen_[static_cast<std::size_t>(i)];
        if (mark == query_) return;
        mark = query_;
        if (meets(extents_[static_cast<std::size_t>(i)], xmin, ymin, xmax, ymax))
            out.push_back(static_cast<std::int16_t>(i + 1));
    };
    for (int i : large_) take(i);
    if (columns_ > 0) {
        const int c0 = column(xmin), c1 = column(xmax), r0 = row(ymin), r1 = row(ymax);
        const double cells = double(c1 - c0 + 1) * double(r1 - r0 + 1);
        if (cells >= double(extents_.size())) {
            // A query as wide as the boxes are many: each box once.
            for (std::size_t i = 0; i < extents_.size(); ++i) take(static_cast<int>(i));
        } else {
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                             static_cast<std::size_t>(c);
                    for (int e = first_[cell]; e < first_[cell + 1]; ++e) take(entries_[static_cast<std::size_t>(e)]);
                }
        }
    }
    std::sort(out.begin(), out.end());
}

void BoxIndex::near_segment(float x1, float y1, float x2, float y2, std::vector<std::int16_t>& out) const {
    float xmin, xmax, ymin, ymax;
    axis(x1, x2, xmin, xmax);
    axis(y1, y2, ymin, ymax);
    near(xmin, ymin, xmax, ymax, out);
}

}  // namespace contour
