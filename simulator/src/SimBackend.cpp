/*
 * Answers the FT_ driver calls from simulated adapter channels held by a World instead of from USB
 * hardware. A call takes the world's mutex, turns its handle into a channel through lookup(), acts
 * on that channel's engine and records its name and status in the event log. Bytes written go
 * straight into the engine, whose replies queue there until read() collects them. The handle table
 * and the device list share ownership of channels, so a channel outlives its adapter's removal and
 * can still report that it is gone.
 */
#include "sim/SimBackend.h"

#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace sim {
namespace {

// Handles are counter values dressed up as pointers, so the table is keyed by the number and a
// handle is not dereferenced.
uintptr_t key(FT_HANDLE handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

SimBackend::SimBackend(std::shared_ptr<World> world) : m_world(std::move(world)) {}

// Needs the world's mutex held by the caller. A null channel, as after an invalid handle or for a
// list call, is logged under the source "usb".
void SimBackend::recordCall(const AdapterChannel* channel, const char* call, FT_STATUS status) {
    EventLog& log = m_world->log();
    if (!log.enabled()) {
        return;
    }
    // Two calls a transfer: the text is put together without allocating.
    std::array<char, 64> text{};
    std::string_view name(call);
    // Cuts the name to 40 of the 64 characters. The 24 left hold the space and up to 23 digits,
    // more than any status needs, so to_chars cannot run out of room.
    name = name.substr(0, text.size() - 24);
    auto* out = std::copy(name.begin(), name.end(), text.begin());
    *out++ = ' ';
    out = std::to_chars(out, text.data() + text.size(), status).ptr;
    log.record(channel != nullptr ? std::string_view(channel->logSource()) : std::string_view("usb"), "call",
               {}, std::string_view(text.data(), static_cast<std::size_t>(out - text.data())));
}

// Needs the mutex held, and the raw pointer is good just as long as it stays held: afterwards
// another thread may close the handle and drop the table's reference. An unknown handle gives
// FT_INVALID_HANDLE, while an open handle whose channel has gone gives FT_IO_ERROR.
AdapterChannel* SimBackend::lookup(FT_HANDLE handle, FT_STATUS& status) const {
    auto it = m_handles.find(key(handle));
    if (it == m_handles.end()) {
        status = FT_INVALID_HANDLE;
        return nullptr;
    }
    if (!it->second->present()) {
        status = FT_IO_ERROR;
        return nullptr;
    }
    status = FT_OK;
    return it->second.get();
}

// Takes a snapshot of channels and their entries in the same order, so one index fits both
// vectors. Later plugging or unplugging does not shift the indices until the list is made again.
void SimBackend::makeListLocked() {
    m_list = m_world->presentChannelsLocked();
    m_listEntries.clear();
    for (const auto& channel : m_list) {
        m_listEntries.push_back(channel->listEntry());
    }
    m_listMade = true;
}

FT_STATUS SimBackend::createDeviceInfoList(DWORD& numDevs) {
    std::lock_guard lock(m_world->mutex());
    makeListLocked();
    numDevs = static_cast<DWORD>(m_list.size());
    recordCall(nullptr, "FT_CreateDeviceInfoList", FT_OK);
    return FT_OK;
}

FT_STATUS SimBackend::getDeviceInfoList(std::span<FT_DEVICE_LIST_INFO_NODE> dest, DWORD& numDevs) {
    std::lock_guard lock(m_world->mutex());
    if (!m_listMade) {
        makeListLocked();
    }
    // numDevs reports the entries copied, not those that exist: room for 1 with 3 in the list
    // gives 1.
    std::size_t n = std::min(dest.size(), m_listEntries.size());
    std::copy_n(m_listEntries.begin(), n, dest.begin());
    numDevs = static_cast<DWORD>(n);
    recordCall(nullptr, "FT_GetDeviceInfoList", FT_OK);
    return FT_OK;
}

FT_STATUS SimBackend::getDeviceInfoDetail(DWORD index, FT_DEVICE_LIST_INFO_NODE& node) {
    std::lock_guard lock(m_world->mutex());
    // This call does not make a list itself, so before the first one every index is out of range.
    // On failure the node is left as it was.
    FT_STATUS status = index < m_listEntries.size() ? FT_OK : FT_DEVICE_NOT_FOUND;
    if (status == FT_OK) {
        node = m_listEntries[index];
    }
    recordCall(nullptr, "FT_GetDeviceInfoDetail", status);
    return status;
}

FT_STATUS SimBackend::open(int index, FT_HANDLE& handle) {
    std::lock_guard lock(m_world->mutex());
    std::vector<std::shared_ptr<AdapterChannel>> current;
    if (!m_listMade) {
        // Without a list made earlier, the index counts through the channels present now, and this
        // temporary snapshot is not kept for later calls.
        current = m_world->presentChannelsLocked();
    }
    const auto& list = m_listMade ? m_list : current;
    // A listed channel may have been unplugged since the snapshot; it keeps its place in the list,
    // so presence has to be checked as well as range.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() ||
        !list[static_cast<std::size_t>(index)]->present()) {
        recordCall(nullptr, "FT_Open", FT_DEVICE_NOT_FOUND);
        return FT_DEVICE_NOT_FOUND;
    }
    const std::shared_ptr<AdapterChannel>& channel = list[static_cast<std::size_t>(index)];
    // The order matters: takeOpenRefusal() is reached only if the channel is neither open nor held
    // elsewhere, so an attempt that fails for those reasons does not touch the injected refusals.
    if (channel->isOpen() || channel->setup().heldElsewhere || channel->faults().takeOpenRefusal()) {
        recordCall(channel.get(), "FT_Open", FT_DEVICE_NOT_OPENED);
        return FT_DEVICE_NOT_OPENED;
    }
    handle = reinterpret_cast<FT_HANDLE>(m_nextHandle++);
    m_handles.emplace(key(handle), channel);
    channel->setHandle(handle);
    channel->setReadTimeoutMs(0);
    // A new session starts without the bit mode, engine state or read time-out that the last user
    // of the channel left behind.
    channel->engine().setBitMode(0, FT_BITMODE_RESET);
    channel->engine().reset();
    recordCall(channel.get(), "FT_Open", FT_OK);
    return FT_OK;
}

// Looks in the table directly rather than through lookup(), so the handle of an unplugged adapter
// can still be closed and gives FT_OK.
FT_STATUS SimBackend::close(FT_HANDLE handle) {
    std::lock_guard lock(m_world->mutex());
    auto it = m_handles.find(key(handle));
    if (it == m_handles.end()) {
        recordCall(nullptr, "FT_Close", FT_INVALID_HANDLE);
        return FT_INVALID_HANDLE;
    }
    // Copied before the erase, which destroys the table's reference and may be releasing the last
    // other owner.
    std::shared_ptr<AdapterChannel> channel = it->second;
    m_handles.erase(it);
    channel->setHandle(nullptr);
    channel->engine().setBitMode(0, FT_BITMODE_RESET);
    recordCall(channel.get(), "FT_Close", FT_OK);
    return FT_OK;
}

// Shared part of the calls that need just a valid handle: it checks and records but does not lock,
// so the caller must hold the mutex.
FT_STATUS SimBackend::simpleCall(FT_HANDLE handle, const char* call) {
    FT_STATUS status = FT_OK;
    AdapterChannel* channel = lookup(handle, status);
    recordCall(channel, call, status);
    return status;
}

FT_STATUS SimBackend::resetDevice(FT_HANDLE handle) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = simpleCall(handle, "FT_ResetDevice");
    if (status == FT_OK) {
        // The second lookup cannot return null, because the mutex has been held since simpleCall()
        // found the channel.
        lookup(handle, status)->engine().reset();
    }
    return status;
}

