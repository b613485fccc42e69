// The simulated IC as the program reaches it: through velcorlib, the driver API and the MPSSE engine.
#include "Velcor.h"

#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/IcRegisters.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr BYTE kAll = 0xFF;
constexpr BYTE kDelay = 6;
// The order matters, because Decode picks values by position: 0x04 (count) is at 1, 0x1C (gains)
// at 3, 0x20 (offsets) at 4, 0x84 (raw signals) at 5 and 0x88 (corrected signals) at 6.
constexpr BYTE kAcquisition[10] = {0x00, 0x04, 0x80, 0x1C, 0x20, 0x84, 0x88, 0x8C, 0x90, 0x30};

// Plugs an adapter with the simulated IC on channel A and board logic on channel B, and opens one
// CVelcor on each. Tests act through the channels and look at the IC model directly to confirm the
// effect.
class IcThroughVelcor : public ::testing::Test {
protected:
    // Kept apart from SetUp so that a test can plug another device in its place. It must return
    // void, since a failing ASSERT returns from it. The list is filled before the opens, which
    // search it by serial number, and each channel gets its own chip-select mask.
    void Plug(std::shared_ptr<sim::SpiDevice> channelA) {
        m_world->plug(
            sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, channelA));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        ASSERT_EQ(m_chA.CreateFTDIDeviceList(&m_list), 0u);
        ASSERT_EQ(m_chA.OpenBySN("NX01A", &m_list, 2, 0x08), 0u);
        ASSERT_EQ(m_chB.OpenBySN("NX01B", &m_list, 2, 0x10), 0u);
    }
    void SetUp() override { Plug(m_ic); }
    void TearDown() override {
        m_chA.CloseDevice();
        m_chB.CloseDevice();
        m_chA.DeleteFTDIDevicesList(&m_list);
    }

    // The preset value makes a read that stored nothing stand out from a register that really
    // holds 0.
    DWORD Read(BYTE address, BYTE slave = kAll) {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(m_chA.ReadRegister32(address, &value, slave, kDelay), 0u);
        return value;
    }
    // The low byte carries the EEPROM address and the high byte the opcode, here 2 for a read:
    // address 0x20 is written as 0x0220. The word can be fetched from 0x48 only after the pause.
    WORD EepRead(BYTE address) {
        m_chA.WriteRegister16(0x4A, static_cast<WORD>(address | 2 << 8), kAll);
        platform::Clock::sleepMs(11);
        return static_cast<WORD>(Read(0x48) & 0xFFFF);
    }
    // The device model's word write: prepare, then data, address and opcode in one 32-bit write.
    void EepWrite(BYTE address, WORD value, bool prepare = true) {
        if (prepare) {
            m_chA.WriteRegister16(0x4A, static_cast<WORD>(address | 4 << 8), kAll);
            platform::Clock::sleepMs(11);
        }
        // For address 0x20 and value 0x0F0F this is 0x01200F0F. The upper half lands on 0x4A, so
        // address and opcode sit where the 16-bit commands put them.
        m_chA.WriteRegister32(0x48, value | DWORD{address} << 16 | 1u << 24, kAll);
        platform::Clock::sleepMs(11);
    }

    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = sim::makeIc(sim::IcScenario::Nominal);
    _VELCOR_DEVLIST m_list{0, nullptr};
    CVelcor m_chA;
    CVelcor m_chB;
};

TEST_F(IcThroughVelcor, IdentityAndRegisterReadBackAtEveryWidth) {
    EXPECT_EQ(Read(0x08) >> 24, 0x41u);
    ASSERT_EQ(m_chA.WriteRegister8(0x34, 0xA5, kAll), 0u);
    ASSERT_EQ(m_chA.WriteRegister16(0x2E, 0x1234, kAll), 0u);
    ASSERT_EQ(m_chA.WriteRegister32(0x24, 0x89ABCDEF, kAll), 0u);
    // A read returns 32 bits, so the narrower writes are compared under a mask that hides the
    // neighbouring bytes.
    EXPECT_EQ(Read(0x34) & 0xFF, 0xA5u);
    EXPECT_EQ(Read(0x2E) & 0xFFFF, 0x1234u);
    EXPECT_EQ(Read(0x24), 0x89ABCDEFu);
    // The 16-bit write at 0xFF wraps to 0x00 for its high byte (read-only there): the bank is set.
    ASSERT_EQ(m_chA.WriteRegister16(0xFF, 0x0000, kAll), 0u);
    EXPECT_EQ(m_ic->bank(), 0);
}

