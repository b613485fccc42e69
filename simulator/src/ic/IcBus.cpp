/*
 * Lets several SPI devices share one channel by passing every bus event to all of them in the
 * order they were attached.
 */
#include "sim/ic/IcBus.h"

namespace sim {

void IcBus::attach(std::shared_ptr<SpiDevice> device) {
    m_devices.push_back(std::move(device));
}

void IcBus::clockDivisor(uint16_t divisor) {
    for (const auto& d : m_devices) {
        d->clockDivisor(divisor);
    }
}

void IcBus::pad() {
    for (const auto& d : m_devices) {
        d->pad();
    }
}

void IcBus::select() {
    for (const auto& d : m_devices) {
        d->select();
    }
}

void IcBus::deselect() {
    for (const auto& d : m_devices) {
        d->deselect();
    }
}

uint8_t IcBus::exchange(uint8_t mosi) {
    uint8_t miso = 0;
    for (const auto& d : m_devices) {
        // Answers are ORed, so a silent device must return 0: 0x00 and 0x5A give 0x5A. An empty
        // bus reads 0.
        miso = static_cast<uint8_t>(miso | d->exchange(mosi));
    }
    return miso;
}

} // namespace sim
