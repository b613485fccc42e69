// The IC's frame protocol and register file, driven frame by frame.
#include "IcFrames.h"

#include "platform/Clock.h"
#include "sim/EventLog.h"
#include "sim/ic/DefaultChannelA.h"
#include "sim/ic/IcRegisters.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sim_test;

namespace {

class NerixIcFrames : public ::testing::Test {
protected:
    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::EventLog> m_log = std::make_shared<sim::EventLog>();
    sim::NerixIc m_ic{sim::NerixIcConfig{}, m_log};
};

TEST_F(NerixIcFrames, DefaultChannelADeviceIsANerixIc) {
    auto device = sim::createDefaultChannelADevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(read32(*device, 0x08) >> 24, 0x41u);
}

TEST_F(NerixIcFrames, ReadDataFrameReturnsLowWordAndTheNextFrameTheHighWord) {
    frame(m_ic, 0xC0, 0x0C); // read address CFG1
    EXPECT_EQ(frame(m_ic, 0xE0), 0x0910);
    EXPECT_EQ(frame(m_ic, 0x00), 0x00FF);
    EXPECT_EQ(frame(m_ic, 0x00), 0x0000) << "only the frame right after read data carries the high word";
    // Whatever the next frame's command, it carries the high word (a write-address frame here).
    frame(m_ic, 0xC0, 0x10);
    EXPECT_EQ(frame(m_ic, 0xE0), 0x000B);
    EXPECT_EQ(frame(m_ic, 0x80, 0x30), 0x0600);
}

TEST_F(NerixIcFrames, SnapshotIsTakenAtTheReadAddressFrame) {
    frame(m_ic, 0xC0, 0x34);
    write32(m_ic, 0x34, 0x12345678);
    EXPECT_EQ(frame(m_ic, 0xE0), 0x0000) << "written after the read address: the old value is returned";
    EXPECT_EQ(read32(m_ic, 0x34), 0x12345678u);
}

TEST_F(NerixIcFrames, PipelinedListReadReturnsEveryRegisterInOrder) {
    write32(m_ic, 0x34, 0xA1B2C3D4);
    write32(m_ic, 0x38, 0x0BADF00D);
    const auto values = readList(m_ic, {0x0C, 0x34, 0x38, 0x10, 0x30});
    EXPECT_EQ(values, (std::vector<uint32_t>{0x00FF0910, 0xA1B2C3D4, 0x0BADF00D, 0x0600000B, 0x30301E00}));
}

TEST_F(NerixIcFrames, RegisterReadBackAtEveryWidth) {
    write8(m_ic, 0x36, 0x5A);
    write16(m_ic, 0x3C, 0xBEEF);
    write32(m_ic, 0x24, 0xCAFEBABE);
    EXPECT_EQ(read32(m_ic, 0x34) >> 16 & 0xFF, 0x5Au);
    EXPECT_EQ(read32(m_ic, 0x3C) & 0xFFFF, 0xBEEFu);
    EXPECT_EQ(read32(m_ic, 0x24), 0xCAFEBABEu);
    // A 32-bit read returns bytes a..a+3, so an unaligned read straddles two registers.
    EXPECT_EQ(read32(m_ic, 0x26),
              0x0000CAFEu | uint32_t{m_ic.peek8(0x28)} << 16 | uint32_t{m_ic.peek8(0x29)} << 24);
}

TEST_F(NerixIcFrames, ReadOnlyRegistersIgnoreWrites) {
    const uint32_t before = read32(m_ic, 0x08) >> 24;
    write8(m_ic, 0x0B, 0x00);
    write32(m_ic, 0x84, 0);
    EXPECT_EQ(read32(m_ic, 0x08) >> 24, before);
}

TEST_F(NerixIcFrames, IncompleteFrameHasNoEffect) {
    m_ic.select();
    m_ic.exchange(0x80);
    m_ic.deselect();
    frame(m_ic, 0xA0,
          0x77); // no write address was latched by the broken frame: goes to address 0 (read-only)
    EXPECT_EQ(read32(m_ic, 0x34), 0x00000000u);
}

struct IdentityCase {
    uint8_t revision;
    bool present;
    uint32_t top;
};

class NerixIcIdentity : public ::testing::TestWithParam<IdentityCase> {
protected:
    platform::VirtualTimeScope m_time;
};

TEST_P(NerixIcIdentity, TopByteCarriesChipIdAndRevision) {
    const IdentityCase& c = GetParam();
    sim::NerixIc ic(sim::NerixIcConfig{.name = "ic0", .revision = c.revision, .present = c.present});
    EXPECT_EQ(read32(ic, 0x08) >> 24, c.top);
}

INSTANTIATE_TEST_SUITE_P(Revisions, NerixIcIdentity,
                         ::testing::Values(IdentityCase{0, true, 0x40}, IdentityCase{1, true, 0x41},
                                           IdentityCase{2, true, 0x42}, IdentityCase{3, true, 0x43},
                                           IdentityCase{1, false, 0x00}));

TEST_F(NerixIcFrames, BankRegisterMapsTheLoadedCoefficients) {
    // Default image: SC set valid, words 0xB0-0xB7 zero; put known values in and reload.
    for (int i = 0; i < 8; ++i) {
        m_ic.eeprom().setWord(static_cast<uint8_t>(0xB0 + i), static_cast<uint16_t>(0x100 + i));
        m_ic.eeprom().setWord(static_cast<uint8_t>(0xA0 + i), static_cast<uint16_t>(0xFF00 + i));
    }
    write8(m_ic, 0x50, 0x08); // RESIC
    EXPECT_EQ(read32(m_ic, 0x60) & 0xFFFF, 0u) << "bank 0: the normal map";
    write8(m_ic, 0xFF, 1);
    for (int i = 0; i < 10; ++i) {
        const uint32_t sc = read32(m_ic, static_cast<uint8_t>(0x60 + 2 * i)) & 0xFFFF;
        const uint32_t c360 = read32(m_ic, static_cast<uint8_t>(0x40 + 2 * i)) & 0xFFFF;
        EXPECT_EQ(sc, i < 8 ? 0x100u + i : 0u) << i;
        EXPECT_EQ(c360, i < 8 ? 0xFF00u + i : 0u) << i;
    }
    write8(m_ic, 0x50, 0x08); // lands on a coefficient register in bank 1: no reset
    EXPECT_EQ(m_ic.bank(), 1);
    write8(m_ic, 0xFF, 0);
    EXPECT_EQ(m_ic.bank(), 0);
}

} // namespace

