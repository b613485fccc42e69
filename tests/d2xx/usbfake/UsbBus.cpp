/*
 * Answers libusb-style calls on simulated adapters with byte counts or libusb error codes, and
 * keeps claims, kernel-driver flags, latency timers and injected faults for each device. An entry
 * point looks the device up with deviceLocked(), may let takeFaultLocked() turn the call into a
 * failure, and only then changes state or moves data. The bus lock covers this bookkeeping alone.
 * It is dropped before an engine is touched under the world's lock and before record() runs,
 * because record() takes the bus lock again and std::mutex is not recursive.
 */
#include "UsbBus.h"

#include "platform/Clock.h"
#include "sim/AdapterChannel.h"

#include <algorithm>
#include <string>

namespace usbfake {
namespace {

// Bits 5 and 6 of the request type tell standard, class and vendor requests apart. Masking drops
// direction and recipient, so 0x40 (out) and 0xC0 (in) both compare equal to kVendor.
constexpr uint8_t kRequestTypeMask = 0x60;
constexpr uint8_t kStandard = 0x00;
constexpr uint8_t kVendor = 0x40;

// The chip's vendor requests (the control requests libftdi sends).
enum : uint8_t {
    kReset = 0x00,
    kModemControl = 0x01,
    kFlowControl = 0x02,
    kBaudRate = 0x03,
    kLineData = 0x04,
    kPollModemStatus = 0x05,
    kEventChar = 0x06,
    kErrorChar = 0x07,
    kSetLatency = 0x09,
    kGetLatency = 0x0A,
    kBitMode = 0x0B,
    kReadPins = 0x0C,
};

// Values of the reset request, named from the chip's side.
enum : uint16_t {
    kResetChip = 0,
    kPurgeFromHost = 1, // libftdi's tcoflush: bytes on their way out of the chip's pins
    kPurgeToHost = 2,   // libftdi's tciflush: bytes waiting to go to the host
};

// How long the chip takes to answer a transfer that fails with a time-out when the caller set none.
constexpr unsigned kUnlimitedTimeoutMs = 1000;

// Event text such as "adapter 0 interface 1". The interface counts from 0 here, while the index of
// a vendor request counts from 1.
std::string where(UsbBus::AdapterId id, unsigned interfaceIndex) {
    return "adapter " + std::to_string(id) + " interface " + std::to_string(interfaceIndex);
}

// Lays the 18 descriptor bytes out one by one, low byte first as USB requires, so the result
// depends on neither the host's byte order nor the struct's padding. A bcdUSB of 0x0200 becomes 00
// 02.
std::vector<uint8_t> deviceDescriptorBytes(const libusb_device_descriptor& d) {
    auto lo = [](uint16_t v) { return static_cast<uint8_t>(v & 0xFF); };
    auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
    return {d.bLength,         d.bDescriptorType, lo(d.bcdUSB),        hi(d.bcdUSB),    d.bDeviceClass,
            d.bDeviceSubClass, d.bDeviceProtocol, d.bMaxPacketSize0,   lo(d.idVendor),  hi(d.idVendor),
            lo(d.idProduct),   hi(d.idProduct),   lo(d.bcdDevice),     hi(d.bcdDevice), d.iManufacturer,
            d.iProduct,        d.iSerialNumber,   d.bNumConfigurations};
}

// Copies what fits and returns that count, which is what a successful control transfer reports. A
// caller asking for 8 bytes of the 18-byte device descriptor gets the first 8 and the result 8; an
// empty buffer gives 0.
int copyOut(std::span<const uint8_t> from, std::span<uint8_t> to) {
    size_t n = std::min(from.size(), to.size());
    std::copy_n(from.begin(), n, to.begin());
    return static_cast<int>(n);
}

} // namespace

UsbBus& UsbBus::instance() {
    static UsbBus bus;
    return bus;
}

// Clearing the devices also invalidates every pointer deviceLocked() has handed out, so such a
// pointer must not be kept after the lock is released. Attaching the same world again still resets
// claims, latencies and faults.
void UsbBus::attach(std::shared_ptr<sim::World> world) {
    std::lock_guard lock(m_mutex);
    m_world = std::move(world);
    m_devices.clear();
}

void UsbBus::detach() {
    attach(nullptr);
}

// Hands out a shared copy, so a caller can go on using the world without the bus lock even if
// detach() runs meanwhile.
std::shared_ptr<sim::World> UsbBus::world() const {
    std::lock_guard lock(m_mutex);
    return m_world;
}

// Faults queue behind those already injected for the device. If the adapter is not present, the
// fault is dropped.
void UsbBus::injectFault(AdapterId id, const UsbFault& fault) {
    std::lock_guard lock(m_mutex);
    if (Device* device = deviceLocked(id)) {
        device->faults.push_back(fault);
    }
}

void UsbBus::clearFaults() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, device] : m_devices) {
        device.faults.clear();
    }
}

