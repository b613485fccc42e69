#include "platform/Clock.h"

#include <atomic>
#include <chrono>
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

} // namespace

void Clock::setMode(Mode mode) { state().mode.store(mode); }

Clock::Mode Clock::mode() { return state().mode.load(); }

void Clock::sleepMs(uint32_t ms) { sleepUs(uint64_t{ms} * 1000); }

void Clock::sleepUs(uint64_t us) {
    if (isVirtual()) {
        state().virtualUs.fetch_add(us);
        // Other threads waiting on the simulated time get a chance to run.
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

uint32_t Clock::tickCountMs() { return static_cast<uint32_t>(nowUs() / 1000); }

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

void Clock::setVirtualNowUs(uint64_t us) { state().virtualUs.store(us); }

VirtualTimeScope::VirtualTimeScope(uint64_t startUs) : m_previous(Clock::mode()) {
    Clock::setVirtualNowUs(startUs);
    Clock::setMode(Clock::Mode::Virtual);
}

VirtualTimeScope::~VirtualTimeScope() { Clock::setMode(m_previous); }

} // namespace platform
