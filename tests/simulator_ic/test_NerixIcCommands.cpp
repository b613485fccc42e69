// EEPROM operations, the write-enable policy, the command register and several ICs on one bus.
#include "IcFrames.h"

#include "platform/Clock.h"
#include "sim/EventLog.h"
#include "sim/ic/IcDefaultImage.h"
#include "sim/ic/IcRegisters.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sim_test;

namespace {

// The code occupies the bits of CFGTM from bit 10 up; the ten bits below it are free for other
// settings.
constexpr uint16_t kWriteEnabled = sim::icreg::kCfgtmWriteEnableCode << 10;

// The helpers drive the EEPROM as a host would, through frames to registers 0x4A and 0x48, while
// tests reach past them with m_ic.eeprom() to set up or inspect words without starting an
// operation. Waiting is done on the virtual clock.
class NerixIcCommands : public ::testing::Test {
protected:
    // The high byte of the command is the operation, 2 for read, and the low byte the word
    // address: word 0x40 gives 0x0240. The data is then fetched from EEPDAT at 0x48. If the EEPROM
    // is busy the read is refused and the old EEPDAT comes back.
    uint16_t eepRead(uint8_t address) {
        write16(m_ic, 0x4A, static_cast<uint16_t>(address | 2 << 8));
        return static_cast<uint16_t>(read32(m_ic, 0x48) & 0xFFFF);
    }
    // Operation 4 prepares (clears) the word, operation 1 programs it. Data, address and operation
    // travel in one 32-bit write: 0x1234 to word 0x40 is 0x0440 at 0x4A, then 0x01401234 at 0x48.
    // Each operation is given 11 ms, because one started while another runs is dropped.
    void eepWrite(uint8_t address, uint16_t value, bool prepare = true) {
        if (prepare) {
            write16(m_ic, 0x4A, static_cast<uint16_t>(address | 4 << 8));
            platform::Clock::sleepMs(11);
        }
        write32(m_ic, 0x48, value | uint32_t{address} << 16 | 1u << 24);
        platform::Clock::sleepMs(11);
    }
    std::vector<sim::Event> events(std::string_view kind) const { return m_log->ofKind(kind); }

