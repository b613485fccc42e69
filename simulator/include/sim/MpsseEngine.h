#pragma once

#include "sim/EventLog.h"
#include "sim/SpiDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The command processor of one adapter channel in MPSSE mode, fed with the bytes of each driver
// write. It keeps the pin bytes, shifts SPI bytes to the device behind the channel's chip select and
// fills the receive queue the driver reads from.
//
// Commands (the published ones the library uses, plus the pin reads and send-immediate):
//   80 v d / 82 v d   low / high pin value and direction
//   81 / 83           one byte into the queue: output pins read their driven level, inputs read 0,
//                     except low bit 2 (DI), which reads MISO's idle level (DO in loop-back)
//   84 / 85           loop-back on / off: 31 then reads back what it sends, the device is not clocked
//   86 lo hi          clock divisor, recorded
//   8A 97 8D          accepted on chip types 6-8; type 4 does not know them and answers FA op
//   87                accepted
//   11 Llo Lhi d..    L+1 bytes out, nothing in
//   31 Llo Lhi d..    L+1 bytes out, L+1 bytes in
//   anything else     answered FA op (the synchronisation relies on it with AB)
// A command cut off at the end of a write is completed by the next write. Before bit mode 0x02
// (MPSSE) is set, and after a bit-mode reset, written bytes are not interpreted.
//
// Chip select is the low-byte pins of csMask (0x08 on channel A, 0x10 on B), active low; a pin that
// is not an output floats high (pulled up). Every bit-mode change makes all pins inputs until the
// next 80/82 sets them. The falling edge selects the device, the rising edge
// deselects it; only bytes clocked in between reach it. A low-pin write that leaves the chip select
// high is a pad (SpiDevice::pad), and the divisor goes to the device (SpiDevice::clockDivisor). With no
// device, or with the device not selected, MISO stays at its idle level: 0x00 bytes.
//
// Not thread-safe: the driver back-end calls it under its own lock.
class MpsseEngine {
public:
    static constexpr uint8_t kBadCommand = 0xFA;

    MpsseEngine(uint32_t chipType, uint8_t csMask);

    // The device hears the divisor in force now and at every later 86 command, and every pad.
    void attach(std::shared_ptr<SpiDevice> device);
    const std::shared_ptr<SpiDevice>& device() const { return m_device; }
    // Where pin changes and SPI frames are recorded, under the given source name.
    void setLog(std::shared_ptr<EventLog> log, std::string source);

    // The driver's bit mode: 0x02 enters MPSSE, 0x00 (reset) and every other mode leave it.
    void setBitMode(uint8_t mask, uint8_t mode);
    uint8_t bitMode() const { return m_bitMode; }
    bool mpsseActive() const { return m_mpsse; }
    // Device reset: queue emptied, a half-received command dropped.
    void reset();

    void write(std::span<const uint8_t> bytes);

    std::size_t available() const { return m_rx.size() - m_rxHead; }
    std::size_t read(std::span<uint8_t> dest);
    void purgeReceive();
    // Removes up to count of the most recently queued bytes (a reply lost on the way).
    void dropNewest(std::size_t count);

    // Fault: when off, unknown commands go unanswered, so the synchronisation never sees FA AB.
    void setAnswerBadCommands(bool answer) { m_answerBadCommands = answer; }
    bool answersBadCommands() const { return m_answerBadCommands; }

    uint32_t chipType() const { return m_chipType; }
    uint8_t csMask() const { return m_csMask; }
    uint8_t lowValue() const { return m_lowValue; }
    uint8_t lowDirection() const { return m_lowDirection; }
    uint8_t highValue() const { return m_highValue; }
    uint8_t highDirection() const { return m_highDirection; }
    uint16_t divisor() const { return m_divisor; }
    // SK frequency for the recorded divisor: 60 MHz base on types 6-8, 12 MHz on type 4.
    uint32_t clockHz() const;
    bool loopback() const { return m_loopback; }
    bool chipSelected() const { return m_selected; }
    // The 8A/97/8D switches as last written (true = the feature is on).
    bool divideBy5() const { return m_divideBy5; }
    bool adaptiveClocking() const { return m_adaptive; }
    bool threePhaseClocking() const { return m_threePhase; }
    bool misoIdleHigh() const { return m_misoIdleHigh; }
    void setMisoIdleHigh(bool high) { m_misoIdleHigh = high; }

private:
    enum class Phase { Command, Arguments, Data };

    void feed(uint8_t byte);
    void startCommand(uint8_t op);
    void expectArguments(uint8_t op);
    void finishCommand();
    void clockByte(uint8_t mosi);
    void answerBadCommand(uint8_t op);
    void releasePins();
    void setLowPins(uint8_t value, uint8_t direction);
    void setHighPins(uint8_t value, uint8_t direction);
    bool chipSelectLow() const;
    uint8_t readLowPins() const;
    bool knowsClockCommands() const;
    void push(uint8_t byte) { m_rx.push_back(byte); }
    void recordPins(std::string_view which, uint8_t value, uint8_t direction);
    void endFrame();

    uint32_t m_chipType;
    uint8_t m_csMask;
    std::shared_ptr<SpiDevice> m_device;
    std::shared_ptr<EventLog> m_log;
    std::string m_source;
    // Source and kind of the events recorded on every transfer, looked up once.
    EventLog::Name m_sourceName;
    EventLog::Name m_pinsName;
    EventLog::Name m_frameName;
    bool m_logging = false;

    uint8_t m_bitMode = 0;
    bool m_mpsse = false;
    bool m_loopback = false;
    bool m_answerBadCommands = true;
    bool m_misoIdleHigh = false;
    bool m_divideBy5 = true;
    bool m_adaptive = false;
    bool m_threePhase = false;
    bool m_selected = false;
    uint8_t m_lowValue = 0;
    uint8_t m_lowDirection = 0;
    uint8_t m_highValue = 0;
    uint8_t m_highDirection = 0;
    uint16_t m_divisor = 0;

    Phase m_phase = Phase::Command;
    uint8_t m_op = 0;
    std::array<uint8_t, 2> m_args{};
    std::size_t m_argCount = 0;
    std::size_t m_dataLeft = 0;

    // A queue read from the front: the head moves, the storage is compacted now and then, so steady
    // traffic costs no allocation.
    std::vector<uint8_t> m_rx;
    std::size_t m_rxHead = 0;
    // The bytes of the current chip-select period, kept only while logging.
    std::vector<uint8_t> m_frame;
};

} // namespace sim
