#pragma once

// The IC's register and EEPROM map as the program uses it: register addresses and widths, the
// identity and command fields, the EEPROM access registers and opcodes, the EEPROM areas, the
// validity marker, the production word and the custom base interpolation rate.
#include "d2xx/WinTypes.h"

#include <array>

// Register byte addresses.
enum : BYTE {
    REG_MVAL = 0x00,
    REG_CNT = 0x04,
    REG_STAT = 0x08,
    REG_IDREV = 0x0A, // as the map names it; the program takes the identity from the read at 0x08
    REG_CFG1 = 0x0C,
    REG_CFG2 = 0x10,
    REG_CFG3 = 0x14,
    REG_CFG4 = 0x18,
    REG_CNTRLG = 0x1C,
    REG_CNTRLO = 0x20,
    REG_PRE_ST = 0x24,
    REG_PRE_MT = 0x28,
    REG_CFGIUW = 0x2E,
    REG_CFGSSI = 0x30,
    REG_CFGLDR = 0x34,
    REG_CFGLDR2 = 0x38,
    REG_MANUFAC = 0x3C,
    REG_EEPROM = 0x48, // combined access word: EEPDAT, EEPADR, EEPOPC
    REG_EEPDAT = 0x48,
    REG_EEPSTAT = 0x4A,
    REG_EEPADR = 0x4A,
    REG_EEPOPC = 0x4B,
    REG_CFGTM = 0x4C,
    REG_CMD = 0x50,
    REG_TSTCMD = 0x52,
    REG_CFGEEP = 0x54,
    REG_ABG3 = 0x68,
    REG_ABG2 = 0x6C,
    REG_ABG1 = 0x70,
    REG_ABG0 = 0x74,
    REG_POSIT = 0x80,
    REG_ADC = 0x84,
    REG_CADC = 0x88,
    REG_ZY1 = 0x8C,
    REG_ZY2 = 0x90,
    REG_KORRSC = 0x94,
    REG_KORR360 = 0x98,
    REG_LDROUT = 0x9C,
    // Bank register: 1 shows the coefficient registers, 0 the normal map.
    REG_BANK = 0xFF,
    REG_COEFF_360 = 0x40, // 360 coefficient register i at 0x40 + 2i (bank 1)
    REG_COEFF_SC = 0x60,  // SC coefficient register i at 0x60 + 2i (bank 1)
};

enum NerixRegAccess : BYTE { REG_ACCESS_R = 1, REG_ACCESS_W = 2, REG_ACCESS_RW = 3 };

struct NerixRegisterInfo {
    BYTE byAddress;
    const char* pszName;
    BYTE byWidth; // bits
    BYTE byAccess;
};

