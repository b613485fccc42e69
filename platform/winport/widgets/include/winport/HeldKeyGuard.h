#pragma once

#include <QObject>

#include <optional>

class QKeyEvent;
class QWidget;

namespace winport {

// While it lives, a modal window answers only keys pressed while it is open: the window system's
// repeats of a key held down from before (the Enter that answered the box before it, a key whose
// release never came) neither end the window nor press its buttons. Held keys still edit and move
// in its text fields and lists.
class HeldKeyGuard final : public QObject {
public:
    explicit HeldKeyGuard(QWidget& window);
    ~HeldKeyGuard() override;
    HeldKeyGuard(const HeldKeyGuard&) = delete;
    HeldKeyGuard& operator=(const HeldKeyGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Release {
        int key;
        quint64 timestamp;
    };

    bool isInWindow(const QObject* object) const;
    bool isRepeat(const QKeyEvent& key);

    QWidget& m_window;
    std::optional<Release> m_lastRelease;
};

} // namespace winport
