// The simulated IC's bus-timing limits as the program meets them: the engine tells the IC the clock
// divisor and the pads between frames, and reads faster or sooner than the IC's limits are garbage.
#include "Velcor.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr BYTE kAll = 0xFF;
constexpr BYTE kRegisterStat = 0x08;
// Only the top four bits identify the chip, so status bits further down cannot disturb the check:
// 0x41000000 masks to 0x40000000 and matches.
constexpr DWORD kChipIdMask = 0xF0000000;
constexpr DWORD kChipIdNerix = 0x40000000;

class IcBusTiming : public ::testing::Test {
protected:
    // Has to run before Open: the backend must be in place when the device list is built, and Open
    // looks its channel up in that list. Callers pass a copy of their shared_ptr, so a test can
    // still question the IC afterwards.
    void Plug(std::shared_ptr<sim::SpiDevice> channelA) {
        m_world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik,
                                              std::move(channelA)));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        ASSERT_EQ(m_chA.CreateFTDIDeviceList(&m_list), 0u);
    }
    // The divisor is handed over on opening, so each change of divisor needs a close and a new
    // open.
    void Open(WORD wDivisor) {
        m_chA.CloseDevice();
        ASSERT_EQ(m_chA.OpenBySN("NX01A", &m_list, wDivisor, 0x08), 0u);
    }
    void TearDown() override {
        m_chA.CloseDevice();
        m_chA.DeleteFTDIDevicesList(&m_list);
    }
    // A garbled read still returns status 0; only the value tells. Starting from 0 keeps a failed
    // read from passing as the chip.
    DWORD Identity(BYTE byPads) {
        DWORD dwValue = 0;
        EXPECT_EQ(m_chA.ReadRegister32(kRegisterStat, &dwValue, 0, byPads), 0u);
        return dwValue;
    }
    static bool IsNerix(DWORD dwValue) { return (dwValue & kChipIdMask) == kChipIdNerix; }

    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    _VELCOR_DEVLIST m_list{0, nullptr};
    CVelcor m_chA;
};

TEST_F(IcBusTiming, ReadsBelowTheMinimumDivisorOrPadsAreGarbageThatNeverShowsTheChip) {
    auto ic = sim::makeIc(sim::IcScenario::Nominal);
    ic->setMinimumDivisor(5);
    ic->setMinimumReadPads(4);
    Plug(ic);
    struct Case {
        WORD wDivisor;
        BYTE byPads;
        bool bAnswers;
    };
    // Both limits are inclusive and independent: 5 with 4 pads answers, one less of either does
    // not, and the slow divisor 299 does not make up for missing pads.
    for (const Case& c : {Case{5, 4, true}, Case{6, 22, true}, Case{4, 4, false}, Case{1, 22, false},
                          Case{5, 3, false}, Case{299, 0, false}}) {
        Open(c.wDivisor);
        // The IC learns the divisor even when it is too low for reads.
        EXPECT_EQ(ic->busDivisor(), c.wDivisor);
        const DWORD dwValue = Identity(c.byPads);
        EXPECT_EQ(IsNerix(dwValue), c.bAnswers)
            << "divisor " << c.wDivisor << ", pads " << int{c.byPads} << ": " << std::hex << dwValue;
    }
    // Writes are not affected: a register written at a garbling divisor reads back at a good one.
    Open(1);
    ASSERT_EQ(m_chA.WriteRegister32(0x24, 0x12345678, kAll), 0u);
    Open(5);
    DWORD dwValue = 0;
    ASSERT_EQ(m_chA.ReadRegister32(0x24, &dwValue, 0, 4), 0u);
    EXPECT_EQ(dwValue, 0x12345678u);
}

TEST_F(IcBusTiming, WithoutLimitsEveryDivisorAndDelayAnswersAndBothIcsOfABusHearTheDivisor) {
    auto bus = sim::makeTwoIcBus(2, 9);
    Plug(bus);
    // With no limits set, even divisor 0 with 0 pads must answer.
    for (const WORD wDivisor : {WORD{0}, WORD{1}, WORD{299}}) {
        Open(wDivisor);
        EXPECT_TRUE(IsNerix(Identity(0)));
        for (const auto& device : bus->devices()) {
            EXPECT_EQ(std::static_pointer_cast<sim::NerixIc>(device)->busDivisor(), wDivisor);
        }
    }
}

} // namespace
