/*
 * Builds and decodes the bit fields of the IC's registers and EEPROM words with masks and shifts.
 * The functions keep no state and do no device access, so the caller does the reads and writes.
 */
#include "NerixRegisterMap.h"

const NerixRegisterInfo* FindNerixRegister(BYTE byAddress) {
    for (const NerixRegisterInfo& info : g_NerixRegisters) {
        if (info.byAddress == byAddress) {
            return &info;
        }
    }
    return nullptr;
}

int VariantFromRevision(int iRevision) {
    if (iRevision >= 3) {
        return IC_VARIANT_CALVO;
    }
    return iRevision >= 1 ? IC_VARIANT_NERIX : IC_VARIANT_UNKNOWN;
}

NerixIdentity DecodeIdentity(DWORD dwIdStat) {
    NerixIdentity id{};
    id.byChipId = static_cast<BYTE>(dwIdStat >> 28);
    id.byRevision = static_cast<BYTE>((dwIdStat & ID_REVISION_MASK) >> 24);
    id.bPresent = (dwIdStat & ID_CHIP_MASK) == ID_CHIP_PRESENT;
    // The variant follows from the revision alone, so it can be known while bPresent is false.
    id.iVariant = VariantFromRevision(id.byRevision);
    id.wStat = static_cast<WORD>(dwIdStat & ID_STAT_MASK);
    return id;
}

WORD EepCommandWord(BYTE byAddress, BYTE byOpcode) {
    // Opcode 2 with address 0xEF gives 0x02EF.
    return static_cast<WORD>(byAddress | byOpcode << 8);
}

DWORD EepAccessWord(BYTE byAddress, BYTE byOpcode, WORD wData) {
    // Widening to DWORD before the shift keeps an opcode with its top bit set out of signed int
    // arithmetic.
    return wData | DWORD{byAddress} << 16 | DWORD{byOpcode} << 24;
}

WORD CfgtmWithWriteEnable(WORD wBase) {
    return static_cast<WORD>((wBase & ~CFGTM_WRITE_ENABLE_MASK) | CFGTM_WRITE_ENABLE_CODE << 10);
}

WORD CfgtmWithoutWriteEnable(WORD wBase) {
    return static_cast<WORD>(wBase & ~CFGTM_WRITE_ENABLE_MASK);
}

WORD CfgtmWithTestMode(WORD wBase) {
    // This field overlaps the write-enable code in bits 12-15: a base of 0xB400 becomes 0x5400,
    // which no longer holds that code.
    return static_cast<WORD>((wBase & ~CFGTM_TEST_MODE_MASK) | CFGTM_TEST_MODE_CODE << 12);
}

WORD PackProductionWord(int iProductType, int iSerial) {
    return static_cast<WORD>((iProductType & 0x7) << 13 | (iSerial & 0x1FFF));
}

int ProductionType(WORD wProduction) {
    return wProduction >> 13;
}

int ProductionSerial(WORD wProduction) {
    return wProduction & 0x1FFF;
}

int CustomBaseRate(WORD wWordEF, WORD wWordF3) {
    // With the defaults, 0x2000 gives 2 << 10 = 2048 and 0x8000 gives 512, together 2560.
    return (wWordF3 >> 12) << 10 | (wWordEF >> 6);
}

int DefaultCustomBaseRate() {
    return CustomBaseRate(EEP_IRATE_LOW_DEFAULT, EEP_IRATE_HIGH_DEFAULT);
}
