/*
 * Carries a message number and its two parameters through Qt's event system. postMessage queues
 * the event and returns, sendMessage runs the receiver before returning, and the receiver gets the
 * values back through from().
 */
#include "winport/RegisteredMessageEvent.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace winport {

RegisteredMessageEvent::RegisteredMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type RegisteredMessageEvent::eventType() {
    // Registered once: each registerEventType() call gives a new number, and from() could not
    // match events made under another.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

const RegisteredMessageEvent* RegisteredMessageEvent::from(const QEvent* event) {
    if (event == nullptr || event->type() != eventType()) {
        return nullptr;
    }
    return static_cast<const RegisteredMessageEvent*>(event);
}

bool postMessage(QObject* target, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (target == nullptr || message == 0) {
        return false;
    }
    // Qt's queue owns the event from here and deletes it.
    QCoreApplication::postEvent(target, new RegisteredMessageEvent(message, wParam, lParam));
    return true;
}

bool sendMessage(QObject* target, unsigned message, WPARAM wParam, LPARAM lParam) {
    // sendEvent runs the receiver on the calling thread, so a target living in another thread is
    // refused.
    if (target == nullptr || message == 0 || target->thread() != QThread::currentThread()) {
        return false;
    }
    RegisteredMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return true;
}

} // namespace winport
