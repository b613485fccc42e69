#pragma once

#include "CDocumentEx.h"

#include <functional>
#include <memory>

// The single-document template: owns the program's one document, reuses it for File New and File
// Open, and gives every view and dialog view its initial update whenever a document is made or
// opened.
class CSingleDocTemplateEx {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocumentEx>()>;
    explicit CSingleDocTemplateEx(DocumentFactory factory);

    CDocumentEx* GetDocument() const { return m_pDocument.get(); }
    // An empty path makes a new document. Returns the document, or nullptr when opening failed;
    // after a failed open the document is a new, untitled one, so a later save cannot overwrite the
    // file that could not be read.
    CDocumentEx* OpenDocumentFile(const QString& strPath);
    // The views' initial update, then UpdateAndRefresh of every dialog view of the document.
    virtual void InitialUpdateFrame(CDocumentEx* pDoc);
    virtual ~CSingleDocTemplateEx() = default;

private:
    DocumentFactory m_factory;
    std::unique_ptr<CDocumentEx> m_pDocument;
};
