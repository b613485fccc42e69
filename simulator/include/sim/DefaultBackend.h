#pragma once

#include "d2xx/Backend.h"
#include "sim/World.h"

#include <memory>

namespace sim {

// Serial numbers of the default adapter: "NX2001A" (channel A) and "NX2001B".
inline constexpr const char* kDefaultSerialBase = "NX2001";

// The simulated driver that NERIX_ADAPTER=sim selects: one two-channel "Hovik - Portlet" adapter
// (chip type 6) with the nominal Nerix IC on channel A and the board logic on channel B. Its event
// log names the channels "A" and "B" and keeps the newest 100000 events. NERIX_SIM_ADAPTER="calvo"
// or "portlet2" puts the Calvo board or the second-generation adapter in its place.
std::shared_ptr<d2xx::Backend> createDefaultBackend();

// The same world without a back-end, for tests that install their own SimBackend over it.
std::shared_ptr<World> createDefaultWorld();

// The world behind the last back-end createDefaultBackend() made, while that back-end lives.
std::shared_ptr<World> defaultWorld();

} // namespace sim
