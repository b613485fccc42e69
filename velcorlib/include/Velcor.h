/*
 * Declares the adapter class, its status codes and the C entry points that create an instance and
 * report the version. A caller fills a device list, opens a channel by a serial number from that
 * list, transfers registers, then closes the channel and frees the list. Status results use 0 for
 * success and mix the driver's codes with the library's own.
 */
#pragma once

// velcorlib: one USB-to-SPI adapter channel per CVelcor object, on the D2XX driver API.
#include "d2xx/d2xx.h"

#include <mutex>

#define VELCOR_API __attribute__((visibility("default")))

// These share one DWORD with the driver's FT_STATUS values, so a new code must not collide with
// those. The value 4 is also the driver's I/O error, which is why its text covers both cases.
enum : DWORD {
    // A transfer whose reply came back shorter than its command block clocks in.
    VELCOR_ERR_SHORT_REPLY = 4,
    VELCOR_ERR_ECHO = 10,
    VELCOR_ERR_DEVLIST = 192,
    VELCOR_ERR_ALREADY_OPEN = 193,
    VELCOR_ERR_NOT_FOUND = 194,
    VELCOR_ERR_NOT_OPEN = 195,
    VELCOR_ERR_NO_MPSSE = 196,
    VELCOR_ERR_MPSSE_SYNC = 197,
};

// Frame command bytes of the IC's register protocol (bits 7-5), the slave field in bits 4-0.
enum : BYTE {
    SPI_CMD_NOP = 0x00,
    SPI_CMD_WRITE_ADDR = 0x80,
    SPI_CMD_WRITE_DATA = 0xA0,
    SPI_CMD_READ_ADDR = 0xC0,
    SPI_CMD_READ_DATA = 0xE0,
    // Mask of the low five bits: 0xE3 & 0x1F gives 3, and the remaining 0xE0 is the read-data
    // command.
    SPI_CMD_CHANNEL = 0x1F,
};

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// The shell's version record.
struct DLLVERSIONINFO {
    // The caller sets this to sizeof(DLLVERSIONINFO) before asking for the version; another size
    // is refused with E_INVALIDARG.
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};

struct _VELCOR_DEVLIST {
    DWORD dwNumDevs;
    // Allocated by CreateFTDIDeviceList and released by DeleteFTDIDevicesList. Release a filled
    // list before filling it again, because creation overwrites the pointer.
    FT_DEVICE_LIST_INFO_NODE* pDevInfo;
};

class VELCOR_API CVelcor {
public:
    CVelcor();
    virtual ~CVelcor();
    // A copy would share the driver handle and close it twice.
    CVelcor(const CVelcor&) = delete;
    CVelcor& operator=(const CVelcor&) = delete;

    // Deletes the object itself, so it must have come from new, as CVelcor_CreateInstance
    // provides, and the pointer is dead afterwards.
    void DestroyInstance();

    DWORD CreateFTDIDeviceList(_VELCOR_DEVLIST* pDevList);
    void DeleteFTDIDevicesList(_VELCOR_DEVLIST* pDevList);
    // Gives the index in the list, -1 when the serial number is not found, or -2 when the device
    // has no MPSSE.
    int SearchFTDIDevice(const char* pszSerialNo, _VELCOR_DEVLIST* pDevList);

    DWORD OpenBySN(const char* pszSerialNo, _VELCOR_DEVLIST* pDevList, WORD wClockDivisor, BYTE byCSMask);
    DWORD CloseDevice();
    int IsDeviceOpen();

    void GetErrorDescription(DWORD dwStatus, char* pszBuffer, DWORD dwBufferSize);

    void SetOutputPins(BYTE byPins);
    BYTE GetOutputPins();
    DWORD WriteRegister8(BYTE byAddress, BYTE byValue, BYTE bySlave);
    DWORD WriteRegister16(BYTE byAddress, WORD wValue, BYTE bySlave);
    DWORD WriteRegister32(BYTE byAddress, DWORD dwValue, BYTE bySlave);
    DWORD ReadRegister32(BYTE byAddress, DWORD* pdwValue, BYTE bySlave, BYTE byReadDelay);
    DWORD ReadBurst(BYTE byAddress, DWORD* pdwValues, unsigned int uiCount, BYTE bySlave, BYTE byReadDelay);
    DWORD ReadListRegister(const BYTE* pbyAddresses, DWORD* pdwValues, unsigned int uiCount, BYTE bySlave,
                           BYTE byReadDelay);
    DWORD ReadListBurst(const BYTE* pbyAddresses, DWORD* pdwValues, unsigned int uiCount,
                        unsigned int uiRepeat, BYTE bySlave, BYTE byReadDelay);
    DWORD SPIAccess(WORD wOut, WORD* pwIn);
    DWORD WriteRawData(BYTE byRegister, BYTE byData);
    DWORD ToggleChipSelect(int iHigh);

    DWORD FIFOtest(DWORD dwArg);

    // Null means that no channel is open; open, close and the destructor keep to this.
    FT_HANDLE m_ftHandle;
    // Recursive, so a thread that holds it can lock it again in a nested call.
    std::recursive_mutex m_csAccess;
    BYTE m_byCSMask;
    BYTE m_byOutputPins;

private:
    DWORD SetUpMpsse(ULONG ulType, WORD wClockDivisor);
    DWORD SyncMPSSE();
    DWORD WriteRegisterBytes(BYTE byAddress, DWORD dwValue, unsigned uBytes, BYTE bySlave);
    DWORD Transfer(const BYTE* pbyBlock, size_t uBlockLen, BYTE* pbyReply, size_t uReplyLen);
    BYTE ReadLowPins();
};

extern "C" {
VELCOR_API CVelcor* CVelcor_CreateInstance();
VELCOR_API HRESULT CVelcor_DllGetVersion(DLLVERSIONINFO* pInfo);
}
