#include "winport/HeldKeyGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace winport {

namespace {

bool endsWindow(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

// On the application: a key reaches the window system's window first and a widget inside it
// after, and either way it is kept away here.
HeldKeyGuard::HeldKeyGuard(QWidget& window) : m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeyGuard::~HeldKeyGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeyGuard::isInWindow(const QObject* object) const {
    if (object->isWidgetType()) {
        return static_cast<const QWidget*>(object)->window() == &m_window;
    }
    return object == m_window.windowHandle();
}

bool HeldKeyGuard::isRepeat(const QKeyEvent& key) {
    if (key.isAutoRepeat()) {
        return true;
    }
    // The X server repeats a held key as a release and a press at the same moment; a press that
    // comes in late is not marked as a repeat, but its moment still gives it away.
    if (key.type() == QEvent::KeyRelease) {
        m_lastRelease = Release{key.key(), key.timestamp()};
        return false;
    }
    return m_lastRelease && m_lastRelease->key == key.key() && m_lastRelease->timestamp == key.timestamp();
}

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    if (!isInWindow(watched)) {
        return false;
    }
    const auto& key = *static_cast<const QKeyEvent*>(event);
    if (!isRepeat(key)) {
        return false;
    }
    // On a button every key answers (its letter, Space, Enter); elsewhere only the window's own
    // Enter and Escape do.
    return endsWindow(key.key()) || qobject_cast<const QAbstractButton*>(m_window.focusWidget()) != nullptr;
}

} // namespace winport
