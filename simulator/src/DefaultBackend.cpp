#include "sim/DefaultBackend.h"

#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/ic/DefaultChannelA.h"

#include <mutex>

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

} // namespace

std::shared_ptr<World> createDefaultWorld() {
    auto world = std::make_shared<World>();
    world->log().setCapacity(kDefaultLogCapacity);
    AdapterSpec setup = catalogue::portlet(kDefaultSerialBase, FT_DEVICE_2232H, catalogue::Maker::Hovik,
                                           createDefaultChannelADevice());
    setup.interfaces[0].logSource = "A";
    setup.interfaces[1].logSource = "B";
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
