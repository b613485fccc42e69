/*
 * Turns the three public switches into dock features and size limits. The constructor applies them
 * once; a switch changed later takes effect at the next ApplySwitches call.
 */
#include "CExtControlBarEx.h"

CExtControlBarEx::CExtControlBarEx(QWidget* pParent) : CExtControlBarEx(QString(), pParent) {}

CExtControlBarEx::CExtControlBarEx(const QString& strTitle, QWidget* pParent)
    : QDockWidget(strTitle, pParent) {
    ApplySwitches();
}

CExtControlBarEx::~CExtControlBarEx() = default;

void CExtControlBarEx::ApplySwitches() {
    DockWidgetFeatures eFeatures = NoDockWidgetFeatures;
    if (m_bCloseButton) {
        eFeatures |= DockWidgetClosable;
    }
    if (m_bUserMove) {
        eFeatures |= DockWidgetMovable | DockWidgetFloatable;
    }
    setFeatures(eFeatures);
    if (m_bUserResize) {
        // Undoes an earlier setFixedSize, which had set both limits to one size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // The frame's splitters cannot move a bar whose size is fixed.
        setFixedSize(size());
    }
}
