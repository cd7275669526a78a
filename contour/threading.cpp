#include "contour/threading.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "contour/levels.h"
#include "contour/model.h"
#include "contour/recordrun.h"
#include "contour/records.h"
#include "contour/run.h"
#include "contour/smoothing.h"
#include "contour/store.h"
#include "contour/workers.h"
#include "contour/workfiles.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

bool LEQUAL(float x1, float y1, float x2, float y2) {
    return std::fabs(x1 - x2) <= kJoinTolerance && std::fabs(y1 - y2) <= kJoinTolerance;
}

namespace {

struct Point {
    float x = 0.0f, y = 0.0f;
};
bool equal(const Point& a, const Point& b) { return LEQUAL(a.x, a.y, b.x, b.y); }

// The end points of a level's segments by cells eight times the join
// tolerance wide: the ends that can equal a point lie in the one or two
// cells each way that the tolerance around it (a little widened for
// rounding) reaches. Each cell lists its segments in list order. The cells are kept in an
// open-addressed table, their lists as chains through one array.
class EndIndex {
public:
    explicit EndIndex(std::span<const LevelSegment> segments) {
        std::size_t slots = 16;
        while (slots < 4 * segments.size()) slots *= 2;
        cells_.assign(slots, Cell{});
        mask_ = slots - 1;
        entries_.reserve(2 * segments.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const LevelSegment& s = segments[i];
            add(static_cast<int>(i), s.xa, s.ya);
            add(static_cast<int>(i), s.xb, s.yb);
        }
    }

    // Calls visit with each cell's segments, in list order, for the cells
    // around a point; visit returns false to leave the cell. None for a
    // point that is no number.
    template <class Visit>
    void around(float x, float y, Visit visit) const {
        constexpr double reach = 1.001 * double(kJoinTolerance);
        std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        if (!cell_of(x - reach, x0) || !cell_of(x + reach, x1) || !cell_of(y - reach, y0) ||
            !cell_of(y + reach, y1))
            return;
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const Cell* cell = find(cx, cy);
                if (cell == nullptr) continue;
                for (int e = cell->head; e >= 0; e = entries_[static_cast<std::size_t>(e)].next)
                    if (!visit(entries_[static_cast<std::size_t>(e)].segment)) break;
            }
    }

private:
    struct Cell {
        std::int64_t cx = 0, cy = 0;
        int head = -1, tail = -1;  // -1: the slot is free
    };
    struct Entry {
        int segment;
        int next;
    };
    static constexpr double kCellsPerUnit = 1.0 / (8.0 * double(kJoinTolerance));
    // The cell of a coordinate. Any mapping that never decreases serves, the
    // same for the ends filed and the points looked up: a product and its
    // floor are that.
    static bool cell_of(double v, std::int64_t& c) {
        const double f = v * kCellsPerUnit;
        if (std::isnan(f)) return false;
        const double g = std::clamp(f, -1.0e15, 1.0e15);  // far points share the edge cells
        c = static_cast<std::int64_t>(g);
        if (static_cast<double>(c) > g) --c;  // toward minus infinity
        return true;
    }
    std::size_t slot_of(std::int64_t cx, std::int64_t cy) const {
        const std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^
                                static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(h >> 20) & mask_;
    }
    const Cell* find(std::int64_t cx, std::int64_t cy) const {
        for (std::size_t s = slot_of(cx, cy);; s = (s + 1) & mask_) {
            const Cell& c = cells_[s];
            if (c.head < 0) return nullptr;
            if (c.cx == cx && c.cy == cy) return &c;
        }
    }
    void add(int i, float x, float y) {
        std::int64_t cx = 0, cy = 0;
        if (!cell_of(x, cx) || !cell_of(y, cy)) return;
        std::size_t s = slot_of(cx, cy);
        while (cells_[s].head >= 0 && !(cells_[s].cx == cx && cells_[s].cy == cy)) s = (s + 1) & mask_;
        Cell& c = cells_[s];
        const int e = static_cast<int>(entries_.size());
        if (c.head < 0) {
            c = Cell{cx, cy, e, e};
        } else {
            if (entries_[static_cast<std::size_t>(c.tail)].segment == i) return;  // both ends in one cell
            entries_[static_cast<std::size_t>(c.tail)].next = e;
            c.tail = e;
        }
        entries_.push_back(Entry{i, -1});
    }
    std::vector<Cell> cells_;
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
};

