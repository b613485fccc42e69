#pragma once

#include "IDocumentView.h"

class CDocumentEx;

// What a document needs of one of its dialog views (CDialogEx implements it on the widgets side).
class IDialogView {
public:
    virtual ~IDialogView() = default;
    virtual void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) = 0;
    virtual void UpdateAndRefresh() = 0;
    virtual bool IsWindowVisible() const = 0;
    // The document whose view the dialog is; set by CDocumentEx::AddDialog.
    virtual void SetDocument(CDocumentEx* pDocument) = 0;
};
