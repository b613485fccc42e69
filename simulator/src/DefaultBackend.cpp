#include "sim/DefaultBackend.h"

#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/ic/DefaultChannelA.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace sim {
namespace {

struct DefaultWorldSlot {
    std::mutex mutex;
    std::weak_ptr<World> world;
};

DefaultWorldSlot& slot() {
    static DefaultWorldSlot s;
    return s;
}

// The program may run on the simulator for hours; the newest events are all anyone looks at.
constexpr std::size_t kDefaultLogCapacity = 100'000;

// The adapter kind NERIX_SIM_ADAPTER names: "calvo", "portlet2", else the two-channel Portlet.
AdapterSpec defaultAdapter() {
    const char* name = std::getenv("NERIX_SIM_ADAPTER");
    const std::string_view kind = name != nullptr ? name : "";
    if (kind == "calvo") {
        return catalogue::calvoBoard(kDefaultSerialBase, FT_DEVICE_2232H, createDefaultChannelADevice());
    }
    if (kind == "portlet2") {
        return catalogue::portlet2(kDefaultSerialBase, catalogue::Maker::Hovik,
                                   createDefaultChannelADevice());
    }
    return catalogue::portlet(kDefaultSerialBase, FT_DEVICE_2232H, catalogue::Maker::Hovik,
                              createDefaultChannelADevice());
}

} // namespace

std::shared_ptr<World> createDefaultWorld() {
    auto world = std::make_shared<World>();
    world->log().setCapacity(kDefaultLogCapacity);
    AdapterSpec setup = defaultAdapter();
    const char* sources[] = {"A", "B"};
    for (std::size_t i = 0; i < setup.interfaces.size() && i < 2; ++i) {
        setup.interfaces[i].logSource = sources[i];
    }
    world->plug(std::move(setup));
    return world;
}

std::shared_ptr<d2xx::Backend> createDefaultBackend() {
    auto world = createDefaultWorld();
    {
        DefaultWorldSlot& s = slot();
        std::lock_guard lock(s.mutex);
        s.world = world;
    }
    return std::make_shared<SimBackend>(world);
}

std::shared_ptr<World> defaultWorld() {
    DefaultWorldSlot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.world.lock();
}

} // namespace sim
