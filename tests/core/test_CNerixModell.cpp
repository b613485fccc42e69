// The device model against the simulated adapters and IC: adapter recognition, opening, EEPROM
// words and the configuration block.
#include "CDeviceScanTask.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "COutputWin.h"
#include "NerixAppTables.h"
#include "NerixRegisterMap.h"
#include "NerixStringTable.h"

#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/ScriptedPrompter.h"
#include "winport/WinDefs.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using sim::catalogue::Maker;

// Runs the free functions of the model on the global g_Modell, with a fresh simulated world and IC
// for each test. Tests normally plug an adapter, scan, set a serial number and open; ConnectIc
// does all of this in one call.
class ModellTest : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        // Must come before the channels are used, since from here on driver calls end up in this
        // test's world.
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
    }

    void TearDown() override {
        // A test that takes a channel pointer out of g_Modell has to put it back before this, so
        // that the teardown can reach it.
        g_Modell.Teardown();
        // g_Modell outlives the test, so flags left set here would change the next one.
        g_Modell.m_bOffline = 0;
        g_Modell.m_bySlaveAddress = 0;
        g_Modell.m_bBroadcast = 0;
    }

    // The returned id names the adapter in later calls that refuse opens, inject faults or unplug
    // it.
    sim::World::AdapterId Plug(sim::AdapterSpec setup) { return m_world->plug(std::move(setup)); }

    // Frees the old list before building a new one, so pointers into earlier entries are invalid
    // afterwards. The ASSERT leaves this helper only; the calling test goes on.
    void Scan() {
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
        ASSERT_EQ(g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList), 0u);
    }

    // The order matters: the list has to exist before the adapter is opened, and the serial number
    // and divisor are read by OpenAdapter. Serial numbers carry the channel letter, so an adapter
    // plugged as NX01 is opened as NX01A.
    DWORD Connect(const char* pszSerial) {
        Scan();
        g_Modell.SetSerial(pszSerial);
        g_Modell.m_wClockDivisor = 2;
        return OpenAdapter();
    }

    // A two-channel adapter "NX01" with the IC on channel A, opened.
    void ConnectIc() {
        m_adapter = Plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, Maker::Hovik, m_ic));
        ASSERT_EQ(Connect("NX01A"), 0u);
        // Drops the traffic of the opening, so a test sees just what it caused itself.
        m_world->log().clear();
    }

    // The EEPROM operations the IC ran, as (opcode, address).
    std::vector<std::pair<int, int>> EepromOps() const {
        // An EEPROM event carries the opcode in byte 0 and the word address in byte 1.
        std::vector<std::pair<int, int>> ops;
        for (const sim::Event& e : m_world->log().ofKind("eeprom")) {
            ops.emplace_back(e.bytes[0], e.bytes[1]);
        }
        return ops;
    }

    // The register byte addresses written, in order.
    std::vector<int> RegisterWrites() const {
        std::vector<int> addresses;
        for (const sim::Event& e : m_world->log().ofKind("reg-write")) {
            addresses.push_back(e.bytes[0]);
        }
        return addresses;
    }

    // Declared first, so virtual time is in force before the world and the IC are built and until
    // they are gone.
    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    // Shared with the adapter it is plugged into, so a test can look into the IC's registers and
    // EEPROM from behind the bus.
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId m_adapter = 0;
};

// --- Adapter recognition ----------------------------------------------------------------------------

struct DetectCase {
    // Also becomes the test name, which the test framework limits to letters, digits and
    // underscores.
    const char* name;
    std::vector<sim::AdapterSpec> adapters;
    // Per device-list index: the result and the adapter type afterwards (reset to 0 before each).
    std::vector<std::pair<BOOL, int>> expected;
};

// Changes the chip type of the first interface alone, so the entry is still described as a
// two-channel adapter while its chip is another. The type has to count, so both entries are
// expected to be refused.
sim::AdapterSpec Type8WithPortletPair() {
    sim::AdapterSpec setup = sim::catalogue::portlet("T8");
    setup.interfaces[0].chipType = FT_DEVICE_232H;
    return setup;
}

// Holds one expected pair for each list entry and not for each adapter. A portlet fills two
// entries, of which channel A is recognised and channel B is not; portlet2 fills one. In
// TwoAdapters entries 0 and 1 belong to A1 and entry 2 is P2 with type 5. A channel A with no
// matching channel B after it is refused.
std::vector<DetectCase> DetectCases() {
    using namespace sim::catalogue;
    return {
        {"HovikPortlet2232H", {portlet("A1", FT_DEVICE_2232H, Maker::Hovik)}, {{1, 1}, {0, 0}}},
        {"TorvelPortlet2232C", {portlet("A1", FT_DEVICE_2232C, Maker::Torvel)}, {{1, 1}, {0, 0}}},
        {"CalvoWithNoBreakSpaces", {calvoBoard("C1")}, {{1, 2}, {0, 0}}},
        {"PortletWithNoBreakSpaces", {withNoBreakSpaces(portlet("A1"))}, {{1, 1}, {0, 0}}},
        {"Portlet2Hovik", {portlet2("P2", Maker::Hovik)}, {{1, 5}}},
        {"Portlet2Torvel", {portlet2("P2", Maker::Torvel)}, {{1, 5}}},
        {"LoneChannelAIsLast", {loneChannelA("L1")}, {{0, 0}}},
        {"LoneChannelABeforeAnotherKind", {loneChannelA("L1"), serialCable("S1")}, {{0, 0}, {0, 0}}},
        {"Type8DescribedAsTwoChannel", {Type8WithPortletPair()}, {{0, 0}, {0, 0}}},
        {"Type8OtherDescription", {type8WithOtherDescription("T8", "Hovik - Portlet")}, {{0, 0}}},
        {"SerialCable", {serialCable("S1")}, {{0, 0}}},
        // The confirming search finds the first, non-MPSSE entry: the answer is no, the type unset.
        {"DuplicateSerials", duplicateSerials("DU", FT_DEVICE_232R), {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"InUseListedWithEmptySerial", {portletInUse("U1")}, {{1, 1}, {0, 0}}},
        {"TwoAdapters", {portlet("A1"), portlet2("P2")}, {{1, 1}, {0, 0}, {1, 5}}},
    };
}

class DetectAdapterTypeTest : public ModellTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectAdapterTypeTest, RecognisesEachEntry) {
    for (const sim::AdapterSpec& setup : GetParam().adapters) {
        Plug(setup);
    }
    Scan();
    const std::vector<std::pair<BOOL, int>>& expected = GetParam().expected;
    // Stops on a wrong count, since the loop indexes both lists with the same number.
    ASSERT_EQ(g_Modell.m_DevList.dwNumDevs, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Without the reset a refused entry would seem to have the type found for the entry before
        // it.
        g_Modell.m_iAdapterType = ADAPTER_TYPE_NONE;
        EXPECT_EQ(DetectAdapterType(static_cast<WORD>(i)), expected[i].first) << "entry " << i;
        EXPECT_EQ(g_Modell.m_iAdapterType, expected[i].second) << "entry " << i;
    }
    // The index just past the last entry must be refused and not read.
    EXPECT_FALSE(DetectAdapterType(static_cast<WORD>(expected.size())));
}

