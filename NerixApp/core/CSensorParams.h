#pragma once

#include "CNerixModell.h"
#include "NerixAppTables.h"
#include "d2xx/WinTypes.h"

#include <array>
#include <optional>

// The rules of the sensor parameter page, without a window: the interpolation-rate list and the
// codes of its rates, and the register fields the page's drop-down lists stand for. Every function
// works on a register image, so the rules are tested as tables.
class CSensorParams {
public:
    static constexpr std::size_t kRateCount = ::kRateCount;
    static constexpr std::size_t kFamilySize = kRateFamilyPlaces.size();
    using RateList = std::array<WORD, kRateCount>;
    using BaseRates = std::array<WORD, kFamilySize>;

    // The fixed rates, before the custom family takes the places of the 2560 family.
    static constexpr RateList kRateTable = ::kRateTable;
    // Where the nominal 2560 family stands in kRateTable.
    static constexpr std::array<std::size_t, kFamilySize> kFamilyPlaces = kRateFamilyPlaces;
    // The nominal base of the custom family.
    static constexpr WORD kNominalBase = 2560;

    // The input amplitude items in GAIN order, and the signal amplitude (volts) each stands for.
    static constexpr std::array<const char*, 4> kAmplitudeTexts = {"    1 Vss", "500 mVss", "250 mVss",
                                                                   "  75 mVss"};
    static constexpr std::array<double, 4> kAmplitudes = {1.0, 0.5, 0.25, 0.075};

    // Output modes of CFG1 bits 5-7 that move the EABZ bits.
    static constexpr int kModeStandard = 0;
    static constexpr int kModeController = 4;

    // The custom family: base >> k for k = 0..7.
    static BaseRates FamilyOf(int iBase);
    // The list the page shows: the fixed rates with the custom family in place of the 2560 family,
    // in descending order (a custom base above 4096 included).
    static RateList RateListFor(int iBase);

    // The rate that CFG1 bits 0-4 select (base 4000, 3200, 4096 or the custom base, shifted).
    static WORD RateOfCode(WORD wCfg1Low, int iBase);
    // IRDiv2 of the image for an IC variant (ABG 3 bits 0-2 on variant 1, CFG2 bits 5-7 on
    // variant 2); no value for an unknown variant.
    static std::optional<int> IRDiv2Of(ConstRegisterImage image, int iVariant);
    // The list entry that shows the rate the IC runs at: the CFG1 rate divided by 2^IRDiv2. None
    // when the list does not hold it.
    static std::optional<std::size_t> SelectionFor(const RateList& list, WORD wRate, int iIRDiv2);

    // The code of a listed rate: CFG1 bits 0-4 and the IRDiv2 that go with it. A member of the
    // custom family stands for the nominal member of the same order (its code selects the custom
    // base). None for a rate no code gives.
    struct RateCode {
        WORD wCode;
        int iIRDiv2;
        WORD wIRate; // what the calibration takes as the rate: the nominal member for a custom one
    };
    static std::optional<RateCode> CodeForRate(WORD wRate, const BaseRates& family);
    // Puts a chosen rate into the image: CFG1 bits 0-4 and, for a known variant, the IRDiv2 field.
    // None (image untouched) for a rate no code gives.
    static std::optional<RateCode> ApplyRate(RegisterImage image, WORD wRate, const BaseRates& family,
                                             int iVariant);

    // The other lists: each item index is its field value.
    static void ApplyRefWidth(RegisterImage image, int iSel);
    static void ApplyHysteresis(RegisterImage image, int iSel);
    static void ApplyAmplitude(RegisterImage image, int iSel);
    // MODE, and the EABZ bits 19 (active) and 27 (store) that the standard and controller modes set.
    static void ApplyOutputs(RegisterImage image, int iSel);

    // Field values for the lists.
    static int ModeOf(ConstRegisterImage image);
    static int HysteresisOf(ConstRegisterImage image);
    static int GainOf(ConstRegisterImage image);
    static int RefWidthOf(ConstRegisterImage image);
};
