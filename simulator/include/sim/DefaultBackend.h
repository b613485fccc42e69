#pragma once

#include "d2xx/Backend.h"
#include "sim/World.h"

#include <filesystem>
#include <memory>

namespace sim {

// Serial numbers of the default adapter: "NX2001A" (channel A) and "NX2001B".
inline constexpr const char* kDefaultSerialBase = "NX2001";

// The simulated driver that NERIX_ADAPTER=sim selects: one two-channel "Hovik - Portlet" adapter
// (chip type 6) with the nominal Nerix IC on channel A and the board logic on channel B. Its event
// log names the channels "A" and "B" and keeps the newest 100000 events. NERIX_SIM_ADAPTER="calvo"
// or "portlet2" puts the Calvo board or the second-generation adapter in its place.
//
// With an EEPROM folder the IC keeps its EEPROM there between runs, as a real IC does: one file per
// adapter serial (and per scenario other than the nominal one), read at creation and rewritten after
// every change. Without one (tests) the IC starts from its factory image every time.
std::shared_ptr<d2xx::Backend> createDefaultBackend(const std::filesystem::path& eepromFolder = {});

// The same world without a back-end, for tests that install their own SimBackend over it.
std::shared_ptr<World> createDefaultWorld(const std::filesystem::path& eepromFolder = {});

// The folder in the user's data folder where the program's simulated ICs keep their EEPROMs:
// $XDG_DATA_HOME/Nerix-Monitor/simulator, else ~/.local/share/Nerix-Monitor/simulator; empty when
// neither is known.
std::filesystem::path userEepromFolder();

// The world behind the last back-end createDefaultBackend() made, while that back-end lives.
std::shared_ptr<World> defaultWorld();

} // namespace sim
