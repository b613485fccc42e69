/*
 * Keeps time-stamped events in memory, as a growing list or, with a capacity set, as a ring that
 * overwrites its oldest entry. Source and kind names are stored once in a table and events hold
 * their indices, while bytes and text share one string per slot. Recording and reading take the
 * same mutex, and readers get copies in order from oldest to newest. The enabled flag is atomic
 * and tested before locking, so a disabled log costs little.
 */
#include "sim/EventLog.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

constexpr std::size_t kKeptPayload = 64;

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

void EventLog::record(std::string_view source, std::string_view kind, std::span<const uint8_t> bytes,
                      std::string_view text) {
    if (!enabled()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    append(nameIndex(source), nameIndex(kind), bytes, text);
}

// For callers that resolved their names beforehand with name(). The indices are not checked, so
// they must come from this same log.
void EventLog::record(Name source, Name kind, std::span<const uint8_t> bytes, std::string_view text) {
    if (!enabled()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    append(source.index, kind.index, bytes, text);
}

EventLog::Name EventLog::name(std::string_view text) {
    std::lock_guard lock(m_mutex);
    return Name{nameIndex(text)};
}

void EventLog::append(uint32_t source, uint32_t kind, std::span<const uint8_t> bytes, std::string_view text) {
    Slot& slot = nextSlot();
    // Stamped under the lock, so time stamps never run backwards between threads.
    slot.timeUs = platform::Clock::nowUs();
    slot.source = source;
    slot.kind = kind;
    // Marks where the bytes end and the text begins in the payload.
    slot.byteCount = static_cast<uint32_t>(bytes.size());
    // A slot keeps the storage of a long event (a whole write) only for another long one: once the
    // ring has turned a few times every slot would otherwise hold one.
    std::size_t size = bytes.size() + text.size();
    if (slot.payload.capacity() > kKeptPayload && size <= kKeptPayload) {
        std::string().swap(slot.payload);
    }
    // Reserving the full size first avoids a second allocation in the append. Two bytes and the
    // text "low 08/0B" make 11 characters, which toEvent splits again at 2.
    slot.payload.reserve(size);
    slot.payload.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    slot.payload.append(text);
}

uint32_t EventLog::nameIndex(std::string_view name) {
    // Asked twice per event: the few names in use hit the small cache, the search runs once per name.
    std::size_t hint =
        name.empty()
            ? 0
            : (name.size() * 7 + static_cast<uint8_t>(name.front()) + static_cast<uint8_t>(name.back())) %
                  m_nameHints.size();
    uint32_t index = m_nameHints[hint];
    // Names of equal length with the same first and last character share a hint, so the name
    // itself is compared. A wrong hint costs a search but cannot give a wrong index.
    if (index < m_names.size() && sameName(m_names[index], name)) {
        return index;
    }
    if (!findName(name, index)) {
        // Names are appended and not removed, which keeps indices held by slots and callers valid,
        // even after clear().
        index = static_cast<uint32_t>(m_names.size());
        m_names.emplace_back(name);
    }
    m_nameHints[hint] = index;
    return index;
}

bool EventLog::findName(std::string_view name, uint32_t& index) const {
    // When nothing matches, index is left one past the last name and must not be used for a
    // lookup.
    auto it = std::find_if(m_names.begin(), m_names.end(),
                           [name](const std::string& known) { return sameName(known, name); });
    index = static_cast<uint32_t>(it - m_names.begin());
    return it != m_names.end();
}

EventLog::Slot& EventLog::nextSlot() {
    // A capacity of 0 means no limit. While the list still grows, m_oldest is 0.
    if (m_capacity == 0 || m_slots.size() < m_capacity) {
        return m_slots.emplace_back();
    }
    // Full: the oldest slot takes the new event and keeps its storage.
    Slot& slot = m_slots[m_oldest];
    // With three slots and m_oldest at 2, the event lands in slot 2 and slot 0 becomes the oldest.
    m_oldest = (m_oldest + 1) % m_slots.size();
    return slot;
}

Event EventLog::toEvent(const Slot& slot) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(slot.payload.data());
    return Event{slot.timeUs, m_names[slot.source], m_names[slot.kind],
                 std::vector<uint8_t>(bytes, bytes + slot.byteCount), slot.payload.substr(slot.byteCount)};
}

// Puts the oldest event first: the slots d, e, c with m_oldest at 2 become c, d, e.
void EventLog::unroll() {
    std::rotate(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_slots.end());
    m_oldest = 0;
}

void EventLog::setCapacity(std::size_t events) {
    std::lock_guard lock(m_mutex);
    // Must come before the capacity changes: the erase below drops from the front, and a ring that
    // is to grow again needs its oldest event at index 0.
    unroll();
    m_capacity = events;
    if (m_capacity != 0 && m_slots.size() > m_capacity) {
        // Five events and a new capacity of 3 lose the two oldest.
        m_slots.erase(m_slots.begin(), m_slots.end() - static_cast<std::ptrdiff_t>(m_capacity));
    }
    // Address space only: the slots' pages are touched as the log fills.
    m_slots.reserve(m_capacity);
}

// Visits from m_oldest to the end and then the wrapped part, which is chronological order. The
// caller must hold the mutex.
template <typename Visit>
void EventLog::forEach(Visit visit) const {
    for (std::size_t i = m_oldest; i < m_slots.size(); ++i) {
        visit(m_slots[i]);
    }
    for (std::size_t i = 0; i < m_oldest; ++i) {
        visit(m_slots[i]);
    }
}

std::vector<Event> EventLog::snapshot() const {
    std::lock_guard lock(m_mutex);
    std::vector<Event> result;
    result.reserve(m_slots.size());
    forEach([&](const Slot& slot) { result.push_back(toEvent(slot)); });
    return result;
}

std::vector<Event> EventLog::ofKind(std::string_view kind) const {
    std::lock_guard lock(m_mutex);
    std::vector<Event> result;
    uint32_t kindIndex = 0;
    // A kind that was never recorded or named has no index, and the result is empty without a walk
    // through the slots.
    if (findName(kind, kindIndex)) {
        forEach([&](const Slot& slot) {
            if (slot.kind == kindIndex) {
                result.push_back(toEvent(slot));
            }
        });
    }
    return result;
}

std::vector<Event> EventLog::of(std::string_view kind, std::string_view source) const {
    std::lock_guard lock(m_mutex);
    std::vector<Event> result;
    uint32_t kindIndex = 0;
    uint32_t sourceIndex = 0;
    if (findName(kind, kindIndex) && findName(source, sourceIndex)) {
        forEach([&](const Slot& slot) {
            if (slot.kind == kindIndex && slot.source == sourceIndex) {
                result.push_back(toEvent(slot));
            }
        });
    }
    return result;
}

// Names and capacity stay.
void EventLog::clear() {
    std::lock_guard lock(m_mutex);
    m_slots.clear();
    m_oldest = 0;
}

void EventLog::setEnabled(bool enabled) {
    // Relaxed order is enough because the flag publishes no other data. A thread already past its
    // check may still add an event after the log is disabled.
    m_enabled.store(enabled, std::memory_order_relaxed);
}

bool EventLog::enabled() const {
    return m_enabled.load(std::memory_order_relaxed);
}

} // namespace sim
