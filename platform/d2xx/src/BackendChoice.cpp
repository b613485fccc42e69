#include "RealBackend.h"
#include "d2xx/Backend.h"
#include "sim/DefaultBackend.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace d2xx {
namespace {

struct Choice {
    std::mutex mutex;
    std::shared_ptr<Backend> current;
};

// Never destroyed: objects with static lifetime (the program's device model) close their channels in
// their destructors, which may run after this translation unit's statics are gone.
Choice& choice() {
    static auto* c = new Choice;
    return *c;
}

std::shared_ptr<Backend> chooseFromEnvironment() {
    const char* wanted = std::getenv("NERIX_ADAPTER");
    if (wanted != nullptr && std::string_view(wanted) == "sim") {
        // The program's simulated IC keeps its EEPROM between runs, as a real one does.
        return sim::createDefaultBackend(sim::userEepromFolder());
    }
    return makeRealBackend();
}

} // namespace

Backend& backend() {
    Choice& c = choice();
    std::lock_guard lock(c.mutex);
    if (!c.current) {
        c.current = chooseFromEnvironment();
    }
    return *c.current;
}

void setBackend(std::shared_ptr<Backend> replacement) {
    Choice& c = choice();
    std::lock_guard lock(c.mutex);
    c.current = std::move(replacement);
}

} // namespace d2xx
