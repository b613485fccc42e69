#include "CNerixFrameUi.h"

#include "CDebugWinDlg.h"
#include "CDocumentEx.h"
#include "CMainFrame.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CSingleDocTemplateEx.h"
#include "CThemeSwitcher.h"
#include "NerixMessages.h"

#include <QEvent>
#include <QFileInfo>

CNerixFrameUi::CNerixFrameUi() = default;

// The frame goes first: its view leaves the document's view list while the document still exists.
CNerixFrameUi::~CNerixFrameUi() {
    m_pFrame.reset();
}

void CNerixFrameUi::LoadTheme(const QString& strSection) {
    CThemeSwitcher::Load(strSection);
}

void CNerixFrameUi::SaveTheme(const QString& strSection) {
    CThemeSwitcher::Save(strSection);
}

// The document first (the given file, or a new one when there is none or it cannot be read), then
// the frame with its view on it, then the views' initial update.
bool CNerixFrameUi::CreateMainWindow(const QString& strDocumentPath) {
    CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    if (pTemplate != nullptr &&
        (strDocumentPath.isEmpty() || pTemplate->OpenDocumentFile(strDocumentPath) == nullptr)) {
        pTemplate->OpenDocumentFile({});
    }
    CDocumentEx* pDoc = pTemplate != nullptr ? pTemplate->GetDocument() : nullptr;
    auto pFrame = std::make_unique<CMainFrame>();
    if (pFrame->OnCreate() != 0) {
        return false;
    }
    pFrame->SetDebugWindow([this](bool bToShow) { return DebugWindowFor(bToShow); });
    pFrame->SetConfigDlgFactory(m_configDlgFactory);
    pFrame->OnCreateClient(pDoc);
    pFrame->installEventFilter(this);
    m_pFrame = std::move(pFrame);
    if (pTemplate != nullptr && pDoc != nullptr) {
        pTemplate->InitialUpdateFrame(pDoc);
    }
    return true;
}

bool CNerixFrameUi::HasMainWindow() const {
    return m_pFrame != nullptr;
}

// Start-up makes the document's hidden window after the main window; by the time the frame is
// shown it exists, and the device changes of the adapter selection and the dialog bar go to it.
void CNerixFrameUi::ShowMainWindow() {
    const CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    if (auto* pDoc = dynamic_cast<CNerixDoc*>(pTemplate != nullptr ? pTemplate->GetDocument() : nullptr);
        pDoc != nullptr && pDoc->DocWindow() != nullptr &&
        CMessageTargets::Target(WM_USER_DEVICE_STATUS_CHANGED) == nullptr) {
        CMessageTargets::Register(WM_USER_DEVICE_STATUS_CHANGED, pDoc->DocWindow());
    }
    if (m_pFrame) {
        m_pFrame->ActivateFrame(winport::SW_SHOW);
    }
}

void CNerixFrameUi::ToggleHovikMode() {
    if (m_pFrame) {
        m_pFrame->ToggleHovikMode();
    }
}

void CNerixFrameUi::NewDocument() {
    if (CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate()) {
        pTemplate->OpenDocumentFile({});
    }
    if (m_pFrame) {
        m_pFrame->OnUpdateFrameTitle(true);
    }
}

bool CNerixFrameUi::OpenDocumentFile(const QString& strPath) {
    CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    if (!QFileInfo::exists(strPath) || pTemplate == nullptr) {
        return false;
    }
    const bool bOpened = pTemplate->OpenDocumentFile(strPath) != nullptr;
    if (m_pFrame) {
        m_pFrame->OnUpdateFrameTitle(true);
    }
    return bOpened;
}

bool CNerixFrameUi::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::Paint && m_pFrame && pWatched == m_pFrame.get() && !m_bPainted) {
        m_bPainted = true;
        emit MainWindowPainted();
    }
    return CNerixAppUi::eventFilter(pWatched, pEvent);
}
