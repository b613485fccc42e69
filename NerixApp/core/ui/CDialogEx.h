#pragma once

#include "DialogLayout.h"
#include "IDialogView.h"
#include "d2xx/WinTypes.h"

#include <QDialog>

// The dialog-view base: a dialog that acts as a view of the document. The document passes its
// update hints to OnUpdate; showing the dialog refreshes it from the document. The layout services
// (anchors, minimum size, size grip, saved placement) come with Layout().
class CDialogEx : public QDialog, public IDialogView {
    Q_OBJECT
public:
    explicit CDialogEx(QWidget* pParent = nullptr);
    // Leaves the document's dialog list, so the document never calls a dialog that is gone.
    ~CDialogEx() override;

    // Shows, hides or minimises the dialog (SW_ codes); unless the command hides or minimises it,
    // the dialog then refreshes itself from the document (hint 0). Returns whether the dialog was
    // visible before.
    virtual BOOL ShowWindow(int nCmdShow);
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    // Controls from members (UpdateData(0)), then OnUpdate with hint 0.
    void UpdateAndRefresh() override;
    bool IsWindowVisible() const override;
    void SetDocument(CDocumentEx* pDocument) override { m_pDocument = pDocument; }
    CDocumentEx* GetDocument() const { return m_pDocument; }

    // Data exchange between members and controls: 0 fills the controls, non-zero reads them back.
    virtual BOOL UpdateData(BOOL bSaveAndValidate);

    // Anchors a child control by its id (the control's dynamic property "id").
    BOOL AddAnchor(int nId, int iLeft, int iTop, int iRight = -1, int iBottom = -1);
    QWidget* GetDlgItem(int nId) const;
    DialogLayout& Layout() { return m_layout; }

    // Ending a dialog view (Close, Escape, Enter on its default button) hides it and keeps its
    // window, as closing it does.
    void done(int nResult) override;

protected:
    // The forms' font: 8 points of "Tahoma" (11 pixels at 96 dpi), which layouts in dialog units are
    // made for.
    void UseDialogFont();
    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

    CDocumentEx* m_pDocument = nullptr;

private:
    DialogLayout m_layout;
};
