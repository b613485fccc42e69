#pragma once

#include "CHovikRegisterTable.h"

#include "d2xx/WinTypes.h"

class CNerixDoc;

// The maker page's direct IC accesses: any register by its row, the raw 16-bit SPI frames, the
// board's channel B, the IC's commands and the preset columns of CFG1 to CFG4. Every access follows
// the device model's slave rule and skips the adapter while the model is offline (status 241).
// Failures go to the debug log under the name of the page handler that asked.
//
// User-interface thread; the channel objects serialise each transfer themselves.
class CHovikOperations {
public:
    enum : BYTE {
        CMD_TRGCAL = 0x40,
        CMD_SETHWA = 0x20,
        CMD_RESIC = 0x08,
        CMD_CLRZ = 0x04,
        CMD_RESCTL = 0x02,
        CMD_RESCNT = 0x01,
    };

    // The value shown for the row (the read shifted by the row's shift); the status.
    static DWORD ReadRegister(const RegisterDescriptor& row, DWORD& dwValue);
    // The value cut to the row's width.
    static DWORD WriteRegister(const RegisterDescriptor& row, DWORD dwValue);
    // Two raw frames, the high half first; the two halves received.
    static DWORD SpiReadWrite16(DWORD dwOut, DWORD& dwIn);

    static DWORD ReadChannelB(const RegisterDescriptor& row, DWORD& dwValue);
    // The output-mode byte alone, without the follow-up bytes.
    static DWORD WriteChannelBMode(BYTE byCode);
    // Lowers the chip select of channel B before the deferred write.
    static void LowerChipSelectB();
    // Flips the level the last toggle drove (high after start) and drives it.
    static void ToggleChipSelectB();
    static bool ChipSelectBHigh();

    // One command byte to CMD; the status is not looked at.
    static void Command(BYTE byCommand, const char* pszName);

    // CFG1 to CFG4 of the preset column (0..2), stopping at the first failure.
    static DWORD WriteColumn(const CNerixDoc& doc, int iColumn);

    static void LogError(const char* pszText, int iNumber);
    static void LogNote(const char* pszText);
};