    platform::VirtualTimeScope m_time;
    // Must stay declared before m_ic, whose constructor takes it.
    std::shared_ptr<sim::EventLog> m_log = std::make_shared<sim::EventLog>();
    sim::NerixIc m_ic{sim::NerixIcConfig{}, m_log};
};

TEST_F(NerixIcCommands, EepromPowersUpWithTheDefaultImageAndReadsThroughEepdat) {
    EXPECT_EQ(eepRead(0x00), 0x134A);
    EXPECT_EQ(eepRead(0xEF), 0x8000);
    EXPECT_EQ(eepRead(0xFF), 0xE020);
    EXPECT_EQ(m_ic.eeprom().words(), sim::icDefaultImage());
}

TEST_F(NerixIcCommands, PrepareThenProgramStoresTheWordAndASkippedPrepareLeavesOldBits) {
    eepWrite(0x40, 0x1234);
    EXPECT_EQ(eepRead(0x40), 0x1234);
    // Without the prepare the old bits stay: 0x1234 | 0x4001 = 0x5235.
    eepWrite(0x40, 0x4001, /*prepare=*/false);
    EXPECT_EQ(eepRead(0x40), 0x5235) << "program only sets bits: the word is old | new";
    eepWrite(0x40, 0x4001);
    EXPECT_EQ(eepRead(0x40), 0x4001);
}

TEST_F(NerixIcCommands, OperationsStartedWhileBusyAreCountedAndNotCarriedOut) {
    write16(m_ic, 0x4A, 0x0441);     // prepare word 0x41
    write32(m_ic, 0x48, 0x01410055); // program at once, while the prepare still runs
    EXPECT_EQ(m_ic.eeprom().startedWhileBusy(), 1u);
    EXPECT_EQ(read32(m_ic, 0x4A) & 1, 1u) << "EEPSTAT busy";
    platform::Clock::sleepMs(11);
    EXPECT_EQ(read32(m_ic, 0x4A) & 1, 0u);
    // Zero shows that the prepare finished and the program was dropped, not queued; a queued one
    // would have left 0x0055.
    EXPECT_EQ(eepRead(0x41), 0x0000);
}

// Busy spells that tests place in a sequence: through a number of operations, or from the next
// write for a time. A read started in one leaves EEPDAT as it was, whatever the command carried.
TEST_F(NerixIcCommands, BusySpellsRefuseEveryOperationUntilTheyEnd) {
    m_ic.eeprom().setWord(0x41, 0x1234);
    // The two refused operations are the read below and the prepare inside eepWrite. Its program
    // comes third and runs on the uncleared word: 0x1234 | 0x4321 = 0x5335. Reading EEPSTAT does
    // not use up the count.
    m_ic.eeprom().holdBusyForOperations(2);
    EXPECT_EQ(read32(m_ic, 0x4A) & 1, 1u) << "EEPSTAT busy while the spell lasts";
    // The low half still lands in EEPDAT although the read is refused, so 0x0055 comes back
    // instead of the stored 0x1234.
    write32(m_ic, 0x48, 0x02410055); // read 0x41 with EEPDAT := 0x0055
    EXPECT_EQ(read32(m_ic, 0x48) & 0xFFFF, 0x0055u) << "the read was not carried out";
    eepWrite(0x41, 0x4321);
    EXPECT_EQ(m_ic.eeprom().startedWhileBusy(), 2u) << "the read and the prepare";
    EXPECT_EQ(eepRead(0x41), 0x5335) << "spell over: the program of 0x4321 ran without its prepare";

    m_ic.eeprom().setWord(0x42, 0x5A5A);
    // The time is in microseconds, here one second from the next write. The first eepWrite takes
    // 22 ms, so the second starts at about 922 ms and is refused, and the third at about 1044 ms
    // goes through.
    m_ic.eeprom().armBusySpell(1'000'000);
    EXPECT_EQ(eepRead(0x41), 0x5335) << "a read does not begin the spell";
    eepWrite(0x42, 0x00AA);
    platform::Clock::sleepMs(900);
    eepWrite(0x42, 0x00AA);
    // Looks at the word directly, since a read by frame would itself be refused during the spell.
    EXPECT_EQ(m_ic.eeprom().word(0x42), 0x5A5A) << "every write within the second is refused";
    platform::Clock::sleepMs(100);
    eepWrite(0x42, 0x00AA);
    EXPECT_EQ(eepRead(0x42), 0x00AA);
    eepWrite(0x43, 0x00BB);
    EXPECT_EQ(eepRead(0x43), 0x00BB) << "the spell begins once";

    // A spell armed to begin 40 ms after the first write: the first two words go in, the third
    // (begun 44 ms after the first) is refused.
    m_ic.eeprom().armBusySpell(1'000'000, 40'000);
    // Each word takes 22 ms. The program of 0x45 starts at about 33 ms, before the spell; for 0x46
    // both prepare and program fall inside it, so the word is not even cleared.
    for (uint8_t address = 0x44; address <= 0x46; ++address) {
        m_ic.eeprom().setWord(address, 0x5A5A);
        eepWrite(address, 0x00CC);
    }
    EXPECT_EQ(m_ic.eeprom().word(0x44), 0x00CC);
    EXPECT_EQ(m_ic.eeprom().word(0x45), 0x00CC);
    EXPECT_EQ(m_ic.eeprom().word(0x46), 0x5A5A);
}

TEST_F(NerixIcCommands, WritesAreTaggedWithTheWriteEnableConditions) {
    bool framing = false;
    // Captured by reference, so assigning to framing later changes what the IC sees without
    // setting the source again.
    m_ic.setFramingSource([&framing] { return framing; });
    eepWrite(0x42, 0x00AA);
    write16(m_ic, 0x4C, kWriteEnabled);
    framing = true;
    eepWrite(0x43, 0x00BB);
    const auto tags = events("eeprom-write");
    // Each eepWrite logs a prepare and a program, so index 0 belongs to the first write and index
    // 3 to the second.
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].text, "prepare we=0 framing=0");
    EXPECT_EQ(tags[3].text, "program we=1 framing=1");
    EXPECT_EQ(eepRead(0x42), 0x00AA) << "lenient: written anyway";
}

