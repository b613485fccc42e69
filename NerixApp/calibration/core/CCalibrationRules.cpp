/*
 * Supplies the calibration window with its rate lists, number conversions, explanatory texts and
 * control states. The functions keep no state between calls: they work from their arguments and
 * from constant tables, so the window can call them in any order. Numbers pass through
 * NumberInEdit on the way in and FormatSetting on the way out, while RateList derives a display
 * list from the fixed table that RateIndex searches.
 */
#include "CCalibrationRules.h"

#include "NerixAppTables.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace {

// Entries are found by position, so a new one placed before DBL_EPSILON would shift
// kDefaultFloatConstant. The LDBL values equal the DBL ones, as on a platform whose long double
// has 64 bits.
constexpr std::array<CCalibrationRules::SFloatConstant, 41> kFloatConstants = {{
    {"DBL_DECIMAL_DIG", 17},
    {"DBL_DIG", 15},
    {"DBL_EPSILON", DBL_EPSILON},
    {"DBL_HAS_SUBNORM", 1},
    {"DBL_MANT_DIG", 53},
    {"DBL_MAX", DBL_MAX},
    {"DBL_MAX_10_EXP", 308},
    {"DBL_MAX_EXP", 1024},
    {"DBL_MIN", DBL_MIN},
    {"DBL_MIN_10_EXP", -307},
    {"DBL_MIN_EXP", -1021},
    {"DBL_RADIX", 2},
    {"DBL_TRUE_MIN", 4.9406564584124654e-324},
    {"FLT_DECIMAL_DIG", 9},
    {"FLT_DIG", 6},
    {"FLT_EPSILON", 1.1920928955078125e-07},
    {"FLT_GUARD", 0},
    {"FLT_HAS_SUBNORM", 1},
    {"FLT_MANT_DIG", 24},
    {"FLT_MAX", 3.4028234663852886e+38},
    {"FLT_MAX_10_EXP", 38},
    {"FLT_MAX_EXP", 128},
    {"FLT_MIN", 1.1754943508222875e-38},
    {"FLT_MIN_10_EXP", -37},
    {"FLT_MIN_EXP", -125},
    {"FLT_NORMALIZE", 0},
    {"FLT_RADIX", 2},
    {"FLT_TRUE_MIN", 1.401298464324817e-45},
    {"LDBL_DIG", 15},
    {"LDBL_EPSILON", DBL_EPSILON},
    {"LDBL_HAS_SUBNORM", 1},
    {"LDBL_MANT_DIG", 53},
    {"LDBL_MAX", DBL_MAX},
    {"LDBL_MAX_10_EXP", 308},
    {"LDBL_MAX_EXP", 1024},
    {"LDBL_MIN", DBL_MIN},
    {"LDBL_MIN_10_EXP", -307},
    {"LDBL_MIN_EXP", -1021},
    {"LDBL_RADIX", 2},
    {"LDBL_TRUE_MIN", 4.9406564584124654e-324},
    {"NULL", 0},
}};

} // namespace

const CCalibrationRules::RateTable& CCalibrationRules::Rates() {
    return kRateTable;
}

CCalibrationRules::RateTable CCalibrationRules::RateList(int iBase) {
    RateTable list = kRateTable;
    for (std::size_t k = 0; k < kRateFamilyPlaces.size(); ++k) {
        // Each further place of the family gets half the rate before it, fractions dropped: a base
        // of 1001 gives 1001, 500, 250. The cast keeps the low 16 bits, so a base above 65535 does
        // not appear as entered.
        list[kRateFamilyPlaces[k]] = static_cast<WORD>(static_cast<unsigned>(iBase) >> k);
    }
    // The replaced rates can break the descending order. After sorting, a position in this list
    // need not match the same position in the fixed table.
    SortRateTable(list);
    return list;
}

// A rate made by RateList from another base may be missing here, so callers must test for -1
// before using the result as an index.
int CCalibrationRules::RateIndex(WORD wRate) {
    const auto it = std::find(kRateTable.begin(), kRateTable.end(), wRate);
    return it == kRateTable.end() ? -1 : static_cast<int>(it - kRateTable.begin());
}

double CCalibrationRules::NumberInEdit(const QString& strText) {
    QString strNumber = strText.trimmed();
    strNumber.replace(QLatin1Char(','), QLatin1Char('.'));
    bool bOk = false;
    const double dValue = strNumber.toDouble(&bOk);
    return bOk ? dValue : 0.0;
}

QString CCalibrationRules::FormatSetting(double dValue, QChar chDecimal) {
    // Six digits follow the point and no exponent is used, so 0.0000001 is shown as 0.000000 and
    // reads back as 0.
    QString strText = QString::asprintf("%lf", dValue);
    strText.replace(QLatin1Char('.'), chDecimal);
    return strText;
}

std::span<const CCalibrationRules::SFloatConstant> CCalibrationRules::FloatConstants() {
    return kFloatConstants;
}

std::vector<std::string_view> CCalibrationRules::InfoExplanation(int iInfo) {
    // The position in this array is the info code, so the order must stay. The views point to
    // string literals and remain valid after the returned vector is gone.
    static const std::array<std::vector<std::string_view>, 11> kLines = {{
        {"info = 0  fnorm almost vanishing"},
        {"info = 1  both actual and predicted relative reductions",
         "          in the sum of squares are at most ftol"},
        {"info = 2  relative error between two consecutive iterates", "          is at most xtol"},
        {"info = 3  conditions for info = 1 and info = 2 both hold"},
        {"info = 4  the cosine of the angle between fvec and any",
         "          column of the jacobian is at most gtol in", "          absolute value"},
        {"info = 5  number of calls to lm_fcn has reached or", "          exceeded maxfev"},
        {"info = 6  ftol is too small: no further reduction in", "          the sum of squares is possible"},
        {"info = 7  xtol is too small: no further improvement in",
         "          the approximate solution x is possible"},
        {"info = 8  gtol is too small: fvec is orthogonal to the",
         "          columns of the jacobian to machine precision"},
        {"info = 9  none"},
        {"info =10  improper input parameters"},
    }};
    if (iInfo < 0 || iInfo >= static_cast<int>(kLines.size())) {
        return {};
    }
    return kLines[static_cast<std::size_t>(iInfo)];
}

CCalibrationRules::SEnabling CCalibrationRules::Enabling(bool bCheck360, bool bCheckSC, bool bConnected,
                                                         bool bMaker, bool bAdjust, bool bRunning) {
    // The register run depends on the connection, not on the check boxes, and the expert controls
    // stay shown during a run. With only SC checked and no run active, bSettings is true and
    // bZZahl false.
    SEnabling e{};
    e.bZZahl = bCheck360 && !bRunning;
    e.bSettings = (bCheck360 || bCheckSC) && !bRunning;
    e.bExecute = bConnected && !bRunning;
    e.bExpert = bMaker || bAdjust;
    return e;
}
