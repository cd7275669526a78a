// CONTOUR end to end on a rough model: a terrain of hills and a ridge with
// a half-unit noise on every point, so that the contours wind through most
// triangles and split into many short loops. The pictures are held byte for
// byte against those the program drew before its cutting, threading and
// drawing were made faster (a digest of each), so that speed work cannot
// move a single point of a map of this kind unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contour/tests/surfaces.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace ctest;

// The noise: splitmix64 draws in [-0.5, 0.5), one a point in row order.
class Noise {
public:
    double next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * (1.0 / 9007199254740992.0) - 0.5;
    }

private:
    std::uint64_t state_ = 0x5EED2024ull;
};

// 48 by 48 points 10 apart: two hills and a ridge on a tilted plane, noise
// added; the elevations are rounded to thousandths, as a surveyed model's.
Surface rough_surface() {
    Surface s;
    s.nx = s.ny = 48;
    s.h = 10.0;
    s.z0 = 0.0;
    auto noise = std::make_shared<std::vector<double>>();
    Noise draw;
    for (int k = 0; k < s.nx * s.ny; ++k) noise->push_back(draw.next());
    const double h = s.h;
    const int nx = s.nx;
    s.f = [noise, h, nx](double x, double y) {
        auto g = [&](double cx, double cy, double sigma) {
            return std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (2 * sigma * sigma));
        };
        const double d = (x + y - 470.0) / std::sqrt(2.0);  // the ridge along the other diagonal
        double z = 100.0 + 0.05 * x + 0.02 * y + 60.0 * g(150, 160, 60) + 45.0 * g(330, 320, 70) +
                   25.0 * std::exp(-d * d / (2 * 20.0 * 20.0));
        const auto i = static_cast<int>(std::lround(x / h)), j = static_cast<int>(std::lround(y / h));
        z += (*noise)[static_cast<std::size_t>(j * nx + i)];
        return std::round(z * 1000.0) / 1000.0;
    };
    s.main = [](int i, int j) { return (i * 7 + j * 3) % 5 < 3; };
    return s;
}

// FNV-1a, 64 bits.
std::uint64_t digest(const std::string& bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

TEST(RoughModel, PicturesAreTheOnesDrawnBeforeTheSpeedWork) {
    struct Case {
        const char* what;
        float interval, smoothing, curve_step;
        std::uint64_t picture;
    };
    const Case cases[] = {
        {"blended curves every 1 unit", 1.0f, 0.0f, 0.05f, 0xe01fc50516225cfdull},
        {"half-blended curves every 0.5 unit", 0.5f, 0.5f, 0.02f, 0x17dd51089b706808ull},
        {"straight chords every 2 units", 2.0f, 1.0f, 0.0f, 0x0f98e4e56065de44ull},
    };
    const Model model = grid_model(rough_surface());
    for (const Case& c : cases) {
        Map map;
        map.interval = c.interval;
        map.smoothing = c.smoothing;
        map.curve_step = c.curve_step;
        map.scale = 40.0;  // the 480-unit model on 12 of the frame's 15 inches
        const testkit::RunResult r = run_contour(model, map_blocks(map), map);
        const std::string& pic = r.files.at("M.PIC");
        const Picture decoded = read_picture(pic);
        EXPECT_GT(decoded.items.size(), 5000u) << c.what;  // a map of many winding lines
        EXPECT_EQ(digest(pic), c.picture) << c.what << ": 0x" << std::hex << digest(pic);
    }
}

}  // namespace
