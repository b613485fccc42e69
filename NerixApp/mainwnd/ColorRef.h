#pragma once

#include "CNerixDoc.h"

#include <QColor>

// The tracks keep their colours as Windows colour values (0x00BBGGRR), as the settings and the
// track files store them; the views paint with Qt's colours.
inline QColor ColorOf(COLORREF cr) {
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF),
                  static_cast<int>((cr >> 16) & 0xFF));
}
