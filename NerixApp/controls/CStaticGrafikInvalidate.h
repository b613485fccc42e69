#pragma once

#include <QRect>
#include <QWidget>

// An invisible placeholder in a dialog: it draws nothing and takes no mouse input, and whenever it
// is moved, resized, shown or hidden it stores its rectangle (in its parent's coordinates) in
// m_rect and tells its parent at once, so that the parent can lay out a graph it draws there.
//
// The parent hears it twice over, whichever it prefers: the registered message
// WM_USER_GRAFIK_UPDATE_AND_INVALIDATE is sent to it (wParam: this placeholder, lParam 0), and
// grafikUpdateAndInvalidate() is emitted.
//
// Qt tells a hidden widget nothing of its moves, so a placeholder the dialog has hidden is moved
// with MoveWindow(); one left visible (it shows nothing anyway) may be moved by any means.
class CStaticGrafikInvalidate : public QWidget {
    Q_OBJECT

public:
    explicit CStaticGrafikInvalidate(QWidget* pParent = nullptr);
    ~CStaticGrafikInvalidate() override;

    // Moves and resizes the placeholder; notifies once, also while it is hidden.
    void MoveWindow(const QRect& rect);
    void setVisible(bool bVisible) override;

    QRect m_rect;

    // The number of the registered message, as every module registering its string gets it.
    static unsigned GrafikUpdateMessage();

Q_SIGNALS:
    void grafikUpdateAndInvalidate(CStaticGrafikInvalidate* pPlaceholder);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void Notify();
};