INSTANTIATE_TEST_SUITE_P(Adapters, DetectAdapterTypeTest, ::testing::ValuesIn(DetectCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Detection needs both the device list and the channel A object. Each is missing once, and the
// last call shows that nothing else was in the way.
TEST_F(ModellTest, DetectionNeedsAListAndChannelA) {
    Plug(sim::catalogue::portlet("A1"));
    EXPECT_FALSE(DetectAdapterType(0)); // no list yet
    Scan();
    CVelcor* pChannelA = std::exchange(g_Modell.m_pSpiChannelA, nullptr);
    EXPECT_FALSE(DetectAdapterType(0));
    // Put back for the last check and for TearDown.
    g_Modell.m_pSpiChannelA = pChannelA;
    EXPECT_TRUE(DetectAdapterType(0));
}

// --- Opening ----------------------------------------------------------------------------------------

// The custom base rate: both words read, or the low word alone with a top nibble of 0 when the
// high word cannot be read after it (never the default high word's nibble).
TEST_F(ModellTest, BaseRateUsesATopNibbleOfZeroWhenOnlyTheLowWordIsRead) {
    std::array<uint16_t, sim::IcEeprom::kWords> image{};
    // The base rate is made of word 0xEF and the top nibble of word 0xF3, here 0x8000 and 3.
    image[0xEF] = 0x8000;
    image[0xF3] = 0x3000;
    m_ic->loadEeprom(image);
    ConnectIc();
    theApp.ReadIRateBase();
    EXPECT_EQ(theApp.m_iIRateBase, IRateBaseFromWords(0x8000, 0x3000));

    // The driver writes of one word's read, counted; every write after the first word fails.
    m_world->log().clear();
    WORD wWord = 0;
    // Measured and not assumed, so the test holds even if a word takes a different number of
    // driver writes.
    ASSERT_EQ(ReadEEPWords(0xEF, std::span<WORD>(&wWord, 1)), 0u);
    const auto nWritesPerWord = static_cast<uint32_t>(m_world->log().of("write", "NX01A").size());
    ASSERT_GT(nWritesPerWord, 0u);
    // The fault starts with the first write of the second word. The low word 0xEF is therefore
    // read and the high word 0xF3 fails.
    m_world->injectFault(m_adapter, 0,
                         {sim::TransferFaultKind::FailStatus, nWritesPerWord + 1, 0, FT_IO_ERROR, 0});
    theApp.ReadIRateBase();
    EXPECT_EQ(theApp.m_iIRateBase, IRateBaseFromWords(0x8000, 0));
    // The fault would otherwise still be active when TearDown closes the adapter.
    m_world->clearFaults();
}

// Listing every adapter (as each rescan does) leaves the connected adapter's type alone, even
// when another kind of adapter was plugged in meanwhile.
TEST_F(ModellTest, ListingAdaptersKeepsTheConnectedAdaptersType) {
    Plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, Maker::Hovik, m_ic));
    Scan();
    ASSERT_TRUE(DetectAdapterType(0));
    ASSERT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_DUAL);
    Plug(sim::catalogue::portlet2("P2"));
    Scan();
    std::vector<int> types;
    for (DWORD i = 0; i < g_Modell.m_DevList.dwNumDevs; ++i) {
        // AdapterTypeAt gives the type back as its result, while DetectAdapterType stores it in
        // g_Modell. A listing must use the former, or the type of P2 would replace that of the
        // open adapter.
        types.push_back(AdapterTypeAt(static_cast<WORD>(i)));
    }
    // Entry 1 is channel B of NX01, which has no type of its own.
    EXPECT_EQ(types, (std::vector<int>{ADAPTER_TYPE_DUAL, ADAPTER_TYPE_NONE, ADAPTER_TYPE_PORTLET2}));
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_DUAL);
}

// The scan thread rebuilds the list under the adapter-list lock while the user-interface thread
// reads it under the same lock.
TEST_F(ModellTest, ScanThreadAndListReadersShareTheAdapterLock) {
    Plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, Maker::Hovik, m_ic));
    Plug(sim::catalogue::portlet2("P2"));
    Scan();
    // Declared before the task and so destroyed after it; the task holds a pointer to it.
    QObject target;
    CDeviceScanTask task;
    int nTypesSeen = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(task.Start(&target));
        for (int j = 0; j < 20; ++j) {
            // The lock covers the whole walk. The scan frees and rebuilds the array, so a pointer
            // or a count read outside the lock could belong to a list that is gone.
            const std::lock_guard lock(theApp.m_csAdapter);
            for (DWORD k = 0; g_Modell.m_DevList.pDevInfo != nullptr && k < g_Modell.m_DevList.dwNumDevs;
                 ++k) {
                nTypesSeen += AdapterTypeAt(static_cast<WORD>(k)) != ADAPTER_TYPE_NONE ? 1 : 0;
            }
        }
        // Ends the scan before the next Start. After the last round it also makes the unlocked
        // read of the list below free of a race.
        task.Wait();
    }
    // Guards against a test that passes because the reader found the list empty each time.
    EXPECT_GT(nTypesSeen, 0);
    EXPECT_EQ(g_Modell.m_DevList.dwNumDevs, 3u);
}

TEST_F(ModellTest, OpensBothChannelsOfATwoChannelAdapter) {
    Plug(sim::catalogue::portlet("NX01"));
    ASSERT_EQ(Connect("NX01A"), 0u);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_NE(g_Modell.m_pSpiChannelB->m_ftHandle, nullptr);
    // The two channels select their device with different bits, bit 4 on channel B and bit 3 on
    // channel A.
    EXPECT_EQ(g_Modell.m_pSpiChannelB->m_byCSMask, 0x10);
    EXPECT_EQ(g_Modell.m_pSpiChannelA->m_byCSMask, 0x08);
}

