#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

    // What the engine actually calls: the bytes that reach the receive queue for one byte time.
    // A sound device answers exactly one (the default); a broken board logic can answer none or
    // two, which is how its faults become visible to the driver.
    virtual std::size_t exchangeReplies(uint8_t mosi, std::span<uint8_t, 2> replies) {
        replies[0] = exchange(mosi);
        return 1;
    }

    // Bus timing, for a device whose answers depend on it. clockDivisor() tells the divisor of the
    // channel's SPI clock (0x86), once when the device is attached and again at every change.
    // pad() tells of a low-pin write that leaves the chip select high: no frame, only time between
    // two frames (the library puts such pads between a read-address and its read-data frame).
    virtual void clockDivisor(uint16_t /*divisor*/) {}
    virtual void pad() {}
};

} // namespace sim
