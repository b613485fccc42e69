// The real adapter back-end end to end: the driver API, libftdi1 and a test-only libusb-1.0 whose
// USB bus presents the simulator's adapters as FTDI chips. Nothing here uses the simulated back-end
// except as the reference the real one must match.
#include "UsbBus.h"
#include "Velcor.h"
#include "d2xx/Backend.h"
#include "d2xx/d2xx.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using sim::catalogue::Maker;

// Follows the driver's two steps: the first call builds the list and gives its size, the second
// copies it. The tests also call this before FT_Open, since the index passed there refers to the
// list built last. With no devices the second call is left out and the result is empty.
std::vector<FT_DEVICE_LIST_INFO_NODE> ListDevices() {
    DWORD dwCount = 0;
    EXPECT_EQ(FT_CreateDeviceInfoList(&dwCount), FT_OK);
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(dwCount);
    if (dwCount > 0) {
        EXPECT_EQ(FT_GetDeviceInfoList(nodes.data(), &dwCount), FT_OK);
        nodes.resize(dwCount);
    }
    return nodes;
}

std::vector<std::string> Serials(const std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes) {
    std::vector<std::string> serials;
    for (const FT_DEVICE_LIST_INFO_NODE& node : nodes) {
        serials.emplace_back(node.SerialNumber);
    }
    return serials;
}

// Events of one kind, as their text ("adapter 1 interface 0").
std::vector<std::string> UsbEvents(sim::World& world, const char* pszKind) {
    std::vector<std::string> texts;
    for (const sim::Event& e : world.log().of(pszKind, "usb")) {
        texts.push_back(e.text);
    }
    return texts;
}

// The source is the serial number of a channel, such as "NX01A". Each entry holds the bytes of one
// logged write, so comparing two results also compares how the data was divided into writes.
std::vector<Bytes> Writes(sim::World& world, const std::string& source) {
    std::vector<Bytes> writes;
    for (const sim::Event& e : world.log().of("write", source)) {
        writes.push_back(e.bytes);
    }
    return writes;
}

// Describes one chip with four interfaces, whose serials are the base plus A to D: "QD" gives
// "QDA" to "QDD".
sim::AdapterSpec Quad(const std::string& serialBase) {
    sim::AdapterSpec setup;
    for (char letter : std::string("ABCD")) {
        sim::InterfaceSpec iface;
        iface.serial = serialBase + letter;
        iface.description = std::string("Quad RS485 ") + letter;
        iface.chipType = FT_DEVICE_4232H;
        setup.interfaces.push_back(iface);
    }
    return setup;
}

// The world is shown on the emulated bus; the driver's back-end is a fresh real one per test.
class EmulatedUsb : public ::testing::Test {
protected:
    // A value inherited from the environment could select another back-end, and the tests would
    // then not exercise the real one.
    static void SetUpTestSuite() { unsetenv("NERIX_ADAPTER"); }

    void SetUp() override { UseWorld(m_world); }

    void TearDown() override {
        // The channels are closed while the back-end and the bus still exist. Afterwards the
        // back-end is dropped before the world is detached, so nothing is left that could use the
        // bus without a world. Closing here also covers tests that stop early at a failed
        // assertion.
        m_chA.CloseDevice();
        m_chB.CloseDevice();
        m_chA.DeleteFTDIDevicesList(&m_list);
        d2xx::setBackend(nullptr);
        usbfake::UsbBus::instance().detach();
    }

    // The next driver call chooses the back-end anew: the real one, since NERIX_ADAPTER is unset.
    static void UseWorld(const std::shared_ptr<sim::World>& world) {
        d2xx::setBackend(nullptr);
        usbfake::UsbBus::instance().attach(world);
    }

    sim::World::AdapterId PlugPortlet(const char* pszSerialBase = "NX01") {
        // Each call attaches the same IC object, so an adapter that is pulled and plugged in again
        // finds the registers as they were left.
        return m_world->plug(sim::catalogue::portlet(pszSerialBase, FT_DEVICE_2232H, Maker::Hovik, m_ic));
    }

    DWORD OpenChannelA(const char* pszSerial = "NX01A") {
        // The serial number is looked up in the list, so the old list is freed and a new one built
        // before each open. The status is returned unchecked because some tests expect the open to
        // fail.
        m_chA.DeleteFTDIDevicesList(&m_list);
        EXPECT_EQ(m_chA.CreateFTDIDeviceList(&m_list), 0u);
        return m_chA.OpenBySN(pszSerial, &m_list, 2, 0x08);
    }

    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    _VELCOR_DEVLIST m_list{0, nullptr};
    CVelcor m_chA;
    CVelcor m_chB;
};

// --- The device list ----------------------------------------------------------------------------