inline constexpr std::array<NerixRegisterInfo, 38> g_NerixRegisters = {{
    {REG_MVAL, "MVAL", 32, REG_ACCESS_R},        {REG_CNT, "CNT", 32, REG_ACCESS_R},
    {REG_STAT, "STAT", 16, REG_ACCESS_R},        {REG_IDREV, "ID/REV", 8, REG_ACCESS_R},
    {REG_CFG1, "CFG1", 32, REG_ACCESS_RW},       {REG_CFG2, "CFG2", 32, REG_ACCESS_RW},
    {REG_CFG3, "CFG3", 32, REG_ACCESS_RW},       {REG_CFG4, "CFG4", 32, REG_ACCESS_RW},
    {REG_CNTRLG, "CNTRLG", 32, REG_ACCESS_RW},   {REG_CNTRLO, "CNTRLO", 32, REG_ACCESS_RW},
    {REG_PRE_ST, "PRE_ST", 32, REG_ACCESS_RW},   {REG_PRE_MT, "PRE_MT", 16, REG_ACCESS_RW},
    {REG_CFGIUW, "CFGIUW", 16, REG_ACCESS_RW},   {REG_CFGSSI, "CFGSSI", 32, REG_ACCESS_RW},
    {REG_CFGLDR, "CFGLDR", 32, REG_ACCESS_RW},   {REG_CFGLDR2, "CFGLDR2", 32, REG_ACCESS_RW},
    {REG_MANUFAC, "MANUFAC", 32, REG_ACCESS_RW}, {REG_EEPROM, "EEPROM", 32, REG_ACCESS_RW},
    {REG_EEPDAT, "EEPDAT", 16, REG_ACCESS_RW},   {REG_EEPSTAT, "EEPSTAT", 16, REG_ACCESS_R},
    {REG_EEPADR, "EEPADR", 8, REG_ACCESS_W},     {REG_EEPOPC, "EEPOPC", 8, REG_ACCESS_W},
    {REG_CFGTM, "CFGTM", 32, REG_ACCESS_RW},     {REG_CMD, "CMD", 8, REG_ACCESS_W},
    {REG_TSTCMD, "TSTCMD", 8, REG_ACCESS_W},     {REG_CFGEEP, "CFGEEP", 32, REG_ACCESS_RW},
    {REG_ABG3, "ABG 3", 16, REG_ACCESS_RW},      {REG_ABG2, "ABG 2", 32, REG_ACCESS_RW},
    {REG_ABG1, "ABG 1", 16, REG_ACCESS_RW},      {REG_ABG0, "ABG 0", 32, REG_ACCESS_RW},
    {REG_POSIT, "POSIT", 32, REG_ACCESS_R},      {REG_ADC, "ADC", 32, REG_ACCESS_R},
    {REG_CADC, "CADC", 32, REG_ACCESS_R},        {REG_ZY1, "Zy1", 32, REG_ACCESS_R},
    {REG_ZY2, "Zy2", 32, REG_ACCESS_R},          {REG_KORRSC, "KorrSC", 32, REG_ACCESS_R},
    {REG_KORR360, "Korr360", 32, REG_ACCESS_R},  {REG_LDROUT, "LDROUT", 32, REG_ACCESS_R},
}};

// The first entry of the map for an address (EEPROM/EEPDAT and EEPSTAT/EEPADR share theirs), or
// nullptr.
const NerixRegisterInfo* FindNerixRegister(BYTE byAddress);

// Identity and status: one 32-bit read at REG_STAT.
enum : DWORD {
    ID_STAT_MASK = 0x0000FFFF,
    ID_REVISION_MASK = 0x0F000000,
    ID_CHIP_MASK = 0xF0000000,
    ID_CHIP_PRESENT = 0x40000000, // chip ID 4
};

// IC variants as the application keeps them (m_iICVariant).
enum : int { IC_VARIANT_UNKNOWN = 0, IC_VARIANT_NERIX = 1, IC_VARIANT_CALVO = 2 };

struct NerixIdentity {
    BYTE byChipId;
    BYTE byRevision;
    BOOL bPresent; // chip ID 4
    int iVariant;  // IC_VARIANT_*
    WORD wStat;
};

NerixIdentity DecodeIdentity(DWORD dwIdStat);
// 0 unknown, 1 Nerix (revision 1 or 2), 2 Calvo (revision 3 and above).
int VariantFromRevision(int iRevision);

// STAT bits (status lamps).
enum : WORD {
    STAT_EVLOW = 1u << 0,
    STAT_ECADC = 1u << 1,
    STAT_ESADC = 1u << 2,
    STAT_EFAST = 1u << 3,
    STAT_EABZ = 1u << 4,
    STAT_ECGAIN = 1u << 5,
    STAT_ESGAIN = 1u << 6,
    STAT_ECOFF = 1u << 7,
    STAT_ESOFF = 1u << 8,
    STAT_TRGPIN = 1u << 9,
    STAT_TRGTIM = 1u << 10,
    STAT_TRGZ = 1u << 11,
    STAT_TRGOVL = 1u << 12,
    STAT_ZSTAT = 1u << 13,
    STAT_EKOVL = 1u << 15,
};

// Command register codes (one 8-bit write to REG_CMD).
enum : BYTE {
    CMD_RESCNT = 0x01,
    CMD_RESCTL = 0x02,
    CMD_CLRZ = 0x04,
    CMD_RESIC = 0x08,
    CMD_WCFG = 0x10,
    CMD_SETHWA = 0x20,
    CMD_TRGCAL = 0x40,
};

// EEPROM opcodes (EEPOPC).
enum : BYTE {
    EEP_OPC_WRITE = 1,
    EEP_OPC_READ = 2,
    EEP_OPC_PREPARE = 4,
};

