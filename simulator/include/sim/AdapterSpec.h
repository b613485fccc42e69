#pragma once

#include "sim/SpiDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// One interface (channel) of a simulated USB adapter, as the driver's device list shows it and with
// what sits on its bus.
struct InterfaceSpec {
    std::string serial;      // channel letter last ("...A", "...B"); empty for a device in use
    std::string description; // as the chip's EEPROM reports it (may hold 0xA0 bytes)
    uint32_t chipType = 6;   // FT_DEVICE value
    uint32_t id = 0;         // vendor << 16 | product; 0: the usual one for the chip type
    uint32_t locId = 0;      // 0: assigned when plugged
    uint8_t csMask = 0x08;   // the channel's chip-select pins on the low pin byte
    // Another process holds it: the list shows it opened, every open is refused.
    bool heldElsewhere = false;
    std::shared_ptr<SpiDevice> device; // may be null: MISO then reads 0x00
    std::string logSource;             // event-log source; empty: the serial
};

// A USB adapter: one or two interfaces, listed next to each other in this order.
struct AdapterSpec {
    std::vector<InterfaceSpec> interfaces;
};

} // namespace sim