TEST_F(IcThroughVelcor, ListReadPipelinesEveryRegister) {
    m_chA.WriteRegister32(0x34, 0x11223344, kAll);
    m_chA.WriteRegister32(0x38, 0x55667788, kAll);
    // Replies arrive in later frames than their requests. Mixing written registers with fixed
    // ones, out of address order, makes a shift by one frame show as a neighbour's value.
    const BYTE addresses[] = {0x0C, 0x34, 0x38, 0x10, 0x30, 0x08};
    DWORD values[6] = {};
    ASSERT_EQ(m_chA.ReadListRegister(addresses, values, 6, kAll, kDelay), 0u);
    EXPECT_EQ(values[0], 0x00FF0910u);
    EXPECT_EQ(values[1], 0x11223344u);
    EXPECT_EQ(values[2], 0x55667788u);
    EXPECT_EQ(values[3], 0x0600000Bu);
    EXPECT_EQ(values[4], 0x30301E00u);
    EXPECT_EQ(values[5] >> 24, 0x41u);
}

TEST_F(IcThroughVelcor, EepromWordReadWriteAndTheSkippedPrepare) {
    EXPECT_EQ(EepRead(0xEF), 0x8000);
    EepWrite(0x20, 0x0F0F);
    EXPECT_EQ(EepRead(0x20), 0x0F0F);
    EepWrite(0x20, 0xF000, /*prepare=*/false);
    // Without the prepare, new bits are only added to the old ones: 0x0F0F | 0xF000 is 0xFF0F.
    EXPECT_EQ(EepRead(0x20), 0xFF0F) << "without the prepare the old bits stay";
    EXPECT_EQ(m_ic->eeprom().startedWhileBusy(), 0u) << "11 ms pauses outlast the busy time";
}

TEST_F(IcThroughVelcor, ResicReloadsTheConfigurationFromTheEeprom) {
    EepWrite(0x1A, 0xBEEF); // CFGLDR low word
    // The register is cleared first, so that 0xBEEF can only come back from the EEPROM word and
    // not from an earlier state.
    m_chA.WriteRegister32(0x34, 0, kAll);
    EXPECT_EQ(Read(0x34) & 0xFFFF, 0u);
    m_chA.WriteRegister8(0x50, 0x08, kAll);
    EXPECT_EQ(Read(0x34) & 0xFFFF, 0xBEEFu);
}

TEST_F(IcThroughVelcor, StrictWriteEnableNeedsTheCfgtmCodeAndTheChannelBFraming) {
    auto board = m_world->board(m_world->adapters().front());
    ASSERT_NE(board, nullptr);
    // The lambda holds its own shared pointer, so the board stays alive as long as the IC can ask
    // it.
    m_ic->setFramingSource([board] { return board->framingOpen(); });
    m_ic->setStrictWriteEnable(true);
    EepWrite(0x21, 0x00AA);
    EXPECT_EQ(EepRead(0x21), 0x0000) << "neither condition";
    // 0xCE followed by 0xD0 on channel B opens the framing, and 0xCF below closes it.
    m_chB.WriteRawData(0, 0xCE);
    m_chB.WriteRawData(0, 0xD0);
    m_chA.WriteRegister16(0x4C, static_cast<WORD>(sim::icreg::kCfgtmWriteEnableCode << 10), kAll);
    EepWrite(0x21, 0x00AA);
    EXPECT_EQ(EepRead(0x21), 0x00AA);
    m_chB.WriteRawData(0, 0xCF);
    EepWrite(0x21, 0x0055);
    // The CFGTM code is still in place, so the refused write is due to the framing alone.
    EXPECT_EQ(EepRead(0x21), 0x00AA) << "framing closed again";
}

