/*
 * Turns the description of a simulated adapter into the USB descriptors and strings of an FTDI
 * chip. The constructor looks up the chip by the type of the first interface and settles ids,
 * interface count, speed and strings; the other methods only read these, so the answers stay the
 * same for the life of the object. A configuration is handed out as a raw pointer and has to come
 * back through freeConfig.
 */
#include "EmulatedFtdi.h"

#include "d2xx/d2xx.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace usbfake {
namespace {

// Sizes the arrays of ConfigBlock; no row of the chip table may have more interfaces than this.
constexpr unsigned kMaxInterfaces = 4;
constexpr uint16_t kUsEnglish = 0x0409;
// 2 + 2 * 126 is 254; one unit more would make 256, which no longer fits.
constexpr size_t kMaxStringUnits = 126; // a descriptor's length is one byte

// One allocation for the whole configuration, so that freeing it needs nothing but its address:
// the configuration comes first, the arrays it points into follow.
struct ConfigBlock {
    // Has to stay the first member: freeConfig turns its address back into that of the block.
    libusb_config_descriptor config;
    std::array<libusb_interface, kMaxInterfaces> interfaces;
    std::array<libusb_interface_descriptor, kMaxInterfaces> settings;
    std::array<std::array<libusb_endpoint_descriptor, 2>, kMaxInterfaces> endpoints;
};

struct ChipRow {
    uint32_t chipType;
    uint16_t productId;
    uint16_t bcdDevice;
    unsigned interfaces;
    bool highSpeed;
};

// Product id 0x6010 occurs twice, so the id does not identify a row; the chip type does, and on
// the bus the release number tells the two apart.
constexpr std::array kChips{
    ChipRow{FT_DEVICE_2232C, 0x6010, 0x0500, 2, false}, ChipRow{FT_DEVICE_232R, 0x6001, 0x0600, 1, false},
    ChipRow{FT_DEVICE_2232H, 0x6010, 0x0700, 2, true},  ChipRow{FT_DEVICE_4232H, 0x6011, 0x0800, 4, true},
    ChipRow{FT_DEVICE_232H, 0x6014, 0x0900, 1, true},
};

// The chip before the 2232C: one interface, full speed.
constexpr ChipRow kOlderChip{FT_DEVICE_BM, 0x6001, 0x0400, 1, false};

// Removes the suffix once if the text ends with it: "FT12AB34A" without "A" is "FT12AB34". Other
// texts come back unchanged. The size is compared first because the subtraction would wrap around
// for a text shorter than the suffix.
std::string withoutSuffix(const std::string& text, const std::string& suffix) {
    if (text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return text.substr(0, text.size() - suffix.size());
    }
    return text;
}

libusb_endpoint_descriptor bulkEndpoint(uint8_t address, uint16_t packetSize) {
    libusb_endpoint_descriptor endpoint{};
    endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
    endpoint.bEndpointAddress = address;
    endpoint.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
    endpoint.wMaxPacketSize = packetSize;
    return endpoint;
}

} // namespace

EmulatedFtdi::EmulatedFtdi(std::span<const sim::InterfaceSpec> interfaces) {
    // Without interfaces a default-constructed one stands in, so the lookup below needs no special
    // case.
    const sim::InterfaceSpec first = interfaces.empty() ? sim::InterfaceSpec{} : interfaces.front();
    auto row = std::find_if(kChips.begin(), kChips.end(),
                            [&first](const ChipRow& chip) { return chip.chipType == first.chipType; });
    const ChipRow chip = row != kChips.end() ? *row : kOlderChip;
    m_productId = chip.productId;
    m_bcdDevice = chip.bcdDevice;
    m_interfaces = chip.interfaces;
    m_highSpeed = chip.highSpeed;
    // A given id overrides the ids only, split as 0x04036010 into 0x0403 and 0x6010. Release
    // number, interface count and speed stay those of the chip; an id of 0 keeps the table's
    // product id and the default vendor.
    if (first.id != 0) {
        m_vendorId = static_cast<uint16_t>(first.id >> 16);
        m_productId = static_cast<uint16_t>(first.id & 0xFFFF);
    }
    // The driver appends the channel letter to what the EEPROM holds.
    m_product = m_interfaces > 1 ? withoutSuffix(first.description, " A") : first.description;
    // On a single-interface chip a final "A" belongs to the serial number itself and must stay.
    m_serial = m_interfaces > 1 ? withoutSuffix(first.serial, "A") : first.serial;
}

