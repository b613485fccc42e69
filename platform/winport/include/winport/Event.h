#pragma once

#include "winport/WinDefs.h"

#include <cstdint>
#include <span>

namespace winport {

// An auto-reset or manual-reset event. Time-outs follow platform::Clock, so in virtual time a wait
// that nobody satisfies ends at once with the time moved on.
class Event {
public:
    enum class Reset { Auto, Manual };

    explicit Event(Reset reset = Reset::Auto, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // WAIT_OBJECT_0 or WAIT_TIMEOUT.
    std::uint32_t wait(std::uint32_t timeoutMs = INFINITE_WAIT);

private:
    friend std::uint32_t waitForAny(std::span<Event* const> events, std::uint32_t timeoutMs);

    bool m_manual;
    bool m_signalled;
};

// WaitForMultipleObjects with "wait for any": WAIT_OBJECT_0 + the lowest index of a signalled event
// (an auto-reset event is consumed), WAIT_TIMEOUT, or WAIT_FAILED for no events, more than
// MAXIMUM_WAIT_OBJECTS or a null entry.
std::uint32_t waitForAny(std::span<Event* const> events, std::uint32_t timeoutMs);

} // namespace winport
