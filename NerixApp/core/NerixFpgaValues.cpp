/*
 * Unpacks ten raw register values into one sample record, without keeping state. The array
 * position alone decides which register a value is taken for, so the list read must keep its
 * order. Several registers carry a sine half above a cosine half, and each half is widened by the
 * number format of its field.
 */
#include "NerixFpgaValues.h"

namespace {

int32_t SignExtend16(DWORD dwValue) {
    // The cut to 16 bits lets callers pass a whole register for its low half; 0xFFFE gives -2.
    return static_cast<int16_t>(static_cast<uint16_t>(dwValue & 0xFFFF));
}

// Sign and magnitude: a magnitude of `bits` bits and a sign bit.
int32_t SignMagnitude(DWORD dwValue, int iMagnitudeBits, int iSignBit) {
    const auto lMagnitude = static_cast<int32_t>(dwValue & ((1u << iMagnitudeBits) - 1));
    // With 14 magnitude bits and sign bit 15, 0x8005 gives -5 and bit 14 is ignored.
    return (dwValue >> iSignBit) & 1 ? -lMagnitude : lMagnitude;
}

} // namespace

_STRUCT_FPGAVALUES FpgaValuesFromRegisters(const std::array<DWORD, 10>& values) {
    const DWORD dwMVAL = values[0];
    const DWORD dwCNT = values[1];
    const DWORD dwPOSIT = values[2];
    const DWORD dwCNTRLG = values[3];
    const DWORD dwCNTRLO = values[4];
    const DWORD dwADC = values[5];
    const DWORD dwCADC = values[6];
    const DWORD dwZy1 = values[7];
    const DWORD dwZy2 = values[8];
    const DWORD dwCFGSSI = values[9];
    // Value-initialisation zeroes the two padding fields, which are not assigned below.
    _STRUCT_FPGAVALUES sample{};
    sample.ssCOS_ADCValue = static_cast<int16_t>(SignExtend16(dwADC));
    sample.ssSIN_ADCValue = static_cast<int16_t>(SignExtend16(dwADC >> 16));
    sample.ulMVAL = dwMVAL;
    sample.ulCNT = dwCNT;
    sample.ullPOS = dwPOSIT;
    sample.lSIN_OffsetCorrection = SignExtend16(dwCNTRLO >> 16);
    // The gain fields are unsigned 12-bit numbers, so 0xFFF gives 4095, not -1.
    sample.lSIN_GainCorrection = static_cast<int32_t>((dwCNTRLG >> 16) & 0xFFF);
    sample.lCOS_OffsetCorrection = SignExtend16(dwCNTRLO);
    sample.lCOS_GainCorrection = static_cast<int32_t>(dwCNTRLG & 0xFFF);
    sample.ulATAN_BQ = static_cast<uint32_t>(SignExtend16(dwZy2));
    sample.ulBetragsQuadrat = static_cast<uint32_t>(SignExtend16(dwZy2 >> 16));
    sample.lSIN_CorrectedADC = SignMagnitude(dwCADC >> 16, 14, 15);
    sample.lCOS_CorrectedADC = SignMagnitude(dwCADC, 14, 15);
    sample.ulATAN_PHI = static_cast<uint32_t>(SignExtend16(dwZy1));
    sample.lDPHI = SignExtend16(dwZy1 >> 16);
    sample.ulCFGSSI = dwCFGSSI;
    return sample;
}