FT_STATUS SimBackend::purge(FT_HANDLE handle, ULONG mask) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = simpleCall(handle, "FT_Purge");
    if (status == FT_OK && (mask & FT_PURGE_RX) != 0) {
        // Writes reach the engine at once, so there is never a transmit queue to purge.
        lookup(handle, status)->engine().purgeReceive();
    }
    return status;
}

FT_STATUS SimBackend::setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG /*writeMs*/) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = simpleCall(handle, "FT_SetTimeouts");
    if (status == FT_OK) {
        lookup(handle, status)->setReadTimeoutMs(readMs);
    }
    return status;
}

// The value is ignored; the call merely checks the handle and leaves a trace in the log.
FT_STATUS SimBackend::setLatencyTimer(FT_HANDLE handle, UCHAR /*ms*/) {
    std::lock_guard lock(m_world->mutex());
    return simpleCall(handle, "FT_SetLatencyTimer");
}

FT_STATUS SimBackend::setUsbParameters(FT_HANDLE handle, ULONG /*inSize*/, ULONG /*outSize*/) {
    std::lock_guard lock(m_world->mutex());
    return simpleCall(handle, "FT_SetUSBParameters");
}

FT_STATUS SimBackend::setFlowControl(FT_HANDLE handle, USHORT /*mode*/, UCHAR /*xon*/, UCHAR /*xoff*/) {
    std::lock_guard lock(m_world->mutex());
    return simpleCall(handle, "FT_SetFlowControl");
}