TEST_F(EmulatedUsb, ListShowsEveryChipAsTheSimulatedDriverDoesWithoutClaimingAnything) {
    using namespace sim::catalogue;
    for (sim::AdapterSpec setup :
         {portlet("PC", FT_DEVICE_2232C, Maker::Torvel), portlet("PH"), calvoBoard("CB"),
          withNoBreakSpaces(portlet("NB")), Quad("QD"), portlet2("P2"), serialCable("SC")}) {
        m_world->plug(std::move(setup));
    }
    // Called directly and not installed as the driver's back-end. Both lists therefore come from
    // the same world, one computed by the simulation and the other read over the emulated bus.
    sim::SimBackend reference(m_world);
    DWORD dwExpected = 0;
    ASSERT_EQ(reference.createDeviceInfoList(dwExpected), FT_OK);
    std::vector<FT_DEVICE_LIST_INFO_NODE> expected(dwExpected);
    ASSERT_EQ(reference.getDeviceInfoList(expected, dwExpected), FT_OK);

    const std::vector<FT_DEVICE_LIST_INFO_NODE> nodes = ListDevices();
    ASSERT_EQ(nodes.size(), expected.size());
    // The seven adapters have 2 + 2 + 2 + 2 + 4 + 1 + 1 interfaces. The four-channel chip
    // therefore takes entries 8 to 11, and entry 4 is channel A of the Calvo board; the checks
    // after the loop rely on this order.
    ASSERT_EQ(nodes.size(), 14u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(expected[i].SerialNumber);
        EXPECT_STREQ(nodes[i].SerialNumber, expected[i].SerialNumber);
        EXPECT_STREQ(nodes[i].Description, expected[i].Description);
        EXPECT_EQ(nodes[i].Type, expected[i].Type);
        EXPECT_EQ(nodes[i].ID, expected[i].ID);
        // Nothing is open in this program, so of the reference's flags only the high-speed one is
        // expected.
        EXPECT_EQ(nodes[i].Flags, expected[i].Flags & FT_FLAGS_HISPEED);
        EXPECT_EQ(nodes[i].ftHandle, nullptr);
        // Bus 3, the adapter's address, the interface counted from 1.
        EXPECT_EQ(nodes[i].LocId >> 16, 3u);
        // Cleared first because the comparison below covers the whole structure, including the
        // bytes after the end of each text.
        FT_DEVICE_LIST_INFO_NODE detail{};
        ASSERT_EQ(FT_GetDeviceInfoDetail(static_cast<DWORD>(i), &detail.Flags, &detail.Type, &detail.ID,
                                         &detail.LocId, detail.SerialNumber, detail.Description,
                                         &detail.ftHandle),
                  FT_OK);
        EXPECT_EQ(std::memcmp(&detail, &nodes[i], sizeof detail), 0);
    }
    // Written as two literals because a hex escape takes in as many hex digits as follow: the C
    // and a of "Calvo" would become part of \xA0.
    EXPECT_STREQ(nodes[4].Description, "Hovik\xA0-\xA0"
                                       "Calvo A");
    EXPECT_EQ(nodes[8].LocId & 0xFF, 1u);
    EXPECT_EQ(nodes[11].LocId & 0xFF, 4u);

    // Listing reads descriptors only: no interface is claimed, no serial driver detached.
    EXPECT_TRUE(UsbEvents(*m_world, "claim").empty());
    EXPECT_TRUE(UsbEvents(*m_world, "kernel-detach").empty());
    // Interface 0 still belongs to the kernel's serial driver on each adapter, so listing does not
    // disturb a program that uses the port.
    for (sim::World::AdapterId id : m_world->adapters()) {
        EXPECT_TRUE(usbfake::UsbBus::instance().kernelDriverBound(id, 0)) << id;
    }
}

// --- The driver calls ---------------------------------------------------------------------------

struct DriverCall {
    const char* pszName;
    // Gets the handle as an argument because the table is built separately from the loop that runs
    // it; a call that returns data stores it through captured references.
    std::function<FT_STATUS(FT_HANDLE)> call;
    FT_STATUS expected;
};

