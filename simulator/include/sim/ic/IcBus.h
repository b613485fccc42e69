#pragma once

#include "sim/SpiDevice.h"

#include <memory>
#include <vector>

namespace sim {

// Several ICs sharing one chip select: every IC sees every frame and decides by the slave field
// whether it is meant. MISO: an IC drives the line only while it shifts out a reply and the bus is
// pulled low otherwise, so the bus reads the bitwise OR of what the ICs shift out. An unaddressed
// read-data frame therefore returns the OR of every IC's register; addressed reads see one IC.
class IcBus : public SpiDevice {
public:
    void attach(std::shared_ptr<SpiDevice> device);
    const std::vector<std::shared_ptr<SpiDevice>>& devices() const { return m_devices; }

    void select() override;
    void deselect() override;
    uint8_t exchange(uint8_t mosi) override;
    void clockDivisor(uint16_t divisor) override;
    void pad() override;

private:
    std::vector<std::shared_ptr<SpiDevice>> m_devices;
};

} // namespace sim
