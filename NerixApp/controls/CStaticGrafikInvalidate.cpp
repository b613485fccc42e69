#include "CStaticGrafikInvalidate.h"

#include "NerixMessages.h"

#include "winport/MessageRegistry.h"
#include "winport/RegisteredMessageEvent.h"

#include <QEvent>

CStaticGrafikInvalidate::CStaticGrafikInvalidate(QWidget* pParent) : QWidget(pParent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

CStaticGrafikInvalidate::~CStaticGrafikInvalidate() = default;

unsigned CStaticGrafikInvalidate::GrafikUpdateMessage() {
    return WM_USER_GRAFIK_UPDATE_AND_INVALIDATE;
}

void CStaticGrafikInvalidate::MoveWindow(const QRect& rect) {
    const bool bVisible = isVisible();
    const QRect oldGeometry = geometry();
    setGeometry(rect);
    // A visible widget has been told by its move and resize events; a hidden one has not.
    if (!bVisible && geometry() != oldGeometry) {
        Notify();
    }
}

bool CStaticGrafikInvalidate::event(QEvent* pEvent) {
    const bool bResult = QWidget::event(pEvent);
    switch (pEvent->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // One setGeometry gives a move and a resize event; the geometry is final at the first,
        // so the second finds nothing new and stays silent.
        if (geometry() != m_rect) {
            Notify();
        }
        break;
    default:
        break;
    }
    return bResult;
}

void CStaticGrafikInvalidate::setVisible(bool bVisible) {
    // Only the placeholder's own showing and hiding counts, not that of its dialog.
    const bool bWasHidden = isHidden();
    QWidget::setVisible(bVisible);
    if (bWasHidden == bVisible) {
        Notify();
    }
}

void CStaticGrafikInvalidate::Notify() {
    m_rect = geometry();
    if (QWidget* pParent = parentWidget()) {
        winport::sendMessage(pParent, GrafikUpdateMessage(), reinterpret_cast<winport::WPARAM>(this), 0);
    }
    Q_EMIT grafikUpdateAndInvalidate(this);
}

void CStaticGrafikInvalidate::paintEvent(QPaintEvent*) {
    // Nothing: the parent draws in this rectangle.
}
