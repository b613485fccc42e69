#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace winport::detail {

// One lock and one condition for every event and semaphore of the process: a waiter on several
// objects then needs no registration with each of them, and the objects stay cheap.
struct SyncCore {
    std::mutex mutex;
    std::condition_variable changed;
};

SyncCore& syncCore();

// Waits under `lock` until `ready` holds or `timeoutMs` passes. In virtual time nobody else moves the
// clock, so a wait that is not satisfied at once lets the time pass and looks once more; an endless
// wait still blocks until another thread signals. Returns whether `ready` held.
bool waitUntil(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, const std::function<bool()>& ready);

} // namespace winport::detail
