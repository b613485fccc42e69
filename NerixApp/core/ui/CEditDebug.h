#pragma once

#include <QPlainTextEdit>

// A pane of the debug window: read-only, unwrapped (so a line is a line on both panes), and it
// tells its parent its vertical scroll position whenever that changes (WM_USER_SCROLL_UPDATE).
class CEditDebug : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CEditDebug(QWidget* parent = nullptr);

    int ScrollPos() const;
    // The caret to the end of the text, and the pane scrolled to it.
    void ScrollToEnd();

protected:
    // The keyboard moves the view without the scroll bar telling anyone, so keys and the wheel
    // report the position themselves once handled.
    void keyPressEvent(QKeyEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    void ReportScrollPos();
};