// The 16-bit write at REG_EEPADR: address in the low byte, opcode in the high byte.
WORD EepCommandWord(BYTE byAddress, BYTE byOpcode);
// The 32-bit write at REG_EEPROM: data in bits 0-15, address 16-23, opcode 24-31.
DWORD EepAccessWord(BYTE byAddress, BYTE byOpcode, WORD wData);

// CFGTM codes. The values are the IC's; the simulated IC keeps the same ones.
enum : WORD {
    CFGTM_WRITE_ENABLE_CODE = 0x2D, // 6 bits, CFGTM bits 10-15
    CFGTM_WRITE_ENABLE_MASK = 0xFC00,
    CFGTM_TEST_MODE_CODE = 0x5, // 4 bits, CFGTM bits 12-15
    CFGTM_TEST_MODE_MASK = 0xF000,
};
// Bits 10-15 replaced by the write-enable code, bits 0-9 kept.
WORD CfgtmWithWriteEnable(WORD wBase);
// Bits 10-15 cleared.
WORD CfgtmWithoutWriteEnable(WORD wBase);
// Bits 12-15 replaced by the test-mode code, bits 0-11 kept.
WORD CfgtmWithTestMode(WORD wBase);

// EEPROM layout.
enum : WORD {
    EEP_WORDS = 256,
    EEP_VALID_MARKER = 0x134A,
    EEP_WORD_VALID_ALL = 0x00,
    EEP_WORD_VALID_SC = 0x01,
    EEP_WORD_VALID_360 = 0x02,
    EEP_WORD_PRODUCTION = 0x04,
    EEP_WORD_COEFF_360 = 0xA0,
    EEP_WORD_COEFF_SC = 0xB0,
    EEP_COEFF_WORDS = 8,
    EEP_WORD_IRATE_LOW = 0xEF,
    EEP_WORD_IRATE_HIGH = 0xF3,
    EEP_IRATE_LOW_DEFAULT = 0x8000,
    EEP_IRATE_HIGH_DEFAULT = 0x2000,
    EEP_ADJUST_FIRST = 0x34,
    EEP_ADJUST_LAST = 0x3B,
};

struct NerixEepromArea {
    WORD wFirst;
    WORD wLast;
    unsigned nStringId;  // the name under which the program offers the area
    const char* pszText; // the English text of that string
};

// In the order of strings 532 to 540 (the EEPROM page's import menu).
inline constexpr std::array<NerixEepromArea, 9> g_NerixEepromAreas = {{
    {0x00, 0xFF, 532, "all areas [0x00...0xFF]"},
    {0x00, 0x0D, 533, "main register [0x00...0x0D]"},
    {0x0E, 0x1F, 534, "additional register [0x0E...0x1F]"},
    {0x20, 0x33, 535, "unused area [0x20...0x33]"},
    {0x34, 0x3B, 536, "adjust [0x34...0x3B]"},
    {0x3C, 0x9F, 537, "unused area [0x3C...0x9F]"},
    {0xA0, 0xAF, 538, "coefficients 360 [0xA0...0xAF]"},
    {0xB0, 0xBF, 539, "coefficients SC [0xB0...0xBF]"},
    {0xE0, 0xFF, 540, "Zy table [0xE0...0xFF]"},
}};

// The EEPROM word that mirrors register bytes 2w and 2w + 1 (configuration words only).
inline constexpr BYTE EepWordOfRegister(BYTE byAddress) {
    return static_cast<BYTE>(byAddress / 2);
}
// An adjust-area word of 0xFFFF makes the EEPROM writer ask before writing it.
inline constexpr bool IsAdjustWord(int iWord) {
    return iWord >= EEP_ADJUST_FIRST && iWord <= EEP_ADJUST_LAST;
}

// Production word (EEPROM word 4): product type in bits 13-15, serial number in bits 0-12. Values
// beyond their fields are cut to them, so a large serial cannot change the product type.
WORD PackProductionWord(int iProductType, int iSerial);
int ProductionType(WORD wProduction);
int ProductionSerial(WORD wProduction);

// Custom base interpolation rate, a 14-bit number: word 0xF3 bits 12-15 as its top four bits, word
// 0xEF bits 6-15 as its low ten.
int CustomBaseRate(WORD wWordEF, WORD wWordF3);
// The rate the program assumes when word 0xEF cannot be read: 2560.
int DefaultCustomBaseRate();
