#pragma once

#include "COutputWin.h"

#include <QDialog>
#include <QMargins>

#include <memory>

class CEditDebug;
class QCheckBox;
class QMenu;
class QMenuBar;

namespace Ui {
class CDebugWinDlg;
}

// The debug window: the log's two panes side by side with their check boxes and the debug-level
// menu. It shows what the log store holds, catching up whenever the store reports new text; the
// panes scroll together line by line. Esc and the close button only hide it.
class CDebugWinDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 134 };

    explicit CDebugWinDlg(COutputWin& outputWin, QWidget* parent = nullptr);
    ~CDebugWinDlg() override;

    CEditDebug& Pane1() const;
    CEditDebug& Pane2() const;
    QCheckBox& CheckPane1() const;
    QCheckBox& CheckPane2() const;
    QMenuBar& MenuBar() const { return *m_pMenuBar; }

    // Takes everything the store holds that the panes do not show yet.
    void FetchChanges();

    // The "Debug Level" popup of the debug window's menu and of the main menu.
    static QMenu* CreateDebugLevelMenu(QWidget* parent);

protected:
    bool event(QEvent* pEvent) override;
    void reject() override;

private:
    void OnBnClickedPane1();
    void OnBnClickedPane2();
    void OnShowOutputWin(int iShowCmd);
    void OnDestroyOutputWin();
    void OnScrollUpdate(const CEditDebug* pPane, int nPos);
    void PlaceAtBottom();
    // The window frame's borders around the client area (none before the frame is known).
    QMargins FrameMargins() const;
    static void Apply(CEditDebug& pane, const COutputWin::PaneChange& change);

    std::unique_ptr<Ui::CDebugWinDlg> m_ui;
    COutputWin& m_outputWin;
    QMenuBar* m_pMenuBar = nullptr;
    int m_nLastScrollPos = 0;
    bool m_bHaveScrollPos = false;
    bool m_bSyncing = false;
    bool m_bPlacedInFrame = false;
};