TEST_F(NerixIcCommands, StrictPolicyIgnoresWritesWithoutBothConditions) {
    bool framing = false;
    m_ic.setFramingSource([&framing] { return framing; });
    m_ic.setStrictWriteEnable(true);
    struct Case {
        uint16_t cfgtm;
        bool framing;
        bool written;
    };
    // The last two rows pin down the comparison: the low ten bits of CFGTM do not matter, but the
    // code must match exactly, so having all six of its bits set is not enough.
    const Case cases[] = {{0, false, false},
                          {kWriteEnabled, false, false},
                          {0, true, false},
                          {kWriteEnabled | 0x03FF, true, true},
                          {0x3F << 10, true, false}};
    // Every case gets a word of its own, so a refused write shows as the untouched 0x0000 and not
    // as the result of an earlier case.
    uint8_t address = 0x50;
    for (const Case& c : cases) {
        write16(m_ic, 0x4C, c.cfgtm);
        framing = c.framing;
        eepWrite(address, 0x0F0F);
        EXPECT_EQ(eepRead(address), c.written ? 0x0F0F : 0x0000)
            << "CFGTM " << c.cfgtm << " framing " << c.framing;
        ++address;
    }
}

TEST_F(NerixIcCommands, ResicReloadsRegistersAndCoefficientSetsThatAreMarkedValid) {
    write32(m_ic, 0x34, 0xDEADBEEF);
    // A register's mirror starts at the word with half its address: 0x34 maps to 0x1A (low half)
    // and 0x1B (high half), which gives 0x22221111 after the reload.
    m_ic.eeprom().setWord(0x1A, 0x1111);
    m_ic.eeprom().setWord(0x1B, 0x2222);
    m_ic.eeprom().setWord(0xB0, 0x0123);
    m_ic.eeprom().setWord(0xA0, 0x0456);
    m_ic.eeprom().setWord(2, 0); // 360 set invalid
    // Register 0xFF selects the bank. The coefficients loaded from words 0xB0 and 0xA0 appear in
    // bank 1 at 0x60 and 0x40.
    write8(m_ic, 0xFF, 1);
    write8(m_ic, 0x50, 0x08, 0); // in bank 1 CMD is a coefficient register: nothing happens
    EXPECT_EQ(read32(m_ic, 0x34), 0xDEADBEEFu);
    write8(m_ic, 0xFF, 0);
    write8(m_ic, 0x50, 0x08);
    EXPECT_EQ(read32(m_ic, 0x34), 0x22221111u);
    write8(m_ic, 0xFF, 1);
    EXPECT_EQ(read32(m_ic, 0x60) & 0xFFFF, 0x0123u);
    EXPECT_EQ(read32(m_ic, 0x40) & 0xFFFF, 0u) << "360 set not valid: not loaded";
    write8(m_ic, 0x50, 0x08); // ignored in bank 1
    write8(m_ic, 0xFF, 0);

    m_ic.eeprom().setWord(0, 0); // whole EEPROM invalid: registers keep their values
    write32(m_ic, 0x34, 0x0BADF00D);
    write8(m_ic, 0x50, 0x08);
    EXPECT_EQ(read32(m_ic, 0x34), 0x0BADF00Du);
    EXPECT_EQ(events("cmd").back().text, "RESIC");
}

TEST_F(NerixIcCommands, WcfgCopiesTheRegistersIntoTheEepromMirror) {
    // The low half of 0x10 goes to word 0x08 and the high half to 0x09.
    write32(m_ic, 0x10, 0x0600000A);
    write32(m_ic, 0x68, 0x00000005);
    write8(m_ic, 0x50, 0x10);
    EXPECT_EQ(m_ic.eeprom().word(0x08), 0x000A);
    EXPECT_EQ(m_ic.eeprom().word(0x09), 0x0600);
    EXPECT_EQ(m_ic.eeprom().word(0x34), 0x0005);
    EXPECT_EQ(m_ic.eeprom().word(0xE0), 0x2F3A) << "only the register mirror is written";
}

