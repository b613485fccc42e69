#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, VirtualSleepAdvancesAtOnceAndScopeRestoresRealTime) {
    {
        platform::VirtualTimeScope scope(5'000'000);
        EXPECT_TRUE(platform::Clock::isVirtual());
        EXPECT_EQ(platform::Clock::tickCountMs(), 5000u);
        platform::Clock::sleepMs(500);
        platform::Clock::advanceUs(250);
        EXPECT_EQ(platform::Clock::nowUs(), 5'500'250u);
    }
    EXPECT_FALSE(platform::Clock::isVirtual());
}

TEST(Clock, RealTimeAdvanceIsIgnoredAndTimeIsMonotonic) {
    uint64_t before = platform::Clock::nowUs();
    platform::Clock::advanceUs(10'000'000);
    platform::Clock::sleepMs(1);
    uint64_t after = platform::Clock::nowUs();
    EXPECT_GE(after, before + 1000);
    EXPECT_LT(after, before + 10'000'000);
}

// The adapter needs the whole pause between a transfer's write and its read: ending a pause close to
// its deadline must never mean ending it before. Pauses around the spun stretch's length and the
// transfer's 2 ms, on a thread with the default timer slack and on one that tightened it.
TEST(Clock, RealPauseIsNeverShorterThanAsked) {
    const auto checkPauses = [] {
        for (const uint64_t us : {0u, 1u, 20u, 49u, 50u, 51u, 100u, 999u, 1000u, 2000u, 2001u, 2500u}) {
            for (int i = 0; i < 5; ++i) {
                const auto start = std::chrono::steady_clock::now();
                platform::Clock::sleepUs(us);
                const auto elapsed = std::chrono::steady_clock::now() - start;
                EXPECT_GE(elapsed, std::chrono::microseconds(us)) << us << " us asked";
            }
        }
    };
    checkPauses();
    std::thread transferring([&checkPauses] {
        platform::Clock::tightenTimerSlack();
        checkPauses();
    });
    transferring.join();
}
