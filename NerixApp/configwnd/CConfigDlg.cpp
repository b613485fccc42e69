#include "CConfigDlg.h"

#include "CCommunicationModel.h"
#include "CConfigPageCommunicationDlg.h"
#include "CConfigPageDisplayDlg.h"
#include "CConfigPageEEPROMDlg.h"
#include "CConfigPageExpertDlg.h"
#include "CConfigPageHovikDlg.h"
#include "CConfigPageSensorDlg.h"
#include "CConfigPageStreamingDlg.h"
#include "CConfigPageTestAdjustDlg.h"
#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CDNAAMessageBox.h"
#include "CEepromWriteLock.h"
#include "CExpertOperations.h"
#include "CGdiPlusBitmapResource.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CProductionTest.h"
#include "CStaticPlus.h"
#include "CTestAdjustCFGAbg0.h"
#include "CTestAdjustCFGAbg1.h"
#include "CTestAdjustCFGAbg2.h"
#include "CTestAdjustCFGAbg3.h"
#include "CTestAdjustCFGEEPDURA.h"
#include "CTestAdjustCFGEEPTEST.h"
#include "CTestAdjustCFGHovik.h"
#include "CTestAdjustCFGTM.h"
#include "IConfigPage.h"
#include "NerixHints.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include <algorithm>

namespace {

constexpr unsigned kStringReadQuestion = 381;
constexpr unsigned kStringReadCaption = 382;
// The circuit-board strip the oscilloscope and the about box show as well.
constexpr unsigned kPictureBanner = 153;
// Dialog 181 is 672 x 346 dialog units; the banner strip 23 units wide.
constexpr int kDialogWidth = 1008;
constexpr int kDialogHeight = 562;
constexpr int kBannerWidth = 35;
constexpr int kTabPaddingX = 7;
constexpr int kTabPaddingY = 3;
// How often a close that waits for the EEPROM page's write looks again.
constexpr int kCloseRetryMs = 100;

enum class Presence { Always, Maker, Adjust };

struct PageRow {
    int nId;
    unsigned nTextId;
    Presence presence;
};

// Display order: the always-present tabs by identifier, "Sensor - EEPROM" after "Sensor - Expert",
// then "Produktion - Testing", then "Hovik".
constexpr std::array<PageRow, CConfigDlg::PAGE_COUNT> kDisplayOrder = {{
    {CConfigDlg::PAGE_SENSOR, 220, Presence::Always},
    {CConfigDlg::PAGE_EXPERT, 228, Presence::Always},
    {CConfigDlg::PAGE_EEPROM, 233, Presence::Maker},
    {CConfigDlg::PAGE_COMMUNICATION, 230, Presence::Always},
    {CConfigDlg::PAGE_DISPLAY, 244, Presence::Always},
    {CConfigDlg::PAGE_STREAMING, 275, Presence::Always},
    {CConfigDlg::PAGE_TEST_ADJUST, 221, Presence::Adjust},
    {CConfigDlg::PAGE_HOVIK, 276, Presence::Maker},
}};

std::size_t Slot(int nId) {
    return static_cast<std::size_t>(nId);
}

} // namespace

