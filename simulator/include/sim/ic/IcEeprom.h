#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace sim {

// The IC's 256 x 16-bit EEPROM with its operation engine.
//
// Opcodes: 2 read (the word is returned at once), 4 prepare (word := 0), 1 program (word |= data:
// a real cell can only set bits after a clear, so a skipped prepare leaves the old ones standing).
// Prepare and program keep the EEPROM busy for busyTimeUs of simulated time; an operation started
// while busy is not carried out and is counted (a read leaves the caller's data as it was). Unknown
// opcodes do nothing.
//
// Busy spells (fault injection): held until a time, held through a number of operations (a spell
// that ends at a chosen point of a sequence, whatever its timing), or armed to begin at a prepare or
// program, which is then the spell's first refused operation.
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

    bool busy(uint64_t nowUs) const { return nowUs < m_busyUntilUs || m_busyOperationsLeft > 0; }
    void setBusyTimeUs(uint64_t us) { m_busyTimeUs = us; }
    // Keeps the EEPROM busy until the given time (fault injection).
    void holdBusyUntil(uint64_t us) { m_busyUntilUs = us; }
    // Refuses the next `operations` operations, then ends the spell (0: none).
    void holdBusyForOperations(uint32_t operations) { m_busyOperationsLeft = operations; }
    // A spell of lengthUs begins at the first prepare or program started afterUs or more after the
    // first one from now (0: at that first one); once. A length of 0 disarms.
    void armBusySpell(uint64_t lengthUs, uint64_t afterUs = 0);
    uint32_t startedWhileBusy() const { return m_startedWhileBusy; }
    uint32_t operations() const { return m_operations; }

private:
    void beginArmedSpell(uint64_t nowUs);

    std::array<uint16_t, kWords> m_words{};
    uint64_t m_busyTimeUs = kDefaultBusyUs;
    uint64_t m_busyUntilUs = 0;
    uint32_t m_busyOperationsLeft = 0;
    uint64_t m_armedSpellUs = 0;
    uint64_t m_armedAfterUs = 0;
    std::optional<uint64_t> m_firstArmedWriteUs;
    uint32_t m_startedWhileBusy = 0;
    uint32_t m_operations = 0;
};

} // namespace sim
