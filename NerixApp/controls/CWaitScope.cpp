/*
 * While a wait scope lives, its label shows the text and the override cursor applies; its
 * destructor undoes both.
 */
#include "CWaitScope.h"

#include <QApplication>
#include <QLabel>

CWaitScope::CWaitScope(QLabel* pLabel, const QString& strText, Qt::CursorShape eCursor) : m_pLabel(pLabel) {
    QApplication::setOverrideCursor(eCursor);
    m_pLabel->setText(strText);
    m_pLabel->show();
    m_pLabel->repaint();
}

CWaitScope::~CWaitScope() {
    m_pLabel->hide();
    QApplication::restoreOverrideCursor();
}
