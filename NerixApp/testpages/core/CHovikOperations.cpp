/*
 * Performs single device accesses through the channel objects that g_Modell holds. The channel-A
 * calls test IsOnline before touching the pointer, while the channel-B calls test the pointer
 * itself, since that channel can be absent. Status 0 means success, and the reads fill their
 * output only then, so a caller's old value survives a failure. The one piece of state kept here
 * is the chip-select level the Toggle drove last; the debug log is written through theApp and only
 * for the enabled kinds.
 */
#include "CHovikOperations.h"

#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"

#include <QString>

#include <atomic>
#include <ctime>

namespace {

constexpr BYTE kChannelBRegister = 0xFF;
// CFG1 to CFG4, in the order of a preset column's words: WriteColumn uses one index for both.
constexpr std::array<BYTE, 4> kCfgAddresses = {0x0C, 0x10, 0x14, 0x18};

// The level the channel-B Toggle drove last; high after start, so the first press lowers it.
std::atomic<bool> g_bChipSelectBHigh{true};

} // namespace

// The number follows the text directly, so the text has to bring its own separator, such as the
// closing ": " in WriteColumn.
void CHovikOperations::LogError(const char* pszText, int iNumber) {
    if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintBlock1(std::time(nullptr), QString::asprintf("%s%d\r\n", pszText, iNumber));
    }
}

void CHovikOperations::LogNote(const char* pszText) {
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(std::time(nullptr), QString::fromLatin1(pszText));
    }
}

// Reads 32 bits whatever the row's width and lets the shift bring the field down: for ID/REV
// (shift 24) a read of 0x12345678 gives 0x12. The row's ulMask is not applied here.
DWORD CHovikOperations::ReadRegister(const RegisterDescriptor& row, DWORD& dwValue) {
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    DWORD dwRead = 0;
    const DWORD dwStatus = g_Modell.m_pSpiChannelA->ReadRegister32(
        row.ucAddress, &dwRead, g_Modell.ReadSlave(), g_Modell.m_byReadDelay);
    if (dwStatus == 0) {
        dwValue = dwRead >> row.ulShift;
    }
    return dwStatus;
}

DWORD CHovikOperations::WriteRegister(const RegisterDescriptor& row, DWORD dwValue) {
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    CVelcor& channel = *g_Modell.m_pSpiChannelA;
    const BYTE bySlave = g_Modell.WriteSlave();
    // The width selects the transfer, and the cast drops the bits above it: 0x12345 for a 16-bit
    // row is sent as 0x2345. ulShift plays no part in a write.
    switch (row.ucBitWidth) {
    case 32:
        return channel.WriteRegister32(row.ucAddress, dwValue, bySlave);
    case 16:
        return channel.WriteRegister16(row.ucAddress, static_cast<WORD>(dwValue), bySlave);
    default:
        return channel.WriteRegister8(row.ucAddress, static_cast<BYTE>(dwValue), bySlave);
    }
}

// For 0x12345678 the frames are 0x1234, then 0x5678. The second is sent only if the first
// succeeded, and dwIn changes only when both did.
DWORD CHovikOperations::SpiReadWrite16(DWORD dwOut, DWORD& dwIn) {
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    WORD wHigh = 0;
    WORD wLow = 0;
    DWORD dwStatus = g_Modell.m_pSpiChannelA->SPIAccess(static_cast<WORD>(dwOut >> 16), &wHigh);
    if (dwStatus == 0) {
        dwStatus = g_Modell.m_pSpiChannelA->SPIAccess(static_cast<WORD>(dwOut), &wLow);
    }
    if (dwStatus == 0) {
        // wHigh is widened first so that the shift works on an unsigned 32-bit value: 0xABCD and
        // 0x1234 give 0xABCD1234.
        dwIn = DWORD{wHigh} << 16 | wLow;
    }
    return dwStatus;
}

