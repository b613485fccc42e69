/*
 * Interprets the MPSSE command stream of an FTDI chip one byte at a time. A small state machine
 * goes from opcode to arguments to data and keeps its place between writes, so a command may be
 * split over several calls. Pin commands are watched for chip-select edges, which select or
 * deselect the attached device, and data bytes are exchanged with it. Answers collect in a receive
 * buffer until read() fetches them. Nothing here takes a lock, so calls must be serialised by the
 * caller.
 */
#include "sim/MpsseEngine.h"

#include "d2xx/d2xx.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

constexpr uint8_t kSetLow = 0x80;
constexpr uint8_t kReadLow = 0x81;
constexpr uint8_t kSetHigh = 0x82;
constexpr uint8_t kReadHigh = 0x83;
constexpr uint8_t kLoopbackOn = 0x84;
constexpr uint8_t kLoopbackOff = 0x85;
constexpr uint8_t kDivisor = 0x86;
constexpr uint8_t kSendImmediate = 0x87;
constexpr uint8_t kDivideBy5Off = 0x8A;
constexpr uint8_t kThreePhaseOff = 0x8D;
constexpr uint8_t kAdaptiveOff = 0x97;
constexpr uint8_t kBytesOut = 0x11;
constexpr uint8_t kBytesOutIn = 0x31;

constexpr uint8_t kPinDataOut = 0x02;
constexpr uint8_t kPinDataIn = 0x04;

// Serves as the initial buffer size and as the number of consumed bytes tolerated before the
// buffer is compacted.
constexpr std::size_t kCompactAbove = 4096;

} // namespace

MpsseEngine::MpsseEngine(uint32_t chipType, uint8_t csMask) : m_chipType(chipType), m_csMask(csMask) {
    m_rx.reserve(kCompactAbove);
}

// A device attached late is told the current divisor at once, since it would otherwise hear of it
// only at the next divisor command.
void MpsseEngine::attach(std::shared_ptr<SpiDevice> device) {
    m_device = std::move(device);
    if (m_device) {
        m_device->clockDivisor(m_divisor);
    }
}

void MpsseEngine::setLog(std::shared_ptr<EventLog> log, std::string source) {
    m_log = std::move(log);
    m_source = std::move(source);
    // The names are resolved once here, so recording an event needs no name lookup.
    if (m_log) {
        m_sourceName = m_log->name(m_source);
        m_pinsName = m_log->name("pins");
        m_frameName = m_log->name("frame");
    }
}

// A mode change drops a half-received command and loopback, and lets go of the pins. Unread
// answers and the divisor stay.
void MpsseEngine::setBitMode(uint8_t /*mask*/, uint8_t mode) {
    m_bitMode = mode;
    // Only the chips with an engine enter it; a serial-only chip stays a plain UART.
    bool hasEngine = m_chipType == FT_DEVICE_2232C || m_chipType == FT_DEVICE_2232H ||
                     m_chipType == FT_DEVICE_4232H || m_chipType == FT_DEVICE_232H;
    m_mpsse = mode == FT_BITMODE_MPSSE && hasEngine;
    m_phase = Phase::Command;
    m_loopback = false;
    releasePins();
}

void MpsseEngine::releasePins() {
    // A mode change gives the pins back to their reset function; the chip select is pulled high, so
    // a device left selected sees its chip select rise.
    m_logging = m_log != nullptr && m_log->enabled();
    // Direction 0x00 leaves no pin driven, so chipSelectLow() turns false and a selected device is
    // deselected through the normal path.
    setLowPins(m_lowValue, 0x00);
    setHighPins(m_highValue, 0x00);
}

// Discards unread answers and a half-received command; mode, pins, divisor and loopback are kept.
void MpsseEngine::reset() {
    purgeReceive();
    m_phase = Phase::Command;
}

void MpsseEngine::write(std::span<const uint8_t> bytes) {
    // Outside MPSSE mode the bytes are swallowed without an answer.
    if (!m_mpsse) {
        return;
    }
    // Sampled once per write, so the many pin changes within it need not test the log again.
    m_logging = m_log != nullptr && m_log->enabled();
    for (uint8_t b : bytes) {
        feed(b);
    }
}

// Returns what is there, possibly nothing, and does not wait. Consumed bytes are skipped by moving
// m_rxHead and erased only now and then, since erasing at the front on each small read would shift
// the whole remainder.
std::size_t MpsseEngine::read(std::span<uint8_t> dest) {
    std::size_t n = std::min(dest.size(), available());
    std::copy_n(m_rx.begin() + static_cast<std::ptrdiff_t>(m_rxHead), n, dest.begin());
    m_rxHead += n;
    if (m_rxHead == m_rx.size()) {
        m_rx.clear();
        m_rxHead = 0;
    } else if (m_rxHead > kCompactAbove) {
        m_rx.erase(m_rx.begin(), m_rx.begin() + static_cast<std::ptrdiff_t>(m_rxHead));
        m_rxHead = 0;
    }
    return n;
}