TEST_F(ModellTest, SingleChannelAdapterOpensChannelAOnly) {
    Plug(sim::catalogue::portlet2("P2"));
    ASSERT_EQ(Connect("P2A"), 0u);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_pSpiChannelB->m_ftHandle, nullptr);
    // A raw command on a closed channel is reported as a missing echo.
    EXPECT_EQ(WriteOutputChannelB(0, 0x50, 0, 0), VELCOR_ERR_ECHO);
}

TEST_F(ModellTest, ChannelBFailureIsNotAnOpenFailure) {
    const auto id = Plug(sim::catalogue::portlet("NX01"));
    // The second argument picks the interface: 1 is channel B and 0 is channel A. Without channel
    // B the adapter still counts as opened.
    m_world->refuseOpens(id, 1);
    EXPECT_EQ(Connect("NX01A"), 0u);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_pSpiChannelB->m_ftHandle, nullptr);
}

TEST_F(ModellTest, RefusedOpenReturnsTheLibraryStatus) {
    const auto id = Plug(sim::catalogue::portlet("NX01"));
    m_world->refuseOpens(id, 0);
    // A failed channel A is an error of the whole opening, in contrast to a failed channel B.
    EXPECT_NE(Connect("NX01A"), 0u);
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
}

TEST_F(ModellTest, AdapterInUseWithEmptySerialOpensNothing) {
    Plug(sim::catalogue::portletInUse("U1"));
    // An adapter in use is listed with an empty serial number, so the empty string is what a user
    // would have picked from the list.
    EXPECT_NE(Connect(""), 0u);
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_pSpiChannelB->m_ftHandle, nullptr);
}

TEST_F(ModellTest, SerialOutlivesTheDeviceListItCameFrom) {
    Plug(sim::catalogue::portlet("NX01"));
    Scan();
    // The argument points into the list entry, so SetSerial has to keep a copy of the text and not
    // the pointer.
    g_Modell.SetSerial(g_Modell.m_DevList.pDevInfo[0].SerialNumber);
    Scan(); // frees the entry the serial was taken from
    EXPECT_STREQ(g_Modell.Serial(), "NX01A");
    EXPECT_EQ(OpenAdapter(), 0u);
}

TEST_F(ModellTest, ReopeningClosesBothChannelsFirst) {
    Plug(sim::catalogue::portlet("NX01"));
    Plug(sim::catalogue::portlet2("P2"));
    ASSERT_EQ(Connect("NX01A"), 0u);
    g_Modell.SetSerial("P2A");
    // P2 has no channel B, so a handle left on channel B afterwards could only be the one from
    // NX01.
    ASSERT_EQ(OpenAdapter(), 0u);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_pSpiChannelB->m_ftHandle, nullptr);
}

// The debug log of an opening, whatever the maker mode: pane 1 names both channels.
class OpenLogTest : public ModellTest {
protected:
    // The pane has to be attached and checked before the adapter is opened, as the tests read what
    // the opening logs.
    void SetUp() override {
        ModellTest::SetUp();
        m_log.AttachWindow([] {});
        m_log.SetPaneChecked(COutputWin::PANE1, true);
        theApp.m_pOutputWin = &m_log;
    }
    void TearDown() override {
        // m_log dies with the fixture, so the global pointer is cleared first. The base teardown
        // follows, and closing the adapter then has no log to write to.
        theApp.m_pOutputWin = nullptr;
        m_log.DetachWindow();
        ModellTest::TearDown();
    }
    // Removes the carriage returns, so the expected texts can use plain line feeds.
    QString Pane1() const { return m_log.PaneText(COutputWin::PANE1).remove(QLatin1Char('\r')); }

    COutputWin m_log;
};

TEST_F(OpenLogTest, BothChannelsAreLogged) {
    Plug(sim::catalogue::portlet("NX01"));
    ASSERT_EQ(Connect("NX01A"), 0u);
    // The log shows NX01 without the channel letter of the serial number NX01A and names the
    // channel in words.
    EXPECT_EQ(Pane1().toStdString(), "Open device NX01 channel A...ok\nOpen device NX01 channel B...ok\n");
}

TEST_F(OpenLogTest, FailureIsLoggedWithTheLibraryText) {
    const auto id = Plug(sim::catalogue::portlet("NX01"));
    m_world->refuseOpens(id, 0);
    const DWORD dwStatus = Connect("NX01A");
    ASSERT_NE(dwStatus, 0u);
    std::array<char, 256> szText{};
    // The length passed is one less than the zero-filled buffer, which leaves a terminator at the
    // end of the text.
    g_Modell.m_pSpiChannelA->GetErrorDescription(dwStatus, szText.data(), 255);
    // One line is expected: after channel A has failed, channel B is not tried.
    const QString strExpected = QStringLiteral("Open device NX01 channel A...") +
                                QString::fromLatin1(szText.data()) + QStringLiteral("\n");
    EXPECT_EQ(Pane1().toStdString(), QString(strExpected).remove(QLatin1Char('\r')).toStdString());
}

// --- Access rules -----------------------------------------------------------------------------------

TEST_F(ModellTest, OfflineOrWithoutChannelAEveryAccessIsRefused) {
    ConnectIc();
    std::array<WORD, kRegisterImageWords> image{};
    std::array<WORD, 1> word{};
    // Round 0 sets the offline flag and round 1 takes channel A away. Both are undone at the end
    // of a round, so each condition is tested alone and TearDown finds the channel again.
    for (int iCase = 0; iCase < 2; ++iCase) {
        CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
        if (iCase == 0) {
            g_Modell.m_bOffline = 1;
        } else {
            g_Modell.m_pSpiChannelA = nullptr;
        }
        EXPECT_EQ(ReadEEPWords(0, word), NERIX_ERR_NO_ADAPTER);
        EXPECT_EQ(WriteEEPWords(0, word), NERIX_ERR_NO_ADAPTER);
        EXPECT_EQ(WriteConfigRegisters(image, 1), NERIX_ERR_NO_ADAPTER);
        EXPECT_EQ(ReadConfigRegisters(image, 1), NERIX_ERR_NO_ADAPTER);
        EXPECT_EQ(WriteConfigToEEP(image, 0), NERIX_ERR_NO_ADAPTER);
        EXPECT_EQ(ReadConfigFromEEP(image, 1), NERIX_ERR_NO_ADAPTER);
        g_Modell.m_bOffline = 0;
        g_Modell.m_pSpiChannelA = pChannelA;
    }
    // The refusal comes before the bus is touched, so not a single frame was sent.
    EXPECT_TRUE(m_world->log().ofKind("frame").empty());
}

