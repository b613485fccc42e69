/*
 * Implements events whose flags are all guarded by one shared mutex and announced through one
 * condition variable, which lets a thread wait on several at once. Setting an event wakes every
 * waiter, and each then tests its own events again under the lock. A wait on a single event is a
 * wait on a span of one.
 */
#include "winport/Event.h"

#include "SyncCore.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace winport {

namespace detail {

SyncCore& syncCore() {
    static SyncCore core;
    return core;
}

bool waitUntil(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, const std::function<bool()>& ready) {
    if (ready()) {
        return true;
    }
    SyncCore& core = syncCore();
    if (timeoutMs == INFINITE_WAIT) {
        core.changed.wait(lock, ready);
        return true;
    }
    // On a virtual clock the time-out has to pass through sleepMs. The lock is let go meanwhile so
    // that others can signal, and the condition is tested once at the end.
    if (platform::Clock::isVirtual()) {
        lock.unlock();
        platform::Clock::sleepMs(timeoutMs);
        lock.lock();
        return ready();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return core.changed.wait_until(lock, deadline, ready);
}

} // namespace detail

Event::Event(Reset reset, bool initiallySet) : m_manual(reset == Reset::Manual), m_signalled(initiallySet) {}

void Event::set() {
    auto& core = detail::syncCore();
    {
        const std::lock_guard lock(core.mutex);
        m_signalled = true;
    }
    core.changed.notify_all();
}

void Event::reset() {
    const std::lock_guard lock(detail::syncCore().mutex);
    m_signalled = false;
}

bool Event::isSet() const {
    const std::lock_guard lock(detail::syncCore().mutex);
    return m_signalled;
}

std::uint32_t Event::wait(std::uint32_t timeoutMs) {
    Event* self = this;
    return waitForAny(std::span<Event* const>(&self, 1), timeoutMs);
}

std::uint32_t waitForAny(std::span<Event* const> events, std::uint32_t timeoutMs) {
    if (events.empty() || events.size() > MAXIMUM_WAIT_OBJECTS ||
        std::any_of(events.begin(), events.end(), [](const Event* e) { return e == nullptr; })) {
        return WAIT_FAILED;
    }
    std::unique_lock lock(detail::syncCore().mutex);
    const auto firstSignalled = [&] {
        return std::find_if(events.begin(), events.end(), [](const Event* e) { return e->m_signalled; });
    };
    if (!detail::waitUntil(lock, timeoutMs, [&] { return firstSignalled() != events.end(); })) {
        return WAIT_TIMEOUT;
    }
    // The lowest index wins: with events 1 and 2 set, the result is WAIT_OBJECT_0 + 1 and event 2
    // stays set.
    const auto it = firstSignalled();
    Event* event = *it;
    // Cleared under the same lock that saw it set, so one signal of an auto-reset event lets one
    // waiter through.
    if (!event->m_manual) {
        event->m_signalled = false;
    }
    return WAIT_OBJECT_0 + static_cast<std::uint32_t>(it - events.begin());
}

} // namespace winport
