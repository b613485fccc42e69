#pragma once

#include "d2xx/d2xx.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace d2xx {

// Bytes that came from the chip and wait for a read, and the driver's read: wait up to the read
// time-out for the bytes asked for, then return what arrived with FT_OK. The waiting goes through
// the platform clock, so it can be tested in virtual time.
class ReceiveQueue {
public:
    // Asks the chip once for what it has, up to wanted bytes, and appends it with append(); as
    // long as the chip's latency timer at most. Asking for no more than is missing spares the
    // extra latency period libftdi would otherwise wait for more.
    using Fetch = std::function<FT_STATUS(size_t wanted)>;

    // Unread bytes beyond this stay in the chip rather than grow the queue without end.
    static constexpr size_t kLimit = size_t{1} << 20;

    size_t size() const { return m_bytes.size() - m_head; }
    bool full() const { return size() >= kLimit; }
    void clear();
    void append(std::span<const uint8_t> bytes);
    size_t take(std::span<uint8_t> out);

    // Fills out from the queue and, while bytes are missing, from fetch. timeoutMs 0 waits until
    // every byte has come, as the driver does. A failing fetch ends the read with its status and
    // the bytes taken so far in returned.
    FT_STATUS read(std::span<uint8_t> out, DWORD& returned, uint32_t timeoutMs, const Fetch& fetch);

private:
    std::vector<uint8_t> m_bytes;
    size_t m_head = 0;
};

} // namespace d2xx
