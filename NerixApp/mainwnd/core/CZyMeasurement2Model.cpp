/*
 * Judges one computed record against its limits and returns a result per strip row, together with
 * the error and warning texts. Evaluate sends gains, offsets and the sine/cosine vector through
 * Judge, and the two ADC values through AdcStep. The only state is the hold per ADC channel in
 * m_adc, which lasts from one Evaluate call to the next, so the calls need times from one running
 * millisecond clock. RowValue and ValueText supply a row's number and its printed form without
 * touching that state.
 */
#include "CZyMeasurement2Model.h"

#include <cmath>
#include <cstdio>

namespace {

// Slots of the computed record.
constexpr size_t kSlotSinAdc = 1;
constexpr size_t kSlotSinOffset = 2;
constexpr size_t kSlotSinGain = 3;
constexpr size_t kSlotCosAdc = 5;
constexpr size_t kSlotCosOffset = 6;
constexpr size_t kSlotCosGain = 7;

QString F(double dValue) {
    return QString::asprintf("%f", dValue);
}

// A limit as typed (300, 250.5): no trailing zeros.
QString G(double dValue) {
    return QString::asprintf("%g", dValue);
}

// The text names the limits that were crossed, not the measured gain. A warning quotes both ends
// of its band, and an OK result gives an empty string, which AddText drops.
QString GainText(const char* pszChannel, int nResult, const _STRUCT_LIMITS4& l) {
    switch (nResult) {
    case CZyMeasurement2Model::RESULT_UPPER_ERROR:
        return QStringLiteral("Error %1 GAIN > %2\r\n").arg(pszChannel, F(l.dUE));
    case CZyMeasurement2Model::RESULT_UPPER_WARNING:
        return QStringLiteral("Warning %1 GAIN < %2 and > %3\r\n").arg(pszChannel, F(l.dUE), F(l.dUW));
    case CZyMeasurement2Model::RESULT_LOWER_WARNING:
        return QStringLiteral("Warning %1 GAIN < %2 and > %3\r\n").arg(pszChannel, F(l.dLW), F(l.dLE));
    case CZyMeasurement2Model::RESULT_LOWER_ERROR:
        return QStringLiteral("Error %1 GAIN < %2\r\n").arg(pszChannel, F(l.dLE));
    default:
        return {};
    }
}

QString OffsetText(const char* pszChannel, int nResult, const _STRUCT_LIMITS4& l) {
    switch (nResult) {
    case CZyMeasurement2Model::RESULT_UPPER_ERROR:
        return QStringLiteral("Error %1 OFFS > %2\r\n").arg(pszChannel, G(l.dUE));
    case CZyMeasurement2Model::RESULT_UPPER_WARNING:
        return QStringLiteral("Warning %1 OFFS < %2 and > %3\r\n").arg(pszChannel, G(l.dUE), G(l.dUW));
    case CZyMeasurement2Model::RESULT_LOWER_WARNING:
        return QStringLiteral("Warning %1 OFFS < %2 and > %3\r\n").arg(pszChannel, G(l.dLW), G(l.dLE));
    case CZyMeasurement2Model::RESULT_LOWER_ERROR:
        return QStringLiteral("Error %1 OFFS < %2\r\n").arg(pszChannel, G(l.dLE));
    default:
        return {};
    }
}

QString VectorText(int nResult, double v, const _STRUCT_LIMITS4& l, double dCos, double dSin) {
    // Built before the result is known and appended to each of the four messages, so a reader can
    // see which cosine and sine values led to the vector.
    const QString strLine = QStringLiteral("Vektor = sqrt((%1)²) + (%2)²\r\n").arg(F(dCos), F(dSin));
    switch (nResult) {
    case CZyMeasurement2Model::RESULT_UPPER_ERROR:
        return QStringLiteral("Error Vektor [%1] > %2\r\n").arg(F(v), G(l.dUE)) + strLine;
    case CZyMeasurement2Model::RESULT_UPPER_WARNING:
        return QStringLiteral("Warning Vektor: %1 > %2 > %3\r\n").arg(G(l.dUE), F(v), G(l.dUW)) + strLine;
    case CZyMeasurement2Model::RESULT_LOWER_WARNING:
        return QStringLiteral("Warning Vektor: %1 > %2 > %3\r\n").arg(G(l.dLW), F(v), G(l.dLE)) + strLine;
    case CZyMeasurement2Model::RESULT_LOWER_ERROR:
        return QStringLiteral("Error Vektor [%1] < %2\r\n").arg(F(v), G(l.dLE)) + strLine;
    default:
        return {};
    }
}

bool IsError(int nResult) {
    return nResult == CZyMeasurement2Model::RESULT_UPPER_ERROR ||
           nResult == CZyMeasurement2Model::RESULT_LOWER_ERROR;
}

} // namespace

// Tests run from the top down and rely on dUE >= dUW >= dLW >= dLE. A value equal to a limit falls
// into the band below it: with 300, 250, -250 and -300, a value of 300 is an upper warning, 250 is
// OK, -250 a lower warning and -300 a lower error. NaN fails every comparison and ends as a lower
// error.
int CZyMeasurement2Model::Judge(double dValue, const _STRUCT_LIMITS4& limits) {
    if (dValue > limits.dUE) {
        return RESULT_UPPER_ERROR;
    }
    if (dValue > limits.dUW) {
        return RESULT_UPPER_WARNING;
    }
    if (dValue > limits.dLW) {
        return RESULT_OK;
    }
    if (dValue > limits.dLE) {
        return RESULT_LOWER_WARNING;
    }
    return RESULT_LOWER_ERROR;
}

