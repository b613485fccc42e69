// The configuration window: tab sets per mode found by identifier, every page built on first show, the
// hand-over of the document, and the read offer per connection.
#include "../controls/GuiTestMain.h"
#include "../controls/HeldKey.h"
#include "CConfigDlg.h"
#include "CConfigPageExpertDlg.h"
#include "CDNAAMessageBox.h"
#include "CEepromWriteSession.h"
#include "ConfigSimFixture.h"
#include "IConfigPage.h"
#include "NerixHints.h"

#include "winport/QtPrompter.h"
#include "winport/ScriptedPrompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A page that counts its refreshes.
class StubPage : public QWidget, public IConfigPage {
public:
    explicit StubPage(QWidget* pParent) : QWidget(pParent) {}
    void UpdateFromDocument(CNerixDoc* pDoc) override {
        ++nUpdates;
        pLastDoc = pDoc;
    }
    int nUpdates = 0;
    CNerixDoc* pLastDoc = nullptr;
};

class ConfigDlgTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.AddDialog(&m_dlg);
    }
    void TearDown() override {
        m_doc.RemoveDialog(&m_dlg);
        ConfigSimFixture::TearDown();
    }

    // Stub pages for every tab, so every tab set can be seen.
    void StubAllPages() {
        for (int nId = 0; nId < CConfigDlg::PAGE_COUNT; ++nId) {
            m_dlg.SetPageFactory(nId, [this, nId](QWidget* pParent) {
                auto* pPage = new StubPage(pParent);
                m_stubs[nId] = pPage;
                return pPage;
            });
        }
    }

    void Hint(int nHint) { m_doc.UpdateAllDialogs(nullptr, nHint, nullptr, 0); }
    void SetModes(bool bMaker, bool bAdjust) {
        theApp.m_bHovikMode = bMaker ? 1 : 0;
        theApp.m_bAdjustMode = bAdjust ? 1 : 0;
        Hint(HINT_MODE_CHANGED);
    }

    CNerixDoc m_doc;
    CConfigDlg m_dlg;
    std::map<int, StubPage*> m_stubs;
};

using Ids = std::vector<int>;

// Answers every message box the user would see, from inside its own loop, with Enter held down
// from before it opened and then Enter pressed anew. Notes each box's text and whether it was
// still open for the new press.
class HeldEnterAnswerer : public QObject {
public:
    struct Box {
        QString text;
        bool bWaited = false;
    };

