/*
 * Implements the whole back-end interface with fixed answers and no state, so a program runs as it
 * would with nothing plugged in. Listing succeeds with zero devices, and looking up or opening an
 * entry fails with FT_DEVICE_NOT_FOUND. Since no open succeeds, no handle can be valid.
 */
#pragma once

#include "d2xx/Backend.h"

namespace d2xx {

// A driver with no adapter attached: the list is empty and every handle is invalid.
class NoAdapterBackend : public Backend {
public:
    FT_STATUS createDeviceInfoList(DWORD& numDevs) override {
        numDevs = 0;
        return FT_OK;
    }
    FT_STATUS getDeviceInfoList(std::span<FT_DEVICE_LIST_INFO_NODE>, DWORD& numDevs) override {
        // The count arrives holding the caller's capacity, so it must be set to zero, or the
        // caller would take untouched entries for filled ones.
        numDevs = 0;
        return FT_OK;
    }
    FT_STATUS getDeviceInfoDetail(DWORD, FT_DEVICE_LIST_INFO_NODE&) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS open(int, FT_HANDLE&) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS close(FT_HANDLE) override { return FT_INVALID_HANDLE; }
    FT_STATUS resetDevice(FT_HANDLE) override { return FT_INVALID_HANDLE; }
    FT_STATUS purge(FT_HANDLE, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS setTimeouts(FT_HANDLE, ULONG, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS setLatencyTimer(FT_HANDLE, UCHAR) override { return FT_INVALID_HANDLE; }
    FT_STATUS setUsbParameters(FT_HANDLE, ULONG, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS setFlowControl(FT_HANDLE, USHORT, UCHAR, UCHAR) override { return FT_INVALID_HANDLE; }
    FT_STATUS setBitMode(FT_HANDLE, UCHAR, UCHAR) override { return FT_INVALID_HANDLE; }
    // The count stays as passed in; FT_Write has already zeroed it, as FT_Read does for read.
    FT_STATUS write(FT_HANDLE, std::span<const uint8_t>, DWORD&) override { return FT_INVALID_HANDLE; }
    FT_STATUS read(FT_HANDLE, std::span<uint8_t>, DWORD&) override { return FT_INVALID_HANDLE; }
    FT_STATUS getQueueStatus(FT_HANDLE, DWORD&) override { return FT_INVALID_HANDLE; }
    FT_STATUS getStatus(FT_HANDLE, DWORD&, DWORD&, DWORD&) override { return FT_INVALID_HANDLE; }
};

} // namespace d2xx
