#pragma once

#include "sim/SpiDevice.h"

#include <cstdint>
#include <vector>

namespace sim_test {

// Clocks IC frames the way the adapter library frames them: one 16-bit frame per chip-select period.
inline uint16_t frame(sim::SpiDevice& device, uint8_t command, uint8_t argument = 0) {
    device.select();
    const uint8_t hi = device.exchange(command);
    const uint8_t lo = device.exchange(argument);
    device.deselect();
    return static_cast<uint16_t>(hi << 8 | lo);
}

inline uint8_t slaveField(int slave) {
    return slave < 0 ? 0 : static_cast<uint8_t>(0x10 | (slave & 0x0F));
}

inline void write8(sim::SpiDevice& d, uint8_t address, uint8_t value, int slave = -1) {
    frame(d, static_cast<uint8_t>(0x80 | slaveField(slave)), address);
    frame(d, static_cast<uint8_t>(0xA0 | slaveField(slave)), value);
}

inline void write16(sim::SpiDevice& d, uint8_t address, uint16_t value, int slave = -1) {
    for (int i = 0; i < 2; ++i) {
        write8(d, static_cast<uint8_t>(address + i), static_cast<uint8_t>(value >> (8 * i)), slave);
    }
}

inline void write32(sim::SpiDevice& d, uint8_t address, uint32_t value, int slave = -1) {
    for (int i = 0; i < 4; ++i) {
        write8(d, static_cast<uint8_t>(address + i), static_cast<uint8_t>(value >> (8 * i)), slave);
    }
}

// A pipelined list read: RA a0, RD, RA a1, RD, ..., NOP; value k = high word from the frame after
// its read-data frame, low word from the read-data frame.
inline std::vector<uint32_t> readList(sim::SpiDevice& d, const std::vector<uint8_t>& addresses,
                                      int slave = -1) {
    std::vector<uint16_t> replies;
    for (uint8_t a : addresses) {
        replies.push_back(frame(d, static_cast<uint8_t>(0xC0 | slaveField(slave)), a));
        replies.push_back(frame(d, static_cast<uint8_t>(0xE0 | slaveField(slave))));
    }
    replies.push_back(frame(d, 0x00));
    std::vector<uint32_t> values;
    for (size_t k = 0; k < addresses.size(); ++k) {
        values.push_back(uint32_t{replies[2 * k + 2]} << 16 | replies[2 * k + 1]);
    }
    return values;
}

inline uint32_t read32(sim::SpiDevice& d, uint8_t address, int slave = -1) {
    return readList(d, {address}, slave)[0];
}

} // namespace sim_test
