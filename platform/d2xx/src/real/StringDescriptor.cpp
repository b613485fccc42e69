/*
 * Extracts the language ID and text from raw USB string descriptors. Both public functions get
 * their payload from units, which returns nothing for a malformed descriptor, so they fall back to
 * US English or an empty text.
 */
#include "StringDescriptor.h"

#include <algorithm>

namespace d2xx {
namespace {

constexpr uint8_t kStringDescriptorType = 0x03;
constexpr uint16_t kUsEnglish = 0x0409;
constexpr size_t kHeaderBytes = 2;

// The part of the bytes the descriptor's own length covers, or nothing when it is no string
// descriptor at all.
std::span<const uint8_t> units(std::span<const uint8_t> raw) {
    if (raw.size() < kHeaderBytes || raw[1] != kStringDescriptorType) {
        return {};
    }
    // The length byte may claim more than was received, so the smaller of the two counts.
    size_t length = std::min<size_t>(raw[0], raw.size());
    if (length < kHeaderBytes) {
        return {};
    }
    std::span<const uint8_t> body = raw.subspan(kHeaderBytes, length - kHeaderBytes);
    // Drops an odd last byte so that reading body[i + 1] stays in range: a length of 9 leaves 7
    // bytes, cut to 6 or three units.
    return body.first(body.size() & ~size_t{1});
}

} // namespace

uint16_t firstLanguageId(std::span<const uint8_t> descriptorZero) {
    std::span<const uint8_t> body = units(descriptorZero);
    if (body.empty()) {
        return kUsEnglish;
    }
    // Low byte first: 0x09, 0x04 gives 0x0409.
    auto id = static_cast<uint16_t>(body[0] | (body[1] << 8));
    return id != 0 ? id : kUsEnglish;
}

std::string decodeStringDescriptor(std::span<const uint8_t> raw) {
    std::span<const uint8_t> body = units(raw);
    std::string text;
    text.reserve(body.size() / 2);
    for (size_t i = 0; i < body.size(); i += 2) {
        unsigned unit = body[i] | (body[i + 1] << 8);
        if (unit == 0) {
            break;
        }
        text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return text;
}

} // namespace d2xx
