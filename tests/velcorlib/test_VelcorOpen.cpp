/*
 * Opens CVelcor channels on simulated adapters and checks the bytes written, the driver calls made
 * and the status returned. The parameterised test covers the chip types, and the others take one
 * outcome each on the fixture's adapter: a failed search, a refused open, a missing or wrong
 * synchronisation answer, a driver error, or destruction while open. After a failed open the
 * object must hold no handle. The tests read results from the shared world and its log, so the log
 * is cleared before the calls that are to be examined.
 */
#include "VelcorSimFixture.h"

#include "sim/SimBackend.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One chip type and what opening it must write. makeSpec is a function, so the adapter is built
// when the test runs. byMask also chooses the channel: 0x10 means B, anything else A.
struct OpenCase {
    const char* pszName;
    sim::AdapterSpec (*makeSpec)();
    const char* pszSerial;
    BYTE byMask;
    Bytes setup;
};

sim::AdapterSpec PortletType4() {
    return sim::catalogue::portlet("NX01", FT_DEVICE_2232C);
}
sim::AdapterSpec PortletType6() {
    return sim::catalogue::portlet("NX01", FT_DEVICE_2232H);
}
sim::AdapterSpec CalvoType7() {
    return sim::catalogue::calvoBoard("NX01", FT_DEVICE_4232H);
}
sim::AdapterSpec PortletVer2() {
    return sim::catalogue::portlet2("NX01");
}

class VelcorOpen : public VelcorSimFixture, public ::testing::WithParamInterface<OpenCase> {
protected:
    // Replaces the fixture's SetUp without calling it, as that would plug in a second adapter with
    // the same serial numbers.
    void SetUp() override { Plug(GetParam().makeSpec()); }
};

TEST_P(VelcorOpen, SynchronisesThenWritesTheSetUpBlockOfItsChipType) {
    const OpenCase& c = GetParam();
    m_world->log().clear();
    CVelcor& channel = c.byMask == 0x10 ? m_chB : m_chA;
    // The two bytes of the divisor differ, so a swap of them would show in the block and in
    // divisor().
    ASSERT_EQ(channel.OpenBySN(c.pszSerial, &m_list, 0x0102, c.byMask), 0u);
    EXPECT_EQ(channel.IsDeviceOpen(), 1);
    EXPECT_EQ(channel.m_byCSMask, c.byMask);
    const std::string source = c.byMask == 0x10 ? "B" : "A";
    // Three writes of one byte each come before the block. The comparison covers how the bytes are
    // split into writes as well as their order.
    EXPECT_EQ(Writes(source), (std::vector<Bytes>{{0x84}, {0xAB}, {0x85}, c.setup}));
    const sim::MpsseEngine& engine = Engine(c.byMask == 0x10 ? 1 : 0);
    EXPECT_TRUE(engine.mpsseActive());
    EXPECT_FALSE(engine.loopback());
    // Nothing may be left unread, or the first answer after opening would be mixed with old bytes.
    EXPECT_EQ(engine.available(), 0u);
    EXPECT_EQ(engine.divisor(), 0x0102);
    // For mask 0x08 this is 0x0E and for 0x10 it is 0x16, the one byte in which the Type7 block
    // differs from the Type6 block.
    EXPECT_EQ(engine.lowValue(), c.byMask | 0x06);
    EXPECT_EQ(engine.highValue(), 0x08);
}

// The Type4 block is the Type6 block without its first three bytes. The last argument names each
// test after its row, so the names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ChipTypes, VelcorOpen,
    ::testing::Values(
        OpenCase{
            "Type4", PortletType4, "NX01A", 0x08, {0x86, 0x02, 0x01, 0x80, 0x0E, 0xFB, 0x82, 0x08, 0xFF}},
        OpenCase{"Type6",
                 PortletType6,
                 "NX01A",
                 0x08,
                 {0x8A, 0x97, 0x8D, 0x86, 0x02, 0x01, 0x80, 0x0E, 0xFB, 0x82, 0x08, 0xFF}},
        OpenCase{"Type7ChannelB",
                 CalvoType7,
                 "NX01B",
                 0x10,
                 {0x8A, 0x97, 0x8D, 0x86, 0x02, 0x01, 0x80, 0x16, 0xFB, 0x82, 0x08, 0xFF}},
        OpenCase{"Type8",
                 PortletVer2,
                 "NX01A",
                 0x08,
                 {0x8A, 0x97, 0x8D, 0x86, 0x02, 0x01, 0x80, 0x0E, 0xFB, 0x82, 0x08, 0xFF}}),
    [](const auto& param) { return std::string(param.param.pszName); });