// Counts of unused segments by list position, to find where a chunk of the
// buffer's capacity ends.
class UnusedCount {
public:
    explicit UnusedCount(int n) : tree_(static_cast<std::size_t>(n) + 1, 0), n_(n) {
        for (int i = 1; i <= n; ++i) {
            tree_[static_cast<std::size_t>(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= n) tree_[static_cast<std::size_t>(parent)] += tree_[static_cast<std::size_t>(i)];
        }
        total_ = n;
    }
    void take(int position) {
        for (int i = position + 1; i <= n_; i += i & -i) --tree_[static_cast<std::size_t>(i)];
        --total_;
    }
    // Unused segments before a position.
    int before(int position) const {
        int sum = 0;
        for (int i = position; i > 0; i -= i & -i) sum += tree_[static_cast<std::size_t>(i)];
        return sum;
    }
    int total() const { return total_; }
    // The position of the k-th unused segment (k from 1, at most total()).
    int kth(int k) const {
        int pos = 0;
        int step = 1;
        while (step * 2 <= n_) step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step <= n_ && tree_[static_cast<std::size_t>(pos + step)] < k) {
                pos += step;
                k -= tree_[static_cast<std::size_t>(pos)];
            }
        return pos;  // positions from 0: the (pos + 1)-th entry
    }

private:
    std::vector<int> tree_;
    int n_ = 0;
    int total_ = 0;
};

class Threader {
public:
    Threader(std::span<const LevelSegment> segments, int capacity)
        : s_(segments), n_(static_cast<int>(segments.size())), capacity_(std::max(capacity, 1)),
          chunked_(n_ > capacity_), used_(segments.size(), 0), unused_(chunked_ ? n_ : 0), index_(segments) {}

    std::vector<ThreadedLine> run() {
        for (;;) {  // a load from the level's first segment
            const bool fits = chunk_end(0) == n_;
            for (;;) {
                const int start = find_start();
                if (start < 0) return std::move(lines_);
                begin_line(start);
                if (fits) {
                    grow(0, n_);
                    continue;
                }
                grow_in_chunks();
                break;
            }
        }
    }

private:
    Point a(int i) const { return {s_[static_cast<std::size_t>(i)].xa, s_[static_cast<std::size_t>(i)].ya}; }
    Point b(int i) const { return {s_[static_cast<std::size_t>(i)].xb, s_[static_cast<std::size_t>(i)].yb}; }
    bool used(int i) const { return used_[static_cast<std::size_t>(i)] != 0; }
    void mark(int i) {
        used_[static_cast<std::size_t>(i)] = 1;
        if (chunked_) unused_.take(i);
    }

    // Where a load of the buffer's capacity that begins at `from` ends: just
    // after its last segment, or the end of the list when it got there.
    int chunk_end(int from) const {
        if (!chunked_) return n_;  // the whole level fits the buffer
        const int wanted = unused_.before(from) + capacity_;
        if (wanted > unused_.total()) return n_;
        return unused_.kth(wanted) + 1;
    }

    // The first unused segment in list order whose ends are not equal; the
    // unused ones with equal ends met on the way are dropped.
    int find_start() {
        while (cursor_ < n_ && used(cursor_)) ++cursor_;
        for (int i = cursor_; i < n_; ++i) {
            if (used(i)) continue;
            if (!equal(a(i), b(i))) return i;
            mark(i);
        }
        return -1;
    }

    void begin_line(int i) {
        mark(i);
        begin_ = a(i);
        end_ = b(i);
        meeting(begin_, at_begin_);
        meeting(end_, at_end_);
        lines_.push_back(ThreadedLine{i, {}});
    }

    // The segments, used or not, with an end equal to a point, in list
    // order; looked up when one of the line's ends moves.
    void meeting(const Point& p, std::vector<int>& out) const {
        out.clear();
        index_.around(p.x, p.y, [&](int i) {
            if (!equal(a(i), p) && !equal(b(i), p)) return true;
            auto at = out.end();  // the lists are short: kept in order as they are filled
            while (at != out.begin() && *(at - 1) > i) --at;
            if (at == out.begin() || *(at - 1) != i) out.insert(at, i);
            return true;
        });
    }

