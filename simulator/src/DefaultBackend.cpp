#include "sim/DefaultBackend.h"

#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/ic/DefaultChannelA.h"
#include "sim/ic/IcEepromFile.h"
#include "sim/ic/NerixIc.h"

#include <cstdio>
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

// The file of the channel-A IC: the adapter's serial, and the scenario when it is not the nominal IC,
// so that a scenario's own EEPROM (a blank one, say) is not replaced by another's.
std::filesystem::path eepromFileName(const AdapterSpec& setup) {
    std::string name = setup.interfaces.front().serial;
    const char* scenario = std::getenv("NERIX_SIM_SCENARIO");
    if (scenario != nullptr && *scenario != '\0' && std::string_view(scenario) != "nominal") {
        name += std::string("-") + scenario;
    }
    return name + ".eeprom";
}

// Reports a failed save once, and again after a save that worked: the IC runs on either way.
class EepromSaver {
public:
    explicit EepromSaver(IcEepromFile file) : m_file(std::move(file)) {}
    void operator()(std::span<const uint16_t, IcEeprom::kWords> image) {
        std::string error;
        const bool saved = m_file.save(image, error);
        if (!saved && m_reported != error) {
            std::fprintf(stderr, "simulator: the IC's EEPROM could not be kept in %s (%s)\n",
                         m_file.path().c_str(), error.c_str());
        }
        m_reported = saved ? std::string() : error;
    }

private:
    IcEepromFile m_file;
    std::string m_reported;
};

void keepEepromIn(const std::filesystem::path& folder, const AdapterSpec& setup) {
    if (folder.empty() || setup.interfaces.empty()) {
        return;
    }
    const auto ic = std::dynamic_pointer_cast<NerixIc>(setup.interfaces.front().device);
    if (!ic) {
        return; // no IC, no EEPROM
    }
    IcEepromFile file(folder / eepromFileName(setup));
    if (const std::optional<IcEepromFile::Image> image = file.load()) {
        ic->loadEeprom(*image);
        ic->powerUp();
    }
    ic->setEepromKeeper(EepromSaver(std::move(file)));
}

} // namespace

std::filesystem::path userEepromFolder() {
    const std::filesystem::path relative = std::filesystem::path("Nerix-Monitor") / "simulator";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / relative;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / relative;
    }
    return {};
}

std::shared_ptr<World> createDefaultWorld(const std::filesystem::path& eepromFolder) {
    auto world = std::make_shared<World>();
    world->log().setCapacity(kDefaultLogCapacity);
    AdapterSpec setup = defaultAdapter();
    keepEepromIn(eepromFolder, setup);
    const char* sources[] = {"A", "B"};
    for (std::size_t i = 0; i < setup.interfaces.size() && i < 2; ++i) {
        setup.interfaces[i].logSource = sources[i];
    }
    world->plug(std::move(setup));
    return world;
}

std::shared_ptr<d2xx::Backend> createDefaultBackend(const std::filesystem::path& eepromFolder) {
    auto world = createDefaultWorld(eepromFolder);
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
