/*
 * Keeps a document's path, modified flag and lists of dialogs and views, and passes update hints
 * and file operations on to them. Hints go to every listed window that passes the visibility rule
 * in Deliver. Opening and saving run the derived class's Serialize over an in-memory archive,
 * while SafeFile does the file access; a failure ends in one message box and a result of 0.
 * Neither opening nor saving records the path, so the caller does that with SetPathName. The lists
 * hold plain pointers and do not own the windows.
 */
#include "CDocumentEx.h"

#include "CNerixApp.h"
#include "NerixHints.h"
#include "winport/Prompter.h"
#include "winport/SafeFile.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

// The program's title: the caption of the document's message boxes.
constexpr unsigned kStringAppTitle = 57344;

// A document larger than this is not one of ours; reading it would only waste memory.
constexpr qint64 kMaxDocumentFileSize = 1 << 20;

// HINT_NEW_VALUES forces the visible-only rule. A hidden window with bOnlyVisible 0 gets other
// hints but not this one.
bool Deliver(bool bVisible, winport::LPARAM lHint, BOOL bOnlyVisible) {
    const bool bVisibleOnly = bOnlyVisible || lHint == HINT_NEW_VALUES;
    return !bVisibleOnly || bVisible;
}

// A null exception means that the file could not be read at all, so there is no cause to name.
QString LoadFailureText(const CArchiveException* pException, const QString& strPath) {
    const QString strName = QFileInfo(strPath).fileName();
    if (pException == nullptr) {
        return QCoreApplication::translate("CDocumentEx", "Failed to open document %1.").arg(strName);
    }
    switch (pException->m_cause) {
    case CArchiveException::endOfFile:
        return QCoreApplication::translate("CDocumentEx", "Unexpected end of file while reading %1.")
            .arg(strName);
    case CArchiveException::badClass:
        return QCoreApplication::translate("CDocumentEx", "Unexpected file format: %1.").arg(strName);
    case CArchiveException::badSchema:
        return QCoreApplication::translate("CDocumentEx", "%1 was written by a newer version of the program.")
            .arg(strName);
    default:
        return QCoreApplication::translate("CDocumentEx", "Failed to open document %1.").arg(strName);
    }
}

} // namespace

CDocumentEx::~CDocumentEx() {
    // Clears each dialog's link to this document, so none keeps a pointer to a destroyed object.
    for (IDialogView* pDlg : m_listDialogs) {
        pDlg->SetDocument(nullptr);
    }
    m_listDialogs.clear();
}

// The dialog is listed and linked before OnChangedDialogList runs, so an override finds it in
// place. Unlike AddView, this does not look for duplicates: a dialog added twice has two entries,
// and RemoveDialog drops both.
void CDocumentEx::AddDialog(IDialogView* pDlg) {
    if (pDlg == nullptr) {
        return;
    }
    m_listDialogs.push_back(pDlg);
    pDlg->SetDocument(this);
    OnChangedDialogList();
}

void CDocumentEx::RemoveDialog(IDialogView* pDlg) {
    m_listDialogs.remove(pDlg);
}

CDocumentEx::DialogCursor CDocumentEx::GetFirstDialogPosition() const {
    return DialogCursor{m_listDialogs.cbegin(), !m_listDialogs.empty()};
}

IDialogView* CDocumentEx::GetNextDialog(DialogCursor& pos) const {
    if (!pos) {
        return nullptr;
    }
    IDialogView* pDlg = *pos.it;
    ++pos.it;
    // Cleared when the last entry is handed out, so with one dialog the first call returns it and
    // the second returns null.
    pos.bValid = pos.it != m_listDialogs.cend();
    return pDlg;
}

// A view already listed is ignored, so it gets each hint once.
void CDocumentEx::AddView(IDocumentView* pView) {
    if (pView != nullptr && std::find(m_listViews.begin(), m_listViews.end(), pView) == m_listViews.end()) {
        m_listViews.push_back(pView);
    }
}

void CDocumentEx::RemoveView(IDocumentView* pView) {
    m_listViews.remove(pView);
}

void CDocumentEx::UpdateAllDialogs(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/,
                                   BOOL bOnlyVisible) {
    // No listed pointer is null, so a null exception excludes nobody.
    UpdateOtherDialogs(nullptr, lHint, bOnlyVisible);
}

void CDocumentEx::UpdateOtherDialogs(const IDialogView* pExcept, winport::LPARAM lHint, BOOL bOnlyVisible) {
    // A dialog may leave the list (be destroyed) from its own OnUpdate: walk a copy.
    const std::list<IDialogView*> dialogs = m_listDialogs;
    for (IDialogView* pDlg : dialogs) {
        const bool bStillListed =
            std::find(m_listDialogs.begin(), m_listDialogs.end(), pDlg) != m_listDialogs.end();
        // The list test must come before IsWindowVisible, because a dialog that left during the
        // walk may already be destroyed. One added during the walk is not in the copy and misses
        // this hint.
        if (pDlg != pExcept && bStillListed && Deliver(pDlg->IsWindowVisible(), lHint, bOnlyVisible)) {
            pDlg->OnUpdate(nullptr, lHint, nullptr);
        }
    }
}

