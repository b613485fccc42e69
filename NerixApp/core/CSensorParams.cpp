/*
 * Translates between sample rates or option selections and the bit fields of a sensor's register
 * image. For reading, RateOfCode and IRDiv2Of decode the base rate and its divider, and
 * SelectionFor finds the resulting rate in a list such as RateListFor builds. For writing,
 * ApplyRate has CodeForRate find the bits and puts them into the image. The other Apply methods
 * each replace their own field and keep the remaining bits, and the matching Of methods read
 * fields back.
 */
#include "CSensorParams.h"

#include "CNerixDoc.h"
#include "NerixRegisterMap.h"

#include <algorithm>
#include <functional>

namespace {

constexpr WORD kRateCodeMask = 0x001F;
constexpr WORD kShiftMask = 0x0007;
constexpr int kBaseSelectShift = 3;
constexpr WORD kIRDiv2Abg3Mask = 0x0007;
constexpr int kIRDiv2Cfg2Shift = 5;
constexpr WORD kIRDiv2Cfg2Mask = 0x00E0;
constexpr int kModeShift = 5;
constexpr WORD kModeMask = 0x00E0;
constexpr int kHysteresisShift = 11;
constexpr WORD kHysteresisMask = 0x3800;
constexpr int kGainShift = 14;
constexpr WORD kGainMask = 0xC000;
constexpr WORD kRefWidthBit = 0x0020;
// Both bits count within the 32-bit CFG1 value, so they lie in its high word, as bits 3 and 11
// there.
constexpr DWORD kEabzActive = 1u << 19;
constexpr DWORD kEabzStore = 1u << 27;

// Base select (CFG1 bits 3-4) and the shifts each base offers.
struct BaseFamily {
    WORD wBase;
    WORD wSelect;
    int iShifts;
};
// Each rate is the base shifted right. Base 4000 stops after six shifts at 125, the last one
// reached without a remainder.
constexpr std::array<BaseFamily, 4> kFamilies = {{
    {4096, 2, 8},
    {4000, 0, 6},
    {3200, 1, 8},
    {CSensorParams::kNominalBase, 3, 8},
}};
// The rates below 32 come from 32 (base 4096, shift 7) divided by IRDiv2.
constexpr WORD kDividedCode = 0x17;
// The place in this list plus one is the divider: 32 >> 1 is 16, 32 >> 2 is 8, 32 >> 3 is 4.
constexpr std::array<WORD, 3> kDividedRates = {16, 8, 4};

std::size_t Index(int iWord) {
    return static_cast<std::size_t>(iWord);
}

} // namespace

CSensorParams::BaseRates CSensorParams::FamilyOf(int iBase) {
    BaseRates family{};
    for (std::size_t k = 0; k < family.size(); ++k) {
        // Shifting drops fractions, so a rate of 625 is followed by 312.
        family[k] = static_cast<WORD>(iBase >> k);
    }
    return family;
}

CSensorParams::RateList CSensorParams::RateListFor(int iBase) {
    // Works on a copy of the table, whose places named in kFamilyPlaces take the rates of the
    // custom base. These may fall anywhere in the order, hence the sort from highest to lowest.
    RateList list = kRateTable;
    const BaseRates family = FamilyOf(iBase);
    for (std::size_t k = 0; k < family.size(); ++k) {
        list[kFamilyPlaces[k]] = family[k];
    }
    // The shared sort has no place for a rate above 4096; a custom base of up to 14 bits has one.
    std::sort(list.begin(), list.end(), std::greater<>());
    return list;
}

WORD CSensorParams::RateOfCode(WORD wCfg1Low, int iBase) {
    static constexpr std::array<int, 4> kBaseBySelect = {4000, 3200, 4096, 0};
    // Bits 3-4 choose the base and bits 0-2 the shift: 0x17 is select 2, shift 7, so 4096 >> 7 =
    // 32. Select 3 takes iBase instead of the table's 0: with base 5000, 0x1A gives 5000 >> 2 =
    // 1250.
    const int iSelect = (wCfg1Low >> kBaseSelectShift) & 3;
    const int iRateBase = iSelect == 3 ? (iBase & 0xFFFF) : kBaseBySelect[static_cast<std::size_t>(iSelect)];
    return static_cast<WORD>(iRateBase >> (wCfg1Low & kShiftMask));
}

// The divider sits in a different register for each variant, and other variants yield no value
// rather than 0.
std::optional<int> CSensorParams::IRDiv2Of(ConstRegisterImage image, int iVariant) {
    if (iVariant == IC_VARIANT_NERIX) {
        return image[Index(CNerixDoc::RI_ABG3)] & kIRDiv2Abg3Mask;
    }
    if (iVariant == IC_VARIANT_CALVO) {
        return (image[Index(CNerixDoc::RI_CFG2)] & kIRDiv2Cfg2Mask) >> kIRDiv2Cfg2Shift;
    }
    return std::nullopt;
}

std::optional<std::size_t> CSensorParams::SelectionFor(const RateList& list, WORD wRate, int iIRDiv2) {
    // A rate of 32 with divider 2 is looked up as 8. The clamp keeps the shift count valid for any
    // divider passed in.
    const auto wShown = static_cast<WORD>(wRate >> std::clamp(iIRDiv2, 0, 15));
    const auto it = std::find(list.begin(), list.end(), wShown);
    if (it == list.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - list.begin());
}

