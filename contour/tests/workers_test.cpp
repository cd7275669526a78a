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

TEST(Workers, SmallWorkGetsNoThreads) {
    EXPECT_EQ(Workers::threads_for(1, 1000000, 10), 0);
    EXPECT_EQ(Workers::threads_for(8, 9, 10), 0);
    const int most = Workers::threads_for(100, 1000000, 10);
    EXPECT_GE(most, 0);
    EXPECT_LE(most, 7);
    EXPECT_LE(Workers::threads_for(3, 1000000, 10), 2);
}

}  // namespace
