#pragma once

// A key held down from before a window opened, as the X server repeats it to the focused window: a
// release and a press at one moment each time, marked as repeats, and once unmarked, as when the
// press reaches the program late.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWindow>

inline void HoldKey(QWindow* pWindow, Qt::Key key, const QString& strText = QString()) {
    // Far from the moments of the tests' own key clicks, which count from the program's start.
    static quint64 s_nMoment = 1'000'000'000;
    for (const bool bMarked : {true, true, false, true}) {
        ++s_nMoment;
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, key, Qt::NoModifier, strText, bMarked);
            event.setTimestamp(s_nMoment);
            QCoreApplication::sendEvent(pWindow, &event);
        }
    }
}
