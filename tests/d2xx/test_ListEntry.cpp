/*
 * Builds device facts by hand and checks the list entry that makeListEntry derives from them,
 * field by field. facts() supplies the values the tests share, and each test varies the chip, the
 * strings or the channel. The lookups behind an entry, chipKind and isListedDevice, are also
 * checked directly, including releases and ids outside the chip table.
 */
#include "ListEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using d2xx::DeviceFacts;
using d2xx::makeListEntry;

// Bus 3 and address 17 are fixed here and come back in the LocId check. High speed follows from
// the release number, from 0x0700 upwards, so a caller cannot set the two at odds.
DeviceFacts facts(uint16_t productId, uint16_t bcdDevice, const std::string& serial,
                  const std::string& product) {
    DeviceFacts f;
    f.vendorId = 0x0403;
    f.productId = productId;
    f.bcdDevice = bcdDevice;
    f.hasSerialIndex = true;
    f.highSpeed = bcdDevice >= 0x0700;
    f.bus = 3;
    f.address = 17;
    f.stringsRead = true;
    f.serial = serial;
    f.product = product;
    return f;
}

// One chip with the entry expected for one of its channels. The channel counts from 0, so channel
// 3 of a four-channel chip is the one with letter D.
struct ChipCase {
    const char* chip;
    uint16_t productId;
    uint16_t bcdDevice;
    ULONG type;
    unsigned channels;
    unsigned channel; // the one checked
    const char* serial;
    const char* description;
};

// Multi-interface chips carry the channel letter; single-interface ones do not.
const ChipCase kChips[] = {
    {"FT2232C/D", 0x6010, 0x0500, FT_DEVICE_2232C, 2, 0, "FT12AB34A", "Hovik - Portlet A"},
    {"FT2232H", 0x6010, 0x0700, FT_DEVICE_2232H, 2, 1, "FT12AB34B", "Hovik - Portlet B"},
    {"FT4232H", 0x6011, 0x0800, FT_DEVICE_4232H, 4, 3, "FT12AB34D", "Hovik - Portlet D"},
    {"FT232H", 0x6014, 0x0900, FT_DEVICE_232H, 1, 0, "FT12AB34", "Hovik - Portlet"},
    {"FT232R", 0x6001, 0x0600, FT_DEVICE_232R, 1, 0, "FT12AB34", "Hovik - Portlet"},
};

TEST(ListEntry, SerialDescriptionTypeAndIdsPerChip) {
    for (const ChipCase& c : kChips) {
        SCOPED_TRACE(c.chip);
        // The same two strings go in for each chip, so a letter in the result can only come from
        // the chip's channel count and the channel asked for.
        DeviceFacts f = facts(c.productId, c.bcdDevice, "FT12AB34", "Hovik - Portlet");
        EXPECT_EQ(d2xx::chipKind(c.bcdDevice, true).channels, c.channels);
        FT_DEVICE_LIST_INFO_NODE node = makeListEntry(f, c.channel);
        EXPECT_STREQ(node.SerialNumber, c.serial);
        EXPECT_STREQ(node.Description, c.description);
        EXPECT_EQ(node.Type, c.type);
        // Vendor id in the upper half, product id in the lower: 0x0403 and 0x6010 give 0x04036010.
        EXPECT_EQ(node.ID, 0x04030000u | c.productId);
        // Bus, address and the channel counted from 1 each have their place: bus 3, address 17,
        // channel 1 give 0x00031102.
        EXPECT_EQ(node.LocId, (3u << 16) | (17u << 8) | (c.channel + 1));
        EXPECT_EQ(node.Flags, c.bcdDevice >= 0x0700 ? ULONG{FT_FLAGS_HISPEED} : 0u);
        EXPECT_EQ(node.ftHandle, nullptr);
    }
}

TEST(ListEntry, NoBreakSpacesOfTheProductStringArePassedOn) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the "Ca"
    // of the next word would be two of them.
    FT_DEVICE_LIST_INFO_NODE node = makeListEntry(facts(0x6010, 0x0700, "FT9",
                                                        "Hovik\xA0-\xA0"
                                                        "Calvo"),
                                                  1);
    EXPECT_STREQ(node.Description, "Hovik\xA0-\xA0"
                                   "Calvo B");
}

TEST(ListEntry, LongTextsAreCutSoTheLetterAndTheZeroFit) {
    const std::string longSerial(40, 'S');
    const std::string longProduct(100, 'P');
    FT_DEVICE_LIST_INFO_NODE node = makeListEntry(facts(0x6010, 0x0700, longSerial, longProduct), 1);
    // The texts end where the 16 and 64 character fields are full: 14 + letter + zero is 16, and
    // 61 + space and letter + zero is 64. The text is shortened, never the letter.
    EXPECT_EQ(std::string(node.SerialNumber), std::string(14, 'S') + "B");
    EXPECT_EQ(std::string(node.Description), std::string(61, 'P') + " B");

    // Without a letter the text gets that room: 15 and 63 characters plus the zero.
    FT_DEVICE_LIST_INFO_NODE single = makeListEntry(facts(0x6014, 0x0900, longSerial, longProduct), 0);
    EXPECT_EQ(std::string(single.SerialNumber), std::string(15, 'S'));
    EXPECT_EQ(std::string(single.Description), std::string(63, 'P'));
}

TEST(ListEntry, DeviceWhoseStringsCannotBeReadHasEmptyTexts) {
    // The strings are filled in on purpose, so empty texts below show that stringsRead decides and
    // not the content.
    DeviceFacts f = facts(0x6010, 0x0700, "ignored", "ignored");
    f.stringsRead = false;
    FT_DEVICE_LIST_INFO_NODE node = makeListEntry(f, 0);
    EXPECT_STREQ(node.SerialNumber, "");
    EXPECT_STREQ(node.Description, "");
    // The type comes from the release number and survives unreadable strings.
    EXPECT_EQ(node.Type, ULONG{FT_DEVICE_2232H});
}

TEST(ListEntry, ChipKindsOfOtherReleasesAndListedIds) {
    // Release 0x0200 stands for two types, and the second argument tells them apart.
    EXPECT_EQ(d2xx::chipKind(0x0200, false).type, ULONG{FT_DEVICE_BM});
    EXPECT_EQ(d2xx::chipKind(0x0200, true).type, ULONG{FT_DEVICE_AM});
    EXPECT_EQ(d2xx::chipKind(0x0400, true).type, ULONG{FT_DEVICE_BM});
    EXPECT_EQ(d2xx::chipKind(0x1000, true).type, ULONG{FT_DEVICE_UNKNOWN});
    EXPECT_EQ(d2xx::chipKind(0x1000, true).channels, 1u);

    for (uint16_t pid : {0x6001, 0x6010, 0x6011, 0x6014}) {
        EXPECT_TRUE(d2xx::isListedDevice(0x0403, pid)) << std::hex << pid;
    }
    // Vendor and product must both match: here the vendor is right and the product is not, below
    // it is the other way round.
    EXPECT_FALSE(d2xx::isListedDevice(0x0403, 0x6015));
    EXPECT_FALSE(d2xx::isListedDevice(0x1234, 0x6010));
}

} // namespace
