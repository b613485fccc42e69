#pragma once

#include "winport/WinDefs.h"

#include <cstdint>

namespace winport {

// A counting semaphore with a maximum, as CreateSemaphore makes it. Time-outs follow platform::Clock.
class Semaphore {
public:
    Semaphore(long initialCount, long maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds `count`; refused (false, nothing added) when it would pass the maximum or is not positive.
    bool release(long count = 1, long* previousCount = nullptr);
    // WAIT_OBJECT_0 after taking one unit, or WAIT_TIMEOUT.
    std::uint32_t wait(std::uint32_t timeoutMs = INFINITE_WAIT);
    long count() const;

private:
    long m_count;
    long m_maximum;
};

} // namespace winport
