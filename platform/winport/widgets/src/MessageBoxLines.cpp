#include "winport/MessageBoxLines.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>

namespace winport {

MessageBoxLines::MessageBoxLines(QMessageBox& box) : m_box(box) {
    m_box.installEventFilter(this);
}

MessageBoxLines::~MessageBoxLines() {
    m_box.removeEventFilter(this);
}

// The box sizes itself as it is shown, after its style has set the label's font: the label's
// least width is set just before, from that font.
bool MessageBoxLines::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_box && event->type() == QEvent::Show) {
        keepLines();
    }
    return QObject::eventFilter(watched, event);
}

// Qt wraps a text wider than its fixed width, but never below a least width it is given; beyond
// the screen's limit it wraps anywhere, so even then nothing is cut.
void MessageBoxLines::keepLines() {
    auto* label = m_box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || !label->text().contains(QLatin1Char('\n'))) {
        return;
    }
    label->setWordWrap(false);
    label->setMinimumWidth(label->sizeHint().width());
}

} // namespace winport
