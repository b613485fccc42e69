/*
 * Runs a console check on the device at index 0: it opens the device, prints its details, requests
 * synchronous FIFO mode and reads one block of up to 100 bytes. The whole run uses a local handle,
 * which is closed at the end. Only a failed open ends the run early; later failures do not stop
 * it.
 */
#include "DriverWrite.h"
#include "Velcor.h"

#include "platform/Clock.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

void PrintDeviceZero() {
    DWORD dwNumDevs = 0;
    // The list has to be built first, because FT_GetDeviceInfoDetail looks up its entries by
    // index.
    if (FT_CreateDeviceInfoList(&dwNumDevs) != FT_OK) {
        return;
    }
    std::printf("Number of devices is %d\n", static_cast<int>(dwNumDevs));
    DWORD dwFlags = 0, dwType = 0, dwID = 0, dwLocId = 0;
    std::array<char, 16> szSerial{};
    std::array<char, 64> szDescription{};
    // The entry's handle goes into a variable of its own: the test goes on with the handle it opened.
    FT_HANDLE ftEntryHandle = nullptr;
    if (dwNumDevs == 0 || FT_GetDeviceInfoDetail(0, &dwFlags, &dwType, &dwID, &dwLocId, szSerial.data(),
                                                 szDescription.data(), &ftEntryHandle) != FT_OK) {
        return;
    }
    // Forced terminators keep the %s prints below inside the buffers.
    szSerial.back() = '\0';
    szDescription.back() = '\0';
    std::printf("Dev 0:\n");
    std::printf(" Flags=0x%x\n", dwFlags);
    std::printf(" Type=0x%x\n", dwType);
    std::printf(" ID=0x%x\n", dwID);
    std::printf(" LocId=0x%x\n", dwLocId);
    std::printf(" SerialNumber=%s\n", szSerial.data());
    std::printf(" Description=%s\n", szDescription.data());
    // On a 64-bit build this prints only the low 32 bits of the handle.
    std::printf(" ftHandle=0x%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(ftEntryHandle)));
}

} // namespace

// Returns the number of bytes read, or dwArg when the open or the read fails.
DWORD CVelcor::FIFOtest(DWORD dwArg) {
    FT_HANDLE ftHandle = nullptr;
    FT_STATUS ftStatus = FT_Open(0, &ftHandle);
    if (ftStatus != FT_OK) {
        std::printf("open device status not ok %d\n", static_cast<int>(ftStatus));
        return dwArg;
    }
    PrintDeviceZero();
    FT_ResetDevice(ftHandle);
    const std::array<BYTE, 3> abyClockSetup{0x8A, 0x97, 0x8D};
    ftStatus = WriteBytes(ftHandle, abyClockSetup);
    if (ftStatus != FT_OK) {
        std::printf("timeout device status not ok %d\n", static_cast<int>(ftStatus));
    }
    FT_SetBitMode(ftHandle, 0, FT_BITMODE_RESET);
    ftStatus = FT_SetBitMode(ftHandle, 0, FT_BITMODE_SYNC_FIFO);
    if (ftStatus != FT_OK) {
        std::printf("mode A status not ok %d\n", static_cast<int>(ftStatus));
    }
    platform::Clock::sleepMs(500);
    DWORD dwRx = 0, dwTx = 0, dwEvents = 0;
    FT_GetStatus(ftHandle, &dwRx, &dwTx, &dwEvents);
    std::printf("bytes in RX queue %d\n", static_cast<int>(dwRx));
    std::printf("\n");
    std::array<BYTE, 100> abyData{};
    DWORD dwResult = dwArg;
    ftStatus = FT_Read(ftHandle, abyData.data(), static_cast<DWORD>(abyData.size()), &dwResult);
    if (ftStatus != FT_OK) {
        std::printf("status not ok %d\n", static_cast<int>(ftStatus));
        dwResult = dwArg;
    } else {
        std::printf("bytes read %d\n", static_cast<int>(dwResult));
        // The buffer starts zeroed, so after a read of 2 bytes the last two lines print 0.
        for (size_t i = 0; i < 4; ++i) {
            std::printf("data read %x\n", abyData[i]);
        }
    }
    std::fflush(stdout);
    // Blocks until input arrives, and the device stays open until then.
    std::getchar();
    FT_Close(ftHandle);
    return dwResult;
}
