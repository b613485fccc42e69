#pragma once

#include "d2xx/Backend.h"
#include "sim/AdapterChannel.h"
#include "sim/World.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sim {

// The driver over a simulated world. Install it with d2xx::setBackend(std::make_shared<SimBackend>(
// world)) and keep the world to steer it.
//
// Status values, as the driver gives them:
// - a handle that is not one of this back-end's open ones: FT_INVALID_HANDLE (handles are opaque
//   numbers, never reused, never dereferenced);
// - open: index not in the list FT_DEVICE_NOT_FOUND; interface already open, held by another
//   process or refused by a fault FT_DEVICE_NOT_OPENED;
// - any call on a handle whose adapter was unplugged: FT_IO_ERROR; FT_Close still releases it (FT_OK);
// - read: when fewer bytes than asked are queued it waits the read time-out (Clock::sleepMs, instant
//   in virtual time) and returns what there is with FT_OK. A read time-out of 0 (never set) returns
//   at once: the real driver would wait for ever, which a simulation must not.
// Each write costs World::writeCostUs of simulated time (Clock::advanceUs) before the device takes
// its bytes, and the time the world's writer hold adds after.
//
// Opening by index uses the list of the last FT_CreateDeviceInfoList (the current one before the
// first), so an index never silently reaches a different adapter after a plug or unplug.
class SimBackend : public d2xx::Backend {
public:
    explicit SimBackend(std::shared_ptr<World> world);

    const std::shared_ptr<World>& world() const { return m_world; }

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
    // Finds the open interface of a handle; status FT_INVALID_HANDLE or FT_IO_ERROR when unusable.
    AdapterChannel* lookup(FT_HANDLE handle, FT_STATUS& status) const;
    void recordCall(const AdapterChannel* channel, const char* call, FT_STATUS status);
    FT_STATUS simpleCall(FT_HANDLE handle, const char* call);
    void makeListLocked();

    std::shared_ptr<World> m_world;
    std::vector<std::shared_ptr<AdapterChannel>> m_list;
    std::vector<FT_DEVICE_LIST_INFO_NODE> m_listEntries;
    bool m_listMade = false;
    std::map<uintptr_t, std::shared_ptr<AdapterChannel>> m_handles;
    uintptr_t m_nextHandle = 0x5100;
};

} // namespace sim
