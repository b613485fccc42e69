#pragma once

#include "INerixAppUi.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

class CDebugWinDlg;
class CDocumentEx;
class QMainWindow;
class QMenu;

// The program's windows as start-up and shutdown see them: the debug window and, until the frame
// takes its place, a plain main window with the maker-mode marks and the "Debug" menu. It also
// watches the keyboard for the maker-mode key.
class CNerixAppUi : public QObject, public INerixAppUi {
    Q_OBJECT
public:
    CNerixAppUi();
    ~CNerixAppUi() override;

    void LoadTheme(const QString& strSection) override;
    void SaveTheme(const QString& strSection) override;
    bool CreateDebugWindow(COutputWin& outputWin) override;
    void DestroyDebugWindow() override;
    bool CreateMainWindow(const QString& strDocumentPath) override;
    bool HasMainWindow() const override;
    void ShowMainWindow() override;
    void ToggleHovikMode() override;
    QString DocumentPath() const override;
    void NewDocument() override;
    bool OpenDocumentFile(const QString& strPath) override;

    QMainWindow* MainWindow() const { return m_pMainWindow.get(); }
    // The debug window, made at its first use; nullptr before CreateDebugWindow.
    CDebugWinDlg* DebugWindow() const;
    // The debug window if it was made already (a window to hide need not be made for that).
    CDebugWinDlg* ExistingDebugWindow() const { return m_pDebugWin.get(); }
    // The window a show (made when needed) or a hide (only an existing one) goes to.
    QObject* DebugWindowFor(bool bToShow) const;
    // "Tahoma", 13 pixels, bold: the device selection's font.
    const QFont& FontBold() const { return m_fontBold; }
    // The title with the mark of the operating mode in force (adjust mode before maker mode).
    static QString WithModeMark(const QString& strTitle);
    // Shows the debug window (menu command 32791).
    void OnOpenDebugWindow();

signals:
    // The main window has been painted for the first time.
    void MainWindowPainted();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void UpdateTitle();
    void AttachDocument(const QString& strDocumentPath);
    CDocumentEx* Document() const;

    COutputWin* m_pOutputWin = nullptr;
    mutable std::unique_ptr<CDebugWinDlg> m_pDebugWin;
    std::unique_ptr<QMainWindow> m_pMainWindow;
    QMenu* m_pDebugMenu = nullptr;
    QString m_strDocumentPath;
    QFont m_fontBold;
    bool m_bPainted = false;
    // A key event travels up the widgets that ignore it; the maker-mode key counts once.
    struct KeySeen {
        const QEvent* pEvent = nullptr;
        int iKey = 0;
        quint64 ulTimestamp = 0;
    };
    KeySeen m_lastKey;
};
