#pragma once

#include <array>
#include <cstdint>

namespace sim {

// The EEPROM content a factory-fresh IC carries: the maker's default image (the same words the
// program ships as its default image text). Built here from the maker's table, not from the
// program's resource, so that the two can be compared.
const std::array<uint16_t, 256>& icDefaultImage();

} // namespace sim
