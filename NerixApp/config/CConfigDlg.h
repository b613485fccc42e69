#pragma once

#include "CDialogEx.h"
#include "winport/Semaphore.h"

class QTabWidget;

// The modeless configuration window (dialog 181): a dialog view of the document. It offers, once
// per connection, to read the parameters of a newly detected IC. Its pages come with the
// configuration subsystem; until then the window holds an empty tab control.
class CConfigDlg : public CDialogEx {
    Q_OBJECT
public:
    enum { IDD = 181 };
    static constexpr const char* kReadQuestionValue = "DNAAMessageBoxReadConfigData";

    CConfigDlg();
    ~CConfigDlg() override;

    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;

signals:
    // The user agreed to read the connected IC's parameters (the pages read them).
    void readConfigData();

private:
    void OfferToReadConfig();

    QTabWidget* m_pTab = nullptr;
    // Taken while the offer has been made for the present connection.
    winport::Semaphore m_hSemaphore{1, 1};
};