// Gives 0 for an absent adapter or an interface out of range; a real setting is at least 1, since
// vendorRequest() raises 0 to 1.
uint8_t UsbBus::latencyMs(AdapterId id, unsigned interfaceIndex) const {
    std::lock_guard lock(m_mutex);
    const Device* device = deviceLocked(id);
    return device != nullptr && interfaceIndex < device->interfaces.size()
               ? device->interfaces[interfaceIndex].latencyMs
               : uint8_t{0};
}

// Comparing with 1 turns the negative error codes of kernelDriverActive() into false.
bool UsbBus::kernelDriverBound(AdapterId id, unsigned interfaceIndex) const {
    return kernelDriverActive(id, interfaceIndex) == 1;
}

// The caller must hold m_mutex. Presence is checked in the world before the map is consulted, so
// state left from an adapter that has gone is not returned.
UsbBus::Device* UsbBus::deviceLocked(AdapterId id) const {
    if (!m_world || m_world->channel(id, 0) == nullptr) {
        return nullptr;
    }
    auto found = m_devices.find(id);
    if (found != m_devices.end()) {
        return &found->second;
    }
    Device device;
    // Channels are numbered without gaps from 0; the first null one ends the list.
    for (size_t i = 0; auto channel = m_world->channel(id, i); ++i) {
        device.specs.push_back(channel->setup());
    }
    // The chip model decides the interface count, which can exceed the number of wired channels.
    // Code that indexes specs therefore needs its own bounds check, as in claim().
    device.interfaces.resize(EmulatedFtdi(device.specs).interfaceCount());
    return &m_devices.emplace(id, std::move(device)).first->second;
}

std::vector<UsbBus::AdapterId> UsbBus::presentAdapters() const {
    std::shared_ptr<sim::World> world = this->world();
    return world ? world->adapters() : std::vector<AdapterId>{};
}

// Builds the chip description by value from the stored specs, so the caller can use it after the
// lock is released.
std::optional<EmulatedFtdi> UsbBus::chip(AdapterId id) const {
    std::lock_guard lock(m_mutex);
    const Device* device = deviceLocked(id);
    if (device == nullptr) {
        return std::nullopt;
    }
    return EmulatedFtdi(device->specs);
}

// Uses the oldest fault that fits the stage and request. Stages other than Control pass the
// default request of -1, so there only a fault whose own request is negative matches.
std::optional<int> UsbBus::takeFaultLocked(Device& device, UsbStage stage, int request) {
    auto fault = std::find_if(device.faults.begin(), device.faults.end(), [&](const UsbFault& f) {
        return f.stage == stage && (f.request < 0 || f.request == request);
    });
    if (fault == device.faults.end()) {
        return std::nullopt;
    }
    int code = fault->code;
    // With times at 2, the first call lowers it to 1 and the second erases the entry, so exactly
    // two calls fail. A count of 0 meets neither branch and keeps failing until the faults are
    // cleared.
    if (fault->times == 1) {
        device.faults.erase(fault);
    } else if (fault->times > 1) {
        --fault->times;
    }
    return code;
}

// Must be called without m_mutex held, as world() locks it. Does nothing when no world is attached
// or its log is off.
void UsbBus::record(const char* kind, AdapterId id, unsigned interfaceIndex, std::vector<uint8_t> bytes) {
    std::shared_ptr<sim::World> world = this->world();
    if (world && world->log().enabled()) {
        world->log().record("usb", kind, std::move(bytes), where(id, interfaceIndex));
    }
}

