#pragma once

// The default EEPROM image the program carries as two identical text resources: 205, written by the
// EEPROM reset, and 206 (IDR_EEPROM_DEFAULT_DOC), the document's default image.
#include "d2xx/WinTypes.h"

#include <array>
#include <optional>
#include <string_view>

enum : int {
    IDR_EEPROM_DEFAULT_RESET = 205,
    IDR_EEPROM_DEFAULT_DOC = 206,
};

using EepromImage = std::array<WORD, 256>;

// Parses the text of an image: 256 hexadecimal words of one to four digits, separated by white
// space of any kind. The shipped text ends its lines with "\r\n", but a checkout may turn them
// into "\n", so line ends are not counted on. Anything else (fewer or more words, a word that is
// not hexadecimal or wider than 16 bits) gives no image.
std::optional<EepromImage> ParseEepromImageText(std::string_view text);

// Loads and parses text resource 205 or 206; no image when the resource is missing or malformed.
std::optional<EepromImage> LoadEepromImageResource(int nResourceId);
