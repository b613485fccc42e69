#pragma once

#include <cstdint>

// The simulated IC's own view of its register file. Kept apart from the program's register map on
// purpose: a mistake on either side then shows up as a failing test instead of cancelling out.
namespace sim::icreg {

// Frame command byte, bits 7-5.
inline constexpr uint8_t kOpMask = 0xE0;
inline constexpr uint8_t kOpNop = 0x00;
inline constexpr uint8_t kOpWriteAddr = 0x80;
inline constexpr uint8_t kOpWriteData = 0xA0;
inline constexpr uint8_t kOpReadAddr = 0xC0;
inline constexpr uint8_t kOpReadData = 0xE0;
// Bits 4-0: 0 reaches every IC, 0x10 | address one IC. A field with bit 4 clear but other bits set
// (possible in a raw 16-bit frame) is taken as unaddressed: the address decoder only looks at bit 4.
inline constexpr uint8_t kSlaveMask = 0x1F;
inline constexpr uint8_t kSlaveAddressed = 0x10;

// Byte addresses.
inline constexpr uint8_t MVAL = 0x00;
inline constexpr uint8_t CNT = 0x04;
inline constexpr uint8_t STAT = 0x08;
inline constexpr uint8_t IDREV = 0x0B; // chip ID in the upper nibble, revision in the lower
inline constexpr uint8_t CFG1 = 0x0C;
inline constexpr uint8_t CFG2 = 0x10;
inline constexpr uint8_t CFG3 = 0x14;
inline constexpr uint8_t CFG4 = 0x18;
inline constexpr uint8_t CNTRLG = 0x1C;
inline constexpr uint8_t CNTRLO = 0x20;
inline constexpr uint8_t PRE_ST = 0x24;
inline constexpr uint8_t PRE_MT = 0x28;
inline constexpr uint8_t CFGIUW = 0x2E;
inline constexpr uint8_t CFGSSI = 0x30;
inline constexpr uint8_t CFGLDR = 0x34;
inline constexpr uint8_t CFGLDR2 = 0x38;
inline constexpr uint8_t MANUFAC = 0x3C;
inline constexpr uint8_t EEPDAT = 0x48;
inline constexpr uint8_t EEPSTAT = 0x4A; // read side of EEPADR/EEPOPC
inline constexpr uint8_t EEPADR = 0x4A;
inline constexpr uint8_t EEPOPC = 0x4B;
inline constexpr uint8_t CFGTM = 0x4C;
inline constexpr uint8_t CMD = 0x50;
inline constexpr uint8_t TSTCMD = 0x52;
inline constexpr uint8_t CFGEEP = 0x54;
inline constexpr uint8_t ABG3 = 0x68;
inline constexpr uint8_t ABG2 = 0x6C;
inline constexpr uint8_t ABG1 = 0x70;
inline constexpr uint8_t ABG0 = 0x74;
inline constexpr uint8_t POSIT = 0x80;
inline constexpr uint8_t ADC = 0x84;
inline constexpr uint8_t CADC = 0x88;
inline constexpr uint8_t ZY1 = 0x8C;
inline constexpr uint8_t ZY2 = 0x90;
inline constexpr uint8_t KORRSC = 0x94;
inline constexpr uint8_t KORR360 = 0x98;
inline constexpr uint8_t LDROUT = 0x9C;
inline constexpr uint8_t BANK = 0xFF;

// With the bank register at 1, coefficient register i (16 bits) sits at base + 2i, i = 0..9.
inline constexpr uint8_t kCoeff360Base = 0x40;
inline constexpr uint8_t kCoeffScBase = 0x60;
inline constexpr int kCoeffRegisters = 10;

inline constexpr uint8_t kChipId = 4;

// CMD codes.
inline constexpr uint8_t RESCNT = 0x01;
inline constexpr uint8_t RESCTL = 0x02;
inline constexpr uint8_t CLRZ = 0x04;
inline constexpr uint8_t RESIC = 0x08;
inline constexpr uint8_t WCFG = 0x10;
inline constexpr uint8_t SETHWA = 0x20;
inline constexpr uint8_t TRGCAL = 0x40;

// EEPROM opcodes (written to EEPOPC) and the busy flag of EEPSTAT.
inline constexpr uint8_t kEepProgram = 1;
inline constexpr uint8_t kEepRead = 2;
inline constexpr uint8_t kEepPrepare = 4;
inline constexpr uint16_t kEepStatBusy = 0x0001;
inline constexpr uint16_t kEepValidMarker = 0x134A;

// CFGTM codes. The write-enable code is the 6-bit value of bits 10-15 that lets EEPROM operations
// (and, under the strict policy, register writes) through; the test-mode code is the 4-bit value of
// bits 12-15 that puts the IC into test mode. They were chosen so that the write-enable code does not
// contain the test-mode code in its upper four bits: enabling writes never enters test mode.
// The program keeps the same values in its register map.
inline constexpr uint16_t kCfgtmWriteEnableCode = 0x2D; // CFGTM bits 10-15 = 0b101101 (0xB400)
inline constexpr uint16_t kCfgtmTestModeCode = 0x5;     // CFGTM bits 12-15 = 0b0101 (0x5000)
inline constexpr int kCfgtmWriteEnableShift = 10;
inline constexpr int kCfgtmTestModeShift = 12;

// STAT bits.
inline constexpr uint16_t EVLOW = 1u << 0;
inline constexpr uint16_t ECADC = 1u << 1;
inline constexpr uint16_t ESADC = 1u << 2;
inline constexpr uint16_t EFAST = 1u << 3;
inline constexpr uint16_t EABZ = 1u << 4;
inline constexpr uint16_t ECGAIN = 1u << 5;
inline constexpr uint16_t ESGAIN = 1u << 6;
inline constexpr uint16_t ECOFF = 1u << 7;
inline constexpr uint16_t ESOFF = 1u << 8;
inline constexpr uint16_t TRGPIN = 1u << 9;
inline constexpr uint16_t TRGTIM = 1u << 10;
inline constexpr uint16_t TRGZ = 1u << 11;
inline constexpr uint16_t TRGOVL = 1u << 12;
inline constexpr uint16_t ZSTAT = 1u << 13;
inline constexpr uint16_t EKOVL = 1u << 15;

} // namespace sim::icreg
