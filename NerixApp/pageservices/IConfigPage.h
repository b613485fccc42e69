#pragma once

class CNerixDoc;

// What the configuration window asks of every page it hosts.
class IConfigPage {
public:
    virtual ~IConfigPage() = default;
    // Keeps pDoc as the page's document and refreshes every control from it and from the
    // application's state.
    virtual void UpdateFromDocument(CNerixDoc* pDoc) = 0;
    // A write of the page's runs on the IC: the window stays until it has ended.
    virtual bool IsBusy() const { return false; }
};
