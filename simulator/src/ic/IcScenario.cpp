/*
 * Prepares simulated ICs for named test situations. A name is mapped to a scenario, and
 * applyScenario() then changes the signal model, the EEPROM contents, the revision or the presence
 * of an IC and powers it up. makeIc() joins creation and scenario in one step, and makeTwoIcBus()
 * puts two nominal ICs on one bus. Two further helpers adjust an IC that already exists.
 */
#include "sim/ic/IcScenario.h"

#include "sim/ic/IcDefaultImage.h"
#include "sim/ic/IcRegisters.h"

#include <array>
#include <utility>

namespace sim {
namespace {

constexpr uint8_t kWordCfg2Low = 0x08;
constexpr uint8_t kWordCfgssiLow = 0x18;
constexpr uint16_t kControllersOn = 0x000A;   // CFG2 low word with DISCTL clear
constexpr double kRevolutionError = 0.02;     // periods
constexpr double kRevolutionErrorPhase = 0.6; // radians
constexpr double kRevolutionPeriods = 8.0;
constexpr uint8_t kWordCfg4High = 0x0D;
constexpr uint16_t kZZahlMask = 0x1FFF;

void withControllers(NerixIc& ic) {
    ic.eeprom().setWord(kWordCfg2Low, kControllersOn);
}

// The factor applies to the present amplitude, so repeated calls multiply: 0.5 twice leaves a
// quarter.
void scaleSignal(NerixIc& ic, double factor) {
    SignalParams params = ic.model().params();
    params.amplitudeMv *= factor;
    ic.model().setParams(params);
}

} // namespace

// The match is exact, including case: "no-ic" is found, "No-IC" gives nullopt. The default channel
// A device accepts these same names from the environment.
std::optional<IcScenario> icScenarioFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, IcScenario> kNames[] = {
        {"nominal", IcScenario::Nominal},
        {"signal-too-small", IcScenario::SignalTooSmall},
        {"gains-at-limit", IcScenario::GainsAtLimit},
        {"offsets-at-limit", IcScenario::OffsetsAtLimit},
        {"adc-overdriven", IcScenario::AdcOverdriven},
        {"no-ic", IcScenario::NoIc},
        {"calvo", IcScenario::Calvo},
        {"blank-eeprom", IcScenario::BlankEeprom},
        {"adjust-area-erased", IcScenario::AdjustAreaErased},
        {"revolution-error", IcScenario::RevolutionError},
    };
    for (const auto& [text, scenario] : kNames) {
        if (text == name) {
            return scenario;
        }
    }
    return std::nullopt;
}

// Changes just what the scenario needs and leaves the rest of the IC as it was, so it is meant for
// a fresh one; applying two in a row mixes their effects.
void applyScenario(NerixIc& ic, IcScenario scenario) {
    switch (scenario) {
    case IcScenario::Nominal:
        break;
    case IcScenario::SignalTooSmall:
        withControllers(ic);
        scaleSignal(ic, 0.25);
        break;
    case IcScenario::GainsAtLimit:
        withControllers(ic);
        scaleSignal(ic, 0.37);
        break;
    case IcScenario::OffsetsAtLimit: {
        withControllers(ic);
        SignalParams params = ic.model().params();
        params.os = 0.6;
        params.oc = -0.6;
        params.amplitudeMv *= 0.8; // keeps the shifted signal inside the converter's range
        ic.model().setParams(params);
        break;
    }
    case IcScenario::AdcOverdriven:
        scaleSignal(ic, 1.45);
        break;
    case IcScenario::NoIc:
        ic.setPresent(false);
        break;
    case IcScenario::Calvo:
        ic.setRevision(3);
        break;
    case IcScenario::BlankEeprom:
        ic.eeprom().fill(0xFFFF);
        break;
    case IcScenario::AdjustAreaErased:
        // Covers eight words, 0x34 to 0x3B inclusive, and leaves the rest of the EEPROM alone.
        for (uint8_t w = 0x34; w <= 0x3B; ++w) {
            ic.eeprom().setWord(w, 0xFFFF);
        }
        break;
    case IcScenario::RevolutionError: {
        SignalParams params = ic.model().params();
        params.revolutionError = kRevolutionError;
        params.revolutionErrorPhase = kRevolutionErrorPhase;
        params.periodsPerRevolution = kRevolutionPeriods;
        params.accumulateCount = true;
        ic.model().setParams(params);
        // CFG4's ZZahl (bits 16-28) tells the program the periods to a turn.
        const uint16_t wHigh = ic.eeprom().word(kWordCfg4High);
        ic.eeprom().setWord(kWordCfg4High, static_cast<uint16_t>((wHigh & ~kZZahlMask) |
                                                                 static_cast<uint16_t>(kRevolutionPeriods)));
        break;
    }
    }
    // Runs last for every scenario, so that the IC starts with the changed signal and EEPROM
    // already in place.
    ic.powerUp();
}

void showStatBitAlone(NerixIc& ic, uint16_t bit) {
    // A bit of 0 passes 0 for both arguments; any other value goes along with 0xFFFF.
    ic.model().forceStat(bit == 0 ? 0 : 0xFFFF, bit);
}

void setMultiTurnCode(NerixIc& ic, int code) {
    static constexpr std::array<uint16_t, 4> kMaxResolution = {30, 24, 20, 16};
    // Keeps the index inside the table of four; a code of 5 acts as 1.
    const auto c = static_cast<uint16_t>(code & 3);
    const uint16_t old = ic.eeprom().word(kWordCfgssiLow);
    // Bits 0-7 and 13 are kept, the code goes to bits 14-15 and its resolution to bits 8-12. From
    // 0x1E00, code 2 gives 0x8000 | 20 << 8 = 0x9400.
    const auto word = static_cast<uint16_t>((old & 0x20FF) | c << 14 | kMaxResolution[c] << 8);
    ic.eeprom().setWord(kWordCfgssiLow, word);
    // The running register is changed along with the EEPROM, so the code applies now and is still
    // stored for a later start. The register's upper half is preserved.
    const uint32_t cfgssi = (ic.peek32(icreg::CFGSSI) & 0xFFFF0000u) | word;
    ic.poke32(icreg::CFGSSI, cfgssi);
}

std::shared_ptr<NerixIc> makeIc(IcScenario scenario, std::shared_ptr<EventLog> log, NerixIcConfig config) {
    auto ic = std::make_shared<NerixIc>(std::move(config), std::move(log));
    applyScenario(*ic, scenario);
    return ic;
}

std::shared_ptr<IcBus> makeTwoIcBus(uint8_t pinsFirst, uint8_t pinsSecond, std::shared_ptr<EventLog> log) {
    auto bus = std::make_shared<IcBus>();
    // The log is copied here, not moved, because the second IC needs it as well.
    bus->attach(makeIc(IcScenario::Nominal, log, NerixIcConfig{.name = "ic0", .addressPins = pinsFirst}));
    bus->attach(makeIc(IcScenario::Nominal, log, NerixIcConfig{.name = "ic1", .addressPins = pinsSecond}));
    return bus;
}

} // namespace sim
