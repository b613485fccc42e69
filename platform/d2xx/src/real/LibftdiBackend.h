#pragma once

#include "OpenChannel.h"
#include "UsbDeviceScanner.h"
#include "d2xx/Backend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace d2xx {

// The driver API on real adapters through libftdi1.
//
// Handles are opaque numbers handed out once and never reused, so a stale or foreign handle is
// looked up, not followed: it gives FT_INVALID_HANDLE. The device list may be rebuilt on one
// thread while another transfers; each open channel serialises its own calls.
class LibftdiBackend final : public Backend {
public:
    LibftdiBackend() = default;
    // Closes what is still open, so the kernel's serial driver gets its interfaces back.
    ~LibftdiBackend() override;
    LibftdiBackend(const LibftdiBackend&) = delete;
    LibftdiBackend& operator=(const LibftdiBackend&) = delete;

    FT_STATUS createDeviceInfoList(DWORD& numDevs) override;
    FT_STATUS getDeviceInfoList(std::span<FT_DEVICE_LIST_INFO_NODE> dest, DWORD& numDevs) override;
    FT_STATUS getDeviceInfoDetail(DWORD index, FT_DEVICE_LIST_INFO_NODE& node) override;
    FT_STATUS open(int index, FT_HANDLE& handle) override;
    FT_STATUS close(FT_HANDLE handle) override;
    FT_STATUS resetDevice(FT_HANDLE handle) override;
    FT_STATUS purge(FT_HANDLE handle, ULONG mask) override;
    FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) override;
    FT_STATUS setLatencyTimer(FT_HANDLE handle, UCHAR ms) override;
    FT_STATUS setUsbParameters(FT_HANDLE handle, ULONG inSize, ULONG outSize) override;
    FT_STATUS setFlowControl(FT_HANDLE handle, USHORT mode, UCHAR xon, UCHAR xoff) override;
    FT_STATUS setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) override;
    FT_STATUS write(FT_HANDLE handle, std::span<const uint8_t> data, DWORD& written) override;
    FT_STATUS read(FT_HANDLE handle, std::span<uint8_t> data, DWORD& returned) override;
    FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD& rxBytes) override;
    FT_STATUS getStatus(FT_HANDLE handle, DWORD& rxBytes, DWORD& txBytes, DWORD& events) override;

private:
    std::shared_ptr<OpenChannel> find(FT_HANDLE handle) const;
    // The entry for an open, or nothing when the index is outside the list. Scans first when no
    // list has been made yet, as the driver opens by index without one.
    std::optional<ListedChannel> listedChannel(int index);
    // The list's open flags and handles as they are now.
    void markOpen(std::vector<ListedChannel>& channels) const;

    std::mutex m_listMutex; // guards m_scanner, m_list, m_listMade
    UsbDeviceScanner m_scanner;
    std::vector<ListedChannel> m_list;
    bool m_listMade = false;

    std::mutex m_openCloseMutex;       // one open or close at a time, so an interface is opened once
    mutable std::mutex m_handlesMutex; // guards m_open and m_nextHandle
    std::map<uintptr_t, std::shared_ptr<OpenChannel>> m_open;
    uintptr_t m_nextHandle = 0x4E580001;
};

} // namespace d2xx
