// Worker threads for the phases whose work splits into parts that depend on
// nothing the run changes meanwhile (the cutting of a run of triangles, the
// threading of one level). The parts are numbered; workers take them in
// order, and the phase finishes each in turn, doing a part itself when no
// worker has taken it yet, so the phase's own output (records, messages,
// limits) stays in the order it always had. A part never writes a file,
// shows anything or stops the run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

namespace contour {

class WorkerPool;

class Workers {
public:
    // Offers parts 0 to count - 1 to at most `threads` of the run's worker
    // threads (none for 0), which are started the first time they are
    // asked for.
    Workers(std::size_t count, int threads, std::function<void(std::size_t)> part);
    // Waits for the threads still finishing parts.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The i-th part done, here when no worker took it; false when it failed (it
    // threw), and the phase then does that part its own way. With patience,
    // also false when the worker that took it has not done it in that time
    // (a thread the system has set aside): the phase, which must then not
    // read what the worker writes, does the part its own way at once (the
    // batch still waits for that worker when it ends).
    bool finish(std::size_t i);
    bool finish(std::size_t i, std::chrono::microseconds patience);

    // The workers worth asking for work of `size` units in `parts` parts:
    // none when the work is below `least` or there is one part, else one a
    // core beside the phase's own thread, at most seven and at most one a
    // part beyond the first.
    static int threads_for(std::size_t parts, std::size_t size, std::size_t least);
    // The most parts worth making of work that splits anywhere: one for each
    // worker there may be and one for the phase.
    static constexpr std::size_t kMostParts = 8;

    // Starts that many of the run's worker threads now, ahead of the first
    // phase that hands them parts, so that they are ready when it does.
    static void start(int threads);

    // How long a phase waits for a part a worker holds before doing it
    // itself, where it may.
    static constexpr std::chrono::microseconds kPatience{1500};

private:
    friend class WorkerPool;
    enum State : int { kFree, kTaken, kDone, kFailed };
    bool wants_more() const;  // with the pool's lock held
    void join();              // with the pool's lock held
    void close();             // no part more is taken
    bool claim(std::size_t i);
    void run(std::size_t i);
    void work();

    std::size_t count_;
    int threads_;
    int joined_ = 0;  // threads that took up the batch
    bool offered_ = false;
    std::function<void(std::size_t)> part_;
    std::unique_ptr<std::atomic<int>[]> state_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> sleeping_{false};  // the phase sleeps until a part is done
    std::mutex mutex_;
    std::condition_variable done_;
};

// The first unit of part i of `parts` nearly equal parts of n units, and
// the one after its last.
inline std::pair<std::size_t, std::size_t> part_range(std::size_t i, std::size_t parts, std::size_t n) {
    return {i * n / parts, (i + 1) * n / parts};
}

// Work in `parts` parts on at most `threads` workers: the phase's own
// thread does part 0 at once, then hands each part in turn to `in_order`
// once it is done (doing itself a part that a worker could not); in_order
// returns false to stop there.
template <class DoPart, class InOrder>
void by_parts(std::size_t parts, int threads, const DoPart& part, const InOrder& in_order) {
    Workers workers(parts > 0 ? parts - 1 : 0, threads, [&](std::size_t i) { part(i + 1); });
    for (std::size_t i = 0; i < parts; ++i) {
        if (i == 0 || !workers.finish(i - 1)) part(i);
        if (!in_order(i)) return;
    }
}

// As by_parts, for parts whose results have two places: part(i, own) puts
// them in the phase's own place when `own`, else in the workers'; a part a
// worker is late with is done again in the phase's own place, and
// in_order(i, own) takes each from where it was put.
template <class DoPart, class InOrder>
void by_parts_with_own(std::size_t parts, int threads, const DoPart& part, const InOrder& in_order) {
    Workers workers(parts > 0 ? parts - 1 : 0, threads, [&](std::size_t i) { part(i + 1, false); });
    for (std::size_t i = 0; i < parts; ++i) {
        const bool own = i == 0 || !workers.finish(i - 1, Workers::kPatience);
        if (own) part(i, true);
        if (!in_order(i, own)) return;
    }
}

// Run at exit: when a phase is handing out parts (the run stopped in it),
// lets the worker threads finish the parts they hold, take no more, and
// end, so that no thread still reads the phase's data; idle threads are
// left waiting.
void stop_workers();

}  // namespace contour
