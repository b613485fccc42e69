#pragma once

#include <QString>
#include <Qt>

class QLabel;

// An operation the user waits for: the wait text and a cursor for its duration. One that holds the
// event loop shows the wait cursor, and the text is painted at once, since no event reaches the
// label until the operation is over; one that runs in a job while the windows go on shows the busy
// cursor (Qt::BusyCursor).
class CWaitScope {
public:
    CWaitScope(QLabel* pLabel, const QString& strText, Qt::CursorShape eCursor = Qt::WaitCursor);
    ~CWaitScope();
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;

private:
    QLabel* m_pLabel;
};
