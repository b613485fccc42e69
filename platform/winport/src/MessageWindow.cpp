/*
 * Unpacks registered-message events arriving at a QObject into calls of one stored handler and
 * leaves the rest to QObject.
 */
#include "winport/MessageWindow.h"

#include "winport/RegisteredMessageEvent.h"

namespace winport {

MessageWindow::MessageWindow(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

bool MessageWindow::event(QEvent* event) {
    if (const auto* message = RegisteredMessageEvent::from(event)) {
        if (m_handler) {
            m_handler(message->message(), message->wParam(), message->lParam());
        }
        // Counts as handled even without a handler.
        return true;
    }
    return QObject::event(event);
}

} // namespace winport
