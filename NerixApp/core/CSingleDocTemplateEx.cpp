/*
 * OpenDocumentFile makes the document on first use and runs each later new or open on that same
 * object; the views are updated only once loading has succeeded.
 */
#include "CSingleDocTemplateEx.h"

#include <utility>

CSingleDocTemplateEx::CSingleDocTemplateEx(DocumentFactory factory) : m_factory(std::move(factory)) {}

CDocumentEx* CSingleDocTemplateEx::OpenDocumentFile(const QString& strPath) {
    if (!m_pDocument) {
        m_pDocument = m_factory();
        if (!m_pDocument) {
            return nullptr;
        }
    }
    CDocumentEx* pDoc = m_pDocument.get();
    if (strPath.isEmpty()) {
        if (!pDoc->OnNewDocument()) {
            return nullptr;
        }
        InitialUpdateFrame(pDoc);
        return pDoc;
    }
    if (!pDoc->OnOpenDocument(strPath)) {
        // The document object outlives the failed load, so the path and modified flag are reset
        // here.
        pDoc->ClearPathName();
        pDoc->SetModifiedFlag(0);
        return nullptr;
    }
    pDoc->SetPathName(strPath, 1);
    InitialUpdateFrame(pDoc);
    return pDoc;
}

void CSingleDocTemplateEx::InitialUpdateFrame(CDocumentEx* pDoc) {
    if (pDoc != nullptr) {
        pDoc->InitialUpdateAll();
    }
}
