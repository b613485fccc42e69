/*
 * Buffers received bytes in a vector whose first m_head bytes have already been handed out. append
 * drops that used front, take copies from m_head onwards, and read alternates fetch and take until
 * out is full, the time is up or a fetch fails. There is no locking here, so the owner must
 * serialise the calls.
 */
#include "ReceiveQueue.h"

#include "platform/Clock.h"

#include <algorithm>

namespace d2xx {
namespace {

// Between two empty polls, so a chip that answers at once does not keep a core busy.
constexpr uint64_t kIdlePauseUs = 100;

} // namespace

void ReceiveQueue::clear() {
    m_bytes.clear();
    m_head = 0;
}

void ReceiveQueue::append(std::span<const uint8_t> bytes) {
    // Keep only the unread bytes before appending.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_head = 0;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

size_t ReceiveQueue::take(std::span<uint8_t> out) {
    size_t count = std::min(out.size(), size());
    auto from = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_head);
    std::copy(from, from + static_cast<std::ptrdiff_t>(count), out.begin());
    m_head += count;
    // Once drained, the storage is emptied so that used bytes do not pile up.
    if (m_head == m_bytes.size()) {
        clear();
    }
    return count;
}

FT_STATUS ReceiveQueue::read(std::span<uint8_t> out, DWORD& returned, uint32_t timeoutMs,
                             const Fetch& fetch) {
    // Queued bytes are served first; when they suffice, the chip is not asked.
    size_t done = take(out);
    const uint64_t deadlineUs = platform::Clock::nowUs() + uint64_t{timeoutMs} * 1000;
    FT_STATUS status = FT_OK;
    while (done < out.size()) {
        status = full() ? FT_OK : fetch(out.size() - done);
        if (status != FT_OK) {
            break;
        }
        size_t got = take(out.subspan(done));
        done += got;
        // Checked after the fetch, so even a very short time-out gets one attempt.
        if (done == out.size() || (timeoutMs != 0 && platform::Clock::nowUs() >= deadlineUs)) {
            break;
        }
        if (got == 0) {
            platform::Clock::sleepUs(kIdlePauseUs);
        }
    }
    returned = static_cast<DWORD>(done);
    return status;
}

} // namespace d2xx
