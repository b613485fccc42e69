#include "Velcor.h"
#include "d2xx/d2xx.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The driver API as the program meets it when NERIX_ADAPTER does not ask for the simulator. The
// hardware tests run only with an adapter plugged in and NERIX_HW_SERIAL set to the serial number
// of its channel A as the list shows it (letter included, e.g. "FT4Q1X7ZA"); an IC must sit
// behind channel A.

namespace {

const char* hardwareSerial() {
    return std::getenv("NERIX_HW_SERIAL");
}

class RealAdapter : public ::testing::Test {
protected:
    // Runs before the first driver call of the process picks the back-end.
    static void SetUpTestSuite() { unsetenv("NERIX_ADAPTER"); }
};

std::vector<FT_DEVICE_LIST_INFO_NODE> listDevices() {
    DWORD count = 0;
    EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    if (count > 0) {
        EXPECT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
        nodes.resize(count);
    }
    return nodes;
}

int indexOf(const std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes, const char* serial) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (std::strcmp(nodes[i].SerialNumber, serial) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(RealAdapter, WithoutAdapterTheListIsEmptyAndOpenFindsNothing) {
    if (hardwareSerial() != nullptr) {
        GTEST_SKIP() << "an adapter is plugged in";
    }
    EXPECT_TRUE(listDevices().empty());

    CVelcor channel;
    _VELCOR_DEVLIST list{};
    EXPECT_EQ(channel.CreateFTDIDeviceList(&list), 0u);
    EXPECT_EQ(list.dwNumDevs, 0u);
    EXPECT_EQ(channel.OpenBySN("FT4Q1X7ZA", &list, 1, 0x08), DWORD{VELCOR_ERR_NOT_FOUND});
    EXPECT_EQ(channel.IsDeviceOpen(), 0);
    channel.DeleteFTDIDevicesList(&list);
}

// The engine answers a command it does not know with 0xFA and the command.
TEST_F(RealAdapter, MpsseEngineAnswersAnUnknownCommand) {
    const char* serial = hardwareSerial();
    if (serial == nullptr) {
        GTEST_SKIP() << "NERIX_HW_SERIAL not set";
    }
    auto nodes = listDevices();
    int index = indexOf(nodes, serial);
    ASSERT_GE(index, 0) << serial << " not in the list";
    EXPECT_EQ(nodes[static_cast<size_t>(index)].Flags & FT_FLAGS_OPENED, 0u);

    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(index, &handle), FT_OK);
    EXPECT_NE(FT_Open(index, &handle), FT_OK) << "a second open of the same interface";
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FT_ResetDevice(handle), FT_OK);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
    EXPECT_EQ(FT_SetTimeouts(handle, 500, 500), FT_OK);
    EXPECT_EQ(FT_SetLatencyTimer(handle, 1), FT_OK);
    EXPECT_EQ(FT_SetUSBParameters(handle, 65536, 65536), FT_OK);
    EXPECT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_RESET), FT_OK);
    EXPECT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
    EXPECT_EQ(listDevices()[static_cast<size_t>(index)].Flags & FT_FLAGS_OPENED, ULONG{FT_FLAGS_OPENED});

    std::array<uint8_t, 1> command{0xAB};
    DWORD written = 0;
    ASSERT_EQ(FT_Write(handle, command.data(), 1, &written), FT_OK);
    EXPECT_EQ(written, 1u);
    // Asking for more than comes back ends with the read time-out, with what arrived.
    std::array<uint8_t, 8> reply{};
    DWORD got = 0;
    ASSERT_EQ(FT_Read(handle, reply.data(), static_cast<DWORD>(reply.size()), &got), FT_OK);
    ASSERT_EQ(got, 2u);
    EXPECT_EQ(reply[0], 0xFA);
    EXPECT_EQ(reply[1], 0xAB);
    DWORD waiting = 99;
    EXPECT_EQ(FT_GetQueueStatus(handle, &waiting), FT_OK);
    EXPECT_EQ(waiting, 0u);

    EXPECT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
}

TEST_F(RealAdapter, LibraryOpensSynchronisesAndReadsTheIdentity) {
    const char* serial = hardwareSerial();
    if (serial == nullptr) {
        GTEST_SKIP() << "NERIX_HW_SERIAL not set";
    }
    CVelcor channel;
    _VELCOR_DEVLIST list{};
    ASSERT_EQ(channel.CreateFTDIDeviceList(&list), 0u);
    ASSERT_EQ(channel.OpenBySN(serial, &list, 10, 0x08), 0u);
    DWORD identity = 0;
    EXPECT_EQ(channel.ReadRegister32(0x08, &identity, 0, 6), 0u);
    EXPECT_EQ(identity >> 28, 4u) << "chip ID in the upper nibble of byte 0x0B, read 0x" << std::hex
                                  << identity;
    EXPECT_EQ(channel.CloseDevice(), 0u);
    channel.DeleteFTDIDevicesList(&list);
}

} // namespace
