/*
 * Connects the toolbar's orientation and floating signals to one slot that makes the parent main
 * window recompute its layout at once.
 */
#include "CExtToolControlBarEx.h"

#include <QLayout>
#include <QMainWindow>

CExtToolControlBarEx::CExtToolControlBarEx(QWidget* pParent) : CExtToolControlBarEx(QString(), pParent) {}

CExtToolControlBarEx::CExtToolControlBarEx(const QString& strTitle, QWidget* pParent)
    : QToolBar(strTitle, pParent) {
    connect(this, &QToolBar::orientationChanged, this, &CExtToolControlBarEx::OnPositionChanged);
    connect(this, &QToolBar::topLevelChanged, this, &CExtToolControlBarEx::OnPositionChanged);
}

CExtToolControlBarEx::~CExtToolControlBarEx() = default;

void CExtToolControlBarEx::OnPositionChanged() {
    auto* pFrame = qobject_cast<QMainWindow*>(parentWidget());
    // A toolbar whose direct parent is not a main window has no frame layout to refresh.
    if (pFrame == nullptr || pFrame->layout() == nullptr) {
        return;
    }
    pFrame->layout()->invalidate();
    pFrame->layout()->activate();
}
