#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sim {

// The IC's 256 x 16-bit EEPROM with its operation engine.
//
// Opcodes: 2 read (the word is returned at once), 4 prepare (word := 0), 1 program (word |= data:
// a real cell can only set bits after a clear, so a skipped prepare leaves the old ones standing).
// Prepare and program keep the EEPROM busy for busyTimeUs of simulated time; an operation started
// while busy is not carried out and is counted. Unknown opcodes do nothing.
class IcEeprom {
public:
    static constexpr int kWords = 256;
    static constexpr uint64_t kDefaultBusyUs = 10'000;

    enum class Outcome { Done, Busy, UnknownOpcode };

    IcEeprom();

    void load(std::span<const uint16_t, kWords> image);
    void fill(uint16_t value);
    uint16_t word(uint8_t address) const { return m_words[address]; }
    void setWord(uint8_t address, uint16_t value) { m_words[address] = value; }
    const std::array<uint16_t, kWords>& words() const { return m_words; }

    // Runs one operation at nowUs; for a read, data receives the word.
    Outcome run(uint8_t opcode, uint8_t address, uint16_t& data, uint64_t nowUs);

    bool busy(uint64_t nowUs) const { return nowUs < m_busyUntilUs; }
    void setBusyTimeUs(uint64_t us) { m_busyTimeUs = us; }
    // Keeps the EEPROM busy until the given time (fault injection).
    void holdBusyUntil(uint64_t us) { m_busyUntilUs = us; }
    uint32_t startedWhileBusy() const { return m_startedWhileBusy; }
    uint32_t operations() const { return m_operations; }

private:
    std::array<uint16_t, kWords> m_words{};
    uint64_t m_busyTimeUs = kDefaultBusyUs;
    uint64_t m_busyUntilUs = 0;
    uint32_t m_startedWhileBusy = 0;
    uint32_t m_operations = 0;
};

} // namespace sim
