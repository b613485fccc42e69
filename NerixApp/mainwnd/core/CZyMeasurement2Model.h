#pragma once

#include "CMeasLimits.h"
#include "NerixFpgaValues.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What measurement panel 2 decides without drawing: the five-way judgement of the gain, offset and
// vector values against the limits in force, the ADC overdrive with its hold of two seconds, the
// value texts and the debug texts.
class CZyMeasurement2Model {
public:
    // Results, as the lamp strip takes them (SetSensorStatus flags).
    enum : int {
        RESULT_OK = 0,
        RESULT_LOWER_WARNING = 1,
        RESULT_LOWER_ERROR = 2,
        RESULT_UPPER_WARNING = 4,
        RESULT_UPPER_ERROR = 8
    };
    // An ADC strip that keeps what it shows (an overdrive being held).
    static constexpr int kKeep = -2;
    static constexpr std::uint32_t kHoldMs = 2000;

    enum ERow : int {
        ROW_COS_GAIN,
        ROW_COS_OFFSET,
        ROW_SIN_GAIN,
        ROW_SIN_OFFSET,
        ROW_VECTOR,
        ROW_COS_ADC,
        ROW_SIN_ADC,
        ROW_COUNT
    };
    enum EAdc : int { ADC_COS, ADC_SIN };

    // First match wins, all comparisons strict; a value that is no number is a lower error.
    static int Judge(double dValue, const _STRUCT_LIMITS4& limits);

    struct SEvaluation {
        std::array<int, ROW_COUNT> nStrip{}; // flags for each strip, or kKeep for a held ADC strip
        std::array<bool, 2> bAdcOver{};      // the sample overdrove the ADC (the hold starts anew)
        double dVector = 0.0;
        // Debug texts of the limits passed, in the order of the checks.
        struct SText {
            bool bError;
            QString strText;
        };
        std::vector<SText> texts;
    };
    // Judges one computed record at the given tick count (milliseconds).
    SEvaluation Evaluate(const _STRUCT_FPGAVALUES_CALC& values, const CMeasLimits& limits,
                         std::uint32_t nNowMs);
    // The hold timer of an ADC row has run out.
    void EndHold(int nAdc) { m_adc.at(static_cast<size_t>(nAdc)).bHold = false; }
    bool IsHolding(int nAdc) const { return m_adc.at(static_cast<size_t>(nAdc)).bHold; }
    void Reset() { m_adc = {}; }

    // Value shown for a row (rows without a text: 0).
    static double RowValue(int nRow, const _STRUCT_FPGAVALUES_CALC& values);
    // "%.3lf " or "%.2lf " (with its trailing blank), '.' as the user's decimal separator.
    static QString ValueText(int nRow, double dValue, QChar chDecimal);
    static bool HasValueText(int nRow) { return nRow != ROW_VECTOR; }

private:
    struct SHold {
        bool bHold = false;
        std::uint32_t nStartMs = 0;
    };
    int AdcStep(int nAdc, bool bOver, std::uint32_t nNowMs);
    static void AddText(SEvaluation& result, int nResult, const QString& strText);

    std::array<SHold, 2> m_adc{};
};