// The driver calls of the open sequence, in order.
TEST_F(VelcorSimFixture, OpenMakesTheDriverCallsInOrderAndCloseUndoesThem) {
    m_world->log().clear();
    ASSERT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), 0u);
    std::vector<std::string> calls;
    for (const sim::Event& e : m_world->log().ofKind("call")) {
        // rfind with position 0 matches only at the start of the text. Queue queries are left out,
        // so the expected list does not depend on how often the driver is polled.
        if (e.source == "A" && e.text.rfind("FT_GetQueueStatus", 0) != 0) {
            calls.push_back(e.text);
        }
    }
    // The first two writes come before the read and the other two after it, and a purge ends the
    // sequence.
    const std::vector<std::string> expected{"FT_Open 0",           "FT_ResetDevice 0",
                                            "FT_Purge 0",          "FT_SetLatencyTimer 0",
                                            "FT_SetTimeouts 0",    "FT_SetUSBParameters 0",
                                            "FT_SetFlowControl 0", "FT_SetBitMode 0",
                                            "FT_SetBitMode 0",     "FT_Write 0",
                                            "FT_Write 0",          "FT_Read 0",
                                            "FT_Write 0",          "FT_Write 0",
                                            "FT_Purge 0"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(m_chA.CloseDevice(), 0u);
    EXPECT_EQ(m_chA.m_ftHandle, nullptr);
    EXPECT_FALSE(m_world->channel(m_adapter, 0)->isOpen());
    EXPECT_EQ(m_chA.CloseDevice(), DWORD{VELCOR_ERR_NOT_OPEN});
}

// The device list is searched first, then the object's own state is checked, and only then is the
// driver asked to open. Each status below depends on that order.
TEST_F(VelcorSimFixture, OpenStatusesForSearchAndStateComeInTheirOrder) {
    EXPECT_EQ(m_chA.OpenBySN("NX99A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_NOT_FOUND});
    ASSERT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), 0u);
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_ALREADY_OPEN});
    // The search comes before the open state: an unknown serial on an open object is still 194.
    EXPECT_EQ(m_chA.OpenBySN("NX99A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_NOT_FOUND});
    // A second object cannot open the interface the first holds.
    EXPECT_EQ(m_chB.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_NOT_OPEN});
    EXPECT_EQ(m_chB.m_ftHandle, nullptr);
}

TEST_F(VelcorSimFixture, RefusedOpenLeavesTheObjectClosedAndItsLockFree) {
    // One refusal is set up, so the second open below goes through.
    m_world->refuseOpens(m_adapter, 0, 1);
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_NOT_OPEN});
    EXPECT_EQ(m_chA.m_ftHandle, nullptr);
    // A failed open has to give its lock back, or later calls on the object would be blocked. The
    // lock taken here is released before the next open.
    EXPECT_TRUE(m_chA.m_csAccess.try_lock());
    m_chA.m_csAccess.unlock();
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), 0u);
}

TEST_F(VelcorSimFixture, NoSyncAnswerFailsWith197AndClosesTheDevice) {
    m_world->setSyncAnswer(m_adapter, 0, false);
    // The clock is virtual, so the half second of waiting checked below is simulated.
    uint64_t uStart = platform::Clock::nowUs();
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_MPSSE_SYNC});
    EXPECT_GE(platform::Clock::nowUs() - uStart, 500'000u);
    EXPECT_EQ(m_chA.m_ftHandle, nullptr);
    EXPECT_FALSE(m_world->channel(m_adapter, 0)->isOpen());
}