    // The first unused segment at or after `from` and before `to` that meets
    // the line's begin or end; -1 when none does.
    int next_candidate(int from, int to) const {
        int best = to;
        for (const std::vector<int>* list : {&at_begin_, &at_end_})
            for (int i : *list) {
                if (i >= best) break;
                if (i >= from && !used(i)) {
                    best = i;
                    break;
                }
            }
        return best < to ? best : -1;
    }

    // The segment joins the line: the first of the four tests that holds
    // decides which end goes where. An end that equals the line's end it
    // joins leaves that end where it was.
    void attach(int i) {
        Join j{i, false, false};
        if (equal(a(i), begin_)) j = {i, true, true};
        else if (equal(b(i), begin_)) j = {i, true, false};
        else if (equal(a(i), end_)) j = {i, false, true};
        else j = {i, false, false};
        const Point p = j.adds_b ? b(i) : a(i);
        Point& moved = j.at_begin ? begin_ : end_;
        if (!equal(p, moved)) {
            moved = p;
            meeting(moved, j.at_begin ? at_begin_ : at_end_);
        }
        mark(i);
        lines_.back().joins.push_back(j);
    }

    // Passes over the buffer's segments from `lo` to `to` until one attaches
    // nothing; the number attached.
    int grow(int lo, int to) {
        int attached = 0;
        for (;;) {
            int in_pass = 0;
            for (int i = next_candidate(lo, to); i >= 0; i = next_candidate(i + 1, to)) {
                attach(i);
                ++in_pass;
            }
            attached += in_pass;
            if (in_pass == 0) return attached;
        }
    }

    // A level larger than the buffer: passes over the whole list, chunk by
    // chunk, while a pass attaches anything; a load from the first segment
    // that reaches the end of the list is offered once and ends the line.
    void grow_in_chunks() {
        for (;;) {
            int attached = 0;
            for (int from = 0;;) {
                const int to = chunk_end(from);
                attached += grow(from, to);
                if (to == n_) {
                    if (from == 0) return;
                    break;
                }
                from = to;
            }
            if (attached == 0) return;
        }
    }

    std::span<const LevelSegment> s_;
    int n_;
    int capacity_;
    bool chunked_;  // the level is offered in chunks: the unused segments are counted
    std::vector<std::uint8_t> used_;  // a byte each: cheaper to test and set than bits
    UnusedCount unused_;
    EndIndex index_;
    int cursor_ = 0;
    Point begin_, end_;
    std::vector<int> at_begin_, at_end_;  // the segments that meet each end
    std::vector<ThreadedLine> lines_;
};

}  // namespace

std::vector<ThreadedLine> thread_segments(std::span<const LevelSegment> segments, int capacity) {
    return Threader(segments, capacity).run();
}

namespace {

// The threading log of the line, for the replay; it is written to "SORTER"
// when the line ends.
std::vector<SorterRecord> line_log;

// Where a line's threading log goes: the run's log of the line, each point
// counted against the limit (the phase's own thread), or a worker's own,
// where a line too long for the limit is only noted.
struct LineLog {
    std::vector<SorterRecord>* kept = nullptr;  // none: the run's log
    bool too_long = false;
};

template <class Line>
void write_sorter(Line& c, float x, float y, std::int16_t side, LineLog& log) {
    if (log.kept == nullptr) {
        c.nsorter = grown(c.nsorter, "points in one contour line");
        line_log.push_back(SorterRecord{x, y, side});
        return;
    }
    if (c.nsorter >= 32767) log.too_long = true;
    else ++c.nsorter;
    log.kept->push_back(SorterRecord{x, y, side});
}

// The line's log goes to "SORTER" in one go when the line ends.
void flush_sorter(const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) rt::checked::write_direct_records(CLINCM.sorter_unit, 1, bytes);
}

// The bytes of a line's log as "SORTER" holds them.
void sorter_bytes(const std::vector<SorterRecord>& log, std::vector<std::uint8_t>& bytes) {
    bytes.resize(log.size() * kSorterBytes);
    encode_records(log, 0, log.size(), kSorterBytes, sorter_fields, bytes);
}

void flush_sorter() {
    std::vector<std::uint8_t> bytes;
    sorter_bytes(line_log, bytes);
    flush_sorter(bytes);
}

