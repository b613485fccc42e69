#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace d2xx {

// The language the device's string descriptors are read in: the first entry of string
// descriptor 0, or US English when the device gives none.
uint16_t firstLanguageId(std::span<const uint8_t> descriptorZero);

// Turns a raw USB string descriptor (length, type 3, UTF-16LE code units) into the 8-bit text the
// driver API carries. Code points below 256 become their Latin-1 byte, so a no-break space
// (U+00A0) stays the byte 0xA0 that the adapter recognition expects; anything wider becomes '?'.
// The text ends at the descriptor's length, at the end of the bytes given or at a NUL unit.
std::string decodeStringDescriptor(std::span<const uint8_t> raw);

} // namespace d2xx
