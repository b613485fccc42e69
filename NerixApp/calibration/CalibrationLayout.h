#pragma once

#include <QLabel>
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

// Dialog units of a small font cut a label's text in a larger one (descenders go first): each label
// of the page grows to its text in its own font, away from the side its text keeps to and about its
// middle in height.
inline void FitLabels(QWidget* pPage) {
    for (QLabel* pLabel : pPage->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QSize need = pLabel->sizeHint();
        QRect rc = pLabel->geometry();
        const int dx = need.width() - rc.width();
        if (dx > 0) {
            const Qt::Alignment align = pLabel->alignment();
            const int nLeft = (align & Qt::AlignRight)     ? rc.left() - dx
                              : (align & Qt::AlignHCenter) ? rc.left() - dx / 2
                                                           : rc.left();
            rc = QRect(nLeft, rc.top(), need.width(), rc.height());
        }
        const int dy = need.height() - rc.height();
        if (dy > 0) {
            rc = QRect(rc.left(), rc.top() - dy / 2, rc.width(), need.height());
        }
        pLabel->setGeometry(rc);
    }
}

} // namespace calibration_layout
