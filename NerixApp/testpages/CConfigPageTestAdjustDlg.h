#pragma once

#include "CEepromJob.h"
#include "IConfigPage.h"

#include <QWidget>

#include <array>
#include <functional>

class CNerixDoc;
class QPushButton;
class QTabWidget;

// The production test page: the test and adjust register pages on inner tabs, and the adjust and
// maker words written to the IC's EEPROM (in a job, the windows going on meanwhile) or the
// configuration adopted from it.
class CConfigPageTestAdjustDlg : public QWidget, public IConfigPage {
    Q_OBJECT

public:
    enum { IDD = 253 };
    static constexpr int kInnerPages = 8;
    // An inner page in display order (Adjust0 .. Adjust3, Hovik, TM, EEPTEST, EEPDURA); a page
    // without a maker keeps an empty tab.
    using InnerPageFactory = std::function<QWidget*(QWidget* pParent)>;
    static void SetInnerPageFactory(int iPosition, InnerPageFactory factory);

    explicit CConfigPageTestAdjustDlg(QWidget* pParent = nullptr);

    void UpdateFromDocument(CNerixDoc* pDoc) override;
    bool IsBusy() const override { return m_job.IsRunning(); }
    // Waits for the running write and takes its end now (tests).
    void FinishWorker() { m_job.Finish(); }
    void UpdateControls();
    bool ReadConfigData();

private:
    void OnReadEeprom();
    void OnWriteEeprom();

    CNerixDoc* m_pDoc = nullptr;
    QTabWidget* m_pTabs = nullptr;
    std::array<QWidget*, kInnerPages> m_pages{};
    QPushButton* m_pReadEeprom = nullptr;
    QPushButton* m_pWriteEeprom = nullptr;
    CEepromJob m_job{this};
};