TEST_F(EmulatedUsb, DriverCallsReachTheChipAndItsEngine) {
    const sim::World::AdapterId id = PlugPortlet();
    ASSERT_EQ(ListDevices().size(), 2u);
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    ASSERT_NE(handle, nullptr);
    FT_HANDLE second = nullptr;
    EXPECT_EQ(FT_Open(0, &second), FT_DEVICE_NOT_OPENED) << "a second open of the same interface";
    // The list has to be built again to show the open state: the entry then carries the opened
    // flag and the handle itself.
    EXPECT_EQ(ListDevices()[0].Flags, ULONG{FT_FLAGS_OPENED | FT_FLAGS_HISPEED});
    EXPECT_EQ(ListDevices()[0].ftHandle, handle);
    // Channel A was taken from the serial driver; channel B keeps it.
    EXPECT_EQ(UsbEvents(*m_world, "kernel-detach"), std::vector<std::string>{"adapter 1 interface 0"});
    EXPECT_EQ(UsbEvents(*m_world, "claim"), std::vector<std::string>{"adapter 1 interface 0"});
    EXPECT_TRUE(usbfake::UsbBus::instance().kernelDriverBound(id, 1));

    // Looks at the chip from the inside, to confirm that the driver calls had an effect there and
    // did not merely return FT_OK.
    const sim::MpsseEngine& engine = m_world->channel(id, 0)->engine();
    std::array<uint8_t, 8> abyReply{};
    DWORD dwDone = 0;
    DWORD dwRx = 0;
    DWORD dwTx = 0;
    DWORD dwEvents = 0;
    const std::array<uint8_t, 1> abyBogus{0xAB};
    // The rows run in this order on one handle and build on each other. MPSSE mode must be on
    // before the write, and the queue and status are asked before the read empties them. The
    // rejected parameters stand in between to show that they do not spoil the settings made
    // earlier.
    const DriverCall calls[] = {
        {"reset", [](FT_HANDLE h) { return FT_ResetDevice(h); }, FT_OK},
        {"purge", [](FT_HANDLE h) { return FT_Purge(h, FT_PURGE_RX | FT_PURGE_TX); }, FT_OK},
        {"time-outs", [](FT_HANDLE h) { return FT_SetTimeouts(h, 500, 500); }, FT_OK},
        {"latency", [](FT_HANDLE h) { return FT_SetLatencyTimer(h, 2); }, FT_OK},
        {"transfer sizes", [](FT_HANDLE h) { return FT_SetUSBParameters(h, 65536, 65536); }, FT_OK},
        {"transfer size not a packet multiple", [](FT_HANDLE h) { return FT_SetUSBParameters(h, 100, 100); },
         FT_INVALID_PARAMETER},
        {"flow control", [](FT_HANDLE h) { return FT_SetFlowControl(h, FT_FLOW_RTS_CTS, 0, 0); }, FT_OK},
        {"flow control unknown", [](FT_HANDLE h) { return FT_SetFlowControl(h, 0x0300, 0, 0); },
         FT_INVALID_PARAMETER},
        {"bit mode reset", [](FT_HANDLE h) { return FT_SetBitMode(h, 0xFF, FT_BITMODE_RESET); }, FT_OK},
        {"bit mode MPSSE", [](FT_HANDLE h) { return FT_SetBitMode(h, 0xFF, FT_BITMODE_MPSSE); }, FT_OK},
        {"write", [&](FT_HANDLE h) { return FT_Write(h, const_cast<uint8_t*>(abyBogus.data()), 1, &dwDone); },
         FT_OK},
        {"queue", [&](FT_HANDLE h) { return FT_GetQueueStatus(h, &dwRx); }, FT_OK},
        {"status", [&](FT_HANDLE h) { return FT_GetStatus(h, &dwRx, &dwTx, &dwEvents); }, FT_OK},
        // Asking for more than comes back ends with the read time-out, with what arrived.
        {"read", [&](FT_HANDLE h) { return FT_Read(h, abyReply.data(), 8, &dwDone); }, FT_OK},
    };
    for (const DriverCall& c : calls) {
        EXPECT_EQ(c.call(handle), c.expected) << c.pszName;
    }
    EXPECT_EQ(usbfake::UsbBus::instance().latencyMs(id, 0), 2);
    EXPECT_TRUE(engine.mpsseActive());
    // 0xAB is not a valid MPSSE command, and the engine answers such a byte with 0xFA followed by
    // the byte itself. That makes two bytes in the queue, found before the read takes them.
    EXPECT_EQ(dwRx, 2u);
    EXPECT_EQ(dwTx, 0u);
    // Eight bytes were asked for and two arrived; the count from the earlier write, 1, has been
    // replaced.
    ASSERT_EQ(dwDone, 2u);
    EXPECT_EQ(abyReply[0], 0xFA);
    EXPECT_EQ(abyReply[1], 0xAB);
    EXPECT_EQ(Writes(*m_world, "NX01A"), std::vector<Bytes>{{0xAB}});
    // The read waited its time-out (500 ms) in latency periods; nothing waits in the chip.
    EXPECT_EQ(engine.available(), 0u);

    EXPECT_EQ(FT_Close(handle), FT_OK);
    // The handle is known to be closed, so a second close is reported and gives the interface back
    // no second time.
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    EXPECT_EQ(UsbEvents(*m_world, "release"), std::vector<std::string>{"adapter 1 interface 0"});
    EXPECT_EQ(UsbEvents(*m_world, "kernel-attach"), std::vector<std::string>{"adapter 1 interface 0"});
    EXPECT_TRUE(usbfake::UsbBus::instance().kernelDriverBound(id, 0));
    EXPECT_EQ(ListDevices()[0].Flags, ULONG{FT_FLAGS_HISPEED});
}

