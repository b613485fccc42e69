#include "CExpertFieldMap.h"

#include "CNerixDoc.h"
#include "CSensorParams.h"
#include "NerixRegisterMap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using R = CExpertFieldMap;
using C = CExpertFieldMap::EControl;
using K = CExpertFieldMap::ECodec;
using W = CExpertFieldMap::ECondition;

constexpr const char* kErrorItems[] = {"NONE", "ACTIVE", "STORE"};
constexpr const char* kModeItems[] = {"ABZ", "ADJUST1", "ADJUST2", "ADJUSTZ", "MC/DSP", "Calibration"};
constexpr const char* kTppItems[] = {"         1", "         2", "         4", "         8",
                                     "        16", "        32", "        64", "       128"};
constexpr const char* kDhItems[] = {"DISABLE", "1", "2", "3", "4", "5", "6", "7"};
constexpr const char* kGainItems[] = {"    1 Vss", "500 mVss", "250 mVss", "  75 mVss"};
constexpr const char* kSpeedItems[] = {"very slow", "slow", "fast", "very fast"};
constexpr const char* kEdgeItems[] = {"FALL", "RISE"};
constexpr const char* kLpItems[] = {"disabled", "    250 kHz", "       75 kHz", "       10 kHz"};
constexpr const char* kKv360Items[] = {"1", "2", "4"};
constexpr const char* kZ4Items[] = {"1 PULSE", "4 PULSE"};
constexpr const char* kZmodeItems[] = {"Increment", "Trigger", "Adjust Z", "Interval"};
constexpr const char* kZdel2Items[] = {"DISABLE", "1", "2", "3"};
constexpr const char* kAbmxItems[] = {"A/B", "B/A"};
constexpr const char* kMxshrItems[] = {"16 Bit", "18 Bit"};
constexpr const char* kVtItems[] = {"      32", "    512", "  8192", "32768"};
constexpr const char* kAmp2Items[] = {"1x AMP", "2x AMP"};
constexpr const char* kHalbItems[] = {"1x INSTA", "0,5x INSTA"};
constexpr const char* kVrItems[] = {"SINN, COSN", "internal REF"};
constexpr const char* kMtbitItems[] = {"  0 Bit", "  8 Bit", "12 Bit", "16 Bit"};
constexpr const char* kRregItems[] = {"value[00]", "value[01]", "value[10]", "value[11]"};
constexpr const char* kMsbItems[] = {"Amplification", "Attenuation"};
constexpr std::span<const char* const> kNoItems{};

constexpr std::int64_t kU32Max = 4294967295LL;