TEST_F(ModellTest, BroadcastWritesUnaddressedAndReadsAddressed) {
    ConnectIc();
    // Slave 3 with broadcast on. A write can go to every slave at once, but a read needs one slave
    // to answer, so reading an EEPROM word mixes both kinds of command.
    g_Modell.m_bySlaveAddress = 3;
    g_Modell.m_bBroadcast = 1;
    std::array<WORD, 1> word{};
    ASSERT_EQ(ReadEEPWords(0x10, word), 0u);
    const std::vector<sim::Event> frames = m_world->log().of("frame", "NX01A");
    ASSERT_FALSE(frames.empty());
    bool bSawRead = false;
    for (const sim::Event& e : frames) {
        // A frame is walked in pairs of a command byte and one more byte; the bound leaves out a
        // trailing single byte.
        for (std::size_t i = 0; i + 1 < e.bytes.size(); i += 2) {
            // The upper three bits are the command and the lower five the slave field.
            const int iCommand = e.bytes[i] & 0xE0;
            const int iSlave = e.bytes[i] & 0x1F;
            if (iCommand == SPI_CMD_WRITE_ADDR || iCommand == SPI_CMD_WRITE_DATA) {
                EXPECT_EQ(iSlave, 0);
            } else if (iCommand == SPI_CMD_READ_ADDR || iCommand == SPI_CMD_READ_DATA) {
                // Slave 3 appears as 0x13, its number with bit 4 set as well. Broadcast writes
                // carry 0 in the same field.
                EXPECT_EQ(iSlave, 0x13);
                bSawRead = true;
            }
        }
    }
    // Without this the test would pass if no read command had been sent at all.
    EXPECT_TRUE(bSawRead);
}

// --- EEPROM words ----------------------------------------------------------------------------------

TEST_F(ModellTest, WordsRoundTripThroughTheIcEeprom) {
    ConnectIc();
    // The zero in the second place takes the shorter path, where the prepare alone clears the
    // word. The words after it must still reach their own addresses.
    const std::array<WORD, 4> values = {0x1234, 0x0000, 0xBEEF, 0x0001};
    // With 0x5555 everywhere beforehand, a zero read back from 0xFF has really been written.
    m_ic->eeprom().fill(0x5555);
    ASSERT_EQ(WriteEEPWords(0xFE, values), 0u); // the address wraps after 0xFF
    EXPECT_EQ(m_ic->eeprom().word(0xFE), 0x1234);
    EXPECT_EQ(m_ic->eeprom().word(0xFF), 0x0000);
    EXPECT_EQ(m_ic->eeprom().word(0x00), 0xBEEF);
    EXPECT_EQ(m_ic->eeprom().word(0x01), 0x0001);
    std::array<WORD, 4> readBack{};
    ASSERT_EQ(ReadEEPWords(0xFE, readBack), 0u);
    EXPECT_EQ(readBack, values);
    // An empty request succeeds without doing anything.
    EXPECT_EQ(ReadEEPWords(0, std::span<WORD>{}), 0u);
}

TEST_F(ModellTest, ZeroWordSendsOnlyThePrepareAndStillWaitsTwice) {
    ConnectIc();
    // Starts from all ones, so the zero at the end comes from the prepare.
    m_ic->eeprom().fill(0xFFFF);
    const uint64_t uStart = platform::Clock::nowUs();
    const std::array<WORD, 1> zero = {0};
    ASSERT_EQ(WriteEEPWords(0x20, zero), 0u);
    // The wait that follows a write is kept although no write was sent, so two waits of together
    // at least 22 ms must pass.
    EXPECT_GE(platform::Clock::nowUs() - uStart, 22000u);
    EXPECT_EQ(EepromOps(), (std::vector<std::pair<int, int>>{{EEP_OPC_PREPARE, 0x20}}));
    EXPECT_EQ(m_ic->eeprom().word(0x20), 0);
}

class AdjustQuestionTest : public ModellTest, public ::testing::WithParamInterface<int> {};

// Runs once with Yes and once with No. All 256 words are written, and one of them, 0x36, is 0xFFFF
// inside the range that is asked about.
TEST_P(AdjustQuestionTest, FFFFInTheAdjustAreaIsAskedFirst) {
    ConnectIc();
    const int iAnswer = GetParam();
    winport::ScriptedPrompter prompter({iAnswer});
    m_ic->eeprom().fill(0x0101);
    std::array<WORD, EEP_WORDS> image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<WORD>(0x2000 + i);
    }
    // 0xFFFF at this position raises the question. No keeps the old word 0x0101, Yes writes
    // 0xFFFF.
    image[0x36] = 0xFFFF;
    ASSERT_EQ(WriteEEPWords(0, image), 0u);

    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_TRUE(
        prompter.questions()[0].text.startsWith(QStringLiteral("EEPROM area 34-3B has a value of 0xFFFF!")));
    EXPECT_EQ(prompter.questions()[0].flags, winport::MB_YESNO | winport::MB_ICONQUESTION);
    EXPECT_EQ(m_ic->eeprom().word(0x36), iAnswer == winport::IDYES ? 0xFFFF : 0x0101);
    EXPECT_EQ(m_ic->eeprom().word(0x35), 0x2035);
    EXPECT_EQ(m_ic->eeprom().word(0x37), 0x2037); // the next word still goes to the next address
    std::size_t uPrepares = 0;
    for (const auto& op : EepromOps()) {
        uPrepares += op.first == EEP_OPC_PREPARE ? 1 : 0;
    }
    // Each written word takes one prepare. None of the numbers is 0xFFFF or declined except word
    // 0x36, so a No leaves 255.
    EXPECT_EQ(uPrepares, iAnswer == winport::IDYES ? 256u : 255u);
}

INSTANTIATE_TEST_SUITE_P(Answers, AdjustQuestionTest, ::testing::Values(winport::IDYES, winport::IDNO));

// The words land at 0x34 and 0x35, but they stand at positions 0 and 1 of the data. The question
// depends on the position, so none is asked and 0xFFFF is written.
TEST_F(ModellTest, QuestionGoesByPositionNotAddress) {
    ConnectIc();
    winport::ScriptedPrompter prompter;
    const std::array<WORD, 2> values = {0xFFFF, 0xFFFF};
    ASSERT_EQ(WriteEEPWords(0x34, values), 0u);
    EXPECT_TRUE(prompter.questions().empty());
    EXPECT_EQ(m_ic->eeprom().word(0x34), 0xFFFF);
}

