/*
 * Checks events, waits on several events and the semaphore. Timeouts run on virtual time, so a
 * wait that nobody satisfies moves the clock instead of holding up the test. The endless waits are
 * ended by a second thread.
 */
#include "winport/Event.h"
#include "winport/Semaphore.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

using winport::Event;

class Events : public ::testing::Test {
protected:
    // Has to live as long as the test, since the waits and Clock::nowUs rely on the virtual clock.
    platform::VirtualTimeScope time;
};

TEST_F(Events, AutoResetIsConsumedManualResetStays) {
    Event autoEvent(Event::Reset::Auto, true);
    Event manual(Event::Reset::Manual, true);
    EXPECT_EQ(winport::WAIT_OBJECT_0, autoEvent.wait(0));
    EXPECT_FALSE(autoEvent.isSet());
    EXPECT_EQ(winport::WAIT_OBJECT_0, manual.wait(0));
    EXPECT_EQ(winport::WAIT_OBJECT_0, manual.wait(0));
    manual.reset();
    EXPECT_EQ(winport::WAIT_TIMEOUT, manual.wait(0));
}

TEST_F(Events, WaitForAnyGivesTheLowestSignalledIndex) {
    Event a;
    Event b;
    Event c;
    const std::array<Event*, 3> events = {&a, &b, &c};
    b.set();
    c.set();
    // Only the reported event is consumed: b is reset by this wait, c stays set and is found by
    // the next.
    EXPECT_EQ(winport::WAIT_OBJECT_0 + 1, winport::waitForAny(events, 0));
    EXPECT_EQ(winport::WAIT_OBJECT_0 + 2, winport::waitForAny(events, 0));
}

TEST_F(Events, UnsatisfiedWaitLetsVirtualTimePassAndTimesOut) {
    Event a;
    const std::array<Event*, 1> events = {&a};
    const uint64_t before = platform::Clock::nowUs();
    EXPECT_EQ(winport::WAIT_TIMEOUT, winport::waitForAny(events, 250));
    // The timeout is in milliseconds and the clock in microseconds: 250 ms are 250'000 us.
    EXPECT_EQ(before + 250'000, platform::Clock::nowUs());
}

TEST_F(Events, MalformedWaitsFail) {
    Event a;
    const std::array<Event*, 2> withNull = {&a, nullptr};
    // One entry too many and none of them null, so only the count can make the wait fail.
    std::array<Event*, winport::MAXIMUM_WAIT_OBJECTS + 1> tooMany{};
    tooMany.fill(&a);
    EXPECT_EQ(winport::WAIT_FAILED, winport::waitForAny({}, 0));
    EXPECT_EQ(winport::WAIT_FAILED, winport::waitForAny(withNull, 0));
    EXPECT_EQ(winport::WAIT_FAILED, winport::waitForAny(tooMany, 0));
}

TEST_F(Events, EndlessWaitWakesWhenAnotherThreadSets) {
    Event a;
    Event b;
    const std::array<Event*, 2> events = {&a, &b};
    std::thread setter([&b] { b.set(); });
    // The result is the same whether b is set before or after the wait begins.
    EXPECT_EQ(winport::WAIT_OBJECT_0 + 1, winport::waitForAny(events, winport::INFINITE_WAIT));
    setter.join();
}

TEST_F(Events, SemaphoreCountsUpToItsMaximum) {
    winport::Semaphore semaphore(1, 2);
    long previous = -1;
    EXPECT_TRUE(semaphore.release(1, &previous));
    EXPECT_EQ(1, previous);
    // The count is already at its maximum of 2. A refused release adds nothing, so exactly two
    // waits succeed below.
    EXPECT_FALSE(semaphore.release(1));
    EXPECT_FALSE(semaphore.release(0));
    EXPECT_EQ(winport::WAIT_OBJECT_0, semaphore.wait(0));
    EXPECT_EQ(winport::WAIT_OBJECT_0, semaphore.wait(0));
    EXPECT_EQ(winport::WAIT_TIMEOUT, semaphore.wait(10));
    std::thread releaser([&semaphore] { semaphore.release(); });
    EXPECT_EQ(winport::WAIT_OBJECT_0, semaphore.wait());
    releaser.join();
}

} // namespace