// A reply longer than one packet crosses the chip's packets, each with its status bytes, which
// libftdi strips: in loop-back the engine returns exactly what it clocks out.
TEST_F(EmulatedUsb, LongRepliesComeBackWholeInPacketsOfTheChipsSize) {
    struct Chip {
        const char* pszName;
        sim::AdapterSpec setup;
        uint16_t packet;
    };
    const Chip chips[] = {
        {"2232C", sim::catalogue::portlet("PC", FT_DEVICE_2232C), 64},
        {"2232H", sim::catalogue::portlet("PH", FT_DEVICE_2232H), 512},
        {"4232H", Quad("QD"), 512},
        {"232H", sim::catalogue::portlet2("P2"), 512},
    };
    for (const Chip& chip : chips) {
        SCOPED_TRACE(chip.pszName);
        // One chip is plugged at a time and unplugged at the end of the round, so index 0 always
        // means the chip under test.
        const sim::World::AdapterId id = m_world->plug(chip.setup);
        ASSERT_EQ(usbfake::UsbBus::instance().chip(id)->packetSize(), chip.packet);
        ASSERT_FALSE(ListDevices().empty());
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(FT_Open(0, &handle), FT_OK);
        ASSERT_EQ(FT_SetTimeouts(handle, 500, 500), FT_OK);
        ASSERT_EQ(FT_SetLatencyTimer(handle, 1), FT_OK);
        // The transfer size must be a multiple of the packet size; 4096 fits both 64 and 512.
        ASSERT_EQ(FT_SetUSBParameters(handle, 4096, 4096), FT_OK);
        ASSERT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
        // Long enough to span several packets on each chip. Two bytes of a packet are status, so
        // 512-byte packets carry 510 bytes and 3000 bytes need six of them; 64-byte packets carry
        // 62 and need 49.
        constexpr size_t kLength = 3000;
        // The commands turn loop-back on and clock bytes out and in at once. The length is sent as
        // the count minus one, low byte first: 2999 is 0x0BB7 and goes out as B7 0B.
        Bytes block{0x84, 0x31, (kLength - 1) & 0xFF, (kLength - 1) >> 8};
        for (size_t i = 0; i < kLength; ++i) {
            // The pattern changes from byte to byte, and its repeat length of 256 does not match
            // the data in a packet, so a lost or displaced packet shows up in the comparison.
            block.push_back(static_cast<uint8_t>(i * 7 + 3));
        }
        DWORD dwDone = 0;
        ASSERT_EQ(FT_Write(handle, block.data(), static_cast<DWORD>(block.size()), &dwDone), FT_OK);
        EXPECT_EQ(dwDone, block.size());
        // Asks for ten bytes more than the engine returns. The read then ends by its time-out, and
        // status bytes left in the data would show up as a larger count.
        Bytes reply(kLength + 10);
        ASSERT_EQ(FT_Read(handle, reply.data(), static_cast<DWORD>(reply.size()), &dwDone), FT_OK);
        ASSERT_EQ(dwDone, kLength);
        reply.resize(kLength);
        // The first four bytes are the commands; what follows them was clocked out and has to come
        // back unchanged.
        EXPECT_EQ(reply, Bytes(block.begin() + 4, block.end()));
        EXPECT_EQ(FT_Close(handle), FT_OK);
        m_world->unplug(id);
    }
}

// --- velcorlib over both back-ends --------------------------------------------------------------

struct TransferCase {
    const char* pszName;
    // Runs one transfer on the given channel and returns its status. The values read go into the
    // vector, which the case first resizes to what it expects.
    std::function<DWORD(CVelcor&, std::vector<DWORD>&)> run;
};

struct TransferOutcome {
    // Kept apart from the transfers because opening a channel has its own sequence of writes. The
    // other three vectors have one entry per case, in the order of TransferCases.
    std::vector<Bytes> openWrites;
    std::vector<DWORD> statuses;
    std::vector<std::vector<DWORD>> values;
    std::vector<std::vector<Bytes>> writes;
};

