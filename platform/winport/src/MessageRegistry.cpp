/*
 * Numbers registration strings by counting upwards, with one mutex guarding both the map and the
 * counter.
 */
#include "winport/MessageRegistry.h"

#include <map>
#include <mutex>
#include <string>

namespace winport {

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::string, unsigned, std::less<>> numbers;
    unsigned next = MessageRegistry::kFirst;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

unsigned MessageRegistry::registerMessage(std::string_view name) {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    if (const auto it = t.numbers.find(name); it != t.numbers.end()) {
        return it->second;
    }
    // Tested after the lookup, so known names keep their numbers even when the range is used up;
    // an empty name gets 0.
    if (name.empty() || t.next > kLast) {
        return 0;
    }
    const unsigned number = t.next++;
    t.numbers.emplace(std::string(name), number);
    return number;
}

} // namespace winport
