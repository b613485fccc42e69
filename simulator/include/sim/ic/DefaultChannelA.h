#pragma once

#include "sim/SpiDevice.h"

#include <memory>

namespace sim {

// What sits behind channel A of the default simulated adapter: the nominal Nerix IC, or the IC of
// the scenario named by the environment variable NERIX_SIM_SCENARIO (names in sim/ic/IcScenario.h:
// "nominal", "signal-too-small", "gains-at-limit", "offsets-at-limit", "adc-overdriven", "no-ic",
// "calvo", "blank-eeprom", "adjust-area-erased"), so the demo can show them.
// NERIX_SIM_EEPROM_BUSY_MS="LENGTH" makes the IC's first EEPROM write of the run begin a busy spell
// of LENGTH milliseconds: the EEPROM carries out no operation until it has passed. "LENGTH@AFTER"
// begins it at the first write AFTER milliseconds or more after that first one instead.
std::shared_ptr<SpiDevice> createDefaultChannelADevice();

} // namespace sim