void MpsseEngine::purgeReceive() {
    m_rx.clear();
    m_rxHead = 0;
}

// Takes bytes from the end, limited to the unread ones: with 6 unread, a count of 20 drops 6.
// Bytes before m_rxHead stay, so the head remains valid.
void MpsseEngine::dropNewest(std::size_t count) {
    m_rx.resize(m_rx.size() - std::min(count, available()));
}

// Divisor 5 on the 12 MHz base and divisor 29 on the 60 MHz base both give 1 MHz, as 12 / (2 * 6)
// and 60 / (2 * 30).
uint32_t MpsseEngine::clockHz() const {
    uint32_t base = m_chipType == FT_DEVICE_2232C ? 12'000'000u : 60'000'000u;
    return base / (2u * (1u + m_divisor));
}

void MpsseEngine::feed(uint8_t byte) {
    switch (m_phase) {
    case Phase::Command:
        startCommand(byte);
        break;
    case Phase::Arguments:
        m_args[m_argCount++] = byte;
        // Commands that wait for arguments all take the same number of bytes, the size of m_args.
        if (m_argCount == m_args.size()) {
            finishCommand();
        }
        break;
    case Phase::Data:
        clockByte(byte);
        // finishCommand sets m_dataLeft to at least 1, so this decrement cannot wrap below zero.
        if (--m_dataLeft == 0) {
            m_phase = Phase::Command;
        }
        break;
    }
}

void MpsseEngine::startCommand(uint8_t op) {
    switch (op) {
    case kSetLow:
    case kSetHigh:
    case kDivisor:
    case kBytesOut:
    case kBytesOutIn:
        expectArguments(op);
        break;
    case kReadLow:
        // Pin states go into the same buffer as clocked-in data, so the host gets answers in the
        // order of its commands.
        push(readLowPins());
        break;
    case kReadHigh:
        push(static_cast<uint8_t>(m_highValue & m_highDirection));
        break;
    case kLoopbackOn:
        m_loopback = true;
        break;
    case kLoopbackOff:
        m_loopback = false;
        break;
    // Nothing to flush: answers can be read as soon as they are pushed.
    case kSendImmediate:
        break;
    case kDivideBy5Off:
    case kAdaptiveOff:
    case kThreePhaseOff:
        // The 2232C does not know these three opcodes and answers them like any unknown one.
        if (!knowsClockCommands()) {
            answerBadCommand(op);
        } else if (op == kDivideBy5Off) {
            m_divideBy5 = false;
        } else if (op == kAdaptiveOff) {
            m_adaptive = false;
        } else {
            m_threePhase = false;
        }
        break;
    default:
        // An unknown opcode is taken to have no arguments, so the next byte is read as a new
        // command.
        answerBadCommand(op);
        break;
    }
}

void MpsseEngine::expectArguments(uint8_t op) {
    m_op = op;
    m_argCount = 0;
    m_phase = Phase::Arguments;
}

void MpsseEngine::finishCommand() {
    // Set first as the normal outcome; the data commands below override it with Phase::Data.
    m_phase = Phase::Command;
    switch (m_op) {
    case kSetLow:
        setLowPins(m_args[0], m_args[1]);
        break;
    case kSetHigh:
        setHighPins(m_args[0], m_args[1]);
        break;
    case kDivisor:
        // The low byte comes first: 0x1D, 0x00 is divisor 29.
        m_divisor = static_cast<uint16_t>(m_args[0] | (m_args[1] << 8));
        if (m_device) {
            m_device->clockDivisor(m_divisor);
        }
        break;
    default: // bytes out (and in): the length is one less than the number of data bytes
        // The arguments 0x02, 0x00 announce 3 data bytes, and 0xFF, 0xFF the maximum of 65536. The
        // sum is formed as size_t, so the largest value does not wrap to 0.
        m_dataLeft = static_cast<std::size_t>(m_args[0] | (m_args[1] << 8)) + 1;
        m_phase = Phase::Data;
        break;
    }
}

