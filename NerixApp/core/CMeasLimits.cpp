/*
 * Supplies the default limits, a constant table that ties each dialog edit to the limit it edits,
 * and the conversion between a limit and its text. A row from Fields() goes to Value(), which
 * resolves it to the member of one particular object. FormatLimit and ParseLimit are static and
 * touch no stored limit, so the caller writes a parsed number back through Value().
 */
#include "CMeasLimits.h"

#include <cstdio>
#include <cstdlib>

CMeasLimits::CMeasLimits() {
    SetDefaults();
}

void CMeasLimits::SetDefaults() {
    // The braces follow the struct's order dUE, dUW, dLW, dLE: the gain's upper error is 1.31 and
    // its lower error 0.55. Reordering the struct would silently exchange limits.
    CosGain = {1.31, 1.05, 0.67, 0.55};
    SinGain = CosGain;
    CosOffset = {300.0, 250.0, -250.0, -300.0};
    SinOffset = CosOffset;
    Vector = {1600.0, 1500.0, 1000.0, 900.0};
    dCosAdc = 1500.0;
    dSinAdc = 1500.0;
}

std::span<const CMeasLimits::SField, CMeasLimits::kFieldCount> CMeasLimits::Fields() {
    using L = _STRUCT_LIMITS4;
    using M = CMeasLimits;
    // Columns: lower error, lower warning, upper warning, upper error; rows as the dialog shows them.
    static constexpr std::array<SField, kFieldCount> s_fields = {{
        {2811, nullptr, &M::CosGain, &L::dLE, 2},   {2812, nullptr, &M::CosOffset, &L::dLE, 0},
        {2813, nullptr, &M::SinGain, &L::dLE, 2},   {2814, nullptr, &M::SinOffset, &L::dLE, 0},
        {2815, nullptr, &M::Vector, &L::dLE, 0},    {2817, nullptr, &M::CosGain, &L::dLW, 2},
        {2818, nullptr, &M::CosOffset, &L::dLW, 0}, {2819, nullptr, &M::SinGain, &L::dLW, 2},
        {2820, nullptr, &M::SinOffset, &L::dLW, 0}, {2821, nullptr, &M::Vector, &L::dLW, 0},
        {2829, nullptr, &M::CosGain, &L::dUW, 2},   {2830, nullptr, &M::CosOffset, &L::dUW, 0},
        {2831, nullptr, &M::SinGain, &L::dUW, 2},   {2832, nullptr, &M::SinOffset, &L::dUW, 0},
        {2833, nullptr, &M::Vector, &L::dUW, 0},    {2835, nullptr, &M::CosGain, &L::dUE, 2},
        {2836, nullptr, &M::CosOffset, &L::dUE, 0}, {2837, nullptr, &M::SinGain, &L::dUE, 2},
        {2838, nullptr, &M::SinOffset, &L::dUE, 0}, {2841, nullptr, &M::Vector, &L::dUE, 0},
        {2839, &M::dCosAdc, nullptr, nullptr, 0},   {2840, &M::dSinAdc, nullptr, nullptr, 0},
    }};
    // The table has static storage, so the span stays valid after the return.
    return std::span<const SField, kFieldCount>(s_fields);
}

double& CMeasLimits::Value(const SField& field) {
    // pLimit decides which pointers count. Edit 2812 has none, so its group pointers lead to
    // CosOffset.dLE, by default -300; edit 2839 leads straight to dCosAdc.
    return field.pLimit != nullptr ? this->*field.pLimit : (this->*field.pGroup).*field.pInGroup;
}

double CMeasLimits::Value(const SField& field) const {
    return field.pLimit != nullptr ? this->*field.pLimit : (this->*field.pGroup).*field.pInGroup;
}

QString CMeasLimits::FormatLimit(double dValue, int nDecimals, QChar chDecimal) {
    // Any double fits: "%.*f" of the largest double is some 310 characters.
    char szText[400];
    std::snprintf(szText, sizeof(szText), "%.*f", nDecimals, dValue);
    QString strText = QString::fromLatin1(szText);
    // 1.05 with two decimals and a comma gives "1,05"; with no decimals there is no point to
    // replace.
    strText.replace(QLatin1Char('.'), chDecimal);
    return strText;
}

bool CMeasLimits::ParseLimit(const QString& strText, double& dValue) {
    QString strNumber = strText;
    strNumber.remove(QLatin1Char(' '));
    strNumber.replace(QLatin1Char(','), QLatin1Char('.'));
    const QByteArray bytes = strNumber.toLatin1();
    // Parsing into a local keeps dValue untouched on failure. sscanf gives 0 for a lone sign and
    // EOF for an empty text, so the test is for exactly 1.
    double dParsed = 0.0;
    // "%lf" reads the leading number and ignores what follows it, as typing in overwrite mode
    // meets texts such as "1.2.5".
    if (std::sscanf(bytes.constData(), "%lf", &dParsed) != 1) {
        return false;
    }
    dValue = dParsed;
    return true;
}
