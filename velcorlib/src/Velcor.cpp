/*
 * Finds, opens, sets up and closes the adapter channel, and turns status codes into text. Opening
 * looks up the serial number in the caller's list, opens the device at that index, switches it to
 * MPSSE mode, proves that the command engine answers, and then sends the clock and pin setup. A
 * failure in the setup closes the handle again. The handle, chip-select mask and output pins are
 * the state shared between calls.
 */
#include "Velcor.h"
#include "DriverWrite.h"

#include "VelcorVersion.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

constexpr DWORD kSyncBufferSize = 1024;
// Upper limit for the engine's answer during synchronisation; polling stops as soon as a byte
// arrives.
constexpr uint32_t kSyncWaitMs = 500;

// SearchFTDIDevice uses this to tell a device of the wrong type (-2) from an absent one (-1).
constexpr bool IsMpsseType(ULONG type) {
    return type == FT_DEVICE_2232C || type == FT_DEVICE_2232H || type == FT_DEVICE_4232H ||
           type == FT_DEVICE_232H;
}

// The fixed file information of the library's version record, as the version resource carries it.
struct FixedFileInfo {
    DWORD dwSignature;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
};

// Two 16-bit parts are packed into each DWORD, the more significant one in the high half: version
// 2.5 gives 0x00020005. CVelcor_DllGetVersion takes them apart again.
constexpr FixedFileInfo kVersionRecord{
    0xFEEF04BD,
    (DWORD{VELCOR_FILEVERSION_MAJOR} << 16) | DWORD{VELCOR_FILEVERSION_MINOR},
    (DWORD{VELCOR_FILEVERSION_BUILD} << 16) | DWORD{VELCOR_FILEVERSION_PRIVATE},
};

// Null means that the code has no fixed text; GetErrorDescription then prints the number instead.
const char* FixedErrorText(DWORD dwStatus) {
    switch (dwStatus) {
    case 0:
        return "No error\r\n";
    case VELCOR_ERR_SHORT_REPLY:
        return "Device I/O error or incomplete reply.\r\n";
    case VELCOR_ERR_DEVLIST:
        return "Error while creating device List.\r\n";
    case VELCOR_ERR_ALREADY_OPEN:
        return "Device already open.\r\n";
    case VELCOR_ERR_NOT_FOUND:
        return "No device with the specified device name found.\r\n";
    case VELCOR_ERR_NOT_OPEN:
        return "No device open.\r\n";
    case VELCOR_ERR_NO_MPSSE:
        return "Device Mode MPSSE not supportet\r\n";
    case VELCOR_ERR_MPSSE_SYNC:
        return "Device-Mode MPSSE cannot be activated\r\n";
    default:
        return nullptr;
    }
}

} // namespace

CVelcor::CVelcor() : m_ftHandle(nullptr), m_byCSMask(0x08), m_byOutputPins(0) {}

CVelcor::~CVelcor() {
    std::lock_guard lock(m_csAccess);
    if (m_ftHandle != nullptr) {
        // Leaving MPSSE mode needs a valid handle, so the resets come before the close.
        FT_SetBitMode(m_ftHandle, 0xFF, FT_BITMODE_RESET);
        FT_ResetDevice(m_ftHandle);
        FT_Close(m_ftHandle);
        m_ftHandle = nullptr;
    }
}

void CVelcor::DestroyInstance() {
    delete this;
}

// The driver counts the devices first and fills the array afterwards. On failure pDevInfo is null,
// so deleting the list is still valid. With zero devices the call can succeed with an empty array,
// which must be deleted as well.
DWORD CVelcor::CreateFTDIDeviceList(_VELCOR_DEVLIST* pDevList) {
    pDevList->pDevInfo = nullptr;
    FT_STATUS ftStatus = FT_CreateDeviceInfoList(&pDevList->dwNumDevs);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    pDevList->pDevInfo = new FT_DEVICE_LIST_INFO_NODE[pDevList->dwNumDevs]();
    ftStatus = FT_GetDeviceInfoList(pDevList->pDevInfo, &pDevList->dwNumDevs);
    if (ftStatus != FT_OK) {
        delete[] pDevList->pDevInfo;
        pDevList->pDevInfo = nullptr;
    }
    return ftStatus;
}

