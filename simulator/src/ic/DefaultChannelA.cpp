#include "sim/ic/DefaultChannelA.h"

#include "sim/ic/IcScenario.h"

#include <cstdlib>

namespace sim {

// NERIX_SIM_SCENARIO (a scenario name of icScenarioFromName) lets the demo show another IC.
std::shared_ptr<SpiDevice> createDefaultChannelADevice() {
    const char* name = std::getenv("NERIX_SIM_SCENARIO");
    const auto scenario = name != nullptr ? icScenarioFromName(name) : std::nullopt;
    return makeIc(scenario.value_or(IcScenario::Nominal));
}

} // namespace sim
