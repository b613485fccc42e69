/*
 * Converts range numbers to text and back, limits typed and spun bounds, derives an automatic
 * range from the records and decides whether reference circles apply. The functions keep no state,
 * and the number and range functions depend on their arguments alone. ListPosOf, UsableListPos and
 * RefCircles also read the descriptor list in theApp, so their answers change with it. Where no
 * usable number or range comes out, ParseNumber and AutoRange return nothing.
 */
#include "CDatenspurRules.h"

#include "CNerixApp.h"
#include "NerixAppTables.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int kDifferenceCountValue = 15;
// 4.9 x 1000 is 4900.000000000001 in doubles: a bound that is a whole step already stays put.
constexpr double kRoundingSlack = 1e-9;

} // namespace

QString CDatenspurRules::FormatNumber(double dValue, QChar cDecimal) {
    // Six decimals at most survive: 0.0000004 becomes "0". 100.000000 loses its zeros only back to
    // the point, then the point, and stays "100".
    QString strText = QString::asprintf("%lf", dValue);
    if (strText.contains(QLatin1Char('.'))) {
        while (strText.endsWith(QLatin1Char('0'))) {
            strText.chop(1);
        }
        if (strText.endsWith(QLatin1Char('.'))) {
            strText.chop(1);
        }
    }
    strText.replace(QLatin1Char('.'), cDecimal);
    return strText;
}

std::optional<double> CDatenspurRules::ParseNumber(const QString& strText) {
    QString strNumber = strText.trimmed();
    strNumber.replace(QLatin1Char(','), QLatin1Char('.'));
    if (strNumber.startsWith(QLatin1Char('+'))) {
        strNumber.remove(0, 1);
    }
    const std::string strLatin = strNumber.toStdString();
    if (strLatin.empty()) {
        return std::nullopt;
    }
    double dValue = 0.0;
    const char* pEnd = strLatin.data() + strLatin.size();
    // from_chars ignores the locale and accepts neither blanks nor a leading "+", hence the
    // preparation above. "1.234,5" arrives as "1.234.5", stops at the second point and is refused
    // by the ptr check.
    const auto [ptr, ec] = std::from_chars(strLatin.data(), pEnd, dValue, std::chars_format::general);
    if (ec != std::errc() || ptr != pEnd || !std::isfinite(dValue)) {
        return std::nullopt;
    }
    return dValue;
}

CDatenspurRules::SRange CDatenspurRules::StoredRange(double dMin, double dMax) {
    dMin = std::clamp(dMin, -DBL_MAX, DBL_MAX);
    dMax = std::clamp(dMax, -DBL_MAX, DBL_MAX);
    if (dMin >= dMax) {
        // Below a maximum of -DBL_MAX no finite number exists: the maximum moves up instead.
        if (dMax <= -DBL_MAX) {
            dMax = std::nextafter(-DBL_MAX, 0.0);
        }
        // Typed bounds 5 and 5 are stored as 4 and 5. Near 1e17 subtracting 1 rounds back to the
        // maximum itself, so the next lower double is taken instead.
        dMin = dMax - 1.0;
        if (dMin >= dMax) {
            dMin = std::nextafter(dMax, -DBL_MAX);
        }
    }
    return {dMin, dMax};
}

double CDatenspurRules::SpinMinimum(double dMin, double dMax, int iDelta) {
    // With a range of 2 to 3 and a step of +1 the minimum stays at 2, because dMax - 1 wins over
    // 3.
    return std::clamp(std::min(dMin + iDelta, dMax - 1.0), -DBL_MAX, DBL_MAX);
}

double CDatenspurRules::SpinMaximum(double dMin, double dMax, int iDelta) {
    return std::clamp(std::max(dMax + iDelta, dMin + 1.0), -DBL_MAX, DBL_MAX);
}

