#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What happened outside the system, in order, with simulated time stamps: driver calls, bytes
// written, frames, commands, EEPROM operations, pin changes. Tests assert on it.
struct Event {
    uint64_t timeUs = 0;
    std::string source; // "A", "B", "usb", "ic0", ...
    std::string kind;   // "write", "frame", "cmd", "eeprom", "pins", "call", ...
    std::vector<uint8_t> bytes;
    std::string text;
};

class EventLog {
public:
    void record(std::string source, std::string kind, std::vector<uint8_t> bytes = {}, std::string text = {});
    std::vector<Event> snapshot() const;
    std::vector<Event> ofKind(std::string_view kind) const;
    void clear();
    // Recording costs time on hot paths (benchmarks switch it off).
    void setEnabled(bool enabled);
    bool enabled() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    bool m_enabled = true;
};

} // namespace sim
