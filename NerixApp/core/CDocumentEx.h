#pragma once

#include "CArchive.h"
#include "IDialogView.h"
#include "IDocumentView.h"

#include <QString>

#include <functional>
#include <list>

// The document base: the framework's document (path, title, modified flag, file open and save
// through Serialize) extended by a list of dialog views that receive the document's update hints
// like its ordinary views.
class CDocumentEx {
public:
    CDocumentEx() = default;
    CDocumentEx(const CDocumentEx&) = delete;
    CDocumentEx& operator=(const CDocumentEx&) = delete;
    // Removes all entries; the dialogs themselves are not touched.
    virtual ~CDocumentEx();

    // Dialog views. A dialog leaves the list when it is destroyed (RemoveDialog), so the list never
    // holds a dangling pointer.
    void AddDialog(IDialogView* pDlg);
    void RemoveDialog(IDialogView* pDlg);
    virtual void OnChangedDialogList() {}
    // Walks the list: pos is a cursor that GetNextDialog advances; it is reset to null after the
    // last entry. The cursor must not outlive a change of the list.
    struct DialogCursor {
        std::list<IDialogView*>::const_iterator it;
        bool bValid = false;
        explicit operator bool() const { return bValid; }
    };
    virtual DialogCursor GetFirstDialogPosition() const;
    virtual IDialogView* GetNextDialog(DialogCursor& pos) const;
    int GetDialogCount() const { return static_cast<int>(m_listDialogs.size()); }

    // Ordinary views.
    void AddView(IDocumentView* pView);
    void RemoveView(IDocumentView* pView);
    const std::list<IDocumentView*>& Views() const { return m_listViews; }

    // Every OnUpdate call passes null as sender and hint object. Hint 3 (new values) never reaches
    // a hidden dialog or view, whatever bOnlyVisible says.
    void UpdateAllDialogs(CView* pSender, winport::LPARAM lHint, CObject* pHint, BOOL bOnlyVisible);
    // The same for every dialog view but pExcept: a window that sends a hint it has no use for itself.
    void UpdateOtherDialogs(const IDialogView* pExcept, winport::LPARAM lHint, BOOL bOnlyVisible);
    void UpdateAllViewsEx(CView* pSender, winport::LPARAM lHint, CObject* pHint, BOOL bOnlyVisible);
    // Initial update of every view, then UpdateAndRefresh of every dialog view.
    void InitialUpdateAll();

    // The framework's document.
    virtual void Serialize(CArchive& ar) = 0;
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const QString& strPath);
    virtual BOOL OnSaveDocument(const QString& strPath);
    virtual void ReportSaveLoadException(const QString& strPath, const CArchiveException* pException,
                                         BOOL bSaving);
    virtual void SetModifiedFlag(BOOL bModified = 1);
    BOOL IsModified() const { return m_bModified; }
    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& strPath, BOOL bAddToMRU = 1);
    // The title the frame shows: the file name, or "Untitled" for a new document.
    QString GetTitle() const;
    // Called whenever the title or the modified flag changes (the frame refreshes its caption).
    void SetTitleChangedHandler(std::function<void()> handler) { m_onTitleChanged = std::move(handler); }
    void UpdateFrameCounts();
    // Forgets the path of the document (File New).
    void ClearPathName();
    // Before the document is replaced or the program ends: a modified document asks the usual
    // "save changes" question. Yes saves (a failed or cancelled save answers false), No discards,
    // Cancel answers false. Unmodified: true at once.
    virtual BOOL SaveModified();
    // The save that Yes runs: the document's file; false when it has none or saving failed.
    virtual BOOL DoFileSave();

private:
    std::list<IDialogView*> m_listDialogs;
    std::list<IDocumentView*> m_listViews;
    QString m_strPathName;
    BOOL m_bModified = 0;
    std::function<void()> m_onTitleChanged;
};