FT_STATUS SimBackend::setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = simpleCall(handle, "FT_SetBitMode");
    if (status == FT_OK) {
        lookup(handle, status)->engine().setBitMode(mask, mode);
    }
    return status;
}

FT_STATUS SimBackend::write(FT_HANDLE handle, std::span<const uint8_t> data, DWORD& written) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = FT_OK;
    AdapterChannel* channel = lookup(handle, status);
    if (channel == nullptr) {
        recordCall(nullptr, "FT_Write", status);
        return status;
    }
    // The write is counted before its verdict is known, so writes that fail also advance the count
    // on which faults are decided.
    WriteVerdict verdict = channel->faults().onWrite(channel->countWrite());
    if (verdict.vanishBefore) {
        // The channel pointer stays valid after this, since the handle table still owns the
        // channel.
        m_world->unplugLocked(channel->adapterId());
        status = FT_IO_ERROR;
    } else if (verdict.fail) {
        status = verdict.status;
    }
    recordCall(channel, "FT_Write", status);
    // A failed write returns before the engine sees any data, and written keeps its old value.
    if (status != FT_OK) {
        return status;
    }
    platform::Clock::advanceUs(m_world->writeCostUsLocked() + verdict.delayUs);
    EventLog& log = m_world->log();
    if (log.enabled()) {
        log.record(channel->logSource(), "write", data);
    }
    MpsseEngine& engine = channel->engine();
    // Replies from earlier writes may still be queued, so the level before this write is needed to
    // tell which bytes it produced.
    std::size_t before = engine.available();
    engine.write(data);
    platform::Clock::advanceUs(m_world->writerHoldUsLocked());
    written = static_cast<DWORD>(data.size());
    if (verdict.trimReply) {
        // With 10 bytes queued before and 18 after, 8 were produced; keepBytes 3 then drops the
        // newest 5 and leaves 13. The two minimums keep the unsigned subtractions from wrapping
        // when the queue shrank or keepBytes exceeds what was produced.
        std::size_t produced = engine.available() - std::min(before, engine.available());
        engine.dropNewest(produced - std::min<std::size_t>(verdict.keepBytes, produced));
    }
    // This write still reports FT_OK; the loss of the adapter shows in the calls that follow.
    if (verdict.vanishAfter) {
        m_world->unplugLocked(channel->adapterId());
    }
    return FT_OK;
}

FT_STATUS SimBackend::read(FT_HANDLE handle, std::span<uint8_t> data, DWORD& returned) {
    std::unique_lock lock(m_world->mutex());
    FT_STATUS status = FT_OK;
    AdapterChannel* channel = lookup(handle, status);
    if (channel != nullptr && channel->engine().available() < data.size()) {
        // The driver waits for the rest until the time-out runs out (a time-out of 0 does not
        // wait here: a simulated read must never hang a test).
        uint32_t timeoutMs = channel->readTimeoutMs();
        // The mutex is released for the sleep so that other threads can write, close or unplug
        // meanwhile. The sleep lasts the whole time-out even if the bytes arrive early.
        lock.unlock();
        platform::Clock::sleepMs(timeoutMs);
        lock.lock();
        // The handle may have been closed or the adapter removed during the sleep, so the old
        // pointer must not be used again.
        channel = lookup(handle, status);
    }
    if (channel != nullptr) {
        // A short read is no error: whatever is queued is handed over with FT_OK, and returned
        // tells how much that was.
        returned = static_cast<DWORD>(channel->engine().read(data));
    }
    recordCall(channel, "FT_Read", status);
    return status;
}

FT_STATUS SimBackend::getQueueStatus(FT_HANDLE handle, DWORD& rxBytes) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = FT_OK;
    AdapterChannel* channel = lookup(handle, status);
    if (channel != nullptr) {
        rxBytes = static_cast<DWORD>(channel->engine().available());
    }
    recordCall(channel, "FT_GetQueueStatus", status);
    return status;
}

FT_STATUS SimBackend::getStatus(FT_HANDLE handle, DWORD& rxBytes, DWORD& txBytes, DWORD& events) {
    std::lock_guard lock(m_world->mutex());
    FT_STATUS status = FT_OK;
    AdapterChannel* channel = lookup(handle, status);
    if (channel != nullptr) {
        rxBytes = static_cast<DWORD>(channel->engine().available());
        txBytes = 0;
        events = 0;
    }
    recordCall(channel, "FT_GetStatus", status);
    return status;
}

} // namespace sim