    HeldEnterAnswerer() { qApp->installEventFilter(this); }
    ~HeldEnterAnswerer() override { qApp->removeEventFilter(this); }
    HeldEnterAnswerer(const HeldEnterAnswerer&) = delete;
    HeldEnterAnswerer& operator=(const HeldEnterAnswerer&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        auto* pBox = qobject_cast<QMessageBox*>(pWatched);
        if (pBox != nullptr && pEvent->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                this, [this, pGuarded = QPointer<QMessageBox>(pBox)] { Answer(pGuarded); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Answer(const QPointer<QMessageBox>& pBox) {
        m_boxes.push_back({pBox->text(), false});
        QWindow* pWindow = pBox->windowHandle();
        HoldKey(pWindow, Qt::Key_Return, QStringLiteral("\r"));
        m_boxes.back().bWaited = pBox != nullptr && pBox->isVisible();
        if (m_boxes.back().bWaited) {
            QTest::keyClick(pWindow, Qt::Key_Return);
        }
    }

    std::vector<Box> m_boxes;
};

TEST_F(ConfigDlgTest, BuildsItsTabsOnFirstShowAndHandsEachPageTheDocumentOnItsFirstSelection) {
    StubAllPages();
    EXPECT_TRUE(m_dlg.TabIds().empty()) << "nothing is built before the window is shown";
    Hint(HINT_MODE_CHANGED);
    EXPECT_TRUE(m_stubs.empty());
    m_dlg.show();
    EXPECT_EQ(m_dlg.TabIds(), (Ids{0, 1, 3, 4, 5}));
    EXPECT_EQ(m_dlg.CurrentTabId(), 0);
    // Every page of the tabs is built, so the window is sized for all of them; only the shown one
    // has the document.
    EXPECT_EQ(m_stubs.size(), 5u);
    for (const auto& [nId, pStub] : m_stubs) {
        EXPECT_EQ(pStub->nUpdates, nId == 0 ? 1 : 0) << nId;
    }
    Hint(HINT_DOCUMENT_CHANGED);
    EXPECT_EQ(m_stubs[4]->nUpdates, 0) << "a page never shown waits for its showing";
    ASSERT_TRUE(m_dlg.SelectTab(4));
    EXPECT_EQ(m_stubs[4]->nUpdates, 1);
    EXPECT_EQ(m_stubs[4]->pLastDoc, &m_doc);
    EXPECT_TRUE(m_stubs[4]->isVisible());
    EXPECT_FALSE(m_stubs[0]->isVisible());
}

// Enter and Escape end an entry in a page's edit and leave the window open; on the window's own
// controls they hide it, as its OK and Cancel would, and it keeps its window.
TEST_F(ConfigDlgTest, EnterAndEscapeHideTheWindowOnlyOutsideThePages) {
    QLineEdit* pEdit = nullptr;
    m_dlg.SetPageFactory(CConfigDlg::PAGE_SENSOR, [&pEdit](QWidget* pParent) {
        auto* pPage = new StubPage(pParent);
        pEdit = new QLineEdit(pPage);
        return pPage;
    });
    m_dlg.show();
    ASSERT_NE(pEdit, nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        pEdit->setFocus();
        QTest::keyClick(pEdit, key);
        EXPECT_TRUE(m_dlg.isVisible()) << key;
    }
    const WId window = m_dlg.winId();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        m_dlg.show();
        m_dlg.TabControl()->tabBar()->setFocus();
        QTest::keyClick(m_dlg.TabControl()->tabBar(), key);
        EXPECT_FALSE(m_dlg.isVisible()) << key;
        EXPECT_NE(m_dlg.windowHandle()->handle(), nullptr) << key << ": its window was destroyed";
    }
    m_dlg.show();
    EXPECT_EQ(m_dlg.winId(), window);
}

// The program's own message boxes: after Escape and Enter in the window and with Enter held down
// from before each box, the read offer and every box of the expert page wait for a new press, and the
// question before Invalidate takes Enter as its default No.
TEST_F(ConfigDlgTest, AHeldEnterAnswersNoBoxAndInvalidateAsks) {
    Connect();
    m_doc.SetDefaults();
    SetModes(true, false);
    struct Installed {
        Installed() { winport::Prompter::install(&prompter); }
        ~Installed() { winport::Prompter::install(nullptr); }
        winport::QtPrompter prompter;
    } const installed;
    m_dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_EXPERT));
    auto* pPage = qobject_cast<CConfigPageExpertDlg*>(m_dlg.Page(CConfigDlg::PAGE_EXPERT));
    ASSERT_NE(pPage, nullptr);
    QWindow* pWindow = m_dlg.windowHandle();

    HeldEnterAnswerer answerer;
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    std::vector<QString> expected = {winport::StringTable::load(381)};
    for (const auto& [nButton, nText] : {std::pair{1914, 242u}, {1915, 241u}, {1916, 243u}, {1853, 451u}}) {
        QTest::mouseClick(pPage->Button(nButton), Qt::LeftButton);
        expected.push_back(winport::StringTable::load(nText));
        // Program's box comes when its job is done; the keys are pressed after each box, as a user
        // who waits for it would.
        ASSERT_TRUE(QTest::qWaitFor([pPage] { return !pPage->IsBusy(); }, 60000)) << nButton;
        QTest::keyClick(pWindow, Qt::Key_Escape);
        QTest::keyClick(pWindow, Qt::Key_Return);
        HoldKey(pWindow, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(m_dlg.isVisible()) << nButton;
    }

    ASSERT_EQ(answerer.boxes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answerer.boxes()[i].text, expected[i]);
        EXPECT_TRUE(answerer.boxes()[i].bWaited) << expected[i].toStdString();
    }
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_ALL), EEP_VALID_MARKER) << "Enter answered the question Yes";
}

TEST_F(ConfigDlgTest, TabSetsPerModeAndTheReselectRule) {
    StubAllPages();
    m_dlg.show();
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_DISPLAY));
    SetModes(true, false);
    EXPECT_EQ(m_dlg.TabIds(), (Ids{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_DISPLAY) << "found by identifier, not position";
    EXPECT_EQ(m_dlg.TabControl()->currentIndex(), 4);

    for (const int nId : {CConfigDlg::PAGE_HOVIK, CConfigDlg::PAGE_EEPROM}) {
        SetModes(true, false);
        ASSERT_TRUE(m_dlg.SelectTab(nId));
        SetModes(false, false);
        EXPECT_EQ(m_dlg.TabIds(), (Ids{0, 1, 3, 4, 5}));
        EXPECT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_SENSOR) << nId;
    }
    EXPECT_EQ(m_dlg.TabControl()->tabText(2), winport::StringTable::load(230));
}

