#pragma once

#include "winport/WinDefs.h"

class CObject;
class IDocumentView;
using CView = IDocumentView;

// What a document needs of one of its ordinary views. The headless core never sees a widget: the
// view classes above it implement this.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    virtual void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) = 0;
    virtual void OnInitialUpdate() = 0;
    virtual bool IsWindowVisible() const = 0;
};
