/*
 * A counting semaphore guarded by the process-wide lock: release() adds to the count and wakes
 * waiters, wait() takes one.
 */
#include "winport/Semaphore.h"

#include "SyncCore.h"

#include <algorithm>

namespace winport {

// A maximum below 1 becomes 1, and the start is clamped to it: (5, 3) starts at 3.
Semaphore::Semaphore(long initialCount, long maximumCount)
    : m_count(std::clamp(initialCount, 0L, std::max(maximumCount, 1L))),
      m_maximum(std::max(maximumCount, 1L)) {}

bool Semaphore::release(long count, long* previousCount) {
    auto& core = detail::syncCore();
    {
        const std::lock_guard lock(core.mutex);
        // Compared with the room left, so the sum cannot overflow: at 3 of 5, release(3) changes
        // nothing.
        if (count <= 0 || count > m_maximum - m_count) {
            return false;
        }
        if (previousCount != nullptr) {
            *previousCount = m_count;
        }
        m_count += count;
    }
    // Other objects' waiters share this condition, so waking just one could miss ours.
    core.changed.notify_all();
    return true;
}

std::uint32_t Semaphore::wait(std::uint32_t timeoutMs) {
    std::unique_lock lock(detail::syncCore().mutex);
    if (!detail::waitUntil(lock, timeoutMs, [this] { return m_count > 0; })) {
        return WAIT_TIMEOUT;
    }
    --m_count;
    return WAIT_OBJECT_0;
}

long Semaphore::count() const {
    const std::lock_guard lock(detail::syncCore().mutex);
    return m_count;
}

} // namespace winport
