/*
 * Turns the USB facts of a device into the record the driver API reports for one of its channels.
 * isListedDevice filters by vendor and product; makeListEntry asks chipKind for the type and
 * channel count, packs the numbers and then fills in the texts. Nothing here touches a device or
 * keeps state.
 */
#include "ListEntry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

namespace d2xx {
namespace {

constexpr uint16_t kFtdiVendorId = 0x0403;
constexpr std::array<uint16_t, 4> kListedProducts{0x6001, 0x6010, 0x6011, 0x6014};

struct ReleaseRow {
    uint16_t bcdDevice;
    ChipKind kind;
};

// A release not in this table gets a default ChipKind.
constexpr std::array<ReleaseRow, 6> kReleases{{
    {0x0400, {FT_DEVICE_BM, 1}},
    {0x0500, {FT_DEVICE_2232C, 2}},
    {0x0600, {FT_DEVICE_232R, 1}},
    {0x0700, {FT_DEVICE_2232H, 2}},
    {0x0800, {FT_DEVICE_4232H, 4}},
    {0x0900, {FT_DEVICE_232H, 1}},
}};

// Copies text into a fixed zero-terminated field, cutting it so that suffix and zero fit.
void putText(std::span<char> field, std::string_view text, std::string_view suffix) {
    std::fill(field.begin(), field.end(), '\0');
    // One place is kept for the zero, so the field must not be empty. In the 16-byte serial field
    // with a one-letter suffix, room is 15 and the text is cut to 14, so the letter that tells
    // channels apart survives.
    size_t room = field.size() - 1;
    suffix = suffix.substr(0, room);
    text = text.substr(0, room - suffix.size());
    std::copy(text.begin(), text.end(), field.begin());
    std::copy(suffix.begin(), suffix.end(), field.begin() + static_cast<std::ptrdiff_t>(text.size()));
}

} // namespace

ChipKind chipKind(uint16_t bcdDevice, bool hasSerialIndex) {
    // The first chips report 0x0200 for both generations; only the later one has a serial number.
    if (bcdDevice == 0x0200) {
        return {hasSerialIndex ? FT_DEVICE_AM : FT_DEVICE_BM, 1};
    }
    auto row = std::find_if(kReleases.begin(), kReleases.end(),
                            [bcdDevice](const ReleaseRow& r) { return r.bcdDevice == bcdDevice; });
    return row != kReleases.end() ? row->kind : ChipKind{};
}

bool isListedDevice(uint16_t vendorId, uint16_t productId) {
    return vendorId == kFtdiVendorId &&
           std::find(kListedProducts.begin(), kListedProducts.end(), productId) != kListedProducts.end();
}

FT_DEVICE_LIST_INFO_NODE makeListEntry(const DeviceFacts& facts, unsigned interfaceIndex) {
    ChipKind kind = chipKind(facts.bcdDevice, facts.hasSerialIndex);
    FT_DEVICE_LIST_INFO_NODE node{};
    node.Flags = facts.highSpeed ? ULONG{FT_FLAGS_HISPEED} : ULONG{0};
    node.Type = kind.type;
    // Vendor in the high half: 0x0403 and 0x6010 give 0x04036010.
    node.ID = (ULONG{facts.vendorId} << 16) | facts.productId;
    // Bus 1, address 5 and interface 1 give 0x00010502; the channel number in the low byte counts
    // from 1.
    node.LocId = (DWORD{facts.bus} << 16) | (DWORD{facts.address} << 8) | (interfaceIndex + 1);
    node.ftHandle = nullptr;
    // Without its strings a device still gets an entry, with empty texts and no channel letter.
    if (!facts.stringsRead) {
        return node;
    }
    std::string letter;
    std::string spacedLetter;
    // Interface 1 of a two-channel chip gets B, so serial FT12 becomes FT12B and product Dual
    // becomes Dual B. A single-channel chip keeps its texts unchanged.
    if (kind.channels > 1) {
        letter = std::string(1, static_cast<char>('A' + interfaceIndex));
        spacedLetter = " " + letter;
    }
    putText(node.SerialNumber, facts.serial, letter);
    putText(node.Description, facts.product, spacedLetter);
    return node;
}

} // namespace d2xx
