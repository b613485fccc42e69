#pragma once

#include "CNerixDoc.h"
#include "NerixFpgaValues.h"

#include <QChar>
#include <QString>

#include <optional>
#include <span>

// The rules of the data track pane that need no window: how range numbers are shown and read, the
// automatic range, what a typed range stores, the reference-circle rule and which controls a mode
// enables. Every rule is a function of its arguments, so the tests run them as tables.
class CDatenspurRules {
public:
    struct SRange {
        double dMin;
        double dMax;
    };

    // "%lf" without trailing zeros (and without a trailing "."), with cDecimal for the ".".
    static QString FormatNumber(double dValue, QChar cDecimal);
    // A typed number: "," and "." both mark the decimals, blanks around it are ignored. Anything
    // but one whole finite number (empty, "-", "1e", "nan", "inf", "12abc") gives nothing.
    static std::optional<double> ParseNumber(const QString& strText);
    // What a typed range stores: each bound held within +-DBL_MAX, and a minimum at or above the
    // maximum becomes the largest number below it, so the stored range always has a width.
    static SRange StoredRange(double dMin, double dMax);
    // The spins: the minimum moves up to one below the maximum, the maximum down to one above the
    // minimum.
    static double SpinMinimum(double dMin, double dMax, int iDelta);
    static double SpinMaximum(double dMin, double dMax, int iDelta);

    // The automatic range of value iValue over the records (slot iValue + 1), widened by 1.5 in time
    // mode, rounded to three significant digits of its span. Nothing for no value or no records.
    static std::optional<SRange> AutoRange(std::span<const _STRUCT_FPGAVALUES_CALC> values, int iValue,
                                           bool bXYMode);

    // Reference circles: in X/Y mode when a shown track plots two fixed-range values.
    static BOOL RefCircles(const CNerixDoc& doc);
    // The descriptor position a value index has in the descriptor list (-1 when none).
    static int ListPosOf(int iValue);
    // The descriptor position used for names, units and formats: out of range counts as the first.
    static int UsableListPos(int iListPos);
};
