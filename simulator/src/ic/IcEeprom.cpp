#include "sim/ic/IcEeprom.h"

#include "sim/ic/IcRegisters.h"

#include <algorithm>

namespace sim {

IcEeprom::IcEeprom() {
    fill(0xFFFF);
}

void IcEeprom::load(std::span<const uint16_t, kWords> image) {
    std::ranges::copy(image, m_words.begin());
}

void IcEeprom::fill(uint16_t value) {
    m_words.fill(value);
}

IcEeprom::Outcome IcEeprom::run(uint8_t opcode, uint8_t address, uint16_t& data, uint64_t nowUs) {
    if (busy(nowUs)) {
        ++m_startedWhileBusy;
        return Outcome::Busy;
    }
    switch (opcode) {
    case icreg::kEepRead:
        data = m_words[address];
        break;
    case icreg::kEepPrepare:
        m_words[address] = 0;
        m_busyUntilUs = nowUs + m_busyTimeUs;
        break;
    case icreg::kEepProgram:
        m_words[address] = static_cast<uint16_t>(m_words[address] | data);
        m_busyUntilUs = nowUs + m_busyTimeUs;
        break;
    default:
        return Outcome::UnknownOpcode;
    }
    ++m_operations;
    return Outcome::Done;
}

} // namespace sim
