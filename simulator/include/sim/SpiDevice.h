#pragma once

#include <cstdint>

namespace sim {

// Something on a channel's SPI bus. The MPSSE engine calls select() when the device's chip select
// falls, exchange() for every byte clocked while it is low (mode 0, most significant bit first: the
// byte the device shifts out is returned), and deselect() when it rises again.
class SpiDevice {
public:
    virtual ~SpiDevice() = default;
    virtual void select() = 0;
    virtual void deselect() = 0;
    virtual uint8_t exchange(uint8_t mosi) = 0;
};

} // namespace sim
