#pragma once

#include <QString>

class QLabel;

// An operation that blocks the event loop: the wait cursor and a wait text for its duration, the
// text painted at once since no event reaches the label until the operation is over.
class CWaitScope {
public:
    CWaitScope(QLabel* pLabel, const QString& strText);
    ~CWaitScope();
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;

private:
    QLabel* m_pLabel;
};