void CDocumentEx::UpdateAllViewsEx(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/,
                                   BOOL bOnlyVisible) {
    const std::list<IDocumentView*> views = m_listViews;
    for (IDocumentView* pView : views) {
        const bool bStillListed =
            std::find(m_listViews.begin(), m_listViews.end(), pView) != m_listViews.end();
        if (bStillListed && Deliver(pView->IsWindowVisible(), lHint, bOnlyVisible)) {
            pView->OnUpdate(nullptr, lHint, nullptr);
        }
    }
}

void CDocumentEx::InitialUpdateAll() {
    const std::list<IDocumentView*> views = m_listViews;
    for (IDocumentView* pView : views) {
        pView->OnInitialUpdate();
    }
    // Copied only after the views are done, so dialogs that a view adds in its initial update are
    // refreshed too.
    const std::list<IDialogView*> dialogs = m_listDialogs;
    for (IDialogView* pDlg : dialogs) {
        if (std::find(m_listDialogs.begin(), m_listDialogs.end(), pDlg) != m_listDialogs.end()) {
            pDlg->UpdateAndRefresh();
        }
    }
}

BOOL CDocumentEx::OnNewDocument() {
    ClearPathName();
    SetModifiedFlag(0);
    return 1;
}

BOOL CDocumentEx::OnOpenDocument(const QString& strPath) {
    // Only a regular file: a FIFO would block the open and a device would read without end.
    const std::optional<QByteArray> data = winport::SafeFile::readRegular(strPath, kMaxDocumentFileSize);
    if (!data) {
        ReportSaveLoadException(strPath, nullptr, 0);
        return 0;
    }
    try {
        // Serialize reads straight into this document. Only archive errors are caught here; other
        // exceptions reach the caller.
        CArchive ar(CArchive::load, *data, QFileInfo(strPath).fileName());
        Serialize(ar);
    } catch (const CArchiveException& e) {
        ReportSaveLoadException(strPath, &e, 0);
        return 0;
    }
    SetModifiedFlag(0);
    return 1;
}

// The file is replaced only once the whole document has been written, so a failed save leaves
// the previous file as it was.
BOOL CDocumentEx::OnSaveDocument(const QString& strPath) {
    CArchive ar(CArchive::store, {}, QFileInfo(strPath).fileName());
    Serialize(ar);
    if (!winport::SafeFile::writeAtomically(strPath, ar.Buffer())) {
        ReportSaveLoadException(strPath, nullptr, 1);
        return 0;
    }
    // Reached only after a successful write, so a failed save leaves the document modified and
    // SaveModified asks again.
    SetModifiedFlag(0);
    return 1;
}

void CDocumentEx::ReportSaveLoadException(const QString& strPath, const CArchiveException* pException,
                                          BOOL bSaving) {
    // The exception matters only for loading; a failed save has a single text.
    const QString strText = bSaving
                                ? QCoreApplication::translate("CDocumentEx", "Failed to save document %1.")
                                      .arg(QFileInfo(strPath).fileName())
                                : LoadFailureText(pException, strPath);
    winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                            winport::MB_OK | winport::MB_ICONERROR);
}

void CDocumentEx::SetModifiedFlag(BOOL bModified) {
    // Reduces any nonzero value to 1, so IsModified yields just 0 or 1.
    m_bModified = bModified ? 1 : 0;
}

void CDocumentEx::SetPathName(const QString& strPath, BOOL bAddToMRU) {
    // Made absolute so that a later change of the working directory cannot send a save elsewhere.
    m_strPathName = QFileInfo(strPath).absoluteFilePath();
    if (bAddToMRU) {
        CNerixApp::AddToRecentFileList(m_strPathName);
    }
    UpdateFrameCounts();
}

void CDocumentEx::ClearPathName() {
    m_strPathName.clear();
    UpdateFrameCounts();
}

QString CDocumentEx::GetTitle() const {
    if (m_strPathName.isEmpty()) {
        return QCoreApplication::translate("CDocumentEx", "Untitled");
    }
    return QFileInfo(m_strPathName).fileName();
}

// The result tells the caller whether it may go on, not whether anything was saved: No also
// returns 1.
BOOL CDocumentEx::SaveModified() {
    if (!IsModified()) {
        return 1;
    }
    // A saved document is named by its full path, a new one by its title.
    const QString strName = m_strPathName.isEmpty() ? GetTitle() : m_strPathName;
    const QString strText = QCoreApplication::translate("CDocumentEx", "Save changes to %1?").arg(strName);
    switch (winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                                    winport::MB_YESNOCANCEL | winport::MB_ICONWARNING)) {
    case winport::IDYES:
        return DoFileSave() ? 1 : 0;
    case winport::IDNO:
        return 1;
    // Cancel and any other answer keep the document.
    default:
        return 0;
    }
}

BOOL CDocumentEx::DoFileSave() {
    // The path is tested first, so a new document never reaches OnSaveDocument from here; Yes then
    // answers 0 in SaveModified.
    return !m_strPathName.isEmpty() && OnSaveDocument(m_strPathName);
}

void CDocumentEx::UpdateFrameCounts() {
    // Calling an empty std::function would throw, and a document may have no handler set.
    if (m_onTitleChanged) {
        m_onTitleChanged();
    }
}