std::optional<CSensorParams::RateCode> CSensorParams::CodeForRate(WORD wRate, const BaseRates& family) {
    WORD wNominal = wRate;
    // The custom family is checked first, so a rate it shares with a fixed base is treated as
    // custom. It is swapped for the rate at the same shift of kNominalBase, so wNominal in the
    // result can differ from wRate.
    if (const auto it = std::find(family.begin(), family.end(), wRate); it != family.end()) {
        wNominal = static_cast<WORD>(kNominalBase >> (it - family.begin()));
    }
    for (const BaseFamily& base : kFamilies) {
        for (int iShift = 0; iShift < base.iShifts; ++iShift) {
            if ((base.wBase >> iShift) == wNominal) {
                // For 800 the match is 3200 >> 2, giving 1 << 3 | 2 = 0x0A with divider 0.
                return RateCode{static_cast<WORD>(base.wSelect << kBaseSelectShift | iShift), 0, wNominal};
            }
        }
    }
    for (std::size_t i = 0; i < kDividedRates.size(); ++i) {
        if (kDividedRates[i] == wNominal) {
            return RateCode{kDividedCode, static_cast<int>(i) + 1, wNominal};
        }
    }
    return std::nullopt;
}

std::optional<CSensorParams::RateCode> CSensorParams::ApplyRate(RegisterImage image, WORD wRate,
                                                                const BaseRates& family, int iVariant) {
    // Looked up before the image is touched, so an unknown rate leaves every register as it was.
    const std::optional<RateCode> code = CodeForRate(wRate, family);
    if (!code) {
        return std::nullopt;
    }
    WORD& wCfg1 = image[Index(CNerixDoc::RI_CFG1)];
    wCfg1 = static_cast<WORD>((wCfg1 & ~kRateCodeMask) | code->wCode);
    if (iVariant == IC_VARIANT_NERIX) {
        WORD& wAbg3 = image[Index(CNerixDoc::RI_ABG3)];
        // Written for undivided rates too: if a divider of 2 stayed behind when changing from 8 to
        // 1000, the rate would read back as 250.
        wAbg3 = static_cast<WORD>((wAbg3 & ~kIRDiv2Abg3Mask) | code->iIRDiv2);
    } else if (iVariant == IC_VARIANT_CALVO) {
        WORD& wCfg2 = image[Index(CNerixDoc::RI_CFG2)];
        wCfg2 = static_cast<WORD>((wCfg2 & ~kIRDiv2Cfg2Mask) | code->iIRDiv2 << kIRDiv2Cfg2Shift);
    }
    return code;
}

void CSensorParams::ApplyRefWidth(RegisterImage image, int iSel) {
    WORD& wCfg3 = image[Index(CNerixDoc::RI_CFG3)];
    // Only the lowest bit of iSel counts.
    wCfg3 = static_cast<WORD>((iSel & 1) != 0 ? (wCfg3 | kRefWidthBit) : (wCfg3 & ~kRefWidthBit));
}

void CSensorParams::ApplyHysteresis(RegisterImage image, int iSel) {
    WORD& wCfg1 = image[Index(CNerixDoc::RI_CFG1)];
    // Selections are cut to three bits, so 5 is stored as 0x2800 and 9 ends up as 1.
    wCfg1 = static_cast<WORD>((wCfg1 & ~kHysteresisMask) | (iSel & 7) << kHysteresisShift);
}

void CSensorParams::ApplyAmplitude(RegisterImage image, int iSel) {
    WORD& wCfg1 = image[Index(CNerixDoc::RI_CFG1)];
    // Two bits at the top of the word: selection 2 is stored as 0x8000.
    wCfg1 = static_cast<WORD>((wCfg1 & ~kGainMask) | (iSel & 3) << kGainShift);
}

void CSensorParams::ApplyOutputs(RegisterImage image, int iSel) {
    WORD& wLow = image[Index(CNerixDoc::RI_CFG1)];
    WORD& wHigh = image[Index(CNerixDoc::RI_CFG1) + 1];
    // CFG1 spans two image words, low word first; they are joined because the mode lies in the low
    // one and the two EABZ bits in the high one.
    DWORD dwCfg1 = static_cast<DWORD>(wLow) | static_cast<DWORD>(wHigh) << 16;
    dwCfg1 = (dwCfg1 & ~DWORD{kModeMask}) | static_cast<DWORD>(iSel & 7) << kModeShift;
    const int iMode = iSel & 7;
    // Standard mode sets the active bit and clears the store bit, controller mode clears both, and
    // any other mode leaves both as they were.
    if (iMode == kModeStandard) {
        dwCfg1 = (dwCfg1 & ~kEabzStore) | kEabzActive;
    } else if (iMode == kModeController) {
        dwCfg1 &= ~(kEabzStore | kEabzActive);
    }
    wLow = static_cast<WORD>(dwCfg1);
    wHigh = static_cast<WORD>(dwCfg1 >> 16);
}

int CSensorParams::ModeOf(ConstRegisterImage image) {
    return (image[Index(CNerixDoc::RI_CFG1)] & kModeMask) >> kModeShift;
}

int CSensorParams::HysteresisOf(ConstRegisterImage image) {
    return (image[Index(CNerixDoc::RI_CFG1)] & kHysteresisMask) >> kHysteresisShift;
}

int CSensorParams::GainOf(ConstRegisterImage image) {
    // Masking makes the word an int, so the top bit is no sign and 0xC000 reads as 3.
    return (image[Index(CNerixDoc::RI_CFG1)] & kGainMask) >> kGainShift;
}

int CSensorParams::RefWidthOf(ConstRegisterImage image) {
    return (image[Index(CNerixDoc::RI_CFG3)] & kRefWidthBit) != 0 ? 1 : 0;
}
