/*
 * Holds the register lists as compile-time tables and hands out views of them. The normal list is
 * derived from the adjust list by row position, and the channel-B codes are derived from row
 * position too, so the order of the rows carries meaning. The arrays are static, so the spans and
 * pointers to their rows stay valid for the whole run.
 */
#include "CHovikRegisterTable.h"

#include <array>

namespace {

constexpr DWORD k8 = 0xFF;
constexpr DWORD k16 = 0xFFFF;
constexpr DWORD k32 = 0xFFFFFFFF;

// The identity and revision sit in the top byte of the 32-bit read at STAT's address, where the
// device model reads them; a read at 0x0A would shift the revision out of the shown byte.
constexpr BYTE kIdentityAddress = 0x08;

// Rows may share an address and differ in width, direction or shift: 0x4A is EEPSTAT when read
// (shift 8) and EEPADR when written. Inserting or moving a row shifts the indices MakeNormal
// skips.
constexpr std::array<RegisterDescriptor, 39> kAdjust = {{
    {0x00, "MVAL", 32, 1, 0, 0, k32, 0},
    {0x04, "CNT", 32, 1, 0, 0, k32, 0},
    {0x08, "STAT", 16, 1, 0, 0, k16, 0},
    {kIdentityAddress, "ID/REV", 8, 1, 0, 0, k8, 24},
    {0x0C, "CFG1", 32, 1, 1, 0, k32, 0},
    {0x10, "CFG2", 32, 1, 1, 0, k32, 0},
    {0x14, "CFG3", 32, 1, 1, 0, k32, 0},
    {0x18, "CFG4", 32, 1, 1, 0, k32, 0},
    {0x1C, "CNTRLG", 32, 1, 1, 0, k32, 0},
    {0x20, "CNTRLO", 32, 1, 1, 0, k32, 0},
    {0x24, "PRE_ST", 32, 1, 1, 0, k32, 0},
    {0x28, "PRE_MT", 16, 1, 1, 0, k16, 0},
    {0x2E, "CFGIUW", 16, 1, 1, 0, k16, 0},
    {0x30, "CFGSSI", 32, 1, 1, 0, k32, 0},
    {0x34, "CFGLDR", 32, 1, 1, 0, k32, 0},
    {0x38, "CFGLDR2", 32, 1, 1, 0, k32, 0},
    {0x3C, "MANUFAC", 32, 1, 1, 0, k32, 0},
    {0x48, "EEPROM", 32, 1, 1, 0, k32, 0},
    {0x48, "EEPDAT", 16, 1, 1, 0, k16, 0},
    {0x4A, "EEPSTAT", 16, 1, 0, 0, k16, 8},
    {0x4A, "EEPADR", 8, 0, 1, 0, k8, 0},
    {0x4B, "EEPOPC", 8, 0, 1, 0, k8, 0},
    {0x4C, "CFGTM", 32, 1, 1, 0, k32, 0},
    {0x50, "CMD", 8, 0, 1, 0, k8, 0},
    {0x52, "TSTCMD", 8, 0, 1, 0, k8, 0},
    {0x54, "CFGEEP", 32, 1, 1, 0, k32, 0},
    {0x80, "POSIT", 32, 1, 0, 0, k32, 0},
    {0x84, "ADC", 32, 1, 0, 0, k32, 0},
    {0x88, "CADC", 32, 1, 0, 0, k32, 0},
    {0x8C, "Zy1", 32, 1, 0, 0, k32, 0},
    {0x90, "Zy2", 32, 1, 0, 0, k32, 0},
    {0x68, "ABG 3", 16, 1, 1, 0, k16, 0},
    {0x6C, "ABG 2", 32, 1, 1, 0, k32, 0},
    {0x70, "ABG 1", 16, 1, 1, 0, k16, 0},
    {0x74, "ABG 0", 32, 1, 1, 0, k32, 0},
    {0x94, "KorrSC", 32, 1, 0, 0, k32, 0},
    {0x98, "Korr360", 32, 1, 0, 0, k32, 0},
    {0x9C, "LDROUT", 32, 1, 0, 0, k32, 0},
    {CHovikRegisterTable::kNoAddress, "2xSPI  ", 32, 0, 0, 1, k32, 0},
}};

// The adjust list without MANUFAC, TSTCMD and ABG 2 to ABG 0, in the same order.
constexpr std::array<RegisterDescriptor, 34> MakeNormal() {
    // The size is 39 rows less the 5 skipped. Skipping fewer would index past the end, which a
    // constant expression rejects at compile time; skipping more would leave zeroed rows with a
    // null name at the end.
    std::array<RegisterDescriptor, 34> rows{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kAdjust.size(); ++i) {
        // Positions in kAdjust: 16 MANUFAC, 24 TSTCMD, 32 to 34 ABG 2, ABG 1 and ABG 0. ABG 3 at
        // 31 stays in the list.
        if (i == 16 || i == 24 || i == 32 || i == 33 || i == 34) {
            continue;
        }
        rows[n++] = kAdjust[i];
    }
    return rows;
}
constexpr std::array<RegisterDescriptor, 34> kNormal = MakeNormal();

// ChannelBCode adds the row index to kChbOutAbz, so this order fixes the codes: ABZ 0x50, SSI
// 0x51, SPI 0x52.
constexpr std::array<RegisterDescriptor, 3> kChannelB = {{
    {CHovikRegisterTable::kNoAddress, "ABZ", 8, 1, 1, 0, k8, 0},
    {CHovikRegisterTable::kNoAddress, "SSI", 8, 1, 1, 0, k8, 0},
    {CHovikRegisterTable::kNoAddress, "SPI", 8, 1, 1, 0, k8, 0},
}};

} // namespace

// An index belongs to one list only: 16 is MANUFAC in adjust mode and EEPROM otherwise.
std::span<const RegisterDescriptor> CHovikRegisterTable::Registers(bool bAdjustMode) {
    if (bAdjustMode) {
        return kAdjust;
    }
    return kNormal;
}

std::span<const RegisterDescriptor> CHovikRegisterTable::ChannelB() {
    return kChannelB;
}

BYTE CHovikRegisterTable::ChannelBCode(int iRow) {
    // An index of -1 or 3 falls back to row 0 and so gives 0x50.
    if (iRow < 0 || iRow >= static_cast<int>(kChannelB.size())) {
        iRow = 0;
    }
    return static_cast<BYTE>(kChbOutAbz + iRow);
}