void CVelcor::DeleteFTDIDevicesList(_VELCOR_DEVLIST* pDevList) {
    pDevList->dwNumDevs = 0;
    delete[] pDevList->pDevInfo;
    pDevList->pDevInfo = nullptr;
}

// The index returned is the position in the driver's enumeration, and OpenBySN passes it to
// FT_Open. The list must therefore still match the attached devices when it is used.
int CVelcor::SearchFTDIDevice(const char* pszSerialNo, _VELCOR_DEVLIST* pDevList) {
    auto iNumDevs = static_cast<int>(pDevList->dwNumDevs);
    if (iNumDevs <= 0 || pDevList->pDevInfo == nullptr) {
        return -1;
    }
    for (int i = 0; i < iNumDevs; ++i) {
        const FT_DEVICE_LIST_INFO_NODE& node = pDevList->pDevInfo[i];
        // The serial field need not be terminated when the driver fills all 16 bytes.
        if (std::strncmp(node.SerialNumber, pszSerialNo, sizeof node.SerialNumber) == 0 &&
            std::strlen(pszSerialNo) <= sizeof node.SerialNumber) {
            // The first matching serial number decides, even if its type is unsuitable; the search
            // does not go on to later entries.
            return IsMpsseType(node.Type) ? i : -2;
        }
    }
    return -1;
}

DWORD CVelcor::OpenBySN(const char* pszSerialNo, _VELCOR_DEVLIST* pDevList, WORD wClockDivisor,
                        BYTE byCSMask) {
    int iIndex = SearchFTDIDevice(pszSerialNo, pDevList);
    if (iIndex == -1) {
        return VELCOR_ERR_NOT_FOUND;
    }
    if (iIndex == -2) {
        return VELCOR_ERR_NO_MPSSE;
    }
    if (m_ftHandle != nullptr) {
        return VELCOR_ERR_ALREADY_OPEN;
    }
    std::lock_guard lock(m_csAccess);
    ULONG ulType = pDevList->pDevInfo[iIndex].Type;
    // A failed open is reported as VELCOR_ERR_NOT_OPEN, whatever code the driver gave.
    if (FT_Open(iIndex, &m_ftHandle) != FT_OK) {
        m_ftHandle = nullptr;
        return VELCOR_ERR_NOT_OPEN;
    }
    // Stored before the setup, because SetUpMpsse writes the mask to the pins as the idle level.
    m_byCSMask = byCSMask;
    DWORD dwStatus = SetUpMpsse(ulType, wClockDivisor);
    if (dwStatus != FT_OK) {
        // Callers judge "connected" by the handle: a half-opened channel must not look open.
        FT_Close(m_ftHandle);
        m_ftHandle = nullptr;
    }
    return dwStatus;
}

