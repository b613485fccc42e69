#pragma once

#include <QRect>
#include <QVariant>
#include <QWidget>

// The calibration's forms are laid out in dialog units of 8-point Tahoma: 1.5 pixels across and
// 1.625 pixels down each at 96 dpi.
namespace calibration_layout {

inline QRect DialogUnits(int x, int y, int cx, int cy) {
    const auto px = [](int v) { return static_cast<int>(v * 1.5 + 0.5); };
    const auto py = [](int v) { return static_cast<int>(v * 1.625 + 0.5); };
    return {px(x), py(y), px(cx), py(cy)};
}

// Gives a child its control id and its place in dialog units.
template <class T>
T* Place(T* pControl, int nId, int x, int y, int cx, int cy) {
    pControl->setProperty("id", nId);
    pControl->setGeometry(DialogUnits(x, y, cx, cy));
    return pControl;
}

} // namespace calibration_layout
