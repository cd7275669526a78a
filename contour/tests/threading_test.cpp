// Threading: the fast threading of a level (candidates through a hash of end
// points) against a literal rendering of the passes over the segment buffer,
// on random and degenerate levels and with buffers small enough to work in
// chunks; then the phase itself on small levels, its contours read back from
// the store.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "contour/levels.h"
#include "contour/smoothing.h"
#include "contour/store.h"
#include "contour/tests/fixture.h"
#include "contour/threading.h"

namespace {

using contour::Join;
using contour::LevelSegment;
using contour::ThreadedLine;

// ---- The passes as they are described, buffer by buffer ----
//
// The level's list is a sequence of records with used marks "on disk"; a
// load copies up to `capacity` unused records into a buffer with marks of
// its own, which are written back after a chunk has been offered. A pass
// tries every unused buffer entry in order against the line's begin and end
// as they are at that moment.
std::vector<ThreadedLine> literal_threading(const std::vector<LevelSegment>& s, int capacity) {
    const int n = static_cast<int>(s.size());
    struct Point {
        float x, y;
    };
    auto eq = [](Point a, Point b) { return contour::LEQUAL(a.x, a.y, b.x, b.y); };
    auto end_a = [&](int i) { return Point{s[i].xa, s[i].ya}; };
    auto end_b = [&](int i) { return Point{s[i].xb, s[i].yb}; };
    std::vector<char> on_disk(static_cast<std::size_t>(n), 0);
    struct Entry {
        int record;
        bool used;
    };
    auto load = [&](int& next) {
        std::vector<Entry> buffer;
        while (static_cast<int>(buffer.size()) < capacity && next < n) {
            if (!on_disk[static_cast<std::size_t>(next)]) buffer.push_back({next, false});
            ++next;
        }
        return buffer;
    };
    auto write_back = [&](const std::vector<Entry>& buffer) {
        for (const Entry& e : buffer)
            if (e.used) on_disk[static_cast<std::size_t>(e.record)] = 1;
    };
    std::vector<ThreadedLine> lines;
    Point begin{}, end{};
    auto add = [&](Entry& e, bool at_begin, bool adds_b) {
        e.used = true;
        lines.back().joins.push_back(Join{e.record, at_begin, adds_b});
        const Point p = adds_b ? end_b(e.record) : end_a(e.record);
        Point& moved = at_begin ? begin : end;
        if (!eq(p, moved)) moved = p;
    };
    auto offer = [&](std::vector<Entry>& buffer) {
        int attached = 0;
        for (;;) {
            int pass = 0;
            for (Entry& e : buffer) {
                if (e.used) continue;
                const int i = e.record;
                if (eq(end_a(i), begin)) add(e, true, true);
                else if (eq(end_b(i), begin)) add(e, true, false);
                else if (eq(end_a(i), end)) add(e, false, true);
                else if (eq(end_b(i), end)) add(e, false, false);
                else continue;
                ++pass;
            }
            attached += pass;
            if (pass == 0) return attached;
        }
    };
    for (;;) {
        int next = 0;
        std::vector<Entry> buffer = load(next);
        if (buffer.empty()) return lines;
        const bool fits = next == n;
        for (;;) {
            Entry* start = nullptr;
            for (Entry& e : buffer) {
                if (e.used) continue;
                if (!eq(end_a(e.record), end_b(e.record))) {
                    start = &e;
                    break;
                }
                e.used = true;  // equal ends: dropped
            }
            if (start == nullptr) {
                if (fits) return lines;
                write_back(buffer);  // the dropped ones, then the next load
                break;
            }
            start->used = true;
            begin = end_a(start->record);
            end = end_b(start->record);
            lines.push_back(ThreadedLine{start->record, {}});
            if (fits) {
                offer(buffer);
                continue;
            }
            write_back(buffer);
            for (;;) {
                int attached = 0;
                bool finished = false;
                for (int at = 0, first_load = 1;; first_load = 0) {
                    std::vector<Entry> chunk = load(at);
                    const bool reached_end = at == n;
                    attached += offer(chunk);
                    write_back(chunk);
                    if (reached_end) {
                        finished = first_load;
                        break;
                    }
                }
                if (finished || attached == 0) break;
            }
            break;
        }
    }
}

// ---- Levels to thread ----

// Polylines broken into segments, each segment's ends in either order, the
// segments shuffled; ends meet exactly, or within the tolerance, or some
// lines start where others pass (junctions of three and more ends).
struct Level {
    const char* what;
    std::vector<LevelSegment> segments;
};

float jitter(std::mt19937& rng, float amount) {
    return std::uniform_real_distribution<float>(-amount, amount)(rng);
}

std::vector<LevelSegment> broken_lines(std::mt19937& rng, int lines, int length, float lattice, float wobble,
                                       int degenerate_every) {
    std::vector<LevelSegment> out;
    std::uniform_int_distribution<int> cell(0, 12), turn(0, 3), flip(0, 1);
    for (int l = 0; l < lines; ++l) {
        float x = float(cell(rng)) * lattice, y = float(cell(rng)) * lattice;
        for (int k = 0; k < length; ++k) {
            const int d = turn(rng);
            const float nx = x + (d == 0 ? lattice : d == 1 ? -lattice : 0.0f);
            const float ny = y + (d == 2 ? lattice : d == 3 ? -lattice : 0.0f);
            LevelSegment s{x + jitter(rng, wobble), y + jitter(rng, wobble), nx + jitter(rng, wobble),
                           ny + jitter(rng, wobble)};
            if (flip(rng)) s = {s.xb, s.yb, s.xa, s.ya};
            out.push_back(s);
            if (degenerate_every > 0 && (k % degenerate_every) == 0)
                out.push_back({nx, ny, nx + jitter(rng, 0.0009f), ny + jitter(rng, 0.0009f)});  // equal ends
            x = nx;
            y = ny;
        }
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::vector<Level> levels() {
    std::vector<Level> all;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        // Random walks on a small lattice: ends meet exactly and lines cross
        // and touch each other, many junctions of three and four ends.
        all.push_back({"walks on a lattice", broken_lines(rng, 8, 40, 10.0f, 0.0f, 0)});
        // Ends within the tolerance of each other, and segments with equal ends.
        all.push_back({"ends off by less than the tolerance", broken_lines(rng, 6, 50, 7.0f, 0.0004f, 5)});
        // Ends up to twice the tolerance apart: some meet, some do not.
        all.push_back({"ends near the tolerance", broken_lines(rng, 5, 40, 3.0f, 0.001f, 0)});
    }
    // Many lines through one point, and repeated segments.
    std::vector<LevelSegment> star;
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * 0.5236f;
        star.push_back({0.0f, 0.0f, 10.0f * std::cos(a), 10.0f * std::sin(a)});
        star.push_back({10.0f * std::cos(a), 10.0f * std::sin(a), 0.0f, 0.0f});
        star.push_back({0.0005f, -0.0005f, 0.0f, 0.0f});
    }
    all.push_back({"a star of repeated spokes", star});
    // A long chain end to end (a level larger than the buffer).
    std::mt19937 rng(99);
    all.push_back({"a chain of 2500 segments", broken_lines(rng, 1, 2500, 1.0f, 0.0f, 0)});
    // Ends exactly 0.001 apart in X, in Y, and just over.
    all.push_back({"ends on the tolerance",
                   {{0, 0, 1, 0}, {1.001f, 0, 2, 0}, {2, 0.001f, 3, 0}, {3.0011f, 0, 4, 0}, {4, 0, 4, 1}, {4, 1, 0, 0}}});
    all.push_back({"no segments", {}});
    return all;
}

TEST(Threading, FastEqualsThePassesOnRandomAndDegenerateLevels) {
    for (const Level& level : levels()) {
        for (int capacity : {2000, 1, 3, 17, 200}) {
            SCOPED_TRACE(testing::Message() << level.what << ", " << level.segments.size() << " segments, buffer "
                                            << capacity);
            const std::vector<ThreadedLine> fast = contour::thread_segments(level.segments, capacity);
            const std::vector<ThreadedLine> passes = literal_threading(level.segments, capacity);
            ASSERT_EQ(fast.size(), passes.size());
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i].start, passes[i].start) << "line " << i;
                ASSERT_EQ(fast[i].joins, passes[i].joins) << "line " << i;
            }
        }
    }
}

