/*
 * Simulates a one-byte latch on the SPI bus: a byte clocked in pushes out the one before it and is
 * also interpreted as a command. Multi-byte sequences commit an output mode or open framing, and
 * their progress is kept between calls. An injected fault changes the answer, while the latch and
 * command state advance as usual. One mutex guards the state, so a bus thread and an observer can
 * use the object together.
 */
#include "sim/BoardLogic.h"

#include <array>

namespace sim {

// Selection changes nothing: commands act byte by byte, so a sequence may be spread over several
// chip-select frames.
void BoardLogic::select() {}

void BoardLogic::deselect() {}

// Has room for one answer: the second byte of DoubleAnswer is dropped, and Silent still returns
// the echo because the count is ignored.
uint8_t BoardLogic::exchange(uint8_t mosi) {
    std::array<uint8_t, 2> replies{};
    exchangeReplies(mosi, replies);
    return replies[0];
}

std::size_t BoardLogic::exchangeReplies(uint8_t mosi, std::span<uint8_t, 2> replies) {
    std::lock_guard lock(m_mutex);
    // Sending 0x12 and then 0x34 returns 0x12 for the second byte.
    uint8_t echo = m_latch;
    m_latch = mosi;
    const char* meaning = interpret(mosi);
    std::size_t count = 1;
    replies[0] = echo;
    switch (m_fault) {
    case Fault::None:
        break;
    case Fault::Silent:
        count = 0;
        break;
    case Fault::DoubleAnswer:
        replies[1] = echo;
        count = 2;
        break;
    case Fault::WrongEcho:
        replies[0] = static_cast<uint8_t>(~echo);
        break;
    }
    if (m_log != nullptr && m_log->enabled()) {
        // Logs the sent byte and then the answers given: one byte in all for Silent, three for
        // DoubleAnswer.
        const std::array<uint8_t, 3> bytes{mosi, replies[0], replies[1]};
        m_log->record(m_source, "B", std::span(bytes).first(1 + count), meaning);
    }
    return count;
}

// The caller must hold m_mutex. A zero byte returns before the arming is touched, so it may sit
// between the two framing bytes; other bytes disarm.
const char* BoardLogic::interpret(uint8_t byte) {
    if (byte == 0x00) {
        return "";
    }
    bool wasArmed = m_beginArmed;
    m_beginArmed = false;
    switch (byte) {
    case kOutAbz:
    case kOutSsi:
    case kOutSpi:
        m_pendingMode = byte;
        m_firstLatchSeen = false;
        return "mode requested";
    case kLatch1:
        // Latch 1 counts only after a mode request, and a new request cancels it. The commit thus
        // needs request, latch 1, latch 2 in that order.
        m_firstLatchSeen = m_pendingMode != 0;
        return "latch 1";
    case kLatch2:
        if (m_pendingMode != 0 && m_firstLatchSeen) {
            m_outputMode = m_pendingMode;
            m_pendingMode = 0;
            m_firstLatchSeen = false;
            return "mode committed";
        }
        return "latch 2 ignored";
    case kEepBegin1:
        m_beginArmed = true;
        return "framing armed";
    case kEepBegin2:
        if (wasArmed) {
            ++m_framingDepth;
            return "framing open";
        }
        return "framing 2 ignored";
    case kEepEnd:
        // The depth stops at zero on a surplus end byte. Test mode ends here even if an outer
        // framing is still open.
        if (m_framingDepth > 0) {
            --m_framingDepth;
        }
        m_testMode = false;
        return "framing closed";
    case kTestMode:
        m_testMode = true;
        return "test mode";
    default:
        return "";
    }
}

void BoardLogic::setLog(std::shared_ptr<EventLog> log, std::string source) {
    std::lock_guard lock(m_mutex);
    m_log = std::move(log);
    m_source = std::move(source);
}

void BoardLogic::setFault(Fault fault) {
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

BoardLogic::Fault BoardLogic::fault() const {
    std::lock_guard lock(m_mutex);
    return m_fault;
}

uint8_t BoardLogic::outputMode() const {
    std::lock_guard lock(m_mutex);
    return m_outputMode;
}

uint8_t BoardLogic::pendingOutputMode() const {
    std::lock_guard lock(m_mutex);
    return m_pendingMode;
}

bool BoardLogic::framingOpen() const {
    std::lock_guard lock(m_mutex);
    return m_framingDepth > 0;
}

int BoardLogic::framingDepth() const {
    std::lock_guard lock(m_mutex);
    return m_framingDepth;
}

bool BoardLogic::testMode() const {
    std::lock_guard lock(m_mutex);
    return m_testMode;
}

uint8_t BoardLogic::latch() const {
    std::lock_guard lock(m_mutex);
    return m_latch;
}

// The injected fault and the log settings survive a reset.
void BoardLogic::reset() {
    std::lock_guard lock(m_mutex);
    m_latch = 0;
    m_outputMode = 0;
    m_pendingMode = 0;
    m_firstLatchSeen = false;
    m_beginArmed = false;
    m_framingDepth = 0;
    m_testMode = false;
}

} // namespace sim
