#pragma once

#include "d2xx/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One raw sample as the acquisition reads it and the stream file stores it: 72 bytes, little-endian,
// the 64-bit position 8-byte aligned, padding always 0.
struct _STRUCT_FPGAVALUES {
    int16_t ssCOS_ADCValue;
    int16_t ssSIN_ADCValue;
    uint32_t ulMVAL;
    uint32_t ulCNT;
    uint32_t ulPadding1;
    uint64_t ullPOS;
    int32_t lSIN_OffsetCorrection;
    int32_t lSIN_GainCorrection;
    int32_t lCOS_OffsetCorrection;
    int32_t lCOS_GainCorrection;
    uint32_t ulATAN_BQ;
    uint32_t ulBetragsQuadrat;
    int32_t lSIN_CorrectedADC;
    int32_t lCOS_CorrectedADC;
    uint32_t ulATAN_PHI;
    int32_t lDPHI;
    uint32_t ulCFGSSI;
    uint32_t ulPadding2;
};
static_assert(sizeof(_STRUCT_FPGAVALUES) == 72);
static_assert(offsetof(_STRUCT_FPGAVALUES, ullPOS) == 16);
static_assert(offsetof(_STRUCT_FPGAVALUES, lSIN_CorrectedADC) == 48);
static_assert(offsetof(_STRUCT_FPGAVALUES, ulCFGSSI) == 64);

// One computed sample: slot 0 the time stamp, slot k+1 value k of the value-descriptor list.
struct _STRUCT_FPGAVALUES_CALC {
    static constexpr int kSlots = 19;
    std::array<double, kSlots> dSlot;
};

// The ten registers one sample is read from, in list-read order.
inline constexpr std::array<BYTE, 10> g_byAcquisitionRegisters = {0x00, 0x04, 0x80, 0x1C, 0x20,
                                                                  0x84, 0x88, 0x8C, 0x90, 0x30};

// A raw sample from the ten values of one list read (in the order of g_byAcquisitionRegisters).
_STRUCT_FPGAVALUES FpgaValuesFromRegisters(const std::array<DWORD, 10>& values);
