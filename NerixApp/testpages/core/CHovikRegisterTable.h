#pragma once

#include "d2xx/WinTypes.h"

#include <span>

// One row of the maker page's register lists.
struct RegisterDescriptor {
    BYTE ucAddress; // 0xFF: the row stands for no register
    const char* szName;
    BYTE ucBitWidth; // 8, 16 or 32
    BOOL bReadable;
    BOOL bWritable;
    BOOL bSPI16;   // the raw two-frame SPI access is offered
    DWORD ulMask;  // largest value the data field accepts
    DWORD ulShift; // right shift of the 32-bit value read before it is shown
};

// The register lists of the maker page: the full list in adjust mode, the one without the maker
// and adjust registers otherwise, and the three output modes of the board's channel B.
class CHovikRegisterTable {
public:
    static constexpr BYTE kNoAddress = 0xFF;
    static constexpr BYTE kChbOutAbz = 0x50;

    static std::span<const RegisterDescriptor> Registers(bool bAdjustMode);
    static std::span<const RegisterDescriptor> ChannelB();
    // The output-mode code of a channel-B row (ABZ for a row out of range).
    static BYTE ChannelBCode(int iRow);
};
