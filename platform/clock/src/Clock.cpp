#include "platform/Clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

namespace platform {
namespace {

struct ClockState {
    std::atomic<Clock::Mode> mode{Clock::Mode::Real};
    std::atomic<uint64_t> virtualUs{0};
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& state() {
    static ClockState s;
    return s;
}

// The kernel wakes a sleeper some tens of microseconds after its deadline; the last stretch of a
// pause is spun instead, at most this long and never more than a twentieth of the pause, so a
// 2 ms pause ends within a few microseconds of its deadline and short polling pauses stay sleeps.
constexpr int64_t kMaxSpinNs = 50'000;
constexpr int64_t kSpinShareOfPause = 20;
// What the threads that transfer ask the kernel for instead of its default 50 us.
constexpr unsigned long kTightTimerSlackNs = 1'000;

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Absolute, so the time spent before the call and after a signal does not lengthen the pause.
void sleepUntilNs(int64_t deadlineNs) {
    const timespec deadline{static_cast<time_t>(deadlineNs / 1'000'000'000),
                            static_cast<long>(deadlineNs % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void spinUntilNs(int64_t deadlineNs) {
    while (monotonicNs() < deadlineNs) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

void sleepRealUs(uint64_t us) {
    // Decades; only keeps the deadline's arithmetic from overflowing.
    constexpr uint64_t kLongestPauseUs = uint64_t{std::numeric_limits<int64_t>::max() / 4 / 1000};
    const int64_t pauseNs = static_cast<int64_t>(std::min(us, kLongestPauseUs)) * 1000;
    const int64_t deadlineNs = monotonicNs() + pauseNs;
    const int64_t spinNs = std::min(kMaxSpinNs, pauseNs / kSpinShareOfPause);
    if (pauseNs > spinNs) {
        sleepUntilNs(deadlineNs - spinNs);
    }
    spinUntilNs(deadlineNs);
}

} // namespace

void Clock::setMode(Mode mode) {
    state().mode.store(mode);
}

Clock::Mode Clock::mode() {
    return state().mode.load();
}

void Clock::sleepMs(uint32_t ms) {
    sleepUs(uint64_t{ms} * 1000);
}

void Clock::sleepUs(uint64_t us) {
    if (isVirtual()) {
        state().virtualUs.fetch_add(us);
        // Other threads waiting on the simulated time get a chance to run.
        std::this_thread::yield();
        return;
    }
    sleepRealUs(us);
}

void Clock::tightenTimerSlack() {
    prctl(PR_SET_TIMERSLACK, kTightTimerSlackNs);
}

uint32_t Clock::tickCountMs() {
    return static_cast<uint32_t>(nowUs() / 1000);
}

uint64_t Clock::nowUs() {
    if (isVirtual()) {
        return state().virtualUs.load();
    }
    auto elapsed = std::chrono::steady_clock::now() - state().realStart;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::advanceUs(uint64_t us) {
    if (isVirtual()) {
        state().virtualUs.fetch_add(us);
    }
}

void Clock::setVirtualNowUs(uint64_t us) {
    state().virtualUs.store(us);
}

VirtualTimeScope::VirtualTimeScope(uint64_t startUs) : m_previous(Clock::mode()) {
    Clock::setVirtualNowUs(startUs);
    Clock::setMode(Clock::Mode::Virtual);
}

VirtualTimeScope::~VirtualTimeScope() {
    Clock::setMode(m_previous);
}

} // namespace platform