std::optional<CDatenspurRules::SRange>
CDatenspurRules::AutoRange(std::span<const _STRUCT_FPGAVALUES_CALC> values, int iValue, bool bXYMode) {
    if (iValue < 0 || iValue >= kValueDescriptorCount || values.empty()) {
        return std::nullopt;
    }
    const auto uSlot = static_cast<size_t>(iValue) + 1;
    double dMin = DBL_MAX;
    double dMax = -DBL_MAX;
    // The difference count of the first record has no previous sample to differ from.
    const size_t uFirst = iValue == kDifferenceCountValue ? 1 : 0;
    for (size_t i = uFirst; i < values.size(); ++i) {
        const double dValue = values[i].dSlot[uSlot];
        if (std::isfinite(dValue)) {
            dMin = std::min(dMin, dValue);
            dMax = std::max(dMax, dValue);
        }
    }
    // Still the start values: no finite number was found, as with a single record of the
    // difference count.
    if (dMin > dMax) {
        return std::nullopt;
    }
    if (dMin == dMax) {
        dMin -= 0.1;
        dMax += 0.1;
    }
    // Values 3 to 1237 have the middle 620; in time mode they widen to -305.5 and 1545.5. The span
    // 1851 gives a step of 10, and rounding inward gives -300 and 1540.
    const double dMid = (dMin + dMax) / 2.0;
    const double dFactor = bXYMode ? 1.0 : 1.5;
    double dHi = dMid + (dMax - dMid) * dFactor;
    double dLo = dMid - (dMid - dMin) * dFactor;
    // Three significant digits of the span; a whole power of ten as divisor or factor keeps
    // round numbers exact (-1500, not -1500.0000000000002).
    const double dExponent = std::floor(std::log10(dHi - dLo));
    if (std::isfinite(dExponent)) {
        if (dExponent <= 2.0) {
            const double dScale = std::pow(10.0, 2.0 - dExponent);
            dLo = std::ceil(dLo * dScale - kRoundingSlack) / dScale;
            dHi = std::floor(dHi * dScale + kRoundingSlack) / dScale;
        } else {
            const double dStep = std::pow(10.0, dExponent - 2.0);
            dLo = std::ceil(dLo / dStep - kRoundingSlack) * dStep;
            dHi = std::floor(dHi / dStep + kRoundingSlack) * dStep;
        }
    }
    // Also catches a flat line at 1e20, where adding 0.1 changes nothing, and sums that overflow
    // to infinity.
    if (!std::isfinite(dLo) || !std::isfinite(dHi) || dLo >= dHi) {
        return std::nullopt;
    }
    return SRange{dLo, dHi};
}

int CDatenspurRules::ListPosOf(int iValue) {
    int iPos = 0;
    for (auto* pNode = theApp.m_listWerteXY.m_pHead; pNode != nullptr; pNode = pNode->pNext, ++iPos) {
        // The first match wins when a value is listed twice.
        if (pNode->element.nIndex == iValue) {
            return iPos;
        }
    }
    return -1;
}

int CDatenspurRules::UsableListPos(int iListPos) {
    // An empty list also gives 0, so the caller must check the count before GetAt, as RefCircles
    // does.
    return iListPos >= 0 && iListPos < theApp.m_listWerteXY.m_nCount ? iListPos : 0;
}

BOOL CDatenspurRules::RefCircles(const CNerixDoc& doc) {
    if (doc.m_iScopeMode != 1 || theApp.m_listWerteXY.m_nCount == 0) {
        return 0;
    }
    for (const _STRUCT_DATENSPUR& track : doc.m_TrackSettings[1]) {
        if (track.bShow == 0) {
            continue;
        }
        const bool bFixed1 = theApp.m_listWerteXY.GetAt(UsableListPos(track.iListPos1)).bFixedRange != 0;
        const bool bFixed2 = theApp.m_listWerteXY.GetAt(UsableListPos(track.iListPos2)).bFixedRange != 0;
        if (bFixed1 && bFixed2) {
            return 1;
        }
    }
    return 0;
}
