/*
 * Declares the C-callable surface between callers of the driver and whichever back-end is active:
 * plain status values, flag bits, one device record and functions with C linkage. A caller builds
 * the device list, opens an entry by its index, and passes the resulting handle to the other calls
 * until it closes it. Results come back through pointers, while the return value carries the
 * status.
 */
#pragma once

// The D2XX driver API as velcorlib and the real and simulated back-ends speak it: the published
// function names, argument shapes, status values and chip type codes.
#include "d2xx/WinTypes.h"

using FT_HANDLE = void*;
using FT_STATUS = ULONG;

// Back-ends return these values unchanged through the C functions, so renumbering one changes what
// callers see.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
    FT_DEVICE_LIST_NOT_READY = 19,
};

// Chip type codes (FT_DEVICE).
enum : ULONG {
    FT_DEVICE_BM = 0,
    FT_DEVICE_AM = 1,
    FT_DEVICE_100AX = 2,
    FT_DEVICE_UNKNOWN = 3,
    FT_DEVICE_2232C = 4,
    FT_DEVICE_232R = 5,
    FT_DEVICE_2232H = 6,
    FT_DEVICE_4232H = 7,
    FT_DEVICE_232H = 8,
};

// Device information list flags.
enum : ULONG {
    // Bits within the node's Flags: an open high-speed channel has 1 | 2 = 3.
    FT_FLAGS_OPENED = 1,
    FT_FLAGS_HISPEED = 2,
};

// FT_Purge masks.
enum : ULONG {
    // Bits as well, so 1 | 2 = 3 names both directions in one call.
    FT_PURGE_RX = 1,
    FT_PURGE_TX = 2,
};

// FT_SetFlowControl modes.
enum : USHORT {
    FT_FLOW_NONE = 0x0000,
    FT_FLOW_RTS_CTS = 0x0100,
    FT_FLOW_DTR_DSR = 0x0200,
    FT_FLOW_XON_XOFF = 0x0400,
};

// FT_SetBitMode modes.
enum : UCHAR {
    FT_BITMODE_RESET = 0x00,
    FT_BITMODE_ASYNC_BITBANG = 0x01,
    FT_BITMODE_MPSSE = 0x02,
    FT_BITMODE_SYNC_BITBANG = 0x04,
    FT_BITMODE_MCU_HOST = 0x08,
    FT_BITMODE_FAST_SERIAL = 0x10,
    FT_BITMODE_CBUS_BITBANG = 0x20,
    FT_BITMODE_SYNC_FIFO = 0x40,
};

// One record describes one channel, so a chip with two channels takes two entries.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    // Room for 15 characters and the closing zero. FT_GetDeviceInfoDetail copies the whole field,
    // so its size is part of the contract with callers' buffers.
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

extern "C" {
FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs);
// The count behind lpdwNumDevs is read as the capacity of pDest and then overwritten with the
// number of entries filled, so it must be set before the call.
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs);
FT_STATUS FT_GetDeviceInfoDetail(DWORD dwIndex, LPDWORD lpdwFlags, LPDWORD lpdwType, LPDWORD lpdwID,
                                 LPDWORD lpdwLocId, LPVOID lpSerialNumber, LPVOID lpDescription,
                                 FT_HANDLE* pftHandle);
FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* pHandle);
FT_STATUS FT_Close(FT_HANDLE ftHandle);
FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle);
FT_STATUS FT_Purge(FT_HANDLE ftHandle, ULONG Mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE ftHandle, UCHAR ucLatency);
FT_STATUS FT_SetUSBParameters(FT_HANDLE ftHandle, ULONG ulInTransferSize, ULONG ulOutTransferSize);
FT_STATUS FT_SetFlowControl(FT_HANDLE ftHandle, USHORT FlowControl, UCHAR XonChar, UCHAR XoffChar);
FT_STATUS FT_SetBitMode(FT_HANDLE ftHandle, UCHAR ucMask, UCHAR ucEnable);
FT_STATUS FT_Write(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpdwBytesWritten);
FT_STATUS FT_Read(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpdwBytesReturned);
FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, LPDWORD dwRxBytes);
FT_STATUS FT_GetStatus(FT_HANDLE ftHandle, LPDWORD dwRxBytes, LPDWORD dwTxBytes, LPDWORD dwEventDWord);
}
