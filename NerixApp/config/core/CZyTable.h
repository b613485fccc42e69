#pragma once

#include "d2xx/WinTypes.h"

#include <QString>

#include <array>

// The Zy table: the 32 words the IC keeps in EEPROM words 0xE0..0xFF for a base interpolation
// rate G. Every value is a 20-bit number split into a 16-bit word and a 4-bit field; the angles
// are atan(2^-(k+1)) in units of one 64G-th of a full turn, and 64G itself is stored, so the
// base comes back out of the table.
class CZyTable {
public:
    static constexpr int kWords = 32;
    static constexpr BYTE kFirstWord = 0xE0;
    static constexpr int kMinBase = 512;
    static constexpr int kMaxBase = 4096;
    // Rows of the divider list: 1, 1/2, ..., 1/128.
    static constexpr int kDividers = 8;
    using Table = std::array<WORD, kWords>;

    static bool InRange(int iBase) { return iBase >= kMinBase && iBase <= kMaxBase; }
    // 0 when the base is divisible by 8; else the base doubled in 16 bits until it is (at most
    // eight times), the next base the user could choose.
    static int NextPossibleBase(WORD wBase);
    // The divider rates G >> 4 .. G >> 7 that are not whole numbers, as "a; b; c " (empty when all
    // are). For a base divisible by 8.
    static QString NonIntegerRates(WORD wBase);
    static Table Compute(WORD wBase);
    // The base the table stores (words 0xEF and 0xF3).
    static int BaseOf(const Table& table);
    // The text of divider row i for a base: "%d" of base >> i.
    static QString RateText(int iBase, int iRow);
};