DWORD CHovikOperations::ReadChannelB(const RegisterDescriptor& row, DWORD& dwValue) {
    // Two tests with two status codes let the caller tell an offline model from a missing channel
    // B; offline is reported first.
    if (g_Modell.m_bOffline != 0) {
        return NERIX_ERR_NO_ADAPTER;
    }
    if (g_Modell.m_pSpiChannelB == nullptr) {
        return NERIX_ERR_NO_CHANNEL_B;
    }
    // One address lower for each whole byte of shift: 0x4A with shift 8 is read at 0x49, while a
    // row with shift 0 keeps its address.
    const auto byAddress = static_cast<BYTE>(row.ucAddress - row.ulShift / 8);
    DWORD dwRead = 0;
    const DWORD dwStatus = g_Modell.m_pSpiChannelB->ReadRegister32(byAddress, &dwRead, g_Modell.ReadSlave(),
                                                                   g_Modell.m_byReadDelay);
    if (dwStatus == 0) {
        dwValue = dwRead >> row.ulShift;
    }
    return dwStatus;
}

DWORD CHovikOperations::WriteChannelBMode(BYTE byCode) {
    return WriteOutputChannelB(kChannelBRegister, byCode, 0, 0);
}

// Leaves g_bChipSelectBHigh alone, so a later Toggle flips the level the last Toggle drove, not
// the one set here.
void CHovikOperations::LowerChipSelectB() {
    if (g_Modell.m_pSpiChannelB != nullptr) {
        g_Modell.m_pSpiChannelB->ToggleChipSelect(0);
    }
}

void CHovikOperations::ToggleChipSelectB() {
    // Load and store are separate steps, which suffices while one thread toggles. The level flips
    // and the note is logged even without a channel B.
    const bool bHigh = !g_bChipSelectBHigh.load();
    g_bChipSelectBHigh = bHigh;
    if (g_Modell.m_pSpiChannelB != nullptr) {
        g_Modell.m_pSpiChannelB->ToggleChipSelect(bHigh ? 1 : 0);
    }
    LogNote("Toggle execute\r\n");
}

bool CHovikOperations::ChipSelectBHigh() {
    return g_bChipSelectBHigh;
}

void CHovikOperations::Command(BYTE byCommand, const char* pszName) {
    if (g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, byCommand, g_Modell.WriteSlave());
    }
    // The note is written offline too, so it records the request and not that the IC received it.
    // The temporary byte array lives until LogNote returns, which keeps constData valid.
    LogNote(QString::asprintf("CMD %s execute\r\n", pszName).toLatin1().constData());
}

DWORD CHovikOperations::WriteColumn(const CNerixDoc& doc, int iColumn) {
    const auto& column = doc.m_CfgPresets.at(static_cast<std::size_t>(iColumn));
    for (std::size_t i = 0; i < kCfgAddresses.size(); ++i) {
        // The connection is tested again for each register, so going offline midway ends the loop
        // with NERIX_ERR_NO_ADAPTER.
        const DWORD dwStatus =
            g_Modell.IsOnline()
                ? g_Modell.m_pSpiChannelA->WriteRegister32(kCfgAddresses[i], column[i], g_Modell.WriteSlave())
                : DWORD{NERIX_ERR_NO_ADAPTER};
        // Registers written before the failure keep their new values; nothing is rolled back. The
        // log counts columns from 1, so column 0 appears as Config1Write.
        if (dwStatus != 0) {
            LogError(
                QString::asprintf("Error CConfigPageHovikDlg::OnBnClickedButtonConfig%dWrite -> dwStatus: ",
                                  iColumn + 1)
                    .toLatin1()
                    .constData(),
                static_cast<int>(dwStatus));
            return dwStatus;
        }
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        QString strText;
        for (std::size_t i = 0; i < column.size(); ++i) {
            strText += QString::asprintf("Write CFG%d: %x\r\n", static_cast<int>(i) + 1, column[i]);
        }
        theApp.PrintBlock2(std::time(nullptr), strText);
    }
    return 0;
}
