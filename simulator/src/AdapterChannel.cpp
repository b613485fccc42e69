/*
 * Turns an interface description into one simulated FTDI channel. The constructor fills in what
 * the description leaves open and connects the engine to its device and log; listEntry then
 * reports the channel as a D2XX device-list node, built afresh from the current state on each
 * call.
 */
#include "sim/AdapterChannel.h"

#include <algorithm>

namespace sim {
namespace {

// The USB vendor and product ids the chips enumerate with.
uint32_t usualId(uint32_t chipType) {
    switch (chipType) {
    case FT_DEVICE_232R:
        return 0x04036001;
    case FT_DEVICE_2232C:
    case FT_DEVICE_2232H:
        return 0x04036010;
    case FT_DEVICE_4232H:
        return 0x04036011;
    case FT_DEVICE_232H:
        return 0x04036014;
    default:
        return 0x04036001;
    }
}

// Cuts the text to N - 1 characters and zero-fills the rest, so the field stays terminated: with N
// = 16, a 20-character text keeps its first 15.
template <std::size_t N>
void copyText(char (&dest)[N], const std::string& text) {
    std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, dest);
    std::fill(dest + n, dest + N, '\0');
}

} // namespace

// The later members read m_spec, not the moved-from setup, so m_spec must be declared before them.
AdapterChannel::AdapterChannel(InterfaceSpec setup, uint32_t adapterId, std::shared_ptr<EventLog> log)
    : m_spec(std::move(setup)), m_adapterId(adapterId),
      m_logSource(m_spec.logSource.empty() ? m_spec.serial : m_spec.logSource),
      m_engine(m_spec.chipType, m_spec.csMask) {
    if (m_spec.id == 0) {
        m_spec.id = usualId(m_spec.chipType);
    }
    m_engine.attach(m_spec.device);
    m_engine.setLog(std::move(log), m_logSource);
}

FT_DEVICE_LIST_INFO_NODE AdapterChannel::listEntry() const {
    FT_DEVICE_LIST_INFO_NODE node{};
    bool highSpeed = m_spec.chipType == FT_DEVICE_2232H || m_spec.chipType == FT_DEVICE_4232H ||
                     m_spec.chipType == FT_DEVICE_232H;
    node.Flags =
        (isOpen() || m_spec.heldElsewhere ? FT_FLAGS_OPENED : 0u) | (highSpeed ? FT_FLAGS_HISPEED : 0u);
    node.Type = m_spec.chipType;
    node.ID = m_spec.id;
    node.LocId = m_spec.locId;
    // A channel held elsewhere is listed as open with an empty serial, but keeps its description.
    copyText(node.SerialNumber, m_spec.heldElsewhere ? std::string() : m_spec.serial);
    copyText(node.Description, m_spec.description);
    node.ftHandle = m_handle;
    return node;
}

} // namespace sim
