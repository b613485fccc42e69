#pragma once

#include "CNerixAppUi.h"

#include <functional>
#include <memory>

class CDialogEx;
class CMainFrame;

// The program's windows with the full main frame in place of the plain main window: start-up
// creates the frame for the document, the maker-mode switch goes to the frame, and the theme is a
// Qt style with a palette.
class CNerixFrameUi : public CNerixAppUi {
    Q_OBJECT
public:
    CNerixFrameUi();
    ~CNerixFrameUi() override;

    void LoadTheme(const QString& strSection) override;
    void SaveTheme(const QString& strSection) override;
    bool CreateMainWindow(const QString& strDocumentPath) override;
    bool HasMainWindow() const override;
    void ShowMainWindow() override;
    void ToggleHovikMode() override;
    void NewDocument() override;
    bool OpenDocumentFile(const QString& strPath) override;

    CMainFrame* Frame() const { return m_pFrame.get(); }
    // Makes the configuration window for each frame this makes (see CMainFrame::SetConfigDlgFactory).
    void SetConfigDlgFactory(std::function<std::unique_ptr<CDialogEx>()> factory) {
        m_configDlgFactory = std::move(factory);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::function<std::unique_ptr<CDialogEx>()> m_configDlgFactory;
    std::unique_ptr<CMainFrame> m_pFrame;
    bool m_bPainted = false;
};