TEST_F(ConfigDlgTest, AdjustModeStartShowsTheProductionTabSelected) {
    StubAllPages();
    m_dlg.resize(900, 400);
    m_dlg.show();
    SetModes(true, true);
    EXPECT_EQ(m_dlg.TabIds(), (Ids{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_TEST_ADJUST);
    EXPECT_GE(m_dlg.height(), CConfigDlg::kAdjustMinHeight);
    EXPECT_TRUE(m_dlg.Layout().isResizable());
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_STREAMING));
    SetModes(true, true);
    EXPECT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_STREAMING) << "the production tab is selected once";
}

// At an adjust-mode start the mode switch reaches the window before it is first shown.
TEST_F(ConfigDlgTest, AdjustModeStartSelectsTheProductionTabAtTheFirstShowing) {
    StubAllPages();
    SetModes(true, true);
    m_dlg.show();
    EXPECT_EQ(m_dlg.TabIds(), (Ids{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_TEST_ADJUST);
    EXPECT_GE(m_dlg.height(), CConfigDlg::kAdjustMinHeight);
}

// The window is sized once for every page of its tabs: choosing a larger page never makes it grow.
TEST_F(ConfigDlgTest, FirstShowingSizesTheWindowForEveryPage) {
    StubAllPages();
    m_dlg.SetPageFactory(CConfigDlg::PAGE_EXPERT, [](QWidget* pParent) {
        auto* pPage = new StubPage(pParent);
        pPage->setMinimumSize(1500, 700);
        return pPage;
    });
    m_dlg.show();
    ASSERT_EQ(m_dlg.CurrentTabId(), CConfigDlg::PAGE_SENSOR);
    const QSize shown = m_dlg.size();
    EXPECT_GE(shown.width(), 1500);
    EXPECT_GE(shown.height(), 700);
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_EXPERT));
    EXPECT_EQ(m_dlg.size(), shown);
}

// Maker mode makes the window resizable: larger, but never smaller than its first size, which is
// the designed size whatever the pages need less.
TEST_F(ConfigDlgTest, MakerModeWindowNeverGoesBelowItsFirstSize) {
    StubAllPages();
    SetModes(true, false);
    m_dlg.show();
    ASSERT_TRUE(m_dlg.Layout().isResizable());
    const QSize first = m_dlg.size();
    EXPECT_EQ(m_dlg.Layout().firstSize(), first);
    for (const QSize& smaller : {first - QSize(0, 8), first - QSize(8, 0), QSize(1, 1)}) {
        m_dlg.resize(smaller);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_dlg.size(), first);
    }
    m_dlg.resize(first + QSize(50, 40));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dlg.size(), first + QSize(50, 40));
}

TEST_F(ConfigDlgTest, HintsRefreshTheShownPages) {
    StubAllPages();
    m_dlg.show();
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_COMMUNICATION));
    const int nSensor = m_stubs[0]->nUpdates;
    const int nComm = m_stubs[3]->nUpdates;
    Hint(HINT_DOCUMENT_CHANGED);
    Hint(HINT_DEVICE_STATUS);
    Hint(HINT_NEW_VALUES);
    EXPECT_EQ(m_stubs[0]->nUpdates, nSensor + 2);
    EXPECT_EQ(m_stubs[3]->nUpdates, nComm + 2);
    EXPECT_EQ(m_stubs[1]->nUpdates, 0) << "a page never shown takes no hint";
}