std::vector<TransferCase> TransferCases() {
    // Static because the returned cases use the list after this function has ended.
    static const BYTE abyList[] = {0x0C, 0x10, 0x14};
    auto read32 = [](BYTE byAddress, BYTE byDelay) {
        // Captures the address and delay by value, since the parameters are gone by the time the
        // case runs.
        return [=](CVelcor& v, std::vector<DWORD>& out) {
            out.resize(1);
            return v.ReadRegister32(byAddress, out.data(), 0xFF, byDelay);
        };
    };
    return {
        {"Write8", [](CVelcor& v, std::vector<DWORD>&) { return v.WriteRegister8(0x50, 0x01, 3); }},
        {"Write16", [](CVelcor& v, std::vector<DWORD>&) { return v.WriteRegister16(0x2E, 0xBEEF, 0xFF); }},
        {"Write32",
         [](CVelcor& v, std::vector<DWORD>&) { return v.WriteRegister32(0x0C, 0x11223344, 0xFF); }},
        {"Read32 delay 0", read32(0x0C, 0)},
        {"Read32 delay 6", read32(0x2C, 6)},
        {"Read32 delay 200", read32(0x10, 200)},
        {"Identity byte",
         [](CVelcor& v, std::vector<DWORD>& out) {
             out.resize(1);
             // The status is kept while the value is reduced to its top byte, so a failed read is
             // still reported as such.
             DWORD dwStatus = v.ReadRegister32(0x08, out.data(), 0xFF, 6);
             out[0] >>= 24; // the status bits follow the moving scale
             return dwStatus;
         }},
        {"List of 3",
         [](CVelcor& v, std::vector<DWORD>& out) {
             out.resize(3);
             return v.ReadListRegister(abyList, out.data(), 3, 0xFF, 6);
         }},
        {"List of 3 delay 200",
         [](CVelcor& v, std::vector<DWORD>& out) {
             out.resize(3);
             return v.ReadListRegister(abyList, out.data(), 3, 0xFF, 200);
         }},
        {"Burst 2",
         [](CVelcor& v, std::vector<DWORD>& out) {
             out.resize(2);
             return v.ReadBurst(0x10, out.data(), 2, 0xFF, 6);
         }},
        {"ListBurst 2 x 3",
         [](CVelcor& v, std::vector<DWORD>& out) {
             out.resize(6);
             return v.ReadListBurst(abyList, out.data(), 2, 3, 0xFF, 0);
         }},
        {"SPIAccess",
         [](CVelcor& v, std::vector<DWORD>& out) {
             WORD wIn = 0;
             DWORD dwStatus = v.SPIAccess(0xC00C, &wIn);
             out = {wIn};
             return dwStatus;
         }},
        {"Raw data on channel B", [](CVelcor&, std::vector<DWORD>&) { return DWORD{0}; }},
    };
}

// Opens both channels of "NX01" on the world and runs the table; the back-end is already chosen.
TransferOutcome RunTransfers(sim::World& world) {
    TransferOutcome outcome;
    CVelcor chA;
    CVelcor chB;
    _VELCOR_DEVLIST list{0, nullptr};
    EXPECT_EQ(chA.CreateFTDIDeviceList(&list), 0u);
    // Drops what listing the devices logged, so that the writes collected next belong to opening
    // channel A alone.
    world.log().clear();
    EXPECT_EQ(chA.OpenBySN("NX01A", &list, 2, 0x08), 0u);
    outcome.openWrites = Writes(world, "NX01A");
    EXPECT_EQ(chB.OpenBySN("NX01B", &list, 2, 0x10), 0u);
    for (const TransferCase& c : TransferCases()) {
        // Cleared before each case, so its entry holds the writes of that case and none of the
        // previous ones.
        world.log().clear();
        std::vector<DWORD> values;
        // This case is recognised by its name because the table's functions receive channel A
        // only. Its own function is a placeholder that is not called; the transfer is made here on
        // channel B and its writes are looked up under that serial.
        const bool bChannelB = std::strcmp(c.pszName, "Raw data on channel B") == 0;
        outcome.statuses.push_back(bChannelB ? chB.WriteRawData(0x50, 0x51) : c.run(chA, values));
        outcome.values.push_back(values);
        outcome.writes.push_back(Writes(world, bChannelB ? "NX01B" : "NX01A"));
    }
    EXPECT_EQ(chA.CloseDevice(), 0u);
    EXPECT_EQ(chB.CloseDevice(), 0u);
    chA.DeleteFTDIDevicesList(&list);
    return outcome;
}

