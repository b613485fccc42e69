#pragma once

#include "d2xx/d2xx.h"
#include "sim/AdapterSpec.h"
#include "sim/FaultPlan.h"
#include "sim/MpsseEngine.h"

#include <cstdint>
#include <string>

namespace sim {

// One plugged interface: its list entry, its engine, its faults and its open state. Owned by the
// world; the back-end keeps it alive while a handle to it exists, so an unplugged interface is
// marked absent rather than destroyed under an open handle. Used under the world's lock.
class AdapterChannel {
public:
    AdapterChannel(InterfaceSpec setup, uint32_t adapterId, std::shared_ptr<EventLog> log);

    const InterfaceSpec& setup() const { return m_spec; }
    uint32_t adapterId() const { return m_adapterId; }
    const std::string& logSource() const { return m_logSource; }
    MpsseEngine& engine() { return m_engine; }
    const MpsseEngine& engine() const { return m_engine; }
    FaultPlan& faults() { return m_faults; }

    bool present() const { return m_present; }
    void markUnplugged() { m_present = false; }

    FT_HANDLE handle() const { return m_handle; }
    bool isOpen() const { return m_handle != nullptr; }
    void setHandle(FT_HANDLE handle) { m_handle = handle; }

    uint32_t readTimeoutMs() const { return m_readTimeoutMs; }
    void setReadTimeoutMs(uint32_t ms) { m_readTimeoutMs = ms; }
    uint64_t writeCount() const { return m_writes; }
    uint64_t countWrite() { return ++m_writes; }

    // The device-list entry as the driver reports it now.
    FT_DEVICE_LIST_INFO_NODE listEntry() const;

private:
    InterfaceSpec m_spec;
    uint32_t m_adapterId;
    std::string m_logSource;
    MpsseEngine m_engine;
    FaultPlan m_faults;
    bool m_present = true;
    FT_HANDLE m_handle = nullptr;
    uint32_t m_readTimeoutMs = 0;
    uint64_t m_writes = 0;
};

} // namespace sim
