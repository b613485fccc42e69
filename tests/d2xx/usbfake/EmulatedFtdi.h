#pragma once

#include "sim/AdapterSpec.h"

#include <libusb.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace usbfake {

// What one simulated adapter looks like on USB as an FTDI chip: its descriptors and strings, derived
// from the interfaces the simulator's world plugged. The chip type of the first interface decides the
// product id, the release number (which the back-end reads the chip type from), the number of
// interfaces and the packet size; the strings are those the chip's EEPROM would hold, so that the
// driver's list entries (channel letter appended on multi-interface chips) come out as the
// simulated ones.
class EmulatedFtdi {
public:
    static constexpr uint16_t kVendorFtdi = 0x0403;
    static constexpr uint8_t kManufacturerIndex = 1;
    static constexpr uint8_t kProductIndex = 2;
    static constexpr uint8_t kSerialIndex = 3;

    explicit EmulatedFtdi(std::span<const sim::InterfaceSpec> interfaces);

    unsigned interfaceCount() const { return m_interfaces; }
    bool highSpeed() const { return m_highSpeed; }
    // Bulk packet size: 512 on the high-speed chips, 64 on the others.
    uint16_t packetSize() const { return m_highSpeed ? 512 : 64; }

    libusb_device_descriptor deviceDescriptor() const;
    // A configuration descriptor in one block the caller frees with freeConfig().
    libusb_config_descriptor* newConfig() const;
    static void freeConfig(libusb_config_descriptor* config);
    // String descriptor `index` in language 0x0409 (index 0: the language list), UTF-16LE with the
    // Latin-1 bytes as code points; empty when the chip has no such string.
    std::vector<uint8_t> stringDescriptor(uint8_t index) const;

    // The bulk endpoints of interface i (0 = A): IN 0x81 + 2i, OUT 0x02 + 2i.
    static uint8_t inEndpoint(unsigned i) { return static_cast<uint8_t>(0x81 + 2 * i); }
    static uint8_t outEndpoint(unsigned i) { return static_cast<uint8_t>(0x02 + 2 * i); }

private:
    uint16_t m_vendorId = kVendorFtdi;
    uint16_t m_productId = 0;
    uint16_t m_bcdDevice = 0;
    unsigned m_interfaces = 1;
    bool m_highSpeed = false;
    std::string m_product;
    std::string m_serial;
};

} // namespace usbfake
