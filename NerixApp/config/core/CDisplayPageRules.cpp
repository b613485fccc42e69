/*
 * Turns resolutions and the conversion factor into text and a typed factor back into a number, and
 * looks after the remembered message box answers in the settings store. The decimal mark is passed
 * in for output, while input takes either mark.
 */
#include "CDisplayPageRules.h"

#include "winport/SettingsStore.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The section the message boxes with "Do not ask again." record their questions in.
const QString kRememberedSection = QStringLiteral("DoNotAskAgainMessageBox");

} // namespace

QStringList CDisplayPageRules::ResolutionTexts(QChar chDecimal) {
    // The list index equals the number of decimal places: entry 0 is written apart as "1.0", and
    // entry 3 gets two zeros before the 1, "0.001".
    QStringList texts{QStringLiteral("1") + chDecimal + QLatin1Char('0')};
    for (int i = 1; i < kResolutionCount; ++i) {
        texts << QStringLiteral("0") + chDecimal + QString(i - 1, QLatin1Char('0')) + QLatin1Char('1');
    }
    return texts;
}

int CDisplayPageRules::ClampResolution(int iResolution) {
    return std::clamp(iResolution, 0, kResolutionCount - 1);
}

QString CDisplayPageRules::ScaleText(double dScale, QChar chDecimal) {
    return QString::asprintf("%lf", dScale).replace(QLatin1Char('.'), chDecimal);
}

std::optional<double> CDisplayPageRules::ParseScale(const QString& strText) {
    QString strNumber = strText;
    strNumber.remove(QLatin1Char(' '));
    strNumber.replace(QLatin1Char(','), QLatin1Char('.'));
    // from_chars would accept "5." as 5, so a trailing mark is turned away beforehand.
    if (strNumber.isEmpty() || strNumber.endsWith(QLatin1Char('.'))) {
        return std::nullopt;
    }
    const QByteArray bytes = strNumber.toLatin1();
    const char* pBegin = bytes.constData();
    const char* pEnd = pBegin + bytes.size();
    double dValue = 0.0;
    const auto [ptr, ec] = std::from_chars(pBegin, pEnd, dValue, std::chars_format::fixed);
    // Fixed format reads no exponent, so "1e5" stops at the "e" and is refused, as is "1,234.5" at
    // its second mark. "inf" does parse, hence the finite test.
    if (ec != std::errc() || ptr != pEnd || !std::isfinite(dValue)) {
        return std::nullopt;
    }
    return dValue;
}

bool CDisplayPageRules::HasRememberedAnswers() {
    // The mere presence of a name counts; the stored answer is not looked at.
    return !winport::SettingsStore::instance().valueNames(kRememberedSection).isEmpty();
}

void CDisplayPageRules::ForgetRememberedAnswers() {
    winport::SettingsStore& store = winport::SettingsStore::instance();
    for (const QString& strName : store.valueNames(kRememberedSection)) {
        store.removeValue(kRememberedSection, strName);
    }
}
