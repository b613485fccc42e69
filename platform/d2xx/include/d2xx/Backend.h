#pragma once

#include "d2xx/d2xx.h"

#include <cstdint>
#include <memory>
#include <span>

namespace d2xx {

// One implementation of the driver: real adapters or the simulator. The FT_* functions check
// their pointer arguments and reject a NULL handle before they get here; a back-end checks that a
// handle it is given is one of its own open ones and answers FT_INVALID_HANDLE otherwise.
class Backend {
public:
    virtual ~Backend() = default;

    virtual FT_STATUS createDeviceInfoList(DWORD& numDevs) = 0;
    // Fills at most dest.size() entries of the list made by the last createDeviceInfoList.
    virtual FT_STATUS getDeviceInfoList(std::span<FT_DEVICE_LIST_INFO_NODE> dest, DWORD& numDevs) = 0;
    virtual FT_STATUS getDeviceInfoDetail(DWORD index, FT_DEVICE_LIST_INFO_NODE& node) = 0;
    virtual FT_STATUS open(int index, FT_HANDLE& handle) = 0;
    virtual FT_STATUS close(FT_HANDLE handle) = 0;
    virtual FT_STATUS resetDevice(FT_HANDLE handle) = 0;
    virtual FT_STATUS purge(FT_HANDLE handle, ULONG mask) = 0;
    virtual FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) = 0;
    virtual FT_STATUS setLatencyTimer(FT_HANDLE handle, UCHAR ms) = 0;
    virtual FT_STATUS setUsbParameters(FT_HANDLE handle, ULONG inSize, ULONG outSize) = 0;
    virtual FT_STATUS setFlowControl(FT_HANDLE handle, USHORT mode, UCHAR xon, UCHAR xoff) = 0;
    virtual FT_STATUS setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) = 0;
    virtual FT_STATUS write(FT_HANDLE handle, std::span<const uint8_t> data, DWORD& written) = 0;
    // Waits up to the read time-out for data.size() bytes; returns FT_OK with fewer bytes when
    // the time-out runs out, as the driver does.
    virtual FT_STATUS read(FT_HANDLE handle, std::span<uint8_t> data, DWORD& returned) = 0;
    virtual FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD& rxBytes) = 0;
    virtual FT_STATUS getStatus(FT_HANDLE handle, DWORD& rxBytes, DWORD& txBytes, DWORD& events) = 0;
};

// The back-end of this process. Chosen once, at the first driver call: NERIX_ADAPTER=sim selects
// the simulator, anything else the real adapters (or, in a build without libftdi1, an empty list).
Backend& backend();

// Replaces the back-end; for tests and for the simulator's own start-up. Not thread-safe against
// running driver calls.
void setBackend(std::shared_ptr<Backend> replacement);

} // namespace d2xx
