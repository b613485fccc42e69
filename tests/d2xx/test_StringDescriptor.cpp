/*
 * Checks the decoding of raw USB string descriptors into one-byte text and the choice of a
 * language id from descriptor zero. descriptor() builds well-formed input from UTF-16 text, while
 * the malformed cases are written out byte by byte because the helper cannot produce them.
 */
#include "StringDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A string descriptor as the device sends it: length, type 3, UTF-16LE units.
std::vector<uint8_t> descriptor(const std::u16string& text) {
    // Two header bytes plus two per unit, so "AB" gives 6. The length is one byte, so the text may
    // have at most 126 units.
    std::vector<uint8_t> raw{static_cast<uint8_t>(2 + 2 * text.size()), 0x03};
    for (char16_t unit : text) {
        // Low byte first: U+20AC goes out as AC 20.
        raw.push_back(static_cast<uint8_t>(unit & 0xFF));
        raw.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return raw;
}

TEST(StringDescriptor, NoBreakSpacesBecomeByteA0) {
    auto raw = descriptor(u"Hovik\u00A0-\u00A0Calvo");
    EXPECT_EQ(d2xx::decodeStringDescriptor(raw), "Hovik\xA0-\xA0"
                                                 "Calvo");
}

TEST(StringDescriptor, KeepsLatin1AndMarksWiderCharacters) {
    // U+00FC and U+00DF fit into one byte and keep their value; the two characters above U+00FF
    // become one '?' each.
    EXPECT_EQ(d2xx::decodeStringDescriptor(descriptor(u"Gr\u00FC\u00DFe \u20AC\u4E2D")), "Gr\xFC\xDF"
                                                                                         "e ??");
}

TEST(StringDescriptor, MalformedDescriptorsGiveWhatIsSafelyThere) {
    struct Case {
        const char* what;
        std::vector<uint8_t> raw;
        std::string expected;
    };
    // The shorter of the stated length and the bytes present counts, in whole units. A length of 5
    // leaves 3 bytes after the header, which is one unit and a dropped half.
    const std::vector<Case> cases{
        {"empty", {}, ""},
        {"header only", {0x02, 0x03}, ""},
        {"not a string descriptor", {0x06, 0x02, 'A', 0, 'B', 0}, ""},
        {"length below header", {0x01, 0x03, 'A', 0}, ""},
        {"length beyond the bytes", {0x20, 0x03, 'A', 0, 'B', 0}, "AB"},
        {"odd length drops the half unit", {0x05, 0x03, 'A', 0, 'B'}, "A"},
        {"length shorter than the bytes", {0x04, 0x03, 'A', 0, 'B', 0}, "A"},
        {"ends at a NUL unit", {0x08, 0x03, 'A', 0, 0, 0, 'B', 0}, "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d2xx::decodeStringDescriptor(c.raw), c.expected) << c.what;
    }
}

TEST(StringDescriptor, LanguageIsTheFirstOfDescriptorZeroOrUsEnglish) {
    // Ids are stored low byte first, so 07 04 reads as 0x0407; the second id is ignored.
    EXPECT_EQ(d2xx::firstLanguageId(std::vector<uint8_t>{0x06, 0x03, 0x07, 0x04, 0x09, 0x04}), 0x0407);
    EXPECT_EQ(d2xx::firstLanguageId(std::vector<uint8_t>{}), 0x0409);
    EXPECT_EQ(d2xx::firstLanguageId(std::vector<uint8_t>{0x02, 0x03}), 0x0409);
    // An id of zero counts as no language and gives the default as well.
    EXPECT_EQ(d2xx::firstLanguageId(std::vector<uint8_t>{0x04, 0x03, 0x00, 0x00}), 0x0409);
}

} // namespace
