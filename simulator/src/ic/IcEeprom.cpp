/*
 * Simulates an EEPROM with timed writes, which refuses operations while busy and can be armed with
 * one longer busy spell.
 */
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

void IcEeprom::armBusySpell(uint64_t lengthUs, uint64_t afterUs) {
    m_armedSpellUs = lengthUs;
    m_armedAfterUs = afterUs;
    m_firstArmedWriteUs.reset();
}

void IcEeprom::beginArmedSpell(uint64_t nowUs) {
    if (!m_firstArmedWriteUs) {
        m_firstArmedWriteUs = nowUs;
    }
    // The delay counts from the first write after arming, not from arming. With a delay of 200000
    // and a first write at 1000, the spell starts at the first write from 201000 on; clearing the
    // length then disarms it.
    if (nowUs - *m_firstArmedWriteUs >= m_armedAfterUs) {
        m_busyUntilUs = std::max(m_busyUntilUs, nowUs + m_armedSpellUs);
        m_armedSpellUs = 0;
    }
}

IcEeprom::Outcome IcEeprom::run(uint8_t opcode, uint8_t address, uint16_t& data, uint64_t nowUs) {
    const bool write = opcode == icreg::kEepPrepare || opcode == icreg::kEepProgram;
    if (write && m_armedSpellUs != 0) {
        // Comes before the busy check, so the write that starts the spell can itself be refused.
        beginArmedSpell(nowUs);
    }
    if (busy(nowUs)) {
        if (m_busyOperationsLeft > 0) {
            --m_busyOperationsLeft;
        }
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
        // Programming can only set bits, so a word must be prepared first: 0x0F00 over 0x00F0
        // gives 0x0FF0.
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