// The read-back after a write: a word the EEPROM dropped is a mismatch, a 0xFFFF adjust word the
// user declined (and so kept its old word) is not.
TEST_F(ModellTest, VerifyFindsADroppedWordButNotADeclinedOne) {
    ConnectIc();
    std::array<WORD, 0x40> image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<WORD>(0x1000 + i);
    }
    image[0x35] = 0xFFFF;
    // The old word that the declined write leaves in place. The read-back finds 0x0777 where the
    // image has 0xFFFF and must still report success.
    m_ic->eeprom().setWord(0x35, 0x0777);
    winport::ScriptedPrompter prompter({winport::IDNO});
    ASSERT_EQ(WriteEEPWords(0, image), 0u);
    EXPECT_EQ(VerifyEEPWords(0, image), 0u);

    m_ic->eeprom().setWord(0x20, 0x0000); // as if the EEPROM had been busy at word 0x20
    EXPECT_EQ(VerifyEEPWords(0, image), DWORD{NERIX_ERR_EEPROM_MISMATCH});
    g_Modell.m_bOffline = 1;
    // Without an adapter the answer is that error and not a mismatch, so the caller can tell the
    // two apart.
    EXPECT_EQ(VerifyEEPWords(0, image), DWORD{NERIX_ERR_NO_ADAPTER});
}

// A busy EEPROM starts no read and EEPDAT keeps what it held: after a word was just cleared (a
// prepare, which leaves EEPDAT alone) EEPDAT often holds the very word expected. Neither a read-back
// nor a checked read may take that for the word.
TEST_F(ModellTest, AReadTheBusyEepromDidNotCarryOutIsNeverTakenForTheWord) {
    ConnectIc();
    m_ic->eeprom().setWord(0x00, EEP_VALID_MARKER); // a clear the busy EEPROM dropped
    const std::array<WORD, 1> cleared = {0};
    // Puts the expected 0 into EEPDAT. The EEPROM then drops the one read, so a plain comparison
    // would see 0 and miss that word 0x00 still holds the marker.
    m_ic->poke32(REG_EEPROM, 0);
    m_ic->eeprom().holdBusyForOperations(1);
    EXPECT_EQ(VerifyEEPWords(0x00, cleared), DWORD{NERIX_ERR_EEPROM_MISMATCH});
    m_ic->eeprom().setWord(0x00, 0);
    EXPECT_EQ(VerifyEEPWords(0x00, cleared), 0u);

    // wWord is what the EEPROM holds and wLikely the word the caller expects. uBusyFor is how many
    // operations are dropped, and uReads how many reads the function may take.
    struct SCase {
        const char* pszWhat;
        WORD wWord;
        WORD wLikely;
        uint32_t uBusyFor;
        DWORD dwStatus;
        std::size_t uReads;
    };
    // A checked read first puts a decoy, the complement of the likely word, where the result will
    // appear. A different value afterwards proves that the read took place, so one read is enough.
    // If the decoy is still there, either the read was dropped or the word equals it, and a second
    // read decides. When that one is dropped too, the word counts as unread.
    const std::array<SCase, 6> cases = {{
        {"the word expected", EEP_VALID_MARKER, EEP_VALID_MARKER, 0, 0, 1},
        {"another word", 0x0000, EEP_VALID_MARKER, 0, 0, 1},
        {"the first decoy", static_cast<WORD>(~EEP_VALID_MARKER), EEP_VALID_MARKER, 0, 0, 2},
        {"the first read dropped", 0x0000, EEP_VALID_MARKER, 1, 0, 2},
        {"the first decoy, its first read dropped", static_cast<WORD>(~EEP_VALID_MARKER), EEP_VALID_MARKER, 1,
         0, 2},
        {"both reads dropped", EEP_VALID_MARKER, EEP_VALID_MARKER, 2, NERIX_ERR_EEPROM_UNREAD, 2},
    }};
    for (const SCase& c : cases) {
        m_ic->eeprom().setWord(0x04, c.wWord);
        // EEPDAT already holds the right word, so a function that trusted it would return the
        // correct value without having read anything.
        m_ic->poke32(REG_EEPROM, c.wWord);
        m_ic->eeprom().holdBusyForOperations(c.uBusyFor);
        m_world->log().clear();
        WORD wRead = 0x5A5A;
        EXPECT_EQ(ReadEEPWordChecked(0x04, wRead, c.wLikely), c.dwStatus) << c.pszWhat;
        // The value is defined on success only, so it is not compared for the unread case.
        if (c.dwStatus == 0) {
            EXPECT_EQ(wRead, c.wWord) << c.pszWhat;
        }
        EXPECT_EQ(EepromOps().size(), c.uReads) << c.pszWhat;
    }
}

// A prompter that notes on which thread it was asked.
class ThreadNotingPrompter final : public winport::Prompter {
public:
    // Installs itself as the prompter for as long as it lives, and the destructor takes it out
    // again. The address is registered, so copies are ruled out.
    ThreadNotingPrompter() { install(this); }
    ~ThreadNotingPrompter() override { install(nullptr); }
    ThreadNotingPrompter(const ThreadNotingPrompter&) = delete;
    ThreadNotingPrompter& operator=(const ThreadNotingPrompter&) = delete;
    int messageBox(const QString&, const QString&, unsigned) override {
        m_pAskedOn = QThread::currentThread();
        return winport::IDYES;
    }
    // Stays null until a question is asked, which is how a test sees that none was.
    QThread* m_pAskedOn = nullptr;
};

