#pragma once

#include "CExpertFieldMap.h"

#include <QString>

#include <cstdint>
#include <optional>

// What a change of one of the expert page's controls does to the register image, with the rules
// that tie fields together: MODE moves EABZ, MTBIT sets the STBIT maximum, MSB and Factor write the
// one-hot gain, IRATE writes the rate code and (variant 1) IRDiv2. The page shows the result.
class CExpertEditRules {
public:
    struct SContext {
        int iVariant = 0;
        int iIRateBase = 2560;
    };
    struct SOutcome {
        bool bChanged = false; // the image differs from before
        QString strNote;       // a debug note (maker mode), empty for none
    };

    // A field control's new value (combo index, check state, number; IRATE: the chosen rate).
    // A field the variant does not code changes nothing.
    static SOutcome ApplyField(RegisterImage image, const CExpertFieldMap::SFieldInfo& field,
                               std::int64_t nValue, const SContext& context);
    // A register half's hex edit: the user's word fitted to the half and stored. PRE_MT takes its
    // sign extension along.
    static SOutcome ApplyHex(RegisterImage image, CExpertFieldMap::ERegister eRegister,
                             CExpertFieldMap::ESlot eSlot, WORD wInput);

    // The rate divider IRDiv2 as this page reads it: ABG 3 bits 0-2 on variant 1, CFG2 bits 5-7 on
    // every other variant (an unknown IC is taken as one that keeps it in CFG2).
    static int IRDiv2(ConstRegisterImage image, int iVariant);
    // The rate the IC runs at, for the calibration: the CFG1 rate divided by 2^IRDiv2.
    static WORD PublishedRate(ConstRegisterImage image, const SContext& context);
    // The signal amplitude of CFG1's GAIN, for the calibration (volts).
    static double SignalAmplitude(ConstRegisterImage image);
    // The IRATE list entry that shows the image's rate, none when the list has no such entry.
    static std::optional<std::size_t> RateSelection(ConstRegisterImage image, const SContext& context);
    // The phase-correction text's number, "%.3f" with the given decimal separator.
    static QString PhaseText(ConstRegisterImage image, QChar chDecimal);
};
