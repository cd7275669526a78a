// The worker threads that the cutting and the threading hand parts to:
// every part is done once whoever does it, a part that fails is reported to
// the phase, and batches one after another are served by the same threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "contour/workers.h"

namespace {

using contour::Workers;

TEST(Workers, EveryPartIsDoneOnceWhateverTheThreads) {
    const struct {
        std::size_t parts;
        int threads;
    } cases[] = {{1, 0}, {5, 0}, {5, 1}, {5, 4}, {100, 3}, {100, 7}, {3, 7}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> done(c.parts);
        std::vector<long> result(c.parts, 0);
        {
            Workers workers(c.parts, c.threads, [&](std::size_t i) {
                ++done[i];
                long sum = 0;
                for (long k = 0; k < 20000; ++k) sum += k % static_cast<long>(i + 2);
                result[i] = sum;
            });
            for (std::size_t i = 0; i < c.parts; ++i) {
                ASSERT_TRUE(workers.finish(i)) << c.parts << " parts, " << c.threads << " threads, part " << i;
                long sum = 0;
                for (long k = 0; k < 20000; ++k) sum += k % static_cast<long>(i + 2);
                EXPECT_EQ(result[i], sum);
            }
        }
        for (std::size_t i = 0; i < c.parts; ++i) EXPECT_EQ(done[i].load(), 1) << c.parts << "/" << c.threads;
    }
}

TEST(Workers, APartThatFailsIsReportedAndTheOthersStand) {
    for (int threads : {0, 3}) {
        Workers workers(6, threads, [](std::size_t i) {
            if (i == 2) throw std::runtime_error("no room");
        });
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(workers.finish(i), i != 2) << threads << " threads, part " << i;
    }
}

TEST(Workers, ABatchLeftUnfinishedWaitsForThePartsInHand) {
    std::atomic<int> started{0}, ended{0};
    {
        Workers workers(50, 3, [&](std::size_t) {
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ended;
        });
        ASSERT_TRUE(workers.finish(0));
    }  // the rest are not waited for, but no part is left running
    EXPECT_EQ(started.load(), ended.load());
    EXPECT_GE(started.load(), 1);
    // The same threads serve the next batch.
    std::atomic<int> count{0};
    Workers next(20, 3, [&](std::size_t) { ++count; });
    for (std::size_t i = 0; i < 20; ++i) ASSERT_TRUE(next.finish(i));
    EXPECT_EQ(count.load(), 20);
}

// A part that a worker is late with is done again in the phase's own place
// when the phase may do so, and taken from there; the others are taken from
// the workers' place, and every part is handed on in order.
TEST(Workers, APartAWorkerIsLateWithIsDoneAgainByThePhase) {
    constexpr std::size_t kParts = 6;
    std::vector<int> theirs(kParts, -1), own(kParts, -1);
    std::vector<std::pair<std::size_t, int>> handed;
    contour::by_parts_with_own(
        kParts, 3,
        [&](std::size_t i, bool mine) {
            if (!mine && i == 3) std::this_thread::sleep_for(std::chrono::milliseconds(60));
            (mine ? own : theirs)[i] = static_cast<int>(10 * i);
        },
        [&](std::size_t i, bool mine) {
            handed.emplace_back(i, (mine ? own : theirs)[i]);
            return true;
        });
    ASSERT_EQ(handed.size(), kParts);
    for (std::size_t i = 0; i < kParts; ++i) {
        EXPECT_EQ(handed[i].first, i);
        EXPECT_EQ(handed[i].second, static_cast<int>(10 * i)) << "part " << i;
    }
    EXPECT_EQ(own[0], 0);  // the phase's own first part
}

TEST(Workers, FinishingWithPatienceGivesUpOnALatePart) {
    std::atomic<bool> started{false};
    Workers workers(2, 1, [&](std::size_t i) {
        if (i == 0) {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
    });
    while (!started) std::this_thread::yield();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(workers.finish(0, std::chrono::microseconds(2000)));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(60));
    EXPECT_TRUE(workers.finish(1, std::chrono::microseconds(2000)));  // not taken: done here
    EXPECT_TRUE(workers.finish(0));                                    // waited for
}

TEST(Workers, SmallWorkGetsNoThreads) {
    EXPECT_EQ(Workers::threads_for(1, 1000000, 10), 0);
    EXPECT_EQ(Workers::threads_for(8, 9, 10), 0);
    const int most = Workers::threads_for(100, 1000000, 10);
    EXPECT_GE(most, 0);
    EXPECT_LE(most, 7);
    EXPECT_LE(Workers::threads_for(3, 1000000, 10), 2);
}

}  // namespace