TEST_F(ModellTest, WorkerHandsTheQuestionToTheUserInterfaceThread) {
    ConnectIc();
    // QCoreApplication keeps references to argc and argv, so these must outlive it. The list ends
    // with a null pointer, as for main.
    int argc = 1;
    std::array<char, 8> name = {"test"};
    std::array<char*, 2> argv = {name.data(), nullptr};
    QCoreApplication app(argc, argv.data());
    ThreadNotingPrompter prompter;
    std::array<WORD, 0x35> values{};
    // 0x34 is the last of the 0x35 words and the first position that raises the question. The
    // others are zero and take a prepare alone.
    values[0x34] = 0xFFFF;
    // Tells the loop to stop. dwStatus needs no protection of its own, as it is read after the
    // join.
    std::atomic<bool> bDone{false};
    DWORD dwStatus = 1;
    std::thread worker([&] {
        dwStatus = WriteEEPWords(0, values);
        bDone = true;
    });
    while (!bDone) {
        // The worker waits for its answer while this thread runs the event loop. Without
        // processing events here both would wait for ever.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(dwStatus, 0u);
    // The write ran on the worker, yet the question was asked on the thread that owns the
    // application object.
    EXPECT_EQ(prompter.m_pAskedOn, app.thread());
    EXPECT_EQ(m_ic->eeprom().word(0x34), 0xFFFF);
}

// An application that drops the question unasked (it is quitting and clears its queue) leaves no
// worker waiting: the worker takes the safe answer, and the word keeps its old value.
TEST_F(ModellTest, WorkerGetsTheSafeAnswerWhenTheQuestionIsDropped) {
    ConnectIc();
    int argc = 1;
    std::array<char, 8> name = {"test"};
    std::array<char*, 2> argv = {name.data(), nullptr};
    QCoreApplication app(argc, argv.data());
    ThreadNotingPrompter prompter;
    // A known old word, so a declined write can be told from one that never had an effect to show.
    m_ic->eeprom().setWord(0x34, 0x0123);
    std::array<WORD, 0x35> values{};
    values[0x34] = 0xFFFF;
    std::atomic<bool> bDone{false};
    DWORD dwStatus = 1;
    std::thread worker([&] {
        dwStatus = WriteEEPWords(0, values);
        bDone = true;
    });
    while (!bDone) {
        // Throws the queued question away without handling it. It is repeated in a loop because
        // the worker may post the question at any moment before it is done.
        QCoreApplication::removePostedEvents(&app);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(dwStatus, 0u);
    EXPECT_EQ(prompter.m_pAskedOn, nullptr);
    // The answer taken in place of the user is No, so 0xFFFF is not written.
    EXPECT_EQ(m_ic->eeprom().word(0x34), 0x0123);
}

// Two writers and one reader work on neighbouring blocks of 64 words: 0x40, 0x80 and 0xC0. A word
// takes several register accesses, so if those of two threads mixed, data would land at the other
// thread's address.
TEST_F(ModellTest, TwoThreadsDoingWordsAtOnceEachLandWhereItBelongs) {
    ConnectIc();
    std::array<WORD, EEP_WORDS> initial{};
    for (std::size_t i = 0; i < initial.size(); ++i) {
        initial[i] = static_cast<WORD>(0x7000 + i);
    }
    m_ic->eeprom().load(initial);
    std::array<WORD, 64> writes{};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        writes[i] = static_cast<WORD>(0x1100 + i);
    }
    std::array<WORD, 64> reads{};
    std::array<WORD, 64> otherWrites{};
    otherWrites.fill(0x0A0A);
    // Starts as an error, so a call that did not happen cannot pass for a success.
    DWORD dwWrite = 1;
    DWORD dwRead = 1;
    DWORD dwOther = 1;
    // Counts three threads, two workers and this one, so that their first words compete.
    std::latch start(3);
    std::thread writer([&] {
        start.arrive_and_wait();
        dwWrite = WriteEEPWords(0x40, writes);
    });
    std::thread reader([&] {
        start.arrive_and_wait();
        dwRead = ReadEEPWords(0xC0, reads);
    });
    start.arrive_and_wait();
    dwOther = WriteEEPWords(0x80, otherWrites);
    // Both threads are joined before the first ASSERT. Leaving the test with a running thread
    // object would end the whole program.
    writer.join();
    reader.join();
    ASSERT_EQ(dwWrite, 0u);
    ASSERT_EQ(dwRead, 0u);
    ASSERT_EQ(dwOther, 0u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(0x40 + i)), writes[i]);
        EXPECT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(0x80 + i)), 0x0A0A);
        EXPECT_EQ(reads[i], initial[0xC0 + i]);
    }
    // The word just below the first block shows that nothing was written outside the three blocks.
    EXPECT_EQ(m_ic->eeprom().word(0x3F), initial[0x3F]);
}

// --- Configuration block ----------------------------------------------------------------------------

std::array<WORD, kRegisterImageWords> NumberedImage() {
    std::array<WORD, kRegisterImageWords> image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The value tells the index: word 25 is 0xA119. None is zero, which would skip the write
        // step, or 0xFFFF, which could raise the question.
        image[i] = static_cast<WORD>(0xA100 + i);
    }
    return image;
}

// The lower word comes first, so Pair(image, 0) is 0xA101A100. Widening to DWORD before the shift
// keeps the upper word out of the sign bit of an int. k + 1 must still be inside the image.
DWORD Pair(const std::array<WORD, kRegisterImageWords>& image, std::size_t k) {
    return DWORD{image[k]} | DWORD{image[k + 1]} << 16;
}

// The first byte address of each register write, in order (4 bytes per 32-bit register, 2 per 16).
std::vector<int> ExpectedWriteOrder(std::initializer_list<std::pair<int, int>> registers) {
    // The IC logs a register write byte by byte, so a pair such as 0x2E with 2 bytes stands for
    // 0x2E and 0x2F.
    std::vector<int> addresses;
    for (const auto& [iAddress, iBytes] : registers) {
        for (int i = 0; i < iBytes; ++i) {
            addresses.push_back(iAddress + i);
        }
    }
    return addresses;
}