TEST_F(NerixIcCommands, EveryCommandIsRecorded) {
    // Seven single-bit commands and one combination: 0x03 is logged as unknown, not carried out as
    // 0x01 and 0x02 together.
    for (uint8_t code : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x03}) {
        write8(m_ic, 0x50, code);
    }
    write8(m_ic, 0x52, 0x99);
    std::vector<std::string> texts;
    for (const auto& e : events("cmd")) {
        texts.push_back(e.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"RESCNT", "RESCTL", "CLRZ", "RESIC", "WCfg", "SETHWA 0",
                                               "TRGCAL", "unknown command 0x03", "TSTCMD 0x99"}));
    EXPECT_EQ(m_ic.model().calibrationTriggers(), 1u);
}

// The count starts at 0 where the scale stands when the command comes, also when nobody read the
// IC for a while (2.25 periods at 2 periods per second).
TEST_F(NerixIcCommands, ACountResetStartsTheCountWhereTheScaleStandsNow) {
    for (const uint8_t code : {uint8_t{0x01}, uint8_t{0x08}}) {
        SCOPED_TRACE(code);
        // Brings the model up to date, so that the sleep is time nobody has accounted for. A reset
        // taking effect at this older position would leave a count of 2.25 periods and fail.
        read32(m_ic, 0x04);
        platform::Clock::sleepMs(1125);
        write8(m_ic, 0x50, code);
        const double rate = m_ic.model().interpolationRate();
        // The two lowest bits are not part of the count. Dividing by the interpolation rate gives
        // periods, and the remainder accepts a small deviation to either side of a whole one.
        const double count = static_cast<double>(read32(m_ic, 0x04) >> 2) / rate;
        EXPECT_LT(std::abs(std::remainder(count, 1.0)), 0.01) << count;
    }
}

TEST_F(NerixIcCommands, ClrzClearsTheReferenceFlagUntilTheNextMark) {
    platform::Clock::sleepMs(600); // past a period boundary at 2 periods per second
    EXPECT_NE(read32(m_ic, 0x08) & sim::icreg::ZSTAT, 0u);
    EXPECT_EQ(read32(m_ic, 0x04) & 2, 2u);
    write8(m_ic, 0x50, 0x04);
    EXPECT_EQ(read32(m_ic, 0x08) & sim::icreg::ZSTAT, 0u);
    EXPECT_EQ(read32(m_ic, 0x04) & 2, 0u);
    platform::Clock::sleepMs(600);
    EXPECT_NE(read32(m_ic, 0x08) & sim::icreg::ZSTAT, 0u);
}

TEST(NerixIcBus, AddressedFramesReachOneIcAfterSethwa) {
    platform::VirtualTimeScope time;
    auto bus = sim::makeTwoIcBus(3, 5);
    auto& ic0 = dynamic_cast<sim::NerixIc&>(*bus->devices()[0]);
    auto& ic1 = dynamic_cast<sim::NerixIc&>(*bus->devices()[1]);
    // Before SETHWA both answer address 0.
    write32(*bus, 0x34, 0x11111111, 0);
    // peek32 asks one IC directly, without a frame on the bus, so each can be checked apart from
    // the other.
    EXPECT_EQ(ic0.peek32(0x34), 0x11111111u);
    EXPECT_EQ(ic1.peek32(0x34), 0x11111111u);
    EXPECT_EQ(read32(*bus, 0x34, 3), 0u) << "nobody has address 3 yet";

    // Each IC takes on the address it was built with, and from here on addressed frames reach only
    // the IC that has it.
    write8(*bus, 0x50, 0x20); // SETHWA, unaddressed
    EXPECT_EQ(ic0.hardwareAddress(), 3);
    EXPECT_EQ(ic1.hardwareAddress(), 5);
    write32(*bus, 0x34, 0x000000A3, 3);
    write32(*bus, 0x34, 0x000000C5, 5);
    EXPECT_EQ(read32(*bus, 0x34, 3), 0xA3u);
    EXPECT_EQ(read32(*bus, 0x34, 5), 0xC5u);
    // 0xA3 | 0xC5 is 0xE7, a value neither IC holds.
    EXPECT_EQ(read32(*bus, 0x34), 0xA3u | 0xC5u) << "unaddressed: both drive MISO, the bus ORs";
    write32(*bus, 0x38, 0x77, 0);
    EXPECT_EQ(ic0.peek32(0x38), 0u) << "address 0 is nobody's after SETHWA";
}