TEST_F(IcThroughVelcor, TwoIcsOnOneBusAnswerTheirAddresses) {
    // Same order as TearDown: close both channels and free the list before the adapter goes,
    // because Plug fills the list and opens the channels anew.
    m_chA.CloseDevice();
    m_chB.CloseDevice();
    m_chA.DeleteFTDIDevicesList(&m_list);
    m_world->unplugAll();
    Plug(sim::makeTwoIcBus(2, 9));
    // This write must go out before any addressed one, as it makes the two ICs take up the
    // addresses 2 and 9.
    m_chA.WriteRegister8(0x50, 0x20, kAll); // SETHWA, unaddressed
    m_chA.WriteRegister32(0x34, 0x2222, 2);
    m_chA.WriteRegister32(0x34, 0x9999, 9);
    EXPECT_EQ(Read(0x34, 2), 0x2222u);
    EXPECT_EQ(Read(0x34, 9), 0x9999u);
    // 0x19 & 0x0F is 9, so this reaches the same IC as the line above.
    EXPECT_EQ(Read(0x34, 0x19), 0x9999u) << "only the low four bits of the slave byte count";
    EXPECT_EQ(Read(0x08, 5), 0u) << "no IC with address 5";
}

TEST_F(IcThroughVelcor, RawFramesGoThroughTheSameStateMachine) {
    WORD in = 0;
    ASSERT_EQ(m_chA.SPIAccess(0xC00C, &in), 0u); // read address CFG1
    ASSERT_EQ(m_chA.SPIAccess(0xE000, &in), 0u);
    // A reply lags its request: the read-data frame returns the low word and the frame after it
    // the high word, together 0x00FF0910.
    EXPECT_EQ(in, 0x0910);
    ASSERT_EQ(m_chA.SPIAccess(0x0000, &in), 0u);
    EXPECT_EQ(in, 0x00FF);
    ASSERT_EQ(m_chA.SPIAccess(0x804C, &in), 0u); // CFGTM high byte: the test-mode code
    ASSERT_EQ(m_chA.SPIAccess(static_cast<WORD>(0xA000 | sim::icreg::kCfgtmTestModeCode << 4), &in), 0u);
    EXPECT_FALSE(m_ic->testMode()) << "CFGTM byte 0x4C holds bits 0-7";
    ASSERT_EQ(m_chA.SPIAccess(0x804D, &in), 0u);
    // The same data frame as before, but now at 0x4D, so the code lands in bits 12 and up of
    // CFGTM, where it takes effect.
    ASSERT_EQ(m_chA.SPIAccess(static_cast<WORD>(0xA000 | sim::icreg::kCfgtmTestModeCode << 4), &in), 0u);
    EXPECT_TRUE(m_ic->testMode());
}

TEST_F(IcThroughVelcor, NoIcAndCalvoIdentities) {
    m_ic->setRevision(3);
    EXPECT_EQ(Read(0x08) >> 24, 0x43u);
    m_ic->setPresent(false);
    // With no IC to drive the line, the bits read as its idle low level.
    EXPECT_EQ(Read(0x08), 0u);
}

// Decoding as the program does it (computed values of the acquisition).
struct Decoded {
    // Signals and offsets are in millivolts, gains are plain factors, and the count has its two
    // low status bits removed.
    double sinMv, cosMv, sinGain, cosGain, sinOffMv, cosOffMv, sinCorrMv, cosCorrMv;
    int32_t count;
};

// Taking a reference to exactly ten values stops a shorter array from compiling.
Decoded Decode(const DWORD (&v)[10]) {
    auto s16 = [](DWORD x) { return static_cast<double>(static_cast<int16_t>(x & 0xFFFF)); };
    // Corrected signals are sign and magnitude, not two's complement: bit 15 is the sign, bits 0
    // to 13 the amount, and bit 14 is ignored. 0x8005 is -5.
    auto signMag = [](DWORD x) {
        return (x & 0x8000) != 0 ? -static_cast<double>(x & 0x3FFF) : static_cast<double>(x & 0x3FFF);
    };
    const double mvAdc = 0.99 * 1000.0 / 4096.0;
    const double mvOff = 0.99 * 1000.0 / 2048.0;
    Decoded d{};
    d.cosMv = s16(v[5]) * mvAdc;
    d.sinMv = s16(v[5] >> 16) * mvAdc;
    // The 12-bit field spans gains from 0.5 to just under 2.5; 1024 gives 1024 / 2048 + 0.5 = 1.0.
    d.cosGain = (v[3] & 0xFFF) / 2048.0 + 0.5;
    d.sinGain = ((v[3] >> 16) & 0xFFF) / 2048.0 + 0.5;
    d.cosOffMv = s16(v[4]) * mvOff;
    d.sinOffMv = s16(v[4] >> 16) * mvOff;
    d.cosCorrMv = signMag(v[6]) * mvAdc;
    d.sinCorrMv = signMag(v[6] >> 16) * mvAdc;
    // The cast comes before the shift, so the sign is kept: 0xFFFFFFFC becomes -4 and then -1.
    d.count = static_cast<int32_t>(v[1] & ~3u) >> 2;
    return d;
}