// BEGCON on a line of the caller's (the block or a worker's own).
template <class Line>
void begin_line(Line& c, float xa, float ya, float xb, float yb, LineLog& log) {
    c.begin_x = xa;
    c.begin_y = ya;
    c.end_x = xb;
    c.end_y = yb;
    c.next_begin_x = xb;
    c.next_begin_y = yb;
    c.next_end_x = xa;
    c.next_end_y = ya;
    c.xmin = std::fmin(xa, xb);
    c.xmax = std::fmax(xa, xb);
    c.ymin = std::fmin(ya, yb);
    c.ymax = std::fmax(ya, yb);
    c.top = 1;
    c.nsorter = 0;
    write_sorter(c, xa, ya, -1, log);
    write_sorter(c, xb, yb, +1, log);
    c.area = (xb - xa) * (ya + yb);
    c.closed = false;
    c.orientation = false;
}

// A point added at one end of the line: `end` and `next` are that end and
// the point next to it; `sign` is -1 at the begin, +1 at the end.
template <class Line>
void add_point(Line& c, float x, float y, bool& used, int& attached, float& end_x, float& end_y, float& next_x,
               float& next_y, std::int16_t sign, LineLog& log) {
    ++attached;
    used = true;
    if (LEQUAL(x, y, end_x, end_y)) return;
    const float dx = x - end_x, dy = y - end_y;
    if (dx * dx + dy * dy > 1.0f) {
        next_x = end_x;
        next_y = end_y;
    }
    end_x = x;
    end_y = y;
    c.area += static_cast<float>(sign) * (x - next_x) * (next_y + y);
    write_sorter(c, x, y, sign, log);
}

template <class Line>
void add_at_begin(Line& c, float x, float y, bool& used, int& attached, LineLog& log) {
    add_point(c, x, y, used, attached, c.begin_x, c.begin_y, c.next_begin_x, c.next_begin_y, -1, log);
}

template <class Line>
void add_at_end(Line& c, float x, float y, bool& used, int& attached, LineLog& log) {
    add_point(c, x, y, used, attached, c.end_x, c.end_y, c.next_end_x, c.next_end_y, +1, log);
}

// ENDCON's settling of the line: closed and direction.
template <class Line>
void settle(Line& c) {
    c.closed = LEQUAL(c.begin_x, c.begin_y, c.end_x, c.end_y);
    c.orientation = c.area > 0.0f;
}

// ENDCON's smoothing of a settled line from its log, into `out` through the
// window `w`; false for a closed line of two points, which is dropped.
template <class Line>
bool smooth_line(const Line& c, const std::vector<SorterRecord>& log, struct SMTHCM& w, SmoothedPoints& out) {
    if (c.closed && log.size() <= 2) return false;
    // The line from its begin to its end.
    std::vector<SorterRecord> line;
    line.reserve(log.size());
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->side < 0) line.push_back(*it);
    for (const SorterRecord& r : log)
        if (r.side > 0) line.push_back(r);

    // The steering points beyond the two ends: for a closed line the point
    // next to the other end, for an open one 5 times the way from the point
    // next to its end. One so near its end that the smoothing would drop it
    // as a repeat would cost the line its last span: the neighbour is then
    // the first point further along the line that steers beyond that.
    const float tolerance = 0.1f * w.step;
    auto steering = [&](float ex, float ey, float nx, float ny, auto inwards_begin, auto inwards_end, float& sx,
                        float& sy) {
        auto from = [&](float px, float py) {
            sx = c.closed ? px : px + 5.0f * (ex - px);
            sy = c.closed ? py : py + 5.0f * (ey - py);
            return chord_length(sx - ex, sy - ey) > tolerance;
        };
        if (from(nx, ny)) return;
        for (auto it = inwards_begin; it != inwards_end; ++it)
            if (from(it->x, it->y)) return;
        from(nx, ny);
    };
    float bx, by, ex, ey;
    if (c.closed) {
        steering(c.begin_x, c.begin_y, c.next_end_x, c.next_end_y, line.rbegin() + 1, line.rend(), bx, by);
        steering(c.end_x, c.end_y, c.next_begin_x, c.next_begin_y, line.begin() + 1, line.end(), ex, ey);
    } else {
        steering(c.begin_x, c.begin_y, c.next_begin_x, c.next_begin_y, line.begin() + 1, line.end(), bx, by);
        steering(c.end_x, c.end_y, c.next_end_x, c.next_end_y, line.rbegin() + 1, line.rend(), ex, ey);
    }
    // In line order when the area sum is positive, else backwards: the line
    // is stored running clockwise.
    if (c.orientation) {
        begin_window(w, bx, by, out);
        for (const SorterRecord& r : line) add_to_window(w, r.x, r.y, out);
        end_window(w, ex, ey, out);
    } else {
        begin_window(w, ex, ey, out);
        for (auto it = line.rbegin(); it != line.rend(); ++it) add_to_window(w, it->x, it->y, out);
        end_window(w, bx, by, out);
    }
    return true;
}

