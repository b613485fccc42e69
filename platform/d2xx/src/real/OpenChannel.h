#pragma once

#include "ListEntry.h"
#include "ReceiveQueue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

struct ftdi_context;

namespace d2xx {

// One open interface of a chip, driven through its own libftdi1 context. Every call locks the
// channel, so a close on one thread and a transfer on another cannot meet inside libftdi; after
// close() every call answers FT_INVALID_HANDLE.
//
// The driver API promises what libftdi does not: a read waits up to the read time-out for the
// bytes asked for, and the queue status counts what has arrived. Bytes fetched from the chip wait
// in the channel's receive queue until a read takes them.
class OpenChannel {
public:
    explicit OpenChannel(ChannelLocation location);
    ~OpenChannel();
    OpenChannel(const OpenChannel&) = delete;
    OpenChannel& operator=(const OpenChannel&) = delete;

    // Claims the interface; the kernel's serial driver is detached from this interface only and
    // given back by close().
    FT_STATUS open();
    FT_STATUS close();

    ChannelLocation location() const { return m_location; }

    FT_STATUS reset();
    FT_STATUS purge(ULONG mask);
    FT_STATUS setTimeouts(ULONG readMs, ULONG writeMs);
    FT_STATUS setLatencyTimer(UCHAR ms);
    FT_STATUS setUsbParameters(ULONG inSize, ULONG outSize);
    FT_STATUS setFlowControl(USHORT mode, UCHAR xon, UCHAR xoff);
    FT_STATUS setBitMode(UCHAR mask, UCHAR mode);
    FT_STATUS write(std::span<const uint8_t> data, DWORD& written);
    FT_STATUS read(std::span<uint8_t> data, DWORD& returned);
    FT_STATUS getQueueStatus(DWORD& rxBytes);

private:
    struct Free {
        void operator()(ftdi_context* context) const;
    };

    // Fetches what the chip has, up to wanted bytes, into the receive queue.
    FT_STATUS fetch(size_t wanted);

    ChannelLocation m_location;
    std::mutex m_mutex;
    std::unique_ptr<ftdi_context, Free> m_context;
    ReceiveQueue m_received;
    std::vector<uint8_t> m_chunk;
    // 0 = wait until every byte asked for has come, as the driver does.
    uint32_t m_readTimeoutMs = 0;
};

} // namespace d2xx
