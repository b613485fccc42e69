#pragma once

#include <QRect>
#include <QtMath>

namespace winport {

// Dialog units of the 8-point "Tahoma" dialog font in pixels at 96 dpi: the forms' coordinates are given
// in these units.
inline int dluX(int x) {
    return qRound(x * 1.5);
}

inline int dluY(int y) {
    return qRound(y * 1.625);
}

inline QRect dluRect(int x, int y, int cx, int cy) {
    return {dluX(x), dluY(y), dluX(cx), dluY(cy)};
}

} // namespace winport