// Opening keeps no state: it only checks presence and takes a pending fault.
int UsbBus::open(AdapterId id) {
    std::lock_guard lock(m_mutex);
    Device* device = deviceLocked(id);
    if (device == nullptr) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    return takeFaultLocked(*device, UsbStage::Open).value_or(LIBUSB_SUCCESS);
}

// All refusals come before the first state change, so a failed claim leaves the interface and its
// driver as they were.
int UsbBus::claim(AdapterId id, const void* owner, unsigned interfaceIndex, bool autoDetach) {
    bool detached = false;
    {
        std::lock_guard lock(m_mutex);
        Device* device = deviceLocked(id);
        if (device == nullptr) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (interfaceIndex >= device->interfaces.size()) {
            return LIBUSB_ERROR_NOT_FOUND;
        }
        // Taken before the owner check, so even a repeated claim by the current owner can use up a
        // fault.
        if (std::optional<int> code = takeFaultLocked(*device, UsbStage::Claim)) {
            return *code;
        }
        Interface& iface = device->interfaces[interfaceIndex];
        // Claiming again is a success without a second "claim" event.
        if (iface.claimedBy == owner) {
            return LIBUSB_SUCCESS;
        }
        // Another process holding the interface looks the same as another handle holding it.
        bool heldElsewhere =
            interfaceIndex < device->specs.size() && device->specs[interfaceIndex].heldElsewhere;
        if (iface.claimedBy != nullptr || heldElsewhere) {
            return LIBUSB_ERROR_BUSY;
        }
        if (iface.kernelDriver) {
            if (!autoDetach) {
                return LIBUSB_ERROR_BUSY;
            }
            iface.kernelDriver = false;
            // Remembers that the claim removed the driver, so release() knows to bring it back.
            iface.autoDetached = true;
            detached = true;
        }
        iface.claimedBy = owner;
    }
    // Recorded after the block has released the lock, with the driver's detachment ahead of the
    // claim that needed it.
    if (detached) {
        record("kernel-detach", id, interfaceIndex);
    }
    record("claim", id, interfaceIndex);
    return LIBUSB_SUCCESS;
}

// Only the current owner can release; an interface held by another handle gives the same error as
// one that does not exist.
int UsbBus::release(AdapterId id, const void* owner, unsigned interfaceIndex) {
    bool reattached = false;
    {
        std::lock_guard lock(m_mutex);
        Device* device = deviceLocked(id);
        if (device == nullptr) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (interfaceIndex >= device->interfaces.size() ||
            device->interfaces[interfaceIndex].claimedBy != owner) {
            return LIBUSB_ERROR_NOT_FOUND;
        }
        Interface& iface = device->interfaces[interfaceIndex];
        iface.claimedBy = nullptr;
        // A driver removed through detachKernelDriver() leaves this flag false, so releasing the
        // interface does not bind it again.
        if (iface.autoDetached) {
            iface.autoDetached = false;
            iface.kernelDriver = true;
            reattached = true;
        }
    }
    record("release", id, interfaceIndex);
    if (reattached) {
        record("kernel-attach", id, interfaceIndex);
    }
    return LIBUSB_SUCCESS;
}

// Collects the indices under the lock and releases them after it, because release() locks the same
// mutex itself. An adapter that has gone yields an empty list.
void UsbBus::releaseAll(AdapterId id, const void* owner) {
    std::vector<unsigned> held;
    {
        std::lock_guard lock(m_mutex);
        if (Device* device = deviceLocked(id)) {
            for (unsigned i = 0; i < device->interfaces.size(); ++i) {
                if (device->interfaces[i].claimedBy == owner) {
                    held.push_back(i);
                }
            }
        }
    }
    for (unsigned i : held) {
        release(id, owner, i);
    }
}

int UsbBus::kernelDriverActive(AdapterId id, unsigned interfaceIndex) const {
    std::lock_guard lock(m_mutex);
    const Device* device = deviceLocked(id);
    if (device == nullptr) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    if (interfaceIndex >= device->interfaces.size()) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    return device->interfaces[interfaceIndex].kernelDriver ? 1 : 0;
}