TEST_F(EmulatedUsb, VelcorTransfersGiveTheSameBytesAndValuesAsTheSimulatedBackend) {
    auto simulated = std::make_shared<sim::World>();
    // The reference world gets an IC of its own. Both runs thus start from fresh registers, and
    // what the first run writes cannot help the second to the right values.
    simulated->plug(
        sim::catalogue::portlet("NX01", FT_DEVICE_2232H, Maker::Hovik, std::make_shared<sim::NerixIc>()));
    d2xx::setBackend(std::make_shared<sim::SimBackend>(simulated));
    const TransferOutcome expected = RunTransfers(*simulated);

    PlugPortlet();
    // Switches from the simulated back-end, installed for the reference run, to the real one.
    // Without this the test would compare the simulation with itself.
    UseWorld(m_world);
    const TransferOutcome outcome = RunTransfers(*m_world);

    // Loop-back on, the engine's answer to AB, loop-back off, then the clock and pin set-up.
    ASSERT_EQ(outcome.openWrites.size(), 4u);
    EXPECT_EQ(outcome.openWrites[1], Bytes{0xAB});
    EXPECT_EQ(outcome.openWrites, expected.openWrites);
    const std::vector<TransferCase> cases = TransferCases();
    ASSERT_EQ(outcome.statuses.size(), cases.size());
    // The cases depend on each other: the third writes 0x11223344 to register 0x0C, and the fourth
    // reads it back, which the check on values[3] below relies on.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].pszName);
        EXPECT_EQ(outcome.statuses[i], 0u);
        EXPECT_EQ(outcome.statuses[i], expected.statuses[i]);
        EXPECT_EQ(outcome.values[i], expected.values[i]);
        EXPECT_EQ(outcome.writes[i], expected.writes[i]);
    }
    // Read directly from the IC, so the written value is confirmed without using the path under
    // test.
    EXPECT_EQ(m_ic->peek32(0x0C), 0x11223344u);
    EXPECT_EQ(outcome.values[3], std::vector<DWORD>{0x11223344});
}

// --- Failures -----------------------------------------------------------------------------------

struct FailureCase {
    const char* pszName;
    // Names the point of the USB exchange at which the fault strikes and the libusb error it
    // returns there.
    usbfake::UsbFault fault;
    std::function<FT_STATUS(FT_HANDLE)> call; // null: the open itself
    FT_STATUS expected;
};

// Sends one invalid command byte so that the engine has a two-byte answer to give, which exercises
// both directions in one call. If the write fails its status is returned at once, and dwRead keeps
// its old value because no read takes place.
FT_STATUS WriteAndRead(FT_HANDLE handle, DWORD& dwRead) {
    std::array<uint8_t, 1> abyBogus{0xAB};
    DWORD dwWritten = 0;
    FT_STATUS status = FT_Write(handle, abyBogus.data(), 1, &dwWritten);
    std::array<uint8_t, 2> abyReply{};
    return status != FT_OK ? status : FT_Read(handle, abyReply.data(), 2, &dwRead);
}