// The production page's inner tabs, in its order: Adjust0-3, Hovik, TM, EEPTEST, EEPDURA.
void CConfigDlg::AddRegisterWordPages() {
    const std::array<CConfigPageTestAdjustDlg::InnerPageFactory, CConfigPageTestAdjustDlg::kInnerPages>
        pages = {[](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGAbg0(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGAbg1(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGAbg2(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGAbg3(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGHovik(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGTM(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGEEPTEST(pParent); },
                 [](QWidget* pParent) -> QWidget* { return new CTestAdjustCFGEEPDURA(pParent); }};
    for (int i = 0; i < CConfigPageTestAdjustDlg::kInnerPages; ++i) {
        CConfigPageTestAdjustDlg::SetInnerPageFactory(i, pages.at(static_cast<std::size_t>(i)));
    }
}

CConfigDlg::CConfigDlg() : CDialogEx(nullptr) {
    setWindowTitle(QCoreApplication::translate("CConfigDlg", "Configuration"));
    setProperty("id", int{IDD});
    for (const PageRow& row : kDisplayOrder) {
        m_pages[Slot(row.nId)].nTextId = row.nTextId;
    }
    // The pages that exist so far; a page of its own subsystem joins here.
    m_pages[PAGE_SENSOR].factory = [](QWidget* pParent) { return new CConfigPageSensorDlg(pParent); };
    m_pages[PAGE_SENSOR].reader = [](CNerixDoc& doc) { return CConfigProgrammer::ReadConfigData(doc); };
    m_pages[PAGE_EXPERT].factory = [](QWidget* pParent) { return new CConfigPageExpertDlg(pParent); };
    m_pages[PAGE_EXPERT].reader = [](CNerixDoc& doc) { return CExpertOperations::ReadConfigData(doc); };
    m_pages[PAGE_EXPERT].handOver = [](CNerixDoc* pDoc) { CExpertOperations::HandOver(pDoc); };
    m_pages[PAGE_EEPROM].factory = [](QWidget* pParent) { return new CConfigPageEEPROMDlg(pParent); };
    m_pCommunication = std::make_unique<CCommunicationModel>();
    m_pCommunication->SetAdapterForgetter(&CConfigPageCommunicationDlg::ForgetAdapterEntries);
    m_pages[PAGE_COMMUNICATION].factory = [this](QWidget* pParent) {
        return new CConfigPageCommunicationDlg(*m_pCommunication, pParent);
    };
    m_pages[PAGE_DISPLAY].factory = [](QWidget* pParent) { return new CConfigPageDisplayDlg(pParent); };
    m_pages[PAGE_STREAMING].factory = [](QWidget* pParent) { return new CConfigPageStreamingDlg(pParent); };
    m_pages[PAGE_TEST_ADJUST].factory = [](QWidget* pParent) {
        return new CConfigPageTestAdjustDlg(pParent);
    };
    m_pages[PAGE_TEST_ADJUST].reader = [](CNerixDoc& doc) { return CProductionTest(doc).ReadConfigData(); };
    AddRegisterWordPages();
    m_pages[PAGE_HOVIK].factory = [](QWidget* pParent) { return new CConfigPageHovikDlg(pParent); };
    resize(kDialogWidth, kDialogHeight);
    // The designed size is the least in every mode, taken before a kept placement changes it.
    Layout().enableMinimumSize(true);
    Layout().recordFirstSize();
}

CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::SetPageFactory(int nId, PageFactory factory, PageReader reader) {
    SPageSlot& slot = m_pages.at(Slot(nId));
    slot.factory = std::move(factory);
    slot.reader = std::move(reader);
    slot.handOver = {};
}

CNerixDoc* CConfigDlg::Doc() const {
    return dynamic_cast<CNerixDoc*>(m_pDocument);
}

// Built before the first showing, so the new controls are shown with the window.
void CConfigDlg::setVisible(bool bVisible) {
    if (bVisible && !IsBuilt()) {
        OnInitDialog();
    }
    CDialogEx::setVisible(bVisible);
    if (bVisible) {
        GrowToContents();
    }
}

void CConfigDlg::OnInitDialog() {
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(8, 8, 0, 8);
    pGrid->setHorizontalSpacing(8);
    m_ctrlTab = new QTabWidget(this);
    m_ctrlTab->setProperty("id", 1609);
    QFont fontTab = m_ctrlTab->tabBar()->font();
    fontTab.setBold(true);
    m_ctrlTab->tabBar()->setFont(fontTab);
    m_ctrlTab->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: %1px %2px; }").arg(kTabPaddingY).arg(kTabPaddingX));
    // Every tab shows: the tab row counts in the window's smallest size instead of scrolling.
    m_ctrlTab->setUsesScrollButtons(false);
    m_btnClose = new QPushButton(QCoreApplication::translate("CConfigDlg", "Close"), this);
    m_btnClose->setProperty("id", 2);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    // Enter on the window's own controls hides it, as the dialog's OK would; it never starts a
    // page's EEPROM operation.
    m_btnClose->setDefault(true);
    m_picBanner = new CStaticPlus(this);
    m_picBanner->setProperty("id", 2800);
    m_picBanner->setFixedWidth(kBannerWidth);
    CGdiPlusBitmapResource bmpBanner;
    if (bmpBanner.Load(kPictureBanner)) {
        m_picBanner->SetImage(bmpBanner.m_pBitmap.get());
    }
    pGrid->addWidget(m_ctrlTab, 0, 0);
    pGrid->addWidget(m_btnClose, 1, 0, Qt::AlignHCenter);
    pGrid->addWidget(m_picBanner, 0, 1, 2, 1);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    for (SPageSlot& slot : m_pages) {
        slot.pHolder = new QWidget(m_ctrlTab);
        auto* pLayout = new QVBoxLayout(slot.pHolder);
        pLayout->setContentsMargins(0, 0, 0, 0);
        slot.pHolder->hide();
    }
    connect(m_ctrlTab, &QTabWidget::currentChanged, this, &CConfigDlg::OnSelchangeTab);
    ApplyModeToWindow();
    // The mode switch of an adjust-mode start came before the window was built: the production tab
    // it would have selected is selected here.
    RebuildTabs(theApp.m_bAdjustMode != 0 ? PAGE_TEST_ADJUST : PAGE_SENSOR);
}

bool CConfigDlg::IsInPage(const QWidget* pWidget) const {
    return std::any_of(m_pages.begin(), m_pages.end(), [pWidget](const SPageSlot& slot) {
        return slot.pHolder != nullptr && slot.pHolder->isAncestorOf(pWidget);
    });
}

// A write of a page is not cut off by the close: the window stays, with the page's progress or
// wait text, until the write has ended, and closes then.
void CConfigDlg::reject() {
    bool bBusy = false;
    for (int nId = 0; nId < PAGE_COUNT; ++nId) {
        const IConfigPage* pPage = PageInterface(nId);
        bBusy = bBusy || (pPage != nullptr && pPage->IsBusy());
    }
    if (bBusy) {
        QTimer::singleShot(kCloseRetryMs, this, [this] {
            if (isVisible()) {
                reject();
            }
        });
        return;
    }
    CDialogEx::reject();
}

void CConfigDlg::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    const bool bEndsEntry = nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
    if (bEndsEntry && pEvent->modifiers() == Qt::NoModifier && IsInPage(focusWidget())) {
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}

std::vector<int> CConfigDlg::TabIdsFor(bool bMaker, bool bAdjust) const {
    std::vector<int> ids;
    for (const PageRow& row : kDisplayOrder) {
        const bool bPresent = row.presence == Presence::Always ||
                              (row.presence == Presence::Maker && bMaker) ||
                              (row.presence == Presence::Adjust && bAdjust);
        if (bPresent && m_pages[Slot(row.nId)].factory) {
            ids.push_back(row.nId);
        }
    }
    return ids;
}

std::vector<int> CConfigDlg::TabIds() const {
    std::vector<int> ids;
    if (!IsBuilt()) {
        return ids;
    }
    for (int i = 0; i < m_ctrlTab->count(); ++i) {
        ids.push_back(m_ctrlTab->tabBar()->tabData(i).toInt());
    }
    return ids;
}

int CConfigDlg::CurrentTabId() const {
    if (!IsBuilt() || m_ctrlTab->currentIndex() < 0) {
        return -1;
    }
    return m_ctrlTab->tabBar()->tabData(m_ctrlTab->currentIndex()).toInt();
}

bool CConfigDlg::SelectTab(int nId) {
    const std::vector<int> ids = TabIds();
    const auto it = std::find(ids.begin(), ids.end(), nId);
    if (it == ids.end()) {
        return false;
    }
    m_ctrlTab->setCurrentIndex(static_cast<int>(it - ids.begin()));
    return true;
}

QWidget* CConfigDlg::Page(int nId) const {
    return nId >= 0 && nId < PAGE_COUNT ? m_pages[Slot(nId)].pPage : nullptr;
}

IConfigPage* CConfigDlg::PageInterface(int nId) const {
    return dynamic_cast<IConfigPage*>(Page(nId));
}

// The tabs for the present modes, selecting the tab nReselect when it is among them, else the
// first. The tab control's own selection changes stay quiet: the selection below runs once.
void CConfigDlg::RebuildTabs(int nReselect) {
    const std::vector<int> ids = TabIdsFor(theApp.m_bHovikMode != 0, theApp.m_bAdjustMode != 0);
    {
        const QSignalBlocker blocker(m_ctrlTab);
        while (m_ctrlTab->count() > 0) {
            m_ctrlTab->removeTab(0);
        }
        for (const int nId : ids) {
            const SPageSlot& slot = m_pages[Slot(nId)];
            const int nIndex = m_ctrlTab->addTab(slot.pHolder, winport::StringTable::load(slot.nTextId));
            m_ctrlTab->tabBar()->setTabData(nIndex, nId);
        }
    }
    // Every page of the tabs is built now, so the window takes the size of the largest at once
    // and keeps it whichever page is chosen first; a page takes the document on its first showing.
    for (const int nId : ids) {
        BuildPage(nId);
    }
    const auto it = std::find(ids.begin(), ids.end(), nReselect);
    SelectTabIndex(it == ids.end() ? 0 : static_cast<int>(it - ids.begin()));
    GrowToContents();
}

void CConfigDlg::SelectTabIndex(int nIndex) {
    if (m_ctrlTab->count() == 0) {
        return;
    }
    {
        const QSignalBlocker blocker(m_ctrlTab);
        m_ctrlTab->setCurrentIndex(nIndex);
    }
    OnSelchangeTab();
}

QWidget* CConfigDlg::EnsurePage(int nId) {
    const bool bBuilt = m_pages.at(Slot(nId)).pPage != nullptr;
    QWidget* pPage = BuildPage(nId);
    if (!bBuilt && pPage != nullptr) {
        GrowToContents();
    }
    return pPage;
}

QWidget* CConfigDlg::BuildPage(int nId) {
    SPageSlot& slot = m_pages.at(Slot(nId));
    if (slot.pPage == nullptr && slot.factory) {
        slot.pPage = slot.factory(slot.pHolder);
        slot.pHolder->layout()->addWidget(slot.pPage);
        slot.pPage->show(); // a child added to a shown holder stays hidden otherwise
    }
    return slot.pPage;
}

void CConfigDlg::UpdatePage(int nId) {
    IConfigPage* pPage = m_pages.at(Slot(nId)).bShown ? PageInterface(nId) : nullptr;
    if (pPage != nullptr) {
        pPage->UpdateFromDocument(Doc());
    } else if (const PageHandOver& handOver = m_pages[Slot(nId)].handOver) {
        handOver(Doc());
    } else if (nId == PAGE_COMMUNICATION) {
        // Without its page as well: the divisor search and the adapter's pins follow the updates.
        m_pCommunication->UpdateFromDocument();
    }
}

void CConfigDlg::OnSelchangeTab() {
    const int nId = CurrentTabId();
    if (nId < 0 || nId >= PAGE_COUNT) {
        return;
    }
    QWidget* pPage = EnsurePage(nId);
    if (pPage == nullptr) {
        return;
    }
    m_pages.at(Slot(nId)).bShown = true;
    pPage->setFocus();
    UpdatePage(nId);
}

// Every page shown so far; the others take the document when they are first shown, and what their
// hand-over gives the program now.
void CConfigDlg::HandOver() {
    for (int nId = 0; nId < PAGE_COUNT; ++nId) {
        UpdatePage(nId);
    }
}

// Resizable only in maker mode, never below the first size; in adjust mode at least
// kAdjustMinHeight high.
void CConfigDlg::ApplyModeToWindow() {
    const bool bMaker = theApp.m_bHovikMode != 0;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Layout().applyMinimum();
    if (theApp.m_bAdjustMode != 0 && height() < kAdjustMinHeight) {
        resize(width(), kAdjustMinHeight);
    }
    Layout().setResizable(bMaker);
    if (!bMaker) {
        setFixedSize(size());
    }
}

// The tab row and the pages built so far need their room in the font at hand: the window grows to
// it (a fixed window stays fixed, at the larger size) and is never made smaller than it.
void CConfigDlg::GrowToContents() {
    // A page just built has asked for its layout only: its sizes reach the window once it has one.
    // Before the first showing the children count as hidden and the layout leaves them out; the
    // showing grows the window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout()->activate();
    Layout().applyMinimum();
}

void CConfigDlg::OnModeChanged() {
    if (!IsBuilt()) {
        return; // the first showing builds the tabs of the modes then in force
    }
    int nReselect = CurrentTabId();
    const std::vector<int> before = TabIds();
    ApplyModeToWindow();
    const bool bProductionNew = std::find(before.begin(), before.end(), PAGE_TEST_ADJUST) == before.end();
    if (theApp.m_bAdjustMode != 0 && bProductionNew) {
        nReselect = PAGE_TEST_ADJUST;
    }
    RebuildTabs(nReselect);
    for (const int nId : {PAGE_SENSOR, PAGE_EXPERT, PAGE_HOVIK}) {
        UpdatePage(nId);
    }
}

void CConfigDlg::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    switch (lHint) {
    case HINT_DOCUMENT_CHANGED:
        HandOver();
        break;
    case HINT_DEVICE_STATUS:
        HandOver();
        if (!CConnectionState::IsConnected()) {
            m_readOffer.OnDeviceStatus(false);
        } else if (m_readOffer.IsOpen() && !m_bOfferPosted) {
            // Asked from the event loop: a question inside the hint would let the modal box's loop
            // deliver further hints into the middle of this one.
            m_bOfferPosted = true;
            QMetaObject::invokeMethod(this, &CConfigDlg::OfferToReadConfig, Qt::QueuedConnection);
        }
        break;
    case HINT_MODE_CHANGED:
        OnModeChanged();
        break;
    default:
        break;
    }
}

void CConfigDlg::OfferToReadConfig() {
    m_bOfferPosted = false;
    // An offer posted before the program began to end is no longer made: nothing is asked, nothing read.
    if (CEepromWriteLock::IsProgramEnding()) {
        return;
    }
    // The offer of this connection is taken only now that it is made: an IC out of reach for the
    // moment (an adapter being opened again) leaves it to the next report that finds the IC.
    if (!CConnectionState::IsConnected() || !m_readOffer.OnDeviceStatus(true)) {
        return;
    }
    CDNAAMessageBox box(this);
    box.m_pszRegValue = kReadQuestionValue;
    const CDNAAMessageBox::SKeptAnswer kept{
        [] { return theApp.m_bSensorReadAuto ? winport::IDYES : winport::IDNO; },
        [](int nAnswer) { theApp.m_bSensorReadAuto = nAnswer == winport::IDYES ? 1 : 0; }};
    const int nAnswer = box.AskUnlessRemembered(winport::StringTable::load(kStringReadQuestion),
                                                winport::StringTable::load(kStringReadCaption),
                                                winport::MB_YESNO | winport::MB_ICONQUESTION, kept);
    if (nAnswer != winport::IDYES) {
        return;
    }
    // Read between the words of a writer in another thread, the IC's answers would mix with the
    // framing and the write enable it holds: the read is refused then, and the refusal says so.
    const CEepromWriteLock access(CEepromWriteLock::EUse::Access);
    if (!access.IsHeld()) {
        return;
    }
    bool bOk = true;
    if (CNerixDoc* pDoc = Doc()) {
        for (const int nId : {PAGE_SENSOR, PAGE_EXPERT, PAGE_TEST_ADJUST}) {
            const SPageSlot& slot = m_pages[Slot(nId)];
            if (slot.reader && !slot.reader(*pDoc)) {
                bOk = false;
            }
        }
        // Each page takes what it read, as its own read would; the document's broadcast of the
        // change reaches only visible windows, and this one is often hidden.
        HandOver();
    }
    if (!bOk) {
        winport::Prompter::current().messageBox(
            winport::StringTable::load(CConfigProgrammer::IDS_READ_FAILED),
            winport::StringTable::load(CConfigProgrammer::IDS_CAPTION),
            winport::MB_OK | winport::MB_ICONERROR);
    }
    emit readConfigData();
}
