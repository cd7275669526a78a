#include "contour/workers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace contour {

namespace {


// How long a thread looks out for what it waits for before it sleeps.
constexpr auto kWatchForOffers = std::chrono::microseconds(3000);
constexpr auto kWatchForParts = std::chrono::microseconds(1000);

// Looks until `ready` holds or the time has passed.
template <class Ready>
void spin_until(const Ready& ready, std::chrono::microseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    for (int n = 0; !ready(); ++n) {
        if ((n & 63) == 63 && std::chrono::steady_clock::now() >= until) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

// The threads of the run, started the first time a phase asks for workers
// and kept until the run ends; between phases they wait. The run's own
// thread starts one, which starts the others, so that starting them costs
// the phase one thread's start.
class WorkerPool {
public:
    static WorkerPool& get() {
        static WorkerPool* pool = new WorkerPool;  // ended by stop_workers at exit, never destroyed
        return *pool;
    }

    // The threads that have been asked for, at least `n` of them.
    void start(int n) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (started_ >= n || quit_) return;
        if (started_ == 0) {
            // A run that stops while threads hold parts ends through exit:
            // they are let finish before the program's data are taken down.
            static const bool at_exit = std::atexit(stop_workers) == 0;
            (void)at_exit;
        }
        const int from = started_;
        started_ = n;
        // The first thread starts the others, then serves as they do. A
        // thread the system will not start is done without: the phases do
        // the parts no thread takes themselves.
        try {
            starters_.emplace_back([this, from, n] {
                std::vector<std::thread> started;
                try {
                    for (int i = from + 1; i < n; ++i) started.emplace_back([this] { serve(); });
                } catch (const std::system_error&) {}
                {
                    std::lock_guard<std::mutex> hold_threads(mutex_);
                    for (std::thread& t : started) threads_.push_back(std::move(t));
                    starting_ = false;
                    wake_.notify_all();
                }
                serve();
            });
        } catch (const std::system_error&) {
            started_ = from;
            return;
        }
        starting_ = true;
    }

    // The batch the threads serve until withdraw.
    void offer(Workers* batch) {
        std::lock_guard<std::mutex> hold(mutex_);
        batch_ = batch;
        offered_.store(++offers_);
        wake_.notify_all();
    }

    // No thread takes up the batch any more, and none is still in it.
    void withdraw(Workers* batch) {
        std::unique_lock<std::mutex> hold(mutex_);
        if (batch_ == batch) batch_ = nullptr;
        left_.wait(hold, [&] { return inside_ == 0; });
    }

    void stop() {
        std::vector<std::thread> starters, threads;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            // Threads that wait for work read nothing of the program's: the
            // run ends without waking them.
            if (batch_ == nullptr && inside_ == 0) return;
            quit_ = true;
            stopping_.store(true);
            if (batch_ != nullptr) batch_->close();  // the parts held are finished, no more taken
            batch_ = nullptr;
            wake_.notify_all();
            starters.swap(starters_);
        }
        {
            // Every thread is listed once the first has started the others.
            std::unique_lock<std::mutex> hold(mutex_);
            wake_.wait(hold, [&] { return !starting_; });
            threads.swap(threads_);
        }
        for (std::thread& t : starters) t.join();
        for (std::thread& t : threads) t.join();
    }

private:
    void serve() {
        std::unique_lock<std::mutex> hold(mutex_);
        std::uint64_t served = 0;  // the offer this thread last took parts of
        for (;;) {
            // The phases of a run follow each other closely: a thread looks
            // out for the next offer a while before it sleeps, since waking a
            // sleeping thread costs more than the parts it would take.
            hold.unlock();
            spin_until([&] { return offered_.load() != served || stopping_.load(); }, kWatchForOffers);
            hold.lock();
            wake_.wait(hold, [&] { return quit_ || (batch_ != nullptr && offers_ != served && batch_->wants_more()); });
            if (quit_) return;
            served = offers_;
            Workers* batch = batch_;
            batch->join();
            ++inside_;
            hold.unlock();
            batch->work();
            hold.lock();
            if (--inside_ == 0) left_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, left_;
    Workers* batch_ = nullptr;
    std::uint64_t offers_ = 0;
    std::atomic<std::uint64_t> offered_{0};  // offers_, for the threads looking out without the lock
    std::atomic<bool> stopping_{false};
    int inside_ = 0;  // threads taking parts of a batch
    int started_ = 0;
    bool starting_ = false;  // a first thread is still starting the others
    bool quit_ = false;
    std::vector<std::thread> starters_, threads_;
};

Workers::Workers(std::size_t count, int threads, std::function<void(std::size_t)> part)
    : count_(count), threads_(threads), part_(std::move(part)), state_(std::make_unique<std::atomic<int>[]>(count)) {
    for (std::size_t i = 0; i < count_; ++i) state_[i].store(kFree);
    if (threads_ <= 0 || count_ == 0) return;
    WorkerPool& pool = WorkerPool::get();
    pool.start(threads_);
    pool.offer(this);
    offered_ = true;
}

Workers::~Workers() {
    close();
    if (offered_) WorkerPool::get().withdraw(this);
}

void Workers::close() { next_.store(count_); }

bool Workers::wants_more() const { return joined_ < threads_ && next_.load() < count_; }

void Workers::join() { ++joined_; }

bool Workers::claim(std::size_t i) {
    int free = kFree;
    return state_[i].compare_exchange_strong(free, kTaken);
}

void Workers::run(std::size_t i) {
    int state = kDone;
    try {
        part_(i);
    } catch (...) {  // no room for the part's result: the phase does it its own way
        state = kFailed;
    }
    state_[i].store(state);
    if (!sleeping_.load()) return;  // the phase is not asleep over a part
    std::lock_guard<std::mutex> hold(mutex_);
    done_.notify_all();
}

void Workers::work() {
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
        if (claim(i)) run(i);
}

bool Workers::finish(std::size_t i, std::chrono::microseconds patience) {
    if (claim(i)) run(i);
    if (state_[i].load() == kTaken) spin_until([&] { return state_[i].load() != kTaken; }, patience);
    return state_[i].load() == kDone;
}

bool Workers::finish(std::size_t i) {
    if (claim(i)) run(i);
    if (state_[i].load() == kTaken) {
        // A part in a worker's hands is mostly done soon: waited for awake a
        // while, then asleep.
        spin_until([&] { return state_[i].load() != kTaken; }, kWatchForParts);
        std::unique_lock<std::mutex> hold(mutex_);
        sleeping_.store(true);  // before the look, so that the worker's store or notice is seen
        done_.wait(hold, [&] { return state_[i].load() != kTaken; });
        sleeping_.store(false);
    }
    return state_[i].load() == kDone;
}

int Workers::threads_for(std::size_t parts, std::size_t size, std::size_t least) {
    if (parts < 2 || size < least) return 0;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min({cores - 1, std::size_t{Workers::kMostParts - 1}, parts - 1}));
}

void Workers::start(int threads) {
    if (threads > 0) WorkerPool::get().start(threads);
}

void stop_workers() { WorkerPool::get().stop(); }

}  // namespace contour