TEST_F(ModellTest, ConfigRegistersAreWrittenInOrderFromTheirImageWords) {
    ConnectIc();
    const auto image = NumberedImage();
    for (BOOL bExtended : {0, 1}) {
        // Each round is compared with the full list, so the writes of the round before must be
        // gone.
        m_world->log().clear();
        ASSERT_EQ(WriteConfigRegisters(image, bExtended), 0u);
        // Neither list is sorted by address: 0x30 comes before 0x2E, and the extended part runs
        // from 0x74 down to 0x68. The order is part of what is checked.
        auto order = ExpectedWriteOrder({{0x0C, 4},
                                         {0x10, 4},
                                         {0x14, 4},
                                         {0x18, 4},
                                         {0x24, 4},
                                         {0x28, 2},
                                         {0x30, 4},
                                         {0x2E, 2},
                                         {0x34, 4},
                                         {0x38, 4}});
        const auto tail =
            bExtended ? ExpectedWriteOrder({{0x3C, 4}, {0x74, 4}, {0x70, 2}, {0x6C, 4}, {0x68, 4}, {0x4C, 2}})
                      : ExpectedWriteOrder({{0x68, 4}});
        order.insert(order.end(), tail.begin(), tail.end());
        EXPECT_EQ(RegisterWrites(), order) << "extended " << bExtended;
    }
    // Looks at the registers after the extended round, so both groups of registers hold image
    // words by now.
    EXPECT_EQ(m_ic->peek32(0x0C), Pair(image, 0));
    EXPECT_EQ(m_ic->peek32(0x10), Pair(image, 2));
    EXPECT_EQ(m_ic->peek32(0x14), Pair(image, 8));
    EXPECT_EQ(m_ic->peek32(0x18), Pair(image, 10));
    EXPECT_EQ(m_ic->peek32(0x24), Pair(image, 14));
    EXPECT_EQ(m_ic->peek32(0x28) & 0xFFFF, image[16]);
    EXPECT_EQ(m_ic->peek32(0x30), Pair(image, 12));
    // The 16-bit register at 0x2E is the upper half of the 32-bit word at 0x2C, hence the shift.
    EXPECT_EQ(m_ic->peek32(0x2C) >> 16, image[18]);
    EXPECT_EQ(m_ic->peek32(0x34), Pair(image, 19));
    EXPECT_EQ(m_ic->peek32(0x38), Pair(image, 21));
    EXPECT_EQ(m_ic->peek32(0x3C), Pair(image, 23));
    EXPECT_EQ(m_ic->peek32(0x74), Pair(image, 25));
    EXPECT_EQ(m_ic->peek32(0x70) & 0xFFFF, image[27]);
    EXPECT_EQ(m_ic->peek32(0x6C), Pair(image, 28));
    EXPECT_EQ(m_ic->peek32(0x68), Pair(image, 30));
    EXPECT_EQ(m_ic->peek32(0x4C) & 0xFFFF, image[32]);
}

TEST_F(ModellTest, ConfigRegistersReadTouchOnlyTheirImageWords) {
    ConnectIc();
    // The lower half of a value repeats its address and the upper half is a different number, so a
    // swapped pair or a wrong register is easy to spot. 0x2C has its mark in the upper half, for
    // the register at 0x2E.
    const std::vector<std::pair<uint8_t, uint32_t>> registers = {
        {0x0C, 0x11110C0C}, {0x10, 0x22221010}, {0x14, 0x33331414}, {0x18, 0x44441818},
        {0x24, 0x55552424}, {0x28, 0x66662828}, {0x2C, 0x2E2E0000}, {0x30, 0x77773030},
        {0x34, 0x88883434}, {0x38, 0x99993838}, {0x3C, 0xAAAA3C3C}, {0x74, 0xBBBB7474},
        {0x70, 0xCCCC7070}, {0x6C, 0xDDDD6C6C}, {0x68, 0xEEEE6868}, {0x4C, 0x00004C4C}};
    for (const auto& [byAddress, dwValue] : registers) {
        m_ic->poke32(byAddress, dwValue);
    }
    std::array<WORD, kRegisterImageWords> image{};
    // 0xF00D marks the words that must stay untouched, such as 4 to 7, which belong to no register
    // read here.
    image.fill(0xF00D);
    ASSERT_EQ(ReadConfigRegisters(image, 0), 0u);
    const std::array<WORD, kRegisterImageWords> plain = {
        0x0C0C, 0x1111, 0x1010, 0x2222, 0xF00D, 0xF00D, 0xF00D, 0xF00D, 0x1414, 0x3333, 0x1818, 0x4444,
        0x3030, 0x7777, 0x2424, 0x5555, 0x2828, 0x6666, 0x2E2E, 0x3434, 0x8888, 0x3838, 0x9999, 0xF00D,
        0xF00D, 0xF00D, 0xF00D, 0xF00D, 0xF00D, 0xF00D, 0x6868, 0xEEEE, 0xF00D, 0xF00D, 0xF00D};
    EXPECT_EQ(image, plain);

    // Reads into the same image again, so the extended words replace their marks while words
    // without a register keep 0xF00D.
    ASSERT_EQ(ReadConfigRegisters(image, 1), 0u);
    auto extended = plain;
    extended[23] = 0x3C3C;
    extended[24] = 0xAAAA;
    extended[25] = 0x7474;
    extended[26] = 0xBBBB;
    extended[27] = 0x7070; // ABG 1: bits 0-15 only
    extended[28] = 0x6C6C;
    extended[29] = 0xDDDD;
    extended[32] = 0x4C4C;
    EXPECT_EQ(image, extended);
}

TEST_F(ModellTest, FailedReadStopsAndLeavesLaterWordsAlone) {
    ConnectIc();
    // Unplugged after a good opening, so the failure comes from the transfer and not from the
    // access check.
    m_world->unplug(m_adapter);
    std::array<WORD, kRegisterImageWords> image{};
    image.fill(0xF00D);
    EXPECT_NE(ReadConfigRegisters(image, 1), 0u);
    // The very first read fails, so not even word 0 may change; a half-filled image would look
    // like real settings.
    for (WORD w : image) {
        EXPECT_EQ(w, 0xF00D);
    }
}

// Word 0 holds 0 while the configuration changes; the markers go in last.
TEST_F(ModellTest, ConfigToEepromWritesMirrorWordsInOrderAndMarkersLast) {
    ConnectIc();
    m_ic->eeprom().fill(0x0F0F);
    const auto image = NumberedImage();
    ASSERT_EQ(WriteConfigToEEP(image, 0), 0u);
    // Pairs of EEPROM address and image word, in writing order; -1 stands for the validity marker.
    // The last three entries are the markers, so a write that breaks off earlier leaves word 0 at
    // zero and the block unmarked.
    const std::vector<std::pair<int, int>> expectedWords = {
        {0x06, 0},  {0x07, 1},  {0x08, 2},  {0x09, 3},  {0x0A, 8},  {0x0B, 9},  {0x0C, 10}, {0x0D, 11},
        {0x12, 14}, {0x13, 15}, {0x14, 16}, {0x18, 12}, {0x19, 13}, {0x17, 18}, {0x1A, 19}, {0x1B, 20},
        {0x1C, 21}, {0x1D, 22}, {0x34, 30}, {0x35, 31}, {0x00, -1}, {0x01, -1}, {0x02, -1}};
    // Word 0 cleared (a prepare alone leaves 0) and read back; the mirror words written, then read
    // back; each marker written and read back.
    std::vector<std::pair<int, int>> expectedOps = {{EEP_OPC_PREPARE, 0x00}, {EEP_OPC_READ, 0x00}};
    std::vector<std::pair<int, int>> readBack;
    for (const auto& [iAddress, iWord] : expectedWords) {
        expectedOps.emplace_back(EEP_OPC_PREPARE, iAddress);
        expectedOps.emplace_back(EEP_OPC_WRITE, iAddress);
        if (iWord < 0) {
            // At the first marker its prepare and write are already in the list. The reads of all
            // mirror words go in before those two, and clearing the collection makes the insert
            // empty for the other two markers.
            expectedOps.insert(expectedOps.end() - 2, readBack.begin(), readBack.end());
            readBack.clear();
            expectedOps.emplace_back(EEP_OPC_READ, iAddress);
        } else {
            readBack.emplace_back(EEP_OPC_READ, iAddress);
        }
        const WORD wExpected = iWord < 0 ? WORD{EEP_VALID_MARKER} : image[static_cast<std::size_t>(iWord)];
        EXPECT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(iAddress)), wExpected) << iAddress;
    }
    EXPECT_EQ(EepromOps(), expectedOps);
    // 0x1E and 0x36 are written when the second argument is 1, so they keep their fill value here.
    EXPECT_EQ(m_ic->eeprom().word(0x1E), 0x0F0F);
    EXPECT_EQ(m_ic->eeprom().word(0x36), 0x0F0F);
}