// Every segment is threaded once or dropped for its equal ends; and where
// the segments meet end to end, a level in chunks threads as it would in one
// buffer.
TEST(Threading, ChunksThreadAsOneBufferWhereSegmentsMeetEndToEnd) {
    std::mt19937 rng(7);
    std::vector<LevelSegment> chain;
    // A spiral has no junctions: each end meets at most one other end.
    for (int k = 0; k < 2500; ++k) {
        const float a0 = 0.05f * float(k), a1 = 0.05f * float(k + 1);
        const float r0 = 10.0f + 0.5f * a0, r1 = 10.0f + 0.5f * a1;
        chain.push_back({r0 * std::cos(a0), r0 * std::sin(a0), r1 * std::cos(a1), r1 * std::sin(a1)});
        if (k % 3 == 0) chain.back() = {chain.back().xb, chain.back().yb, chain.back().xa, chain.back().ya};
    }
    std::shuffle(chain.begin(), chain.end(), rng);
    const auto chunked = contour::thread_segments(chain, 2000);
    const auto whole = contour::thread_segments(chain, 100000);
    ASSERT_EQ(chunked.size(), 1u);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(chunked[0].start, whole[0].start);
    EXPECT_EQ(chunked[0].joins.size(), 2499u);
    // The same segments on the same sides; only the order of joining differs.
    auto sides = [](const ThreadedLine& l) {
        std::vector<std::pair<int, bool>> v;
        for (const Join& j : l.joins) v.push_back({j.segment, j.at_begin});
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sides(chunked[0]), sides(whole[0]));
}

}  // namespace