// Loopback wins over the device, which then sees nothing of the byte. Without loopback a selected
// device answers, and otherwise the idle level of the data line is read.
void MpsseEngine::clockByte(uint8_t mosi) {
    std::array<uint8_t, 2> replies{};
    std::size_t count = 1;
    if (m_loopback) {
        replies[0] = mosi;
    } else if (m_selected && m_device) {
        // The device may return 0 or 2 answers for one byte, as BoardLogic does under a fault, so
        // the host can receive fewer or more bytes than it sent.
        count = m_device->exchangeReplies(mosi, replies);
    } else {
        replies[0] = m_misoIdleHigh ? 0xFF : 0x00;
    }
    // A logged frame holds the sent bytes alone, not the answers.
    if (m_logging && m_selected && !m_loopback) {
        m_frame.push_back(mosi);
    }
    // The write-only command runs the same exchange, so the device changes state as usual and its
    // answer is discarded.
    if (m_op == kBytesOutIn) {
        for (std::size_t i = 0; i < count; ++i) {
            push(replies[i]);
        }
    }
}

// Echoing the opcode after the marker tells the host which command was refused, and lets it find
// its place in the stream.
void MpsseEngine::answerBadCommand(uint8_t op) {
    if (m_answerBadCommands) {
        push(kBadCommand);
        push(op);
    }
}

void MpsseEngine::setLowPins(uint8_t value, uint8_t direction) {
    // Taken before the pin state is overwritten, since the edge is found by comparing the old and
    // new levels. The log check also needs the old values.
    bool wasLow = chipSelectLow();
    if (m_logging && (value != m_lowValue || direction != m_lowDirection)) {
        recordPins("low", value, direction);
    }
    m_lowValue = value;
    m_lowDirection = direction;
    bool isLow = chipSelectLow();
    // A falling edge starts a transfer and a rising edge ends it. Repeating the low level does
    // neither, so a driver may move other pins in mid-transfer.
    if (!wasLow && isLow) {
        m_selected = true;
        m_frame.clear();
        if (m_device) {
            m_device->select();
        }
    } else if (wasLow && !isLow) {
        m_selected = false;
        if (m_device) {
            m_device->deselect();
        }
        // Comes after deselect(), so anything the device logs on deselection precedes the frame
        // event.
        endFrame();
    } else if (!isLow && m_device) {
        // The chip select was high and stays high: the device is told of the pin command, although
        // no transfer is running.
        m_device->pad();
    }
}

void MpsseEngine::setHighPins(uint8_t value, uint8_t direction) {
    if (m_logging && (value != m_highValue || direction != m_highDirection)) {
        recordPins("high", value, direction);
    }
    m_highValue = value;
    m_highDirection = direction;
}

// With mask 0x08 and value 0x00, direction 0x0B gives a low chip select, while direction 0x00
// gives a high one.
bool MpsseEngine::chipSelectLow() const {
    // A chip-select pin that is not driven is pulled high.
    bool driven = (m_lowDirection & m_csMask) == m_csMask;
    return driven && (m_lowValue & m_csMask) == 0;
}

// Driven pins read back their value and undriven ones 0, except the data input bit. That bit shows
// the data-out level in loopback and the idle level otherwise, whatever was written to it.
uint8_t MpsseEngine::readLowPins() const {
    auto outputs = static_cast<uint8_t>(m_lowValue & m_lowDirection);
    bool dataIn = m_loopback ? (m_lowValue & kPinDataOut) != 0 : m_misoIdleHigh;
    return dataIn ? static_cast<uint8_t>(outputs | kPinDataIn) : static_cast<uint8_t>(outputs & ~kPinDataIn);
}

bool MpsseEngine::knowsClockCommands() const {
    return m_chipType != FT_DEVICE_2232C;
}

void MpsseEngine::recordPins(std::string_view which, uint8_t value, uint8_t direction) {
    // Every transfer changes the pins some forty times: the text is put together by hand, since
    // formatting it through printf cost more than the rest of the simulated transfer.
    constexpr std::string_view kHex = "0123456789ABCDEF";
    // The fixed part after the name takes 6 characters, so the name may have at most 10; "high
    // 08/0B" uses 10 of the 16.
    std::array<char, 16> text{};
    auto* out = std::copy(which.begin(), which.end(), text.begin());
    *out++ = ' ';
    *out++ = kHex[value >> 4];
    *out++ = kHex[value & 0x0F];
    *out++ = '/';
    *out++ = kHex[direction >> 4];
    *out++ = kHex[direction & 0x0F];
    const std::array<uint8_t, 2> bytes{value, direction};
    m_log->record(m_sourceName, m_pinsName, bytes,
                  std::string_view(text.data(), static_cast<std::size_t>(out - text.data())));
}

void MpsseEngine::endFrame() {
    // A selection without data bytes leaves no event. The buffer is cleared even when logging is
    // off, so no bytes carry over into the next frame.
    if (m_logging && !m_frame.empty()) {
        m_log->record(m_sourceName, m_frameName, m_frame);
    }
    m_frame.clear();
}

} // namespace sim
