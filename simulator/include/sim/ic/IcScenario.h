#pragma once

#include "sim/EventLog.h"
#include "sim/ic/IcBus.h"
#include "sim/ic/NerixIc.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace sim {

// Ready-made ICs for tests and the demo. Scenarios that depend on the controllers (signal too small,
// gains or offsets at the limit) switch them on in the EEPROM's CFG2 word (the factory image has
// them off), so the IC powers up with them running.
enum class IcScenario {
    Nominal,          // factory image, the default signal (vector about 1.2 V)
    SignalTooSmall,   // 0.25 of the nominal amplitude: EVLOW, then ECGAIN/ESGAIN once settled
    GainsAtLimit,     // 0.37 of the nominal amplitude: ECGAIN/ESGAIN once settled, no EVLOW
    OffsetsAtLimit,   // offsets beyond the controllers' range: ECOFF/ESOFF once settled
    AdcOverdriven,    // 1.45 of the nominal amplitude: ECADC/ESADC
    NoIc,             // nothing answers: every read is 0
    Calvo,            // revision 3 instead of 1
    BlankEeprom,      // every EEPROM word 0xFFFF: document defaults, no coefficients
    AdjustAreaErased, // EEPROM words 0x34-0x3B 0xFFFF
    RevolutionError,  // a once-per-turn error of 0.02 periods, 8 periods per revolution, the count
                      // accumulating from its origin (what the 360 correction needs to see the turn)
};

std::optional<IcScenario> icScenarioFromName(std::string_view name);

// Puts a scenario onto an IC and powers it up.
void applyScenario(NerixIc& ic, IcScenario scenario);
// STAT shows exactly this bit (0: releases every forced bit).
void showStatBitAlone(NerixIc& ic, uint16_t bit);
// Multi-turn code 0-3 in CFGSSI bits 14-15 (EEPROM and register), with the largest single-turn
// resolution the code allows.
void setMultiTurnCode(NerixIc& ic, int code);

std::shared_ptr<NerixIc> makeIc(IcScenario scenario, std::shared_ptr<EventLog> log = nullptr,
                                NerixIcConfig config = {});
// Two nominal ICs on one bus with the given address pins, named "ic0" and "ic1".
std::shared_ptr<IcBus> makeTwoIcBus(uint8_t pinsFirst, uint8_t pinsSecond,
                                    std::shared_ptr<EventLog> log = nullptr);

} // namespace sim