TEST_F(ModellTest, AdjustBlockToEepromGivesWord39TheNeighboursImageWord) {
    ConnectIc();
    m_ic->eeprom().fill(0x0F0F);
    const auto image = NumberedImage();
    ASSERT_EQ(WriteConfigToEEP(image, 1), 0u);
    // EEPROM words 0x39 and 0x36 both receive image word 28, which is 0xA11C. Word 0x39 is not
    // read back into the image by ReadConfigFromEEP, so its content does not reach a register word
    // that way.
    const std::vector<std::pair<int, int>> expectedWords = {{0x3A, 25}, {0x3B, 26}, {0x38, 27}, {0x39, 28},
                                                            {0x36, 28}, {0x37, 29}, {0x34, 30}, {0x35, 31},
                                                            {0x1E, 23}, {0x1F, 24}};
    std::vector<std::pair<int, int>> expectedOps;
    for (const auto& [iAddress, iWord] : expectedWords) {
        expectedOps.emplace_back(EEP_OPC_PREPARE, iAddress);
        expectedOps.emplace_back(EEP_OPC_WRITE, iAddress);
        EXPECT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(iAddress)),
                  image[static_cast<std::size_t>(iWord)]);
    }
    // Prepare and write alone: this block is written without the read-back that the main
    // configuration gets.
    EXPECT_EQ(EepromOps(), expectedOps);
    EXPECT_EQ(m_ic->eeprom().word(0x00), 0x0F0F); // no markers
}

TEST_F(ModellTest, ConfigFromEepromFillsItsImageWords) {
    ConnectIc();
    std::array<WORD, EEP_WORDS> content{};
    for (std::size_t i = 0; i < content.size(); ++i) {
        // The value tells the address: image word 0 comes from EEPROM word 0x06 and so must be
        // 0x3006.
        content[i] = static_cast<WORD>(0x3000 + i);
    }
    m_ic->eeprom().load(content);
    for (BOOL bExtended : {0, 1}) {
        std::array<WORD, kRegisterImageWords> image{};
        image.fill(0xF00D);
        ASSERT_EQ(ReadConfigFromEEP(image, bExtended), 0u);
        std::array<WORD, kRegisterImageWords> expected{};
        expected.fill(0xF00D);
        const std::vector<std::pair<int, int>> map = {
            {0, 0x06},  {1, 0x07},  {2, 0x08},  {3, 0x09},  {8, 0x0A},  {9, 0x0B},  {10, 0x0C},
            {11, 0x0D}, {14, 0x12}, {15, 0x13}, {16, 0x14}, {12, 0x18}, {13, 0x19}, {18, 0x17},
            {19, 0x1A}, {20, 0x1B}, {21, 0x1C}, {22, 0x1D}, {30, 0x34}, {31, 0x35}};
        for (const auto& [iWord, iAddress] : map) {
            expected[static_cast<std::size_t>(iWord)] = content[static_cast<std::size_t>(iAddress)];
        }
        // The extended read adds image words 25 to 29. Words 23 and 24 keep 0xF00D, although
        // writing the adjust block does store them at 0x1E and 0x1F.
        if (bExtended) {
            for (const auto& [iWord, iAddress] : std::vector<std::pair<int, int>>{
                     {25, 0x3A}, {26, 0x3B}, {27, 0x38}, {28, 0x36}, {29, 0x37}}) {
                expected[static_cast<std::size_t>(iWord)] = content[static_cast<std::size_t>(iAddress)];
            }
        }
        EXPECT_EQ(image, expected) << "extended " << bExtended;
    }
}

// --- Channel B --------------------------------------------------------------------------------------

TEST_F(ModellTest, OutputModeWithBothLatchesReachesTheBoard) {
    ConnectIc();
    const uint64_t uStart = platform::Clock::nowUs();
    EXPECT_EQ(WriteOutputChannelB(255, 0x51, 1, 1), 0u);
    // Both latches are requested, and their pauses together take at least 200 ms.
    EXPECT_GE(platform::Clock::nowUs() - uStart, 200000u);
    EXPECT_EQ(m_world->board(m_adapter)->outputMode(), 0x51);
}

// Takes the channel B object away. The error is reported, but the call lasts as long as with the
// channel, so the timing does not depend on the hardware fitted.
TEST_F(ModellTest, WithoutChannelBNothingIsSentButThePausesStay) {
    ConnectIc();
    CVelcor* pChannelB = std::exchange(g_Modell.m_pSpiChannelB, nullptr);
    const uint64_t uStart = platform::Clock::nowUs();
    EXPECT_EQ(WriteOutputChannelB(0, 0x50, 1, 1), NERIX_ERR_NO_CHANNEL_B);
    EXPECT_GE(platform::Clock::nowUs() - uStart, 200000u);
    EXPECT_TRUE(m_world->log().of("write", "NX01B").empty());
    // Restored by hand, as TearDown works on the pointers in g_Modell.
    g_Modell.m_pSpiChannelB = pChannelB;
}

TEST_F(ModellTest, LastByteDecidesTheStatus) {
    ConnectIc();
    // A silent board gives an error, and the same call succeeds once it answers again, so no error
    // is carried over from one call to the next.
    m_world->board(m_adapter)->setFault(sim::BoardLogic::Fault::Silent);
    EXPECT_NE(WriteOutputChannelB(0, 0x50, 1, 1), 0u);
    m_world->board(m_adapter)->setFault(sim::BoardLogic::Fault::None);
    EXPECT_EQ(WriteOutputChannelB(0, 0x50, 1, 1), 0u);
}

} // namespace
