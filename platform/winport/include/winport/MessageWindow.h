#pragma once

#include "winport/WinDefs.h"

#include <QObject>

#include <functional>

namespace winport {

// A hidden message window: an object on its creator's thread that hands every registered message
// it receives to one handler. The handler returns false for messages it does not know.
class MessageWindow : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(unsigned message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageWindow(Handler handler, QObject* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace winport