TEST_F(IcThroughVelcor, SignalsHaveTheRangesOfARealSensorAndCountsFollowSpeedAndRate) {
    // Controllers on (the document's CFG2), accumulating counts.
    sim::SignalParams params = m_ic->model().params();
    // Without accumulation the count would wrap at each period, and neither the rising order nor
    // the final difference could be checked.
    params.accumulateCount = true;
    m_ic->model().setParams(params);
    m_chA.WriteRegister32(0x10, 0x0600000A, kAll);
    // Gives the gain and offset controllers five virtual seconds to settle before they are
    // compared with their targets.
    platform::Clock::sleepMs(5000);
    DWORD v[10] = {};
    ASSERT_EQ(m_chA.ReadListRegister(kAcquisition, v, 10, kAll, kDelay), 0u);
    const int32_t firstCount = Decode(v).count;
    int32_t previous = firstCount;
    double minVector = 1e9, maxVector = 0;
    int samples = 0;
    const uint64_t start = platform::Clock::nowUs();
    // There is no sleep in this loop; it ends because the list reads themselves move the virtual
    // clock.
    while (platform::Clock::nowUs() - start < 1'000'000) {
        ASSERT_EQ(m_chA.ReadListRegister(kAcquisition, v, 10, kAll, kDelay), 0u);
        const Decoded d = Decode(v);
        EXPECT_LE(std::abs(d.sinMv), 1300.0);
        EXPECT_LE(std::abs(d.cosMv), 1300.0);
        const double vector = std::hypot(d.sinMv, d.cosMv);
        minVector = std::min(minVector, vector);
        maxVector = std::max(maxVector, vector);
        // The expected gains bring the amplitudes to 1200 mV: about 1.014 for the cosine, which is
        // 3 % smaller, and 0.984 for the sine.
        EXPECT_NEAR(d.cosGain, 1200.0 / (1220.0 * 0.97), 0.01);
        EXPECT_NEAR(d.sinGain, 1200.0 / 1220.0, 0.01);
        EXPECT_NEAR(d.sinOffMv, 0.02 * 1220.0, 2.0);
        EXPECT_NEAR(d.cosOffMv, -0.015 * 1220.0, 2.0);
        EXPECT_NEAR(std::hypot(d.sinCorrMv, d.cosCorrMv), 1200.0, 40.0);
        EXPECT_GE(d.count, previous) << "forward motion counts up";
        previous = d.count;
        ++samples;
    }
    EXPECT_GT(minVector, 1000.0);
    EXPECT_LE(maxVector, 1500.0);
    EXPECT_GT(samples, 200);
    const double seconds = static_cast<double>(platform::Clock::nowUs() - start) * 1e-6;
    // Two periods per second at 4096 counts are 8192 counts per second, with 2 % of one second's
    // counts allowed either way.
    EXPECT_NEAR(previous - firstCount, 2.0 * 4096 * seconds, 0.02 * 2.0 * 4096);
}

TEST_F(IcThroughVelcor, WrappingCountsStayWithinOnePeriodAtTheRateOfCfg1AndIrdiv2) {
    m_chA.WriteRegister32(0x0C, 0x00FF0902, kAll); // base 4000 >> 2 = 1000 counts per period
    m_chA.WriteRegister16(0x68, 0x0001, kAll);     // IRDiv2 1 on the Nerix variant: 500
    int32_t maxCount = 0;
    int wraps = 0;
    int32_t previous = 0;
    for (int i = 0; i < 600; ++i) {
        // Drops the two low bits as Decode does.
        const int32_t count = static_cast<int32_t>(Read(0x04) & ~3u) >> 2;
        EXPECT_GE(count, 0);
        EXPECT_LT(count, 500);
        // A count below the previous one can only mean a wrap, as the motion is forward.
        wraps += count < previous ? 1 : 0;
        previous = count;
        maxCount = std::max(maxCount, count);
    }
    // The upper limit alone would also hold for a count stuck near 0, so the range must be nearly
    // used up and wrapped at least twice.
    EXPECT_GT(maxCount, 450);
    EXPECT_GE(wraps, 2);
}

} // namespace
