/*
 * Reports the pane's vertical scroll position to its parent by three routes, namely the scroll
 * bar's valueChanged, a handled key and a handled wheel turn, so the parent must cope with
 * receiving the same position twice.
 */
#include "CEditDebug.h"

#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"

#include <QScrollBar>

CEditDebug::CEditDebug(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CEditDebug::ReportScrollPos);
}

int CEditDebug::ScrollPos() const {
    return verticalScrollBar()->value();
}

void CEditDebug::ScrollToEnd() {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

void CEditDebug::keyPressEvent(QKeyEvent* pEvent) {
    QPlainTextEdit::keyPressEvent(pEvent);
    ReportScrollPos();
}

void CEditDebug::wheelEvent(QWheelEvent* pEvent) {
    QPlainTextEdit::wheelEvent(pEvent);
    ReportScrollPos();
}

void CEditDebug::ReportScrollPos() {
    // WPARAM carries this pane's address, so a parent with several panes can tell which one moved.
    winport::sendMessage(parentWidget(), WM_USER_SCROLL_UPDATE, reinterpret_cast<winport::WPARAM>(this),
                         ScrollPos());
}
