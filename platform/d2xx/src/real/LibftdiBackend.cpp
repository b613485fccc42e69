/*
 * Keeps a scanned list of channels and a map from handle numbers to open channels, and sends each
 * driver call to the channel behind its handle. An open takes its entry from the list by index,
 * opens the channel at that location and stores it under a new number, which the other calls look
 * up. Locks are taken in the order open/close, list, handles, so code holding the handles lock
 * must not go for either of the others. The handles lock covers work on the map, not device
 * traffic.
 */
#include "LibftdiBackend.h"

#include <algorithm>

namespace d2xx {
namespace {

uintptr_t handleKey(FT_HANDLE handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

FT_HANDLE handleOf(uintptr_t key) {
    return reinterpret_cast<FT_HANDLE>(key);
}

} // namespace

// Takes no lock, so no other thread may still be using the back-end when it is destroyed.
LibftdiBackend::~LibftdiBackend() {
    for (auto& [key, channel] : m_open) {
        channel->close();
    }
}

FT_STATUS LibftdiBackend::createDeviceInfoList(DWORD& numDevs) {
    std::lock_guard lock(m_listMutex);
    // Replaces the list as a whole, so an index from an earlier list may name another channel
    // afterwards.
    m_list = m_scanner.scan();
    m_listMade = true;
    markOpen(m_list);
    numDevs = static_cast<DWORD>(m_list.size());
    return FT_OK;
}

FT_STATUS LibftdiBackend::getDeviceInfoList(std::span<FT_DEVICE_LIST_INFO_NODE> dest, DWORD& numDevs) {
    std::lock_guard lock(m_listMutex);
    // Channels may have been opened or closed since the scan, so the flags are refreshed on each
    // query, without scanning again.
    markOpen(m_list);
    // With 1 slot and 2 channels, one entry is copied and numDevs becomes 1, not the total. Before
    // any scan the list is empty and the count is 0.
    size_t count = std::min(dest.size(), m_list.size());
    std::transform(m_list.begin(), m_list.begin() + static_cast<std::ptrdiff_t>(count), dest.begin(),
                   [](const ListedChannel& channel) { return channel.node; });
    numDevs = static_cast<DWORD>(count);
    return FT_OK;
}

FT_STATUS LibftdiBackend::getDeviceInfoDetail(DWORD index, FT_DEVICE_LIST_INFO_NODE& node) {
    std::lock_guard lock(m_listMutex);
    if (index >= m_list.size()) {
        return FT_DEVICE_NOT_FOUND;
    }
    markOpen(m_list);
    node = m_list[index].node;
    return FT_OK;
}

FT_STATUS LibftdiBackend::open(int index, FT_HANDLE& handle) {
    handle = nullptr;
    std::lock_guard openLock(m_openCloseMutex);
    // A copy, so a list rebuilt on another thread does not change the entry during the open.
    std::optional<ListedChannel> entry = listedChannel(index);
    if (!entry) {
        return FT_DEVICE_NOT_FOUND;
    }
    {
        // Released before the channel is opened, so calls on other channels can go on meanwhile.
        // m_openCloseMutex keeps the result of this check valid until the new channel is in the
        // map.
        std::lock_guard lock(m_handlesMutex);
        // Compared by location, because a new scan can move a channel to another index.
        bool taken = std::any_of(m_open.begin(), m_open.end(), [&entry](const auto& open) {
            return open.second->location() == entry->location;
        });
        if (taken) {
            return FT_DEVICE_NOT_OPENED;
        }
    }
    auto channel = std::make_shared<OpenChannel>(entry->location);
    FT_STATUS status = channel->open();
    if (status != FT_OK) {
        return status;
    }
    // Reached only after a successful open, so a failed attempt leaves nothing in the map and uses
    // up no number.
    std::lock_guard lock(m_handlesMutex);
    uintptr_t key = m_nextHandle++;
    m_open.emplace(key, std::move(channel));
    handle = handleOf(key);
    return FT_OK;
}

FT_STATUS LibftdiBackend::close(FT_HANDLE handle) {
    // Held until the channel has closed, so an open of the same location waits instead of meeting
    // an interface still in use.
    std::lock_guard openLock(m_openCloseMutex);
    std::shared_ptr<OpenChannel> channel;
    {
        std::lock_guard lock(m_handlesMutex);
        auto found = m_open.find(handleKey(handle));
        if (found == m_open.end()) {
            return FT_INVALID_HANDLE;
        }
        // Taking the channel out of the map first makes new calls with this handle fail at once.
        channel = std::move(found->second);
        m_open.erase(found);
    }
    // A transfer still running on another thread holds the channel; close waits for it.
    return channel->close();
}

FT_STATUS LibftdiBackend::resetDevice(FT_HANDLE handle) {
    // The calls below follow the same pattern: find returns its own shared_ptr, so the channel
    // stays alive for this call even if another thread closes the handle meanwhile.
    auto channel = find(handle);
    return channel ? channel->reset() : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::purge(FT_HANDLE handle, ULONG mask) {
    auto channel = find(handle);
    return channel ? channel->purge(mask) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) {
    auto channel = find(handle);
    return channel ? channel->setTimeouts(readMs, writeMs) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::setLatencyTimer(FT_HANDLE handle, UCHAR ms) {
    auto channel = find(handle);
    return channel ? channel->setLatencyTimer(ms) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::setUsbParameters(FT_HANDLE handle, ULONG inSize, ULONG outSize) {
    auto channel = find(handle);
    return channel ? channel->setUsbParameters(inSize, outSize) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::setFlowControl(FT_HANDLE handle, USHORT mode, UCHAR xon, UCHAR xoff) {
    auto channel = find(handle);
    return channel ? channel->setFlowControl(mode, xon, xoff) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) {
    auto channel = find(handle);
    return channel ? channel->setBitMode(mask, mode) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::write(FT_HANDLE handle, std::span<const uint8_t> data, DWORD& written) {
    // Cleared before the lookup, so an invalid handle also reports zero bytes.
    written = 0;
    auto channel = find(handle);
    return channel ? channel->write(data, written) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::read(FT_HANDLE handle, std::span<uint8_t> data, DWORD& returned) {
    returned = 0;
    auto channel = find(handle);
    return channel ? channel->read(data, returned) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::getQueueStatus(FT_HANDLE handle, DWORD& rxBytes) {
    auto channel = find(handle);
    return channel ? channel->getQueueStatus(rxBytes) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::getStatus(FT_HANDLE handle, DWORD& rxBytes, DWORD& txBytes, DWORD& events) {
    // Writes complete before they return, so nothing waits to be sent; no events are reported.
    txBytes = 0;
    events = 0;
    return getQueueStatus(handle, rxBytes);
}

std::shared_ptr<OpenChannel> LibftdiBackend::find(FT_HANDLE handle) const {
    std::lock_guard lock(m_handlesMutex);
    auto found = m_open.find(handleKey(handle));
    return found != m_open.end() ? found->second : nullptr;
}

std::optional<ListedChannel> LibftdiBackend::listedChannel(int index) {
    std::lock_guard lock(m_listMutex);
    // A flag rather than a test for an empty list, because a scan that found nothing still counts:
    // later opens then fail until createDeviceInfoList scans again.
    if (!m_listMade) {
        m_list = m_scanner.scan();
        m_listMade = true;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_list.size()) {
        return std::nullopt;
    }
    return m_list[static_cast<size_t>(index)];
}

void LibftdiBackend::markOpen(std::vector<ListedChannel>& channels) const {
    std::lock_guard lock(m_handlesMutex);
    for (ListedChannel& channel : channels) {
        auto open = std::find_if(m_open.begin(), m_open.end(), [&channel](const auto& entry) {
            return entry.second->location() == channel.location;
        });
        bool isOpen = open != m_open.end();
        // Sets or clears the opened bit alone: a high-speed channel's flags go from 2 to 3 while
        // it is open and back to 2 after the close.
        channel.node.Flags =
            isOpen ? (channel.node.Flags | FT_FLAGS_OPENED) : (channel.node.Flags & ~ULONG{FT_FLAGS_OPENED});
        channel.node.ftHandle = isOpen ? handleOf(open->first) : nullptr;
    }
}

} // namespace d2xx
