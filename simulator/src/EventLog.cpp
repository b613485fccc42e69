#include "sim/EventLog.h"

#include "platform/Clock.h"

namespace sim {

void EventLog::record(std::string source, std::string kind, std::vector<uint8_t> bytes, std::string text) {
    std::lock_guard lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    m_events.push_back(Event{platform::Clock::nowUs(), std::move(source), std::move(kind), std::move(bytes),
                             std::move(text)});
}

std::vector<Event> EventLog::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_events;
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

void EventLog::clear() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

void EventLog::setEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

bool EventLog::enabled() const {
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

} // namespace sim