// The contour is stored: its last record and its header.
void store_contour() {
    DMPCON();
    CLINCM.ncontours = grown(CLINCM.ncontours, "contours");
    PUTCON(CLINCM.ncontours);
}

// A line of a level threaded and smoothed by a worker, to be stored in its
// turn: the threading's fields of the block as the line left them, its log,
// and the smoothed points with the window as it was left.
struct WorkerLine {
    std::int16_t nsorter = 0;
    float begin_x = 0.0f, begin_y = 0.0f, next_begin_x = 0.0f, next_begin_y = 0.0f;
    float end_x = 0.0f, end_y = 0.0f, next_end_x = 0.0f, next_end_y = 0.0f;
    float xmax = 0.0f, ymax = 0.0f, xmin = 0.0f, ymin = 0.0f;
    bool closed = false, orientation = false;
    float area = 0.0f;
    std::int16_t top = 0;
};
struct PlannedLine {
    WorkerLine line;
    std::vector<SorterRecord> log;
    std::vector<std::uint8_t> sorter;  // the log as "SORTER" holds it
    bool too_long = false;  // more points than one line may have: threaded in turn, where the run stops
    bool smoothed = false;  // not dropped
    SmoothedPoints out;
    std::vector<std::array<float, 2>> points;
    struct SMTHCM window;
};

// The lines of a level threaded and smoothed as the replay would, without
// touching the run's blocks or files.
void plan_lines(const std::vector<LevelSegment>& buffer, const std::vector<ThreadedLine>& lines,
                const struct SMTHCM& phase_window, std::vector<PlannedLine>& plans) {
    plans.resize(lines.size());
    struct SMTHCM w = phase_window;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        PlannedLine& plan = plans[n];
        const ThreadedLine& line = lines[n];
        LineLog log{&plan.log};
        const LevelSegment& s = buffer[static_cast<std::size_t>(line.start)];
        begin_line(plan.line, s.xa, s.ya, s.xb, s.yb, log);
        int attached = 0;
        for (const Join& j : line.joins) {
            const LevelSegment& t = buffer[static_cast<std::size_t>(j.segment)];
            const float x = j.adds_b ? t.xb : t.xa, y = j.adds_b ? t.yb : t.ya;
            bool joined = false;
            if (j.at_begin)
                add_at_begin(plan.line, x, y, joined, attached, log);
            else
                add_at_end(plan.line, x, y, joined, attached, log);
        }
        plan.too_long = log.too_long;
        if (plan.too_long) continue;
        sorter_bytes(plan.log, plan.sorter);
        settle(plan.line);
        plan.out.kept = &plan.points;
        plan.smoothed = smooth_line(plan.line, plan.log, w, plan.out);
        plan.window = w;
    }
}

// A planned line stored as the replay stores a line: the same counts, log,
// records and header, in the same order.
void store_planned(PlannedLine& plan, float elevation) {
    struct CLINCM& c = CLINCM;
    const WorkerLine& l = plan.line;
    c.begin_x = l.begin_x;
    c.begin_y = l.begin_y;
    c.end_x = l.end_x;
    c.end_y = l.end_y;
    c.next_begin_x = l.next_begin_x;
    c.next_begin_y = l.next_begin_y;
    c.next_end_x = l.next_end_x;
    c.next_end_y = l.next_end_y;
    c.xmin = l.xmin;
    c.xmax = l.xmax;
    c.ymin = l.ymin;
    c.ymax = l.ymax;
    c.top = l.top;
    c.nsorter = 0;
    for (std::size_t k = 0; k < plan.log.size(); ++k) c.nsorter = grown(c.nsorter, "points in one contour line");
    line_log = std::move(plan.log);
    c.first_record = static_cast<std::int16_t>(c.nrecords + 1);
    c.nsegments = 0;
    c.area = l.area;
    c.elevation = elevation;
    c.closed = l.closed;
    c.orientation = l.orientation;
    flush_sorter(plan.sorter);
    if (!plan.smoothed) return;
    c.last_x = plan.out.start_x;
    c.last_y = plan.out.start_y;
    for (const auto& p : plan.points) CONPNT(p[0], p[1]);
    SMTHCM = plan.window;
    store_contour();
}

}  // namespace

