#pragma once

#include "d2xx/d2xx.h"

#include <compare>
#include <cstdint>
#include <string>

namespace d2xx {

// Where one interface of a chip sits on this machine's USB.
struct ChannelLocation {
    uint8_t bus = 0;
    uint8_t address = 0;
    uint8_t interfaceIndex = 0; // 0 = A, 1 = B, ...
    auto operator<=>(const ChannelLocation&) const = default;
};

// What the enumeration learns about one USB device before it is split into list entries.
struct DeviceFacts {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0;
    bool hasSerialIndex = false;
    bool highSpeed = false;
    uint8_t bus = 0;
    uint8_t address = 0;
    // False when the device could not be opened to read its strings (no permission, gone);
    // its entries then carry an empty serial number and description.
    bool stringsRead = false;
    std::string serial;  // Latin-1 bytes
    std::string product; // Latin-1 bytes
};

struct ChipKind {
    ULONG type = FT_DEVICE_UNKNOWN;
    unsigned channels = 1;
};

// The driver's chip type code and interface count, told apart by the device release number.
ChipKind chipKind(uint16_t bcdDevice, bool hasSerialIndex);

// The USB IDs whose devices the list shows.
bool isListedDevice(uint16_t vendorId, uint16_t productId);

// One list entry as the driver presents it: on multi-interface chips the serial number gets the
// channel letter ("...A") and the description " A"; LocId = bus << 16 | address << 8 |
// interface + 1; ID = VID << 16 | PID. Texts longer than the fields are cut so that the suffix
// and the terminating zero always fit.
FT_DEVICE_LIST_INFO_NODE makeListEntry(const DeviceFacts& facts, unsigned interfaceIndex);

} // namespace d2xx