// Runs the driver calls as a chain in which the first failure skips the rest and becomes the
// result. The caller owns the handle and closes it on failure.
DWORD CVelcor::SetUpMpsse(ULONG ulType, WORD wClockDivisor) {
    FT_STATUS ftStatus = FT_ResetDevice(m_ftHandle);
    if (ftStatus == FT_OK) {
        ftStatus = FT_Purge(m_ftHandle, FT_PURGE_RX | FT_PURGE_TX);
    }
    if (ftStatus == FT_OK) {
        // With a latency of 1 ms the chip sends a short reply almost at once instead of holding it
        // back to fill a USB packet.
        ftStatus = FT_SetLatencyTimer(m_ftHandle, 1);
    }
    if (ftStatus == FT_OK) {
        ftStatus = FT_SetTimeouts(m_ftHandle, 500, 500);
    }
    if (ftStatus == FT_OK) {
        ftStatus = FT_SetUSBParameters(m_ftHandle, 65536, 65536);
    }
    if (ftStatus == FT_OK) {
        ftStatus = FT_SetFlowControl(m_ftHandle, FT_FLOW_RTS_CTS, 0, 0);
    }
    if (ftStatus == FT_OK) {
        // The mode is reset before MPSSE is switched on, so the engine starts from a known state.
        ftStatus = FT_SetBitMode(m_ftHandle, 0xFF, FT_BITMODE_RESET);
    }
    if (ftStatus == FT_OK) {
        ftStatus = FT_SetBitMode(m_ftHandle, 0xFF, FT_BITMODE_MPSSE);
    }
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    platform::Clock::sleepMs(50);
    // The engine must answer before the setup is sent, since the setup commands themselves return
    // nothing that would reveal an engine out of step.
    DWORD dwStatus = SyncMPSSE();
    if (dwStatus != 0) {
        return dwStatus;
    }
    // Room for the three optional commands plus the nine common bytes; enlarge it with either
    // part.
    std::array<BYTE, 12> abySetup{};
    size_t uLen = 0;
    // The 2232C does not know these three commands and would answer them as invalid.
    if (ulType != FT_DEVICE_2232C) {
        abySetup[uLen++] = 0x8A; // clock divide-by-5 off
        abySetup[uLen++] = 0x97; // adaptive clocking off
        abySetup[uLen++] = 0x8D; // three-phase clocking off
    }
    // The divisor goes low byte first: 0x0123 is sent as 0x23, 0x01. Command 0x80 sets the low
    // pins: with mask 0x08 the level is 0x0E, so chip select idles high and the clock low.
    // Direction 0xFB makes bit 2, the data input, the one input. Command 0x82 sets the high pins,
    // all outputs, with bit 3 high.
    const std::array<BYTE, 9> abyCommon{
        0x86, static_cast<BYTE>(wClockDivisor & 0xFF),  static_cast<BYTE>(wClockDivisor >> 8),
        0x80, static_cast<BYTE>(m_byCSMask | 0x06),     0xFB,
        0x82, static_cast<BYTE>(m_byOutputPins | 0x08), 0xFF};
    std::copy(abyCommon.begin(), abyCommon.end(), abySetup.begin() + static_cast<std::ptrdiff_t>(uLen));
    uLen += abyCommon.size();
    ftStatus = WriteBytes(m_ftHandle, std::span(abySetup.data(), uLen));
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    platform::Clock::sleepMs(20);
    // Empties both queues so that the first transfer does not read leftovers of the setup as its
    // reply.
    return FT_Purge(m_ftHandle, FT_PURGE_RX | FT_PURGE_TX);
}

