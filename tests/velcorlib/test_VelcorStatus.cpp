/*
 * Checks the parts of the library that need no opened device: status texts, the version record,
 * the life of an instance and the search in a device list. Instances are built directly or through
 * the exported factory, and a hand-made node array stands in for the driver's list. OpenBySN turns
 * the negative results of SearchFTDIDevice into status codes, so both are checked on the same
 * list.
 */
#include "Velcor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// dwSize must not exceed the 255 bytes of szText, as it is passed on as the room available. The
// returned string ends at the first zero byte.
std::string Describe(DWORD dwStatus, DWORD dwSize = 255) {
    std::array<char, 255> szText{};
    CVelcor velcor;
    velcor.GetErrorDescription(dwStatus, szText.data(), dwSize);
    return szText.data();
}

} // namespace

TEST(VelcorStatus, TextsOfEveryStatus) {
    // A code without a text of its own is printed in hex with at least two digits: 10 gives 0x0A,
    // 0x12345678 keeps all eight.
    const struct {
        DWORD dwStatus;
        const char* pszText;
    } cases[] = {
        {0, "No error\r\n"},
        {192, "Error while creating device List.\r\n"},
        {193, "Device already open.\r\n"},
        {194, "No device with the specified device name found.\r\n"},
        {195, "No device open.\r\n"},
        {196, "Device Mode MPSSE not supportet\r\n"},
        {197, "Device-Mode MPSSE cannot be activated\r\n"},
        {VELCOR_ERR_SHORT_REPLY, "Device I/O error or incomplete reply.\r\n"},
        {10, "Internal driver Error 0x0A.\r\n"},
        {198, "Internal driver Error 0xC6.\r\n"},
        {0x12345678, "Internal driver Error 0x12345678.\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(c.dwStatus), c.pszText) << c.dwStatus;
    }
}

TEST(VelcorStatus, TextIsBoundedByTheBuffer) {
    // The size counts the terminator: 10 bytes hold the nine characters of "No device" and the
    // closing zero.
    EXPECT_EQ(Describe(194, 10), "No device");
    std::array<char, 4> szGuard{'x', 'x', 'x', 'x'};
    CVelcor velcor;
    velcor.GetErrorDescription(194, szGuard.data(), 0);
    EXPECT_EQ(szGuard[0], 'x');
}

TEST(VelcorVersion, ReportsFileVersionWithoutTheFourthNumber) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(CVelcor_DllGetVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 2u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 0u);
    EXPECT_EQ(info.dwPlatformID, 1u);
}

TEST(VelcorVersion, WrongRecordSizeLeavesTheRecordUntouched) {
    // The record has five DWORDs, 20 bytes, so a size of 24 is refused before any field is
    // written.
    DLLVERSIONINFO info{24, 7, 7, 7, 7};
    EXPECT_EQ(CVelcor_DllGetVersion(&info), E_INVALIDARG);
    EXPECT_EQ(info.dwMajorVersion, 7u);
    EXPECT_EQ(CVelcor_DllGetVersion(nullptr), E_INVALIDARG);
}

TEST(VelcorInstance, CreatedClosedWithDefaultsAndDestroyedInsideTheLibrary) {
    CVelcor* pVelcor = CVelcor_CreateInstance();
    ASSERT_NE(pVelcor, nullptr);
    EXPECT_EQ(pVelcor->m_ftHandle, nullptr);
    EXPECT_EQ(pVelcor->m_byCSMask, 0x08);
    EXPECT_EQ(pVelcor->GetOutputPins(), 0);
    EXPECT_EQ(pVelcor->IsDeviceOpen(), 0);
    EXPECT_EQ(pVelcor->CloseDevice(), DWORD{VELCOR_ERR_NOT_OPEN});
    // An instance from the factory goes back through DestroyInstance, not delete; the pointer is
    // dead afterwards.
    pVelcor->DestroyInstance();
}

TEST(VelcorInstance, TransfersOnAClosedChannelReturnTheDriversInvalidHandle) {
    CVelcor velcor;
    DWORD dwValue = 0xDEADBEEF;
    EXPECT_EQ(velcor.ReadRegister32(0x08, &dwValue, 0xFF, 0), DWORD{FT_INVALID_HANDLE});
    EXPECT_EQ(dwValue, 0xDEADBEEFu);
    EXPECT_EQ(velcor.WriteRegister8(0x50, 1, 0xFF), DWORD{FT_INVALID_HANDLE});
    // Unlike the register transfers, the raw write reports its own echo error, not the driver's
    // status.
    EXPECT_EQ(velcor.WriteRawData(0x50, 0x51), DWORD{VELCOR_ERR_ECHO});
}

TEST(VelcorDeviceList, SearchDecidesByTheFirstEntryWithTheSerial) {
    std::array<FT_DEVICE_LIST_INFO_NODE, 4> nodes{};
    auto set = [&](size_t i, const char* pszSerial, ULONG ulType) {
        // No terminator is copied; shorter serials end at the zeroes the array was initialised
        // with.
        std::memcpy(nodes[i].SerialNumber, pszSerial,
                    std::min(std::strlen(pszSerial), sizeof nodes[i].SerialNumber));
        nodes[i].Type = ulType;
    };
    set(0, "NX01A", FT_DEVICE_2232H);
    set(1, "NX02A", FT_DEVICE_232R);
    set(2, "NX02A", FT_DEVICE_2232H);
    set(3, "NX03ABCDEFGHIJKL", FT_DEVICE_232H); // fills all 16 bytes, no terminator
    _VELCOR_DEVLIST list{static_cast<DWORD>(nodes.size()), nodes.data()};
    CVelcor velcor;
    EXPECT_EQ(velcor.SearchFTDIDevice("NX01A", &list), 0);
    // Entry 1 has the serial but the wrong type, so the search ends with -2 and never reaches the
    // usable entry 2.
    EXPECT_EQ(velcor.SearchFTDIDevice("NX02A", &list), -2);
    EXPECT_EQ(velcor.SearchFTDIDevice("nx01a", &list), -1);
    EXPECT_EQ(velcor.SearchFTDIDevice("NX01", &list), -1);
    EXPECT_EQ(velcor.SearchFTDIDevice("NX03ABCDEFGHIJKL", &list), 3);
    EXPECT_EQ(velcor.SearchFTDIDevice("NX03ABCDEFGHIJKLM", &list), -1);
    EXPECT_EQ(velcor.OpenBySN("NX02A", &list, 0, 0x08), DWORD{VELCOR_ERR_NO_MPSSE});
    EXPECT_EQ(velcor.OpenBySN("NX09A", &list, 0, 0x08), DWORD{VELCOR_ERR_NOT_FOUND});
    _VELCOR_DEVLIST empty{0, nullptr};
    EXPECT_EQ(velcor.SearchFTDIDevice("NX01A", &empty), -1);
    // Read as a signed number this count is negative, and the list is treated as empty.
    _VELCOR_DEVLIST negative{0x80000000u, nodes.data()};
    EXPECT_EQ(velcor.SearchFTDIDevice("NX01A", &negative), -1);
}