// The expert page's hand-over gives the program the document's ZZahl and rate (the calibration
// runs with them) whether the page was ever shown or not; a page replaced by another gives nothing.
TEST_F(ConfigDlgTest, TheExpertHandOverReachesTheProgramBeforeThePageIsShown) {
    theApp.m_wZZahl = 0;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0xE008; // ZZahl 8 under three kept bits
    Hint(HINT_DOCUMENT_CHANGED);
    EXPECT_EQ(theApp.m_wZZahl, 8);
    m_dlg.show();
    EXPECT_NE(m_dlg.CurrentTabId(), CConfigDlg::PAGE_EXPERT) << "the page is still not shown";
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0x0010;
    Hint(HINT_DEVICE_STATUS);
    EXPECT_EQ(theApp.m_wZZahl, 16);
    ASSERT_TRUE(m_dlg.SelectTab(CConfigDlg::PAGE_EXPERT));
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0x0003;
    Hint(HINT_DOCUMENT_CHANGED);
    EXPECT_EQ(theApp.m_wZZahl, 3) << "the built page publishes it";

    CConfigDlg other;
    other.SetPageFactory(CConfigDlg::PAGE_EXPERT, [](QWidget* pParent) { return new StubPage(pParent); });
    m_doc.AddDialog(&other);
    m_doc.RemoveDialog(&m_dlg);
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0x0005;
    Hint(HINT_DOCUMENT_CHANGED);
    m_doc.RemoveDialog(&other);
    m_doc.AddDialog(&m_dlg);
    EXPECT_EQ(theApp.m_wZZahl, 3);
}

// The question comes from the event loop after the hint, at most once per connection; Yes reads
// the connected IC's configuration into the document.
TEST_F(ConfigDlgTest, ReadOfferOncePerConnectionOutsideTheHint) {
    Connect();
    m_ic->eeprom().setWord(0x12, 0x5A5A); // PRE_ST differs from the document
    int nAsked = 0;
    const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
        ++nAsked;
        return winport::IDYES;
    });
    int nSignals = 0;
    QObject::connect(&m_dlg, &CConfigDlg::readConfigData, [&nSignals] { ++nSignals; });
    Hint(HINT_DEVICE_STATUS);
    EXPECT_EQ(nAsked, 0) << "not asked inside the hint";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(nSignals, 1);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST], 0x5A5A);
    EXPECT_TRUE(m_doc.IsModified());

    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1) << "the same connection";
    theApp.m_iICState = 0;
    Hint(HINT_DEVICE_STATUS);
    theApp.m_iICState = 1;
    Hint(HINT_DEVICE_STATUS);
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 2) << "a new detection asks again, once";
}

// Yes reads the IC for the production page as well, whether its tab is shown or not.
TEST_F(ConfigDlgTest, YesReadsForTheProductionPageToo) {
    for (const int nId : {CConfigDlg::PAGE_SENSOR, CConfigDlg::PAGE_EXPERT}) {
        m_dlg.SetPageFactory(nId, [](QWidget* pParent) { return new StubPage(pParent); });
    }
    Connect();
    m_ic->eeprom().setWord(0x3A, 0x1234); // ABG 0 low
    const CDNAAMessageBox::ScriptScope script([](QMessageBox&) { return winport::IDYES; });
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_ABG0], 0x1234);
}

// Yes with the window never shown: the calibration gets the ZZahl the IC holds.
TEST_F(ConfigDlgTest, YesGivesTheProgramTheIcsZZahlWithTheWindowNeverShown) {
    theApp.m_wZZahl = 0;
    Connect();
    m_ic->eeprom().setWord(0x0D, 0x0008); // CFG4 high: ZZahl 8
    const CDNAAMessageBox::ScriptScope script([](QMessageBox&) { return winport::IDYES; });
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] & 0x1FFF, 8);
    EXPECT_EQ(theApp.m_wZZahl, 8);
    EXPECT_FALSE(m_dlg.isVisible());
}

std::atomic<int> g_nPermitRefusals{0};
std::atomic<int> g_nPermitWaits{0};