struct ScenarioCase {
    sim::IcScenario scenario;
    uint16_t statSet;   // bits expected set after settling
    uint16_t statClear; // bits expected clear
};

class NerixIcScenario : public ::testing::TestWithParam<ScenarioCase> {
protected:
    platform::VirtualTimeScope m_time;
};

TEST_P(NerixIcScenario, StatusBitsFollowTheSignal) {
    using namespace sim::icreg;
    const ScenarioCase& c = GetParam();
    auto ic = sim::makeIc(c.scenario);
    write32(*ic, 0x0C, 0x00FF0910); // every error enabled, none stored
    platform::Clock::sleepMs(5000); // the controllers settle
    uint16_t seenSet = 0;
    uint16_t seenAny = 0;
    // 200 samples 3 ms apart cover 600 ms, more than the 500 ms of a period at 2 periods per
    // second.
    for (int i = 0; i < 200; ++i) { // a whole period at 2 ms per sample
        platform::Clock::sleepMs(3);
        const auto stat = static_cast<uint16_t>(read32(*ic, 0x08) & 0xFFFF);
        seenSet = static_cast<uint16_t>(i == 0 ? stat : (seenSet | stat));
        seenAny = static_cast<uint16_t>(seenAny | stat);
    }
    // A bit in statSet has to show up in at least one sample, since it may come and go with the
    // angle; a bit in statClear must not show up in any.
    EXPECT_EQ(seenAny & c.statSet, c.statSet);
    EXPECT_EQ(seenAny & c.statClear, 0);
}

// Nominal expects no bit set, so only its clear mask tests anything. The limit and overdrive cases
// require EVLOW clear, which separates them from a signal that is too small.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, NerixIcScenario,
    ::testing::Values(ScenarioCase{sim::IcScenario::Nominal, 0, 0x81FF & ~0},
                      ScenarioCase{sim::IcScenario::SignalTooSmall,
                                   sim::icreg::EVLOW | sim::icreg::ECGAIN | sim::icreg::ESGAIN,
                                   sim::icreg::ECADC | sim::icreg::ESADC},
                      ScenarioCase{sim::IcScenario::GainsAtLimit, sim::icreg::ECGAIN | sim::icreg::ESGAIN,
                                   sim::icreg::EVLOW},
                      ScenarioCase{sim::IcScenario::OffsetsAtLimit, sim::icreg::ECOFF | sim::icreg::ESOFF,
                                   sim::icreg::EVLOW},
                      ScenarioCase{sim::IcScenario::AdcOverdriven, sim::icreg::ECADC | sim::icreg::ESADC,
                                   sim::icreg::EVLOW}));

TEST(NerixIcScenarios, EachStatBitCanBeShownAlone) {
    platform::VirtualTimeScope time;
    auto ic = sim::makeIc(sim::IcScenario::Nominal);
    for (int bit = 0; bit < 16; ++bit) {
        sim::showStatBitAlone(*ic, static_cast<uint16_t>(1u << bit));
        // Comparing the whole word also proves that the other fifteen status bits are clear.
        EXPECT_EQ(read32(*ic, 0x08), 0x41000000u | 1u << bit);
    }
    sim::showStatBitAlone(*ic, 0);
    EXPECT_EQ(read32(*ic, 0x08) >> 24, 0x41u);
}

TEST(NerixIcScenarios, BlankEepromPowersUpWithTheDocumentDefaults) {
    platform::VirtualTimeScope time;
    auto ic = sim::makeIc(sim::IcScenario::BlankEeprom);
    EXPECT_EQ(read32(*ic, 0x10), 0x0600000Au);
    EXPECT_EQ(read32(*ic, 0x18), 0x02000000u);
    // The defaults go to the registers only; the EEPROM itself stays blank.
    EXPECT_EQ(ic->eeprom().word(0x36), 0xFFFF);
    EXPECT_EQ(ic->model().config().customBase, 16383);
}

} // namespace