TEST_F(VelcorSimFixture, FailingDriverCallInTheSetUpClosesTheDevice) {
    m_world->injectFault(m_adapter, 0,
                         sim::TransferFault{sim::TransferFaultKind::FailStatus, 1, 1, FT_IO_ERROR});
    // The driver's own status comes through unchanged, not turned into one of the library's codes.
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{FT_IO_ERROR});
    EXPECT_EQ(m_chA.m_ftHandle, nullptr);
    EXPECT_FALSE(m_world->channel(m_adapter, 0)->isOpen());
}

// A driver whose synchronisation answers are tampered with, for the outcomes a healthy engine never
// produces.
class TamperedBackend : public sim::SimBackend {
public:
    using sim::SimBackend::SimBackend;
    enum class Tamper { None, StaleBytesAfterLoopback, AnswerWithoutPair };
    Tamper m_tamper = Tamper::None;

    // The real query runs first and only its count is altered. The first query of a backend
    // reports one waiting byte, and later ones are passed on as they are.
    FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD& rxBytes) override {
        FT_STATUS status = sim::SimBackend::getQueueStatus(handle, rxBytes);
        if (m_tamper == Tamper::StaleBytesAfterLoopback && m_bFirstQuery) {
            m_bFirstQuery = false;
            rxBytes = 1;
        }
        return status;
    }
    FT_STATUS read(FT_HANDLE handle, std::span<uint8_t> data, DWORD& returned) override {
        FT_STATUS status = sim::SimBackend::read(handle, data, returned);
        if (m_tamper == Tamper::AnswerWithoutPair) {
            // Only the bytes that were returned are overwritten and the count stays, so the answer
            // has the right length but the wrong content.
            std::fill(data.begin(), data.begin() + returned, uint8_t{0x55});
        }
        return status;
    }

private:
    bool m_bFirstQuery = true;
};

TEST_F(VelcorSimFixture, LooseSynchronisationOutcomesReport197) {
    for (auto tamper :
         {TamperedBackend::Tamper::StaleBytesAfterLoopback, TamperedBackend::Tamper::AnswerWithoutPair}) {
        // A new backend for each case brings a new first-query flag, which one open uses up. It
        // shares the fixture's world, so the existing device list still fits.
        auto backend = std::make_shared<TamperedBackend>(m_world);
        backend->m_tamper = tamper;
        d2xx::setBackend(backend);
        CVelcor velcor;
        EXPECT_EQ(velcor.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_MPSSE_SYNC});
        EXPECT_EQ(velcor.m_ftHandle, nullptr);
    }
}

// The object is made by the factory and ended by DestroyInstance, with no CloseDevice in between;
// the pointer must not be used afterwards.
TEST_F(VelcorSimFixture, DestroyingAnOpenObjectClosesTheDevice) {
    CVelcor* pVelcor = CVelcor_CreateInstance();
    ASSERT_EQ(pVelcor->OpenBySN("NX01A", &m_list, 2, 0x08), 0u);
    EXPECT_TRUE(m_world->channel(m_adapter, 0)->isOpen());
    pVelcor->DestroyInstance();
    EXPECT_FALSE(m_world->channel(m_adapter, 0)->isOpen());
    EXPECT_FALSE(Engine(0).mpsseActive());
}

TEST_F(VelcorSimFixture, DeviceListHoldsEveryInterfaceAndIsFreedOnDelete) {
    ASSERT_EQ(m_list.dwNumDevs, 2u);
    EXPECT_STREQ(m_list.pDevInfo[0].SerialNumber, "NX01A");
    EXPECT_STREQ(m_list.pDevInfo[1].SerialNumber, "NX01B");
    EXPECT_STREQ(m_list.pDevInfo[1].Description, "Hovik - Portlet B");
    // Deleting resets the count and the pointer. TearDown deletes the same list once more, so a
    // list already emptied has to be accepted.
    m_chA.DeleteFTDIDevicesList(&m_list);
    EXPECT_EQ(m_list.dwNumDevs, 0u);
    EXPECT_EQ(m_list.pDevInfo, nullptr);
    m_world->unplugAll();
    // No devices is a success with an empty list, not an error; a search in that list then reports
    // that nothing was found.
    ASSERT_EQ(m_chA.CreateFTDIDeviceList(&m_list), 0u);
    EXPECT_EQ(m_list.dwNumDevs, 0u);
    EXPECT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), DWORD{VELCOR_ERR_NOT_FOUND});
}

} // namespace
