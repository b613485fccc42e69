#pragma once

#include <cstdint>

namespace platform {

// Every pause and every tick count of velcorlib, the simulator and the program goes through here,
// so tests can run the whole system in virtual time: a sleep then moves the time forward at once,
// and the simulated devices, which compute their state from the time, see it pass.
class Clock {
public:
    enum class Mode { Real, Virtual };

    static void setMode(Mode mode);
    static Mode mode();
    static bool isVirtual() { return mode() == Mode::Virtual; }

    // In real time a pause ends close to its deadline and never before it.
    static void sleepMs(uint32_t ms);
    static void sleepUs(uint64_t us);
    // For the calling thread: the kernel wakes its pauses within a microsecond of their deadline
    // instead of gathering wake-ups over 50 us. Threads whose pace the pause between a transfer's
    // write and its read sets call it when they start.
    static void tightenTimerSlack();

    // Milliseconds, wrapping at 2^32 like the Windows tick count.
    static uint32_t tickCountMs();
    // Monotonic microseconds.
    static uint64_t nowUs();

    // Lets the simulator charge time for work it does (a transfer on the wire). No effect in real time.
    static void advanceUs(uint64_t us);
    // Sets the virtual time; for tests that need a known start.
    static void setVirtualNowUs(uint64_t us);
};

// Switches the process to virtual time for its lifetime (a test fixture member).
class VirtualTimeScope {
public:
    explicit VirtualTimeScope(uint64_t startUs = 1'000'000);
    ~VirtualTimeScope();
    VirtualTimeScope(const VirtualTimeScope&) = delete;
    VirtualTimeScope& operator=(const VirtualTimeScope&) = delete;

private:
    Clock::Mode m_previous;
};

} // namespace platform