// Needs no claim and ignores who holds the interface. A second call finds no driver and returns
// LIBUSB_ERROR_NOT_FOUND.
int UsbBus::detachKernelDriver(AdapterId id, unsigned interfaceIndex) {
    {
        std::lock_guard lock(m_mutex);
        Device* device = deviceLocked(id);
        if (device == nullptr) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (interfaceIndex >= device->interfaces.size() || !device->interfaces[interfaceIndex].kernelDriver) {
            return LIBUSB_ERROR_NOT_FOUND;
        }
        device->interfaces[interfaceIndex].kernelDriver = false;
    }
    record("kernel-detach", id, interfaceIndex);
    return LIBUSB_SUCCESS;
}

// Class and reserved request types end in LIBUSB_ERROR_PIPE, libusb's code for a request the
// device does not support.
int UsbBus::control(AdapterId id, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                    std::span<uint8_t> data) {
    switch (requestType & kRequestTypeMask) {
    case kStandard:
        return standardRequest(id, request, value, data);
    case kVendor:
        return vendorRequest(id, requestType, request, value, index, data);
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

// Serves device and string descriptors only. These requests take no injected fault and leave no
// event in the log.
int UsbBus::standardRequest(AdapterId id, uint8_t request, uint16_t value, std::span<uint8_t> data) {
    std::optional<EmulatedFtdi> ftdi = chip(id);
    if (!ftdi) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    if (request != LIBUSB_REQUEST_GET_DESCRIPTOR) {
        return LIBUSB_ERROR_PIPE;
    }
    // The high byte of the value is the descriptor type and the low byte its index: 0x0302 asks
    // for string 2.
    const auto type = static_cast<uint8_t>(value >> 8);
    const auto descriptorIndex = static_cast<uint8_t>(value & 0xFF);
    if (type == LIBUSB_DT_DEVICE) {
        return copyOut(deviceDescriptorBytes(ftdi->deviceDescriptor()), data);
    }
    if (type == LIBUSB_DT_STRING) {
        std::vector<uint8_t> text = ftdi->stringDescriptor(descriptorIndex);
        return text.empty() ? LIBUSB_ERROR_PIPE : copyOut(text, data);
    }
    return LIBUSB_ERROR_PIPE;
}

// Works in two steps: checks, faults and the latency timer under the bus lock, then the engine's
// part under the world's lock.
int UsbBus::vendorRequest(AdapterId id, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                          std::span<uint8_t> data) {
    // libftdi addresses the interface in the low byte of the index, counting from 1.
    unsigned number = index & 0xFF;
    uint8_t latency = 0;
    {
        std::lock_guard lock(m_mutex);
        Device* device = deviceLocked(id);
        if (device == nullptr) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        // Except for the baud rate of the full-speed chips, where the index carries the divisor's
        // high bits; the rate means nothing in MPSSE mode.
        if (request == kBaudRate && (number == 0 || number > device->interfaces.size())) {
            number = 1;
        }
        if (number == 0 || number > device->interfaces.size()) {
            return LIBUSB_ERROR_PIPE;
        }
        // Comes after the interface check, so a request to a wrong interface does not use up a
        // fault.
        if (std::optional<int> code = takeFaultLocked(*device, UsbStage::Control, request)) {
            return *code;
        }
        Interface& iface = device->interfaces[number - 1];
        if (request == kSetLatency) {
            // The chip counts at least one millisecond.
            iface.latencyMs = static_cast<uint8_t>(std::max<unsigned>(value & 0xFF, 1));
        }
        // Copied while the lock is held, since kGetLatency answers after it has been released.
        latency = iface.latencyMs;
    }
    // Requests that fail above are not recorded; those the switch below rejects are.
    record("control", id, number - 1,
           {requestType, request, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8)});

    std::shared_ptr<sim::World> world = this->world();
    std::shared_ptr<sim::AdapterChannel> channel = world ? world->channel(id, number - 1) : nullptr;
    // Taken after record() and world(), which need the bus lock: the bus lock must never be
    // requested while the world's is held. Being declared after the world pointer, it is also
    // released before that pointer.
    std::unique_lock worldLock = world ? std::unique_lock(world->mutex()) : std::unique_lock<std::mutex>();
    // Null for an unwired interface or an unplugged adapter. The requests below then still answer,
    // but change nothing.
    sim::MpsseEngine* engine = channel && channel->present() ? &channel->engine() : nullptr;
    const bool in = (requestType & LIBUSB_ENDPOINT_IN) != 0;
    switch (request) {
    case kReset:
        if (engine != nullptr && value == kResetChip) {
            engine->reset();
        } else if (engine != nullptr && value == kPurgeToHost) {
            engine->purgeReceive();
        }
        // Written bytes reach the engine at once: there is never anything to purge towards the pins.
        return value <= kPurgeToHost ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
    case kBitMode:
        if (engine != nullptr) {
            // libftdi packs the pin mask into the low byte of the value and the mode into the high
            // byte.
            engine->setBitMode(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8));
        }
        return LIBUSB_SUCCESS;
    case kModemControl:
    case kFlowControl:
    case kBaudRate:
    case kLineData:
    case kEventChar:
    case kErrorChar:
    case kSetLatency:
        return in ? LIBUSB_ERROR_PIPE : LIBUSB_SUCCESS;
    case kGetLatency:
        return copyOut(std::array<uint8_t, 1>{latency}, data);
    case kPollModemStatus:
        return copyOut(kModemStatus, data);
    case kReadPins:
        return copyOut(std::array<uint8_t, 1>{engine != nullptr ? engine->lowValue() : uint8_t{0}}, data);
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

int UsbBus::bulk(AdapterId id, const void* owner, uint8_t endpoint, std::span<uint8_t> data, int& transferred,
                 unsigned timeoutMs) {
    // Set first, so that each early return reports no bytes moved.
    transferred = 0;
    const bool in = (endpoint & LIBUSB_ENDPOINT_IN) != 0;
    // IN endpoints are odd and OUT endpoints even: 0x81 and 0x02 give interface 0, 0x83 and 0x04
    // give 1. Endpoint number 0 wraps to a huge unsigned value, which the range check below
    // rejects. A wrong parity, such as 0x82, rounds to a valid index, hence the comparison with
    // the exact endpoint.
    const unsigned interfaceIndex = ((endpoint & 0x0F) - (in ? 1u : 2u)) / 2;
    std::optional<int> fault;
    {
        std::lock_guard lock(m_mutex);
        Device* device = deviceLocked(id);
        if (device == nullptr) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (interfaceIndex >= device->interfaces.size() ||
            endpoint !=
                (in ? EmulatedFtdi::inEndpoint(interfaceIndex) : EmulatedFtdi::outEndpoint(interfaceIndex))) {
            return LIBUSB_ERROR_PIPE;
        }
        // usbfs claims an unclaimed interface on first use, unless a driver or another handle has it.
        const Interface& iface = device->interfaces[interfaceIndex];
        if (iface.claimedBy != owner && (iface.claimedBy != nullptr || iface.kernelDriver)) {
            return LIBUSB_ERROR_BUSY;
        }
        fault = takeFaultLocked(*device, in ? UsbStage::BulkIn : UsbStage::BulkOut);
    }
    // Handled after the lock is released, so a simulated time-out does not block other threads
    // using the bus. A timeout of 0 means unlimited in libusb, and the wait is then
    // kUnlimitedTimeoutMs.
    if (fault) {
        if (*fault == LIBUSB_ERROR_TIMEOUT) {
            platform::Clock::sleepMs(timeoutMs != 0 ? timeoutMs : kUnlimitedTimeoutMs);
        }
        return *fault;
    }
    return in ? bulkIn(id, interfaceIndex, data, transferred)
              : bulkOut(id, interfaceIndex, data, transferred);
}

int UsbBus::bulkOut(AdapterId id, unsigned interfaceIndex, std::span<const uint8_t> data, int& transferred) {
    std::shared_ptr<sim::World> world = this->world();
    std::shared_ptr<sim::AdapterChannel> channel = world ? world->channel(id, interfaceIndex) : nullptr;
    if (!channel) {
        // An interface the simulated adapter does not wire: the chip takes the bytes, nothing answers.
        transferred = static_cast<int>(data.size());
        return LIBUSB_SUCCESS;
    }
    std::lock_guard lock(world->mutex());
    if (!channel->present()) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // Each write to a present channel is counted, including those the verdict makes fail.
    sim::WriteVerdict verdict = channel->faults().onWrite(channel->countWrite());
    // The adapter goes before the engine sees a byte, whereas vanishAfter lets the engine take the
    // data and the write succeed first.
    if (verdict.vanishBefore) {
        world->unplugLocked(id);
        return LIBUSB_ERROR_NO_DEVICE;
    }
    if (verdict.fail) {
        return LIBUSB_ERROR_IO;
    }
    platform::Clock::advanceUs(world->writeCostUsLocked());
    if (world->log().enabled()) {
        world->log().record(channel->logSource(), "write", std::vector<uint8_t>(data.begin(), data.end()));
    }
    sim::MpsseEngine& engine = channel->engine();
    size_t before = engine.available();
    engine.write(data);
    if (verdict.trimReply) {
        // Trims only what this write produced. If the queue grew from 10 to 18 bytes and keepBytes
        // is 3, the newest 5 are dropped and the older 10 stay. Both min() calls keep the unsigned
        // subtractions from wrapping.
        size_t produced = engine.available() - std::min(before, engine.available());
        engine.dropNewest(produced - std::min<size_t>(verdict.keepBytes, produced));
    }
    if (verdict.vanishAfter) {
        world->unplugLocked(id);
    }
    transferred = static_cast<int>(data.size());
    return LIBUSB_SUCCESS;
}

// The chip sends a full packet as soon as it has one; what is left over (possibly nothing but the
// status bytes) goes when its latency timer runs out, and that short packet ends the transfer.
int UsbBus::bulkIn(AdapterId id, unsigned interfaceIndex, std::span<uint8_t> data, int& transferred) {
    std::optional<EmulatedFtdi> ftdi = chip(id);
    if (!ftdi) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    const size_t packet = ftdi->packetSize();
    // Every packet gives up two bytes to the modem status: a 64-byte packet carries 62 bytes of
    // data.
    const size_t payload = packet - kModemStatus.size();
    const uint8_t latency = latencyMs(id, interfaceIndex);
    std::shared_ptr<sim::World> world = this->world();
    std::shared_ptr<sim::AdapterChannel> channel = world ? world->channel(id, interfaceIndex) : nullptr;
    size_t done = 0;
    bool waited = false;
    // Builds one packet per round. With 64-byte packets and 100 bytes queued, the first round
    // sends 2 + 62 at once; the second finds 38, waits out the latency and sends 2 + 38, so 104
    // bytes end the transfer.
    while (true) {
        std::unique_lock lock = world ? std::unique_lock(world->mutex()) : std::unique_lock<std::mutex>();
        if (channel && !channel->present()) {
            transferred = static_cast<int>(done);
            return LIBUSB_ERROR_NO_DEVICE;
        }
        const size_t queued = channel ? channel->engine().available() : 0;
        if (queued < payload && !waited) {
            // The world's lock must be free during the sleep so that other threads can write. The
            // next round checks presence and reads the queue again, picking up what arrived
            // meanwhile.
            lock.unlock();
            platform::Clock::sleepMs(latency);
            waited = true;
            continue;
        }
        const size_t count = std::min(queued, payload);
        if (data.size() - done < kModemStatus.size() + count) {
            // More than the buffer holds: the host controller reports babble.
            transferred = static_cast<int>(done);
            return LIBUSB_ERROR_OVERFLOW;
        }
        std::span<uint8_t> out = data.subspan(done);
        std::copy(kModemStatus.begin(), kModemStatus.end(), out.begin());
        if (count > 0) {
            channel->engine().read(out.subspan(kModemStatus.size(), count));
        }
        done += kModemStatus.size() + count;
        // The latency wait applies anew to each packet.
        waited = false;
        // A buffer filled exactly by full packets ends the transfer too, without a short packet.
        if (count < payload || done == data.size()) {
            transferred = static_cast<int>(done);
            return LIBUSB_SUCCESS;
        }
    }
}

} // namespace usbfake
