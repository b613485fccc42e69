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

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->isAutoRepeat() || !isInWindow(watched)) {
        return false;
    }
    // On a button every key answers (its letter, Space, Enter); elsewhere only the window's own
    // Enter and Escape do.
    return endsWindow(key->key()) || qobject_cast<const QAbstractButton*>(m_window.focusWidget()) != nullptr;
}

} // namespace winport
