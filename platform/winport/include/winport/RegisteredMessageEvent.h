#pragma once

#include "winport/WinDefs.h"

#include <QEvent>

class QObject;

namespace winport {

// A registered window message on its way to a QObject. Receivers test for it in event().
class RegisteredMessageEvent : public QEvent {
public:
    RegisteredMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam);

    static QEvent::Type eventType();
    // The message carried by `event`, or nullptr when it is something else.
    static const RegisteredMessageEvent* from(const QEvent* event);

    unsigned message() const { return m_message; }
    WPARAM wParam() const { return m_wParam; }
    LPARAM lParam() const { return m_lParam; }

private:
    unsigned m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Queued delivery, from any thread. Posted messages carry numbers only, never pointers to
// data that the sender owns. False when there is no target or no message.
bool postMessage(QObject* target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

// Direct delivery on the calling thread. A target living on another thread is not called
// (that would run its handler on the wrong thread): workers post instead.
bool sendMessage(QObject* target, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace winport