TEST_F(EmulatedUsb, FailureCodesOfTheDeviceMapToDriverStatuses) {
    using usbfake::UsbStage;
    DWORD dwRead = 99;
    // Serves twice: as the failing call of the read and write cases, and as the check after each
    // fault that the handle still works.
    auto read = [&](FT_HANDLE h) { return WriteAndRead(h, dwRead); };
    // The same libusb code can map to different statuses depending on where it occurs: a missing
    // device is FT_DEVICE_NOT_OPENED while claiming but FT_IO_ERROR in a transfer. Denied access
    // gives FT_DEVICE_NOT_OPENED even in a read. For control faults the last number selects the
    // FTDI request to fail; reset and purge share 0x00.
    const FailureCase cases[] = {
        {"open: access denied", {UsbStage::Open, LIBUSB_ERROR_ACCESS}, nullptr, FT_DEVICE_NOT_OPENED},
        {"open: interface busy", {UsbStage::Claim, LIBUSB_ERROR_BUSY}, nullptr, FT_DEVICE_NOT_OPENED},
        {"open: no device", {UsbStage::Claim, LIBUSB_ERROR_NO_DEVICE}, nullptr, FT_DEVICE_NOT_OPENED},
        {"open: reset stalls", {UsbStage::Control, LIBUSB_ERROR_PIPE, 1, 0x00}, nullptr, FT_IO_ERROR},
        {"read: pipe", {UsbStage::BulkIn, LIBUSB_ERROR_PIPE}, read, FT_IO_ERROR},
        {"read: overflow", {UsbStage::BulkIn, LIBUSB_ERROR_OVERFLOW}, read, FT_IO_ERROR},
        {"read: no device", {UsbStage::BulkIn, LIBUSB_ERROR_NO_DEVICE}, read, FT_IO_ERROR},
        {"read: access denied", {UsbStage::BulkIn, LIBUSB_ERROR_ACCESS}, read, FT_DEVICE_NOT_OPENED},
        {"write: pipe", {UsbStage::BulkOut, LIBUSB_ERROR_PIPE}, read, FT_IO_ERROR},
        {"write: timeout", {UsbStage::BulkOut, LIBUSB_ERROR_TIMEOUT}, read, FT_IO_ERROR},
        {"write: no device", {UsbStage::BulkOut, LIBUSB_ERROR_NO_DEVICE}, read, FT_IO_ERROR},
        {"latency: pipe",
         {UsbStage::Control, LIBUSB_ERROR_PIPE, 1, 0x09},
         [](FT_HANDLE h) { return FT_SetLatencyTimer(h, 1); },
         FT_IO_ERROR},
        {"bit mode: timeout",
         {UsbStage::Control, LIBUSB_ERROR_TIMEOUT, 1, 0x0B},
         [](FT_HANDLE h) { return FT_SetBitMode(h, 0xFF, FT_BITMODE_MPSSE); },
         FT_IO_ERROR},
        {"purge: no device",
         {UsbStage::Control, LIBUSB_ERROR_NO_DEVICE, 1, 0x00},
         [](FT_HANDLE h) { return FT_Purge(h, FT_PURGE_RX); },
         FT_IO_ERROR},
        {"reset: overflow",
         {UsbStage::Control, LIBUSB_ERROR_OVERFLOW, 1, 0x00},
         [](FT_HANDLE h) { return FT_ResetDevice(h); },
         FT_IO_ERROR},
        {"flow control: pipe",
         {UsbStage::Control, LIBUSB_ERROR_PIPE, 1, 0x02},
         [](FT_HANDLE h) { return FT_SetFlowControl(h, FT_FLOW_RTS_CTS, 0, 0); },
         FT_IO_ERROR},
    };
    const sim::World::AdapterId id = PlugPortlet();
    ASSERT_EQ(ListDevices().size(), 2u);
    auto& bus = usbfake::UsbBus::instance();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        bus.clearFaults();
        FT_HANDLE handle = nullptr;
        if (!c.call) {
            // Set before the open, since the open is the call that has to fail.
            bus.injectFault(id, c.fault);
            EXPECT_EQ(FT_Open(0, &handle), c.expected);
            EXPECT_EQ(handle, nullptr);
            // The interface is not left claimed or taken from the serial driver.
            bus.clearFaults();
            // A second open would fail if the first had left the interface claimed, so its success
            // shows that the failed attempt was undone.
            ASSERT_EQ(FT_Open(0, &handle), FT_OK);
            EXPECT_EQ(FT_Close(handle), FT_OK);
            EXPECT_TRUE(bus.kernelDriverBound(id, 0));
            continue;
        }
        // The handle is opened and set up before the fault is placed; otherwise one of these
        // control requests could use up the fault meant for the call under test.
        ASSERT_EQ(FT_Open(0, &handle), FT_OK);
        ASSERT_EQ(FT_SetTimeouts(handle, 100, 100), FT_OK);
        ASSERT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
        bus.injectFault(id, c.fault);
        EXPECT_EQ(c.call(handle), c.expected);
        // The next call goes through again.
        EXPECT_EQ(read(handle), FT_OK);
        EXPECT_EQ(dwRead, 2u);
        // Removes any reply bytes still waiting before the handle is closed for the next case.
        EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
        EXPECT_EQ(FT_Close(handle), FT_OK);
    }
}

// A read whose transfer times out is no failure: the driver returns what came, with FT_OK.
TEST_F(EmulatedUsb, TransferTimeOutEndsTheReadShort) {
    const sim::World::AdapterId id = PlugPortlet();
    ASSERT_EQ(OpenChannelA(), 0u);
    // The closing 0 keeps the fault in force until clearFaults, so the driver's repeated attempts
    // within one read time out as well.
    usbfake::UsbBus::instance().injectFault(id, {usbfake::UsbStage::BulkIn, LIBUSB_ERROR_TIMEOUT, 0});
    DWORD dwValue = 0xDEADBEEF;
    const uint64_t ulBefore = platform::Clock::nowUs();
    EXPECT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), DWORD{VELCOR_ERR_SHORT_REPLY});
    // The output variable is written only when the reply is complete; the marker value set above
    // must survive a short one.
    EXPECT_EQ(dwValue, 0xDEADBEEFu);
    // Measured in virtual time. The wide limit proves that the read gives up, without fixing how
    // many latency periods it needs.
    EXPECT_LT(platform::Clock::nowUs() - ulBefore, 2'000'000u) << "the read time-out is 500 ms";
    usbfake::UsbBus::instance().clearFaults();
    // The IC's answer to the failed read may still wait in the chip. Without the purge the next
    // read would take those old bytes for its own reply.
    ASSERT_EQ(FT_Purge(m_chA.m_ftHandle, FT_PURGE_RX), FT_OK);
    EXPECT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), 0u);
    EXPECT_EQ(dwValue, 0x00FF0910u);
}