libusb_device_descriptor EmulatedFtdi::deviceDescriptor() const {
    libusb_device_descriptor descriptor{};
    descriptor.bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor.bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor.bcdUSB = 0x0200;
    descriptor.bMaxPacketSize0 = 64;
    descriptor.idVendor = m_vendorId;
    descriptor.idProduct = m_productId;
    descriptor.bcdDevice = m_bcdDevice;
    descriptor.iManufacturer = kManufacturerIndex;
    descriptor.iProduct = kProductIndex;
    // Index 0 is USB's way of saying that there is no such string.
    descriptor.iSerialNumber = m_serial.empty() ? 0 : kSerialIndex;
    descriptor.bNumConfigurations = 1;
    return descriptor;
}

libusb_config_descriptor* EmulatedFtdi::newConfig() const {
    // make_unique zeroes the block, so fields not set below, and the slots of unused interfaces,
    // hold 0 or null.
    auto block = std::make_unique<ConfigBlock>();
    libusb_config_descriptor& config = block->config;
    config.bLength = LIBUSB_DT_CONFIG_SIZE;
    config.bDescriptorType = LIBUSB_DT_CONFIG;
    config.bNumInterfaces = static_cast<uint8_t>(m_interfaces);
    config.bConfigurationValue = 1;
    config.bmAttributes = 0x80;
    config.MaxPower = 45;
    config.interface = block->interfaces.data();
    // The pointers set here lead into the block itself; copying the block would leave the copy
    // pointing into the original.
    for (unsigned i = 0; i < m_interfaces; ++i) {
        // IN comes first, then OUT: interface 1 gets 0x83 and 0x04.
        block->endpoints[i] = {bulkEndpoint(inEndpoint(i), packetSize()),
                               bulkEndpoint(outEndpoint(i), packetSize())};
        libusb_interface_descriptor& setting = block->settings[i];
        setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
        setting.bDescriptorType = LIBUSB_DT_INTERFACE;
        setting.bInterfaceNumber = static_cast<uint8_t>(i);
        setting.bNumEndpoints = 2;
        setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
        setting.bInterfaceSubClass = 0xFF;
        setting.bInterfaceProtocol = 0xFF;
        setting.iInterface = kProductIndex;
        setting.endpoint = block->endpoints[i].data();
        block->interfaces[i].altsetting = &setting;
        block->interfaces[i].num_altsetting = 1;
    }
    // Ownership passes to the caller with the address of the first member.
    return &block.release()->config;
}

// Takes only pointers that came from newConfig. Deleting the whole block frees the interface,
// setting and endpoint arrays with it; null does nothing.
void EmulatedFtdi::freeConfig(libusb_config_descriptor* config) {
    // The configuration is the first member of its block, so the two addresses are one.
    std::unique_ptr<ConfigBlock> block(reinterpret_cast<ConfigBlock*>(config));
}

std::vector<uint8_t> EmulatedFtdi::stringDescriptor(uint8_t index) const {
    // The length stays 0 until the content is complete and is filled in at the end.
    std::vector<uint8_t> descriptor{0, LIBUSB_DT_STRING};
    if (index == 0) {
        descriptor.push_back(kUsEnglish & 0xFF);
        descriptor.push_back(kUsEnglish >> 8);
    } else {
        std::string text;
        switch (index) {
        case kManufacturerIndex:
            text = "FTDI";
            break;
        case kProductIndex:
            text = m_product;
            break;
        case kSerialIndex:
            text = m_serial;
            break;
        default:
            // No header at all, unlike an existing but empty string, which gives the two header
            // bytes.
            return {};
        }
        // The cast to unsigned keeps bytes above 0x7F intact: 0xA0 goes out as A0 00. Longer texts
        // are cut so that the length still fits.
        for (char c : std::string_view(text).substr(0, kMaxStringUnits)) {
            descriptor.push_back(static_cast<uint8_t>(c));
            descriptor.push_back(0);
        }
    }
    descriptor[0] = static_cast<uint8_t>(descriptor.size());
    return descriptor;
}

} // namespace usbfake