// A writer of another thread is inside its session when the user agrees to the read: read between
// its words, the IC's answers would mix with its framing. The windows' thread does not wait for it
// (they would stand still meanwhile): the read is refused at once, the refusal is its one message,
// and the document keeps what it held.
TEST_F(ConfigDlgTest, TheOfferedReadIsRefusedAtOnceWhileAWriterOfAnotherThreadWrites) {
    for (const int nId : {CConfigDlg::PAGE_SENSOR, CConfigDlg::PAGE_EXPERT}) {
        m_dlg.SetPageFactory(nId, [](QWidget* pParent) { return new StubPage(pParent); });
    }
    Connect();
    m_ic->eeprom().setWord(0x3A, 0x1234); // ABG 0 low
    m_doc.m_RegisterImage[CNerixDoc::RI_ABG0] = 0x0001;
    g_nPermitRefusals = 0;
    g_nPermitWaits = 0;
    CEepromWriteLock::SetNotice([](CEepromWriteLock::ENotice eNotice) {
        g_nPermitRefusals += eNotice == CEepromWriteLock::ENotice::Refused ? 1 : 0;
        g_nPermitWaits += eNotice == CEepromWriteLock::ENotice::WaitBegins ? 1 : 0;
    });
    CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    std::atomic<bool> bOpen{false};
    std::atomic<bool> bAnswered{false};
    DWORD dwWritten = 1;
    std::thread writer([&bOpen, &bAnswered, &dwWritten] {
        CEepromWriteSession session(0);
        bOpen = true;
        const auto tGuard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!bAnswered && std::chrono::steady_clock::now() < tGuard) {
            std::this_thread::yield();
        }
        const std::array<WORD, 1> word = {0x4321};
        dwWritten = session.Write(0x3A, word);
    });
    while (!bOpen) {
        std::this_thread::yield();
    }
    const winport::ScriptedPrompter prompter;
    int nRead = 0;
    QObject::connect(&m_dlg, &CConfigDlg::readConfigData, [&nRead] { ++nRead; });
    const CDNAAMessageBox::ScriptScope script([](QMessageBox&) { return winport::IDYES; });
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    bAnswered = true;
    writer.join();
    CEepromWriteLock::SetUserInterfaceThread({});
    CEepromWriteLock::SetNotice(nullptr);
    EXPECT_EQ(g_nPermitRefusals, 1);
    EXPECT_EQ(g_nPermitWaits, 0) << "the windows' thread waited";
    EXPECT_TRUE(prompter.questions().empty()) << "a message beside the refusal";
    EXPECT_EQ(nRead, 0);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_ABG0], 0x0001);
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_EQ(m_ic->eeprom().word(0x3A), 0x4321);
}

// "Do not ask again." with Yes: the next connection reads without a question.
TEST_F(ConfigDlgTest, RememberedYesReadsWithoutAsking) {
    Connect();
    int nAsked = 0;
    const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox& box) {
        ++nAsked;
        box.checkBox()->setChecked(true);
        return winport::IDYES;
    });
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(nAsked, 1);
    m_ic->eeprom().setWord(0x12, 0x5A5A);
    theApp.m_iICState = 0;
    Hint(HINT_DEVICE_STATUS);
    theApp.m_iICState = 1;
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST], 0x5A5A);
}

TEST_F(ConfigDlgTest, FailedReadAfterYesIsShown) {
    Connect();
    const CDNAAMessageBox::ScriptScope script([](QMessageBox&) { return winport::IDYES; });
    winport::ScriptedPrompter prompter({winport::IDOK});
    // Every page that reads gets the failure, so none of them changes the document.
    sim::TransferFault fault;
    fault.kind = sim::TransferFaultKind::FailStatus;
    fault.times = 0;
    m_world->injectFault(m_adapter, 0, fault);
    const auto before = m_doc.m_RegisterImage;
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(235));
    EXPECT_EQ(prompter.questions()[0].caption, winport::StringTable::load(237));
    EXPECT_EQ(m_doc.m_RegisterImage, before);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ConfigDlgTest, NoAnswerReadsNothingAndAnIcLostBeforeTheQuestionIsNotAsked) {
    Connect();
    int nAsked = 0;
    const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
        ++nAsked;
        return winport::IDNO;
    });
    m_ic->eeprom().setWord(0x12, 0x5A5A);
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1);
    EXPECT_NE(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST], 0x5A5A);

    theApp.m_iICState = 0;
    Hint(HINT_DEVICE_STATUS);
    theApp.m_iICState = 1;
    Hint(HINT_DEVICE_STATUS);
    theApp.m_iICState = 0;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1);
}

// An offer whose IC is out of reach when its turn comes (no report said so) is not lost: the next
// report that finds the IC brings the question, once.
TEST_F(ConfigDlgTest, AnOfferThatFoundNoIcComesWithTheNextReport) {
    Connect();
    int nAsked = 0;
    const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
        ++nAsked;
        return winport::IDNO;
    });
    Hint(HINT_DEVICE_STATUS);
    theApp.m_iICState = 0;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 0);
    theApp.m_iICState = 1;
    Hint(HINT_DEVICE_STATUS);
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1);
    Hint(HINT_DEVICE_STATUS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nAsked, 1) << "the same connection";
}

} // namespace
