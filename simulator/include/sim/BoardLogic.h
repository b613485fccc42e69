#pragma once

#include "sim/EventLog.h"
#include "sim/SpiDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace sim {

// The adapter board's logic behind channel B (chip select 0x10).
//
// Echo: every byte clocked in is latched, and during the next byte time the board shifts the latched
// byte out, so a one-byte write followed by a one-byte exchange reads the written byte back. The latch
// keeps its byte across chip-select periods and starts at 0x00.
//
// Commands: every byte clocked in is also interpreted (0x00, the filler the library clocks to fetch
// the echo, means nothing):
//   0x50 ABZ / 0x51 SSI / 0x52 SPI   output mode requested; committed by 0x91 then 0x92
//   0xCE then 0xD0                   EEPROM framing opened; a second opening while open nests
//   0xCF                             closes one level of framing and ends the test mode
//   0xD2                             test mode on
// Any other byte breaks a pending 0xCE. The pieces of a request arrive as separate frames (the
// library lowers the chip select for each byte); the board does not care.
//
// The channel-B register read of the maker page is a plain read frame sequence on this bus; the
// board answers it with its echo, so a read with the slave byte s returns 0x0000FF00 | (its
// read-data command byte) for 0xFF as the address - deterministic, and never the IC's answer.
//
// Faults: Silent answers no byte at all (the queue stays short), DoubleAnswer answers the echo
// twice, WrongEcho answers the complement of the echo. Commands are interpreted in every case.
//
// Thread-safe: the IC's write-enable policy and tests read the state while the engine clocks bytes.
class BoardLogic : public SpiDevice {
public:
    enum class Fault { None, Silent, DoubleAnswer, WrongEcho };

    static constexpr uint8_t kOutAbz = 0x50;
    static constexpr uint8_t kOutSsi = 0x51;
    static constexpr uint8_t kOutSpi = 0x52;
    static constexpr uint8_t kLatch1 = 0x91;
    static constexpr uint8_t kLatch2 = 0x92;
    static constexpr uint8_t kEepBegin1 = 0xCE;
    static constexpr uint8_t kEepBegin2 = 0xD0;
    static constexpr uint8_t kEepEnd = 0xCF;
    static constexpr uint8_t kTestMode = 0xD2;

    void select() override;
    void deselect() override;
    uint8_t exchange(uint8_t mosi) override;
    std::size_t exchangeReplies(uint8_t mosi, std::span<uint8_t, 2> replies) override;

    void setLog(std::shared_ptr<EventLog> log, std::string source);
    void setFault(Fault fault);
    Fault fault() const;

    // The committed output mode (0x50, 0x51, 0x52), or 0 before the first commit.
    uint8_t outputMode() const;
    // A requested mode still waiting for its latches, or 0.
    uint8_t pendingOutputMode() const;
    bool framingOpen() const;
    int framingDepth() const;
    bool testMode() const;
    uint8_t latch() const;
    // Back to power-up state (faults stay).
    void reset();

private:
    // Acts on a byte clocked in; returns what it meant, for the log.
    const char* interpret(uint8_t byte);

    mutable std::mutex m_mutex;
    std::shared_ptr<EventLog> m_log;
    std::string m_source = "B";
    Fault m_fault = Fault::None;
    uint8_t m_latch = 0;
    uint8_t m_outputMode = 0;
    uint8_t m_pendingMode = 0;
    bool m_firstLatchSeen = false;
    bool m_beginArmed = false;
    int m_framingDepth = 0;
    bool m_testMode = false;
};

} // namespace sim
