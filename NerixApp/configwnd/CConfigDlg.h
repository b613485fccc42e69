#pragma once

#include "CDialogEx.h"
#include "CReadOfferGate.h"

#include <array>
#include <functional>
#include <memory>

class CCommunicationModel;
class CNerixDoc;
class CStaticPlus;
class IConfigPage;
class QPushButton;
class QTabWidget;

// The modeless configuration window "Configuration" (dialog 181): one tab control hosting every
// configuration and test page, a dialog view of the document. It passes the document's updates on
// to the pages, shows the maker, EEPROM and production tabs by operating mode, and once per
// connection offers to read the parameters of a newly detected IC into the document.
//
// Cheap to construct: its controls are built when it is first shown, and each page when its tab is
// first shown. A page is added by one row of the page table in CConfigDlg.cpp.
class CConfigDlg : public CDialogEx {
    Q_OBJECT
public:
    enum { IDD = 181 };
    static constexpr const char* kReadQuestionValue = "DNAAMessageBoxReadConfigData";
    // Least window height in adjust mode.
    static constexpr int kAdjustMinHeight = 554;

    // Tab identifiers: the item data of each tab, and the index of its page.
    enum EPage : int {
        PAGE_SENSOR = 0,
        PAGE_EXPERT = 1,
        PAGE_EEPROM = 2,
        PAGE_COMMUNICATION = 3,
        PAGE_DISPLAY = 4,
        PAGE_STREAMING = 5,
        PAGE_TEST_ADJUST = 6,
        PAGE_HOVIK = 7,
        PAGE_COUNT = 8,
    };

    // Makes a page (a widget that implements IConfigPage) as a child of the given parent.
    using PageFactory = std::function<QWidget*(QWidget* pParent)>;
    // Reads the connected IC's configuration into the document for a page, with or without the
    // page's window; false when the read failed.
    using PageReader = std::function<bool(CNerixDoc& doc)>;
    // What a page's hand-over of the document does to the program's state, for a page not built
    // yet: the program does not wait for the page's first showing to take it.
    using PageHandOver = std::function<void(CNerixDoc* pDoc)>;

    CConfigDlg();
    ~CConfigDlg() override;

    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    // The first showing builds the window's controls and the tabs of the modes then in force.
    void setVisible(bool bVisible) override;

    // The tab identifiers shown in a mode, in display order (only pages that exist).
    std::vector<int> TabIdsFor(bool bMaker, bool bAdjust) const;
    // The identifiers of the tabs shown now, in order (empty before the window was first shown).
    std::vector<int> TabIds() const;
    // The identifier of the selected tab, or -1.
    int CurrentTabId() const;
    // Selects the tab with identifier nId as a user would; false when it is not shown.
    bool SelectTab(int nId);
    // The page of a tab once it has been built, else nullptr.
    QWidget* Page(int nId) const;
    QTabWidget* TabControl() const { return m_ctrlTab; }
    // The logic of the page "Hardware - Communication", at work also before the page is built.
    CCommunicationModel& Communication() const { return *m_pCommunication; }

    // In place of a page's own factory or reader (tests, and pages still to come); the page's own
    // hand-over without its window goes with them.
    void SetPageFactory(int nId, PageFactory factory, PageReader reader = {});

    // Hides the window, once a running write of the EEPROM page has ended.
    void reject() override;

protected:
    // Enter and Escape in a page finish an entry there; they do not hide the window.
    void keyPressEvent(QKeyEvent* pEvent) override;

signals:
    // The user agreed to read the connected IC's parameters; sent after the pages have read them.
    void readConfigData();

private:
    static void AddRegisterWordPages();
    struct SPageSlot {
        unsigned nTextId = 0;
        PageFactory factory;
        PageReader reader;
        PageHandOver handOver;
        QWidget* pHolder = nullptr;
        QWidget* pPage = nullptr;
        bool bShown = false; // the page has been selected once and takes the document since
    };

    void OnInitDialog();
    void OnSelchangeTab();
    void HandOver();
    void OnModeChanged();
    void ApplyModeToWindow();
    void GrowToContents();
    void RebuildTabs(int nReselect);
    void SelectTabIndex(int nIndex);
    QWidget* EnsurePage(int nId);
    QWidget* BuildPage(int nId);
    IConfigPage* PageInterface(int nId) const;
    void UpdatePage(int nId);
    void OfferToReadConfig();
    CNerixDoc* Doc() const;
    bool IsBuilt() const { return m_ctrlTab != nullptr; }
    bool IsInPage(const QWidget* pWidget) const;

    std::array<SPageSlot, PAGE_COUNT> m_pages;
    std::unique_ptr<CCommunicationModel> m_pCommunication;
    QTabWidget* m_ctrlTab = nullptr;
    QPushButton* m_btnClose = nullptr;
    CStaticPlus* m_picBanner = nullptr;
    CReadOfferGate m_readOffer;
    // A read offer is waiting for the event loop (asked outside the hint that found the IC).
    bool m_bOfferPosted = false;
};