// name, label, register, lsb, width, control, codec, condition, disabled on variant 1, min, max,
// text limit, tooltip, items. Upper half first, each half in the order its group shows the fields.
const R::SFieldInfo kFields[] = {
    // CFG1 H
    {"TRI", nullptr, R::CFG1, 31, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 346, kNoItems},
    {"EKOVL", nullptr, R::CFG1, 22, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 449, kErrorItems},
    {"EOFF", nullptr, R::CFG1, 21, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 347, kErrorItems},
    {"EGAIN", nullptr, R::CFG1, 20, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 348, kErrorItems},
    {"EABZ", nullptr, R::CFG1, 19, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 350, kErrorItems},
    {"EFAST", nullptr, R::CFG1, 18, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 349, kErrorItems},
    {"EADC", nullptr, R::CFG1, 17, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 351, kErrorItems},
    {"EVLOW", nullptr, R::CFG1, 16, 1, C::Combo, K::Error, W::Always, false, 0, 2, 0, 352, kErrorItems},
    {"HLD", nullptr, R::CFG1, 23, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 354, kNoItems},
    // CFG1 L
    {"GAIN", nullptr, R::CFG1, 14, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 339, kGainItems},
    {"DH", nullptr, R::CFG1, 11, 3, C::Combo, K::Unsigned, W::Always, false, 0, 7, 0, 341, kDhItems},
    {"TPP", nullptr, R::CFG1, 8, 3, C::Combo, K::Unsigned, W::Always, false, 0, 7, 0, 345, kTppItems},
    {"MODE", nullptr, R::CFG1, 5, 3, C::Combo, K::Unsigned, W::Always, false, 0, 5, 0, 342, kModeItems},
    {"IRATE", nullptr, R::CFG1, 0, 5, C::Combo, K::Rate, W::Always, false, 0, 4096, 0, 344, kNoItems},
    {"IRDiv2", nullptr, R::CFG1, 0, 3, C::Hex, K::Abg3Div, W::Variant1, false, 0, 7, 1, 0, kNoItems},
    // CFG2 H
    {"ENA_AJ", nullptr, R::CFG2, 31, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 385, kNoItems},
    {"LP", nullptr, R::CFG2, 29, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 384, kLpItems},
    {"DISMON", nullptr, R::CFG2, 28, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 416, kNoItems},
    {"DISV0", nullptr, R::CFG2, 27, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 417, kNoItems},
    {"DISKSC", nullptr, R::CFG2, 26, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 418, kNoItems},
    {"DISK360", nullptr, R::CFG2, 25, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 419, kNoItems},
    {"TEAN", nullptr, R::CFG2, 24, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 353, kNoItems},
    {"TRGSLP", nullptr, R::CFG2, 23, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 340, kEdgeItems},
    {"PHBER", nullptr, R::CFG2, 22, 1, C::Check, K::Unsigned, W::PhaseByHand, false, 0, 1, 0, 383, kNoItems},
    {"PH", nullptr, R::CFG2, 16, 6, C::SDec, K::Unsigned, W::PhaseByHand, false, 0, 63, 2, 355, kNoItems},
    // CFG2 L
    {"ASYNC", nullptr, R::CFG2, 15, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 359, kNoItems},
    {"SYNC", nullptr, R::CFG2, 8, 7, C::Dec, K::Unsigned, W::Always, false, 0, 127, 3, 360, kNoItems},
    {"IRDiv2", nullptr, R::CFG2, 5, 3, C::Hex, K::Unsigned, W::NotVariant1, true, 0, 7, 1, 0, kNoItems},
    {"OFFSCTL", nullptr, R::CFG2, 3, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 356, kSpeedItems},
    {"GAINCTL", nullptr, R::CFG2, 1, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 357, kSpeedItems},
    {"DISCTL", nullptr, R::CFG2, 0, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 358, kNoItems},
    // CFG3 H
    {"SE_VR_int", nullptr, R::CFG3, 30, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 426, kVrItems},
    {"SE_halb", nullptr, R::CFG3, 29, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 425, kHalbItems},
    {"SE_amp2", nullptr, R::CFG3, 28, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 424, kAmp2Items},
    {"VT", nullptr, R::CFG3, 24, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 361, kVtItems},
    {"TIMER", nullptr, R::CFG3, 16, 8, C::Dec, K::Unsigned, W::Always, false, 0, 255, 3, 362, kNoItems},
    // CFG3 L
    {"MXSHR", nullptr, R::CFG3, 15, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 421, kMxshrItems},
    {"PHRENA", nullptr, R::CFG3, 14, 1, C::Check, K::Unsigned, W::Always, true, 0, 1, 0, 468, kNoItems},
    {"ABMX", nullptr, R::CFG3, 13, 1, C::Combo, K::Unsigned, W::Always, true, 0, 1, 0, 469, kAbmxItems},
    {"PHIOUTZ", nullptr, R::CFG3, 12, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 387, kNoItems},
    {"ZDEL2", nullptr, R::CFG3, 10, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 420, kZdel2Items},
    {"ZDEL", nullptr, R::CFG3, 9, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 390, kNoItems},
    {"DISZ", nullptr, R::CFG3, 8, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 389, kNoItems},
    {"ZMODE", nullptr, R::CFG3, 6, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 388, kZmodeItems},
    {"Z4", nullptr, R::CFG3, 5, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 343, kZ4Items},
    {"SpkTol", nullptr, R::CFG3, 2, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 0, kNoItems},
    {"KV360", nullptr, R::CFG3, 0, 2, C::Combo, K::Unsigned, W::Always, false, 0, 2, 0, 0, kKv360Items},
    // CFG4
    {"ZZahl", nullptr, R::CFG4, 16, 13, C::Dec, K::Unsigned, W::Always, false, 0, 8191, 4, 427, kNoItems},
    {"ZPOS2", nullptr, R::CFG4, 0, 16, C::Dec, K::Unsigned, W::Always, false, 0, 65535, 5, 413, kNoItems},
    // CFGSSI H
    {"SSI20", nullptr, R::CFGSSI, 29, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 402, kNoItems},
    {"RING", nullptr, R::CFGSSI, 28, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 401, kNoItems},
    {"SSITO", nullptr, R::CFGSSI, 16, 12, C::Dec, K::Unsigned, W::Always, false, 0, 4095, 4, 400, kNoItems},
    // CFGSSI L
    {"MTBIT", nullptr, R::CFGSSI, 14, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 399, kMtbitItems},
    {"GRAY", nullptr, R::CFGSSI, 13, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 398, kNoItems},
    {"STBIT", nullptr, R::CFGSSI, 8, 5, C::Dec, K::Unsigned, W::Always, false, 8, 30, 2, 397, kNoItems},
    // PRE_ST (both halves in the upper slot)
    {"PRE_ST", nullptr, R::PRE_ST, 0, 32, C::Dec, K::Unsigned, W::Always, false, 0, kU32Max, 10, 404,
     kNoItems},
    // PRE_MT
    {"PRE_MT", nullptr, R::PRE_MT, 0, 16, C::SDec, K::Signed, W::Always, false, -32768, 65535, 6, 415,
     kNoItems},
    // CFGIUW
    {"LD_DEL", nullptr, R::CFGIUW, 11, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 433, kNoItems},
    {"ENA_REGA", nullptr, R::CFGIUW, 10, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 432, kNoItems},
    {"R_REG", nullptr, R::CFGIUW, 8, 2, C::Combo, K::Unsigned, W::Always, false, 0, 3, 0, 431, kRregItems},
    {"CMP_OPR", nullptr, R::CFGIUW, 7, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 430, kNoItems},
    {"ENA_OPLD", nullptr, R::CFGIUW, 6, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 429, kNoItems},
    {"ENA_REGD", nullptr, R::CFGIUW, 5, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 428, kNoItems},
    // CFGLDR H
    {"ENA", nullptr, R::CFGLDR, 31, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 441, kNoItems},
    {"INV", nullptr, R::CFGLDR, 30, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 440, kNoItems},
    {"CONT", nullptr, R::CFGLDR, 29, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 439, kNoItems},
    {"DC", nullptr, R::CFGLDR, 28, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 438, kNoItems},
    {"MUX", nullptr, R::CFGLDR, 27, 1, C::Check, K::Unsigned, W::Always, false, 0, 1, 0, 437, kNoItems},
    {"D", "D-share", R::CFGLDR, 20, 7, C::Dec, K::Unsigned, W::Always, false, 0, 127, 3, 436, kNoItems},
    // CFGLDR L (OFFS straddles the halves; the lower group shows it)
    {"OFFS", nullptr, R::CFGLDR, 12, 8, C::SDec, K::Signed, W::Always, false, -128, 127, 4, 435, kNoItems},
    {"W", nullptr, R::CFGLDR, 0, 12, C::Dec, K::Unsigned, W::Always, false, 0, 4095, 4, 434, kNoItems},
    // CFGLDR2 H
    {"MAX", nullptr, R::CFGLDR2, 24, 8, C::SDec, K::Unsigned, W::Always, false, 0, 255, 3, 446, kNoItems},
    {"MSB", nullptr, R::CFGLDR2, 23, 1, C::Combo, K::Unsigned, W::Always, false, 0, 1, 0, 445, kMsbItems},
    {"Factor", nullptr, R::CFGLDR2, 16, 7, C::Combo, K::GainFactor, W::Always, false, 0, 6, 0, 444, kNoItems},
    // CFGLDR2 L
    {"I", "I-share", R::CFGLDR2, 8, 8, C::SDec, K::Unsigned, W::Always, false, 0, 255, 3, 443, kNoItems},
    {"P", "P-share", R::CFGLDR2, 0, 8, C::SDec, K::Unsigned, W::Always, false, 0, 255, 3, 442, kNoItems},
};

