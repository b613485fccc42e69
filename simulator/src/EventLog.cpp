#include "sim/EventLog.h"

#include "platform/Clock.h"

namespace sim {

void EventLog::record(std::string source, std::string kind, std::vector<uint8_t> bytes, std::string text) {
    if (!enabled()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_events.push_back(Event{platform::Clock::nowUs(), std::move(source), std::move(kind), std::move(bytes),
                             std::move(text)});
    if (m_capacity != 0 && m_events.size() > m_capacity) {
        m_events.pop_front();
    }
}

void EventLog::setCapacity(std::size_t events) {
    std::lock_guard lock(m_mutex);
    m_capacity = events;
    while (m_capacity != 0 && m_events.size() > m_capacity) {
        m_events.pop_front();
    }
}

std::vector<Event> EventLog::snapshot() const {
    std::lock_guard lock(m_mutex);
    return {m_events.begin(), m_events.end()};
}

std::vector<Event> EventLog::ofKind(std::string_view kind) const {
    std::lock_guard lock(m_mutex);
    std::vector<Event> result;
    for (const Event& e : m_events) {
        if (e.kind == kind) {
            result.push_back(e);
        }
    }
    return result;
}

std::vector<Event> EventLog::of(std::string_view kind, std::string_view source) const {
    std::lock_guard lock(m_mutex);
    std::vector<Event> result;
    for (const Event& e : m_events) {
        if (e.kind == kind && e.source == source) {
            result.push_back(e);
        }
    }
    return result;
}

void EventLog::clear() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

void EventLog::setEnabled(bool enabled) {
    m_enabled.store(enabled, std::memory_order_relaxed);
}

bool EventLog::enabled() const {
    return m_enabled.load(std::memory_order_relaxed);
}

} // namespace sim
