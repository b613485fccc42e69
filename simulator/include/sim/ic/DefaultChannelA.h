#pragma once

#include "sim/SpiDevice.h"

#include <memory>

namespace sim {

// What sits behind channel A of the default simulated adapter: the nominal Nerix IC.
std::shared_ptr<SpiDevice> createDefaultChannelADevice();

} // namespace sim
