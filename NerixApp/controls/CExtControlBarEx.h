#pragma once

#include <QDockWidget>

// The resizable docking bar of the measurement panels. Its three switches, each on after
// construction, decide what the user may do with it: close it from its caption, resize it with
// the mouse, and move it (drag it elsewhere, float it). Call ApplySwitches() after changing one.
//
// The caption offers what Qt's docks have: the close button (with m_bCloseButton) and the float
// button (with m_bUserMove); the frame's bar menu lists the bar as well.
class CExtControlBarEx : public QDockWidget {
    Q_OBJECT

public:
    explicit CExtControlBarEx(QWidget* pParent = nullptr);
    explicit CExtControlBarEx(const QString& strTitle, QWidget* pParent = nullptr);
    ~CExtControlBarEx() override;

    void ApplySwitches();

    bool m_bCloseButton = true;
    bool m_bUserResize = true;
    bool m_bUserMove = true;
};