TEST_F(EmulatedUsb, AccessDeniedListsTheChipWithoutTextsAndOpensNothing) {
    const sim::World::AdapterId id = PlugPortlet();
    // Stays in force until it is cleared, because listing and opening both have to meet the
    // refusal.
    usbfake::UsbBus::instance().injectFault(id, {usbfake::UsbStage::Open, LIBUSB_ERROR_ACCESS, 0});
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes = ListDevices();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(Serials(nodes), (std::vector<std::string>{"", ""}));
    EXPECT_STREQ(nodes[0].Description, "");
    // The chip type is still known because libusb gives the device descriptor without opening the
    // device, while the text descriptors need an open one.
    EXPECT_EQ(nodes[0].Type, ULONG{FT_DEVICE_2232H});
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_OPENED);
    // With empty serials in the list nothing matches "NX01A", so the lookup fails before an open
    // is attempted.
    EXPECT_EQ(OpenChannelA(), DWORD{VELCOR_ERR_NOT_FOUND});
    EXPECT_TRUE(UsbEvents(*m_world, "claim").empty());

    // Once the rules grant access the adapter opens.
    usbfake::UsbBus::instance().clearFaults();
    EXPECT_EQ(OpenChannelA(), 0u);
}

// --- Unplugging ---------------------------------------------------------------------------------

TEST_F(EmulatedUsb, UnplugDuringATransferEndsInAClearStatusAndReplugBringsItBack) {
    const sim::World::AdapterId id = PlugPortlet();
    ASSERT_EQ(OpenChannelA(), 0u);
    DWORD dwValue = 0;
    ASSERT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), 0u);

    // The block goes out, then the adapter is pulled before it answers.
    m_world->injectFault(id, 0, {sim::TransferFaultKind::VanishDuring, 1, 1, FT_OK, 0});
    dwValue = 0xDEADBEEF;
    // The error of the driver comes through unchanged instead of being reported as a short reply,
    // and the output variable keeps its marker value.
    EXPECT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), DWORD{FT_IO_ERROR});
    EXPECT_EQ(dwValue, 0xDEADBEEFu);
    // A call made after the adapter has gone ends the same way as the one it interrupted.
    EXPECT_EQ(m_chA.WriteRegister32(0x0C, 1, 0xFF), DWORD{FT_IO_ERROR});
    // The interface cannot be released from a device that is gone; the handle goes all the same.
    EXPECT_EQ(m_chA.CloseDevice(), DWORD{FT_IO_ERROR});
    // Although closing reported an error, the channel counts as closed, so it can be opened again
    // below.
    EXPECT_EQ(m_chA.IsDeviceOpen(), 0);
    EXPECT_TRUE(ListDevices().empty());

    // Plugged in again it enumerates at a new address and opens as before.
    const sim::World::AdapterId again = PlugPortlet();
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes = ListDevices();
    EXPECT_EQ(Serials(nodes), (std::vector<std::string>{"NX01A", "NX01B"}));
    // The middle byte of the location is the USB address. It has to be that of the new plug-in,
    // which shows that the list was read afresh.
    EXPECT_EQ((nodes[0].LocId >> 8) & 0xFF, usbfake::UsbBus::addressOf(again));
    ASSERT_EQ(OpenChannelA(), 0u);
    EXPECT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), 0u);
    // The IC is the same object as before, so this value also shows that the write of 1 attempted
    // after the unplugging did not reach it.
    EXPECT_EQ(dwValue, 0x00FF0910u);
}

// A read that waits for its reply while the adapter goes: the wait ends, with an error.
TEST_F(EmulatedUsb, UnplugWhileTheDriverWaitsForAReplyEndsTheWait) {
    const sim::World::AdapterId id = PlugPortlet();
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(ListDevices().size(), 2u);
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    // With a time-out of zero nothing but the missing device can end the read; if the driver
    // overlooked that error, the test would hang.
    ASSERT_EQ(FT_SetTimeouts(handle, 0, 0), FT_OK); // wait for ever, as the driver does
    ASSERT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
    m_world->injectFault(id, 0, {sim::TransferFaultKind::VanishDuring, 1, 1, FT_OK, 0});
    DWORD dwRead = 0;
    EXPECT_EQ(WriteAndRead(handle, dwRead), FT_IO_ERROR);
    // The close reports that the interface could not be released, yet it uses up the handle: the
    // second close finds it invalid instead of failing in the same way again.
    EXPECT_EQ(FT_Close(handle), FT_IO_ERROR);
    FT_HANDLE after = handle;
    EXPECT_EQ(FT_Close(after), FT_INVALID_HANDLE);
}

} // namespace