// Sends an invalid command and expects the engine to reject it: MPSSE answers a bad opcode with
// 0xFA followed by that opcode. Loopback is on meanwhile, which keeps the data input pin out of
// the test, and is switched off once the answer is found.
DWORD CVelcor::SyncMPSSE() {
    std::array<BYTE, kSyncBufferSize> abyRx{};
    const std::array<BYTE, 1> abyLoopbackOn{0x84};
    FT_STATUS ftStatus = WriteBytes(m_ftHandle, abyLoopbackOn);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    DWORD dwWaiting = 0;
    ftStatus = FT_GetQueueStatus(m_ftHandle, &dwWaiting);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    if (dwWaiting != 0) {
        // Stale bytes would hide the engine's answer: the engine is not known to be in sync.
        return VELCOR_ERR_MPSSE_SYNC;
    }
    const std::array<BYTE, 1> abyBogus{0xAB};
    ftStatus = WriteBytes(m_ftHandle, abyBogus);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    uint32_t dwStart = platform::Clock::tickCountMs();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000010
    // it gives 32 ms.
    while (platform::Clock::tickCountMs() - dwStart < kSyncWaitMs) {
        ftStatus = FT_GetQueueStatus(m_ftHandle, &dwWaiting);
        if (ftStatus != FT_OK || dwWaiting != 0) {
            break;
        }
        platform::Clock::sleepMs(1);
    }
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    // The loop ended by timeout rather than by an arriving byte.
    if (dwWaiting == 0) {
        return VELCOR_ERR_MPSSE_SYNC;
    }
    DWORD dwRead = 0;
    // Limited to the buffer size even if more bytes are waiting; a surplus stays queued and is
    // purged below.
    ftStatus = FT_Read(m_ftHandle, abyRx.data(), std::min(dwWaiting, kSyncBufferSize), &dwRead);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    auto itRead = abyRx.begin() + dwRead;
    const std::array<BYTE, 2> abyAnswer{0xFA, 0xAB};
    // The pair may stand anywhere in the bytes read. An empty or one-byte read cannot contain it
    // and counts as out of sync.
    if (std::search(abyRx.begin(), itRead, abyAnswer.begin(), abyAnswer.end()) == itRead) {
        return VELCOR_ERR_MPSSE_SYNC;
    }
    const std::array<BYTE, 1> abyLoopbackOff{0x85};
    ftStatus = WriteBytes(m_ftHandle, abyLoopbackOff);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    ftStatus = FT_GetQueueStatus(m_ftHandle, &dwWaiting);
    if (ftStatus == FT_OK && dwWaiting != 0) {
        // Whatever else arrived belongs to no transfer; the first transfer must find an empty queue.
        ftStatus = FT_Purge(m_ftHandle, FT_PURGE_RX);
    }
    return ftStatus;
}

DWORD CVelcor::CloseDevice() {
    if (m_ftHandle == nullptr) {
        return VELCOR_ERR_NOT_OPEN;
    }
    std::lock_guard lock(m_csAccess);
    FT_SetBitMode(m_ftHandle, 0xFF, FT_BITMODE_RESET);
    FT_ResetDevice(m_ftHandle);
    // The handle is given up even if the driver reports a failure here; the caller sees that
    // status, but the channel counts as closed.
    FT_STATUS ftStatus = FT_Close(m_ftHandle);
    // Cleared under the lock, so no transfer of another thread starts on the closed handle.
    m_ftHandle = nullptr;
    return ftStatus;
}

int CVelcor::IsDeviceOpen() {
    return m_ftHandle != nullptr ? 1 : 0;
}

// The text is cut to the buffer and always terminated. A null or zero-sized buffer is left alone
// without an error. A driver code such as 5 has no fixed text and reads "Internal driver Error
// 0x05."
void CVelcor::GetErrorDescription(DWORD dwStatus, char* pszBuffer, DWORD dwBufferSize) {
    if (pszBuffer == nullptr || dwBufferSize == 0) {
        return;
    }
    if (const char* pszText = FixedErrorText(dwStatus)) {
        std::snprintf(pszBuffer, dwBufferSize, "%s", pszText);
    } else {
        std::snprintf(pszBuffer, dwBufferSize, "Internal driver Error 0x%02X.\r\n",
                      static_cast<unsigned>(dwStatus));
    }
}

CVelcor* CVelcor_CreateInstance() {
    return new CVelcor();
}

// Checks the size before writing, so a record of another layout is left untouched.
HRESULT CVelcor_DllGetVersion(DLLVERSIONINFO* pInfo) {
    if (pInfo == nullptr || pInfo->cbSize != sizeof(DLLVERSIONINFO)) {
        return E_INVALIDARG;
    }
    if (kVersionRecord.dwSignature != 0xFEEF04BD) {
        return E_UNEXPECTED;
    }
    // Undoes the packing: 0x00020005 gives major 2 and minor 5. The fourth version part is not
    // passed on, as the record has no field for it.
    pInfo->dwMajorVersion = kVersionRecord.dwFileVersionMS >> 16;
    pInfo->dwMinorVersion = kVersionRecord.dwFileVersionMS & 0xFFFF;
    pInfo->dwBuildNumber = kVersionRecord.dwFileVersionLS >> 16;
    pInfo->dwPlatformID = 1;
    return S_OK;
}
