#include "platform/Clock.h"

#include <gtest/gtest.h>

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