constexpr double kPhaseStepNarrow = 0.156;
constexpr double kPhaseStepWide = 0.313;
constexpr int kPhaseSignBit = 32;
constexpr std::uint32_t kErrorStoreOffset = 8;
constexpr WORD kCfg4HighKept = 0xE000;
constexpr WORD kSsiLowMinimum = 0x0800;
constexpr WORD kLdr2HighMaximum = 0xFFC0;
constexpr WORD kAbg3DivMask = 0x0007;
constexpr std::uint32_t kGainMsb = 0x80;

std::size_t Word(int iWord) {
    return static_cast<std::size_t>(iWord);
}

std::uint32_t MaskOf(int iWidth) {
    return iWidth >= 32 ? 0xFFFFFFFFu : ((1u << iWidth) - 1u);
}

} // namespace

std::span<const CExpertFieldMap::SFieldInfo> CExpertFieldMap::Fields() {
    return kFields;
}

int CExpertFieldMap::FieldIndex(ERegister eRegister, const char* pszName) {
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (kFields[i].eRegister == eRegister && std::strcmp(kFields[i].pszName, pszName) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const CExpertFieldMap::SFieldInfo& CExpertFieldMap::Field(ERegister eRegister, const char* pszName) {
    const int iIndex = FieldIndex(eRegister, pszName);
    if (iIndex < 0) {
        throw std::out_of_range(pszName);
    }
    return kFields[static_cast<std::size_t>(iIndex)];
}

CExpertFieldMap::ESlot CExpertFieldMap::SlotOf(const SFieldInfo& field) {
    switch (field.eRegister) {
    case PRE_ST:
        return ESlot::High;
    case PRE_MT:
    case CFGIUW:
        return ESlot::Low;
    case CFGLDR:
        return field.iLsb >= 20 ? ESlot::High : ESlot::Low;
    default:
        return field.iLsb >= 16 ? ESlot::High : ESlot::Low;
    }
}

std::uint32_t CExpertFieldMap::RegisterValue(ConstRegisterImage image, ERegister eRegister) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    const std::uint32_t uLow = image[Word(reg.iLowWord)];
    if (reg.iHighWord < 0) {
        return uLow;
    }
    return (std::uint32_t{image[Word(reg.iHighWord)]} << 16) | uLow;
}

void CExpertFieldMap::SetRegisterValue(RegisterImage image, ERegister eRegister, std::uint32_t uValue) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    image[Word(reg.iLowWord)] = static_cast<WORD>(uValue & 0xFFFF);
    if (reg.iHighWord >= 0) {
        image[Word(reg.iHighWord)] = static_cast<WORD>(uValue >> 16);
    } else if (eRegister == PRE_MT) {
        image[Word(CNerixDoc::RI_PRE_MT + 1)] = (uValue & 0x8000) != 0 ? WORD{0xFFFF} : WORD{0};
    }
}

