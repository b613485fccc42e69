#pragma once

#include "EmulatedFtdi.h"
#include "UsbFault.h"

#include "sim/World.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace usbfake {

// The USB bus the replacement libusb presents: every adapter plugged into the attached simulated
// world appears as an FTDI chip (EmulatedFtdi) at bus kBusNumber, address adapter id + 1, so a
// re-plugged adapter comes back at a new address as on real USB. Plugging and unplugging go through
// the world; bulk writes feed the interface's MPSSE engine under the world's lock, honouring the
// world's transfer faults, and bulk reads return what the engine queued in the chip's packets.
//
// Recorded in the world's event log (source "usb"): "claim", "release", "kernel-detach",
// "kernel-attach" (text "adapter N interface I") and "control" (bytes: request type, request,
// value and index, little-endian); bulk writes as "write" events under the interface's log source,
// as the simulated back-end records them.
//
// Each interface starts with the kernel's serial driver bound, as on a machine with ftdi_sio.
// Thread-safe.
class UsbBus {
public:
    using AdapterId = sim::World::AdapterId;
    static constexpr uint8_t kBusNumber = 3;
    static constexpr uint8_t kDefaultLatencyMs = 16;
    // The two modem-status bytes that begin every packet the chip sends.
    static constexpr std::array<uint8_t, 2> kModemStatus{0x32, 0x60};

    static UsbBus& instance();

    // Presents the world's adapters (none after detach()); forgets every device state and fault.
    void attach(std::shared_ptr<sim::World> world);
    void detach();
    std::shared_ptr<sim::World> world() const;

    void injectFault(AdapterId id, const UsbFault& fault);
    void clearFaults();
    static uint8_t addressOf(AdapterId id) { return static_cast<uint8_t>(id + 1); }
    uint8_t latencyMs(AdapterId id, unsigned interfaceIndex) const;
    bool kernelDriverBound(AdapterId id, unsigned interfaceIndex) const;

    // For the libusb entry points. An `owner` is the libusb device handle making the call.
    std::vector<AdapterId> presentAdapters() const;
    std::optional<EmulatedFtdi> chip(AdapterId id) const;
    int open(AdapterId id);
    int claim(AdapterId id, const void* owner, unsigned interfaceIndex, bool autoDetach);
    int release(AdapterId id, const void* owner, unsigned interfaceIndex);
    // Releases what the owner still holds, as closing the device node does.
    void releaseAll(AdapterId id, const void* owner);
    int kernelDriverActive(AdapterId id, unsigned interfaceIndex) const;
    int detachKernelDriver(AdapterId id, unsigned interfaceIndex);
    int control(AdapterId id, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                std::span<uint8_t> data);
    int bulk(AdapterId id, const void* owner, uint8_t endpoint, std::span<uint8_t> data, int& transferred,
             unsigned timeoutMs);

private:
    struct Interface {
        const void* claimedBy = nullptr;
        bool kernelDriver = true;
        bool autoDetached = false; // given back to the kernel when released
        uint8_t latencyMs = kDefaultLatencyMs;
    };
    struct Device {
        std::vector<sim::InterfaceSpec> specs;
        std::vector<Interface> interfaces;
        std::vector<UsbFault> faults;
    };

    // The device's state, made at its first appearance; null when the adapter is gone.
    Device* deviceLocked(AdapterId id) const;
    std::optional<int> takeFaultLocked(Device& device, UsbStage stage, int request = -1);
    void record(const char* kind, AdapterId id, unsigned interfaceIndex, std::vector<uint8_t> bytes = {});
    int standardRequest(AdapterId id, uint8_t request, uint16_t value, std::span<uint8_t> data);
    int vendorRequest(AdapterId id, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                      std::span<uint8_t> data);
    int bulkOut(AdapterId id, unsigned interfaceIndex, std::span<const uint8_t> data, int& transferred);
    int bulkIn(AdapterId id, unsigned interfaceIndex, std::span<uint8_t> data, int& transferred);

    mutable std::mutex m_mutex; // guards m_world and m_devices; taken before the world's lock, never after
    std::shared_ptr<sim::World> m_world;
    mutable std::map<AdapterId, Device> m_devices; // made on first sight, also by readers
};

} // namespace usbfake