namespace {

// The IC latches a whole register at the read-address frame. Read in real time, where the clock
// moves while the register is assembled, a sample register still shows one sample: the ADC's sine
// and cosine of a clean, fast signal lie on its circle within the noise.
TEST(NerixIcRealTime, TheAdcRegisterHoldsOneSample) {
    ASSERT_FALSE(platform::Clock::isVirtual());
    sim::NerixIc ic;
    sim::SignalParams params;
    params.frequencyHz = 20'000.0; // the angle moves about 7 degrees each microsecond
    params.ac = params.as;
    params.os = params.oc = params.deltaDeg = 0.0;
    params.h2s = params.h3s = params.h2c = params.h3c = 0.0;
    ic.model().setParams(params);
    const double radius = params.amplitudeMv / (0.99 * 1000.0 / 4096.0); // ADC codes at gain 1
    const double tolerance = 6.0 * params.noise * radius + 2.0;
    int nOff = 0;
    double worst = 0.0;
    for (int i = 0; i < 20'000; ++i) {
        const uint32_t adc = read32(ic, sim::icreg::ADC);
        const double c = static_cast<int16_t>(adc & 0xFFFF);
        const double s = static_cast<int16_t>(adc >> 16);
        const double off = std::abs(std::hypot(s, c) - radius);
        worst = std::max(worst, off);
        nOff += off > tolerance ? 1 : 0;
    }
    EXPECT_EQ(nOff, 0) << "worst " << worst << " codes off the circle, noise allows " << tolerance;
}

} // namespace
