#pragma once

#include <QObject>

class QMessageBox;

namespace winport {

// While it lives, a message box breaks its text only where the text breaks its lines itself: the
// box is made as wide as the widest of those lines, instead of Qt wrapping every text at its own
// fixed width. A translation whose lines are longer than the original's thus reads line for line
// as the original does. A text without line breaks keeps Qt's wrapping.
class MessageBoxLines final : public QObject {
public:
    explicit MessageBoxLines(QMessageBox& box);
    ~MessageBoxLines() override;
    MessageBoxLines(const MessageBoxLines&) = delete;
    MessageBoxLines& operator=(const MessageBoxLines&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepLines();

    QMessageBox& m_box;
};

} // namespace winport
