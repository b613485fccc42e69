#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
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
    // Takes views: the pins and frames of every transfer are recorded, and once a capped log is full
    // an event is copied into the storage of the one it replaces.
    void record(std::string_view source, std::string_view kind, std::span<const uint8_t> bytes = {},
                std::string_view text = {});
    // Bytes written out in place: record("A", "write", {0x80, 0x08}).
    void record(std::string_view source, std::string_view kind, std::initializer_list<uint8_t> bytes,
                std::string_view text = {}) {
        record(source, kind, std::span<const uint8_t>(bytes.begin(), bytes.size()), text);
    }
    // A source or kind looked up once, for callers that record under the same names on every
    // transfer (the engine's pins and frames).
    struct Name {
        uint32_t index = 0;
    };
    Name name(std::string_view text);
    void record(Name source, Name kind, std::span<const uint8_t> bytes, std::string_view text = {});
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
    // One recorded event, compact: the names are indexes into `m_names`, the bytes and the text
    // share one string, so a pin change or a short frame fits in its small-string buffer and
    // recording one allocates nothing.
    struct Slot {
        uint64_t timeUs = 0;
        uint32_t source = 0;
        uint32_t kind = 0;
        uint32_t byteCount = 0;
        std::string payload; // the bytes, then the text
    };

    void append(uint32_t source, uint32_t kind, std::span<const uint8_t> bytes, std::string_view text);
    uint32_t nameIndex(std::string_view name);
    bool findName(std::string_view name, uint32_t& index) const;
    Slot& nextSlot();
    Event toEvent(const Slot& slot) const;
    // Oldest first, whichever slot the ring starts at.
    template <typename Visit>
    void forEach(Visit visit) const;
    void unroll();

    mutable std::mutex m_mutex;
    // Every source and kind seen so far: a handful.
    std::vector<std::string> m_names;
    std::array<uint32_t, 32> m_nameHints{};
    // A ring once it holds `m_capacity` events: `m_oldest` is the slot the next event overwrites.
    std::vector<Slot> m_slots;
    std::size_t m_oldest = 0;
    std::size_t m_capacity = 0;
    // Read without the lock on every transfer, so switching it off makes recording free.
    std::atomic<bool> m_enabled{true};
};

} // namespace sim
