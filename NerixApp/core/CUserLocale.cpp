/*
 * Takes the first character of the system locale's decimal point string.
 */
#include "CUserLocale.h"

#include <QLocale>
#include <QString>

QChar CUserLocale::DecimalSeparator() {
    const QString strPoint = QLocale::system().decimalPoint();
    return strPoint.isEmpty() ? QLatin1Char(',') : strPoint.front();
}