namespace {

// Below this many segments in all the levels are threaded by the phase
// alone: starting workers would cost more than they save.
constexpr std::size_t kFewSegments = 2000;

// The levels threaded ahead of the replay while the phase runs (none
// outside it): each level's first record, its unused segments in list order
// as LODBUF loads them and its lines, made by a worker.
struct Ahead {
    std::vector<std::int16_t> firsts;
    std::vector<std::vector<LevelSegment>> levels;
    std::vector<std::uint8_t> loaded;  // the level's list was read as LODBUF reads it
    std::vector<std::vector<ThreadedLine>> lines;
    std::vector<std::vector<PlannedLine>> plans;  // each line threaded and smoothed
    struct SMTHCM window;                          // the phase's step and factor
    std::unique_ptr<Workers> workers;
    std::size_t next = 0;  // the level the replay takes next
};
Ahead* ahead = nullptr;

// A level's unused segments in list order, as LODBUF loads them, from the
// records in memory; false when the list holds a link that LODBUF would
// report (the replay then threads that level itself).
bool filed_level(std::int16_t first, std::vector<LevelSegment>& out) {
    const std::span<const SegmentRecord> filed = filed_segments();
    if (filed.size() != static_cast<std::size_t>(LEVLCM.nsegments)) return false;
    out.clear();
    for (std::int16_t next = first; static_cast<int>(out.size()) < 32767 && next > 0;) {
        if (next < 1 || next > LEVLCM.nsegments) return false;
        const SegmentRecord& r = filed[static_cast<std::size_t>(next - 1)];
        next = r.next > LEVLCM.nsegments || r.next < 0 ? std::int16_t(0) : r.next;
        if (!r.used) out.push_back(LevelSegment{r.xa, r.ya, r.xb, r.yb});
    }
    return true;
}

}  // namespace

void CONSRT(std::int16_t conhed_unit, std::int16_t conpnt_unit, std::int16_t sorter_unit) {
    OPNCON(conhed_unit, conpnt_unit);
    SDLT(0.2f * MAPWCM.scale, 1.0f - CINTCM.smoothing);
    bool failed = false;
    svc::DAOPEN(sorter_unit, file::sorter, static_cast<int>(kSorterBytes), true, false, failed);
    if (failed) {
        svc::ERROR(15, "CONSRT", file::sorter, 0.0f, 0);
        rt::stop(0, false);
    }
    CLINCM.sorter_unit = sorter_unit;
    // The levels' lines are threaded by workers ahead of the replay, which
    // smooths and stores them level by level as before: the threading of a
    // level depends on its segments alone.
    Ahead threaded;
    for (std::int16_t k = 1; k <= LEVLCM.nlevels; ++k) {
        float elevation = 0.0f;
        std::int16_t first = 0;
        REDHED(k, elevation, first);
        if (first > 0) threaded.firsts.push_back(first);
    }
    const std::size_t count = threaded.firsts.size();
    threaded.levels.resize(count);
    threaded.loaded.resize(count, 0);
    threaded.lines.resize(count);
    threaded.plans.resize(count);
    threaded.window = SMTHCM;
    threaded.workers = std::make_unique<Workers>(
        count, Workers::threads_for(count, static_cast<std::size_t>(LEVLCM.nsegments), kFewSegments),
        [&threaded](std::size_t i) {
            threaded.loaded[i] = filed_level(threaded.firsts[i], threaded.levels[i]);
            if (!threaded.loaded[i]) return;
            threaded.lines[i] = thread_segments(threaded.levels[i], kSegmentBuffer);
            plan_lines(threaded.levels[i], threaded.lines[i], threaded.window, threaded.plans[i]);
        });
    ahead = &threaded;
    // Every level of the list in turn, past the empty ones.
    for (std::int16_t k = 1; k <= LEVLCM.nlevels; ++k) {
        float elevation = 0.0f;
        std::int16_t first = 0;
        REDHED(k, elevation, first);
        if (first > 0) SRTCON(elevation, first);
    }
    ahead = nullptr;
    svc::FLCLOS(LEVLCM.header_unit, file::header, true, failed);
    svc::FLCLOS(LEVLCM.segment_unit, file::segments, true, failed);
    svc::FLCLOS(sorter_unit, file::sorter, true, failed);
}

