/*
 * Forwards each C call to the back-end that d2xx::backend() returns, after turning raw pointers
 * into references and spans. A null handle or a missing required pointer is answered here, while
 * whether a non-null handle is really open is left to the back-end. These functions keep no state
 * of their own; the first call that passes its checks causes the back-end to be chosen, unless
 * setBackend has already put one in place.
 */
#include "d2xx/Backend.h"

#include <cstring>

// The exported driver functions: argument checks common to every back-end, then the back-end.

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs) {
    if (lpdwNumDevs == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return d2xx::backend().createDeviceInfoList(*lpdwNumDevs);
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs) {
    if (pDest == nullptr || lpdwNumDevs == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    // The span copies the capacity before the call, so the back-end may overwrite the same
    // variable with its count. With room for 4 and 2 devices listed, the span has 4 entries and
    // the count comes back as 2.
    return d2xx::backend().getDeviceInfoList(std::span(pDest, *lpdwNumDevs), *lpdwNumDevs);
}

FT_STATUS FT_GetDeviceInfoDetail(DWORD dwIndex, LPDWORD lpdwFlags, LPDWORD lpdwType, LPDWORD lpdwID,
                                 LPDWORD lpdwLocId, LPVOID lpSerialNumber, LPVOID lpDescription,
                                 FT_HANDLE* pftHandle) {
    // Filled locally first, so a failed lookup leaves the caller's outputs untouched.
    FT_DEVICE_LIST_INFO_NODE node{};
    FT_STATUS status = d2xx::backend().getDeviceInfoDetail(dwIndex, node);
    if (status != FT_OK) {
        return status;
    }
    // Each output is optional: a null target is skipped, which lets a caller ask for one field
    // alone.
    auto put = [](LPDWORD target, DWORD value) {
        if (target != nullptr) {
            *target = value;
        }
    };
    put(lpdwFlags, node.Flags);
    put(lpdwType, node.Type);
    put(lpdwID, node.ID);
    put(lpdwLocId, node.LocId);
    if (lpSerialNumber != nullptr) {
        // Copies all 16 bytes, not just the text up to its zero, so the caller's buffer must hold
        // 16 even for a short serial number. The description below needs 64 in the same way.
        std::memcpy(lpSerialNumber, node.SerialNumber, sizeof node.SerialNumber);
    }
    if (lpDescription != nullptr) {
        std::memcpy(lpDescription, node.Description, sizeof node.Description);
    }
    if (pftHandle != nullptr) {
        *pftHandle = node.ftHandle;
    }
    return FT_OK;
}

FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* pHandle) {
    if (pHandle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *pHandle = nullptr;
    // The handle has just been cleared, so a back-end that fails without setting it leaves null,
    // which the other functions reject.
    return d2xx::backend().open(deviceNumber, *pHandle);
}

FT_STATUS FT_Close(FT_HANDLE ftHandle) {
    // Null is rejected before backend() is called, so closing a handle that was never opened
    // neither chooses a back-end nor takes its lock.
    return ftHandle == nullptr ? FT_INVALID_HANDLE : d2xx::backend().close(ftHandle);
}

FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE : d2xx::backend().resetDevice(ftHandle);
}

FT_STATUS FT_Purge(FT_HANDLE ftHandle, ULONG Mask) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE : d2xx::backend().purge(ftHandle, Mask);
}

FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE
                               : d2xx::backend().setTimeouts(ftHandle, ReadTimeout, WriteTimeout);
}

FT_STATUS FT_SetLatencyTimer(FT_HANDLE ftHandle, UCHAR ucLatency) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE : d2xx::backend().setLatencyTimer(ftHandle, ucLatency);
}

FT_STATUS FT_SetUSBParameters(FT_HANDLE ftHandle, ULONG ulInTransferSize, ULONG ulOutTransferSize) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE
                               : d2xx::backend().setUsbParameters(ftHandle, ulInTransferSize, ulOutTransferSize);
}

FT_STATUS FT_SetFlowControl(FT_HANDLE ftHandle, USHORT FlowControl, UCHAR XonChar, UCHAR XoffChar) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE
                               : d2xx::backend().setFlowControl(ftHandle, FlowControl, XonChar, XoffChar);
}

FT_STATUS FT_SetBitMode(FT_HANDLE ftHandle, UCHAR ucMask, UCHAR ucEnable) {
    return ftHandle == nullptr ? FT_INVALID_HANDLE : d2xx::backend().setBitMode(ftHandle, ucMask, ucEnable);
}

FT_STATUS FT_Write(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpdwBytesWritten) {
    if (ftHandle == nullptr) {
        return FT_INVALID_HANDLE;
    }
    // A null buffer is allowed with a length of zero, since there is nothing to read from it; the
    // count pointer is required even then.
    if ((lpBuffer == nullptr && dwBytesToWrite != 0) || lpdwBytesWritten == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *lpdwBytesWritten = 0;
    auto bytes = std::span(static_cast<const uint8_t*>(lpBuffer), dwBytesToWrite);
    return d2xx::backend().write(ftHandle, bytes, *lpdwBytesWritten);
}

FT_STATUS FT_Read(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpdwBytesReturned) {
    if (ftHandle == nullptr) {
        return FT_INVALID_HANDLE;
    }
    if ((lpBuffer == nullptr && dwBytesToRead != 0) || lpdwBytesReturned == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *lpdwBytesReturned = 0;
    auto bytes = std::span(static_cast<uint8_t*>(lpBuffer), dwBytesToRead);
    // FT_OK does not mean the buffer is full: a request for 10 bytes that times out after 4
    // returns FT_OK with a count of 4, so callers must check the count.
    return d2xx::backend().read(ftHandle, bytes, *lpdwBytesReturned);
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, LPDWORD dwRxBytes) {
    if (ftHandle == nullptr) {
        return FT_INVALID_HANDLE;
    }
    if (dwRxBytes == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    // Unlike in FT_Read and FT_Write, the count is not cleared first, so its value after a failure
    // depends on the back-end.
    return d2xx::backend().getQueueStatus(ftHandle, *dwRxBytes);
}

FT_STATUS FT_GetStatus(FT_HANDLE ftHandle, LPDWORD dwRxBytes, LPDWORD dwTxBytes, LPDWORD dwEventDWord) {
    if (ftHandle == nullptr) {
        return FT_INVALID_HANDLE;
    }
    if (dwRxBytes == nullptr || dwTxBytes == nullptr || dwEventDWord == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    return d2xx::backend().getStatus(ftHandle, *dwRxBytes, *dwTxBytes, *dwEventDWord);
}

} // extern "C"
