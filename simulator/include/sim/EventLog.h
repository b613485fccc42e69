#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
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
    // Events of one kind from one source ("A", a serial number, ...).
    std::vector<Event> of(std::string_view kind, std::string_view source) const;
    void clear();
    // Recording costs time on hot paths (benchmarks switch it off). Callers that build an event
    // at some cost ask enabled() first.
    void setEnabled(bool enabled);
    bool enabled() const;
    // Keeps only the newest `events` events (0 = all): a simulator that runs for hours behind the
    // program must not grow without bound.
    void setCapacity(std::size_t events);

private:
    mutable std::mutex m_mutex;
    std::deque<Event> m_events;
    std::size_t m_capacity = 0;
    // Read without the lock on every transfer, so switching it off makes recording free.
    std::atomic<bool> m_enabled{true};
};

} // namespace sim
