/*
 * Keeps the set of plugged adapters, builds their channels and gives tests the means to unplug
 * them, inject faults and set time costs. plug() creates the channels, wires the simulated devices
 * behind them to the log and to each other, and only then adds the adapter to the list. Methods
 * ending in Locked expect the caller to hold the mutex, which SimBackend shares, so that a driver
 * call and a change to the world cannot overlap. Channels are handed out as shared pointers and
 * may outlive their adapter.
 */
#include "sim/World.h"

#include "sim/ic/IcBus.h"
#include "sim/ic/NerixIc.h"

#include <algorithm>
#include <string>

namespace sim {
namespace {

// Location ids as a hub port would give them: one per adapter, the interfaces next to each other.
constexpr uint32_t kFirstLocId = 0x2110;

// Walks through buses recursively, so ICs on a bus inside a bus are found too. Other devices, and
// a null one, add nothing.
void collectIcs(const std::shared_ptr<SpiDevice>& device, std::vector<std::shared_ptr<NerixIc>>& ics) {
    if (auto ic = std::dynamic_pointer_cast<NerixIc>(device)) {
        ics.push_back(std::move(ic));
    } else if (auto bus = std::dynamic_pointer_cast<IcBus>(device)) {
        for (const auto& member : bus->devices()) {
            collectIcs(member, ics);
        }
    }
}

} // namespace

World::World() = default;

// Works in two passes because the board logic may sit on a later channel than the ICs: all
// channels are searched first, and the ICs are connected afterwards. If several channels carry
// board logic, the last one is used.
void World::wire(const Plugged& adapter) {
    std::shared_ptr<BoardLogic> board;
    std::vector<std::shared_ptr<NerixIc>> ics;
    for (const auto& channel : adapter.channels) {
        const std::shared_ptr<SpiDevice>& device = channel->setup().device;
        if (auto logic = std::dynamic_pointer_cast<BoardLogic>(device)) {
            logic->setLog(m_log, channel->logSource());
            board = logic;
        }
        collectIcs(device, ics);
    }
    for (const auto& ic : ics) {
        ic->setEventLog(m_log);
        if (board) {
            // Captures the shared pointer by value, so the board logic lives as long as an IC may
            // ask it.
            ic->setFramingSource([board] { return board->framingOpen(); });
        }
    }
}

World::AdapterId World::plug(AdapterSpec setup) {
    std::lock_guard lock(m_mutex);
    AdapterId id = m_nextId++;
    Plugged plugged{id, {}};
    for (std::size_t i = 0; i < setup.interfaces.size(); ++i) {
        InterfaceSpec& iface = setup.interfaces[i];
        if (iface.locId == 0) {
            // A location of 0 asks for one to be assigned. For adapter 1 the first two interfaces
            // get 0x2110 + 0x10 + 1 = 0x2121 and 0x2122. Steps of 0x10 leave room for 16
            // interfaces before two adapters would share an id.
            iface.locId = kFirstLocId + id * 0x10 + static_cast<uint32_t>(i) + 1;
        }
        plugged.channels.push_back(std::make_shared<AdapterChannel>(iface, id, m_log));
    }
    wire(plugged);
    m_adapters.push_back(std::move(plugged));
    m_log->record("usb", "plug", {}, "adapter " + std::to_string(id));
    return id;
}

bool World::unplug(AdapterId id) {
    std::lock_guard lock(m_mutex);
    // Looked up before the removal, since unplugLocked() does not tell whether the id existed.
    bool known =
        std::any_of(m_adapters.begin(), m_adapters.end(), [id](const Plugged& p) { return p.id == id; });
    unplugLocked(id);
    return known;
}

// An unknown id is ignored, so removing an adapter twice does no harm and logs nothing the second
// time.
void World::unplugLocked(AdapterId id) {
    auto it =
        std::find_if(m_adapters.begin(), m_adapters.end(), [id](const Plugged& p) { return p.id == id; });
    if (it == m_adapters.end()) {
        return;
    }
    // Marked before the erase because open handles and device lists may still own these channels
    // and must learn that they are gone.
    for (const auto& channel : it->channels) {
        channel->markUnplugged();
    }
    m_adapters.erase(it);
    m_log->record("usb", "unplug", {}, "adapter " + std::to_string(id));
}

void World::unplugAll() {
    std::lock_guard lock(m_mutex);
    // Each removal erases the front element, so the loop takes the new front instead of keeping an
    // iterator.
    while (!m_adapters.empty()) {
        unplugLocked(m_adapters.front().id);
    }
}

std::vector<World::AdapterId> World::adapters() const {
    std::lock_guard lock(m_mutex);
    std::vector<AdapterId> ids;
    for (const Plugged& p : m_adapters) {
        ids.push_back(p.id);
    }
    return ids;
}

// Gives null for an unknown adapter as well as for an index beyond its interfaces; the callers
// turn that into a null, a zero or no action.
std::shared_ptr<AdapterChannel> World::channelLocked(AdapterId id, std::size_t index) const {
    for (const Plugged& p : m_adapters) {
        if (p.id == id) {
            return index < p.channels.size() ? p.channels[index] : nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<AdapterChannel> World::channel(AdapterId id, std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return channelLocked(id, index);
}

std::shared_ptr<SpiDevice> World::device(AdapterId id, std::size_t index) const {
    // The mutex is held just inside channel(); the shared pointer keeps the channel alive while
    // its setup is read.
    auto c = channel(id, index);
    return c ? c->setup().device : nullptr;
}

std::shared_ptr<BoardLogic> World::board(AdapterId id, std::size_t index) const {
    return std::dynamic_pointer_cast<BoardLogic>(device(id, index));
}

uint64_t World::writeCount(AdapterId id, std::size_t index) const {
    std::lock_guard lock(m_mutex);
    auto c = channelLocked(id, index);
    return c ? c->writeCount() : 0;
}

void World::injectFault(AdapterId id, std::size_t index, const TransferFault& fault) {
    std::lock_guard lock(m_mutex);
    if (auto c = channelLocked(id, index)) {
        // The fault goes in along with the writes counted so far; under the mutex no write can
        // slip in between the two.
        c->faults().inject(fault, c->writeCount());
    }
}

void World::setRandomFaults(AdapterId id, std::size_t index, const RandomFaults& faults) {
    std::lock_guard lock(m_mutex);
    if (auto c = channelLocked(id, index)) {
        c->faults().setRandom(faults);
    }
}

void World::refuseOpens(AdapterId id, std::size_t index, uint32_t times) {
    std::lock_guard lock(m_mutex);
    if (auto c = channelLocked(id, index)) {
        c->faults().refuseOpens(times);
    }
}

void World::setSyncAnswer(AdapterId id, std::size_t index, bool answer) {
    std::lock_guard lock(m_mutex);
    if (auto c = channelLocked(id, index)) {
        c->engine().setAnswerBadCommands(answer);
    }
}

// Puts back the fault settings of channels and board logic for the adapters plugged now. The write
// cost and the writer hold are left as they are.
void World::clearFaults() {
    std::lock_guard lock(m_mutex);
    for (const Plugged& p : m_adapters) {
        for (const auto& c : p.channels) {
            c->faults().clear();
            c->engine().setAnswerBadCommands(true);
            if (auto logic = std::dynamic_pointer_cast<BoardLogic>(c->setup().device)) {
                logic->setFault(BoardLogic::Fault::None);
            }
        }
    }
}

void World::setWriteCostUs(uint64_t us) {
    std::lock_guard lock(m_mutex);
    m_writeCostUs = us;
}

uint64_t World::writeCostUs() const {
    std::lock_guard lock(m_mutex);
    return m_writeCostUs;
}

void World::setWriterHold(WriterHold hold) {
    std::lock_guard lock(m_mutex);
    m_writerHold = std::move(hold);
}

// Channels come in order of plugging, then of interface, and this order gives the driver's device
// index: after an adapter with two interfaces, the next one starts at index 2.
std::vector<std::shared_ptr<AdapterChannel>> World::presentChannelsLocked() const {
    std::vector<std::shared_ptr<AdapterChannel>> result;
    for (const Plugged& p : m_adapters) {
        result.insert(result.end(), p.channels.begin(), p.channels.end());
    }
    return result;
}

} // namespace sim