void SRTCON(float elevation, std::int16_t first) {
    // The level's segments are read once; the buffer's passes are followed
    // in memory, chunk by chunk for a level larger than the buffer. While
    // the phase runs, a worker has done both ahead.
    std::vector<LevelSegment> buffer;
    std::vector<ThreadedLine> lines;
    std::vector<PlannedLine> plans;
    const std::size_t i = ahead != nullptr ? ahead->next++ : 0;
    if (ahead != nullptr && i < ahead->firsts.size() && ahead->firsts[i] == first && ahead->workers->finish(i, Workers::kPatience) &&
        ahead->loaded[i]) {
        buffer = std::move(ahead->levels[i]);
        lines = std::move(ahead->lines[i]);
        plans = std::move(ahead->plans[i]);
    } else {
        std::vector<std::int16_t> records;
        std::vector<bool> marks;
        int count = 0;
        std::int16_t next = first;
        LODBUF(buffer, records, marks, 32767, count, next);
        lines = thread_segments(buffer, kSegmentBuffer);
    }
    // Each segment is marked used as it joins its line.
    std::vector<bool> used(buffer.size(), false);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const ThreadedLine& line = lines[n];
        if (n < plans.size() && !plans[n].too_long) {
            store_planned(plans[n], elevation);
            continue;
        }
        const LevelSegment& s = buffer[static_cast<std::size_t>(line.start)];
        BEGCON(s.xa, s.ya, s.xb, s.yb, elevation);
        used[static_cast<std::size_t>(line.start)] = true;
        int attached = 0;
        for (const Join& j : line.joins) {
            const LevelSegment& t = buffer[static_cast<std::size_t>(j.segment)];
            const float x = j.adds_b ? t.xb : t.xa, y = j.adds_b ? t.yb : t.ya;
            std::vector<bool>::reference mark = used[static_cast<std::size_t>(j.segment)];
            bool joined = mark;
            if (j.at_begin)
                ADDBEG(x, y, joined, attached);
            else
                ADDEND(x, y, joined, attached);
            mark = joined;
        }
        ENDCON();
    }
}

void LODBUF(std::vector<LevelSegment>& buffer, std::vector<std::int16_t>& records, std::vector<bool>& used,
            int capacity, int& count, std::int16_t& next) {
    count = 0;
    buffer.clear();
    records.clear();
    used.clear();
    while (count < capacity && next > 0) {
        const std::int16_t record = next;
        LevelSegment s;
        bool done = false;
        next = 0;
        REDLIN(record, s.xa, s.ya, s.xb, s.yb, next, done);
        if (next > LEVLCM.nsegments || next < 0) next = 0;  // a link that REDLIN refused ends the list
        if (done) continue;
        ++count;
        buffer.push_back(s);
        records.push_back(record);
        used.push_back(false);
    }
}

void reset_threading() { line_log.clear(); }

void BEGCON(float xa, float ya, float xb, float yb, float elevation) {
    struct CLINCM& c = CLINCM;
    line_log.clear();
    LineLog log;
    begin_line(c, xa, ya, xb, yb, log);
    c.first_record = static_cast<std::int16_t>(c.nrecords + 1);
    c.nsegments = 0;
    c.elevation = elevation;
}

void ADDBEG(float x, float y, bool& used, int& attached) {
    LineLog log;
    add_at_begin(CLINCM, x, y, used, attached, log);
}

void ADDEND(float x, float y, bool& used, int& attached) {
    LineLog log;
    add_at_end(CLINCM, x, y, used, attached, log);
}

void ENDCON() {
    settle(CLINCM);
    flush_sorter();
    SmoothedPoints store;
    if (smooth_line(CLINCM, line_log, SMTHCM, store)) store_contour();
}

}  // namespace contour
