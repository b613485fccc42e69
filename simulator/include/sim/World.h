#pragma once

#include "sim/AdapterChannel.h"
#include "sim/AdapterSpec.h"
#include "sim/BoardLogic.h"
#include "sim/EventLog.h"
#include "sim/Faults.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

// Everything outside the system that the driver reaches: the plugged adapters in the order the
// driver lists them, the event log, the faults and the simulated cost of a write. Tests build one,
// hand it to a SimBackend and steer it while the program runs.
//
// Interfaces are addressed by adapter id (from plug) and channel index (0 = A, 1 = B). All members
// are thread-safe; the driver back-end takes the same lock for each call.
class World {
public:
    using AdapterId = uint32_t;

    // Back-to-back identity reads (a 39-byte write, velcorlib's 2 ms pause, a 6-byte read) come
    // at about 475 per second: 2105 us each, 2000 of them the pause.
    static constexpr uint64_t kDefaultWriteCostUs = 105;

    World();

    // Plugging and unplugging change the list at the next FT_CreateDeviceInfoList. An open handle
    // of an unplugged adapter fails every later call with FT_IO_ERROR except FT_Close.
    // Plugging wires the adapter: the board logic and every Nerix IC on it (also on an IcBus) log
    // into this world's log, and the ICs take their channel-B framing from the adapter's board logic
    // (none on a single-channel adapter).
    AdapterId plug(AdapterSpec setup);
    bool unplug(AdapterId id);
    void unplugAll();
    std::vector<AdapterId> adapters() const;

    EventLog& log() { return *m_log; }
    const std::shared_ptr<EventLog>& sharedLog() const { return m_log; }

    // The interface, for inspection between driver calls (engine pins, queue); null when unknown.
    std::shared_ptr<AdapterChannel> channel(AdapterId id, std::size_t index) const;
    std::shared_ptr<SpiDevice> device(AdapterId id, std::size_t index) const;
    // The board logic on the interface, when that is what sits there.
    std::shared_ptr<BoardLogic> board(AdapterId id, std::size_t index = 1) const;
    // Driver writes the interface has taken so far (safe while driver threads run); 0 when unknown.
    uint64_t writeCount(AdapterId id, std::size_t index) const;

    // Faults.
    void injectFault(AdapterId id, std::size_t index, const TransferFault& fault);
    void setRandomFaults(AdapterId id, std::size_t index, const RandomFaults& faults);
    void refuseOpens(AdapterId id, std::size_t index, uint32_t times = 0);
    void setSyncAnswer(AdapterId id, std::size_t index, bool answer);
    void clearFaults();

    void setWriteCostUs(uint64_t us);
    uint64_t writeCostUs() const;
    // A busy machine: after each driver write has reached the wire, the hook says for how long the
    // system holds the writer (simulated microseconds, 0 for not at all), as a thread stopped while
    // it waits for its reply; its next transfer comes that much later. It runs under the world's
    // lock and may look at the devices. Empty: never held.
    using WriterHold = std::function<uint64_t()>;
    void setWriterHold(WriterHold hold);

    // For the back-end: the lock every driver call holds, and what it may touch under it.
    std::mutex& mutex() const { return m_mutex; }
    std::vector<std::shared_ptr<AdapterChannel>> presentChannelsLocked() const;
    void unplugLocked(AdapterId id);
    uint64_t writeCostUsLocked() const { return m_writeCostUs; }
    uint64_t writerHoldUsLocked() const { return m_writerHold ? m_writerHold() : 0; }

private:
    struct Plugged {
        AdapterId id;
        std::vector<std::shared_ptr<AdapterChannel>> channels;
    };

    std::shared_ptr<AdapterChannel> channelLocked(AdapterId id, std::size_t index) const;
    void wire(const Plugged& adapter);

    mutable std::mutex m_mutex;
    std::shared_ptr<EventLog> m_log = std::make_shared<EventLog>();
    std::vector<Plugged> m_adapters;
    AdapterId m_nextId = 1;
    uint64_t m_writeCostUs = kDefaultWriteCostUs;
    WriterHold m_writerHold;
};

} // namespace sim