void CZyMeasurement2Model::AddText(SEvaluation& result, int nResult, const QString& strText) {
    if (nResult == RESULT_OK) {
        return;
    }
    // The flag separates errors from warnings for whoever shows the texts.
    result.texts.push_back({IsError(nResult), strText});
}

int CZyMeasurement2Model::AdcStep(int nAdc, bool bOver, std::uint32_t nNowMs) {
    // at() throws for a channel index outside the array instead of touching other memory.
    SHold& hold = m_adc.at(static_cast<size_t>(nAdc));
    if (bOver) {
        // Every overrun restarts the hold, so it runs from the latest one, not the first.
        hold.bHold = true;
        hold.nStartMs = nNowMs;
        return RESULT_UPPER_ERROR;
    }
    // The hold timer may not have been served yet (a busy loop, virtual time): the time decides.
    if (hold.bHold && nNowMs - hold.nStartMs >= kHoldMs) {
        hold.bHold = false;
    }
    // Within the hold a value back in range yields kKeep instead of OK; OK returns once kHoldMs
    // has passed or the hold was ended elsewhere.
    return hold.bHold ? kKeep : RESULT_OK;
}

CZyMeasurement2Model::SEvaluation CZyMeasurement2Model::Evaluate(const _STRUCT_FPGAVALUES_CALC& values,
                                                                 const CMeasLimits& limits,
                                                                 std::uint32_t nNowMs) {
    SEvaluation result;
    const auto& d = values.dSlot;
    // Stores the result in the row's strip and hands it back for the text, so strip and text
    // cannot disagree. The order of the calls below is the order of the texts.
    auto judge = [&](int nRow, double dValue, const _STRUCT_LIMITS4& l) {
        const int nResult = Judge(dValue, l);
        result.nStrip.at(static_cast<size_t>(nRow)) = nResult;
        return nResult;
    };
    int n = judge(ROW_COS_GAIN, d[kSlotCosGain], limits.CosGain);
    AddText(result, n, GainText("COS", n, limits.CosGain));
    n = judge(ROW_SIN_GAIN, d[kSlotSinGain], limits.SinGain);
    AddText(result, n, GainText("SIN", n, limits.SinGain));
    n = judge(ROW_COS_OFFSET, d[kSlotCosOffset], limits.CosOffset);
    AddText(result, n, OffsetText("COS", n, limits.CosOffset));
    n = judge(ROW_SIN_OFFSET, d[kSlotSinOffset], limits.SinOffset);
    AddText(result, n, OffsetText("SIN", n, limits.SinOffset));

    const double dCos = d[kSlotCosAdc];
    const double dSin = d[kSlotSinAdc];
    // The vector's length is computed here because the row has no slot of its own: cosine 300 and
    // sine 400 give 500.
    result.dVector = std::sqrt(dCos * dCos + dSin * dSin);
    n = judge(ROW_VECTOR, result.dVector, limits.Vector);
    AddText(result, n, VectorText(n, result.dVector, limits.Vector, dCos, dSin));

    // The magnitude is compared, so one limit serves both signs, and a value exactly on it is not
    // over.
    result.bAdcOver[ADC_COS] = std::fabs(dCos) > limits.dCosAdc;
    result.nStrip[ROW_COS_ADC] = AdcStep(ADC_COS, result.bAdcOver[ADC_COS], nNowMs);
    // The text depends on the overrun itself, not on the strip result: each call that is over adds
    // one, and calls that merely fall within the hold add none.
    if (result.bAdcOver[ADC_COS]) {
        result.texts.push_back({true, QStringLiteral("Error COS ADC > %1\r\n").arg(G(limits.dCosAdc))});
    }
    result.bAdcOver[ADC_SIN] = std::fabs(dSin) > limits.dSinAdc;
    result.nStrip[ROW_SIN_ADC] = AdcStep(ADC_SIN, result.bAdcOver[ADC_SIN], nNowMs);
    if (result.bAdcOver[ADC_SIN]) {
        result.texts.push_back({true, QStringLiteral("Error SIN ADC > %1\r\n").arg(G(limits.dSinAdc))});
    }
    return result;
}

double CZyMeasurement2Model::RowValue(int nRow, const _STRUCT_FPGAVALUES_CALC& values) {
    switch (nRow) {
    case ROW_COS_GAIN:
        return values.dSlot[kSlotCosGain];
    case ROW_COS_OFFSET:
        return values.dSlot[kSlotCosOffset];
    case ROW_SIN_GAIN:
        return values.dSlot[kSlotSinGain];
    case ROW_SIN_OFFSET:
        return values.dSlot[kSlotSinOffset];
    case ROW_COS_ADC:
        return values.dSlot[kSlotCosAdc];
    case ROW_SIN_ADC:
        return values.dSlot[kSlotSinAdc];
    // ROW_VECTOR ends here too; its value is in the evaluation's dVector.
    default:
        return 0.0;
    }
}

QString CZyMeasurement2Model::ValueText(int nRow, double dValue, QChar chDecimal) {
    // Gain and ADC rows get three decimals, the others two. With a comma as chDecimal, a gain of
    // 1.23456 becomes "1,235 " and an offset of 12.5 becomes "12,50 ", each with a trailing space.
    const bool bThreeDecimals =
        nRow == ROW_COS_GAIN || nRow == ROW_SIN_GAIN || nRow == ROW_COS_ADC || nRow == ROW_SIN_ADC;
    QString strText = QString::asprintf(bThreeDecimals ? "%.3lf " : "%.2lf ", dValue);
    // No thousands separators are printed, so the only point to replace is the decimal one.
    strText.replace(QLatin1Char('.'), chDecimal);
    return strText;
}
