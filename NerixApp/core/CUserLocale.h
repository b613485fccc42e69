#pragma once

#include <QChar>

// The user's own locale, where numbers are shown to the user. After start-up LC_NUMERIC is "C", so
// printf-style formatting writes "."; the separator the user chose is put in where a number is shown.
// The source is the system locale (the user's LC_ALL, LC_NUMERIC or LANG), never QLocale's default,
// which a translation or a library may set: the German edition on an English desktop still shows
// the desktop's ".".
class CUserLocale {
public:
    // The user's decimal separator (',' when the locale names none).
    static QChar DecimalSeparator();
};