bool CExpertFieldMap::IsCoded(const SFieldInfo& field, ConstRegisterImage image, int iVariant) {
    switch (field.eCondition) {
    case ECondition::Always:
        return true;
    case ECondition::NotVariant1:
        return iVariant != IC_VARIANT_NERIX;
    case ECondition::Variant1:
        return iVariant == IC_VARIANT_NERIX;
    case ECondition::PhaseByHand: {
        const std::optional<std::int64_t> phrena = Decode(image, Field(CFG3, "PHRENA"), 0);
        return iVariant != IC_VARIANT_NERIX && phrena.value_or(0) == 0;
    }
    }
    return false;
}

std::optional<std::int64_t> CExpertFieldMap::Decode(ConstRegisterImage image, const SFieldInfo& field,
                                                    int iIRateBase) {
    const std::uint32_t uReg = RegisterValue(image, field.eRegister);
    const std::uint32_t uBits = (uReg >> field.iLsb) & MaskOf(field.iWidth);
    switch (field.eCodec) {
    case ECodec::Unsigned:
        return uBits;
    case ECodec::Signed: {
        const std::uint32_t uSign = 1u << (field.iWidth - 1);
        return (uBits & uSign) != 0 ? static_cast<std::int64_t>(uBits) - (std::int64_t{1} << field.iWidth)
                                    : static_cast<std::int64_t>(uBits);
    }
    case ECodec::Error: {
        if (uBits == 0) {
            return ERROR_NONE;
        }
        return ((uReg >> (field.iLsb + kErrorStoreOffset)) & 1u) != 0 ? ERROR_STORE : ERROR_ACTIVE;
    }
    case ECodec::Rate:
        return CSensorParams::RateOfCode(static_cast<WORD>(uReg & 0xFFFF), iIRateBase);
    case ECodec::Abg3Div:
        return image[Word(CNerixDoc::RI_ABG3)] & kAbg3DivMask;
    case ECodec::GainFactor: {
        const auto byGain = static_cast<BYTE>((uReg >> 16) & 0xFF);
        if (const std::optional<int> factor = FactorOf(byGain)) {
            return *factor;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void CExpertFieldMap::Encode(RegisterImage image, const SFieldInfo& field, std::int64_t nValue) {
    std::uint32_t uReg = RegisterValue(image, field.eRegister);
    const std::uint32_t uMask = MaskOf(field.iWidth) << field.iLsb;
    const auto uValue = static_cast<std::uint32_t>(nValue) & MaskOf(field.iWidth);
    switch (field.eCodec) {
    case ECodec::Unsigned:
    case ECodec::Signed:
        uReg = (uReg & ~uMask) | (uValue << field.iLsb);
        break;
    case ECodec::Error: {
        const std::uint32_t uEnable = 1u << field.iLsb;
        const std::uint32_t uStore = uEnable << kErrorStoreOffset;
        uReg &= ~(uEnable | uStore);
        if (nValue == ERROR_ACTIVE) {
            uReg |= uEnable;
        } else if (nValue == ERROR_STORE) {
            uReg |= uEnable | uStore;
        }
        break;
    }
    case ECodec::Abg3Div: {
        WORD& wAbg3 = image[Word(CNerixDoc::RI_ABG3)];
        wAbg3 = static_cast<WORD>((wAbg3 & ~kAbg3DivMask) | (uValue & kAbg3DivMask));
        return;
    }
    case ECodec::GainFactor: {
        const int iMsb = static_cast<int>((uReg >> 23) & 1u);
        if (const std::optional<BYTE> byGain = GainByte(iMsb, static_cast<int>(nValue))) {
            uReg = (uReg & ~0x00FF0000u) | (std::uint32_t{*byGain} << 16);
        }
        break;
    }
    case ECodec::Rate:
        return;
    }
    SetRegisterValue(image, field.eRegister, uReg);
}

std::optional<BYTE> CExpertFieldMap::GainByte(int iMsb, int iFactor) {
    if (iFactor < 0) {
        return std::nullopt;
    }
    const auto uIndex = static_cast<std::size_t>(iFactor);
    if (iMsb == 0) {
        return uIndex < kAmplification.size() ? std::optional<BYTE>(kAmplification[uIndex]) : std::nullopt;
    }
    return uIndex < kAttenuation.size() ? std::optional<BYTE>(kAttenuation[uIndex]) : std::nullopt;
}

std::optional<int> CExpertFieldMap::FactorOf(BYTE byGain) {
    const bool bAttenuation = (byGain & kGainMsb) != 0;
    const auto* pBegin = bAttenuation ? kAttenuation.data() : kAmplification.data();
    const auto* pEnd = pBegin + (bAttenuation ? kAttenuation.size() : kAmplification.size());
    const auto* it = std::find(pBegin, pEnd, byGain);
    if (it == pEnd) {
        return std::nullopt;
    }
    return static_cast<int>(it - pBegin);
}

bool CExpertFieldMap::IsValidGain(BYTE byGain) {
    return FactorOf(byGain).has_value();
}

double CExpertFieldMap::PhaseAngle(int iPh, int iPhber) {
    const double dStep = iPhber != 0 ? kPhaseStepWide : kPhaseStepNarrow;
    if (iPh >= kPhaseSignBit) {
        return (iPh - kPhaseSignBit) * -dStep;
    }
    return iPh * dStep;
}

int CExpertFieldMap::StbitMaximum(int iMtbit) {
    static constexpr std::array<int, 4> kMaximum = {30, 24, 20, 16};
    return kMaximum.at(static_cast<std::size_t>(iMtbit & 3));
}

// The edit shows the whole word, the kept bits 13-15 included. Input that leaves them as they are
// edits ZZahl; input that changes them is a number for ZZahl alone, held at the field's bound.
WORD CExpertFieldMap::Cfg4HighField(WORD wOld, WORD wInput) {
    constexpr auto kField = static_cast<WORD>(~kCfg4HighKept);
    if ((wInput & kCfg4HighKept) == (wOld & kCfg4HighKept)) {
        return static_cast<WORD>(wInput & kField);
    }
    return std::min(wInput, kField);
}

WORD CExpertFieldMap::AcceptHexInput(ERegister eRegister, ESlot eSlot, WORD wOld, WORD wInput) {
    if (eRegister == CFG4 && eSlot == ESlot::High) {
        return static_cast<WORD>((wOld & kCfg4HighKept) | Cfg4HighField(wOld, wInput));
    }
    if (eRegister == CFGSSI && eSlot == ESlot::Low) {
        return std::max(wInput, kSsiLowMinimum);
    }
    if (eRegister == CFGLDR2 && eSlot == ESlot::High) {
        return std::min(wInput, kLdr2HighMaximum);
    }
    return wInput;
}

int CExpertFieldMap::WordOf(ERegister eRegister, ESlot eSlot) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    return eSlot == ESlot::Low ? reg.iLowWord : reg.iHighWord;
}
