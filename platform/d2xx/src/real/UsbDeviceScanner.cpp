/*
 * Turns the USB devices libusb reports into the driver's list entries. scan makes sure a libusb
 * session is running, listedDevices filters and sorts the devices, and readFacts copies what is
 * needed from each one. Each device is then expanded into one entry per interface, paired with the
 * location that identifies that interface. Missing strings leave a device in the list, while a
 * missing session gives an empty list.
 */
#include "UsbDeviceScanner.h"

#include "StringDescriptor.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <tuple>

namespace d2xx {
namespace {

// Long enough for any string descriptor (its length is one byte).
using DescriptorBuffer = std::array<uint8_t, 255>;

struct HandleClose {
    void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
using DeviceHandle = std::unique_ptr<libusb_device_handle, HandleClose>;

// The raw descriptor, so that no-break spaces survive (libusb's ASCII helper replaces every
// character above 0x7F).
std::string readString(libusb_device_handle* handle, uint8_t index, uint16_t language) {
    // Index 0 in a device descriptor means there is no such string; requesting it would return the
    // language table instead.
    if (index == 0) {
        return {};
    }
    DescriptorBuffer buffer{};
    int length =
        libusb_get_string_descriptor(handle, index, language, buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) {
        return {};
    }
    return decodeStringDescriptor(std::span(buffer).first(static_cast<size_t>(length)));
}

uint16_t readLanguage(libusb_device_handle* handle) {
    DescriptorBuffer buffer{};
    int length = libusb_get_string_descriptor(handle, 0, 0, buffer.data(), static_cast<int>(buffer.size()));
    // A failed read passes on an empty span, for which firstLanguageId answers US English.
    return firstLanguageId(std::span(buffer).first(length < 0 ? 0 : static_cast<size_t>(length)));
}

DeviceFacts readFacts(libusb_device* device, const libusb_device_descriptor& descriptor) {
    DeviceFacts facts;
    facts.vendorId = descriptor.idVendor;
    facts.productId = descriptor.idProduct;
    facts.bcdDevice = descriptor.bcdDevice;
    facts.hasSerialIndex = descriptor.iSerialNumber != 0;
    // libusb's speed codes rise with speed, so SuperSpeed counts as high speed too and an unknown
    // speed does not.
    facts.highSpeed = libusb_get_device_speed(device) >= LIBUSB_SPEED_HIGH;
    facts.bus = libusb_get_bus_number(device);
    facts.address = libusb_get_device_address(device);

    // Opening the device node reads the strings over the control endpoint only.
    libusb_device_handle* raw = nullptr;
    // Without access the device is still listed, with the facts gathered so far and stringsRead
    // left false.
    if (libusb_open(device, &raw) != LIBUSB_SUCCESS) {
        return facts;
    }
    DeviceHandle handle(raw);
    uint16_t language = readLanguage(handle.get());
    facts.serial = readString(handle.get(), descriptor.iSerialNumber, language);
    facts.product = readString(handle.get(), descriptor.iProduct, language);
    // Says that the device could be opened; a single string that failed to read is still empty.
    facts.stringsRead = true;
    return facts;
}

std::vector<DeviceFacts> listedDevices(libusb_context* context) {
    libusb_device** raw = nullptr;
    ssize_t count = libusb_get_device_list(context, &raw);
    if (count < 0) {
        return {};
    }
    // The facts are copies, so the list and its device references can go when this function
    // returns.
    DeviceList list(raw);
    std::vector<DeviceFacts> devices;
    for (libusb_device* device : std::span(list.get(), static_cast<size_t>(count))) {
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is skipped and the others are still listed.
        if (libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS &&
            isListedDevice(descriptor.idVendor, descriptor.idProduct)) {
            devices.push_back(readFacts(device, descriptor));
        }
    }
    // The sort makes the entry order independent of the order in which libusb reports the devices.
    std::sort(devices.begin(), devices.end(), [](const DeviceFacts& a, const DeviceFacts& b) {
        return std::tie(a.bus, a.address) < std::tie(b.bus, b.address);
    });
    return devices;
}

} // namespace

std::vector<ListedChannel> UsbDeviceScanner::scan() {
    // A working session is kept between scans. One that failed to start is replaced here, so USB
    // that becomes available later is picked up by the next scan.
    if (!m_context || !m_context->valid()) {
        m_context.emplace();
    }
    if (!m_context->valid()) {
        return {};
    }
    std::vector<ListedChannel> channels;
    for (const DeviceFacts& facts : listedDevices(m_context->get())) {
        // A chip with two channels yields two neighbouring entries, with interface indexes 0 and 1
        // and the same bus and address.
        unsigned count = chipKind(facts.bcdDevice, facts.hasSerialIndex).channels;
        for (unsigned i = 0; i < count; ++i) {
            channels.push_back(
                {makeListEntry(facts, i), {facts.bus, facts.address, static_cast<uint8_t>(i)}});
        }
    }
    return channels;
}

} // namespace d2xx
